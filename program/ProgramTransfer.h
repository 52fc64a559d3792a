#pragma once
// Writing the editor's program into the drive and reading the drive's program back, with the
// time-outs of both and the notice that shows the drive's error messages.

#include "base/Clock.h"
#include "link/ReceiveDispatcher.h"
#include "program/ProgramCompare.h"
#include "program/ProgramText.h"

#include <functional>

namespace quex {

struct ProgramSession;

class ProgramTransfer
{
public:
    static constexpr int kMaxLines = 999;
    static constexpr int kEndOfWriteMs = 100;
    static constexpr int kWriteTimeoutMs = 4000;
    /// Silence after which a program read that has not ended is given up; it counts from the
    /// moment "list" goes on the line, never while the request waits in the queue.
    static constexpr int kReadTimeoutMs = 4000;
    static constexpr int kReadDelayMs = 100;
    /// The notice of a drive message opens this long after the message is complete.
    static constexpr int kNoticeDelayMs = 10;
    /// A drive holds at most 1000 program lines; a listing far beyond is no listing.
    static constexpr qsizetype kMaxListingBytes = 512 * 1024;

    ProgramTransfer(ProgramSession& session, ReceiveDispatcher& dispatcher);

    /// Starts the step-button timer of the trace (a failing line is highlighted there).
    void setStartStepTimer(std::function<void()> fn) { startStepTimer_ = std::move(fn); }

    void writeButtonClick(); // "Programm in QUEX Speichern"
    void QUEX_Programm_Speichern();
    void QUEX_oeffnen(); // "&QUEX öffnen": reads the program
    void readAgainClick(); // the read-again button while the editor is shown
    /// Reads the drive's program and shows it beside the editor's as a line diff; the
    /// editor keeps its text.
    void compareWithDrive();
    /// After every successful write, read the program back and report the first line the
    /// drive holds differently.
    void setVerifyAfterWrite(bool on) { verifyAfterWrite_ = on; }
    bool verifyAfterWrite() const { return verifyAfterWrite_; }
    /// A program that the drive would end early (at an empty line or a line that begins with a
    /// blank) is written only up to there, without a question; the caller has said so
    /// itself. Otherwise the write asks to close the text up, or is refused.
    void setAllowTruncation(bool on) { allowTruncation_ = on; }
    /// The last write sent only the part of the text before such a line.
    bool lastWriteTruncated() const { return truncated_; }
    /// The read 100 ms after a connection has been established.
    void startDelayedRead()
    {
        if (readAfterConnection_)
            readDelay_.start();
    }
    /// A tool that connects for one job reads the program only when asked to.
    void setReadAfterConnection(bool on) { readAfterConnection_ = on; }

    // The user's answers to the dialog.
    void writeConfirmed(); // overwrite the drive's program
    void writeCancelled();
    void noticeConfirmed(); // a drive message was acknowledged

    // Receive dispatcher and link events.
    Reply onListing(const QByteArray& puffer, const Senden_Zeichenliste& head);
    Reply onProgramLineReply(const QByteArray& puffer);
    void onQuitAcknowledged();
    /// A stop, or the line's return, ended the drive's program entry (entered) or took back a
    /// write that had not reached it.
    void onProgramEntryStopped(bool entered);
    void onHeadAdvanced(CommandKind kind);
    /// A drive message: the failing program line is added and the notice opens shortly.
    void onDriveMessage(const QByteArray& message, const Senden_Zeichenliste* head);
    QByteArray addProgramLine(const QByteArray& message, const Senden_Zeichenliste& head);
    void programWriteEnded();
    void showNotice(const QByteArray& message);

    // The program-write watchdog as the link drives it.
    void startWriteTimeout();
    void stopWriteTimeout();
    bool writeTimeoutActive() const { return writeTimeout_.isActive(); }

    void reset();

private:
    /// Says why the editor's program cannot go into the drive (too long, a character the drive
    /// cannot store, lines the drive would never take) and returns true; false when it can.
    bool refuseUnwritableProgram();
    /// A text the drive would end early: asks to leave out its empty lines and leading blanks
    /// and does so; false when the user keeps the text (nothing is written then).
    bool closeUpCutProgram();
    /// Says that a program read is still arriving and returns true; false when none is.
    bool refuseWriteDuringRead();
    /// The editor still holds the text the last write sent from.
    bool editorHoldsWrittenProgram() const;
    void endOfWrite();
    void onWriteTimeout();
    void onReadTimeout();
    void endReadDisplay();
    void readProgram(bool forConnection);
    /// What a listing is read for.
    enum class ListingUse {
        Editor,
        Compare,
        Verify
    };
    void requestListing(ListingUse use);
    void reportListing(ListingUse use, const QStringList& driveLines);
    void restartPollAfterRead();
    void setDriveLampAfterWrite();
    bool writeInFlight() const;

    ProgramSession& s_;
    ReceiveDispatcher& dispatcher_;
    Timer endOfWrite_;
    Timer writeTimeout_;
    Timer readTimeout_;
    Timer readDelay_;
    Timer quitWatch_; // arms the watchdog for "quit" once the last line is through
    Timer noticeDelay_;
    QByteArray pendingNotice_;
    ProgramListing listing_;
    std::function<void()> startStepTimer_;
    bool readForConnection_ = false; // the read 100 ms after a connection
    // "quit" ends a cut-off program entry: its answer says what the drive holds.
    enum class EntryEnd {
        None,
        Stopped,
        FoundOnReturn
    };
    EntryEnd entryEnd_ = EntryEnd::None;
    Timer messageDelay_; // a message box never opens inside the receive handler
    QString pendingMessage_;
    void showWarningSoon(const QString& text);
    ListingUse listingUse_ = ListingUse::Editor;
    bool verifyAfterWrite_ = false;
    bool allowTruncation_ = false;
    bool truncated_ = false;
    bool readAfterConnection_ = true;
    QList<SentLine> sent_; // the lines of the last write, as they went out
    QStringList writtenText_; // the editor's text as the last write left it
    struct PendingResult
    {
        ListingUse use = ListingUse::Compare;
        QStringList lines;
    } pendingResult_;
    Timer resultDelay_;
};

} // namespace quex
