#pragma once
// The terminal's controls in the main window's right column: the output field (what the
// drive sends), the input field (every typed character goes to the drive), and the buttons
// "Terminal schließen" and "RS232 Stop"/"RS232 Start". All hidden while the terminal is closed.

#include <QPlainTextEdit>
#include <QWidget>

#include <optional>

class QPushButton;

namespace quex {

/// The input field. It reports focus changes and every typed character as the byte that goes
/// on the wire; pasted text only shows, as a paste is no key press.
class TerminalInput : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit TerminalInput(QWidget* parent);

    /// The byte a key press sends: a printable character of the code page, a carriage return
    /// for Enter and a backspace for the backspace key; nothing for any other control key.
    static std::optional<char> wireByte(const QKeyEvent& event);

signals:
    void focusGained();
    void focusLost();
    void typed(char byte);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

class TerminalPanel : public QObject
{
    Q_OBJECT
public:
    /// Builds the controls inside area (the terminal group of the right column).
    explicit TerminalPanel(QWidget* area);

    TerminalInput* input() const { return input_; }
    QPlainTextEdit* output() const { return output_; }
    QPushButton* closeButton() const { return close_; }
    QPushButton* pollButton() const { return poll_; }

    /// Shows or hides the fields and both buttons together.
    void setShown(bool shown);
    bool isShown() const;

    // The output field as the receive dispatcher uses it.
    int outputLength() const;
    bool outputVisible() const;
    void clearOutput();
    /// Appends received bytes as plain text (Windows-1252); a carriage return starts a line.
    void appendOutput(const QByteArray& bytes);

private:
    QWidget* area_;
    TerminalInput* input_;
    QPlainTextEdit* output_;
    QPushButton* close_;
    QPushButton* poll_;
    int length_ = 0;
};

} // namespace quex
