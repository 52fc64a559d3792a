#pragma once
// Texts the shipped text list does not hold (messages of features added beside it) come in
// both languages at the place that shows them.

#include <QString>

namespace quex {

/// The German or the English wording, both UTF-8.
inline QString bilingual(bool english, const char* german, const char* en)
{
    return QString::fromUtf8(english ? en : german);
}

} // namespace quex
