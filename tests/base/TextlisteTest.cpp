/*
 * Feeds small text files to Textliste and checks which text each pair of language and number then
 * holds. The helper load writes the bytes to a temporary file, lets init_Texte read it and hands
 * back the filled table. Languages are 1 and 2, numbers 1 to 350, and text gives an empty string
 * for a place that was not filled or lies outside. The last tests read the shipped file from the
 * resources folder named at build time.
 */
#include "base/Cp1252.h"
#include "base/Textliste.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <vector>

using namespace quex;

namespace {

// In the table the break between joined lines is a lone carriage return, whether the file has CRLF
// or LF.
const QString CR = QString(QChar(13));

// The name is fixed, so a second call in the same directory replaces the first file. The bytes are
// on disk when the caller opens the path, because f is closed as it goes out of scope.
QString writeFile(const QTemporaryDir& dir, const QByteArray& bytes)
{
    const QString path = dir.filePath("QUEX-Texte.ini");
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
}

// The file and its directory are gone once the table is returned, so the texts have to live in the
// table itself.
Textliste load(const QByteArray& bytes)
{
    QTemporaryDir dir;
    Textliste t;
    t.init_Texte(writeFile(dir, bytes));
    return t;
}

struct Expect
{
    int lang;
    int n;
    QString text;
};

struct LayoutCase
{
    const char* name;
    QByteArray file; // lines after the heading, CRLF-separated
    std::vector<Expect> expect;
};

} // namespace

// The layout rules of the text file, one small file per rule.
TEST(Textliste, FileLayoutRules)
{
    // Each plus sign that counts stores one break, but the character right after the closing quote
    // does not count: "Ab" + gives one break and "Ab" ++ two, while "Ab"+ gives none and "Ab"++
    // one. The entries that follow in a row show that reading goes on at the right line or, after
    // an empty line or "end", that it has stopped.
    const std::vector<LayoutCase> cases = {
        {"plain entry", "[1,19]=\"Bitte warten\"\r\n", {{1, 19, "Bitte warten"}}},
        {"plus continues with one break", "[1,5]=\"Ab\" +\r\n\"cd\"\r\n", {{1, 5, "Ab" + CR + "cd"}}},
        {"double plus gives an empty line", "[1,5]=\"Ab\" ++\r\n\"cd\"\r\n", {{1, 5, "Ab" + CR + CR + "cd"}}},
        {"continuation continues",
         "[2,5]=\"a\" +\r\n\"b\" ++\r\n\"c\"\r\n[2,6]=\"d\"\r\n",
         {{2, 5, "a" + CR + "b" + CR + CR + "c"}, {2, 6, "d"}}},
        {"plus straight after the quote is not seen",
         "[1,5]=\"Ab\"+\r\n[1,6]=\"cd\"\r\n",
         {{1, 5, "Ab"}, {1, 6, "cd"}}},
        {"double plus straight after the quote counts once",
         "[1,5]=\"Ab\"++\r\n\"cd\"\r\n",
         {{1, 5, "Ab" + CR + "cd"}}},
        {"duplicate entry appends", "[2,7]=\"x\"\r\n[2,7]=\"y\"\r\n", {{2, 7, "xy"}}},
        {"second quoted text on the line appends", "[1,3]=\"a\" \"b\"\r\n", {{1, 3, "ab"}}},
        {"rest of the line ignored", "[1,3]=\"a\" comment\r\n", {{1, 3, "a"}}},
        {"number zero stores nothing, not even its continuation",
         "[1,0]=\"x\" +\r\n\"y\"\r\n[1,1]=\"z\"\r\n",
         {{1, 1, "z"}}},
        {"line without a number", "[1,]=\"x\"\r\n[1,2]=\"y\"\r\n", {{1, 2, "y"}}},
        {"blanks before numbers, junk after digits", "[ 2, 12x]=\"t\"\r\n", {{2, 12, "t"}}},
        {"empty line ends the load", "[1,10]=\"a\"\r\n\r\n[1,11]=\"b\"\r\n", {{1, 10, "a"}, {1, 11, ""}}},
        {"end ends the load", "[1,10]=\"a\"\r\nend\r\n[1,11]=\"b\"\r\n", {{1, 10, "a"}, {1, 11, ""}}},
        {"LF line ends read alike", "[1,4]=\"a\" +\n\"b\"\n", {{1, 4, "a" + CR + "b"}}},
        {"line without quotes stores nothing",
         "[1,4]= no quotes +\r\n[1,5]=\"e\"\r\n",
         {{1, 4, ""}, {1, 5, "e"}}},
        {"unclosed quote runs to the line end",
         "[1,4]=\"open\r\n[1,5]=\"e\"\r\n",
         {{1, 4, "open"}, {1, 5, "e"}}},
        {"plus on the last line ends cleanly", "[1,4]=\"a\" +", {{1, 4, "a"}}},
        {"umlauts in Windows-1252",
         "[1,46]=\"Eing\xE4nge \x80\"\r\n",
         {{1, 46, QString::fromUtf8("Eingänge €")}}},
    };
    for (const LayoutCase& c : cases) {
        // The heading is put in front because the first line is never taken as an entry. Each case
        // gets a fresh table, since a repeated entry appends to the text already there.
        const Textliste t = load("Heading\r\n" + c.file);
        for (const Expect& e : c.expect)
            EXPECT_EQ(t.text(e.lang, e.n), e.text) << c.name << " [" << e.lang << "," << e.n << "]";
    }
}

TEST(Textliste, FirstLineIsAlwaysTheHeading)
{
    const Textliste t = load("[1,1]=\"lost\"\r\n[1,2]=\"kept\"\r\n");
    EXPECT_EQ(t.text(1, 1), "");
    EXPECT_EQ(t.text(1, 2), "kept");
}

// Whatever the file says, nothing lands outside 2 x 350 and loading goes on after it.
TEST(Textliste, OutOfRangeEntriesAreNeverStored)
{
    // The continuation after 351 must be dropped with its entry, or "cont" could land in another
    // place. The huge number has 20 digits and does not fit a 64-bit integer.
    const Textliste t = load("h\r\n"
                             "[3,1]=\"lang3\"\r\n"
                             "[0,1]=\"lang0\"\r\n"
                             "[1,351]=\"n351\" +\r\n\"cont\"\r\n"
                             "[1,-4]=\"neg\"\r\n"
                             "[1,99999999999999999999]=\"huge\"\r\n"
                             "[2,350]=\"last\"\r\n"
                             "[1,1]=\"first\"\r\n");
    EXPECT_EQ(t.text(2, 350), "last");
    EXPECT_EQ(t.text(1, 1), "first");
    // Counting over all 700 places finds a stray text wherever it landed.
    int stored = 0;
    for (int lang = 1; lang <= 2; ++lang)
        for (int n = 1; n <= 350; ++n)
            stored += t.text(lang, n).isEmpty() ? 0 : 1;
    EXPECT_EQ(stored, 2);
    EXPECT_EQ(t.text(1, 351), "");
    EXPECT_EQ(t.text(3, 1), "");
}

TEST(Textliste, ReloadEmptiesTheTableAndSelectsGerman)
{
    QTemporaryDir dir;
    Textliste t;
    t.init_Texte(writeFile(dir, "h\r\n[1,1]=\"a\"\r\n[2,1]=\"b\"\r\n"));
    t.setSprachindex(2);
    EXPECT_EQ(t.text(1), "b");
    t.setSprachindex(7); // ignored
    EXPECT_EQ(t.Sprachindex(), 2);

    // Language 2 is still selected here. The load sets it back to 1, so text(2) below is number 2
    // in the first language.
    t.init_Texte(writeFile(dir, "h\r\n[1,2]=\"c\"\r\n"));
    EXPECT_EQ(t.Sprachindex(), 1);
    EXPECT_EQ(t.text(1), "");
    EXPECT_EQ(t.text(2), "c");

    // A load that finds no file empties the table as well: "c" is gone.
    t.init_Texte(dir.filePath("missing.ini"));
    EXPECT_EQ(t.text(2), "");
}

// Damaged files: binary junk, a 100 000 character line full of quotes and plus signs, a file cut
// inside an entry. None may crash or store outside the table, and later entries still load.
TEST(Textliste, SurvivesDamagedFiles)
{
    QByteArray binary("h\r\n");
    // 131 is odd, so the 4096 bytes run through all 256 values 16 times, zero, quotes and line
    // ends among them. The load has no expected result; coming back from it is the test.
    for (int i = 0; i < 4096; ++i)
        binary.append(static_cast<char>((i * 131 + 7) & 0xFF));
    load(binary);

    QByteArray longLines = "h\r\n[1,8]=";
    // Each of these quoted texts appends one x to entry 8.
    for (int i = 0; i < 25000; ++i)
        longLines += "\"x\" ";
    longLines += "\r\n[1,9]=\"" + QByteArray(100000, 'y') + "\" +\r\n\"tail\"\r\n[1,10]=\"after\"\r\n";
    const Textliste t = load(longLines);
    EXPECT_EQ(t.text(1, 8), QString(25000, u'x'));
    EXPECT_EQ(t.text(1, 9), QString(100000, u'y') + CR + "tail");
    EXPECT_EQ(t.text(1, 10), "after");

    const Textliste cut = load("h\r\n[1,2]=\"a\"\r\n[1,3]=\"trun");
    EXPECT_EQ(cut.text(1, 2), "a");
    EXPECT_EQ(cut.text(1, 3), "trun");

    EXPECT_EQ(load("").text(1, 1), "");
}

TEST(Textliste, WindowTitleDropsAnOldVersionOnce)
{
    Textliste t;
    // The title is the stored text, a blank and the current version. Cutting V2.10 leaves the
    // blank before it in entry 62, hence the two blanks in the title. The second call finds
    // nothing left to cut and has to give the same title.
    t.append(1, 62, "KALMOR - QUEX/NQUEX Ansteuerung V2.10");
    EXPECT_EQ(t.Fenstertitel(), "KALMOR - QUEX/NQUEX Ansteuerung  V2.12a");
    EXPECT_EQ(t.text(1, 62), "KALMOR - QUEX/NQUEX Ansteuerung ");
    EXPECT_EQ(t.Fenstertitel(), "KALMOR - QUEX/NQUEX Ansteuerung  V2.12a");

    t.append(2, 62, "Drive tool");
    t.setSprachindex(2);
    EXPECT_EQ(t.Fenstertitel(), "Drive tool V2.12a");
}

// The shipped file: every entry the program uses has a text in both languages.
TEST(Textliste, ShippedFileCoversEveryUsedEntry)
{
    const QString path = QStringLiteral(QUEX_RESOURCES_DIR "/QUEX-Texte.ini");
    if (!QFile::exists(path))
        GTEST_SKIP() << "no shipped text file";
    Textliste t;
    t.init_Texte(path);
    // Entries 341 to 350 are free; 26, 151, 152, 159, 170 and 171 are not used by the program.
    std::vector<int> used;
    // 340 numbers less the 6 unused ones leave 334, each checked in both languages.
    for (int n = 1; n <= 340; ++n)
        if (n != 26 && n != 151 && n != 152 && n != 159 && n != 170 && n != 171)
            used.push_back(n);
    for (int n : used)
        for (int lang = 1; lang <= 2; ++lang)
            EXPECT_FALSE(t.text(lang, n).isEmpty()) << "entry " << n << " language " << lang;

    // German defaults the windows are designed with.
    EXPECT_EQ(t.text(1, 19), "Bitte warten - Parameter werden geladen");
    EXPECT_EQ(t.text(1, 12), QString::fromUtf8("&File öffnen"));
    EXPECT_EQ(t.text(1, 68), QString::fromUtf8("Überschreiben vorhandenes Programm ?"));
    // The file cannot hold a double quote; the hint uses typographic quotes instead.
    EXPECT_EQ(t.text(1, 225), QString::fromUtf8("Mit „Enter“ übernehmen"));
    EXPECT_EQ(t.text(2, 146), "The QUEX does not answer." + CR + "The parameters could not be loaded.");
    EXPECT_EQ(t.text(1, 290), "text290");
    EXPECT_EQ(t.Fenstertitel(), "KALMOR - QUEX/NQUEX Ansteuerung  V2.12a");
}

// The shipped file saved again by a Linux editor (UTF-8, with or without a byte order mark)
// gives the very same texts.
TEST(Textliste, ShippedFileSavedAsUtf8GivesTheSameTexts)
{
    const QString path = QStringLiteral(QUEX_RESOURCES_DIR "/QUEX-Texte.ini");
    QFile shipped(path);
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    const QByteArray utf8 = fromCp1252(shipped.readAll()).toUtf8();
    // With equal sizes the UTF-8 copy would be the same bytes as the shipped file, and the
    // comparison would show nothing.
    ASSERT_NE(utf8.size(), shipped.size()); // it has umlauts
    Textliste original;
    original.init_Texte(path);
    // Fenstertitel can shorten entry 62 in the table it is called on. It therefore runs on both
    // tables before the entries are compared; called on one alone, it could make entry 62 differ.
    const QString title = original.Fenstertitel();

    QTemporaryDir dir;
    for (const QByteArray& bytes : {utf8, "\xEF\xBB\xBF" + utf8}) {
        const QString copy = dir.filePath("QUEX-Texte.ini");
        QFile f(copy);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        f.close();
        Textliste t;
        t.init_Texte(copy);
        EXPECT_EQ(t.text(1, 12), QString::fromUtf8("&File öffnen"));
        EXPECT_EQ(t.Fenstertitel(), title);
        for (int n = 1; n <= 350; ++n)
            for (int lang = 1; lang <= 2; ++lang)
                ASSERT_EQ(t.text(lang, n), original.text(lang, n)) << "entry " << n << " language " << lang;
    }
}
