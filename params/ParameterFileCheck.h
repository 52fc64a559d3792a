#pragma once
// A parameter file looked over before a drive is touched: whether it is one at all, and
// whether every row a write would send carries one parameter name and one value the drive
// takes as they stand. A write that stops at a bad row halfway leaves the drive half-done, so
// the whole file is checked first and the first fault is named with its line.

#include <QString>

#include <optional>

namespace quex {

struct ParameterFileFault
{
    int line = 0; // 1-based; 0 when the fault is the file's as a whole
    QString reason; // in English, for the command-line tool's messages
};

/// What the file is checked for.
enum class ParameterFileUse {
    Compare, // its rows are asked for: the file must be one, every row readable
    Write, // its rows are written: also every written row's name and value
};

/// The first fault of the file at path, or nullopt when it has none. includeLinkSettings:
/// address, rate and interface are written too (they are checked only then).
std::optional<ParameterFileFault> checkParameterFile(const QString& path, ParameterFileUse use,
                                                     bool includeLinkSettings);

} // namespace quex
