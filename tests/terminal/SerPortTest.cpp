// The line-control port on an in-memory device with modem lines: output levels on the line,
// input levels in polling and event mode, notifications from the event thread.

#include "serial/SerialDeviceRegistry.h"
#include "serial/TCOMManager.h"
#include "serial/TSerPort.h"

#include <QSemaphore>

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

namespace {

// Runs a TSerPort on a device in memory, registered under this port number, so that line levels
// and events can be checked without hardware. FarModemLine holds the levels; a test changes the
// inputs there, and ModemDevice hands them to the port and stores the port's outputs beside them.
// In event mode the port has a thread that waits inside waitEvents, so a mutex guards the shared
// state and a test waits for that thread before it reads results. Levels are inverted at the port:
// an asserted line reads false.
constexpr int kNumber = 17;

/// The far end of a line whose modem lines a test sets; a change raises its event.
struct FarModemLine
{
    std::mutex mutex;
    std::condition_variable cv;
    int inputs = 0; // SerialDevice::LineCts ...
    bool rts = false, dtr = false, breakOn = false;
    // mask holds the events the port asked for, pending those raised and not yet taken by
    // waitEvents.
    quint32 mask = 0, pending = 0;
    // wake tells waitEvents to give up and return 0; waiting is set once it has found nothing to
    // report and goes to sleep.
    bool wake = false, waiting = false, open = false;

    // Sets or clears one input bit and, with raiseEvent, marks its event as pending. Without it
    // the level changes silently, which lets a test tell a level read from the line from one
    // remembered since the last event.
    void change(int line, bool asserted, bool raiseEvent = true)
    {
        std::lock_guard lock(mutex);
        inputs = asserted ? (inputs | line) : (inputs & ~line);
        if (raiseEvent) {
            // A line that is none of CTS, DSR and DCD counts as ring.
            pending |= line == quex::SerialDevice::LineCts   ? quex::EvCts
                       : line == quex::SerialDevice::LineDsr ? quex::EvDsr
                       : line == quex::SerialDevice::LineDcd ? quex::EvDcd
                                                             : quex::EvRing;
        }
        cv.notify_all();
    }
    void waitUntilWaiting()
    {
        std::unique_lock lock(mutex);
        // waiting alone is not enough: right after change() it is still true from the earlier
        // sleep, and pending stays set until the event thread has woken and dealt with it.
        cv.wait(lock, [this] { return waiting && pending == 0; });
    }
};

class ModemDevice final : public quex::SerialDevice
{
public:
    explicit ModemDevice(FarModemLine& line) : l_(line) {}
    ~ModemDevice() override
    {
        std::lock_guard lock(l_.mutex);
        l_.open = false;
    }
    quex::SerialError configure(const quex::LineSettings&) override { return quex::SerialError::None; }
    qint64 read(char*, qint64, int) override { return 0; }
    qint64 write(const char*, qint64 count, int) override { return count; }
    bool queueCounts(int& r, int& t) override
    {
        r = t = 0;
        return true;
    }
    bool drain(int) override { return true; }
    int modemLines() override
    {
        std::lock_guard lock(l_.mutex);
        return l_.inputs | (l_.rts ? LineRts : 0) | (l_.dtr ? LineDtr : 0);
    }
    bool setRts(bool on) override { return set(l_.rts, on); }
    bool setDtr(bool on) override { return set(l_.dtr, on); }
    bool setBreak(bool on) override { return set(l_.breakOn, on); }
    void setEventMask(quint32 mask) override
    {
        std::lock_guard lock(l_.mutex);
        l_.mask = mask;
    }
    // Blocks until an event in the mask is pending or wake() is called. The wake flag is tested
    // first and stays set until seen, so a wake() that comes before the wait is not lost.
    quint32 waitEvents() override
    {
        std::unique_lock lock(l_.mutex);
        for (;;) {
            if (l_.wake) {
                l_.wake = false;
                return 0;
            }
            if (const quint32 events = l_.pending & l_.mask) {
                // Clears all of pending: with CTS and DSR pending and only CTS in the mask, CTS is
                // returned and DSR dropped.
                l_.pending = 0;
                l_.waiting = false;
                return events;
            }
            // Events outside the mask are dropped here; left set, they would keep waitUntilWaiting
            // blocked.
            l_.pending = 0;
            l_.waiting = true;
            l_.cv.notify_all();
            // wait() releases the mutex while it sleeps, and the loop checks everything again, so
            // waking without cause does no harm.
            l_.cv.wait(lock);
        }
    }
    void wake() override
    {
        std::lock_guard lock(l_.mutex);
        l_.wake = true;
        l_.cv.notify_all();
    }
    bool gone() const override { return false; }
    quex::SerialError lastError() const override { return quex::SerialError::None; }

private:
    bool set(bool& flag, bool on)
    {
        std::lock_guard lock(l_.mutex);
        flag = on;
        return true;
    }
    FarModemLine& l_;
};

struct SerPortRig : ::testing::Test
{
    void SetUp() override
    {
        quex::SerialDeviceRegistry::attach(kNumber, [this](quex::SerialError*) {
            std::lock_guard lock(line.mutex);
            line.open = true;
            return std::make_unique<ModemDevice>(line);
        });
        quex::COMManager().ScanPorts(99);
        // Scans after the attach and before setCOMPort; the assertion below shows that the number
        // was taken.
        quex::COMManager().Rescan();
        port.setCOMPort(kNumber);
        ASSERT_EQ(port.COMPort(), kNumber);
    }
    void TearDown() override
    {
        port.Close();
        quex::SerialDeviceRegistry::detach(kNumber);
        quex::COMManager().Rescan();
    }
    // Declared before port and so destroyed after it, because an open device holds a reference to
    // this line.
    FarModemLine line;
    quex::TSerPort port;
};

TEST_F(SerPortRig, OutputsTakeEffectAtOnceWhenOpenAndAtOpeningWhenClosed)
{
    port.setPollingMode(true);
    port.setOut_DTR(true); // closed: only stored
    ASSERT_TRUE(port.Open());
    EXPECT_FALSE(line.dtr) << "Out_DTR true leaves DTR not asserted";
    EXPECT_TRUE(line.rts) << "Out_RTS false asserts RTS";
    EXPECT_FALSE(line.breakOn);
    port.setOut_DTR(false);
    EXPECT_TRUE(line.dtr);
    // TxD set to false shows on the line as a break.
    port.setOut_TxD(false);
    EXPECT_TRUE(line.breakOn);
    port.setOut_DTR(true);
    EXPECT_FALSE(line.dtr);
    EXPECT_FALSE(port.hasEventThread());
}

TEST_F(SerPortRig, PollingModeReadsTheLineAtEachQuery)
{
    port.setPollingMode(true);
    ASSERT_TRUE(port.Open());
    // No event is raised, so a changed answer can only come from reading the line anew.
    line.change(quex::SerialDevice::LineCts, true, false);
    EXPECT_FALSE(port.In_CTS()) << "asserted reads false";
    line.change(quex::SerialDevice::LineCts, false, false);
    EXPECT_TRUE(port.In_CTS());
    port.Close();
    line.change(quex::SerialDevice::LineCts, true, false);
    EXPECT_TRUE(port.In_CTS()) << "closed: the level last read";
}

TEST_F(SerPortRig, EventModeGivesTheLevelOfTheLastEventAndNotifiesOnItsThread)
{
    QSemaphore ctsEvents;
    std::atomic<int> dsrEvents{0};
    port.OnCts = [&](quex::TCustomSerial* sender) {
        EXPECT_EQ(sender, &port);
        ctsEvents.release();
    };
    port.OnDsr = [&](quex::TCustomSerial*) { ++dsrEvents; };
    // Set before opening and without an event, so the port can only learn this level from its
    // first reading.
    line.change(quex::SerialDevice::LineDcd, true, false);
    ASSERT_TRUE(port.Open());
    EXPECT_TRUE(port.hasEventThread());
    line.waitUntilWaiting(); // the first pass has recorded the starting levels
    EXPECT_FALSE(port.In_DCD());
    EXPECT_TRUE(port.In_CTS());

    line.change(quex::SerialDevice::LineCts, true);
    ASSERT_TRUE(ctsEvents.tryAcquire(1, 10000));
    // The semaphore shows that the handler was called, not that the pass around it is over; this
    // wait does.
    line.waitUntilWaiting();
    EXPECT_FALSE(port.In_CTS());
    line.change(quex::SerialDevice::LineCts, false, false); // no event: not seen
    EXPECT_FALSE(port.In_CTS());
    EXPECT_EQ(dsrEvents, 0);

    port.Close();
    EXPECT_FALSE(port.hasEventThread());
    EXPECT_FALSE(port.Active());
}

TEST_F(SerPortRig, ActiveSwitchesTheOpeningAndPortZeroNeverOpens)
{
    quex::TSerPort second;
    second.setCOMPort(kNumber);
    ASSERT_TRUE(port.Open());
    // The port is already open through Open(), and switching it on again must leave it open.
    port.setActive(true);
    EXPECT_TRUE(port.Active());
    second.setCOMPort(0);
    EXPECT_FALSE(second.Open());
    EXPECT_FALSE(second.Active());
    port.setActive(false);
    EXPECT_FALSE(port.Active());
}

} // namespace
