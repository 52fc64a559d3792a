/*
 * Holds a program as lines and converts between line indices and character positions, with a
 * selection kept inside the text.
 */
#include "program/LinesDocument.h"

#include <algorithm>

namespace quex {

void LinesDocument::setLineText(int index, const QString& text)
{
    if (index >= 0 && index < lines_.size())
        lines_[index] = text;
}

void LinesDocument::setProgramText(const QStringList& lines)
{
    // An empty program becomes one empty line, and the selection is reset because old positions
    // may lie beyond the new text.
    lines_ = lines.isEmpty() ? QStringList{QString()} : lines;
    select(0, 0);
}

int LinesDocument::lineStart(int index) const
{
    int position = 0;
    for (int i = 0; i < index && i < lines_.size(); ++i)
        position += static_cast<int>(lines_.at(i).size()) + 1;
    return std::min(position, textLength());
}

int LinesDocument::lineOfPosition(int position) const
{
    int line = 0;
    while (line + 1 < lines_.size() && lineStart(line + 1) <= position)
        ++line;
    return line;
}

void LinesDocument::select(int start, int length)
{
    start_ = std::clamp(start, 0, textLength());
    length_ = std::clamp(start_ + std::max(length, 0), 0, textLength()) - start_;
}

} // namespace quex
