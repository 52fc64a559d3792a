// The parameter file: its exact bytes, a saved table read back, the line split of hand-made
// files, and files that must be refused or only partly taken.

#include "OperationsFakes.h"
#include "link/LinkFixture.h"
#include "params/ParCatalogue.h"
#include "params/ListingParser.h"
#include "params/ParameterFile.h"
#include "params/ParameterGrid.h"
#include "params/TableViews.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace quex;
using paramstest::RecordingOperationsView;
using C = ParameterGridCells;

namespace {

// Everything a parameter file works on, with a temporary folder for the files. The views and the
// file object hold on to the members before them, so the order of declaration matters. The
// recording view stands in for two roles at once, which is why the file object gets it twice.
struct FileRig
{
    FileRig()
    {
        // This text is what a refused file shows; the refusal test compares the error with it word
        // for word.
        rig.texts.append(1, 77, QStringLiteral("keine Parameterdatei"));
        rig.texts.append(2, 77, QStringLiteral("no parameter file"));
    }
    /// Puts rows into the table and the catalogue as a read would.
    void setTable(const QList<ParameterFileRow>& rows)
    {
        int r = 0;
        for (const auto& row : rows) {
            // Rows are filled from 1, as row 0 is not a parameter row.
            ++r;
            grid.setCell(r, C::TextColumn, row.text);
            grid.setCell(r, C::NameColumn, row.name);
            grid.setCell(r, C::UnitColumn, row.unit);
            grid.setCell(r, C::ValueColumn, row.value);
            catalogue.setZeilentext(r, 1, row.text);
            // The second language gets a marked text, so that a language switch can be seen in the
            // table.
            catalogue.setZeilentext(r, 2, row.text + QStringLiteral(" (en)"));
        }
        // Both counts include row 0: four parameters give 5.
        catalogue.Zeilenanzahl = r + 1;
        grid.setRowCount(r + 1);
        catalogue.Parameter_Sichern(grid, r);
    }
    // Reads rows 1 up to the row count, the reverse of setTable, so a table can be compared with
    // the list it was made from.
    QList<ParameterFileRow> tableRows() const
    {
        QList<ParameterFileRow> rows;
        for (int r = 1; r < grid.rowCount(); ++r)
            rows << ParameterFileRow{grid.cell(r, 0), grid.cell(r, 1), grid.cell(r, 2), grid.cell(r, 3)};
        return rows;
    }
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    void writeBytes(const QString& p, const QByteArray& bytes) const
    {
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    linktest::LinkRig rig;
    ParCatalogue catalogue;
    ParameterGrid grid;
    RecordingOperationsView view;
    TableViews views{rig.ctx(), catalogue, grid, view};
    ParameterFile file{rig.ctx(), catalogue, grid, view, views, view};
    QTemporaryDir dir;
};

// Covers a row with a unit, one without, a name with a blank and brackets, a value that is no
// number, and characters outside ASCII.
const QList<ParameterFileRow> kRows = {
    {QStringLiteral("Motorstrom"), QStringLiteral("P1010"), QStringLiteral("mA"), QStringLiteral("2000")},
    {QStringLiteral("Geschwindigkeit"), QStringLiteral("P91 (V)"), QString(), QStringLiteral("300")},
    {QStringLiteral("Endstufe"), QStringLiteral("P134"), QString(), QStringLiteral("ON")},
    {QStringLiteral("Übersetzung µ"), QStringLiteral("P1054"), QStringLiteral("U/°"),
     QStringLiteral("-0.25000")},
};

TEST(ParameterFile, SavesTheExactBytesAndReadsThemBackAsTheSameRows)
{
    FileRig f;
    f.setTable(kRows);
    f.view.savePath = f.path("a.par");
    // A fixed clock makes the first line predictable, so the whole file can be compared byte for
    // byte.
    f.file.setNow([] { return QDateTime(QDate(2026, 12, 16), QTime(8, 30)); });
    f.file.save();

    QFile saved(f.view.savePath);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // Lines end in CR LF and the text is Latin-1: DC, B5 and B0 are one byte each. The unit
    // follows in brackets and is left out with its blank when empty. The literal is split after DC
    // because "be" would be read as further hex digits.
    EXPECT_EQ(saved.readAll(), QByteArray("QUEX-Parameter; saved=2026-12-16T08:30:00\r\n"
                                          "Motorstrom:P1010=2000 [mA]\r\n"
                                          "Geschwindigkeit:P91 (V)=300\r\n"
                                          "Endstufe:P134=ON\r\n"
                                          "\xDC"
                                          "bersetzung \xB5:P1054=-0.25000 [U/\xB0]\r\n"));
    EXPECT_FALSE(f.catalogue.Grundansicht); // saving shows and keeps the full view
    EXPECT_TRUE(f.view.errors.isEmpty());
    f.view.transferButton = true; // an opened file not yet written stays offered for writing
    f.file.save();
    EXPECT_TRUE(f.view.transferButton);

    FileRig g;
    // The second rig starts with a different row, so the rows compared below can only come from
    // the file.
    g.setTable({{QStringLiteral("alt"), QStringLiteral("P1"), QString(), QStringLiteral("1")}});
    g.view.openPath = f.view.savePath;
    g.file.open();
    EXPECT_EQ(g.tableRows(), kRows);
    EXPECT_EQ(g.grid.rowCount(), 5);
    EXPECT_EQ(g.catalogue.Zeilenanzahl, 5);
    EXPECT_FALSE(g.view.transferButton); // the port is closed
    // The catalogue takes the file's texts in the current language.
    EXPECT_EQ(g.catalogue.Par_Text(1, 4, ParCatalogue::Text), kRows[3].text);
    EXPECT_EQ(g.catalogue.Par_Text(1, 4, ParCatalogue::Wert), kRows[3].value);
}

TEST(ParameterFile, EveryRowIsSavedWhateverItsNeighboursHold)
{
    FileRig f;
    f.file.setNow([] { return QDateTime(QDate(2026, 12, 16), QTime(8, 30)); });
    const QString header = QStringLiteral("QUEX-Parameter; saved=2026-12-16T08:30:00");
    // The middle row has no text. It must still be written, as ":P2=2 [mm]", and must not end the
    // saving.
    f.setTable({{QStringLiteral("a"), QStringLiteral("P1"), QString(), QStringLiteral("1")},
                {QString(), QStringLiteral("P2"), QStringLiteral("mm"), QStringLiteral("2")},
                {QStringLiteral("c"), QStringLiteral("P3"), QString(), QStringLiteral("3")}});
    EXPECT_EQ(f.file.fileLines(), QStringList({header, QStringLiteral("a:P1=1"), QStringLiteral(":P2=2 [mm]"),
                                               QStringLiteral("c:P3=3")}));
}

TEST(ParameterFile, LineOneSaysWhereTheFileCameFromAndOpeningWarnsOfOtherFirmware)
{
    FileRig f;
    f.rig.ctx().Verbunden = true;
    f.rig.ctx().Antriebsadresse = "3";
    f.rig.ctx().Firmwarenummer = 60512;
    f.file.setNow([] { return QDateTime(QDate(2026, 12, 16), QTime(8, 30)); });
    f.setTable(kRows);
    ASSERT_TRUE(f.file.saveTo(f.path("id.par")));
    const QString header = f.file.fileLines().constFirst();
    EXPECT_EQ(header, QStringLiteral("QUEX-Parameter; drive=3; firmware=60512; saved=2026-12-16T08:30:00"));
    EXPECT_EQ(header.left(14), QStringLiteral("QUEX-Parameter")); // what older readers check

    struct Case
    {
        int firmware;
        bool warned;
    };
    // The same firmware gives no warning and another one does. With 0 the rig is not connected, so
    // there is nothing to compare and the file opens quietly.
    for (const Case c : {Case{60512, false}, Case{60600, true}, Case{0, false}}) {
        FileRig g;
        g.rig.ctx().Verbunden = c.firmware > 0;
        g.rig.ctx().Firmwarenummer = c.firmware;
        ASSERT_TRUE(g.file.openFrom(f.path("id.par")));
        EXPECT_EQ(g.file.openedIdentity(), (ParameterFileIdentity{"3", "60512", "2026-12-16T08:30:00"}));
        EXPECT_TRUE(g.view.titleDetail.contains(QStringLiteral("Firmware 60512")));
        EXPECT_EQ(g.view.warnings.size(), c.warned ? 1 : 0) << c.firmware;
        EXPECT_EQ(g.tableRows(), kRows);
    }

    // Saved again while connected to another drive, the file still says whose values it holds;
    // read from the connected drive, the table is that drive's.
    FileRig k;
    k.rig.ctx().Verbunden = true;
    k.rig.ctx().Antriebsadresse = "1";
    k.rig.ctx().Firmwarenummer = 60600;
    k.file.setNow([] { return QDateTime(QDate(2026, 12, 17), QTime(9, 0)); });
    ASSERT_TRUE(k.file.openFrom(f.path("id.par")));
    // Drive and firmware stay those of the opened file although another drive is connected; only
    // the time is new.
    EXPECT_EQ(k.file.fileLines().constFirst(),
              QStringLiteral("QUEX-Parameter; drive=3; firmware=60512; saved=2026-12-17T09:00:00"));
    k.catalogue.tableFromFile = false; // what a read of the drive leaves
    EXPECT_EQ(k.file.fileLines().constFirst(),
              QStringLiteral("QUEX-Parameter; drive=1; firmware=60600; saved=2026-12-17T09:00:00"));

    // A file without the identity opens as before.
    FileRig h;
    h.writeBytes(h.path("old.par"), "QUEX-Parameter\r\nStrom:P1010=2000 [mA]\r\n");
    h.rig.ctx().Verbunden = true;
    h.rig.ctx().Firmwarenummer = 60600;
    ASSERT_TRUE(h.file.openFrom(h.path("old.par")));
    // A first line without the extra fields gives an empty identity, and so no firmware to warn
    // about even when connected.
    EXPECT_EQ(h.file.openedIdentity(), ParameterFileIdentity{});
    EXPECT_TRUE(h.view.warnings.isEmpty());
}

TEST(ParameterFile, AParameterTheCatalogueDoesNotKnowIsSavedAndSoAreTheRowsAfterIt)
{
    // The catalogue knows the parameters before and after P4711 but not that one, so a save that
    // stopped at an unknown row would lose P1019 too.
    FileRig f;
    for (int lang = 1; lang <= 2; ++lang) {
        f.catalogue.setPar_Text(lang, 1, ParCatalogue::Name, QStringLiteral("P1010"));
        f.catalogue.setPar_Text(lang, 1, ParCatalogue::Text, QStringLiteral("Strom"));
        f.catalogue.setPar_Text(lang, 2, ParCatalogue::Name, QStringLiteral("P1019"));
        f.catalogue.setPar_Text(lang, 2, ParCatalogue::Text, QStringLiteral("Geschwindigkeit"));
    }
    ListingParser parser(f.catalogue, f.grid);
    parser.resetCounters();
    parser.parse(u"P1010=2000 mA\rP4711=3\rP1019=30\rok\r", 1);
    f.catalogue.Zeilenanzahl = parser.row();
    f.grid.setRowCount(parser.row());

    const QStringList lines = f.file.fileLines();
    // The header and three rows. The ASSERT also guards the indexed access below.
    ASSERT_EQ(lines.size(), 4) << lines.join(u'|').toStdString();
    EXPECT_TRUE(lines.at(2).contains(QStringLiteral("P4711=3")));
    EXPECT_TRUE(lines.at(3).contains(QStringLiteral("P1019=30")));
}

TEST(ParameterFile, SplitsHandMadeLines)
{
    struct Case
    {
        const char* line;
        ParameterFileRow row;
    };
    // The text ends at the first ":" and the name at the first "=" after it; what follows is the
    // value up to a "[". So "a:b:P1=x=y" splits into the text "a", the name "b:P1" and the value
    // "x=y". A missing separator leaves its part empty and moves nothing else.
    const Case cases[] = {
        {"Strom:P1010=2000 [mA]", {"Strom", "P1010", "mA", "2000"}},
        {"Strom:P1010=2000", {"Strom", "P1010", "", "2000"}},
        {"P1010=5", {"", "P1010", "", "5"}}, // no ":": empty text
        {"Strom:5", {"Strom", "", "", "5"}}, // no "=": empty name
        {"a:P1=7 [mm", {"a", "P1", "mm", "7"}}, // "[" without "]"
        {"a:P1=7[mm]", {"a", "P1", "mm", "7"}}, // no blank: the digit stays
        {"a:b:P1=x=y", {"a", "b:P1", "", "x=y"}},
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parseParameterFileLine(QString::fromUtf8(c.line)), c.row) << c.line;
}

TEST(ParameterFile, RefusedFilesLeaveTheTableAsItWas)
{
    // The length 7 has to be given because the bytes begin with NUL, which would otherwise end the
    // string at once. The last sample differs from the right first line only in case, so the
    // comparison is case sensitive.
    const QByteArray refused[] = {QByteArray(), QByteArray("\x00\x01\xFF\xFE\r\n\x00", 7),
                                  "Parameter\r\nP1:P1=1\r\n", "quex-parameter\r\n"};
    for (const QByteArray& bytes : refused) {
        FileRig f;
        f.setTable(kRows);
        f.writeBytes(f.path("x.par"), bytes);
        EXPECT_FALSE(f.file.openFrom(f.path("x.par")));
        EXPECT_EQ(f.view.errors, QStringList{QStringLiteral("keine Parameterdatei")});
        EXPECT_EQ(f.tableRows(), kRows);
        // "Label7" is the title the view starts with, so a refused file must not have set another.
        EXPECT_EQ(f.view.titleText, QStringLiteral("Label7"));
    }
    FileRig f;
    EXPECT_FALSE(f.file.openFrom(f.path("missing.par")));
    EXPECT_EQ(f.view.errors.size(), 1);
}

TEST(ParameterFile, AnOverlongRowIsCutAndTheNextRowReadWhole)
{
    FileRig f;
    // The value has 300000 digits. What lies beyond the cut has to be skipped to the line end, or
    // it would come back as a row of its own in place of P2.
    const QByteArray bytes = "QUEX-Parameter\r\nt1:P1=" + QByteArray(300000, '7') + "\r\nt2:P2=2\r\n";
    f.writeBytes(f.path("wide.par"), bytes);
    EXPECT_TRUE(f.file.openFrom(f.path("wide.par")));
    EXPECT_EQ(f.grid.cell(1, C::NameColumn), QStringLiteral("P1"));
    EXPECT_LT(f.grid.cell(1, C::ValueColumn).size(), 5000);
    EXPECT_EQ(f.grid.cell(2, C::NameColumn), QStringLiteral("P2"));
    EXPECT_EQ(f.grid.cell(2, C::ValueColumn), QStringLiteral("2"));
}

TEST(ParameterFile, CrLfAndALoneCrEndALineAndAControlCharacterNeverReachesAValue)
{
    // The same three rows with every kind of line end; a row with a control character in its
    // value is left out and named by its line number.
    struct Case
    {
        const char* what;
        QByteArray bytes;
        QList<int> unreadable;
    };
    const Case cases[] = {
        {"CR LF", "QUEX-Parameter\r\nt1:P1=1\r\nt2:P2=2\r\nt3:P3=3\r\n", {}},
        {"CR only", "QUEX-Parameter\rt1:P1=1\rt2:P2=2\rt3:P3=3\r", {}},
        {"LF only, no end at the end", "QUEX-Parameter\nt1:P1=1\nt2:P2=2\nt3:P3=3", {}},
        {"mixed", "QUEX-Parameter\r\nt1:P1=1\nt2:P2=2\rt3:P3=3\r\n", {}},
        {"a control character",
         "QUEX-Parameter\r\nt1:P1=1\r\nx:P9=1\x01"
         "2\r\nt2:P2=2\r\nt3:P3=3\r\n",
         {3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FileRig f;
        f.writeBytes(f.path("ends.par"), c.bytes);
        ASSERT_TRUE(f.file.openFrom(f.path("ends.par")));
        // Row 0 and three rows in each case: the unreadable line takes up no table row, so P2 and
        // P3 still land in rows 2 and 3.
        ASSERT_EQ(f.grid.rowCount(), 4);
        for (int r = 1; r <= 3; ++r) {
            EXPECT_EQ(f.grid.cell(r, C::NameColumn), QStringLiteral("P%1").arg(r));
            EXPECT_EQ(f.grid.cell(r, C::ValueColumn), QString::number(r));
        }
        if (c.unreadable.isEmpty()) {
            EXPECT_TRUE(f.view.warnings.isEmpty()) << f.view.warnings.join('|').toStdString();
        } else {
            ASSERT_EQ(f.view.warnings.size(), 1);
            EXPECT_TRUE(f.view.warnings.first().endsWith(QStringLiteral(": 3")))
                << f.view.warnings.first().toStdString();
        }
    }
}

TEST(ParameterFile, ReadsTheFirst200RowsOfALongFileAndSaysSo)
{
    FileRig f;
    QByteArray bytes = "QUEX-Parameter\r\n";
    for (int i = 1; i <= 10000; ++i)
        bytes +=
            "t" + QByteArray::number(i) + ":P" + QByteArray::number(i) + "=" + QByteArray::number(i) + "\r\n";
    // Of the 10000 rows only 200 are taken, which makes a row count of 201 with row 0. The rest
    // must bring one warning, not one for each row.
    f.writeBytes(f.path("long.par"), bytes);
    EXPECT_TRUE(f.file.openFrom(f.path("long.par")));
    EXPECT_EQ(f.grid.rowCount(), 201);
    EXPECT_EQ(f.grid.cell(200, C::NameColumn), QStringLiteral("P200"));
    EXPECT_EQ(f.view.warnings.size(), 1);

    FileRig exact; // 200 rows fit without a warning
    // Cutting in front of row 201 leaves the header and exactly 200 rows, the largest file that
    // fits.
    exact.writeBytes(exact.path("200.par"), bytes.left(bytes.indexOf("t201:")));
    EXPECT_TRUE(exact.file.openFrom(exact.path("200.par")));
    EXPECT_EQ(exact.grid.rowCount(), 201);
    EXPECT_TRUE(exact.view.warnings.isEmpty());
}

TEST(ParameterFile, P265SwitchesTheLanguageBeforeTheRowsAreFilled)
{
    FileRig f;
    f.rig.port.active = true;
    int switches = 0;
    // Does what the program's own reaction to a language change would do to the table, so a switch
    // coming after the rows were filled would overwrite their texts.
    QObject::connect(&f.rig.ctx().events, &quex::LinkEvents::languageChanged, [&] {
        ++switches;
        // A language switch relabels the text column; the file's rows come after it.
        f.catalogue.Sprachauswahl(f.rig.texts.Sprachindex(), 0, f.grid);
    });
    f.writeBytes(f.path("en.par"),
                 "QUEX-Parameter\r\nCurrent:P1010=2000 [mA]\r\nLanguage:P265=1\r\nSpeed:P1019=30\r\n");
    EXPECT_TRUE(f.file.openFrom(f.path("en.par")));
    EXPECT_EQ(switches, 1);
    // The value 1 of P265 in the file selects language index 2.
    EXPECT_EQ(f.rig.texts.Sprachindex(), 2);
    EXPECT_EQ(f.grid.cell(1, C::TextColumn), QStringLiteral("Current"));
    EXPECT_EQ(f.catalogue.Par_Text(2, 1, ParCatalogue::Text), QStringLiteral("Current"));
    EXPECT_EQ(f.grid.rowCount(), 4);
    EXPECT_TRUE(f.view.transferButton); // the port is open
}

TEST(ParameterFile, RowsThatDoNotLineUpWithTheLastReadKeepTheirOwnTextsInEveryLanguage)
{
    FileRig f;
    f.setTable(kRows);
    // The file lacks the first two rows of the table and adds one the catalogue does not know.
    f.writeBytes(f.path("short.par"), "QUEX-Parameter\r\nEndstufe:P134=OFF\r\n\xDC"
                                      "bersetzung \xB5:P1054=-0.5 [U/\xB0]\r\n"
                                      "Neu:P1999=1\r\n");
    ASSERT_TRUE(f.file.openFrom(f.path("short.par")));
    // Switches to the second language and back, since a text lost on the way would show only on
    // the return.
    for (int lang : {2, 1}) {
        f.catalogue.Sprachauswahl(lang, 0, f.grid);
        const QString en = lang == 2 ? QStringLiteral(" (en)") : QString();
        EXPECT_EQ(f.grid.cell(1, C::TextColumn), QStringLiteral("Endstufe") + en);
        EXPECT_EQ(f.grid.cell(2, C::TextColumn), QStringLiteral("Übersetzung µ") + en);
        // Without an entry in the catalogue there is just the file's own text, so both languages
        // show the same one.
        EXPECT_EQ(f.grid.cell(3, C::TextColumn), QStringLiteral("Neu"));
    }
}

TEST(ParameterFile, TitleShowsShortNamesWholeAndLongOnesByTheirEnd)
{
    // This name has 26 characters, the longest that is shown whole. From 27 on, the last 26 are
    // shown behind "\...".
    EXPECT_EQ(shortenedFileName(QStringLiteral("/tmp/abcdefghijklmnopq.par")),
              QStringLiteral("/tmp/abcdefghijklmnopq.par"));
    const QString forty = QStringLiteral("/home/user/anlagen/maschine-07/drive.par");
    ASSERT_EQ(forty.size(), 40);
    EXPECT_EQ(shortenedFileName(forty), QStringLiteral("\\...") + forty.right(26));
    EXPECT_EQ(shortenedFileName(QString(27, u'x')), QStringLiteral("\\...") + QString(26, u'x'));
}

TEST(ParameterFile, AFailedSaveShowsAnErrorAndChangesNoTitle)
{
    FileRig f;
    f.setTable(kRows);
    // The target is a directory: no file can take its place.
    ASSERT_TRUE(QDir(f.dir.path()).mkdir(QStringLiteral("taken.par")));
    EXPECT_FALSE(f.file.saveTo(f.path("taken.par")));
    // The second way to fail is a folder that does not exist. Each attempt adds its own error,
    // which makes two.
    EXPECT_FALSE(f.file.saveTo(f.path("nodir/new.par")));
    EXPECT_EQ(f.view.errors.size(), 2);
    EXPECT_EQ(f.view.titleText, QStringLiteral("Label7"));
    // The failed save must leave what was at the target in place.
    EXPECT_TRUE(QFileInfo(f.path("taken.par")).isDir());
}

} // namespace
