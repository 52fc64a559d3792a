#pragma once
// Turns the lines of the drive's parameter listing into rows of the parameter table: name,
// value and unit from the line, the text from the catalogue entry that knows the name, the
// table label and the bit names of the mask parameters. The catalogue is in its files' order
// while a read runs; the rows accumulate over the blocks of one read.

#include <QHash>
#include <QString>
#include <QStringView>

namespace quex {

class ParCatalogue;
class ParameterGridCells;

class ListingParser
{
public:
    /// Rows are filled up to this one; lines beyond it are read and dropped.
    static constexpr int kLastRow = 201;

    ListingParser(ParCatalogue& catalogue, ParameterGridCells& grid);

    /// A new table: row, Katalogzeiger and Bitnamenzaehler back to 1 and the bit names cleared.
    void resetCounters();

    /// Parses lines from the start of text until a line begins with "ok" or the text ends.
    /// lang is the current language.
    void parse(QStringView text, int lang);

    /// The row that the next listed line fills.
    int row() const { return row_; }
    int Katalogzeiger() const { return katalogzeiger_; }
    int Bitnamenzaehler() const { return bitnamenzaehler_; }

private:
    /// Handles a bare state word at pos; returns the characters it takes, 0 if none.
    int stateWord(QStringView text, qsizetype pos, int lang);
    void fillTextFrom(int entry, int lang);
    int catalogueEntry(const QString& name, int lang);
    void addBitname(const QString& name);
    void advanceRow();

    ParCatalogue& catalogue_;
    ParameterGridCells& grid_;
    int row_ = 1;
    int katalogzeiger_ = 1;
    int bitnamenzaehler_ = 1;
    // Names of the catalogue (field 2 or 3) to their first entry, per language. Built at most
    // once per table, as the catalogue does not change while the listing is read, and kept for
    // the next table while the catalogue's texts stay the same (400 names hashed per table
    // were most of the cost of a short listing).
    QHash<QString, int> index_;
    int indexLang_ = 0;
    quint64 indexRevision_ = 0;
};

} // namespace quex
