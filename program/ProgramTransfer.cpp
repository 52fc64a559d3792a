#include "program/ProgramTransfer.h"

#include "base/Callbacks.h"
#include "base/Cp1252.h"
#include "link/LinkPort.h"
#include "program/ProgramEditor.h"
#include "program/ProgramSession.h"
#include "program/TOKBottomDlg.h"

#include <QLabel>
#include <QPushButton>

namespace quex {

namespace {

void hide(QLabel* label)
{
    if (label)
        label->hide();
}

} // namespace

ProgramTransfer::ProgramTransfer(ProgramSession& session, ReceiveDispatcher& dispatcher)
    : s_(session), dispatcher_(dispatcher), endOfWrite_(session.ctx.clock), writeTimeout_(session.ctx.clock),
      readTimeout_(session.ctx.clock), readDelay_(session.ctx.clock), quitWatch_(session.ctx.clock), noticeDelay_(session.ctx.clock)
{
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
    readDelay_.setCallback([this] { QUEX_oeffnen(); });
    noticeDelay_.setSingleShot(true);
    noticeDelay_.setInterval(kNoticeDelayMs);
    noticeDelay_.setCallback([this] { showNotice(pendingNotice_); });

    TOKBottomDlg& d = s_.dialog;
    d.onWriteConfirmed = [this] {
        s_.setMainWindowEnabled(true);
        // Without a drive the commands would block the queue until the next connection.
        if (s_.ctx.Verbunden)
            QUEX_Programm_Speichern();
    };
    d.onWriteCancelled = [this] {
        s_.setMainWindowEnabled(true);
        // The poll was stopped for the question; nothing else will start it again.
        if (s_.ctx.Verbunden)
            s_.ctx.startStatusPolling();
    };
    d.onNoticeDone = [this] { noticeConfirmed(); };
}

void ProgramTransfer::writeButtonClick()
{
    if (s_.Programm_neu) {
        s_.ctx.stopStatusPolling();
        s_.ctx.linkWatchdog.stop();
        s_.dialog.showConfirmation(s_.ctx.text(69), s_.ctx.text(68));
        s_.setMainWindowEnabled(false);
    } else if (s_.ctx.Verbunden) {
        QUEX_Programm_Speichern();
    }
}

void ProgramTransfer::QUEX_Programm_Speichern()
{
    s_.Programm_schreiben = true;
    s_.writeFailed = false;
    s_.switchTraceOffInDrive();
    s_.queue("S", CommandKind::Plain);
    s_.Programm_neu = false;
    s_.ctx.stopStatusPolling();
    s_.ctx.linkWatchdog.stop();
    s_.ctx.Verbindungszustand = 0;
    s_.queue("new", CommandKind::ProgramLine);

    ProgramEditor& editor = s_.editor();
    const QStringList lines = editor.lines();
    bool shortened = false;
    int queued = 0;
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines.at(i);
        if (line.startsWith(QLatin1Char('#'))) {
            line = withoutAddressPrefix(line);
            editor.setLineText(i, line);
            shortened = true;
        }
        // A line of only the address prefix leaves nothing to send; it is skipped.
        if (!(line.isEmpty() && lines.at(i).startsWith(QLatin1Char('#')))) {
            s_.queue(toCp1252(line), CommandKind::ProgramLine);
            ++queued;
        }
        if (queued >= kMaxLines || i + 1 >= lines.size())
            break;
        const QString& next = lines.at(i + 1);
        if (next.isEmpty() || next.startsWith(QLatin1Char(' ')))
            break;
    }
    if (shortened)
        s_.view.setLamp(ProgramEditorView::Lamp::File, false); // the text no longer equals the file

    s_.queue("quit", CommandKind::ProgramQuit);
    endOfWrite_.start();
    if (QLabel* notice = s_.view.regions().programWritingNotice) {
        notice->setText(s_.ctx.text(20));
        notice->show();
    }
    s_.startNoticeBlink();
}

void ProgramTransfer::setDriveLampAfterWrite()
{
    s_.view.setLamp(ProgramEditorView::Lamp::Drive, !s_.writeFailed);
}

void ProgramTransfer::endOfWrite()
{
    endOfWrite_.stop();
    s_.stopNoticeBlink();
    hide(s_.view.regions().programWritingNotice);
    hide(s_.view.regions().parameterWritingNotice);
    setDriveLampAfterWrite();
    // The watchdog keeps guarding lines still on their way; only an idle write lets it go.
    if (!writeInFlight())
        writeTimeout_.stop();
    // A drive message shown meanwhile keeps the window disabled until it is confirmed.
    if (!(s_.dialog.isVisible() && s_.dialog.Meldungsmodus()))
        s_.setMainWindowEnabled(true);
    s_.view.traceModeButton()->show();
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
    if (kind != CommandKind::ProgramLine)
        return;
    startWriteTimeout();
    if (s_.Programm_schreiben)
        s_.ctx.linkWatchdog.stop();
}

void ProgramTransfer::onDriveMessage(const QByteArray& received, const Senden_Zeichenliste* head)
{
    stopWriteTimeout();
    QByteArray message = received;
    if (head)
        message = addProgramLine(message, *head); // names the failing line of a program write
    if (message.contains("label"))
        programWriteEnded();
    pendingNotice_ = message;
    noticeDelay_.start();
}

void ProgramTransfer::onQuitAcknowledged()
{
    s_.stopNoticeBlink();
    hide(s_.view.regions().programWritingNotice);
    setDriveLampAfterWrite();
    writeTimeout_.stop();
    s_.ctx.startStatusPolling();
    hide(s_.view.regions().parameterWritingNotice);
    s_.setMainWindowEnabled(true);
    s_.view.traceModeButton()->show();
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
    s_.ctx.Serial1.TrmString(s_.ctx.command("quit"));
    // Everything is put back before the message box opens, so that replies arriving while it
    // is open meet an empty queue.
    s_.writeFailed = true;
    s_.Programm_schreiben = false;
    s_.view.setLamp(ProgramEditorView::Lamp::Drive, false);
    s_.stopNoticeBlink();
    hide(s_.view.regions().programWritingNotice);
    hide(s_.view.regions().parameterWritingNotice);
    s_.ctx.startStatusPolling();
    s_.setMainWindowEnabled(true);
    s_.ctx.queue.drop();
    s_.showError(QStringLiteral("Fehler beim Übertragen des Programm in die QUEX"));
}

QByteArray ProgramTransfer::addProgramLine(const QByteArray& message, const Senden_Zeichenliste& head)
{
    // Only program lines are looked up; the last command of a parameter transfer is none.
    if (head.Kommandoart != CommandKind::ProgramLine)
        return message;
    s_.writeFailed = true;
    s_.view.setLamp(ProgramEditorView::Lamp::Drive, false);
    if (message.contains("label"))
        return message;
    const QByteArray failing = unframed(head.text, s_.ctx.Antriebsadresse);

    ProgramEditor& editor = s_.editor();
    const QString wanted = fromCp1252(failing);
    const int count = editor.lineCount();
    for (int i = 0; i < count; ++i) {
        const QString line = editor.lineText(i);
        if (line != wanted)
            continue;
        s_.highlight(editor.lineStart(i), static_cast<int>(line.size()));
        if (startStepTimer_)
            startStepTimer_();
        return message + "\r\r\r" + toCp1252(s_.ctx.text(73)) + QByteArray::number(i + 1) + "\r\"" + failing + "\"";
    }
    // The line has changed since it was sent: name the text the drive refused.
    return message + "\r\r\r" + toCp1252(s_.ctx.text(73)) + "\r\"" + failing + "\"";
}

void ProgramTransfer::programWriteEnded()
{
    s_.writeFailed = true;
    s_.stopNoticeBlink();
    hide(s_.view.regions().programWritingNotice);
    s_.view.setLamp(ProgramEditorView::Lamp::Drive, false); // the drive kept its old program
    s_.ctx.startStatusPolling();
    s_.Programm_schreiben = false;
    writeTimeout_.stop();
    s_.setMainWindowEnabled(true);
}

void ProgramTransfer::showNotice(const QByteArray& message)
{
    const QLabel* writing = s_.view.regions().programWritingNotice;
    const bool tall = writing && writing->isVisible();
    // The drive separates its lines by carriage returns; the label breaks lines at line feeds.
    s_.dialog.showNotice(s_.ctx.text(191), fromCp1252(message).replace(QLatin1Char('\r'), QLatin1Char('\n')), tall);
    s_.setMainWindowEnabled(false);
    if (s_.hooks.setManualWindowEnabled)
        s_.hooks.setManualWindowEnabled(false);
}

void ProgramTransfer::noticeConfirmed()
{
    s_.setMainWindowEnabled(true);
    if (s_.hooks.setManualWindowEnabled)
        s_.hooks.setManualWindowEnabled(true);
    dispatcher_.confirmDriveMessage(); // empties the receive buffer, retires the command
    if (s_.view.editorShown())
        s_.editor().setFocus();
}

void ProgramTransfer::QUEX_oeffnen()
{
    s_.setHelpContext(1);
    s_.view.sourceCaption()->setText(QStringLiteral("QUEX-EEProm Programm - address ") +
                                     QString::fromLatin1(s_.ctx.Antriebsadresse));
    if (!s_.ctx.Verbunden)
        return;
    s_.Programm_lesen = true;
    s_.ctx.stopStatusPolling();
    s_.ctx.linkWatchdog.stop();
    s_.ctx.Verbindungszustand = 0;
    s_.editor().setProgramText({});
    if (!s_.ctx.Serial1.Active())
        s_.ctx.Serial1.setActive(true);

    s_.switchTraceOffInDrive();
    s_.queue("p1028=" + s_.ctx.P1028_Wert, CommandKind::Plain);
    s_.queue("list", CommandKind::ProgramListing);
    listing_.reset(s_.ctx.Listenformat_P1017);
    readTimeout_.start();

    s_.view.sourceCaption()->hide();
    s_.startNoticeBlink();
    if (QLabel* notice = s_.view.regions().parameterLoadingNotice) {
        notice->setText(s_.ctx.text(19));
        notice->show();
    }
    call(s_.hooks.hideParameterTable);

    if (!s_.Erstes_Lesen) {
        s_.showEditorView();
        s_.view.traceModeButton()->show();
        s_.editor().setFocus();
        s_.view.updateLineAndColumn();
    }
}

void ProgramTransfer::readAgainClick()
{
    if (s_.view.editorShown())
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
    ProgramEditor& editor = s_.editor();
    editor.setProgramText(*lines);

    readTimeout_.stop();
    endReadDisplay();
    s_.Programm_lesen = false;
    s_.ctx.startStatusPolling();

    s_.highlight(0, 0);
    if (editor.isEnabled() && !s_.Erstes_Lesen)
        s_.focusEditor();
    s_.view.updateLineAndColumn();
    editor.clearModified();
    s_.view.setLamp(ProgramEditorView::Lamp::Drive, true);
    s_.Erstes_Lesen = false;
    return Reply::Complete;
}

void ProgramTransfer::endReadDisplay()
{
    s_.stopNoticeBlink();
    hide(s_.view.regions().parameterLoadingNotice);
    s_.view.sourceCaption()->show();
}

void ProgramTransfer::onReadTimeout()
{
    // The listing never ended (silent drive or endless text): give the line back to the poll.
    readTimeout_.stop();
    if (!s_.Programm_lesen)
        return;
    endReadDisplay();
    s_.ctx.Empfangspuffer.clear();
    s_.ctx.queue.drop();
    s_.Programm_lesen = false;
    s_.view.setLamp(ProgramEditorView::Lamp::Drive, false);
    s_.ctx.startStatusPolling();
}

void ProgramTransfer::reset()
{
    endOfWrite_.stop();
    writeTimeout_.stop();
    readTimeout_.stop();
    readDelay_.stop();
    quitWatch_.stop();
    noticeDelay_.stop();
    s_.writeFailed = false;
}

} // namespace quex
