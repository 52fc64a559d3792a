#pragma once
// Connecting to a drive and keeping the link: the connect operation run at start-up and by the
// menu search, the choice of the drive address, the end of a manual interface
// configuration, and the timers that notice a drive which stopped answering.

#include "base/Clock.h"
#include "link/ReceiveDispatcher.h"

#include <QByteArray>
#include <QString>

namespace quex {

class DriveSearch;
class LinkContext;

class Connection
{
public:
    Connection(LinkContext& ctx, ReceiveDispatcher& dispatcher, DriveSearch& search);

    /// Connect: open the port, then search or address the drive remembered in QUEX.ini.
    void QUEX_Daten_Initialisieren();
    /// Shows the address choice (menu "&Antriebsadr.", and the end of a manual configuration);
    /// status poll and watchdog stop until an address is confirmed.
    void chooseAddress();
    /// Confirmation of the chosen address (Enter or a click in the address box or list).
    void QUEX_ini_file_schreiben();
    /// The address was chosen in the manual-operation window, at index of its list (the same
    /// order as the main window's): the next confirmation takes it.
    void setAdresswahl_Handbetrieb(int index) { manualChoice_ = index; }
    /// Close-up of the port list of "Manuell Konfigurieren"; portEntry is the chosen text,
    /// for example "COM2".
    void endManualConfiguration(const QString& portEntry);

    /// Closing: the reconnect call and the delayed read must not fire into a closing window.
    void stopTimers()
    {
        reconnectTimer_.stop();
        delayedReadTimer_.stop();
    }

    /// "9600 Baud - address " and so on, as the connection shows it; empty for other rates.
    static QString connectionRateText(int rate);

private:
    void connectToRememberedDrive();
    void queueConnectionSequence(const QByteArray& address, CommandKind quitKind);
    Reply onLanguageOrFormatAnswer(const QByteArray& puffer);
    void onAddressAcknowledged();
    void onReconnected();
    Reply onReconnectAnswer(const QByteArray& puffer);
    void onAddressAckTimeout();
    void onLinkWatchdog();
    void reconnectTick();
    void onPortRemoved();
    void onInventoryChanged();
    /// The drive in use is unreachable: the status says why, its address is kept only as the
    /// last one, and the queue is given up.
    void loseDrive(const QString& status);
    /// Shows why the port did not open, if it did not; true then.
    bool showOpenFailure();
    void onDelayedRead();
    void applyManualRate(int rate);

    LinkContext& ctx_;
    DriveSearch& search_;
    Timer reconnectTimer_;
    Timer delayedReadTimer_;
    int manualChoice_ = -1; // Adresswahl_Handbetrieb: the manual window's choice, -1 none
    bool portRemoved_ = false; // the adapter went away; its return reopens the port
};

} // namespace quex
