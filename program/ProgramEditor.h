#pragma once
// The program editor: plain text, one text line per program line, no wrapping, both scroll
// bars. It reports the events the line and column display and the modification rule follow,
// and is the program document the transfer and the trace work with. Positions are the text
// document's character positions (one per line break).

#include "program/ProgramDocument.h"

#include <QPlainTextEdit>

namespace quex {

class ProgramEditor
    : public QPlainTextEdit
    , public ProgramDocument
{
    Q_OBJECT
public:
    enum class Event {
        KeyDown,
        KeyUp,
        KeyPress,
        MouseDown,
        Click,
        Change,
        Enter,
        Exit
    };

    explicit ProgramEditor(QWidget* parent = nullptr);

    // The program document; a text set here reports no change.
    QStringList lines() const override;
    int lineCount() const override;
    QString lineText(int index) const override;
    void setLineText(int index, const QString& text) override;
    QString text() const override { return toPlainText(); }
    void setProgramText(const QStringList& lines) override;
    void replaceText(const QStringList& lines) override;
    void insertLineAtCaret(const QString& text) override;
    void clearModified() override;
    int caretLine() const override;
    int lineStart(int index) const override;
    int lineOfPosition(int position) const override;
    int textLength() const override;
    int selectionStart() const override;
    void select(int start, int length) override;

    /// The caret's column, counted from 1.
    int caretColumn() const;
    /// Modified by the user since the mark was last cleared.
    bool userModified() const;

signals:
    void editorEvent(quex::ProgramEditor::Event event);
    /// Typed, pasted or dropped text was refused: at line (counted from 1) it holds character,
    /// which the drive's code page cannot carry. Nothing was inserted.
    void inputRefused(int line, const QString& character);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    /// False (and inputRefused) when text, inserted at the caret, holds a character the drive
    /// cannot store.
    bool acceptInput(const QString& text);

    bool quiet_ = false; // programmatic changes are no user edits
};

} // namespace quex
