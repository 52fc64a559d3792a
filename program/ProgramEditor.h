#pragma once
// The program editor: plain text, one text line per program line, no wrapping, both scroll
// bars. It reports the events the line and column display and the modification rule follow,
// and is the program document the transfer and the trace work with. Positions are the text
// document's character positions (one per line break).

#include "program/ProgramDocument.h"

#include <QPlainTextEdit>

namespace quex {

class ProgramEditor : public QPlainTextEdit, public ProgramDocument
{
    Q_OBJECT
public:
    enum class Event { KeyDown, KeyUp, KeyPress, MouseDown, Click, Change, Enter, Exit };

    explicit ProgramEditor(QWidget* parent = nullptr);

    // The program document; a text set here reports no change.
    QStringList lines() const override;
    int lineCount() const override;
    QString lineText(int index) const override;
    void setLineText(int index, const QString& text) override;
    QString text() const override { return toPlainText(); }
    void setProgramText(const QStringList& lines) override;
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
