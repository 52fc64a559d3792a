#include "program/ProgramTransfer.h"

#include "base/Callbacks.h"
#include "base/Cp1252.h"
#include "base/TextId.h"
#include "link/LinkPort.h"
#include "program/ProgramCompare.h"
#include "program/ProgramDialog.h"
#include "program/ProgramDocument.h"
#include "program/ProgramMessages.h"
#include "program/ProgramScreen.h"
#include "program/ProgramSession.h"
#include "program/TraceControls.h"

#include <utility>

namespace quex {

using Lamp = ProgramScreen::Lamp;
using WaitNotice = ProgramScreen::WaitNotice;

ProgramTransfer::ProgramTransfer(ProgramSession& session, ReceiveDispatcher& dispatcher)
    : s_(session),
      dispatcher_(dispatcher),
      endOfWrite_(session.ctx.clock),
      writeTimeout_(session.ctx.clock),
      readTimeout_(session.ctx.clock),
      readDelay_(session.ctx.clock),
      quitWatch_(session.ctx.clock),
      noticeDelay_(session.ctx.clock),
      messageDelay_(session.ctx.clock),
      resultDelay_(session.ctx.clock)
{
    messageDelay_.setSingleShot(true);
    messageDelay_.setInterval(0);
    messageDelay_.setCallback([this] {
        messageDelay_.stop();
        s_.ctx.view.showMessage(std::exchange(pendingMessage_, QString()), LinkView::Icon::Warning);
    });
    quitWatch_.setSingleShot(true);
    quitWatch_.setInterval(0);
    quitWatch_.setCallback([this] {
        quitWatch_.stop();
        if (s_.Programm_schreiben && s_.ctx.queue.headIs(CommandKind::ProgramQuit))
            startWriteTimeout();
    });
    endOfWrite_.setSingleShot(true);
    endOfWrite_.setInterval(kEndOfWriteMs);
    endOfWrite_.setCallback([this] { endOfWrite(); });
    writeTimeout_.setSingleShot(true);
    writeTimeout_.setInterval(kWriteTimeoutMs);
    writeTimeout_.setCallback([this] { onWriteTimeout(); });
    readTimeout_.setSingleShot(true);
    readTimeout_.setInterval(kReadTimeoutMs);
    readTimeout_.setCallback([this] { onReadTimeout(); });
    readDelay_.setSingleShot(true);
    readDelay_.setInterval(kReadDelayMs);
    readDelay_.setCallback([this] { readProgram(/*forConnection=*/true); });
    noticeDelay_.setSingleShot(true);
    noticeDelay_.setInterval(kNoticeDelayMs);
    noticeDelay_.setCallback([this] { showNotice(pendingNotice_); });
    resultDelay_.setSingleShot(true);
    resultDelay_.setInterval(0);
    resultDelay_.setCallback([this] {
        resultDelay_.stop();
        reportListing(pendingResult_.use, pendingResult_.lines);
    });
}

void ProgramTransfer::writeConfirmed()
{
    s_.setMainWindowEnabled(true);
    // Without a drive the commands would block the queue until the next connection.
    if (!s_.ctx.Verbunden)
        return;
    if (refuseWriteDuringRead())
        return; // the read starts the poll again when it ends
    if (refuseUnwritableProgram())
        s_.ctx.startStatusPolling(); // stopped for the question
    else
        QUEX_Programm_Speichern();
}

bool ProgramTransfer::closeUpCutProgram()
{
    const QStringList lines = s_.document.lines();
    const std::optional<ProgramCut> cut = programCut(lines);
    if (!cut || allowTruncation_ || !s_.hooks.confirmCloseUp)
        return true; // without anybody to ask, the write is refused with the reason
    if (!s_.hooks.confirmCloseUp(cutProgramQuestion(s_.ctx.texts, *cut))) {
        s_.highlight(s_.document.lineStart(cut->line), static_cast<int>(lines.at(cut->line).size()));
        return false;
    }
    // One edit, so the user can take it back; the file lamp turns red, the text differs now.
    s_.document.replaceText(closedUpProgram(lines));
    s_.screen.setLamp(Lamp::File, false);
    return true;
}

bool ProgramTransfer::refuseUnwritableProgram()
{
    const QStringList lines = s_.document.lines();
    if (const std::optional<ProgramCut> cut = programCut(lines); cut && !allowTruncation_) {
        s_.showError(cutProgramMessage(s_.ctx.texts, *cut));
        return true;
    }
    const int count = static_cast<int>(linesToSend(lines).size());
    if (count > kMaxLines) {
        s_.showError(tooManyLinesMessage(s_.ctx.texts, count, kMaxLines));
        return true;
    }
    if (const std::optional<TextPosition> at = firstOutsideCodePage(lines.mid(0, programEnd(lines)))) {
        s_.showError(
            outsideCodePageMessage(s_.ctx.texts, at->line + 1, characterAt(lines, *at), Refused::Written));
        return true;
    }
    return false;
}

void ProgramTransfer::writeCancelled()
{
    s_.setMainWindowEnabled(true);
    // The poll was stopped for the question; nothing else will start it again.
    if (s_.ctx.Verbunden)
        s_.ctx.startStatusPolling();
}

bool ProgramTransfer::refuseWriteDuringRead()
{
    // The read empties the editor at once and fills it only when the listing is in: a write
    // meanwhile would replace the drive's program by an empty or partial one.
    if (!s_.Programm_lesen)
        return false;
    s_.showError(readInProgressMessage(s_.ctx.texts));
    return true;
}

void ProgramTransfer::writeButtonClick()
{
    // Said before anything is asked or sent: the drive keeps what it has.
    if ((s_.Programm_neu || s_.ctx.Verbunden)
        && (refuseWriteDuringRead() || !closeUpCutProgram() || refuseUnwritableProgram()))
        return;
    if (s_.Programm_neu) {
        s_.ctx.stopStatusPolling();
        s_.ctx.linkWatchdog.stop();
        s_.dialog.askOverwrite(s_.ctx.text(Text::OverwriteProgramTitle),
                               s_.ctx.text(Text::OverwriteProgramQuestion));
        s_.setMainWindowEnabled(false);
    } else if (s_.ctx.Verbunden) {
        QUEX_Programm_Speichern();
    }
}

void ProgramTransfer::QUEX_Programm_Speichern()
{
    // A moving axis is stopped first: in program entry a stop would only be stored as a line.
    if (!s_.ctx.mode.moving().isEmpty())
        s_.ctx.stopMotion();
    s_.Programm_schreiben = true;
    s_.writeFailed = false;
    s_.switchTraceOffInDrive();
    s_.queue("S", CommandKind::Plain);
    s_.Programm_neu = false;
    s_.ctx.stopStatusPolling();
    s_.ctx.linkWatchdog.stop();
    s_.ctx.mode.enterNormal();
    s_.queue("new", CommandKind::ProgramLine);

    ProgramDocument& document = s_.document;
    const QStringList lines = document.lines();
    const int end = programEnd(lines);
    bool shortened = false;
    for (int i = 0; i < end; ++i) {
        if (lines.at(i).startsWith(QLatin1Char('#'))) {
            document.setLineText(i, withoutAddressPrefix(lines.at(i)));
            shortened = true;
        }
    }
    // A line of only the address prefix leaves nothing to send; it is skipped. The limit was
    // checked before; it stays here so that no caller can send more.
    sent_ = linesToSend(lines).mid(0, kMaxLines);
    truncated_ = programCut(lines).has_value();
    for (const SentLine& line : std::as_const(sent_))
        s_.queue(toCp1252(line.text), CommandKind::ProgramLine);
    if (shortened)
        s_.screen.setLamp(Lamp::File, false); // the text no longer equals the file
    writtenText_ = document.lines();

    s_.queue("quit", CommandKind::ProgramQuit);
    endOfWrite_.start();
    s_.screen.showWaitNotice(WaitNotice::ProgramWriting, s_.ctx.text(Text::WaitProgramWriting));
    s_.startNoticeBlink();
}

void ProgramTransfer::setDriveLampAfterWrite()
{
    // A write cut short by request leaves text in the editor that the drive does not hold.
    s_.screen.setLamp(Lamp::Drive, !s_.writeFailed && !truncated_ && editorHoldsWrittenProgram());
}

bool ProgramTransfer::editorHoldsWrittenProgram() const
{
    // The window takes input again while the lines still go out: a file opened, a new
    // program or an edit meanwhile is not what the drive now holds.
    return s_.document.lines() == writtenText_;
}

void ProgramTransfer::endOfWrite()
{
    endOfWrite_.stop();
    s_.stopNoticeBlink();
    s_.screen.hideWaitNotice(WaitNotice::ProgramWriting);
    s_.screen.hideWaitNotice(WaitNotice::ParameterWriting);
    // Until the drive has taken "quit" it holds no program the lamp could vouch for; the
    // acknowledgement of "quit" turns it green.
    if (!writeInFlight())
        setDriveLampAfterWrite();
    else
        s_.screen.setLamp(Lamp::Drive, false);
    // The watchdog keeps guarding lines still on their way; only an idle write lets it go.
    if (!writeInFlight())
        writeTimeout_.stop();
    // A drive message shown meanwhile keeps the window disabled until it is confirmed.
    if (!s_.dialog.driveMessageOpen())
        s_.setMainWindowEnabled(true);
    s_.traceControls.setTraceModeButtonVisible(true);
}

bool ProgramTransfer::writeInFlight() const
{
    const SendQueue& q = s_.ctx.queue;
    return q.headIs(CommandKind::ProgramLine) || q.headIs(CommandKind::ProgramQuit);
}

void ProgramTransfer::stopWriteTimeout()
{
    writeTimeout_.stop();
    // "quit" gets no time-out from the queue; it is armed once the dispatcher has moved on.
    if (s_.Programm_schreiben)
        quitWatch_.start();
}

Reply ProgramTransfer::onProgramLineReply(const QByteArray& puffer)
{
    // The drive's prompt for the next line.
    if (!puffer.contains("pgm\r"))
        return Reply::Incomplete;
    stopWriteTimeout();
    return Reply::Complete;
}

void ProgramTransfer::onHeadAdvanced(CommandKind kind)
{
    if (kind == CommandKind::ProgramListing && s_.Programm_lesen)
        readTimeout_.start(); // the request is on the line now
    // "quit" reached after a notice (its last line refused) is guarded as after a prompt.
    if (kind == CommandKind::ProgramQuit && s_.Programm_schreiben)
        startWriteTimeout();
    if (kind != CommandKind::ProgramLine)
        return;
    startWriteTimeout();
    if (s_.Programm_schreiben)
        s_.ctx.linkWatchdog.stop();
}

void ProgramTransfer::onDriveMessage(const QByteArray& received, const Senden_Zeichenliste* head)
{
    // The drive answered, and the notice holds the queue until the user confirms it: there is
    // nothing for the watchdog to guard meanwhile, "quit" included.
    writeTimeout_.stop();
    quitWatch_.stop();
    QByteArray message = received;
    if (head)
        message = addProgramLine(message, *head); // names the failing line of a program write
    // A refused "quit" ends the write as a missing label does: the drive took no new program.
    if (head && head->Kommandoart == CommandKind::ProgramQuit && entryEnd_ != EntryEnd::None) {
        entryEnd_ = EntryEnd::None; // the drive refused the cut-off program: it kept its old one
        s_.ctx.startStatusPolling();
    }
    const bool quitRefused = head && head->Kommandoart == CommandKind::ProgramQuit && s_.Programm_schreiben;
    if (message.contains("label") || quitRefused)
        programWriteEnded();
    pendingNotice_ = message;
    noticeDelay_.start();
}

void ProgramTransfer::showWarningSoon(const QString& text)
{
    pendingMessage_ = text;
    messageDelay_.start();
}

void ProgramTransfer::onProgramEntryStopped(bool entered)
{
    const bool writing = s_.Programm_schreiben;
    endOfWrite_.stop();
    writeTimeout_.stop();
    quitWatch_.stop();
    s_.Programm_schreiben = false;
    s_.writeFailed = true;
    s_.stopNoticeBlink();
    s_.screen.hideWaitNotice(WaitNotice::ProgramWriting);
    s_.screen.setLamp(Lamp::Drive, false);
    if (!s_.dialog.driveMessageOpen())
        s_.setMainWindowEnabled(true);
    if (!entered) {
        s_.ctx.startStatusPolling();
        if (writing)
            showWarningSoon(writeStoppedMessage(s_.ctx.texts, false, 0, 0));
        return;
    }
    // The drive stores what it took when "quit" ends the entry; its answer tells the rest.
    entryEnd_ = writing ? EntryEnd::Stopped : EntryEnd::FoundOnReturn;
}

void ProgramTransfer::onQuitAcknowledged()
{
    if (const EntryEnd end = std::exchange(entryEnd_, EntryEnd::None); end != EntryEnd::None) {
        const int held = s_.ctx.mode.programLinesSent();
        s_.screen.setLamp(Lamp::Drive, false);
        s_.ctx.startStatusPolling();
        s_.setMainWindowEnabled(true);
        showWarningSoon(end == EntryEnd::Stopped
                            ? writeStoppedMessage(s_.ctx.texts, true, held, static_cast<int>(sent_.size()))
                            : programEntryFoundMessage(s_.ctx.texts, held));
        return;
    }
    s_.stopNoticeBlink();
    s_.screen.hideWaitNotice(WaitNotice::ProgramWriting);
    setDriveLampAfterWrite();
    writeTimeout_.stop();
    s_.ctx.startStatusPolling();
    s_.screen.hideWaitNotice(WaitNotice::ParameterWriting);
    s_.setMainWindowEnabled(true);
    s_.traceControls.setTraceModeButtonVisible(true);
    if (verifyAfterWrite_ && !s_.writeFailed && !s_.Programm_lesen) {
        readForConnection_ = false;
        requestListing(ListingUse::Verify);
    }
}

void ProgramTransfer::startWriteTimeout()
{
    if (!writeTimeout_.isActive())
        writeTimeout_.start();
}

void ProgramTransfer::onWriteTimeout()
{
    writeTimeout_.stop();
    if (!writeInFlight())
        return; // the write ended by a reply that ran no completion
    // Everything is put back before the message box opens, so that replies arriving while it
    // is open meet an empty queue but for "quit", which ends the drive's program entry. A
    // silent drive gets it again when the link comes back (the link knows it is in entry).
    s_.writeFailed = true;
    s_.Programm_schreiben = false;
    s_.screen.setLamp(Lamp::Drive, false);
    s_.stopNoticeBlink();
    s_.screen.hideWaitNotice(WaitNotice::ProgramWriting);
    s_.screen.hideWaitNotice(WaitNotice::ParameterWriting);
    s_.ctx.startStatusPolling();
    s_.setMainWindowEnabled(true);
    s_.ctx.queue.drop();
    const QByteArray entry = s_.ctx.mode.programEntryAddress();
    s_.ctx.queue.send(frame(entry.isEmpty() ? s_.ctx.Antriebsadresse : entry, "quit"),
                      CommandKind::ProgramQuit);
    s_.showError(QStringLiteral("Fehler beim Übertragen des Programm in die QUEX"));
}

QByteArray ProgramTransfer::addProgramLine(const QByteArray& message, const Senden_Zeichenliste& head)
{
    // Only program lines are looked up; the last command of a parameter transfer is none.
    if (head.Kommandoart != CommandKind::ProgramLine)
        return message;
    s_.writeFailed = true;
    s_.screen.setLamp(Lamp::Drive, false);
    if (message.contains("label"))
        return message;
    const QByteArray failing = unframed(head.text, s_.ctx.Antriebsadresse);

    const ProgramDocument& document = s_.document;
    const QString wanted = fromCp1252(failing);
    const int count = document.lineCount();
    for (int i = 0; i < count; ++i) {
        const QString line = document.lineText(i);
        if (line != wanted)
            continue;
        s_.highlight(document.lineStart(i), static_cast<int>(line.size()));
        if (startStepTimer_)
            startStepTimer_();
        return message + "\r\r\r" + toCp1252(s_.ctx.text(Text::ErrorInProgramLine))
               + QByteArray::number(i + 1) + "\r\"" + failing + "\"";
    }
    // The line has changed since it was sent: name the text the drive refused.
    return message + "\r\r\r" + toCp1252(s_.ctx.text(Text::ErrorInProgramLine)) + "\r\"" + failing + "\"";
}

void ProgramTransfer::programWriteEnded()
{
    s_.writeFailed = true;
    s_.stopNoticeBlink();
    s_.screen.hideWaitNotice(WaitNotice::ProgramWriting);
    s_.screen.setLamp(Lamp::Drive, false); // the drive kept its old program
    s_.ctx.startStatusPolling();
    s_.Programm_schreiben = false;
    writeTimeout_.stop();
    s_.setMainWindowEnabled(true);
}

void ProgramTransfer::showNotice(const QByteArray& message)
{
    const bool tall = s_.screen.waitNoticeShown(WaitNotice::ProgramWriting);
    // The drive separates its lines by carriage returns; text shown breaks lines at line feeds.
    s_.dialog.showDriveMessage(s_.ctx.text(Text::DriveMessageTitle),
                               fromCp1252(message).replace(QLatin1Char('\r'), QLatin1Char('\n')), tall);
    s_.setMainWindowEnabled(false);
    s_.setManualWindowEnabled(false);
}

void ProgramTransfer::noticeConfirmed()
{
    s_.setMainWindowEnabled(true);
    s_.setManualWindowEnabled(true);
    dispatcher_.confirmDriveMessage(); // empties the receive buffer, retires the command
    if (s_.screen.editorShown())
        s_.focusEditor();
}

void ProgramTransfer::QUEX_oeffnen()
{
    readProgram(/*forConnection=*/false);
}

void ProgramTransfer::readProgram(bool forConnection)
{
    // A text the user would lose is asked for; the read after a connection, which nobody
    // asked for, leaves such a text alone.
    if (s_.ctx.Verbunden && (forConnection ? s_.unsavedText() : !s_.mayReplaceText()))
        return;
    readForConnection_ = forConnection;
    s_.keepTextOnRead = false;
    s_.setHelpContext(1);
    s_.screen.setSourceCaption(QStringLiteral("QUEX-EEProm Programm - address ")
                               + QString::fromLatin1(s_.ctx.Antriebsadresse));
    if (!s_.ctx.Verbunden)
        return;
    s_.document.setProgramText({});
    // The emptied editor holds neither the file's program nor the drive's until the listing is in.
    s_.screen.setLamp(Lamp::File, false);
    s_.screen.setLamp(Lamp::Drive, false);
    requestListing(ListingUse::Editor);
    s_.screen.setSourceCaptionVisible(false);
    call(s_.hooks.hideParameterTable);

    if (!s_.Erstes_Lesen) {
        s_.showEditorView();
        s_.traceControls.setTraceModeButtonVisible(true);
        s_.focusEditor();
        s_.screen.updateLineAndColumn();
    }
}

void ProgramTransfer::requestListing(ListingUse use)
{
    listingUse_ = use;
    s_.Programm_lesen = true;
    s_.ctx.stopStatusPolling();
    s_.ctx.linkWatchdog.stop();
    s_.ctx.mode.enterNormal();
    if (!s_.ctx.Serial1.Active())
        s_.ctx.Serial1.setActive(true);

    s_.switchTraceOffInDrive();
    s_.queue("p1028=" + s_.ctx.P1028_Wert, CommandKind::Plain);
    s_.queue("list", CommandKind::ProgramListing);
    listing_.reset(s_.ctx.Listenformat_P1017);
    // Counts from now only if "list" went out at once; otherwise it starts again when the
    // request goes on the line, and its waiting in the queue is no silence of the drive.
    readTimeout_.start();
    s_.startNoticeBlink();
    s_.screen.showWaitNotice(WaitNotice::Loading, s_.ctx.text(Text::WaitParametersLoading));
}

void ProgramTransfer::compareWithDrive()
{
    const SendQueue& q = s_.ctx.queue;
    if (s_.Programm_lesen) {
        s_.showError(readInProgressMessage(s_.ctx.texts, NotDone::Compared));
        return;
    }
    if (!s_.ctx.Verbunden || q.contains(CommandKind::ProgramLine) || q.contains(CommandKind::ProgramQuit))
        return; // one exchange of the program at a time
    readForConnection_ = false;
    requestListing(ListingUse::Compare);
}

void ProgramTransfer::readAgainClick()
{
    if (s_.screen.editorShown())
        QUEX_oeffnen(); // the drive lamp turns green once the listing is in
}

Reply ProgramTransfer::onListing(const QByteArray& puffer, const Senden_Zeichenliste& /*head*/)
{
    readTimeout_.start(); // the listing is still coming
    std::optional<QStringList> lines = listing_.take(puffer);
    if (!lines) {
        if (puffer.size() > kMaxListingBytes)
            onReadTimeout();
        return Reply::Incomplete;
    }
    readTimeout_.stop();
    endReadDisplay();
    s_.Programm_lesen = false;
    restartPollAfterRead();
    if (listingUse_ != ListingUse::Editor) {
        // Compared, not shown: the editor keeps its text, the result comes a moment later,
        // outside the receive handler.
        pendingResult_ = {listingUse_, *lines};
        resultDelay_.start();
        return Reply::Complete;
    }
    if (std::exchange(s_.keepTextOnRead, false)) {
        // The user opened a file, started a new program or typed meanwhile: that text wins,
        // and it is not the drive's.
        s_.screen.setLamp(Lamp::Drive, false);
        s_.Erstes_Lesen = false;
        return Reply::Complete;
    }
    ProgramDocument& document = s_.document;
    document.setProgramText(*lines);

    s_.highlight(0, 0);
    if (!s_.Erstes_Lesen)
        s_.focusEditor(); // only an enabled editor takes the focus
    s_.screen.updateLineAndColumn();
    document.clearModified();
    s_.screen.setLamp(Lamp::Drive, true);
    s_.Erstes_Lesen = false;
    return Reply::Complete;
}

void ProgramTransfer::endReadDisplay()
{
    s_.stopNoticeBlink();
    s_.screen.hideWaitNotice(WaitNotice::Loading);
    s_.screen.setSourceCaptionVisible(true);
}

void ProgramTransfer::onReadTimeout()
{
    // The listing never ended (silent drive or endless text): give the line back to the poll.
    readTimeout_.stop();
    if (!s_.Programm_lesen)
        return;
    const SendQueue& q = s_.ctx.queue;
    if (q.contains(CommandKind::ProgramListing) && !q.headIs(CommandKind::ProgramListing)) {
        readTimeout_.start(); // still waiting its turn behind other commands
        return;
    }
    endReadDisplay();
    s_.ctx.Empfangspuffer.clear();
    s_.ctx.queue.drop();
    s_.Programm_lesen = false;
    s_.screen.setLamp(Lamp::Drive, false);
    restartPollAfterRead();
}

void ProgramTransfer::restartPollAfterRead()
{
    // The read the connection asked for leaves the poll to the connection, which starts it
    // once the drive is set up; started earlier it would run before the parameters are in.
    if (!readForConnection_)
        s_.ctx.startStatusPolling();
}

void ProgramTransfer::reportListing(ListingUse use, const QStringList& driveLines)
{
    // The whole text: lines the drive would never have taken are a difference too.
    const QStringList editorLines = wholeProgram(s_.document.lines());
    if (use == ListingUse::Compare) {
        const QList<DiffRow> rows = diffLines(editorLines, driveLines);
        s_.screen.setLamp(Lamp::Drive, editorLines == driveLines);
        s_.screen.showComparison(comparisonTitle(s_.ctx.texts), rows);
        return;
    }
    // Verify: what went out against what the drive now lists.
    QStringList sentText;
    for (const SentLine& line : std::as_const(sent_))
        sentText << line.text;
    const std::optional<int> at = firstDifference(sentText, driveLines);
    s_.screen.setLamp(Lamp::Drive, !at && !truncated_); // what was left out is not on the drive
    if (!at)
        return;
    s_.writeFailed = true; // the end of the write's busy display must not turn the lamp green
    const int editorLine = *at < sent_.size() ? sent_.at(*at).editorLine : -1;
    if (editorLine >= 0)
        s_.highlight(s_.document.lineStart(editorLine),
                     static_cast<int>(s_.document.lineText(editorLine).size()));
    s_.showError(verifyFailedMessage(s_.ctx.texts, editorLine >= 0 ? editorLine + 1 : *at + 1,
                                     sentText.value(*at), driveLines.value(*at), *at >= driveLines.size()));
}

void ProgramTransfer::reset()
{
    resultDelay_.stop();
    endOfWrite_.stop();
    writeTimeout_.stop();
    readTimeout_.stop();
    readDelay_.stop();
    quitWatch_.stop();
    noticeDelay_.stop();
    messageDelay_.stop();
    entryEnd_ = EntryEnd::None;
    s_.writeFailed = false;
}

} // namespace quex
