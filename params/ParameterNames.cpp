#include "params/ParameterNames.h"

#include "params/ParameterGrid.h"

namespace quex {

const std::array<ShortName, 45>& shortNames()
{
    static const std::array<ShortName, 45> table = {{
        {"W", 47},      {"V", 91},      {"A", 138},     {"B", 1096},    {"C1", 100},
        {"C2", 101},    {"C3", 102},    {"POS", 336},   {"D", 1100},    {"D2", 1164},
        {"DB", 1165},   {"LP", 1042},   {"X", 1047},    {"ADC", 1046},  {"R0", 1080},
        {"R1", 1081},   {"R2", 1082},   {"R3", 1083},   {"R4", 1084},   {"R5", 1085},
        {"R6", 1086},   {"R7", 1087},   {"R8", 1088},   {"R9", 1089},   {"R10", 1090},
        {"R11", 1091},  {"M1", 1101},   {"M2", 1102},   {"M3", 1103},   {"O1", 1201},
        {"O2", 1202},   {"O3", 1203},   {"O4", 1204},   {"O5", 1205},   {"O6", 1206},
        {"O7", 1207},   {"O8", 1208},   {"O9", 1209},   {"O10", 1210},  {"O11", 1211},
        {"O12", 1212},  {"O13", 1213},  {"O14", 1214},  {"O15", 1215},  {"O16", 1216},
    }};
    return table;
}

QString tableLabel(const ShortName& s)
{
    return QStringLiteral("P%1 (%2)").arg(s.parameter).arg(QLatin1String(s.kurz));
}

const std::array<const char*, kManualParameters>& manualParameterNames()
{
    static const std::array<const char*, kManualParameters> names = {
        "W", "V", "A", "P1003", "P41", "P42", "P1019", "P1020", "P1018", "P108"};
    return names;
}

void check_Parameter(QString& name, int row, Parameterzeilen& zeilen, ParameterGridCells& grid)
{
    const auto& manual = manualParameterNames();
    for (int i = 0; i < kManualParameters; ++i) {
        // The rows are kept as bytes; a row that does not fit is not recorded rather than
        // recorded wrong.
        if (name == QLatin1String(manual[i]) && row >= 0 && row <= 255)
            zeilen[i] = static_cast<quint8>(row);
    }
    for (const ShortName& s : shortNames()) {
        if (name == QLatin1String(s.kurz)) {
            name = tableLabel(s);
            break;
        }
    }
    grid.setCell(row, ParameterGridCells::NameColumn, name);
}

void check2_Parameter(const QString& name, int& row)
{
    // Names the table does not keep: the short ones exactly, the others wherever they occur.
    static const char* const kDroppedShort[] = {"P2", "P3", "IN"};
    static const char* const kDroppedAnywhere[] = {"WA", "WR", "WP", "P1099", "P1097",
                                                   "P1128", "P1154", "J6", "Z"};
    if (name.size() <= 2) {
        for (const char* d : kDroppedShort)
            if (name.contains(QLatin1String(d)))
                return;
    }
    for (const char* d : kDroppedAnywhere)
        if (name.contains(QLatin1String(d)))
            return;
    ++row;
}

void Parameter_wert_check(QString& name)
{
    for (const ShortName& s : shortNames()) {
        if (name == QLatin1String(s.kurz) || name == tableLabel(s)) {
            name = QStringLiteral("P%1").arg(s.parameter);
            return;
        }
    }
}

} // namespace quex
