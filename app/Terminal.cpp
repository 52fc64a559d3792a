#include "app/Terminal.h"

#include "app/TerminalPanel.h"
#include "link/LinkContext.h"

#include <QPushButton>

namespace quex {

namespace {

const QString kStop = QStringLiteral("RS232 Stop");
const QString kStart = QStringLiteral("RS232 Start");

} // namespace

Terminal::Terminal(LinkContext& ctx, TerminalPanel& panel) : QObject(&panel), ctx_(ctx), panel_(panel)
{
    connect(panel.input(), &TerminalInput::focusGained, this, &Terminal::inputFocusGained);
    connect(panel.input(), &TerminalInput::focusLost, this, &Terminal::inputFocusLost);
    connect(panel.input(), &TerminalInput::typed, this, &Terminal::typed);
    connect(panel.closeButton(), &QPushButton::clicked, this, &Terminal::close);
    connect(panel.pollButton(), &QPushButton::clicked, this, &Terminal::pollButtonClicked);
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
    panel_.pollButton()->setAccessibleName(panel_.pollButton()->text());
}

void Terminal::hideForPicture()
{
    if (ctx_.mode.terminalOpen())
        panel_.setShown(false);
}

void Terminal::revealAfterPicture()
{
    if (ctx_.mode.terminalOpen())
        panel_.setShown(true);
}

} // namespace quex
