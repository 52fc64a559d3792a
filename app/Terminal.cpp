/*
 * Connects the terminal panel with the drive: typed characters go into the command queue, and text
 * from the receive dispatcher goes to the output field. Whether the terminal is open is kept in
 * ctx_.mode rather than here, so the panel can be hidden behind the picture and still be known as
 * open. Focus in the input field and the RS232 button both hold the status poll.
 */
#include "app/Terminal.h"

#include "app/TerminalPanel.h"
#include "link/LinkContext.h"
#include "link/ReceiveDispatcher.h"

#include <QPushButton>

namespace quex {

namespace {

const QString kStop = QStringLiteral("RS232 Stop");
const QString kStart = QStringLiteral("RS232 Start");
// The output field is emptied beyond this many characters: sooner while the program's own
// commands are answered (and in master mode), so that a flood of text stays cheap to show.
constexpr int kOutputLimitBusy = 200;
constexpr int kOutputLimitIdle = 500;

} // namespace

// The panel is the QObject parent and deletes this object with itself. The callbacks registered
// here capture this, so the dispatcher must not call them after that.
Terminal::Terminal(LinkContext& ctx, ReceiveDispatcher& dispatcher, TerminalPanel& panel)
    : QObject(&panel), ctx_(ctx), panel_(panel)
{
    dispatcher.setTerminalOutput({[this](const QByteArray& text, bool busy) { showReceived(text, busy); },
                                  [this](const QByteArray& text) { showRelayed(text); }});
    connect(panel.input(), &TerminalInput::focusGained, this, &Terminal::inputFocusGained);
    connect(panel.input(), &TerminalInput::focusLost, this, &Terminal::inputFocusLost);
    connect(panel.input(), &TerminalInput::typed, this, &Terminal::typed);
    connect(panel.closeButton(), &QPushButton::clicked, this, &Terminal::close);
    connect(panel.pollButton(), &QPushButton::clicked, this, &Terminal::pollButtonClicked);
}

void Terminal::showReceived(const QByteArray& text, bool busy)
{
    // The length is checked before the new text is added, so the field can exceed the limit: while
    // busy, 200 characters still grow, but 201 are cleared first.
    if (panel_.outputLength() > (busy ? kOutputLimitBusy : kOutputLimitIdle))
        panel_.clearOutput();
    panel_.appendOutput(text);
}

void Terminal::showRelayed(const QByteArray& text)
{
    if (panel_.outputLength() > kOutputLimitBusy)
        panel_.clearOutput();
    if (panel_.outputVisible())
        panel_.appendOutput(text);
}

void Terminal::open()
{
    panel_.setShown(true);
    ctx_.mode.openTerminal();
}

void Terminal::close()
{
    panel_.setShown(false);
    ctx_.mode.closeTerminal();
}

void Terminal::resetWorkingData()
{
    close();
    terminaleingabe_ = false;
}

void Terminal::inputFocusGained()
{
    ctx_.stopStatusPolling();
    ctx_.linkWatchdog.stop();
    terminaleingabe_ = true;
    panel_.clearOutput();
}

void Terminal::inputFocusLost()
{
    terminaleingabe_ = false;
    // Leaving the field must not undo "RS232 Stop", nor start polling while master mode relays.
    if (!rs232Gestoppt_ && !ctx_.mode.masterRelay())
        ctx_.startStatusPolling();
}

void Terminal::typed(char byte)
{
    // Sent without checking for a drive: with the port closed it stays in the queue.
    ctx_.queue.send(QByteArray(1, byte), CommandKind::TerminalCharacter);
    ctx_.queue.Liste_aktualisieren();
}

void Terminal::pollButtonClicked()
{
    if (rs232Gestoppt_) {
        ctx_.startStatusPolling();
        rs232Gestoppt_ = false;
        panel_.pollButton()->setText(kStop);
    } else {
        ctx_.stopStatusPolling();
        ctx_.linkWatchdog.stop();
        rs232Gestoppt_ = true;
        panel_.pollButton()->setText(kStart);
    }
    // The accessible name was set explicitly when the button was created, so it does not follow
    // setText() by itself.
    panel_.pollButton()->setAccessibleName(panel_.pollButton()->text());
}

void Terminal::hideForPicture()
{
    // The mode stays open here, unlike in close(), which is how revealAfterPicture() knows to show
    // the panel again.
    if (ctx_.mode.terminalOpen())
        panel_.setShown(false);
}

void Terminal::revealAfterPicture()
{
    if (ctx_.mode.terminalOpen())
        panel_.setShown(true);
}

} // namespace quex
