#include "app/TerminalPanel.h"

#include "base/Cp1252.h"
#include "base/Cp850.h"

#include <QFocusEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTextCursor>
#include <QVBoxLayout>

namespace quex {

namespace {

constexpr char kCarriageReturn = '\r';
constexpr char kBackspace = '\b';

} // namespace

TerminalInput::TerminalInput(QWidget* parent) : QPlainTextEdit(parent) {}

std::optional<char> TerminalInput::wireByte(const QKeyEvent& event)
{
    switch (event.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return kCarriageReturn;
    case Qt::Key_Backspace: return kBackspace;
    default: break;
    }
    // Shortcuts with Ctrl or Meta are editing keys (copy, select all ...), not characters.
    if (event.modifiers() & (Qt::ControlModifier | Qt::MetaModifier))
        return std::nullopt;
    const QString text = event.text();
    if (text.size() != 1)
        return std::nullopt;
    const QChar c = text.at(0);
    // Control characters (Ctrl+C, Escape, Tab, XON/XOFF ...) never reach the drive: they are
    // editing keys here, and some of them would stall a line with software flow control.
    if (c.category() == QChar::Other_Control || !c.isPrint())
        return std::nullopt;
    const QByteArray byte = toCp1252(text);
    if (byte.size() != 1 || (byte.at(0) == '?' && c != QLatin1Char('?')))
        return std::nullopt; // not in the code page
    return byte.at(0);
}

namespace {

/// Focus moving between controls of the window; switching to another window or opening a
/// menu leaves the field's role as it was.
bool movesWithinWindow(const QFocusEvent& event)
{
    return event.reason() != Qt::ActiveWindowFocusReason && event.reason() != Qt::PopupFocusReason;
}

} // namespace

void TerminalInput::focusInEvent(QFocusEvent* event)
{
    QPlainTextEdit::focusInEvent(event);
    if (movesWithinWindow(*event))
        emit focusGained();
}

void TerminalInput::focusOutEvent(QFocusEvent* event)
{
    QPlainTextEdit::focusOutEvent(event);
    if (movesWithinWindow(*event))
        emit focusLost();
}

void TerminalInput::keyPressEvent(QKeyEvent* event)
{
    const std::optional<char> byte = wireByte(*event);
    QPlainTextEdit::keyPressEvent(event); // the character also stays in the field as typed
    if (byte)
        emit typed(*byte);
}

TerminalPanel::TerminalPanel(QWidget* area) : QObject(area), area_(area)
{
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);

    output_ = new QPlainTextEdit(area);
    output_->setObjectName(QStringLiteral("TerminalAusgabe"));
    output_->setAccessibleName(tr("terminal output"));
    output_->setToolTip(QStringLiteral("von der QUEX gesendete Zeichen"));
    output_->setReadOnly(true);
    output_->setFont(fixed);
    output_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    output_->setPlainText(QStringLiteral("QUEX ASCII \noutput"));
    length_ = int(output_->toPlainText().size());

    input_ = new TerminalInput(area);
    input_->setObjectName(QStringLiteral("TerminalEingabe"));
    input_->setAccessibleName(tr("terminal input"));
    input_->setToolTip(QStringLiteral("Eingabe von Zeichen an die QUEX"));
    input_->setFont(fixed);
    input_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    input_->setTabChangesFocus(true);
    input_->setPlainText(QStringLiteral("ASCII input\n"));

    close_ = new QPushButton(QStringLiteral("Terminal schließen"), area);
    close_->setObjectName(QStringLiteral("TerminalSchliessen"));
    close_->setAccessibleName(close_->text());
    poll_ = new QPushButton(QStringLiteral("RS232 Stop"), area);
    poll_->setObjectName(QStringLiteral("RS232Stop"));
    poll_->setAccessibleName(poll_->text());

    auto* layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    output_->setFixedHeight(96);
    input_->setFixedHeight(44);
    layout->addWidget(output_);
    layout->addWidget(input_);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(close_);
    buttons->addWidget(poll_);
    layout->addLayout(buttons);

    setShown(false);
}

void TerminalPanel::setShown(bool shown)
{
    area_->setVisible(shown);
    for (QWidget* w : {static_cast<QWidget*>(output_), static_cast<QWidget*>(input_),
                       static_cast<QWidget*>(close_), static_cast<QWidget*>(poll_)})
        w->setVisible(shown);
}

bool TerminalPanel::isShown() const
{
    return output_->isVisibleTo(area_) && !area_->isHidden();
}

int TerminalPanel::outputLength() const
{
    return length_;
}

bool TerminalPanel::outputVisible() const
{
    return isShown();
}

void TerminalPanel::clearOutput()
{
    output_->clear();
    length_ = 0;
}

void TerminalPanel::appendOutput(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return;
    // The field's font is the OEM character set: the drive's umlauts are code page 850 bytes.
    QString text = fromCp850(bytes);
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QChar(0), QChar::ReplacementCharacter);
    QTextCursor end(output_->document());
    end.movePosition(QTextCursor::End);
    end.insertText(text); // plain text: nothing the drive sends is taken as markup
    length_ += int(text.size());
    output_->verticalScrollBar()->setValue(output_->verticalScrollBar()->maximum());
}

} // namespace quex
