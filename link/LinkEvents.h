#pragma once
// What happens on the drive link, told to whoever listens. The link names no feature: the
// parameters, the program, the status poll and the application subscribe to what they need.
// Every signal is emitted on the user-interface thread and delivered at once (direct
// connections), so a listener acts at the very point of the sequence where the link emits.

#include "link/Command.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QObject>
#include <QString>

namespace quex {

struct Senden_Zeichenliste;

class LinkEvents : public QObject
{
    Q_OBJECT

signals:
    /// A connect begins (start-up, menu search): the port is about to open.
    void connecting();
    /// The connect needs the stored settings now (drive addresses, Autoscan, rate timings):
    /// the owner of the settings file reads it into the link before the connect goes on.
    void settingsReloadRequested();
    /// The chosen drive and its line settings should be kept in the settings file.
    void settingsSaveRequested();
    /// The connection sequence to the remembered drive is queued (a program read may follow).
    void rememberedDriveAddressed();
    /// The link to the remembered drive stands, a few seconds after its sequence went out.
    void connected();
    /// The search found its drives and queued their connection sequence; the parameter
    /// read of the first drive follows (one listing when singleListing, else in blocks).
    void searchFinished(bool singleListing);
    /// The user cancelled the search.
    void searchCancelled();
    /// A search ended, found drives or not: its result (the search's result()) is complete.
    void searchEnded();
    /// The texts switched to another language: the drive's (P265) or a parameter file's.
    void languageChanged();
    /// The firmware version of the drive answered.
    void versionKnown(const QString& text);
    /// The drive at the current address answered its call: a newly chosen address, or the
    /// last drive called back after a time-out or a lost link.
    void driveAddressed();
    /// The drive at address is the one in use from now on, found by the search or chosen by
    /// the user; windows that show the address follow.
    void driveChosen(const QString& address);
    /// The search found several drives on the line: every address choice is offered.
    void severalDrivesFound();
    /// The command in flight was given up without its answer (a stop went out past it, or
    /// the queue was dropped).
    void headAbandoned(quex::CommandKind kind);
    /// The drive stopped answering: the link watchdog fired and dropped the queue.
    void linkLost();
    /// The cyclic status poll is wanted (true) or must pause (false).
    void statusPollWanted(bool on);
    /// A queued command became the one in flight after its predecessor was retired.
    void headAdvanced(quex::CommandKind kind);
    /// A complete drive message ("**" up to a carriage return) arrived while head was in
    /// flight (head is empty when nothing was). The queue holds until the notice is confirmed.
    void driveMessage(const QByteArray& message, const quex::Senden_Zeichenliste* head);
    /// The user confirmed the notice of a drive message; the command it held was retired.
    void driveMessageConfirmed(quex::CommandKind heldKind);
    /// A stop went out (or was queued ahead of everything) to these drives.
    void stopSent(const QByteArrayList& addresses);
    /// A stop could not be written (the port is closed): it goes out when the line is back.
    void stopNotSent(const QByteArrayList& addresses);
    /// A stop (or the line's return) ended a program write: entered, the drive was taking
    /// lines and "quit" now ends its program entry; otherwise nothing had reached it yet.
    void programEntryStopped(bool entered);
    /// The manual interface configuration needs the serial settings dialog now.
    void serialSettingsRequested();
};

} // namespace quex
