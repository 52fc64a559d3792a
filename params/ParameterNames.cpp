/*
 * Maps between the names a drive lists, the labels the table shows and the plain names that
 * commands take. Two fixed tables drive everything: the short names with their parameter numbers,
 * and the ten manual-operation names, whose positions index the row record. A listed name becomes
 * a label on its way into the grid, and a label or short name is later turned back into its plain
 * name. Separately, the row counter moves on only past names that the table keeps.
 */
#include "params/ParameterNames.h"

#include "params/ParameterGrid.h"

#include <algorithm>
#include <type_traits>

namespace quex {

const std::array<ShortName, 45>& shortNames()
{
    // The size 45 is part of the return type, so a new entry needs the count raised in the header
    // as well.
    static const std::array<ShortName, 45> table = {{
        {"W", 47},     {"V", 91},     {"A", 138},    {"B", 1096},   {"C1", 100},   {"C2", 101},
        {"C3", 102},   {"POS", 336},  {"D", 1100},   {"D2", 1164},  {"DB", 1165},  {"LP", 1042},
        {"X", 1047},   {"ADC", 1046}, {"R0", 1080},  {"R1", 1081},  {"R2", 1082},  {"R3", 1083},
        {"R4", 1084},  {"R5", 1085},  {"R6", 1086},  {"R7", 1087},  {"R8", 1088},  {"R9", 1089},
        {"R10", 1090}, {"R11", 1091}, {"M1", 1101},  {"M2", 1102},  {"M3", 1103},  {"O1", 1201},
        {"O2", 1202},  {"O3", 1203},  {"O4", 1204},  {"O5", 1205},  {"O6", 1206},  {"O7", 1207},
        {"O8", 1208},  {"O9", 1209},  {"O10", 1210}, {"O11", 1211}, {"O12", 1212}, {"O13", 1213},
        {"O14", 1214}, {"O15", 1215}, {"O16", 1216},
    }};
    return table;
}

QString tableLabel(const ShortName& s)
{
    return QStringLiteral("P%1 (%2)").arg(s.parameter).arg(QLatin1String(s.kurz));
}

const std::array<const char*, kManualParameters>& manualParameterNames()
{
    // The order must match ManualParameter, because the index found here is also the index into
    // Parameterzeilen.
    static const std::array<const char*, kManualParameters> names = {
        "W", "V", "A", "P1003", "P41", "P42", "P1019", "P1020", "P1018", "P108"};
    return names;
}

void check_Parameter(QString& name, int row, Parameterzeilen& zeilen, ParameterGridCells& grid)
{
    // The names as views, measured once: every line of a listing is compared with all of them.
    static const auto manual = [] {
        std::array<QLatin1StringView, kManualParameters> views;
        for (size_t i = 0; i < views.size(); ++i)
            views[i] = QLatin1StringView(manualParameterNames()[i]);
        return views;
    }();
    static const auto kurz = [] {
        std::array<QLatin1StringView, std::tuple_size_v<std::remove_cvref_t<decltype(shortNames())>>> views;
        for (size_t i = 0; i < views.size(); ++i)
            views[i] = QLatin1StringView(shortNames()[i].kurz);
        return views;
    }();
    // Most names of a listing are longer than any of these, or empty.
    static const qsizetype longest = [] {
        // Derived from both tables, so a longer entry raises the limit by itself; at present
        // "P1003" makes it 5.
        qsizetype n = 0;
        for (QLatin1StringView v : manual)
            n = std::max(n, v.size());
        for (QLatin1StringView v : kurz)
            n = std::max(n, v.size());
        return n;
    }();
    if (!name.isEmpty() && name.size() <= longest) {
        // This runs before the renaming below, since "W", "V" and "A" are in both tables and would
        // no longer match as labels such as "P47 (W)".
        for (int i = 0; i < kManualParameters; ++i) {
            // The rows are kept as bytes; a row that does not fit is not recorded rather than
            // recorded wrong.
            if (name == manual[static_cast<size_t>(i)] && row >= 0 && row <= 255)
                zeilen[i] = static_cast<quint8>(row);
        }
        for (size_t i = 0; i < kurz.size(); ++i) {
            if (name == kurz[i]) {
                // The caller's string changes too, so it holds the label after the call.
                name = tableLabel(shortNames()[i]);
                break;
            }
        }
    }
    grid.setCell(row, ParameterGridCells::NameColumn, name);
}

void check2_Parameter(const QString& name, int& row)
{
    // Names the table does not keep: the short ones exactly, the others wherever they occur.
    static constexpr QLatin1StringView kDroppedShort[] = {QLatin1StringView("P2"), QLatin1StringView("P3"),
                                                          QLatin1StringView("IN")};
    static constexpr QLatin1StringView kDroppedAnywhere[] = {
        QLatin1StringView("WA"),    QLatin1StringView("WR"),    QLatin1StringView("WP"),
        QLatin1StringView("P1099"), QLatin1StringView("P1097"), QLatin1StringView("P1128"),
        QLatin1StringView("P1154"), QLatin1StringView("J6"),    QLatin1StringView("Z")};
    if (name.isEmpty()) {
        ++row; // holds none of them
        return;
    }
    // In a name of at most two characters, containing a two-character entry means being equal to
    // it: "P2" is dropped, "P20" is kept.
    if (name.size() <= 2) {
        for (QLatin1StringView d : kDroppedShort)
            if (name.contains(d))
                return;
    }
    for (QLatin1StringView d : kDroppedAnywhere)
        if (name.contains(d))
            return;
    ++row;
}

void Parameter_wert_check(QString& name)
{
    // Both forms are compared whole, so "P1100 (D)" and "D" give "P1100", while a plain "P1100"
    // matches neither and stays unchanged.
    for (const ShortName& s : shortNames()) {
        if (name == QLatin1String(s.kurz) || name == tableLabel(s)) {
            name = QStringLiteral("P%1").arg(s.parameter);
            return;
        }
    }
}

} // namespace quex
