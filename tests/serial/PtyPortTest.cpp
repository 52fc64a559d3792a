// TSerial on real pseudo terminals: the program opens the slave side through the port map,
// the test plays the far end on the master side.

#include "serial/PortProbe.h"
#include "serial/SerialDevice.h"
#include "serial/TCOMManager.h"
#include "serial/TSerial.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

using namespace quex;

namespace {

// Runs the event loop until done() holds. It sleeps in the event loop, woken by what the
// serial thread posts; the guard only turns a hang into a failure.
bool pumpUntil(const std::function<bool()>& done, int guardMs = 5000)
{
    QDeadlineTimer guard(guardMs);
    QTimer wake;
    wake.setSingleShot(true);
    wake.start(guardMs);
    while (!done()) {
        if (guard.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// What the far end receives, read from the master side (waits on the kernel, bounded).
QByteArray readMaster(int fd, int expected)
{
    QByteArray got;
    QDeadlineTimer guard(5000);
    while (got.size() < expected && !guard.hasExpired()) {
        pollfd pfd{fd, POLLIN, 0};
        if (::poll(&pfd, 1, int(guard.remainingTime())) <= 0)
            break;
        char buf[256];
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n <= 0)
            break;
        got.append(buf, n);
    }
    return got;
}

struct Pty
{
    int master = -1;
    QString slavePath;
    Pty()
    {
        int slave = -1;
        char name[256] = {};
        if (::openpty(&master, &slave, name, nullptr, nullptr) == 0) {
            slavePath = QString::fromLocal8Bit(name);
            ::close(slave); // the program opens its own; the master keeps the pty alive
        }
    }
    ~Pty() { closeMaster(); }
    void closeMaster()
    {
        if (master >= 0)
            ::close(master);
        master = -1;
    }
};

class PtyPort : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_FALSE(a.slavePath.isEmpty());
        ASSERT_FALSE(b.slavePath.isEmpty());
        mapFile = dir.filePath("QUEX-Ports.ini");
        writeMap(QStringLiteral("COM3=%1\r\nCOM12=%2\r\n").arg(a.slavePath, b.slavePath));
        COMManager().setProbe(std::make_unique<SystemPortProbe>(mapFile, dir.path()));
        COMManager().ScanPorts(20);
        COMManager().Rescan();
    }
    void TearDown() override
    {
        COMManager().setProbe(nullptr);
        COMManager().Rescan();
    }
    void writeMap(const QString& text)
    {
        QFile f(mapFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.toUtf8());
    }

    QTemporaryDir dir;
    QString mapFile;
    Pty a;
    Pty b;
};

TEST_F(PtyPort, PortNumbersLeadToTheirMappedDevices)
{
    ASSERT_TRUE(COMManager().HasPort(3));
    ASSERT_TRUE(COMManager().HasPort(12));
    struct Row
    {
        int number;
        int master;
    };
    for (const Row& r : {Row{3, a.master}, Row{12, b.master}}) {
        TSerial serial;
        serial.setCOMPort(r.number);
        ASSERT_TRUE(serial.Open()) << r.number;
        const QByteArray text = QByteArray("COM") + QByteArray::number(r.number);
        EXPECT_EQ(serial.TrmString(text), text.size());
        EXPECT_EQ(readMaster(r.master, int(text.size())), text);
    }
}

TEST_F(PtyPort, RoundTripWithNotificationsOnTheUiThread)
{
    TSerial serial;
    serial.setCOMPort(3);
    serial.setBaudrate(56000); // not a standard rate: set through termios2
    serial.setSyncEventHandling(true);
    QByteArray received;
    int calls = 0;
    serial.OnRxChar = [&](TCustomSerial* s) {
        EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
        ++calls;
        received += static_cast<TSerial*>(s)->RecString();
    };
    ASSERT_TRUE(serial.Open());
    EXPECT_EQ(serial.TrmString("#1V\r"), 4);
    EXPECT_EQ(readMaster(a.master, 4), "#1V\r");

    const QByteArray reply = "#1V\rVersion 1.23\rok\r";
    ASSERT_EQ(::write(a.master, reply.constData(), size_t(reply.size())), reply.size());
    ASSERT_TRUE(pumpUntil([&] { return received.size() >= reply.size(); }));
    EXPECT_EQ(received, reply);
    EXPECT_GE(calls, 1);
    EXPECT_LE(calls, int(reply.size()));
    EXPECT_EQ(serial.RecCount(), 0);
}

// A reader that takes fewer bytes than have arrived (it counted before the rest came) must
// leave the rest announced: otherwise the end of a reply waits unread until more bytes come.
TEST_F(PtyPort, BytesArrivedAfterTheCountAreStillAnnounced)
{
    SerialError error = SerialError::None;
    std::unique_ptr<SerialDevice> device = openSystemSerialDevice(a.slavePath, &error);
    ASSERT_TRUE(device);
    ASSERT_EQ(device->configure(LineSettings{}), SerialError::None);
    device->setEventMask(EvRxChar);
    ASSERT_EQ(::write(a.master, "ok\r", 3), 3);
    int received = 0, toSend = 0;
    QDeadlineTimer arrived(5000);
    while (device->queueCounts(received, toSend) && received < 3 && !arrived.hasExpired())
        QThread::msleep(1);
    ASSERT_EQ(received, 3);

    char first = 0;
    ASSERT_EQ(device->read(&first, 1, 0), 1);
    EXPECT_EQ(first, 'o');
    std::atomic<quint32> events{0};
    std::thread waiter([&] { events = device->waitEvents(); });
    QDeadlineTimer announced(2000);
    while (events == 0 && !announced.hasExpired())
        QThread::msleep(1);
    if (events == 0)
        device->wake(); // releases the waiter of a device that missed the bytes
    waiter.join();
    EXPECT_TRUE(events & EvRxChar);
    char rest[8] = {};
    EXPECT_EQ(device->read(rest, sizeof rest, 0), 2);
    EXPECT_EQ(QByteArray(rest, 2), "k\r");
}

// Pieces of a line may be held back until its end comes, but text without a line end (a
// prompt, a line cut short) must still be announced once the line goes quiet, never stranded.
TEST_F(PtyPort, TextIsAnnouncedWithOrWithoutALineEnd)
{
    struct Case
    {
        const char* text;
        quint32 events;
    };
    for (const Case c : {Case{"ok\r", EvRxChar | EvRxFlag}, Case{"pg", EvRxChar}}) {
        SerialError error = SerialError::None;
        std::unique_ptr<SerialDevice> device = openSystemSerialDevice(a.slavePath, &error);
        ASSERT_TRUE(device);
        ASSERT_EQ(device->configure(LineSettings{}), SerialError::None);
        device->setEventMask(EvRxChar | EvRxFlag);
        std::atomic<quint32> events{0};
        std::thread waiter([&] { events = device->waitEvents(); });
        const auto n = ::write(a.master, c.text, std::strlen(c.text));
        ASSERT_EQ(n, ssize_t(std::strlen(c.text)));
        QDeadlineTimer announced(2000);
        while (events == 0 && !announced.hasExpired())
            QThread::msleep(1);
        if (events == 0)
            device->wake(); // releases a waiter that kept the text to itself
        waiter.join();
        EXPECT_EQ(events.load(), c.events) << c.text;
        char got[8] = {};
        EXPECT_EQ(device->read(got, sizeof got, 0), qint64(std::strlen(c.text))) << c.text;
    }
}

TEST_F(PtyPort, SecondOpenerIsRefusedEvenAsRoot)
{
    TSerial first;
    first.setCOMPort(12);
    ASSERT_TRUE(first.Open());
    TSerial second;
    second.setCOMPort(12);
    EXPECT_FALSE(second.Open());
    first.Close();
    EXPECT_TRUE(second.Open());
}

TEST_F(PtyPort, ClosingWithOutputTheLineNeverTakesReturnsAtOnceAndLeavesTheLinesAlone)
{
    TSerial serial;
    serial.setCOMPort(3);
    // A fast rate keeps each write's wait for room short; the far end never reads, so the
    // output stays queued at any rate.
    serial.setBaudrate(115200);
    ASSERT_TRUE(serial.Open());
    // Nobody reads the far end: what does not fit stays queued, as on a line held by flow control.
    const QByteArray block(4096, 'x');
    // Three blocks fill what the terminal takes without a reader; a further write would only
    // wait for room until its own time-out.
    for (int i = 0; i < 3; ++i)
        serial.TrmString(block);
    QElapsedTimer closing;
    closing.start();
    serial.Close();
    EXPECT_LT(closing.elapsed(), 1000); // bounded by the drain limit, not by the line
    EXPECT_FALSE(serial.Active());

    // The port was configured without hang-up on close.
    const int fd = ::open(QFile::encodeName(a.slavePath).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(fd, 0);
    termios t{};
    ASSERT_EQ(::tcgetattr(fd, &t), 0);
    ::close(fd);
    EXPECT_EQ(t.c_cflag & HUPCL, 0u);
}

// A line that takes nothing for a while (flow control, a far end that does not read) never
// makes a write wait: what the device cannot take is kept and follows in order as room comes.
TEST_F(PtyPort, OutputTheLineCannotTakeYetIsKeptAndFollowsInOrder)
{
    TSerial serial;
    serial.setCOMPort(3);
    serial.setBaudrate(115200);
    ASSERT_TRUE(serial.Open());
    QByteArray sent;
    for (int i = 0; i < 8; ++i) {
        const QByteArray block(4096, char('a' + i));
        EXPECT_EQ(serial.TrmString(block), block.size()) << i;
        sent += block;
    }
    EXPECT_EQ(serial.TrmString("#1S\r"), 4);
    sent += "#1S\r";
    EXPECT_GT(serial.TrmCount(), 0); // the far end has read nothing yet

    // The far end reads; the rest goes out as the line takes it, through the event loop.
    ::fcntl(a.master, F_SETFL, ::fcntl(a.master, F_GETFL) | O_NONBLOCK);
    QByteArray got;
    const bool whole = pumpUntil([&] {
        char buf[4096];
        for (ssize_t n; (n = ::read(a.master, buf, sizeof buf)) > 0;)
            got.append(buf, n);
        return got.size() >= sent.size();
    });
    EXPECT_TRUE(whole);
    EXPECT_EQ(got, sent);
    serial.Close();
}

// A stop written just before the port closes must reach the drive. Closing waits for the bytes
// to leave and throws none away that the line took: flushing a pseudo terminal's output
// discards what its far end has not read yet, so most rounds would lose the line.
TEST_F(PtyPort, WhatWasWrittenJustBeforeClosingReachesTheFarEnd)
{
    TSerial serial;
    serial.setCOMPort(3);
    for (int round = 0; round < 20; ++round) {
        ASSERT_TRUE(serial.Open()) << round;
        ASSERT_EQ(serial.TrmString("#1s\r"), 4) << round;
        serial.Close();
        EXPECT_EQ(readMaster(a.master, 4), "#1s\r") << round;
    }
}

TEST_F(PtyPort, CloseWakesTheWaitingThreadAndFreesThePort)
{
    TSerial serial;
    serial.setCOMPort(3);
    serial.setSyncEventHandling(true);
    serial.OnRxChar = [](TCustomSerial*) {};
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(serial.Open()) << round;
        EXPECT_TRUE(serial.watchesEvents());
        serial.Close();
        EXPECT_FALSE(serial.Active());
    }
}

// A handler that runs the event loop again (a message box, say) is not entered a second time
// for bytes that come meanwhile: they are announced once it has returned, in order.
TEST_F(PtyPort, AHandlerIsNeverEnteredAgainFromItsOwnNestedLoop)
{
    TSerial serial;
    serial.setCOMPort(3);
    serial.setSyncEventHandling(true);
    int depth = 0;
    int deepest = 0;
    bool nested = false;
    QByteArray received;
    serial.OnRxChar = [&](TCustomSerial* s) {
        auto* port = static_cast<TSerial*>(s);
        deepest = std::max(deepest, ++depth);
        received += port->RecString();
        if (!nested) {
            nested = true;
            ASSERT_EQ(::write(a.master, "second\r", 7), 7);
            QDeadlineTimer guard(5000);
            while (port->RecCount() < 7 && !guard.hasExpired())
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            for (int i = 0; i < 5; ++i) // time for a watch that would re-enter to do so
                QCoreApplication::processEvents();
        }
        --depth;
    };
    ASSERT_TRUE(serial.Open());
    ASSERT_EQ(::write(a.master, "first\r", 6), 6);
    ASSERT_TRUE(pumpUntil([&] { return received.size() >= 13; }));
    EXPECT_EQ(received, "first\rsecond\r");
    EXPECT_EQ(deepest, 1);
}

// Closing from a handler frees the device at once: the handler can open the port again, and
// the new opening hears the line.
TEST_F(PtyPort, AHandlerMayCloseAndReopenThePort)
{
    TSerial serial;
    serial.setCOMPort(3);
    serial.setSyncEventHandling(true);
    QByteArray received;
    bool reopened = false;
    serial.OnRxChar = [&](TCustomSerial* s) {
        auto* port = static_cast<TSerial*>(s);
        received += port->RecString();
        if (!reopened) {
            reopened = true;
            port->Close();
            EXPECT_TRUE(port->Open());
        }
    };
    ASSERT_TRUE(serial.Open());
    ASSERT_EQ(::write(a.master, "a\r", 2), 2);
    ASSERT_TRUE(pumpUntil([&] { return reopened; }));
    ASSERT_TRUE(serial.Active());
    ASSERT_EQ(::write(a.master, "b\r", 2), 2);
    ASSERT_TRUE(pumpUntil([&] { return received.endsWith("b\r"); }));
    EXPECT_EQ(received, "a\rb\r");
}

TEST_F(PtyPort, HungUpDeviceBecomesInactiveOnce)
{
    TSerial serial;
    serial.setCOMPort(3);
    serial.setSyncEventHandling(true);
    int removed = 0;
    serial.OnCOMRemoved = [&](TCustomSerial*) { ++removed; };
    serial.OnRxChar = [](TCustomSerial* s) { static_cast<TSerial*>(s)->RecString(); };
    ASSERT_TRUE(serial.Open());
    a.closeMaster();
    ASSERT_TRUE(pumpUntil([&] { return !serial.Active(); }));
    EXPECT_EQ(removed, 1);
    COMManager().Rescan();
    QCoreApplication::processEvents();
    EXPECT_EQ(removed, 1);
    EXPECT_EQ(serial.TrmString("x"), 0);
}

TEST_F(PtyPort, MapLineRemovedMakesTheOpenPortInactiveOnce)
{
    TSerial serial;
    serial.setCOMPort(12);
    int removed = 0;
    serial.OnCOMRemoved = [&](TCustomSerial*) { ++removed; };
    ASSERT_TRUE(serial.Open());
    writeMap(QStringLiteral("COM3=%1\r\n").arg(a.slavePath));
    COMManager().Rescan();
    EXPECT_FALSE(serial.Active());
    EXPECT_EQ(removed, 1);
    EXPECT_FALSE(COMManager().HasPort(12));
    COMManager().Rescan();
    EXPECT_EQ(removed, 1);
}

} // namespace
