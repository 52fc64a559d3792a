// The traffic records: how bytes are made visible, the log line, the feed's tap on the port,
// and the log writer's bounded buffer.

#include "LinkFixture.h"
#include "link/Traffic.h"
#include "link/TrafficLogWriter.h"

#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using quex::TrafficRecord;

// The mapping must lose nothing, so the characters that start an escape are escaped themselves.
// Text that already looks like one, such as <0x41>, comes out as <0x3C>0x41> and cannot be
// mistaken for the single byte 0x41.
TEST(Traffic, BytesAreMadeVisibleWithoutLosingAny)
{
    struct Row
    {
        QByteArray bytes;
        QByteArray shown;
    };
    // The explicit length 3 keeps the embedded zero in the third row; built from the plain
    // literal, the array would end at the zero and hold only "a".
    const Row rows[] = {
        {"#1P51?\r", "#1P51?\\r"},           {"P51=360 \n\r", "P51=360 \\n\\r"},
        {QByteArray("a\0b", 3), "a<0x00>b"}, {"\x1b\x7f\xfc", "<0x1B><0x7F><0xFC>"},
        {"<0x41>\\", "<0x3C>0x41>\\\\"},     {"\t", "\\t"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(quex::visibleBytes(r.bytes), r.shown) << r.bytes.toHex().constData();
    EXPECT_EQ(quex::hexBytes("#1\r"), "23 31 0D");
}

// Only digits directly after the hash are an address. In "#P336?" they belong to the parameter, so
// the line counts as having none, just like a line without a hash.
TEST(Traffic, AddressOfALine)
{
    EXPECT_EQ(quex::addressOfLine("#12P51?\r"), 12);
    EXPECT_EQ(quex::addressOfLine("#*P1050?\r"), TrafficRecord::kBroadcast);
    EXPECT_EQ(quex::addressOfLine("#P336?\r"), TrafficRecord::kNoAddress);
    EXPECT_EQ(quex::addressOfLine("ok\r"), TrafficRecord::kNoAddress);
}

TEST(Traffic, TheLogLineHasItsDocumentedFields)
{
    TrafficRecord r;
    // The last three digits are the milliseconds and appear as .123; the rest is 05:46:40 on
    // 2025-12-06 in UTC, so the expected text does not depend on the time zone of the machine.
    r.wallMs = 1'765'000'000'123;
    r.sinceConnectMs = 4711;
    r.sent = true;
    r.inFlight = true;
    r.kind = quex::CommandKind::StatusQuery;
    r.address = 7;
    r.bytes = "#7P51?\r";
    EXPECT_EQ(quex::trafficLogLine(r), "2025-12-06T05:46:40.123Z 4711 TX StatusQuery 7 #7P51?\\r");
    // The kind still holds StatusQuery below, yet its field is expected as "-": with both flags
    // cleared, a leftover kind must not show up in the line.
    r.sent = false;
    r.inFlight = false;
    r.address = TrafficRecord::kBroadcast;
    r.bytes = "ok\n\r";
    EXPECT_EQ(quex::trafficLogLine(r), "2025-12-06T05:46:40.123Z 4711 RX - * ok\\n\\r");
}

TEST(Traffic, TheWallClockReadsAsQtWritesItOnEveryKindOfDay)
{
    // Epoch, leap days, year ends, the last millisecond of a day, and the far years.
    const qint64 cases[] = {0,
                            951782400000,
                            951868799999,
                            1709164800123,
                            1735689599999,
                            1735689600000,
                            4107542399999,
                            253402300799999,
                            253402300800000,
                            -1};
    // Qt's own formatter is the reference. The last two cases step over the edges, to the first
    // millisecond of the year 10000 and the one just before the epoch; whatever Qt writes there,
    // the log line must match.
    for (const qint64 ms : cases) {
        TrafficRecord r;
        r.wallMs = ms;
        const QByteArray expected =
            QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(Qt::ISODateWithMs).toLatin1() + " 0 RX - - ";
        EXPECT_EQ(quex::trafficLogLine(r), expected) << ms;
    }
}

TEST(Traffic, TheFeedTapsThePortOnlyWhileWatchedAndNamesTheCommandInFlight)
{
    linktest::LinkRig rig;
    quex::TrafficFeed& feed = rig.link.traffic();
    rig.port.active = true;
    // Sent before anyone watches, so the query itself yields no record. It is still in flight when
    // the reply comes and gives the reply's lines their kind.
    rig.ctx().queue.send("#3P51?\r", quex::CommandKind::StatusQuery);
    QList<TrafficRecord> seen;
    const int key = feed.watch([&](const TrafficRecord& r) { seen << r; });
    rig.clock.advance(40);
    rig.reply("#3P51?\r\nP51=0 \n\r");
    rig.ctx().Serial1.TrmString("#*quit\r"); // past the queue
    feed.flush();
    // The reply is cut into lines at its carriage returns.
    ASSERT_EQ(seen.size(), 3);
    EXPECT_EQ(seen[0].bytes, "#3P51?\r");
    EXPECT_EQ(seen[1].bytes, "\nP51=0 \n\r");
    // The line feed after a carriage return opens the next line, which is why the second record
    // begins with it. That line names no address in its own text and must still be attributed to
    // drive 3.
    for (int i = 0; i < 2; ++i) {
        EXPECT_FALSE(seen[i].sent);
        EXPECT_TRUE(seen[i].inFlight);
        EXPECT_EQ(seen[i].kind, quex::CommandKind::StatusQuery);
        EXPECT_EQ(seen[i].address, 3);
    }
    EXPECT_TRUE(seen[2].sent);
    EXPECT_FALSE(seen[2].inFlight);
    EXPECT_EQ(seen[2].address, TrafficRecord::kBroadcast);

    // A line without an address is for the drive addressed last.
    rig.ctx().Serial1.TrmString("#5\r");
    rig.ctx().Serial1.TrmString("#P11?\r");
    feed.flush();
    ASSERT_EQ(seen.size(), 5);
    EXPECT_EQ(seen.back().address, 5);
    // Drops the two records just checked, so that the count at the end shows whether anything
    // still arrives after the watcher has gone.
    seen.resize(3);

    feed.unwatch(key);
    EXPECT_FALSE(feed.watched());
    rig.ctx().Serial1.TrmString("#3\r");
    feed.flush(true);
    EXPECT_EQ(seen.size(), 3);
}

// The log says what went out: a stop handed to a port that has closed meanwhile was not sent.
TEST(Traffic, AWriteThePortDidNotTakeIsNotShownAsSent)
{
    linktest::LinkRig rig;
    quex::TrafficFeed& feed = rig.link.traffic();
    QList<TrafficRecord> seen;
    // The watch begins before both writes. A single record at the end therefore means that the
    // refused write was left out, not that it came too early to be seen.
    feed.watch([&](const TrafficRecord& r) { seen << r; });
    rig.ctx().Serial1.TrmString("#3s\r"); // the port is closed
    rig.port.active = true;
    rig.ctx().Serial1.TrmString("#3\r");
    feed.flush();
    ASSERT_EQ(seen.size(), 1);
    EXPECT_TRUE(seen[0].sent);
    EXPECT_EQ(seen[0].bytes, "#3\r");
}

// With room for three, appending 0 to 4 leaves 2, 3 and 4: index 0 is the oldest record kept. The
// appended count goes on past the capacity and includes the overwritten ones.
TEST(Traffic, TheRingKeepsTheNewestRecordsOnly)
{
    quex::TrafficRing ring(3);
    for (int i = 0; i < 5; ++i) {
        TrafficRecord r;
        r.bytes = QByteArray::number(i);
        ring.append(r);
    }
    ASSERT_EQ(ring.size(), 3u);
    EXPECT_EQ(ring.appended(), 5u);
    EXPECT_EQ(ring.at(0).bytes, "2");
    EXPECT_EQ(ring.at(2).bytes, "4");
}

TEST(Traffic, TheLogWriterNeverWaitsAndSaysWhatItDropped)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("traffic.log"));
    // The 100-byte line exceeds the 64-byte buffer on its own, so it is dropped however fast the
    // disk is, and the result does not depend on timing.
    quex::TrafficLogWriter writer(64);
    ASSERT_TRUE(writer.open(path));
    writer.write("first");
    writer.write(QByteArray(100, 'x')); // more than the buffer holds: dropped, not waited for
    writer.write("second");
    // Closing comes before the file is read, so that the buffered lines are in it. The note about
    // the loss stands where the dropped line would have been, between its neighbours.
    writer.close();
    EXPECT_EQ(writer.dropped(), 1u);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "first\n# 1 lines dropped: the disk did not keep up\nsecond\n");

    quex::TrafficLogWriter nowhere;
    QString error;
    EXPECT_FALSE(nowhere.open(dir.filePath(QStringLiteral("no/such/dir/x.log")), &error));
    EXPECT_FALSE(error.isEmpty());
}

} // namespace
