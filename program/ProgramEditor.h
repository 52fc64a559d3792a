#pragma once
// The program editor: plain text, one text line per program line, no wrapping, both scroll
// bars. It reports the events the line and column display and the modification rule follow,
// and offers the positions the transfer and the trace work with. Positions are the document's
// character positions (one per line break); the operations only ever use them to put the caret
// or a selection back into this same editor.

#include <QPlainTextEdit>

namespace quex {

class ProgramEditor : public QPlainTextEdit
{
    Q_OBJECT
public:
    enum class Event { KeyDown, KeyUp, KeyPress, MouseDown, Click, Change, Enter, Exit };

    explicit ProgramEditor(QWidget* parent = nullptr);

    /// The lines of the text (one entry for an empty editor).
    QStringList lines() const;
    int lineCount() const;
    QString lineText(int index) const;             // 0-based; empty past the end
    void setLineText(int index, const QString& text);
    /// Replaces the whole text without reporting a change.
    void setProgramText(const QStringList& lines);
    /// Inserts a new line before the caret's line; the caret's line moves down.
    void insertLineAtCaret(const QString& text);

    /// Caret line and column, both counted from 1.
    int caretLine() const;
    int caretColumn() const;
    int lineStart(int index) const;                // position of the line's first character
    int lineOfPosition(int position) const;        // 0-based
    int selectionStart() const;
    void select(int start, int length);
    void setCaret(int position);
    int textLength() const;

    /// Modified by the user since the mark was last cleared.
    bool userModified() const;
    void clearModified();

signals:
    void editorEvent(quex::ProgramEditor::Event event);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    bool quiet_ = false; // programmatic changes are no user edits
};

} // namespace quex
