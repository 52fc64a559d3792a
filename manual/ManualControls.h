#pragma once
// The controls of the manual window that carry a command: the twelve command buttons and the
// nine value fields, each with what it sends and where its texts come from.

#include "base/TextId.h"
#include "params/ParameterNames.h"

#include <array>

namespace quex {

struct CommandButtonDef
{
    const char* caption; // German design caption
    const char* command; // what follows "#" + address
    int textEntry; // Textliste entry of the caption; 0 keeps the design caption
};

/// In the order of the two columns, left then right, row by row.
enum ManualCommand {
    CmdOn,
    CmdOff,
    CmdLeftSlow,
    CmdRightSlow,
    CmdLeftFast,
    CmdRightFast,
    CmdReference,
    CmdStartProgram,
    CmdStartMove,
    CmdStop,
    CmdResetError,
    CmdResetWarning,
    kManualCommands
};

inline const std::array<CommandButtonDef, kManualCommands>& commandButtons()
{
    static const std::array<CommandButtonDef, kManualCommands> defs = {{
        {"ON", "ON", 0},
        {"OFF", "OFF", 0},
        {"Links-langsam", "ls", Text::ManualLeftSlow},
        {"Rechts-langsam", "rs", Text::ManualRightSlow},
        {"Links-schnell", "lf", Text::ManualLeftFast},
        {"Rechts-schnell", "rf", Text::ManualRightFast},
        {"Referenzfahren", "h", Text::ManualReferenceRun},
        {"Start Programm", "run", 0},
        {"Start Weg", "e", Text::ManualStartMove},
        {"Stop", "s", 0},
        {"Reset Fehler", "P11=0", Text::ManualResetError},
        {"Reset Warnung", "P12=0", Text::ManualResetWarning},
    }};
    return defs;
}

struct ValueFieldDef
{
    int group; // 0 jog, 1 reference run, 2 positioning
    int captionEntry; // Textliste entry of the caption above the field
    const char* caption; // German design caption
    const char* command; // the parameter as the command names it
    const char* tableName; // the name column of its row in the parameter table
    ManualParameter zeile; // its entry in Parameterzeilen
    const char* unit; // design text of the unit label
};

/// Fields 1..9 in the order they are tried when committing (index 0 is field 1). Field n sits
/// in row (n-1)/3 of group (n-1)%3.
inline const std::array<ValueFieldDef, 9>& valueFields()
{
    static const std::array<ValueFieldDef, 9> defs = {{
        {0, Text::ManualSpeedSlow, "Geschw. langsam", "P1019", "P1019", ManualP1019, "U/min"},
        {1, Text::ManualSpeedSlow, "Geschw. langsam", "P1003", "P1003", ManualP1003, "U/min"},
        {2, Text::ManualSpeedV, "Geschwindigkeit v", "v", "P91 (V)", ManualV, "U/min"},
        {0, Text::ManualSpeedFast, "Geschw. schnell", "P1020", "P1020", ManualP1020, "U/min"},
        {1, Text::ManualSpeedFast, "Geschw. schnell", "P41", "P41", ManualP41, "U/min"},
        {2, Text::ManualAccelerationA, "Beschleunigung a", "a", "P138 (A)", ManualA, "U/s2"},
        {0, Text::ManualAcceleration, "Beschleunigung", "P1018", "P1018", ManualP1018, "U/s2"},
        {1, Text::ManualAcceleration, "Beschleunigung", "P42", "P42", ManualP42, "U/s2"},
        {2, Text::ManualDistanceW, "Weg/Position w", "w", "P47 (W)", ManualW, "mm"},
    }};
    return defs;
}

} // namespace quex
