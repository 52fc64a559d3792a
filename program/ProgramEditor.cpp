/*
 * Adapts a plain text widget to the program document: one text block is one program line, and
 * lines are found by block number, counted from 0, while the caret's line and column count from 1.
 * Changes made by the program go through setLineText and setProgramText, which silence the Change
 * event and keep the modification mark; replaceText and insertLineAtCaret count as user edits.
 * Typed, composed and pasted text has to pass acceptInput before it reaches the base class. Key,
 * mouse and focus handlers wrap the base handlers and report through editorEvent.
 */
#include "program/ProgramEditor.h"

#include "program/ProgramText.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>

#include <algorithm>
#include <utility>

namespace quex {

ProgramEditor::ProgramEditor(QWidget* parent) : QPlainTextEdit(parent)
{
    setObjectName(QStringLiteral("Programmeditor"));
    setAccessibleName(tr("program editor"));
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setWordWrapMode(QTextOption::NoWrap);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setUndoRedoEnabled(true);
    // The trace highlight is a selection; it must stay visible while the buttons have focus.
    QPalette p = palette();
    p.setColor(QPalette::Inactive, QPalette::Highlight, p.color(QPalette::Active, QPalette::Highlight));
    p.setColor(QPalette::Inactive, QPalette::HighlightedText,
               p.color(QPalette::Active, QPalette::HighlightedText));
    setPalette(p);
    // Every text change ends up here, so quiet_ is the one switch that tells changes by the
    // program from those of the user.
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (!quiet_)
            emit editorEvent(Event::Change);
    });
}

QStringList ProgramEditor::lines() const
{
    QStringList out;
    out.reserve(document()->blockCount());
    for (QTextBlock b = document()->begin(); b.isValid(); b = b.next())
        out << b.text();
    return out;
}

int ProgramEditor::lineCount() const
{
    return document()->blockCount();
}

QString ProgramEditor::lineText(int index) const
{
    const QTextBlock b = document()->findBlockByNumber(index);
    return b.isValid() ? b.text() : QString();
}

// Selects the block's content without its line break and types over it, so the number of lines
// stays the same as long as text holds no break itself. An index past the end changes nothing.
void ProgramEditor::setLineText(int index, const QString& text)
{
    const QTextBlock b = document()->findBlockByNumber(index);
    if (!b.isValid())
        return;
    QTextCursor c(b);
    c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    // The former value is kept and put back, so a call made while already quiet does not end the
    // silence early.
    const bool wasQuiet = std::exchange(quiet_, true);
    const bool wasModified = document()->isModified();
    c.insertText(text);
    document()->setModified(wasModified);
    quiet_ = wasQuiet;
}

// setPlainText drops the undo history and resets the modification mark, so the mark is saved
// before and restored after. Whoever loads a new program calls clearModified separately.
void ProgramEditor::setProgramText(const QStringList& lines)
{
    const bool wasQuiet = std::exchange(quiet_, true);
    const bool wasModified = document()->isModified();
    setPlainText(lines.join(QLatin1Char('\n')));
    document()->setModified(wasModified);
    quiet_ = wasQuiet;
}

// The text is exchanged through a cursor because that keeps the undo history, which setPlainText
// would lose. quiet_ stays untouched, so Change is reported and the document counts as modified.
void ProgramEditor::replaceText(const QStringList& lines)
{
    QTextCursor c(document());
    c.select(QTextCursor::Document);
    c.insertText(lines.join(QLatin1Char('\n')));
    c.movePosition(QTextCursor::Start);
    setTextCursor(c);
}

void ProgramEditor::insertLineAtCaret(const QString& text)
{
    // The selection is dropped before inserting, otherwise insertText would replace the selected
    // text. Afterwards the caret stands at the start of the line that was pushed down, so repeated
    // calls place their lines in order.
    QTextCursor c = textCursor();
    c.clearSelection();
    c.movePosition(QTextCursor::StartOfBlock);
    c.insertText(text + QLatin1Char('\n'));
    setTextCursor(c);
}

int ProgramEditor::caretLine() const
{
    return textCursor().blockNumber() + 1;
}

int ProgramEditor::caretColumn() const
{
    return textCursor().positionInBlock() + 1;
}

int ProgramEditor::lineStart(int index) const
{
    const QTextBlock b = document()->findBlockByNumber(index);
    return b.isValid() ? b.position() : textLength();
}

int ProgramEditor::lineOfPosition(int position) const
{
    // A position outside the document gives an invalid block, whose number is -1.
    return document()->findBlock(position).blockNumber();
}

int ProgramEditor::selectionStart() const
{
    return textCursor().selectionStart();
}

// The anchor goes to start and the caret to the end, so caretLine gives the line where the
// selection ends. With a text of 10 characters, start 8 and length 5 select positions 8 to 10; a
// negative length counts as 0.
void ProgramEditor::select(int start, int length)
{
    const int end = textLength();
    start = std::clamp(start, 0, end);
    QTextCursor c = textCursor();
    c.setPosition(start);
    c.setPosition(std::clamp(start + std::max(length, 0), 0, end), QTextCursor::KeepAnchor);
    setTextCursor(c);
}

int ProgramEditor::textLength() const
{
    return document()->characterCount() - 1; // without the document's closing separator
}

bool ProgramEditor::userModified() const
{
    return document()->isModified();
}

void ProgramEditor::clearModified()
{
    document()->setModified(false);
}

void ProgramEditor::keyPressEvent(QKeyEvent* e)
{
    // KeyDown goes out before the key changes the text, KeyPress after it, so only the latter sees
    // the new caret position.
    emit editorEvent(Event::KeyDown);
    const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    const bool ctrlOnly = (e->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier;
    if (ctrlOnly && (e->key() == Qt::Key_Z || e->key() == Qt::Key_Y)) {
        // Ctrl+Z and Ctrl+Y whatever the desktop's own key bindings for undo and redo are.
        if (!isReadOnly())
            e->key() == Qt::Key_Z ? undo() : redo();
    } else if (enter && (e->modifiers() & Qt::ShiftModifier)) {
        // Shift+Enter would insert a line separator inside the line; the drive knows only
        // line breaks.
        QKeyEvent plain(e->type(), e->key(), e->modifiers() & ~Qt::ShiftModifier, e->text(),
                        e->isAutoRepeat(), static_cast<ushort>(e->count()));
        QPlainTextEdit::keyPressEvent(&plain);
    } else if (isReadOnly() || e->text().isEmpty() || !e->text().at(0).isPrint() || acceptInput(e->text())) {
        QPlainTextEdit::keyPressEvent(e);
    }
    emit editorEvent(Event::KeyPress);
}

void ProgramEditor::inputMethodEvent(QInputMethodEvent* e)
{
    if (!isReadOnly() && !e->commitString().isEmpty() && !acceptInput(e->commitString())) {
        // Only the committed text is dropped; the preedit text and its attributes still reach the
        // widget, so the composition on display stays in step with the input method.
        QInputMethodEvent dropped(e->preeditString(), e->attributes());
        QPlainTextEdit::inputMethodEvent(&dropped);
        return;
    }
    QPlainTextEdit::inputMethodEvent(e);
}

bool ProgramEditor::canInsertFromMimeData(const QMimeData* source) const
{
    return source->hasText();
}

void ProgramEditor::insertFromMimeData(const QMimeData* source)
{
    if (isReadOnly() || !source->hasText())
        return;
    const QString text = pastedProgramText(source->text());
    // A paste is taken whole or not at all: one character that cannot be stored refuses all of it.
    if (acceptInput(text))
        insertPlainText(text);
}

bool ProgramEditor::acceptInput(const QString& text)
{
    const QStringList lines = text.split(QLatin1Char('\n'));
    const std::optional<TextPosition> at = firstOutsideCodePage(lines);
    if (!at)
        return true;
    const int caretLine = document()->findBlock(textCursor().selectionStart()).blockNumber() + 1;
    emit inputRefused(caretLine + at->line, characterAt(lines, *at));
    return false;
}

void ProgramEditor::keyReleaseEvent(QKeyEvent* e)
{
    QPlainTextEdit::keyReleaseEvent(e);
    emit editorEvent(Event::KeyUp);
}

void ProgramEditor::mousePressEvent(QMouseEvent* e)
{
    // The base class moves the caret first, so that listeners read the new line and column.
    QPlainTextEdit::mousePressEvent(e);
    emit editorEvent(Event::MouseDown);
}

void ProgramEditor::mouseReleaseEvent(QMouseEvent* e)
{
    QPlainTextEdit::mouseReleaseEvent(e);
    emit editorEvent(Event::Click);
}

void ProgramEditor::focusInEvent(QFocusEvent* e)
{
    QPlainTextEdit::focusInEvent(e);
    emit editorEvent(Event::Enter);
}

void ProgramEditor::focusOutEvent(QFocusEvent* e)
{
    QPlainTextEdit::focusOutEvent(e);
    emit editorEvent(Event::Exit);
}

} // namespace quex
