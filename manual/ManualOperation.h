#pragma once
// What the manual window does: its command buttons, the "reset" of the position, the output
// buttons, the nine value fields, the override, the address choice and the steps run each time
// the window becomes active. Every command goes through the send queue.
//
// Value fields send the text as typed. A text that would break the command line it goes into
// (a carriage return or other control character, "#", or anything outside ASCII) is not sent
// at all, not even in part, and nothing is stored for it: the field keeps it for correction.

#include "base/Clock.h"

#include <QByteArray>
#include <QObject>

namespace quex {

class LinkContext;
class ManualHost;
class ParCatalogue;
class TForm2;

class ManualOperation : public QObject
{
    Q_OBJECT
public:
    static constexpr int kOverrideIntervalMs = 150;

    /// Connects to the window's events; the override timer runs from here on.
    ManualOperation(LinkContext& ctx, ParCatalogue& catalogue, TForm2& form, ManualHost& host);

    /// The address the buttons, output buttons and override go to: a drive's address or "*".
    const QByteArray& Manuell_Adresse() const { return manuellAdresse_; }

    // Window events, public so that the window's signals and tests reach them alike.
    void commandClicked(int command);
    /// "Stop": ahead of everything queued; motion commands queued before it never go out.
    void stop();
    void resetPositionClicked();
    void outputClicked(int n);
    /// mode 0: Enter in a field (focused is that field); 1..9: field n lost the focus;
    /// 10: the window was deactivated (focused is the window's focus widget).
    void commitValueField(int mode, const QWidget* focused = nullptr);
    void overrideChanged(int position);
    void activated();
    void addressChosen(int index);
    void backgroundClicked();

    /// The main window's address confirmation hands its address to this window: the choice
    /// shows it and the window's commands go there from now on.
    void showAddress(const QString& address);
    /// A click in the main window's address list selects the same entry here first.
    void selectAddress(int index);

    /// True for a field text that can go into a command line unchanged.
    static bool safeForCommand(const QString& text);

private:
    bool portOpen() const;
    void send(const QByteArray& command);
    /// Queues a command that moves the axis (starts: it sets the axis going, unlike the
    /// override); refused with a notice while the port is closed. A refused override is sent
    /// once the drive answers again, so that it runs at what the bar shows.
    bool sendMotion(const QByteArray& command, bool starts = true);
    void sendOverride(int position);
    bool holdToJog() const;
    /// The held jog button was released (or the window lost the focus): stop.
    void releaseJog();
    void commitField(int n);
    void fillFromCatalogue();
    void fillAddressChoice();
    void followMainAddressList();
    void takeChoice(int index);

    LinkContext& ctx_;
    ParCatalogue& catalogue_;
    TForm2& form_;
    ManualHost& host_;
    Timer overrideTimer_;
    QByteArray manuellAdresse_;
    bool motionSinceStop_ = false; // this window set the axis moving
    bool jogHeld_ = false; // a jog button is held down with "hold to jog"
    int pendingOverride_ = -1; // a position not yet sent
    int sentOverride_ = -1;
    bool overrideOwed_ = false; // the bar's override may not be on the drive: sent when it answers
    bool addressListPending_ = true;
};

} // namespace quex
