#pragma once
// The terminal: the user talks to the drive directly. Each typed character goes out as a
// one-character command of its own, the status poll is held while the input field has the
// focus, and "RS232 Stop" holds it on demand. What the drive sends reaches the output field
// through the terminal output the terminal registers with the receive dispatcher.

#include <QObject>

#include <functional>

namespace quex {

class LinkContext;
class ReceiveDispatcher;
class TerminalPanel;

class Terminal : public QObject
{
    Q_OBJECT
public:
    /// Registers the terminal's output with dispatcher.
    Terminal(LinkContext& ctx, ReceiveDispatcher& dispatcher, TerminalPanel& panel);

    /// The input field has the keyboard focus.
    bool Terminaleingabe() const { return terminaleingabe_; }
    /// The user has held the status poll with "RS232 Stop".
    bool RS232_gestoppt() const { return rs232Gestoppt_; }

    /// Menu "&Terminal".
    void open();
    /// "Terminal schließen" (also the manual configuration and the start-up initialisation).
    void close();
    /// Start-up initialisation: closed, no input focus; "RS232 Stop" keeps its state.
    void resetWorkingData();

    void inputFocusGained();
    void inputFocusLost();
    /// One typed character: queued on its own (kind 1), then the head is retired.
    void typed(char byte);
    /// "RS232 Stop" / "RS232 Start".
    void pollButtonClicked();

    /// The picture covers the window: an open terminal hides (Terminal_offen remembers it).
    void hideForPicture();
    /// The picture has gone: an open terminal shows again.
    void revealAfterPicture();

    /// Text of the drive while the terminal is open; busy: a command waits for its answer.
    void showReceived(const QByteArray& text, bool busy);
    /// Text relayed in master mode.
    void showRelayed(const QByteArray& text);

private:
    LinkContext& ctx_;
    TerminalPanel& panel_;
    bool terminaleingabe_ = false;
    bool rs232Gestoppt_ = false;
};

} // namespace quex
