// The parameter history on disk: snapshots kept as parameter files in one folder per drive,
// never overwritten, listed newest first with what changed, old ones let go by the retention
// rule, and a foreign or broken file in the folder listed as unreadable and never touched.

#include "params/ParameterHistory.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace quex;

namespace {

// UTC keeps the expected names free of the machine's time zone, and the milliseconds are there
// because the names carry them: 09:48:12.345 becomes T094812.345Z.
const QDateTime kNow = QDateTime(QDate(2026, 12, 18), QTime(9, 48, 12, 345), Qt::UTC);

// The order is address, firmware, rate, interface, serial, port. With the defaults there is no
// serial number, so the folder is COM1-address-1, which the tests hand to list() and find().
DriveIdentity drive(const QString& serial = {}, const QString& address = QStringLiteral("1"))
{
    return {address, QStringLiteral("50612"), QStringLiteral("19200"), QStringLiteral("RS232"),
            serial,  QStringLiteral("COM1")};
}

// Each argument replaces one value, so a test knows how many differences to expect. P42 has no
// unit, which covers the file line without square brackets.
QList<ParameterFileRow> rows(const QString& p41 = QStringLiteral("300"),
                             const QString& p42 = QStringLiteral("20"))
{
    return {{QStringLiteral("Referenzgeschwindigkeit"), QStringLiteral("P41"), QStringLiteral("U/min"), p41},
            {QStringLiteral("Referenzbeschleunigung"), QStringLiteral("P42"), QString(), p42},
            {QStringLiteral("Seriennummer"), QStringLiteral("P1119"), QString(), QStringLiteral("0")}};
}

// A file that is gone or cannot be opened gives an empty array, so a comparison with the expected
// content fails.
QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ASSERT_TRUE needs a function returning void, and a failure leaves this helper but not the
// calling test. The file closes when f goes out of scope, before the history reads the folder.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

TEST(ParameterHistory, ASnapshotIsAParameterFileThatSaysWhoseAndWhyAndIsNeverOverwritten)
{
    QTemporaryDir dir;
    ParameterHistory history(dir.path());
    const ParameterHistory::Saved first = history.save(drive(), QStringLiteral("write"), rows(), kNow);
    ASSERT_TRUE(first.ok) << first.error.toStdString();
    EXPECT_EQ(first.path, dir.path() + "/COM1-address-1/20261218T094812.345Z-write.par");
    const QByteArray bytes = bytesOf(first.path);
    // Line 1 is the identity line every parameter file has, with the snapshot's facts after it;
    // the rows are the file format's own, CRLF.
    EXPECT_TRUE(bytes.startsWith("QUEX-Parameter; drive=1; firmware=50612; saved=2026-12-18T09:48:12.345Z; "
                                 "rate=19200; interface=RS232; port=COM1; reason=write\r\n"))
        << bytes.toStdString();
    EXPECT_TRUE(
        bytes.contains("Referenzgeschwindigkeit:P41=300 [U/min]\r\nReferenzbeschleunigung:P42=20\r\n"));
    // The line is cut before its CR; the facts a snapshot adds, such as the reason, must not keep
    // the header parser from finding drive and firmware.
    const ParameterFileIdentity opened =
        parseParameterFileHeader(QString::fromLatin1(bytes.left(bytes.indexOf('\r'))));
    EXPECT_EQ(opened.drive, "1");
    EXPECT_EQ(opened.firmware, "50612");

    // The same millisecond again: a second file beside the first, named a millisecond later so
    // that the names keep the order; the first stays as it was.
    const ParameterHistory::Saved second =
        history.save(drive(), QStringLiteral("Set value!"), rows("400"), kNow);
    ASSERT_TRUE(second.ok);
    EXPECT_NE(second.path, first.path);
    // The reason is made fit for a file name: lower case, with the blank and the exclamation mark
    // each turned into a hyphen.
    EXPECT_TRUE(second.path.endsWith("/20261218T094812.346Z-set-value-.par")) << second.path.toStdString();
    EXPECT_EQ(bytesOf(first.path), bytes);
    const ParameterHistory::Saved third =
        history.save(drive(), QStringLiteral("write"), rows("400", "25"), kNow.addSecs(60));
    ASSERT_TRUE(third.ok);

    // Newest first, each with the number of values that differ from the one before.
    const QList<Snapshot> list = history.list(QStringLiteral("COM1-address-1"));
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list.at(0).path, third.path);
    // Third against second: P41 is 400 in both and P42 goes from 20 to 25, so one. Second against
    // first: P41 goes from 300 to 400, again one.
    EXPECT_EQ(list.at(0).changedFromPrevious, 1);
    EXPECT_EQ(list.at(1).changedFromPrevious, 1);
    EXPECT_EQ(list.at(2).changedFromPrevious, -1) << "the first of a drive has nothing before it";
    EXPECT_EQ(list.at(0).reason, "write");
    EXPECT_EQ(list.at(0).identity.rate, "19200");
    EXPECT_EQ(list.at(2).rows, rows());
    // Address and folder give the newest snapshot of that drive, an id gives that very snapshot,
    // and an address without a snapshot in the folder gives an empty result.
    EXPECT_EQ(history.find(QStringLiteral("1"), QStringLiteral("COM1-address-1"))->path, third.path);
    EXPECT_EQ(history.find(list.at(1).id())->path, list.at(1).path);
    EXPECT_FALSE(history.find(QStringLiteral("4"), QStringLiteral("COM1-address-1")));
}

TEST(ParameterHistory, TheFolderIsTheSerialNumberWhereTheDriveHasOneElseThePortAndAddress)
{
    struct Case
    {
        DriveIdentity id;
        const char* folder;
    };
    // A serial number wins over port and address, but "0" counts as none, like an empty one. Slash
    // and blank become underscores, so "../x y" stays a single folder name instead of a path
    // upwards.
    const Case cases[] = {
        {drive(QStringLiteral("123456")), "serial-123456"},
        {drive(QStringLiteral("123456"), QStringLiteral("7")),
         "serial-123456"}, // a new address: the same drive
        {drive(QStringLiteral("0"), QStringLiteral("7")), "COM1-address-7"},
        {drive(QString(), QStringLiteral("7")), "COM1-address-7"},
        {{"3", "1", "9600", "RS485", "", "usb-FTDI_FT232R_USB_UART_A1B2C3-if00-port0"},
         "usb-FTDI_FT232R_USB_UART_A1B2C3-if00-port0-address-3"},
        {drive(QStringLiteral("../x y")), "serial-.._x_y"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.id.folderName(), c.folder) << c.folder;
}

TEST(ParameterHistory, OldSnapshotsGoButTheLast30DaysTheLast50AndTheOldestStay)
{
    struct Case
    {
        const char* what;
        int count;
        int daysApart; // between neighbours, the newest taken now
        int kept;
    };
    // Of 60 snapshots the newest 50 and the very first stay, 51, and nine go. Five are fewer than
    // 50, so an age of up to 191 days does not matter.
    const Case cases[] = {
        {"all within 30 days: every one stays", 80, 0, 80},
        {"all older: the newest 50 and the oldest", 60, 1, 51},
        {"few: nothing goes however old", 5, 40, 5},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        ParameterHistory history(dir.path());
        // Taken one after another, oldest first, as they come.
        QDateTime first = kNow.addDays(-(c.count - 1) * c.daysApart - (c.daysApart ? 31 : 0));
        QString oldest;
        for (int i = 0; i < c.count; ++i) {
            // The seconds keep the times apart where daysApart is 0. Otherwise the 31 days taken
            // off above move even the newest out of the 30 days before kNow: the 60 daily ones
            // start 90 days back.
            const QDateTime at = first.addDays(i * c.daysApart).addSecs(i);
            const ParameterHistory::Saved s =
                history.save(drive(), QStringLiteral("write"), rows(QString::number(i)), at);
            ASSERT_TRUE(s.ok);
            if (i == 0)
                oldest = s.path;
        }
        EXPECT_EQ(history.list(QStringLiteral("COM1-address-1")).size(), c.kept) << c.what;
        // The count alone would not show which file was kept.
        EXPECT_TRUE(QFile::exists(oldest)) << c.what;
    }
}

TEST(ParameterHistory, AForeignOrBrokenFileIsListedAsUnreadableAndNeverDeletedOrOverwritten)
{
    QTemporaryDir dir;
    ParameterHistory history(dir.path());
    const QString folder = dir.path() + "/COM1-address-1";
    ASSERT_TRUE(QDir().mkpath(folder));
    // Old names the rule would let go were they snapshots; the newest one has the very name
    // the next snapshot would take.
    const QString name = ParameterHistory::fileName(kNow, QStringLiteral("write"));
    // A header without a reason, a control byte in a value and a header without rows each make a
    // file unreadable as a snapshot. The third literal is split after \x01 because a hex escape
    // would take the following 00 as further digits.
    const struct
    {
        QString name;
        QByteArray bytes;
    } foreign[] = {
        {"20200101T000000.000Z-write.par", "not a parameter file\r\n"},
        {"20200101T000001.000Z-write.par", "QUEX-Parameter; drive=1\r\nText:P41=300\r\n"}, // saved by hand
        {"20200101T000002.000Z-write.par", "QUEX-Parameter; reason=write\r\nText:P41=3\x01"
                                           "00\r\n"},
        {"notes.txt", "the customer's own notes\n"},
        {name, "QUEX-Parameter; reason=write\r\n"}, // a snapshot without a value
    };
    for (const auto& f : foreign)
        writeBytes(folder + '/' + f.name, f.bytes);
    // Daily snapshots from 60 days to one day before kNow, 61 with the last one below: enough for
    // the retention rule to remove some while the foreign files lie beside them.
    for (int i = 0; i < 60; ++i)
        ASSERT_TRUE(history
                        .save(drive(), QStringLiteral("write"), rows(QString::number(i)),
                              kNow.addDays(-60 + i).addSecs(-1))
                        .ok);
    ASSERT_TRUE(history.save(drive(), QStringLiteral("write"), rows(), kNow).ok);

    const QList<Snapshot> list = history.list(QStringLiteral("COM1-address-1"));
    QStringList unreadable;
    for (const Snapshot& s : list)
        if (!s.readable) {
            unreadable << QFileInfo(s.path).fileName();
            EXPECT_FALSE(s.problem.isEmpty());
        }
    EXPECT_EQ(unreadable.size(), 5) << unreadable.join(", ").toStdString();
    // This catches deletion as well as overwriting, since bytesOf() gives an empty array for a
    // file that is gone.
    for (const auto& f : foreign)
        EXPECT_EQ(bytesOf(folder + '/' + f.name), f.bytes) << f.name.toStdString();
    EXPECT_TRUE(list.last().readable == false) << "unreadable files come last";
    EXPECT_TRUE(list.first().readable);
}

TEST(ParameterHistory, AFolderThatCannotBeWrittenSaysWhyAndKeepsNothingHalf)
{
    QTemporaryDir dir;
    // A plain file already holds the path, so no folder can be made there and save() has to fail.
    writeBytes(dir.filePath("history"), "a file where the folder should be");
    ParameterHistory history(dir.filePath("history"));
    const ParameterHistory::Saved s = history.save(drive(), QStringLiteral("write"), rows(), kNow);
    EXPECT_FALSE(s.ok);
    EXPECT_TRUE(s.error.contains(dir.filePath("history"))) << s.error.toStdString();
    EXPECT_FALSE(history.save(drive(), QStringLiteral("write"), {}, kNow).ok) << "no rows, no snapshot";
}

TEST(ParameterHistory, DifferencesNameEveryChangedAddedAndMissingValue)
{
    QList<ParameterFileRow> after = rows("400");
    after.removeLast();
    after << ParameterFileRow{"Neu", "P99", "", "1"};
    const QList<ValueDifference> d = ParameterHistory::differences(rows(), after);
    ASSERT_EQ(d.size(), 3);
    // Changed and added values come in the order of the newer rows, then the missing ones; the
    // equal P42 is left out. Name comes before text here, the reverse of ParameterFileRow, and an
    // empty string marks the side without the value.
    EXPECT_EQ(d.at(0), (ValueDifference{"P41", "Referenzgeschwindigkeit", "U/min", "300", "400"}));
    EXPECT_EQ(d.at(1), (ValueDifference{"P99", "Neu", "", "", "1"}));
    EXPECT_EQ(d.at(2), (ValueDifference{"P1119", "Seriennummer", "", "0", ""}));
    EXPECT_TRUE(ParameterHistory::differences(rows(), rows()).isEmpty());
}
