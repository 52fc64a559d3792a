#pragma once
// The program text as a plain list of lines, for work without an editor widget (the
// command-line tool, tests). Positions count one character per line break, as the editor's.

#include "program/ProgramDocument.h"

namespace quex {

class LinesDocument final : public ProgramDocument
{
public:
    QStringList lines() const override { return lines_; }
    int lineCount() const override { return static_cast<int>(lines_.size()); }
    QString lineText(int index) const override { return lines_.value(index); }
    void setLineText(int index, const QString& text) override;
    QString text() const override { return lines_.join(QLatin1Char('\n')); }
    void setProgramText(const QStringList& lines) override;
    void replaceText(const QStringList& lines) override
    {
        setProgramText(lines);
        modified_ = true;
    }
    void insertLineAtCaret(const QString& text) override { lines_.insert(caretLine() - 1, text); }
    void clearModified() override { modified_ = false; }
    int caretLine() const override { return lineOfPosition(start_ + length_) + 1; }
    int lineStart(int index) const override;
    int lineOfPosition(int position) const override;
    int textLength() const override { return static_cast<int>(text().size()); }
    int selectionStart() const override { return start_; }
    void select(int start, int length) override;

    /// Edited since the text last counted as the file's or the drive's.
    bool modified() const { return modified_; }

private:
    QStringList lines_{QString()};
    int start_ = 0;
    int length_ = 0;
    bool modified_ = true;
};

} // namespace quex
