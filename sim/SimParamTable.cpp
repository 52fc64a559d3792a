// The simulated drive's parameter catalogue in the order in which it lists them. The shipped
// parameter text files are written from this table (quex-sim --write-par-files), so that they
// describe exactly these parameters in this order.

#include "sim/SimParams.h"

#include <deque>
#include <string>

namespace quexsim {

namespace {

// Bound for rows without a narrower limit. Even scaled by 1000 for three decimals it stays far
// below 2^53, so the rounding in SimParams::write() works on exact whole numbers.
constexpr double kBig = 99999999;
using F = ParamDef::Form;
// write() refuses every text for such a row, storedLines() leaves it out and restore() skips it;
// only set() changes its value.
constexpr quint8 RO = ParamDef::ReadOnly;
// write() accepts nothing but zero for such a row. Like the read-only rows, it is neither stored
// nor restored.
constexpr quint8 CLR = ParamDef::ClearOnly;

// Names built in loops must outlive the table.
const char* keep(const std::string& s)
{
    // A deque does not move its elements when it grows at the end, so the pointers handed out
    // earlier stay valid; a vector would move short strings together with their characters. Equal
    // strings are not merged, each call adds one.
    static std::deque<std::string> store;
    store.push_back(s);
    return store.back().c_str();
}

// Builds a "name=value unit" row. The arguments that most often keep their defaults come last, so
// their order differs from the fields of ParamDef. Names and short names must be in capitals,
// because find() converts the text it looks for to upper case and then compares exactly. The unit
// needs its own leading blank, as listingLine() appends it directly: "P41=300 U/min".
ParamDef num(const char* name, double def, double min, double max, const char* unit, const char* de,
             const char* en, int decimals = 0, quint8 flags = 0, const char* shortName = nullptr)
{
    return ParamDef{name, shortName, F::Value, def, min, max, decimals, unit, flags, de, en};
}

// Builds a row that is listed as a state word instead of "name=value". Such rows are read-only,
// start their range at 0 and have no unit; the word comes from SimParams::bareWord(), which picks
// it by the row's name, so a new row of this kind needs a case there.
ParamDef bare(const char* name, double def, double max, const char* de, const char* en)
{
    return ParamDef{name, nullptr, F::BareWord, def, 0, max, 0, "", RO, de, en};
}

// Appends the rows in listing order. A row's position is also its index in SimParams and its line
// in the parameter text files, so inserting a row shifts all later ones in both. Stored values
// survive this, because they are saved and restored by name.
std::vector<ParamDef> build()
{
    std::vector<ParamDef> t;
    // Copying a ParamDef copies only its text pointers, so the texts must be string literals or
    // come from keep().
    auto add = [&t](ParamDef d) { t.push_back(d); };

    add(num("P0", 0, 0, 1, "", "Programm läuft", "Program running", 0, RO));
    // The range of a read-only row limits nothing: write() returns before it compares the bounds,
    // and set() does not look at them.
    add(num("P2", 0, 0, kBig, "", "Interner Zähler 2", "Internal counter 2", 0, RO));
    add(num("P3", 0, 0, 9, "", "Interner Zähler 3", "Internal counter 3", 0, RO));
    // The upper bound does not apply to a write: "0" clears the register, while "5" is answered
    // with OutOfRange although it lies below 65535.
    add(num("P11", 0, 0, 65535, "", "Fehlerregister", "Error register", 0, CLR));
    add(num("P12", 0, 0, 65535, "", "Warnungsregister", "Warning register", 0, CLR));
    add(num("P41", 300, 1, 3000, " U/min", "Referenzfahrt Geschwindigkeit schnell",
            "Reference run speed fast"));
    add(num("P42", 50, 1, 1000, " U/s2", "Referenzfahrt Beschleunigung", "Reference run acceleration"));
    add(num("P44", 50, 0, 100, " %", "Haltestrom", "Holding current"));
    // Listed as "W=0 mm" but found as P47 or W. With three decimals "12.345" is accepted and
    // "12.3456" refused as BadNumber.
    add(num("P47", 0, -kBig, kBig, " mm", "Zielposition", "Target position", 3, 0, "W"));
    // Not read-only, so a command may write it and storedLines() includes it.
    add(num("P51", 0, -kBig, kBig, " mm", "Istposition", "Actual position", 3));
    add(num("P76", 80, 0, 100, " %", "Fahrstrom", "Run current"));
    // The minimum of 1 makes a written 0 OutOfRange.
    add(num("P91", 300, 1, 3000, " U/min", "Geschwindigkeit", "Speed", 0, 0, "V"));
    add(num("P100", 0, -kBig, kBig, "", "Zähler 1", "Counter 1", 0, 0, "C1"));
    add(num("P101", 0, -kBig, kBig, "", "Zähler 2", "Counter 2", 0, 0, "C2"));
    add(num("P102", 0, -kBig, kBig, "", "Zähler 3", "Counter 3", 0, 0, "C3"));
    add(num("P103", 0, -kBig, kBig, "", "Zähler Takteingang", "Pulse input counter", 0, RO));
    add(num("P108", 100, 1, 200, " %", "Override Geschwindigkeit", "Speed override"));
    add(num("P121", 30, 0, 100, " %", "Strom Stufe 1", "Current step 1"));
    add(num("P122", 60, 0, 100, " %", "Strom Stufe 2", "Current step 2"));
    add(num("P123", 100, 0, 100, " %", "Strom Stufe 3", "Current step 3"));
    // Listed as just "ON" or "OFF".
    add(bare("P134", 0, 1, "Endstufe ein/aus", "Power stage on/off"));
    add(num("P138", 100, 1, 10000, " U/s2", "Beschleunigung", "Acceleration", 0, 0, "A"));
    add(num("P147", 0, 0, 511, "", "Konfiguration Eingänge", "Input configuration"));
    add(num("P160", 60, 0, 100, " %", "Bremsstrom", "Braking current"));
    // Not the numbering of parameterTextLines(), where 1 is German and 2 is English.
    add(num("P265", 0, 0, 1, "", "Sprache (0 deutsch 1 englisch)", "Language (0 German 1 English)"));
    add(num("P336", 1, 0, 1, "", "In Position", "In position", 0, RO, "POS"));
    add(num("P403", 25, -40, 150, " Grad C", "Temperatur Endstufe", "Power stage temperature", 0, RO));
    add(num("P1002", 8, 1, 256, "", "Schrittauflösung", "Step resolution"));
    add(num("P1003", 30, 1, 3000, " U/min", "Referenzfahrt Geschwindigkeit langsam",
            "Reference run speed slow"));
    // Writing 3 only stores the number, as write() has no special case for this row; the defaults
    // come back through resetToDefaults().
    add(num("P1004", 0, 0, 3, "", "Parameter Reset (3 = Werkseinstellung)",
            "Parameter reset (3 = factory settings)"));
    // Both limits start at the outer end of their own range, so they are wide open by default. The
    // three decimals do not show: the line reads "P1005=-99999999 mm".
    add(num("P1005", -kBig, -kBig, kBig, " mm", "Software Endlage links", "Software limit left", 3));
    add(num("P1006", kBig, -kBig, kBig, " mm", "Software Endlage rechts", "Software limit right", 3));
    add(num("P1007", 0, -kBig, kBig, " mm", "Referenzpunkt Versatz", "Reference point offset", 3));
    add(num("P1008", 1000, 0, kBig, " mm", "Referenz Suchweg", "Reference search distance", 3));
    add(num("P1009", 0, 0, 1, "", "Referenzrichtung", "Reference direction"));
    add(num("P1010", 2000, 0, 14500, " mA", "Motornennstrom", "Motor rated current"));
    add(num("P1011", 0, 0, 7, "", "Motortyp", "Motor type"));
    add(num("P1012", 100, 0, 10000, " ms", "Einschaltverzögerung", "Power-on delay"));
    add(num("P1013", 0, 0, kBig, " h", "Betriebsstunden", "Operating hours", 0, RO));
    add(num("P1014", 2, 0, 4, "", "Schrittmodus", "Step mode"));
    add(num("P1017", 0, 0, 2, "", "Schnittstelle", "Interface"));
    add(num("P1018", 50, 1, 10000, " U/s2", "Handfahrt Beschleunigung", "Jog acceleration"));
    add(num("P1019", 30, 1, 3000, " U/min", "Handfahrt Geschwindigkeit langsam", "Jog speed slow"));
    add(num("P1020", 300, 1, 3000, " U/min", "Handfahrt Geschwindigkeit schnell", "Jog speed fast"));
    // Stands before P1021 because the listing follows the order of these calls, not the numbers.
    // The values 0 to 3 select RS, LS, RF and LF, so the maximum has to match that word list.
    add(bare("P1031", 0, 3, "Handfahrt Richtung", "Jog direction"));
    add(num("P1021", 50, 0, 10000, " ms", "Bremse Verzögerung ein", "Brake delay on"));
    add(num("P1022", 50, 0, 10000, " ms", "Bremse Verzögerung aus", "Brake delay off"));
    add(num("P1023", 0, 0, 1, "", "Bremse vorhanden", "Brake fitted"));
    add(num("P1024", 500, 0, 60000, " ms", "Zeit bis Stromabsenkung", "Time to current reduction"));
    add(num("P1025", 0, 0, 3, "", "Eingang Start Funktion", "Start input function"));
    add(num("P1026", 1, 0, 1000, " mm", "Positionsfenster", "Position window", 3));
    add(num("P1027", 0, 0, 3, "", "Eingang Stop Funktion", "Stop input function"));
    add(num("P1028", 40, 0, 255, "", "Listenformat", "Listing format"));
    add(num("P1029", 0, 0, 3, "", "Positionsquelle", "Position source"));
    add(num("P1030", 100, 1, 10000, " U/s2", "Verzögerung", "Deceleration"));
    add(num("P1032", 0, 0, 1, "", "Drehrichtung umkehren", "Reverse direction"));
    add(num("P1033", 0, 0, 2, "", "Endschalter Logik", "Limit switch logic"));
    add(num("P1034", 4, 1, 12, "", "Gerätevariante", "Device variant"));
    add(num("P1035", 0, 0, 1, "", "Automatische Meldungen", "Automatic messages"));
    add(num("P1036", 0, 0, 1, "", "Autostart Programm", "Program autostart"));
    add(num("P1037", 0, 0, 100, " %", "Strom Stufe 4", "Current step 4"));
    add(num("P1038", 0, 0, 3, "", "Ausgang Bereit Funktion", "Ready output function"));
    add(num("P1039", 0, 0, 60000, " ms", "Entprellzeit Eingänge", "Input debounce time"));
    add(num("P1040", 0, -kBig, kBig, " mm", "Getriebe Zähler", "Gear numerator", 3));
    // The minimum of 1 keeps a zero denominator out: write() refuses "0", and restore() raises a
    // stored 0 to 1.
    add(num("P1041", 1, 1, kBig, "", "Getriebe Nenner", "Gear denominator"));
    add(num("P1042", 0, 0, 65535, "", "Schleifenzähler", "Loop counter", 0, 0, "LP"));
    // Has no case of its own in bareWord() and gets the final one: "POS0" for 0, otherwise "POSR".
    add(bare("P1043", 0, 1, "Referenzstatus", "Reference state"));
    add(num("P1044", 10, 0, 1000, " mm", "Schleppfehler Fenster", "Following error window", 3));
    add(num("P1045", 0, 0, 3, "", "Analogeingang Funktion", "Analogue input function"));
    // 1023 is the largest ten-bit number, and the default lies at the middle of the range.
    add(num("P1046", 512, 0, 1023, "", "Analogwert", "Analogue value", 0, RO, "ADC"));
    add(num("P1047", 0, -kBig, kBig, "", "Hilfsvariable", "Auxiliary variable", 3, 0, "X"));
    add(num("P1050", 1, 0, 255, "", "Antriebsadresse", "Drive address"));
    add(num("P1053", 0, 0, 9, "", "Encoder Betriebsart", "Encoder mode"));
    // Five decimals, the finest resolution in the table: "0.12345" is kept as it is, one more
    // digit is refused.
    add(num("P1054", 1, -100, 100, "", "Encoder Faktor", "Encoder factor", 5));
    add(num("P1055", 100, 0, kBig, "", "Encoder Schleppfehler Grenze", "Encoder following error limit"));
    add(num("P1058", 0, 0, 3, "", "Encoder Richtung", "Encoder direction"));
    add(num("P1059", 0, 0, 10000, " ms", "Encoder Nachregelzeit", "Encoder settling time"));
    // P1060 to P1068. The texts count from 1, so P1060 is "Bit mask 1" and P1068 is "Bit mask 9".
    for (int m = 0; m <= 8; ++m)
        add(num(keep("P" + std::to_string(1060 + m)), 0, 0, 65535, "",
                keep("Bitmaske " + std::to_string(m + 1)), keep("Bit mask " + std::to_string(m + 1))));
    // P1070 to P1073, with texts numbered 1 to 4.
    for (int n = 0; n <= 3; ++n)
        add(num(keep("P" + std::to_string(1070 + n)), 0, 0, 65535, " ms",
                keep("Zeitglied " + std::to_string(n + 1)), keep("Timer " + std::to_string(n + 1))));
    // P1080 to P1091, listed as R0 to R11. Here text and short name count from 0 like the offset,
    // so P1085 is R5.
    for (int n = 0; n <= 11; ++n)
        add(num(keep("P" + std::to_string(1080 + n)), 0, -kBig, kBig, "",
                keep("Register R" + std::to_string(n)), keep("Register R" + std::to_string(n)), 0, 0,
                keep("R" + std::to_string(n))));
    // The range 0 to 11 matches the twelve registers above; change both together.
    add(num("P1092", 0, 0, 11, "", "Register Zeiger", "Register pointer"));
    add(num("P1093", 0, 0, 3, "", "Register Modus", "Register mode"));
    add(num("P1094", 0, 0, 1, "", "Register sichern", "Keep registers"));
    add(num("P1095", 0, 0, 1, "", "Zähler sichern", "Keep counters"));
    add(num("P1096", 10, 0, 3000, " U/min", "Startgeschwindigkeit", "Start speed", 0, 0, "B"));
    add(num("P1097", 0, 0, kBig, "", "Systemwert 1", "System value 1", 0, RO));
    add(num("P1098", 0, 0, 10000, " ms", "Bremse Einfallzeit", "Brake engage time"));
    add(num("P1099", 0, 0, kBig, "", "Systemwert 2", "System value 2", 0, RO));
    // One decimal: "2.5" is accepted, while "2.55" would round to 2.6 and is refused.
    add(num("P1100", 0, 0, 600000, "", "Wartezeit (0.1 s)", "Wait time (0.1 s)", 1, 0, "D"));
    // Starts at 1 because P1100 is already taken by the row above; gives P1101 to P1103, listed as
    // M1 to M3.
    for (int n = 1; n <= 3; ++n)
        add(num(keep("P" + std::to_string(1100 + n)), 0, 0, 1, "", keep("Merker M" + std::to_string(n)),
                keep("Flag M" + std::to_string(n)), 0, 0, keep("M" + std::to_string(n))));
    // Numbers without a row, such as P1104 to P1116, are simply unknown: find() returns no index
    // for them.
    add(num("P1117", 0, 0, 3, "", "Baudrate Auswahl", "Baud rate choice"));
    add(num("P1119", 0, 0, kBig, "", "Seriennummer", "Serial number", 0, RO));
    add(num("P1120", 0, 0, kBig, "", "Hardwarestand", "Hardware revision", 0, RO));
    add(num("P1121", 0, 0, 3, "", "Fehlerreaktion", "Error reaction"));
    add(num("P1125", 0, 0, 1, "", "Eingang Referenz Logik", "Reference input logic"));
    add(num("P1126", 0, 0, 1, "", "Eingang Freigabe Logik", "Enable input logic"));
    add(num("P1127", 0, 0, 1, "", "Kompatibilitätsmodus", "Compatibility mode"));
    add(num("P1128", 0, 0, kBig, "", "Systemwert 3", "System value 3", 0, RO));
    add(num("P1129", 0, 0, 3, "", "Ausgang Fehler Funktion", "Error output function"));
    add(num("P1130", 0, 0, 3, "", "Ausgang Position Funktion", "Position output function"));
    add(num("P1131", 0, 0, 1, "", "Ausgang Fehler Logik", "Error output logic"));
    add(num("P1132", 0, 0, 1, "", "Ausgang Position Logik", "Position output logic"));
    add(num("P1134", 0, 0, 3, "", "Takt Richtung Modus", "Step direction mode"));
    add(num("P1135", 1, 1, 256, "", "Takt Teiler", "Step divider"));
    add(num("P1136", 0, 0, 1, "", "Takteingang Freigabe", "Step input enable"));
    add(num("P1138", 0, 0, 10000, " ms", "Nachlaufzeit", "Run-on time"));
    add(num("P1139", 0, 0, 10000, " ms", "Vorlaufzeit", "Lead time"));
    add(num("P1140", 0, 0, 3, "", "Regelung Optionen", "Control options"));
    add(num("P1141", 0, 0, 3, "", "Regelung Modus", "Control mode"));
    add(num("P1142", 0, 0, 3, "", "Regelung Filter", "Control filter"));
    add(num("P1143", 0, 0, 9, "", "Regelung Typ", "Control type"));
    add(num("P1144", 100, 0, 10000, "", "Regler Verstärkung P", "Controller gain P"));
    add(num("P1145", 10, 0, 10000, "", "Regler Verstärkung I", "Controller gain I"));
    add(num("P1148", 0, 0, 10000, " ms", "Überwachungszeit", "Monitoring time"));
    add(num("P1149", 0, 0, 1, "", "Reserve 1", "Reserve 1"));
    add(num("P1150", 0, 0, 1, "", "Reserve 2", "Reserve 2"));
    add(num("P1152", 0, 0, 3, "", "Erweiterte Betriebsart", "Extended operating mode"));
    add(num("P1153", 0, 0, 10000, "", "Erweiterter Wert 1", "Extended value 1"));
    add(num("P1154", 0, 0, kBig, "", "Systemwert 4", "System value 4", 0, RO));
    add(num("P1155", 0, 0, 10000, "", "Erweiterter Wert 2", "Extended value 2"));
    add(num("P1156", 0, 0, 1, "", "Erweiterte Option 1", "Extended option 1"));
    add(num("P1158", 0, 0, 1, "", "Erweiterte Option 2", "Extended option 2"));
    add(num("P1159", 0, 0, 10000, "", "Erweiterter Wert 3", "Extended value 3"));
    add(num("P1160", 0, 0, 1, "", "Erweiterte Option 3", "Extended option 3"));
    add(num("P1161", 0, 0, 10000, "", "Erweiterter Wert 4", "Extended value 4"));
    add(num("P1162", 0, 0, 1, "", "Reserve 3", "Reserve 3"));
    add(num("P1163", 0, 0, 10000, "", "Erweiterter Wert 5", "Extended value 5"));
    // find() compares whole names, so D, D2 and DB do not get in each other's way.
    add(num("P1164", 0, 0, 600000, "", "Wartezeit 2 (0.1 s)", "Wait time 2 (0.1 s)", 1, 0, "D2"));
    add(num("P1165", 0, 0, 600000, "", "Wartezeit Bremse (0.1 s)", "Brake wait time (0.1 s)", 1, 0, "DB"));
    add(num("P1166", 0, 0, 10000, "", "Reserve Wert 1", "Reserve value 1"));
    add(num("P1167", 0, 0, 3, "", "Eingang Tippen Funktion", "Jog input function"));
    add(num("P1168", 0, 0, 10000, "", "Reserve Wert 2", "Reserve value 2"));
    add(num("P1169", 0, 0, 3, "", "Eingang Referenz Funktion", "Reference input function"));
    add(num("P1171", 0, 0, 10000, "", "Reserve Wert 3", "Reserve value 3"));
    // P1201 to P1216, listed as O1 to O16 with the letter O. Each one is a separate row holding 0
    // or 1.
    for (int n = 1; n <= 16; ++n)
        add(num(keep("P" + std::to_string(1200 + n)), 0, 0, 1, "", keep("Ausgang " + std::to_string(n)),
                keep("Output " + std::to_string(n)), 0, 0, keep("O" + std::to_string(n))));
    // One byte for eight inputs; bit patterns up to 255 fit.
    add(num("P1300", 0, 0, 255, "", "Eingänge 1 bis 8", "Inputs 1 to 8", 0, RO));
    add(num("P1301", 0, 0, 255, "", "Eingänge 9 bis 16", "Inputs 9 to 16", 0, RO));
    add(num("P1716", 0, 0, kBig, "", "Zugangscode", "Access code"));
    // From here on the rows have no P number. Their name is what the drive lists, so they need no
    // short name. 65535 leaves room for sixteen inputs.
    add(num("IN", 0, 0, 65535, "", "Eingänge gesamt", "All inputs", 0, RO));
    // WA, WR and WP keep three decimals like the positions in mm, but have no unit: a value of
    // 12.5 is listed as "WA=12.5".
    add(num("WA", 0, -kBig, kBig, "", "Startposition der Fahrt", "Start position of the move", 3, RO));
    add(num("WR", 0, -kBig, kBig, "", "Restweg", "Remaining distance", 3, RO));
    add(num("WP", 0, -kBig, kBig, "", "Sollposition", "Commanded position", 3, RO));
    add(num("Z", 0, 0, kBig, "", "Zykluszähler", "Cycle counter", 0, RO));
    add(num("J6", 0, 0, 1, "", "Steckbrücke J6", "Jumper J6", 0, RO));
    return t;
}

} // namespace

const std::vector<ParamDef>& paramCatalogue()
{
    // Built once, on the first call, and kept until the program ends. This makes the table usable
    // even from constructors of other static objects, and references to its rows and their indices
    // stay valid.
    static const std::vector<ParamDef> table = build();
    return table;
}

} // namespace quexsim
