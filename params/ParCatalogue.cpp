#include "params/ParCatalogue.h"

#include "base/TextFile.h"
#include "params/ParameterGrid.h"

#include <QDir>

#include <atomic>

namespace quex {
namespace {

constexpr int kGridWidth = 505;
constexpr int kGridRows = 200;

// One line of a parameter text file: "text:name" or "text:name,second name". The parts are
// views of the line; each is copied once, already cut, where it is stored.
struct TextLine
{
    QStringView text;
    QStringView name;
    QStringView second;
};

// Positions are the first ":" and the first "," of the whole line, as the files were always
// read: a line without ":" is all name; a "," before the ":" leaves the name empty.
TextLine splitLine(QStringView line)
{
    TextLine out;
    const qsizetype colon = line.indexOf(u':');
    const qsizetype comma = line.indexOf(u',');
    if (colon >= 0)
        out.text = line.first(colon);
    const qsizetype nameStart = colon + 1; // 0 without a colon
    if (comma >= 0) {
        out.name = line.sliced(nameStart, qMax<qsizetype>(0, comma - nameStart));
        out.second = line.sliced(comma + 1);
    } else {
        out.name = line.sliced(nameStart);
    }
    return out;
}

/// The first n characters of text as a string, never ending inside a surrogate pair.
QString cutView(QStringView text, int n)
{
    if (text.size() > n)
        text = text.first(n > 0 && text.at(n - 1).isHighSurrogate() ? n - 1 : n);
    return text.toString();
}

QString fileName(int lang)
{
    return lang == 1 ? QStringLiteral("Par-dt.ini") : QStringLiteral("Par-engl.ini");
}

} // namespace

QString cutText(const QString& text, int n)
{
    if (text.size() <= n)
        return text;
    qsizetype end = n;
    if (end > 0 && text.at(end - 1).isHighSurrogate())
        --end;
    return text.left(end);
}

void ParCatalogue::textsChanged()
{
    static std::atomic<quint64> last{0};
    texts_.revision = ++last;
}

bool ParCatalogue::inRange(int lang, int entry, int field)
{
    return lang >= 1 && lang <= kLanguages && entry >= 1 && entry <= kEntries && field >= 1
           && field <= kFields;
}

QString ParCatalogue::Par_Text(int lang, int entry, int field) const
{
    return inRange(lang, entry, field) ? texts_.fields[lang - 1][entry - 1][field - 1] : QString();
}

void ParCatalogue::setPar_Text(int lang, int entry, int field, const QString& text)
{
    if (inRange(lang, entry, field)) {
        texts_.fields[lang - 1][entry - 1][field - 1] = cutText(text, kTextLength);
        textsChanged();
    }
}

QString ParCatalogue::Zeilentext(int row, int lang) const
{
    if (row < 1 || row > kEntries || lang < 1 || lang > kLanguages)
        return {};
    return zeilentexte_[row - 1][lang - 1];
}

void ParCatalogue::setZeilentext(int row, int lang, const QString& text)
{
    if (row >= 1 && row <= kEntries && lang >= 1 && lang <= kLanguages)
        zeilentexte_[row - 1][lang - 1] = cutText(text, kTextLength);
}

void ParCatalogue::Sprachauswahl(int lang, int mode, ParameterGridCells& grid)
{
    if (mode == 1)
        loadTextFiles();
    else
        refreshTextColumn(grid, lang);
}

void ParCatalogue::loadTextFiles()
{
    for (auto& lang : texts_.fields)
        for (int entry = 0; entry < kLoadedEntries; ++entry)
            for (int field = 0; field < Wert - 1; ++field)
                lang[entry][field].clear();
    textsChanged();
    const QDir dir(arbeitsverzeichnis_);
    for (int lang = 1; lang <= kLanguages; ++lang)
        loadTextFile(lang, dir.filePath(fileName(lang)));
}

void ParCatalogue::loadTextFile(int lang, const QString& path)
{
    if (lang < 1 || lang > kLanguages)
        return;
    dropped_[lang - 1] = 0;
    // A missing or unreadable file leaves the language empty, without a message.
    TextLines1252 lines;
    if (!lines.read(path))
        return;
    // Line 1 is a header; entry k is line k + 1; the first empty line ends the list. A file
    // with more entries than the catalogue holds keeps its first 201; the rest is counted (and
    // not converted), and nothing after the end of the list is converted either.
    lines.next();
    for (qsizetype entry = 1; lines.next() && !lines.isEmpty(); ++entry) {
        if (entry > kEntries) {
            ++dropped_[lang - 1];
            continue;
        }
        const QString line = lines.text();
        const TextLine parts = splitLine(line);
        const QString text = cutView(parts.text, kTextLength);
        const int e = static_cast<int>(entry);
        setPar_Text(lang, e, Text, text);
        setPar_Text(lang, e, Name, cutView(parts.name, kTextLength));
        setPar_Text(lang, e, Einheit, cutView(parts.second, kTextLength));
        setZeilentext(e, lang, text);
    }
}

int ParCatalogue::droppedLines(int lang) const
{
    return lang >= 1 && lang <= kLanguages ? dropped_[lang - 1] : 0;
}

void ParCatalogue::refreshTextColumn(ParameterGridCells& grid, int lang) const
{
    static const QString kNone;
    const bool known = lang >= 1 && lang <= kLanguages;
    for (int row = 1; row <= kLoadedEntries; ++row)
        grid.setCell(row, ParameterGridCells::TextColumn,
                     known ? texts_.fields[lang - 1][row - 1][Text - 1] : kNone);
}

void ParCatalogue::Parameterwert_in_Par_Text(const ParameterGridCells& grid, int lang, const QString& value)
{
    const QString name = grid.cell(grid.currentRow(), ParameterGridCells::NameColumn);
    for (int entry = 1; entry <= kLoadedEntries; ++entry) {
        if (Par_Text(lang, entry, Name) == name) {
            setPar_Text(lang, entry, Wert, value);
            return;
        }
    }
}

void ParCatalogue::setValueOf(const QString& name, const QString& value)
{
    for (int lang = 1; lang <= kLanguages; ++lang) {
        for (int entry = 1; entry <= kLoadedEntries; ++entry) {
            if (Par_Text(lang, entry, Name) == name) {
                setPar_Text(lang, entry, Wert, value);
                break;
            }
        }
    }
}

QString ParCatalogue::valueOf(const QString& name) const
{
    for (int entry = 1; entry <= kLoadedEntries; ++entry) {
        if (Par_Text(1, entry, Name) == name)
            return Par_Text(1, entry, Wert);
    }
    return {};
}

void ParCatalogue::Parameter_Sichern(const ParameterGridCells& grid, int n)
{
    for (int r = 1; r <= qMin(n, kEntries); ++r) {
        // The row's cells are the same in every language: read once, cut once.
        const QString name = cutText(grid.cell(r, ParameterGridCells::NameColumn), kTextLength);
        const QString unit = cutText(grid.cell(r, ParameterGridCells::UnitColumn), kTextLength);
        const QString value = cutText(grid.cell(r, ParameterGridCells::ValueColumn), kTextLength);
        for (int lang = 1; lang <= kLanguages; ++lang) {
            auto& fields = texts_.fields[lang - 1][r - 1];
            fields[Text - 1] = cutText(zeilentexte_[r - 1][lang - 1], kTextLength);
            fields[Name - 1] = name;
            fields[Einheit - 1] = unit;
            fields[Wert - 1] = value;
        }
    }
    if (n >= 1)
        textsChanged();
}

void ParCatalogue::Sortieren_Parameter(const ParameterGridCells& grid, int n, int lang)
{
    for (int r = 1; r <= qMin(n, kEntries); ++r) {
        for (int field = Text; field <= Einheit; ++field)
            setPar_Text(lang, r, field, grid.cell(r, field - 1));
        for (int l = 1; l <= kLanguages; ++l)
            setZeilentext(r, l, Par_Text(l, r, Text));
    }
}

void ParCatalogue::init_daten(int sprachindex, ParameterGridCells& grid)
{
    Sprachauswahl(sprachindex, 1, grid);
    grid.setWidthPixels(kGridWidth);
    grid.setRowCount(kGridRows);
    P1028_Wert = QStringLiteral("40");
    Zeilenanzahl = kEntries;
    Grundansicht = true;
    tableDrive.clear();
    tableFromFile = false;
    grid.setShown(false);
}

QString ParCatalogue::Bitname(int entry) const
{
    return entry >= 1 && entry <= bitnamen_.size() ? bitnamen_.at(entry - 1) : QString();
}

void ParCatalogue::addBitname(const QString& name)
{
    if (bitnamen_.isEmpty())
        bitnamen_.reserve(kBitnamen); // a listing brings them one by one, up to all of them
    if (bitnamen_.size() < kBitnamen)
        bitnamen_.append(cutText(name, kBitnameLength));
}

} // namespace quex
