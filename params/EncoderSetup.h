#pragma once
// The encoder auto set-up: a test move of 360 position units with fixed settings, the drive's
// counted position read back, the counts per unit looked up among the known encoders, the
// scaling factor written into P1054, the changed settings and the position restored, and the
// encoder's resolution shown in the encoder window.
//
// The test move runs with test currents (P44, P76, P160 at 2). Writing the drive's own back is
// a checked run: the table and the encoder window say a current is back only when the drive
// took it. One it did not take stays owed and is written when the drive answers again.
//
// The status poll starts the commands on its first completed cycle after the start (it calls
// EncoderAutoset_Strings); while the set-up runs, the poll does not restart itself and the
// link watchdog ignores its expiry.

#include "base/Clock.h"
#include "link/ReceiveDispatcher.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace quex {

class LinkContext;
class ParameterBatch;
class ParCatalogue;
class ParameterGridCells;
struct Senden_Zeichenliste;

/// What a measured position M (after the 360-unit move) means.
struct EncoderResult
{
    double factor = 0; // P1054
    QString p1054; // five decimals, "-" when negative
    QString message; // "Encoder mit  500 Strichen", or no encoder found
};

/// The factor and message for a measured position M; lang as Sprachindex.
EncoderResult encoderResult(double measured, int lang);
/// M from the drive's value text (the number and the one character the drive sends after it);
/// nullopt when it is not a finite number.
std::optional<double> measuredPosition(const QByteArray& valueText);

/// The encoder window as the set-up sees it.
class EncoderWindow
{
public:
    virtual ~EncoderWindow() = default;
    /// Shows the window with text; it closes itself after 5000 ms and then calls closed.
    virtual void showEncoderMessage(const QString& text) = 0;
};

class EncoderSetup
{
public:
    static constexpr int kWatchdogMs = 10000;
    static constexpr int kFirstQueryMs = 1000;
    static constexpr int kSecondQueryMs = 100;
    /// A set-up that has not ended this long after its start is given up (drive silent).
    static constexpr int kGiveUpMs = 20000;

    /// batch: the checked run that writes the drive's own currents back.
    EncoderSetup(LinkContext& ctx, ParameterBatch& batch, ParCatalogue& catalogue, ParameterGridCells& grid,
                 EncoderWindow& window);

    /// Registers the answers of kind 23.
    void registerKinds(ReceiveDispatcher& dispatcher);
    /// The position text of the manual window's position label.
    void setPositionText(std::function<QString()> fn) { positionText_ = std::move(fn); }
    /// A message box (the set-up cannot start).
    void setWarning(std::function<void(const QString&)> fn) { warn_ = std::move(fn); }
    /// While this holds (a drive message waits for the user), the set-up is not given up: it
    /// goes on once the notice is confirmed.
    void setUserWait(std::function<bool()> fn) { userWait_ = std::move(fn); }

    /// The menu item "Encoder Auto Setup".
    void start();
    /// Queues the set-up commands (the status poll calls it once per run) and sets
    /// Encoder_gestartet.
    void EncoderAutoset_Strings();
    /// The encoder window closed itself.
    void windowClosed() { Encoder_gestartet = false; }
    /// Start-up and a new search: nothing running, nothing owed to the drive.
    void init_daten();

    /// Kind 23: the answers to "P12?" and "P51?".
    Reply onAnswer(const QByteArray& Empfangspuffer, const Senden_Zeichenliste& head);

    bool Encoder_Setup = false;
    bool Encoder_gestartet = false;
    int Encoder_Schritt = 0;
    QString Position_vorher;
    QString savedP44, savedP76, savedP160;

private:
    bool saveSettings();
    void onEncoderTimer();
    Reply onP12(const QByteArray& puffer);
    Reply onP51(const QByteArray& puffer);
    void finish(const QString& message);
    /// The drive's own settings back: currents and, when it was read, the position. report
    /// gets the currents the drive did not take (empty: all back, or never changed).
    void restoreSettings(const std::function<void(const QStringList& notTaken)>& report);
    void writeCurrentsBack(const std::function<void(const QStringList& notTaken)>& report);
    /// The drive answers again: currents it still owes are written back.
    void writeBackOwedCurrents();
    /// "P44=50 P76=80" for the named currents, with the drive's own values.
    QString ownValues(const QStringList& names) const;
    /// The table row and the catalogue entry of a parameter the set-up wrote.
    void showValue(const QString& name, const QString& value);
    void setRunning(bool running);
    void giveUp();
    /// A stop was pressed: the set-up ends without a result.
    void onStop();
    void abort(const QString& why);

    LinkContext& ctx_;
    ParameterBatch& batch_;
    ParCatalogue& catalogue_;
    ParameterGridCells& grid_;
    EncoderWindow& window_;
    std::function<QString()> positionText_;
    std::function<void(const QString&)> warn_;
    std::function<bool()> userWait_;
    Timer encoderTimer_;
    Timer giveUpTimer_;
    QByteArray drive_; // the drive the set-up runs on
    bool currentsOwed_ = false; // the drive may still run with the test currents
    QObject linkEvents_; // scope of the link-event subscriptions
};

} // namespace quex
