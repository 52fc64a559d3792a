// TSerial over the in-memory port: bytes both ways, the event thread and its notifications,
// closing and removal. Deliveries are made deterministic with MemorySerialPort::settle().

#include "serial/MemorySerialPort.h"
#include "serial/TCOMManager.h"
#include "serial/TSerial.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace quex;

namespace {

// Puts TSerial through opening, transfers, notifications, closing and removal with no real device.
// Each test starts with a closed TSerial pointed at a far end attached under one port number. What
// the program sends collects in wire; farWrite plays the device's answers, and settle has to
// follow it before a handler's effect is checked. The port list behind COMManager is shared
// between tests, so both set-up and tear-down rescan it.
class MemoryPort : public ::testing::Test
{
protected:
    static constexpr int kNumber = 41;

    // The order matters: setCOMPort ignores a number that is not listed, so the far end must be
    // attached and the list rescanned before the port is chosen.
    void SetUp() override
    {
        far = MemorySerialPort::create();
        far->setOnProgramWrite([this](const QByteArray& b) { wire += b; });
        far->attachAs(kNumber);
        COMManager().ScanPorts(99);
        COMManager().Rescan();
        serial = std::make_unique<TSerial>();
        serial->setCOMPort(kNumber);
        serial->setSyncEventHandling(true);
    }
    // The component goes first. A rescan that misses the number of an open port calls
    // OnCOMRemoved, and the handlers capture locals of a test body that has already returned.
    void TearDown() override
    {
        serial.reset();
        far->detach();
        COMManager().Rescan();
    }

    std::shared_ptr<MemorySerialPort> far;
    std::unique_ptr<TSerial> serial;
    // Appended to on every write and not cleared in between, so a test compares the whole sequence
    // sent so far.
    QByteArray wire;
};

TEST_F(MemoryPort, BytesAndLineSettingsReachTheFarEnd)
{
    serial->setBaudrate(56000);
    serial->setHandshakeRtsCts(true);
    serial->setParityBit(TParityBit::even);
    serial->setDTRActive(true);
    ASSERT_TRUE(serial->Open());
    EXPECT_EQ(serial->COMPort(), kNumber);
    EXPECT_EQ(serial->TrmString("#1V\r"), 4);
    EXPECT_EQ(serial->TrmBuffer("ab", 2), 2);
    EXPECT_EQ(wire, "#1V\rab");
    const LineSettings ls = far->lineSettings();
    // Compared with the stored rate, not with 56000: the setter rounds to a whole divisor, 9216000
    // / 56000 = 164, and 9216000 / 164 = 56195.
    EXPECT_EQ(ls.baudrate, serial->Baudrate());
    EXPECT_TRUE(ls.rtsCts);
    EXPECT_EQ(ls.parity, TParityBit::even);
    // The test never sets the check itself; choosing a parity switches it on.
    EXPECT_TRUE(ls.parityCheck);
    EXPECT_TRUE(far->dtr());

    far->farWrite("ok\r");
    EXPECT_EQ(serial->RecCount(), 3);
    EXPECT_EQ(serial->RecString(), "ok\r");
    EXPECT_TRUE(serial->RecString().isEmpty()); // open, nothing waiting
}

TEST_F(MemoryPort, OneReceiveNotificationPerWakeUpOnTheUiThread)
{
    QList<QByteArray> chunks;
    serial->OnRxChar = [&](TCustomSerial* sender) {
        EXPECT_EQ(sender, serial.get());
        EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
        chunks << static_cast<TSerial*>(sender)->RecString();
    };
    ASSERT_TRUE(serial->Open());
    ASSERT_TRUE(serial->watchesEvents());
    far->farWrite("#1P1=5\r");
    // Settling between the two writes forces two wake-ups. Without it both replies could be read
    // as one chunk.
    far->settle();
    far->farWrite("ok\r");
    far->settle();
    EXPECT_EQ(chunks, (QList<QByteArray>{"#1P1=5\r", "ok\r"}));
}

TEST_F(MemoryPort, UnreadBytesAreNotReportedAgainButOnDataSeesTheTotal)
{
    // No OnRxChar: the bytes stay queued; only new arrivals may wake the thread.
    int data = 0;
    // OnData goes by the bytes waiting, not by the last arrival: "abc" leaves 3 of 5 and gives no
    // call, "de" makes 3 + 2 = 5 and gives one.
    serial->setDataSize(5);
    serial->OnData = [&](TCustomSerial*) { ++data; };
    ASSERT_TRUE(serial->Open());
    far->farWrite("abc");
    far->settle();
    EXPECT_EQ(data, 0);
    far->farWrite("de");
    far->settle();
    EXPECT_EQ(data, 1);
    EXPECT_EQ(serial->RecString(), "abcde");
}

TEST_F(MemoryPort, NotificationsComeInTheFixedOrderAndOnlyWhenEnabled)
{
    QStringList order;
    // With a size of 1 and the default event character 13, the single write "x\r" meets all three
    // conditions at once. The handlers are assigned in the reverse of the order expected.
    serial->setDataSize(1);
    serial->OnEventChar = [&](TCustomSerial*) { order << "event"; };
    serial->OnData = [&](TCustomSerial*) { order << "data"; };
    serial->OnRxChar = [&](TCustomSerial*) { order << "rx"; };
    ASSERT_TRUE(serial->Open());
    far->farWrite("x\r");
    far->settle();
    EXPECT_EQ(order, (QStringList{"rx", "data", "event"}));

    order.clear();
    // Switched off while the port is open, so the setting must take effect without reopening.
    serial->setEnableEvents(false);
    far->farWrite("y\r");
    far->settle();
    EXPECT_TRUE(order.isEmpty());
}

TEST_F(MemoryPort, HandlersRunOnTheEventThreadWithoutSyncHandling)
{
    serial->setSyncEventHandling(false);
    std::atomic<int> calls{0};
    // Starts as true so that a handler that never ran cannot pass for one on the event thread.
    // Both values are atomic because the handler writes them from another thread.
    std::atomic<bool> onUi{true};
    serial->OnRxChar = [&](TCustomSerial*) {
        onUi = QThread::currentThread() == QCoreApplication::instance()->thread();
        ++calls;
    };
    ASSERT_TRUE(serial->Open());
    far->farWrite("z");
    far->settle();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(onUi);
}

TEST_F(MemoryPort, NoNotificationNoThread)
{
    ASSERT_TRUE(serial->Open());
    // Without a handler nothing watches the line, yet arriving bytes must still queue up and be
    // readable.
    EXPECT_FALSE(serial->watchesEvents());
    far->farWrite("q");
    far->settle();
    EXPECT_EQ(serial->RecString(), "q");
}

TEST_F(MemoryPort, CloseWhileTheThreadWaitsAndFromInsideTheHandler)
{
    int calls = 0;
    serial->OnRxChar = [&](TCustomSerial* s) {
        ++calls;
        s->setActive(false); // the drive search closes the port from its receive handler
    };
    ASSERT_TRUE(serial->Open());
    serial->Close(); // the thread is blocked in its wait: Close must not hang
    EXPECT_FALSE(serial->Active());
    EXPECT_FALSE(far->isOpen());
    EXPECT_EQ(serial->TrmString("x"), 0);

    ASSERT_TRUE(serial->Open()); // the port is free again at once
    far->farWrite("ok\r");
    far->settle();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(serial->Active());
    // Sent to a port the handler has closed: the count must stay at 1, and the port must still
    // open afterwards.
    far->farWrite("late\r");
    far->settle();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(serial->Open());
}

TEST_F(MemoryPort, SecondOpenerIsRefused)
{
    ASSERT_TRUE(serial->Open());
    // A local, so it is destroyed and lets go of the port before TearDown detaches the far end.
    TSerial other;
    other.setCOMPort(kNumber);
    EXPECT_FALSE(other.Open());
    EXPECT_FALSE(other.Active());
    serial->Close();
    EXPECT_TRUE(other.Open());
}

TEST_F(MemoryPort, RemovedDeviceMakesThePortInactiveOnce)
{
    int removed = 0;
    serial->OnCOMRemoved = [&](TCustomSerial*) { ++removed; };
    serial->OnRxChar = [](TCustomSerial* s) { static_cast<TSerial*>(s)->RecString(); };
    ASSERT_TRUE(serial->Open());
    ASSERT_EQ(COMManager().Ports().Entry(COMManager().IndexOfPort(kNumber)).Owner, serial.get());

    far->remove();
    far->settle();
    EXPECT_FALSE(serial->Active());
    EXPECT_EQ(removed, 1);
    EXPECT_FALSE(COMManager().HasPort(kNumber));
    EXPECT_EQ(serial->TrmString("x"), 0);
    EXPECT_TRUE(serial->RecString().isEmpty());

    COMManager().Rescan(); // a later notice for the same removal
    EXPECT_EQ(removed, 1);
    EXPECT_FALSE(serial->Open());
}

TEST_F(MemoryPort, RemovalNoticedByTransfersWhenNoThreadWatches)
{
    const std::function<void(TSerial&)> touches[] = {
        [](TSerial& s) { EXPECT_EQ(s.TrmString("x"), 0); },
        [](TSerial& s) { EXPECT_EQ(s.TrmCount(), 0); },
        [](TSerial& s) { EXPECT_TRUE(s.RecString().isEmpty()); },
    };
    for (const auto& touch : touches) {
        far->attachAs(kNumber);
        COMManager().Rescan();
        int removed = 0;
        // Assigned anew in each round because it captures removed, which lives for one round only.
        serial->OnCOMRemoved = [&](TCustomSerial*) { ++removed; };
        ASSERT_TRUE(serial->Open());
        far->remove();
        touch(*serial);
        // The second touch meets a port already inactive and must not report the removal again;
        // processEvents then lets any posted call run before the count is checked.
        touch(*serial);
        QCoreApplication::processEvents();
        EXPECT_FALSE(serial->Active());
        EXPECT_EQ(removed, 1);
    }
}

} // namespace
