// The drive's history through quex-cli against quex-sim: every write and set keeps what the
// drive held first, a change without a snapshot does not start unless asked, and a snapshot
// lists, compares and restores as a parameter file writes.

#include "CliFixture.h"

#include <QDirIterator>
#include <QStandardPaths>

namespace {

/// The snapshots of one drive's folder as history list --json gives them, newest first.
QJsonArray snapshotsOf(const CliRun& list, const QString& drive)
{
    for (const QJsonValue& d : list.json().value("drives").toArray())
        if (d.toObject().value("drive").toString() == drive)
            return d.toObject().value("snapshots").toArray();
    return {};
}

QString valueIn(const QByteArray& parFile, const QByteArray& name)
{
    for (const QByteArray& line : parFile.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (line.mid(colon + 1).startsWith(name + '=')) {
            QByteArray value = line.mid(colon + 1 + name.size() + 1).trimmed();
            const qsizetype unit = value.indexOf(" [");
            return QString::fromLatin1(unit < 0 ? value : value.left(unit));
        }
    }
    return {};
}

TEST_F(Cli, AHalfRefusedWriteKeepsWhatTheDriveHeldAndARestoreBringsItBack)
{
    ASSERT_EQ(cli({"set", "P41=1234"}).exit, 0);
    ASSERT_EQ(cli({"read", "--out", path("drive.par")}).exit, 0);
    QByteArray file = readFile("drive.par");
    ASSERT_TRUE(file.contains(":P41=1234 [") && file.contains(":P42="));
    // One value the drive takes, one it refuses.
    file.replace(":P41=1234 [", ":P41=555 [");
    const qsizetype p42 = file.indexOf(":P42=") + 5;
    file.replace(p42, file.indexOf(' ', p42) - p42, "99999");
    writeFile("half.par", file);

    const CliRun write = cli({"write", path("half.par"), "--json"});
    EXPECT_EQ(write.exit, 1) << text(write).toStdString();
    EXPECT_EQ(rowNamed(write.json().value("rows").toArray(), "P42").value("outcome").toString(), "refused");
    const QString kept = write.json().value("snapshot").toString();
    ASSERT_TRUE(kept.startsWith(historyRoot() + "/COM1-address-1/")) << text(write).toStdString();

    const CliRun list = cli({"history", "list", "--json"});
    ASSERT_EQ(list.exit, 0) << text(list).toStdString();
    const QJsonArray snapshots = snapshotsOf(list, "COM1-address-1");
    ASSERT_EQ(snapshots.size(), 2) << text(list).toStdString();
    const QJsonObject newest = snapshots.at(0).toObject();
    EXPECT_EQ(newest.value("path").toString(), kept);
    EXPECT_EQ(newest.value("reason").toString(), "write");
    EXPECT_EQ(newest.value("changed").toInt(), 1) << "P41 changed between the set's snapshot and the write's";
    EXPECT_EQ(snapshots.at(1).toObject().value("reason").toString(), "set");
    EXPECT_TRUE(snapshots.at(1).toObject().value("changed").isNull());
    // A parameter file with its identity line, holding what the drive held before the write.
    const QByteArray snapshot = [&] {
        QFile f(kept);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    EXPECT_TRUE(snapshot.startsWith("QUEX-Parameter; drive=1; firmware="))
        << snapshot.left(200).toStdString();
    EXPECT_EQ(valueIn(snapshot, "P41"), "1234");

    // Against the drive now: the value that went in. Between the two snapshots: the set's.
    const CliRun now = cli({"history", "diff", "1", "--json"});
    EXPECT_EQ(now.exit, 1) << text(now).toStdString();
    const QJsonObject p41 = rowNamed(now.json().value("differing").toArray(), "P41");
    EXPECT_EQ(p41.value("before").toString(), "1234");
    EXPECT_EQ(p41.value("after").toString(), "555");
    const CliRun between = cli({"history", "diff", "2", "1", "--drive", "COM1-address-1"});
    EXPECT_EQ(between.exit, 1);
    EXPECT_TRUE(between.out.contains("P41 ") && between.out.contains("300") && between.out.contains("1234"))
        << text(between).toStdString();

    const CliRun restore = cli({"history", "restore", "1", "--verify", "--json"});
    EXPECT_EQ(restore.exit, 0) << text(restore).toStdString();
    EXPECT_EQ(restore.json().value("refused").toInt(), 0);
    EXPECT_EQ(cli({"get", "P41"}).out, "P41=1234\n");
    // The restore kept what it replaced: it can itself be undone.
    const QJsonArray after = snapshotsOf(cli({"history", "--json"}), "COM1-address-1");
    ASSERT_EQ(after.size(), 3);
    EXPECT_EQ(after.at(0).toObject().value("reason").toString(), "restore");
    const CliRun shown = cli({"history", "show", "1", "--json"});
    EXPECT_EQ(rowNamed(shown.json().value("rows").toArray(), "P41").value("value").toString(), "555");
    EXPECT_EQ(cli({"history", "diff", "3", "--json"}).exit, 1) << "the first snapshot's P41 was 300";
}

TEST_F(Cli, ADriveSilentBeforeTheSnapshotGetsNoChangeAndOneSilentMidWriteLeavesItsSnapshot)
{
    // Silent while its parameters are read for the snapshot: nothing is sent after the read.
    QProcess set;
    start(set, {"set", "P41=777", "--trace"});
    QByteArray seen;
    ASSERT_TRUE(waitForErr(set, "TX ParameterListing", seen)) << seen.toStdString();
    ASSERT_EQ(control("linkloss on"), "ok\n");
    CliRun r = finish(set, 20000);
    r.err.prepend(seen);
    EXPECT_EQ(r.exit, 3) << text(r).toStdString();
    EXPECT_TRUE(r.err.contains("no snapshot of the drive's parameters could be kept"))
        << r.err.right(400).toStdString();
    EXPECT_TRUE(r.err.contains("nothing was changed"));
    EXPECT_FALSE(r.err.contains("P41=777\\r")) << "the value never went out";
    ASSERT_EQ(control("linkloss off"), "ok\n");
    EXPECT_EQ(cli({"get", "P41"}).out, "P41=300\n");

    // Silent in the middle of a write: the snapshot taken before it holds the drive's values.
    ASSERT_EQ(cli({"read", "--out", path("drive.par")}).exit, 0);
    QByteArray file = readFile("drive.par");
    file.replace(":P41=300 [", ":P41=888 [");
    writeFile("changed.par", file);
    ASSERT_EQ(control("delay 20"), "ok\n");
    QProcess write;
    start(write, {"write", path("changed.par"), "--trace"});
    seen.clear();
    ASSERT_TRUE(waitForErr(write, "TX CheckedWrite", seen)) << seen.toStdString();
    ASSERT_EQ(control("linkloss on"), "ok\n");
    r = finish(write, 30000);
    EXPECT_NE(r.exit, 0) << text(r).toStdString();
    ASSERT_EQ(control("linkloss off"), "ok\n");
    ASSERT_EQ(control("delay 0"), "ok\n");
    const CliRun shown = cli({"history", "show", "1", "--json"});
    ASSERT_EQ(shown.exit, 0) << text(shown).toStdString();
    EXPECT_EQ(shown.json().value("snapshot").toObject().value("reason").toString(), "write");
    EXPECT_EQ(rowNamed(shown.json().value("rows").toArray(), "P41").value("value").toString(), "300");
    EXPECT_EQ(cli({"history", "restore", "1", "--verify"}).exit, 0);
    EXPECT_EQ(cli({"get", "P41"}).out, "P41=300\n");
}

TEST_F(Cli, ARestoreOfASnapshotTakenBeforeAnAddressChangeBringsTheDriveBackThere)
{
    ASSERT_EQ(cli({"set", "P1050=5"}).exit, 0);
    ASSERT_EQ(cli({"set", "P41=777", "--address", "5"}).exit, 0);
    // Without a serial number the drive is known by port and address: two folders now.
    const CliRun all = cli({"history", "list", "--all", "--json"});
    const QJsonArray before = snapshotsOf(all, "COM1-address-1");
    ASSERT_EQ(before.size(), 1) << text(all).toStdString();
    ASSERT_EQ(snapshotsOf(all, "COM1-address-5").size(), 1);
    const QString id = before.at(0).toObject().value("id").toString();

    const CliRun r = cli(
        {"history", "restore", id, "--address", "5", "--include-address", "--verify", "--store", "--json"});
    ASSERT_EQ(r.exit, 0) << text(r).right(1200).toStdString();
    EXPECT_EQ(r.json().value("followed").toArray().at(0).toString(), "address 5 -> 1");
    EXPECT_EQ(r.json().value("file").toString(), before.at(0).toObject().value("path").toString());
    const CliRun get = cli({"get", "P41", "P1050", "--address", "1"});
    EXPECT_EQ(get.out, "P41=300\nP1050=1\n") << text(get).toStdString();
    // What the drive held at address 5 was kept before the restore, in that address's folder.
    const QJsonArray at5 = snapshotsOf(cli({"history", "list", "--all", "--json"}), "COM1-address-5");
    ASSERT_EQ(at5.size(), 2);
    EXPECT_EQ(at5.at(0).toObject().value("reason").toString(), "restore");
    EXPECT_EQ(at5.at(0).toObject().value("changed").toInt(), 1);
}

class CliFullDisk : public Cli
{
protected:
    QString dataHome() const override { return dir.filePath(QStringLiteral("full")); }
};

TEST_F(CliFullDisk, AHistoryThatCannotBeWrittenStopsTheChangeUnlessToldToGoOnWithout)
{
    // A full disk, as a tmpfs of 4 KiB in a mount namespace of the tool's own where the system
    // allows one; in any case a history folder that cannot be made (a file stands in its way).
    const QString unshare = QStandardPaths::findExecutable(QStringLiteral("unshare"));
    const bool tmpfs =
        !unshare.isEmpty()
        && QProcess::execute(unshare, {"-rm", "sh", "-c", "mount -t tmpfs -o size=4k tmpfs /mnt"}) == 0;
    struct Case
    {
        const char* what;
        bool viaTmpfs;
        const char* reason;
    };
    QList<Case> cases{{"a file in the way", false, "cannot be made"}};
    if (tmpfs)
        cases << Case{"a full disk", true, "No space left on device"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(dataHome()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(dataHome() + "/quex"));
        if (!c.viaTmpfs)
            writeFile("full/quex/history", "in the way");
        const auto run = [&](const QStringList& args) {
            if (!c.viaTmpfs)
                return cli(args);
            QProcess p;
            p.setWorkingDirectory(dir.path());
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome());
            p.setProcessEnvironment(env);
            p.start(unshare,
                    QStringList{"-rm", "sh", "-c", "mount -t tmpfs -o size=4k tmpfs \"$0\" && exec \"$@\"",
                                dataHome() + "/quex", QStringLiteral(QUEX_CLI_BIN)}
                        + args);
            return finish(p);
        };
        const CliRun refused = run({"set", "P41=321", "--json"});
        EXPECT_EQ(refused.exit, 2) << text(refused).toStdString();
        EXPECT_TRUE(refused.err.contains("no snapshot of the drive's parameters could be kept")
                    && refused.err.contains(c.reason) && refused.err.contains("--no-snapshot"))
            << refused.err.toStdString();
        EXPECT_EQ(refused.json().value("error").toObject().value("kind").toString(), "usage");
        EXPECT_EQ(cli({"get", "P41"}).out, "P41=300\n") << "nothing was sent";

        const CliRun anyway = run({"set", "P41=321", "--no-snapshot", "--json"});
        EXPECT_EQ(anyway.exit, 0) << text(anyway).toStdString();
        EXPECT_TRUE(anyway.json().value("snapshot").isNull());
        EXPECT_EQ(cli({"get", "P41"}).out, "P41=321\n");
        ASSERT_EQ(cli({"set", "P41=300", "--no-snapshot"}).exit, 0);
    }
}

class CliBusHistory : public Cli
{
protected:
    QStringList drives() const override { return {"--rs485", "--drive", "1:19200", "--drive", "7:19200"}; }
};

TEST_F(CliBusHistory, TwoDrivesOnOneBusKeepHistoriesOfTheirOwn)
{
    ASSERT_EQ(cli({"set", "P41=401", "--address", "1"}).exit, 0);
    ASSERT_EQ(cli({"set", "P41=407", "--address", "7"}).exit, 0);
    ASSERT_EQ(cli({"set", "P41=417", "--address", "7"}).exit, 0);

    const CliRun all = cli({"history", "list", "--all", "--json"});
    ASSERT_EQ(all.exit, 0) << text(all).toStdString();
    const QJsonArray one = snapshotsOf(all, "COM1-address-1");
    const QJsonArray seven = snapshotsOf(all, "COM1-address-7");
    ASSERT_EQ(one.size(), 1) << text(all).toStdString();
    ASSERT_EQ(seven.size(), 2);
    EXPECT_EQ(seven.at(0).toObject().value("address").toString(), "7");
    EXPECT_EQ(seven.at(0).toObject().value("interface").toString(), "RS485");
    EXPECT_EQ(seven.at(0).toObject().value("changed").toInt(), 1);
    // Each snapshot is its own drive's listing.
    const CliRun shown = cli({"history", "show", "1", "--address", "7", "--json"});
    EXPECT_EQ(rowNamed(shown.json().value("rows").toArray(), "P1050").value("value").toString(), "7");
    EXPECT_EQ(rowNamed(shown.json().value("rows").toArray(), "P41").value("value").toString(), "407");

    // The list of a drive on the port is that drive's alone.
    const CliRun list7 = cli({"history", "--address", "7"});
    EXPECT_EQ(list7.exit, 0);
    EXPECT_TRUE(list7.out.contains("drive COM1-address-7") && !list7.out.contains("COM1-address-1"))
        << text(list7).toStdString();
    const CliRun diff1 = cli({"history", "diff", "1", "--address", "1", "--json"});
    EXPECT_EQ(diff1.exit, 1);
    EXPECT_EQ(rowNamed(diff1.json().value("differing").toArray(), "P41").value("after").toString(), "401");

    // An unknown snapshot is a usage error, and nothing is touched.
    EXPECT_EQ(cli({"history", "restore", "9", "--address", "7"}).exit, 2);
    EXPECT_EQ(cli({"history", "show", "COM1-address-7/nothing.par"}).exit, 2);
}

} // namespace
