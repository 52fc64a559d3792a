#pragma once
// Changing the drive's parameters as a whole: writing every row of the table into the drive
// (after a parameter file was opened), storing the drive's parameters in its EEPROM ("psave"),
// and resetting them to the factory values. Writing and resetting end with a full read, so the
// table shows what the drive now holds.

#include "base/Clock.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>

namespace quex {

class LinkContext;
class ParCatalogue;
class ParameterGridCells;
class ParamsView;
class ReceiveDispatcher;

/// What the whole-table write shows in the main window beyond ParamsView.
class ParameterWriteView
{
public:
    virtual ~ParameterWriteView() = default;
    /// "Bitte warten - Parameter werden in QUEX geschrieben".
    virtual void setWritingNoticeVisible(bool visible) = 0;
    /// "Bitte warten - Programm wird in QUEX geschrieben".
    virtual void hideProgramWritingNotice() = 0;
    /// The button "Trace" and the next-command display.
    virtual void hideTraceControls() = 0;
    /// The notice of a drive message is open (the queue waits for the user).
    virtual bool driveNoticeOpen() const = 0;
};

/// Whether the whole-table write leaves out a row: name is the plain parameter name (after
/// Parameter_wert_check), value the row's value column.
bool skippedInTableWrite(const QString& name, const QString& value);

class ParameterWrite
{
public:
    /// Time without any progress of the queue after which a whole-table write counts as failed.
    static constexpr int kStallMs = 4000;

    ParameterWrite(LinkContext& ctx, const ParCatalogue& catalogue, ParameterGridCells& grid,
                   ParamsView& view, ParameterWriteView& writeView);

    /// Registers the completion of kind 7 (the last command of the whole-table write).
    void registerKinds(ReceiveDispatcher& dispatcher);
    /// The full read that follows a write and a reset.
    void setFullRead(std::function<void()> fn) { fullRead_ = std::move(fn); }
    /// Run when a whole-table write ends: the waiting notices' blink and the program
    /// write's time-out stop with it; acknowledged is true when the drive confirmed the last
    /// command (a program write that shared the line counts as over then).
    void setWriteEnded(std::function<void(bool acknowledged)> fn) { writeEnded_ = std::move(fn); }

    /// The button "Parameter in QUEX übertragen".
    void writeAll();
    /// The button "Parameter in QUEX speichern".
    void store();
    /// The menu item "Reset Parameter".
    void reset();

    /// The user confirmed a drive message (heard from the link). When it refused the write's
    /// last command, that command is gone without its completion; the write ends here instead.
    void noticeConfirmed();
    bool writing() const { return writing_; }

private:
    void onLastWriteAcknowledged();
    void endWrite(bool acknowledged = false);
    void onStallCheck();

    LinkContext& ctx_;
    const ParCatalogue& catalogue_;
    ParameterGridCells& grid_;
    ParamsView& view_;
    ParameterWriteView& writeView_;
    std::function<void()> fullRead_;
    std::function<void(bool)> writeEnded_;
    bool writing_ = false;
    Timer stallGuard_;
    QByteArray lastHead_;
    int lastWaiting_ = -1;
    QObject linkEvents_; // scope of the link-event subscriptions
};

} // namespace quex
