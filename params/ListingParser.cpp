#include "params/ListingParser.h"

#include "params/ParCatalogue.h"
#include "params/ParameterGrid.h"
#include "params/ParameterNames.h"

namespace quex {

namespace {

using Cells = ParameterGridCells;

constexpr int kNameWithin = 8; // the "=" stands within the first eight characters
constexpr int kUnknownEntry = 200; // the text of a name nobody knows

bool startsWith(QStringView text, qsizetype pos, QLatin1StringView word)
{
    return text.sliced(pos).startsWith(word);
}

bool isValueChar(QChar c)
{
    return (c >= u'0' && c <= u'9') || c == u'.' || c == u'-';
}

// The drive's bit masks P1060..P1066 have no bit for a few of its registers: the row whose
// following listing line names one of these is left out of the bit names.
bool hasNoMaskBit(QStringView rest)
{
    static const QLatin1StringView kFollowers[] = {QLatin1StringView("R7"),  QLatin1StringView("R8"),
                                                   QLatin1StringView("R9"),  QLatin1StringView("R10"),
                                                   QLatin1StringView("R11"), QLatin1StringView("P1092")};
    if (rest.isEmpty() || (rest.front() != u'R' && rest.front() != u'P'))
        return false;
    for (QLatin1StringView f : kFollowers)
        if (rest.startsWith(f))
            return true;
    return false;
}

} // namespace

ListingParser::ListingParser(ParCatalogue& catalogue, ParameterGridCells& grid)
    : catalogue_(catalogue), grid_(grid)
{}

void ListingParser::resetCounters()
{
    row_ = 1;
    katalogzeiger_ = 1;
    bitnamenzaehler_ = 1;
    catalogue_.clearBitnamen();
    if (catalogue_.textsRevision() != indexRevision_)
        indexLang_ = 0; // the catalogue was reloaded or reordered since the last table
}

void ListingParser::advanceRow()
{
    // One past the last row at most: the end trim then finds the table full.
    if (row_ <= kLastRow)
        ++row_;
}

void ListingParser::addBitname(const QString& name)
{
    catalogue_.addBitname(name);
    ++bitnamenzaehler_;
}

void ListingParser::fillTextFrom(int entry, int lang)
{
    // A parameter the catalogue does not know is shown under its own name: a row with an
    // empty text would end the table for saving and writing, and drop every row after it.
    const QString name = grid_.cell(row_, Cells::NameColumn);
    auto textIn = [&](int l) {
        const QString text = catalogue_.Par_Text(l, entry, ParCatalogue::Text);
        return text.isEmpty() ? name : text;
    };
    QString texts[ParCatalogue::kLanguages];
    for (int l = 1; l <= ParCatalogue::kLanguages; ++l)
        texts[l - 1] = textIn(l);
    grid_.setCell(row_, Cells::TextColumn,
                  lang >= 1 && lang <= ParCatalogue::kLanguages ? texts[lang - 1] : textIn(lang));
    for (int l = 1; l <= ParCatalogue::kLanguages; ++l)
        catalogue_.setZeilentext(row_, l, texts[l - 1]);
}

int ListingParser::catalogueEntry(const QString& name, int lang)
{
    if (indexLang_ != lang) {
        // Filled from the last entry down, so the first entry whose name or second name
        // matches is the one kept.
        index_.clear();
        index_.reserve(2 * ParCatalogue::kLoadedEntries);
        for (int k = ParCatalogue::kLoadedEntries; k >= 1; --k) {
            index_.insert(catalogue_.Par_Text(lang, k, ParCatalogue::Einheit), k);
            index_.insert(catalogue_.Par_Text(lang, k, ParCatalogue::Name), k);
        }
        indexLang_ = lang;
        indexRevision_ = catalogue_.textsRevision();
    }
    return index_.value(name, kUnknownEntry);
}

int ListingParser::stateWord(QStringView text, qsizetype pos, int lang)
{
    struct Word
    {
        QLatin1StringView word;
        const char* name;
        const char* value;
        int length;
    };
    static const Word kWords[] = {
        {QLatin1StringView("ON"), "P134", "ON", 3},   {QLatin1StringView("OFF"), "P134", "OFF", 4},
        {QLatin1StringView("RS"), "P1031", "RS", 3},  {QLatin1StringView("LS"), "P1031", "LS", 3},
        {QLatin1StringView("RF"), "P1031", "RF", 3},  {QLatin1StringView("LF"), "P1031", "LF", 3},
        {QLatin1StringView("POSR"), "P1043", "0", 5}, {QLatin1StringView("POS0"), "P1043", "0", 5},
    };
    // Every word starts with one of these: most lines are passed over at the first character.
    if (pos >= text.size())
        return 0;
    if (const QChar c = text[pos]; c != u'O' && c != u'R' && c != u'L' && c != u'P')
        return 0;
    for (const Word& w : kWords) {
        if (!startsWith(text, pos, w.word))
            continue;
        // These lines carry no name: the text is that of the entry after the previous line's.
        grid_.setCell(row_, Cells::ValueColumn, QLatin1StringView(w.value));
        grid_.setCell(row_, Cells::NameColumn, QLatin1StringView(w.name));
        fillTextFrom(katalogzeiger_, lang);
        addBitname(QLatin1StringView(w.name));
        advanceRow();
        ++katalogzeiger_;
        return w.length;
    }
    return 0;
}

void ListingParser::parse(QStringView text, int lang)
{
    qsizetype pos = 0;
    const qsizetype end = text.size();
    // Whether "P336" follows a line start is known from its last place, so that a listing of
    // many "P3" lines is not searched to its end for each of them.
    const qsizetype lastP336 = text.lastIndexOf(QLatin1StringView("P336"));
    while (pos < end && !startsWith(text, pos, QLatin1StringView("ok"))) {
        if (const int taken = stateWord(text, pos, lang)) {
            pos = qMin(end, pos + taken);
        } else if (startsWith(text, pos, QLatin1StringView("P3")) && lastP336 < pos) {
            pos = qMin(end, pos + 5); // the drive's counter P3 is not shown
        }

        // Name: the characters before an "=" within the first eight of the line.
        qsizetype cr = text.indexOf(u'\r', pos);
        if (cr < 0)
            cr = end;
        const qsizetype eq = text.sliced(pos, qMin<qsizetype>(kNameWithin, cr - pos)).indexOf(u'=');
        if (eq >= 0) {
            grid_.setCell(row_, Cells::NameColumn, text.sliced(pos, eq).toString());
            pos += eq + 1;
        }

        // Value and unit: a run of digits, "." and "-" is the value and the rest the unit;
        // a value of other characters is the whole line and the unit stays.
        qsizetype i = 0;
        while (pos + i < cr && isValueChar(text[pos + i]))
            ++i;
        if (i > 0) {
            grid_.setCell(row_, Cells::ValueColumn, text.sliced(pos, i).toString());
            grid_.setCell(row_, Cells::UnitColumn, text.sliced(pos + i, cr - pos - i).toString());
        } else {
            grid_.setCell(row_, Cells::ValueColumn, text.sliced(pos, cr - pos).toString());
        }
        pos = qMin(end, cr + 1);

        QString name = grid_.cell(row_, Cells::NameColumn);
        const int k = catalogueEntry(name, lang);
        fillTextFrom(k, lang);

        const int filled = row_;
        check_Parameter(name, filled, catalogue_.parameterzeilen(), grid_);
        int next = row_;
        check2_Parameter(name, next);
        if (next != row_)
            advanceRow();

        if (!hasNoMaskBit(text.sliced(pos)))
            addBitname(name);
        katalogzeiger_ = qMin(k + 1, kUnknownEntry);
    }
}

} // namespace quex
