#pragma once
// What a parameter's value may be before it goes on the line. The drive reads a command line
// as a run of commands, so a value that carries more than one value ("300P1050=7") is taken
// as a second command, and a value with a stray character is taken in part ("12x34" sets
// 12). A value is therefore checked before anything is sent: a decimal number (an optional
// sign, digits, at most one decimal point), or for the parameters the drive shows as a state
// word, one of its words.

#include <QString>
#include <QStringView>

namespace quex {

/// The longest value the drive has a use for; anything longer is no value of its.
inline constexpr qsizetype kMaxValueLength = 16;

/// Why value cannot be written to the parameter name (the plain name, "P41"), in English for
/// messages of the command-line tool; empty when it can.
QString parameterValueProblem(QStringView name, QStringView value);

/// Why name is not a parameter name a command may carry ("P" and up to four digits, any
/// case); empty when it is.
QString parameterNameProblem(QStringView name);

} // namespace quex
