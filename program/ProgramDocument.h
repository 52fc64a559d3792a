#pragma once
// The program text as the transfer and the trace work with it: lines, character positions, a
// caret and one selection (the trace highlight). The editor widget is one such document; a
// tool without windows keeps the text in memory. Positions count one character per line break
// and are only ever handed back to the same document.

#include <QString>
#include <QStringList>

namespace quex {

class ProgramDocument
{
public:
    virtual ~ProgramDocument() = default;

    /// The lines of the text (one empty line for an empty text).
    virtual QStringList lines() const = 0;
    virtual int lineCount() const = 0;
    virtual QString lineText(int index) const = 0; // 0-based; empty past the end
    virtual void setLineText(int index, const QString& text) = 0;
    /// The whole text, its lines joined by line feeds.
    virtual QString text() const = 0;
    /// Replaces the whole text; this is no edit by the user.
    virtual void setProgramText(const QStringList& lines) = 0;
    /// Replaces the whole text as one edit of the user's, which can be undone.
    virtual void replaceText(const QStringList& lines) = 0;
    /// Inserts a new line before the caret's line; the caret's line moves down.
    virtual void insertLineAtCaret(const QString& text) = 0;
    /// Forgets the user's edits: the text now counts as what the drive or the file holds.
    virtual void clearModified() = 0;

    virtual int caretLine() const = 0; // counted from 1
    virtual int lineStart(int index) const = 0; // past the last line: textLength()
    virtual int lineOfPosition(int position) const = 0; // 0-based
    virtual int textLength() const = 0;
    virtual int selectionStart() const = 0;
    /// Selects length characters from start, both kept inside the text; length 0 only moves
    /// the caret.
    virtual void select(int start, int length) = 0;
    void setCaret(int position) { select(position, 0); }
};

} // namespace quex
