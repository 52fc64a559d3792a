/*
 * Fills a catalogue of parameter texts from two ini files, one per language, and reads it back by
 * language, entry and field. Many tests build a temporary folder, point the catalogue at it, call
 * loadTextFiles and compare what the getters return; others set fields directly and watch how
 * texts and values pass between the catalogue and the grid. The limits are probed from both sides:
 * 201 entries, 50 characters a field, 201 bit names of 11 characters, and indices outside these
 * ranges. The last test reads the real resource files and skips itself while either is absent.
 */
#include "params/ParCatalogue.h"
#include "params/ParameterGrid.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace quex;

namespace {

// The ASSERT leaves only this helper, which is why it returns void; the calling test records the
// failure and goes on.
void writeFile(const QString& path, const QByteArray& bytes)
{
    // The destructor closes and flushes the file, so the bytes are on disk before the catalogue
    // opens it.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A working folder with the two parameter text files.
struct Folder
{
    QTemporaryDir dir;
    ParCatalogue cat;
    ParameterGrid grid;

    // A null array means that no file is written; an empty but non-null one, such as "", writes an
    // empty file. Loading is left to the test, so that it can set fields first.
    Folder(const QByteArray& dt, const QByteArray& engl)
    {
        if (!dt.isNull())
            writeFile(dir.filePath("Par-dt.ini"), dt);
        if (!engl.isNull())
            writeFile(dir.filePath("Par-engl.ini"), engl);
        cat.setArbeitsverzeichnis(dir.path());
    }
};

} // namespace

TEST(ParCatalogue, LoadsBothFilesIntoTextNameAndSecondName)
{
    // These umlauts are Latin-1 bytes. The literal is split before "e" because a hex escape would
    // otherwise take that letter as another digit.
    Folder f("Header\r\n"
             "Sollgeschwindigkeit:P91,V\r\n"
             "Beschleunigung:P138\r\n"
             "ohne Doppelpunkt\r\n"
             "Komma zuerst,x:P5\r\n"
             "Gr\xF6\xDF"
             "e:P7,mm\r\n",
             "Header\nTarget speed:P91,V\nAcceleration:P138\n");
    f.cat.loadTextFiles();
    struct Row
    {
        int lang, entry;
        QString text, name, second;
    };
    const Row rows[] = {
        {1, 1, "Sollgeschwindigkeit", "P91", "V"},
        {1, 2, "Beschleunigung", "P138", ""},
        {1, 3, "", "ohne Doppelpunkt", ""},
        {1, 4, "Komma zuerst,x", "", "x:P5"},
        {1, 5, QString::fromUtf8("Größe"), "P7", "mm"},
        {2, 1, "Target speed", "P91", "V"},
        {2, 2, "Acceleration", "P138", ""},
        {2, 3, "", "", ""},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(f.cat.Par_Text(r.lang, r.entry, ParCatalogue::Text), r.text) << r.entry;
        EXPECT_EQ(f.cat.Par_Text(r.lang, r.entry, ParCatalogue::Name), r.name) << r.entry;
        EXPECT_EQ(f.cat.Par_Text(r.lang, r.entry, ParCatalogue::Einheit), r.second) << r.entry;
        // Zeilentext takes the entry first and the language second, the reverse of Par_Text.
        EXPECT_EQ(f.cat.Zeilentext(r.entry, r.lang), r.text) << r.entry;
    }
}

TEST(ParCatalogue, ParameterTextsSavedAsUtf8KeepTheirUmlauts)
{
    // The same word as above, now with two bytes for each umlaut. The load call takes no encoding,
    // so the loader has to tell the two kinds of file apart by their bytes.
    Folder f("Header\nGr\xC3\xB6\xC3\x9F"
             "e:P7,mm\n",
             "Header\nSize \xC2\xB5m:P7\n");
    f.cat.loadTextFiles();
    EXPECT_EQ(f.cat.Par_Text(1, 1, ParCatalogue::Text), QString::fromUtf8("Größe"));
    EXPECT_EQ(f.cat.Par_Text(2, 1, ParCatalogue::Text), QString::fromUtf8("Size µm"));
}

TEST(ParCatalogue, LoadEmptiesTextsButKeepsValuesAndEntry201)
{
    // The empty line ends the reading: P1 and P2 become entries 1 and 2, and "C:P3" behind it is
    // not taken.
    Folder f("H\r\nA:P1\r\nB:P2\r\n\r\nC:P3\r\n", QByteArray());
    // Old contents in entries that the load will not fill show that it empties them and does not
    // merely overwrite.
    f.cat.setPar_Text(1, 3, ParCatalogue::Text, "old text");
    f.cat.setPar_Text(2, 1, ParCatalogue::Name, "old name");
    f.cat.setPar_Text(1, 1, ParCatalogue::Wert, "123");
    f.cat.setPar_Text(2, 201, ParCatalogue::Text, "row 201");
    f.cat.loadTextFiles();

    EXPECT_EQ(f.cat.Par_Text(1, 2, ParCatalogue::Name), "P2");
    EXPECT_EQ(f.cat.Par_Text(1, 3, ParCatalogue::Text), ""); // after the empty line
    EXPECT_EQ(f.cat.Par_Text(1, 3, ParCatalogue::Name), "");
    EXPECT_EQ(f.cat.Par_Text(2, 1, ParCatalogue::Name), ""); // no English file
    EXPECT_EQ(f.cat.Par_Text(1, 1, ParCatalogue::Wert), "123");
    EXPECT_EQ(f.cat.Par_Text(2, 201, ParCatalogue::Text), "row 201");
}

TEST(ParCatalogue, EmptySecondLineOrMissingFileGivesAnEmptyLanguage)
{
    Folder f("H\r\n\r\nA:P1\r\n", QByteArray());
    f.cat.loadTextFiles();
    for (int lang = 1; lang <= 2; ++lang)
        for (int entry = 1; entry <= 200; ++entry)
            for (int field = 1; field <= 3; ++field)
                ASSERT_EQ(f.cat.Par_Text(lang, entry, field), "");
}

// Texts are cut at 50 characters: by character, so an umlaut at the cut stays whole.
TEST(ParCatalogue, LongTextsAreCutAtFiftyCharacters)
{
    const QByteArray text49 = QByteArray(49, 'a');
    // The text has 49 letters and three umlauts, 52 characters, so the cut falls right after the
    // first umlaut. The name is "P" and 60 digits, of which 49 digits stay.
    Folder f("H\r\n" + text49 + "\xE4\xF6\xFC:P" + QByteArray(60, '1') + "," + QByteArray(100000, 'u')
                 + "\r\nnext:P2\r\n",
             QByteArray());
    f.cat.loadTextFiles();
    EXPECT_EQ(f.cat.Par_Text(1, 1, ParCatalogue::Text), QString(text49) + QChar(0xE4));
    EXPECT_EQ(f.cat.Par_Text(1, 1, ParCatalogue::Name), "P" + QString(49, u'1'));
    EXPECT_EQ(f.cat.Par_Text(1, 1, ParCatalogue::Einheit).size(), 50);
    EXPECT_EQ(f.cat.Zeilentext(1, 1).size(), 50);
    // The rest of an overlong line must be skipped up to its end and not turn up as further
    // entries.
    EXPECT_EQ(f.cat.Par_Text(1, 2, ParCatalogue::Name), "P2");

    // A character outside the 16-bit range is never split in half.
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    // 49 letters and a surrogate pair make 51 UTF-16 units. A plain cut at 50 would keep half of
    // the pair, so the whole character goes and 49 remain.
    f.cat.setPar_Text(1, 5, ParCatalogue::Wert, QString(49, u'x') + emoji);
    EXPECT_EQ(f.cat.Par_Text(1, 5, ParCatalogue::Wert), QString(49, u'x'));
}

// The catalogue has 201 entries. A longer file keeps its first 201 entries, counts the rest,
// and writes nothing beyond the catalogue.
TEST(ParCatalogue, FileWithMoreThan201EntriesKeepsTheFirst201)
{
    QByteArray dt = "H\r\n";
    for (int k = 1; k <= 260; ++k)
        dt += "Text " + QByteArray::number(k) + ":P" + QByteArray::number(k) + "\r\n";
    Folder f(dt, "H\r\nOnly:P1\r\n");
    f.cat.loadTextFiles();
    EXPECT_EQ(f.cat.Par_Text(1, 200, ParCatalogue::Name), "P200");
    // A load can fill entry 201, although it does not empty that entry when the file is shorter.
    EXPECT_EQ(f.cat.Par_Text(1, 201, ParCatalogue::Name), "P201");
    EXPECT_EQ(f.cat.Par_Text(1, 202, ParCatalogue::Name), "");
    // 260 entries less the 201 kept leaves 59.
    EXPECT_EQ(f.cat.droppedLines(1), 59);
    EXPECT_EQ(f.cat.droppedLines(2), 0);
    EXPECT_EQ(f.cat.Par_Text(2, 2, ParCatalogue::Name), "");
}

TEST(ParCatalogue, BadFilesDoNotCrashOrSpill)
{
    QByteArray binary = "H\r\n";
    for (int i = 0; i < 20000; ++i)
        binary.append(static_cast<char>((i * 37 + 11) & 0xFF));
    Folder f(binary, "");
    f.cat.loadTextFiles();
    for (int entry = 1; entry <= 201; ++entry)
        EXPECT_LE(f.cat.Par_Text(1, entry, ParCatalogue::Text).size(), 50);
    EXPECT_EQ(f.cat.Par_Text(2, 1, ParCatalogue::Name), "");
    EXPECT_EQ(f.cat.Par_Text(3, 1, ParCatalogue::Name), "");
    // Language, entry and field are each out of range once. Nothing is read back; returning
    // normally is the check.
    f.cat.setPar_Text(0, 1, 1, "x"); // ignored
    f.cat.setPar_Text(1, 202, 1, "x");
    f.cat.setPar_Text(1, 1, 5, "x");
}

// Mode 0 writes the texts of the chosen language into column 0 of rows 1..200 and nothing else.
TEST(ParCatalogue, LanguageRefreshRewritesOnlyTheTextColumn)
{
    Folder f("H\r\nDrehzahl:P91,V\r\n", "H\r\nSpeed:P91,V\r\n");
    f.cat.loadTextFiles();
    // Set after the load, which would empty row 200 again.
    f.cat.setPar_Text(2, 200, ParCatalogue::Text, "row 200");
    f.cat.setPar_Text(2, 201, ParCatalogue::Text, "row 201");
    f.grid.setRowCount(3);
    // The name, unit and value cells are filled so that a refresh reaching beyond column 0 would
    // show.
    f.grid.setCell(1, 1, "P91 (V)");
    f.grid.setCell(1, 2, "U/min");
    f.grid.setCell(1, 3, "100");
    f.grid.setCell(201, 0, "untouched");

    f.cat.Sprachauswahl(1, 0, f.grid);
    EXPECT_EQ(f.grid.cell(1, 0), "Drehzahl");
    f.cat.Sprachauswahl(2, 0, f.grid);
    EXPECT_EQ(f.grid.cell(1, 0), "Speed");
    EXPECT_EQ(f.grid.cell(1, 1), "P91 (V)");
    EXPECT_EQ(f.grid.cell(1, 2), "U/min");
    EXPECT_EQ(f.grid.cell(1, 3), "100");
    EXPECT_EQ(f.grid.cell(200, 0), "row 200"); // beyond the row count, written all the same
    EXPECT_EQ(f.grid.cell(201, 0), "untouched");
    EXPECT_EQ(f.grid.cell(0, 0), "");
}

TEST(ParCatalogue, ConfirmedValueGoesToTheFirstEntryOfTheRowsName)
{
    ParCatalogue cat;
    ParameterGrid grid;
    // The name stands at entries 3 and 9 and also in the other language; only entry 3 of language
    // 1 may take the value.
    cat.setPar_Text(1, 3, ParCatalogue::Name, "P47 (W)");
    cat.setPar_Text(1, 9, ParCatalogue::Name, "P47 (W)");
    cat.setPar_Text(2, 3, ParCatalogue::Name, "P47 (W)");
    cat.setPar_Text(1, 201, ParCatalogue::Name, "P99");
    // Grid row 4 and entry 3 differ on purpose: the name links them, not the row number.
    grid.setCell(4, 1, "P47 (W)");
    grid.setCurrentRow(4);

    cat.Parameterwert_in_Par_Text(grid, 1, "2500");
    EXPECT_EQ(cat.Par_Text(1, 3, ParCatalogue::Wert), "2500");
    EXPECT_EQ(cat.Par_Text(1, 9, ParCatalogue::Wert), "");
    EXPECT_EQ(cat.Par_Text(2, 3, ParCatalogue::Wert), ""); // the current language only

    grid.setCell(4, 1, "P99"); // entry 201 is not searched
    cat.Parameterwert_in_Par_Text(grid, 1, "7");
    EXPECT_EQ(cat.Par_Text(1, 201, ParCatalogue::Wert), "");
}

TEST(ParCatalogue, StartValues)
{
    Folder f("H\r\nA:P1\r\n", "H\r\nB:P1\r\n");
    // These fields start away from their defaults, so the checks below prove that init_daten sets
    // them. It also has to load the text files, as no test line does so.
    f.cat.P1028_Wert = "8";
    f.cat.Zeilenanzahl = 17;
    f.cat.Grundansicht = false;
    f.cat.init_daten(1, f.grid);
    EXPECT_EQ(f.cat.Par_Text(2, 1, ParCatalogue::Text), "B");
    EXPECT_EQ(f.cat.P1028_Wert, "40");
    EXPECT_EQ(f.cat.Zeilenanzahl, 201);
    EXPECT_TRUE(f.cat.Grundansicht);
    EXPECT_FALSE(f.cat.Erweiterte_Variante);
    EXPECT_FALSE(f.cat.Gesamtliste);
    EXPECT_EQ(f.grid.rowCount(), 200);
    EXPECT_EQ(f.grid.widthPixels(), 505);
    EXPECT_FALSE(f.grid.shown());
}

TEST(ParCatalogue, BitnamesHoldAtMost201NamesOf11Characters)
{
    ParCatalogue cat;
    // Names are numbered from 1 in the order added. Number 1 is cut to 11 characters, and those
    // after 201 are dropped.
    for (int i = 1; i <= 250; ++i)
        cat.addBitname(i == 1 ? "VeryLongName12345" : "N" + QString::number(i));
    EXPECT_EQ(cat.Bitnamenliste().size(), 201);
    EXPECT_EQ(cat.Bitname(1), "VeryLongNam");
    EXPECT_EQ(cat.Bitname(201), "N201");
    EXPECT_EQ(cat.Bitname(202), "");
    EXPECT_EQ(cat.Bitname(0), "");
}

// The files shipped beside the program: same parameters in the same order in both languages,
// and every short name the drive lists has its entry with that second name.
TEST(ParCatalogue, ShippedTextFiles)
{
    const QString resources = QStringLiteral(QUEX_RESOURCES_DIR);
    if (!QFile::exists(resources + "/Par-dt.ini") || !QFile::exists(resources + "/Par-engl.ini"))
        GTEST_SKIP() << "parameter text files not shipped yet";
    ParCatalogue cat;
    cat.setArbeitsverzeichnis(resources);
    cat.loadTextFiles();
    EXPECT_EQ(cat.droppedLines(1), 0);
    EXPECT_EQ(cat.droppedLines(2), 0);
    int entries = 0;
    for (int k = 1; k <= 201; ++k) {
        const QString name = cat.Par_Text(1, k, ParCatalogue::Name);
        // Gaps are allowed; only entries with a German name are compared with the English file.
        if (name.isEmpty())
            continue;
        ++entries;
        EXPECT_EQ(cat.Par_Text(2, k, ParCatalogue::Name), name) << k;
        EXPECT_FALSE(cat.Par_Text(1, k, ParCatalogue::Text).isEmpty()) << k;
        EXPECT_FALSE(cat.Par_Text(2, k, ParCatalogue::Text).isEmpty()) << k;
    }
    // Without a lower bound, a file that yields no entries would pass the loop above unchecked.
    EXPECT_GT(entries, 50);
    for (const ShortName& s : shortNames()) {
        bool found = false;
        // Name and second name must match in the same entry, since either alone could belong to
        // another parameter.
        for (int k = 1; k <= 201 && !found; ++k)
            found = cat.Par_Text(1, k, ParCatalogue::Name) == QStringLiteral("P%1").arg(s.parameter)
                    && cat.Par_Text(1, k, ParCatalogue::Einheit) == QLatin1String(s.kurz);
        EXPECT_TRUE(found) << s.kurz;
    }
}
