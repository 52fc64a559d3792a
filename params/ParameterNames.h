#pragma once
// The names of the drive's parameters. The drive lists most parameters by number ("P51") and
// some by a short name ("W", "R3", "O12"); the table shows those as "P47 (W)", and every command
// that writes a parameter needs the plain name back ("P47").

#include <QString>

#include <array>

namespace quex {

class ParameterGridCells;

/// A short name the drive lists instead of the parameter's number.
struct ShortName
{
    const char* kurz; // "W"
    int parameter; // 47
};

/// Every short name the drive uses, with its parameter.
const std::array<ShortName, 45>& shortNames();

/// "P47 (W)": the parameter name, one blank and the short name in parentheses.
QString tableLabel(const ShortName& s);

/// The ten parameters of the manual-operation window, in the order of Parameterzeilen.
enum ManualParameter {
    ManualW,
    ManualV,
    ManualA,
    ManualP1003,
    ManualP41,
    ManualP42,
    ManualP1019,
    ManualP1020,
    ManualP1018,
    ManualP108,
    kManualParameters
};

/// The listed names of those ten parameters ("W", "V", "A", "P1003", ...).
const std::array<const char*, kManualParameters>& manualParameterNames();

/// The table row at which the read-back last met each of the ten; 0 means never.
using Parameterzeilen = std::array<quint8, kManualParameters>;

/// Records the row of one of the ten parameters, turns a short name into its table label and
/// writes the name into the name column of the row.
void check_Parameter(QString& name, int row, Parameterzeilen& zeilen, ParameterGridCells& grid);

/// Advances the row unless the table drops the listed name (the next line then overwrites it).
void check2_Parameter(const QString& name, int& row);

/// A table label or a short name becomes the plain parameter name ("P47 (W)" and "W" give
/// "P47"); any other name stays as it is.
void Parameter_wert_check(QString& name);

} // namespace quex
