#pragma once
// The parameter catalogue: for up to 201 parameters and both languages the parameter's text,
// the name the drive lists it under, a second name or the unit, and the value. Right after the
// text files Par-dt.ini and Par-engl.ini are loaded it is in the files' order and serves to find
// a listed name's text; after a read from the drive or an opened parameter file it is in the
// table's order and every view, editor and the manual window take their texts from it.

#include "base/StringTable.h"
#include "params/ParameterNames.h"

#include <QString>
#include <QStringList>

#include <array>

namespace quex {

class ParameterGridCells;

class ParCatalogue
{
public:
    static constexpr int kLanguages = 2; // 1 German, 2 English (as Sprachindex)
    static constexpr int kEntries = 201; // entries 1..201
    static constexpr int kLoadedEntries = 200; // entries a load empties and a refresh shows
    static constexpr int kFields = 4;
    static constexpr int kTextLength = 50;
    static constexpr int kBitnamen = 201;
    static constexpr int kBitnameLength = 11;
    static constexpr int kBitmasken = 9; // rows of P1060..P1068

    enum Field {
        Text = 1,
        Name = 2,
        Einheit = 3,
        Wert = 4
    };

    // --- Par_Text -----------------------------------------------------------------------------
    /// Empty outside 1..2 x 1..201 x 1..4.
    QString Par_Text(int lang, int entry, int field) const;
    /// Stores the text cut to 50 characters; ignored outside the ranges.
    void setPar_Text(int lang, int entry, int field, const QString& text);

    /// The row texts of both languages (rows 1..201), kept so the table can change language.
    QString Zeilentext(int row, int lang) const;
    void setZeilentext(int row, int lang, const QString& text);

    // --- the two text files -------------------------------------------------------------------
    /// The folder that holds Par-dt.ini and Par-engl.ini.
    void setArbeitsverzeichnis(const QString& dir) { arbeitsverzeichnis_ = dir; }
    const QString& Arbeitsverzeichnis() const { return arbeitsverzeichnis_; }

    /// The parameter duties of a language switch: mode 1 empties the catalogue and loads both
    /// text files, mode 0 writes field 1 of the language into the text column of rows 1..200.
    void Sprachauswahl(int lang, int mode, ParameterGridCells& grid);
    /// Mode 1: empties fields 1..3 of entries 1..200 in both languages and loads both files.
    /// Entry 201 and every value field keep what they hold.
    void loadTextFiles();
    /// Loads one language's file; a missing file leaves that language empty.
    void loadTextFile(int lang, const QString& path);
    /// Mode 0.
    void refreshTextColumn(ParameterGridCells& grid, int lang) const;
    /// Lines after the 201st entry of the last load of that language's file. They do not fit
    /// the catalogue and were not stored; a caller may warn about them.
    int droppedLines(int lang) const;
    /// Changes whenever a text, name, unit or value is stored, and only then. Numbers are never
    /// reused, and a copy carries its original's, so two catalogues with the same number hold
    /// the same texts: what was derived from them (a name index) need not be derived again.
    quint64 textsRevision() const { return texts_.revision; }

    // --- values -------------------------------------------------------------------------------
    /// Stores the value into field 4 of language lang of the first entry 1..200 whose name
    /// (field 2) equals the name column of the grid's current row; nothing when none does.
    /// Stores value for the parameter named name (as the table shows it) in every language.
    void setValueOf(const QString& name, const QString& value);
    /// The value held for the parameter named name; empty when none is.
    QString valueOf(const QString& name) const;
    void Parameterwert_in_Par_Text(const ParameterGridCells& grid, int lang, const QString& value);

    /// Stores rows 1..n of the table into entries 1..n: texts of both languages from the row
    /// texts, name, unit and value into both languages. Nothing when n is 0 or less.
    void Parameter_Sichern(const ParameterGridCells& grid, int n);
    /// Aligns the current language with the table: fields 1..3 of entries 1..n from columns
    /// 0..2, then the row texts of both languages from field 1. Nothing when n is 0 or less.
    void Sortieren_Parameter(const ParameterGridCells& grid, int n, int lang);

    /// The start-up duties: load the texts (mode 1), grid 505 pixels wide with 200 rows and
    /// hidden, P1028_Wert "40", Zeilenanzahl 201, the basic view as current view.
    void init_daten(int sprachindex, ParameterGridCells& grid);

    // --- other working data of the parameter features ------------------------------------------
    Parameterzeilen& parameterzeilen() { return parameterzeilen_; }
    const Parameterzeilen& parameterzeilen() const { return parameterzeilen_; }

    /// Short names in the order the drive lists its parameters; bit j of P(1060 + m) carries
    /// entry 16 m + j + 1. Entries 1..201, each cut to 11 characters.
    const QStringList& Bitnamenliste() const { return bitnamen_; }
    QString Bitname(int entry) const;
    /// Appends a name; ignored once 201 names are held.
    void addBitname(const QString& name);
    void clearBitnamen() { bitnamen_.clear(); }

    /// Rows of P1060..P1068 in the full view (index 0 is P1060); 0 until recorded.
    std::array<int, kBitmasken>& Bitmaskenzeilen() { return bitmaskenzeilen_; }
    const std::array<int, kBitmasken>& Bitmaskenzeilen() const { return bitmaskenzeilen_; }

    int Zeilenanzahl = 201;
    int Aktueller_Parameter = 0;
    QString P1028_Wert = QStringLiteral("40");
    bool Grundansicht = true;
    bool Erweiterte_Variante = false;
    bool Gesamtliste = false;
    /// The drive whose listing the table holds; empty before a read and after a parameter
    /// file was opened (the file's values are nobody's yet).
    QByteArray tableDrive;
    /// The table holds the values of a parameter file opened since the last read: a save
    /// names the file's origin, not the connected drive.
    bool tableFromFile = false;

private:
    static bool inRange(int lang, int entry, int field);
    void textsChanged();

    // The texts with their revision. Copying a catalogue over one of the same revision leaves
    // its 1 600 texts alone: they are the same already.
    struct Texts
    {
        StringTable<std::array<std::array<std::array<QString, kFields>, kEntries>, kLanguages>> fields{};
        quint64 revision = 0; // 0: every text empty, as constructed

        Texts() = default;
        Texts(const Texts&) = default;
        Texts& operator=(const Texts& other)
        {
            if (revision != other.revision) {
                fields = other.fields;
                revision = other.revision;
            }
            return *this;
        }
    };

    Texts texts_;
    StringTable<std::array<std::array<QString, kLanguages>, kEntries>> zeilentexte_{};
    std::array<int, kLanguages> dropped_{};
    Parameterzeilen parameterzeilen_{};
    QStringList bitnamen_;
    std::array<int, kBitmasken> bitmaskenzeilen_{};
    QString arbeitsverzeichnis_ = QStringLiteral(".");
};

/// The first n characters of text, never ending inside a surrogate pair.
QString cutText(const QString& text, int n);

} // namespace quex
