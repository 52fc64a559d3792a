#include "base/Textliste.h"

#include "base/TextFile.h"

#include <QStringView>

namespace quex {
namespace {

constexpr QChar kQuote = u'"';
constexpr QChar kBreak = QChar(13); // texts carry line breaks as a bare carriage return

// Reads a decimal number the way the text file was always read: leading blanks are skipped and
// reading stops at the first character that is not a digit. No digits gives 0; a number too
// large for the table saturates, so it is out of range instead of wrapping into range.
int readNumber(QStringView s)
{
    qsizetype i = 0;
    while (i < s.size() && s[i] == u' ')
        ++i;
    long long value = 0;
    for (; i < s.size() && s[i] >= u'0' && s[i] <= u'9'; ++i) {
        value = value * 10 + (s[i].unicode() - '0');
        if (value > 1'000'000)
            return 1'000'000;
    }
    return static_cast<int>(value);
}

// The "[L,N]" head of an entry line: L between "[" and the first ",", N between that "," and
// the first "]" after it. Anything missing gives 0, which the table does not hold.
struct EntryHead
{
    int lang = 0;
    int number = 0;
};

EntryHead readHead(QStringView line)
{
    EntryHead head;
    const qsizetype open = line.indexOf(u'[');
    if (open < 0)
        return head;
    const qsizetype comma = line.indexOf(u',', open + 1);
    if (comma < 0)
        return head;
    head.lang = readNumber(line.sliced(open + 1, comma - open - 1));
    const qsizetype close = line.indexOf(u']', comma + 1);
    if (close < 0)
        return head;
    head.number = readNumber(line.sliced(comma + 1, close - comma - 1));
    return head;
}

// What ends one text line: nothing more, or a continuation with one or two line breaks.
enum class LineEnd {
    Done,
    Continue1,
    Continue2
};

// Takes the quoted texts of one line and appends them to out. The line is walked by position,
// never copied, so even a very long line with many quotes costs one pass.
LineEnd takeQuotedTexts(QStringView line, QString& out)
{
    // Whether the rest of the line holds "+" or "++" is known from their last places, so the
    // test costs nothing per quoted text.
    const qsizetype lastDoublePlus = line.lastIndexOf(u"++");
    const qsizetype lastPlus = line.lastIndexOf(u'+');
    qsizetype pos = 0;
    for (;;) {
        const qsizetype open = line.indexOf(kQuote, pos);
        if (open < 0)
            return LineEnd::Done; // no (further) quoted text: the rest is ignored
        const qsizetype close = line.indexOf(kQuote, open + 1);
        if (close < 0) {
            // An unclosed quote runs to the end of the line.
            out += line.sliced(open + 1);
            return LineEnd::Done;
        }
        out += line.sliced(open + 1, close - open - 1);
        // Exactly one character after the closing quote is skipped (normally a blank), so a
        // "+" written straight after the quote is not seen and "++" counts as "+".
        pos = qMin(close + 2, line.size());
        if (lastDoublePlus >= pos)
            return LineEnd::Continue2;
        if (lastPlus >= pos)
            return LineEnd::Continue1;
    }
}

bool endsLoading(const QString& line)
{
    return line.isEmpty() || line == QLatin1String("end");
}

} // namespace

void Textliste::clear()
{
    for (auto& lang : texts_)
        for (QString& s : lang)
            s.clear();
}

void Textliste::init_Texte(const QString& path)
{
    clear();
    sprachindex_ = 1;
    // A missing or unreadable file is not reported: every entry stays empty.
    TextLines1252 lines;
    if (!lines.read(path))
        return;

    // The first line is a heading of free text. Lines after the end of the texts are not
    // converted.
    lines.next();
    bool more = lines.next();
    QString line = more ? lines.text() : QString();
    while (more && !endsLoading(line)) {
        const EntryHead head = readHead(line);
        // Entries outside the table are read through (with their continuation lines) but not
        // stored, so the loader never writes past the table whatever the file says.
        QString text;
        LineEnd end = takeQuotedTexts(line, text);
        more = lines.next();
        line = more ? lines.text() : QString();
        while (end != LineEnd::Done && more && !endsLoading(line)) {
            text += kBreak;
            if (end == LineEnd::Continue2)
                text += kBreak;
            end = takeQuotedTexts(line, text);
            more = lines.next();
            line = more ? lines.text() : QString();
        }
        append(head.lang, head.number, text);
    }
}

QString Textliste::text(int lang, int n) const
{
    if (lang < 1 || lang > kLanguages || n < 1 || n > kEntries)
        return {};
    return texts_[lang - 1][n - 1];
}

void Textliste::append(int lang, int n, const QString& s)
{
    if (lang < 1 || lang > kLanguages || n < 1 || n > kEntries)
        return;
    texts_[lang - 1][n - 1] += s;
}

void Textliste::setSprachindex(int lang)
{
    if (lang >= 1 && lang <= kLanguages)
        sprachindex_ = lang;
}

QString Textliste::Fenstertitel()
{
    QString& entry = texts_[sprachindex_ - 1][kTitleEntry - 1];
    // An entry that still carries a version number loses it once, so the title always shows
    // this program's own version.
    if (entry.contains(QLatin1String(" V")))
        entry.truncate(entry.indexOf(u'V'));
    return entry + u' ' + QLatin1String(kVersion);
}

} // namespace quex
