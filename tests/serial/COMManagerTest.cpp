// The port inventory: scans, rescans, owners, and the numbering of the machine's ports.

#include "serial/PortProbe.h"
#include "serial/TCOMManager.h"
#include "serial/TSerial.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

using namespace quex;

namespace {

// Ports that "exist" are a set of numbers the test changes at will; every probed number is
// remembered so the scan range can be checked.
struct FakeMachine
{
    std::set<int> present;
    // Grows until a test clears it. Being sorted, its last element is the highest number a scan
    // reached.
    std::set<int> probed;
};

class FakeProbe : public PortProbe
{
public:
    explicit FakeProbe(std::shared_ptr<FakeMachine> m) : m_(std::move(m)) {}
    QString probe(int n) override
    {
        // Recorded before the lookup, so absent ports count as probed too. An empty path tells the
        // inventory that there is no such port.
        m_->probed.insert(n);
        return m_->present.count(n) ? QStringLiteral("/dev/fake%1").arg(n) : QString();
    }

private:
    // Shared with the test: the manager takes over the probe itself, yet the test can still change
    // the ports and see what was probed.
    std::shared_ptr<FakeMachine> m_;
};

// A component that only reports open/closed, so the inventory's owner rules can be watched.
class FakeComponent : public TCustomSerial
{
public:
    bool Open() override
    {
        active_ = true;
        return true;
    }
    void Close() override { active_ = false; }
    void COMRemoved() override
    {
        // Counted here, then passed on, so that the base class still does its own handling of the
        // removal.
        ++removedCalls;
        TCustomSerial::COMRemoved();
    }
    // Sets the number directly, with no device or inventory needed behind it.
    void forcePort(int n) { comPort_ = n; }
    int removedCalls = 0;
};

class Inventory : public ::testing::Test
{
protected:
    std::shared_ptr<FakeMachine> machine = std::make_shared<FakeMachine>();
    std::unique_ptr<TCOMManager> make(std::set<int> present)
    {
        // Must be filled before the manager is built, because its constructor already scans.
        machine->present = std::move(present);
        return std::make_unique<TCOMManager>(std::make_unique<FakeProbe>(machine), false);
    }
    static QStringList names(const TCOMManager& m)
    {
        QStringList out;
        for (int i = 0; i < m.Ports().Count(); ++i)
            out << m.Ports().Name(i);
        return out;
    }
};

TEST_F(Inventory, ScansGrowUpwardAndRescanKeepsTheRange)
{
    auto m = make({1, 3, 12});
    EXPECT_EQ(names(*m), (QStringList{"COM1", "COM3"}));
    // A new manager probes no further than 4, which is why COM12 is missing from the list.
    EXPECT_EQ(*machine->probed.rbegin(), 4);
    m->ScanPorts(9);
    // Rescanning repeats the range reached so far, here up to 9, instead of falling back to the
    // initial 4.
    m->Rescan();
    EXPECT_EQ(names(*m), (QStringList{"COM1", "COM3"}));
    EXPECT_EQ(m->MaxPort(), 9);
    m->ScanPorts(20);
    EXPECT_EQ(names(*m), (QStringList{"COM1", "COM3", "COM12"}));
    // The index is the place in the list of found ports, not the port number: COM12 is third, so
    // 2. An absent port gives -1.
    EXPECT_EQ(m->IndexOfPort(12), 2);
    EXPECT_EQ(m->IndexOfPort(2), -1);
    EXPECT_TRUE(m->HasPort(3));
    EXPECT_EQ(m->devicePath(12), "/dev/fake12");
}

TEST_F(Inventory, ScanLimitsAndNoOpScans)
{
    auto m = make({5, 99});
    // Forgets the probes of the constructor, so that the following checks see this scan alone.
    machine->probed.clear();
    // A request above 99 is cut to 99.
    m->ScanPorts(150);
    EXPECT_EQ(m->MaxPort(), 99);
    EXPECT_EQ(*machine->probed.rbegin(), 99);
    EXPECT_EQ(names(*m), (QStringList{"COM5", "COM99"}));
    machine->probed.clear();
    // 50 lies inside the range already scanned, so no port is probed and MaxPort does not shrink.
    m->ScanPorts(50);
    EXPECT_TRUE(machine->probed.empty());
    EXPECT_EQ(m->MaxPort(), 99);
}

TEST_F(Inventory, RescanFollowsArrivalsOnlyWithinTheScannedRange)
{
    auto m = make({1});
    m->ScanPorts(9);
    machine->present = {1, 2, 15};
    m->Rescan();
    EXPECT_EQ(names(*m), (QStringList{"COM1", "COM2"})); // 15 is above MaxPort
    machine->present = {2};
    m->Rescan();
    EXPECT_EQ(names(*m), (QStringList{"COM2"}));
}

TEST_F(Inventory, RemovedPortTellsItsOwnerOnce)
{
    auto m = make({1, 3});
    FakeComponent owner;
    owner.forcePort(3);
    int notices = 0;
    owner.OnCOMRemoved = [&](TCustomSerial* sender) {
        EXPECT_EQ(sender, &owner);
        ++notices;
    };
    // Opened before registering, since a component that is not active is not entered as an owner.
    owner.Open();
    m->RegisterOwner(&owner);
    // Index 1 is COM3, the second port found.
    ASSERT_EQ(m->Ports().Entry(1).Owner, &owner);

    m->Rescan(); // still there: the owner carries over
    EXPECT_EQ(m->Ports().Entry(1).Owner, &owner);

    machine->present = {1};
    // The first rescan drops COM3 from the list and tells its owner; the second finds no entry
    // left to report, so the counters stay at 1.
    m->Rescan();
    m->Rescan(); // a second notice for the same removal
    EXPECT_EQ(owner.removedCalls, 1);
    EXPECT_EQ(notices, 1);
    // Losing the port also closes the component.
    EXPECT_FALSE(owner.Active());
}

TEST_F(Inventory, RegisterOwnerRules)
{
    auto m = make({1, 2});
    FakeComponent a;
    a.forcePort(2);
    a.Open();
    m->RegisterOwner(&a);
    EXPECT_EQ(m->Ports().Entry(1).Owner, &a);
    a.Close();
    // Registering again after closing releases the port: the entry for COM2 loses its owner.
    m->RegisterOwner(&a);
    EXPECT_EQ(m->Ports().Entry(1).Owner, nullptr);

    FakeComponent stray;
    // COM7 is not in the inventory, so registering its component must leave the existing entries
    // without an owner.
    stray.forcePort(7);
    stray.Open();
    m->RegisterOwner(&stray);
    for (int i = 0; i < m->Ports().Count(); ++i)
        EXPECT_EQ(m->Ports().Entry(i).Owner, nullptr);
}

// --- numbering of the machine's devices ---

TEST(PortMapFile, KeepsWellFormedLinesOnly)
{
    const QByteArray content = "COM3=/dev/ttyUSB7\r\n"
                               "garbage\n"
                               "COM0=/dev/zero\n"
                               "COM100=/dev/x\n"
                               "COM7=\n"
                               " com12 = /dev/serial/by-id/usb-FTDI 1 \n"
                               "COM3=/dev/ttyUSB9\n"
                               "COMx=/dev/y\n";
    // Numbers from 1 to 99 with a path are kept, which drops COM0, COM100 and the empty COM7.
    // Case, line endings and outer blanks do not matter, a blank inside the path survives, and the
    // later of the two COM3 lines wins.
    const QMap<int, QString> expected{{3, "/dev/ttyUSB9"}, {12, "/dev/serial/by-id/usb-FTDI 1"}};
    EXPECT_EQ(SystemPortProbe::parseMapFile(content), expected);
}

TEST(PortNumbering, MappedFirstThenFamiliesInOrder)
{
    struct Row
    {
        const char* name;
        QMap<int, QString> mapped;
        QStringList found;
        QMap<int, QString> expected;
    };
    // Free numbers are given out by family, ttyS before ttyUSB before ttyACM, and within a family
    // by index as a number, so ttyUSB2 precedes ttyUSB10. Mapped entries keep their numbers and
    // the rest fill the gaps: with 1 and 3 mapped, the two adapters get 2 and 4.
    const Row rows[] = {
        {"families_then_index",
         {},
         {"/dev/ttyACM0", "/dev/ttyUSB10", "/dev/ttyUSB2", "/dev/ttyS1"},
         {{1, "/dev/ttyS1"}, {2, "/dev/ttyUSB2"}, {3, "/dev/ttyUSB10"}, {4, "/dev/ttyACM0"}}},
        {"mapped_numbers_are_skipped",
         {{1, "/dev/pts/4"}, {3, "/dev/ttyX"}},
         {"/dev/ttyUSB0", "/dev/ttyUSB1"},
         {{1, "/dev/pts/4"}, {2, "/dev/ttyUSB0"}, {3, "/dev/ttyX"}, {4, "/dev/ttyUSB1"}}},
        {"mapped_device_not_numbered_twice",
         {{12, "/dev/ttyUSB0"}},
         {"/dev/ttyUSB0", "/dev/ttyACM0"},
         {{1, "/dev/ttyACM0"}, {12, "/dev/ttyUSB0"}}},
        {"unknown_family_last",
         {},
         {"/dev/ttyFOO0", "/dev/rfcomm0"},
         {{1, "/dev/rfcomm0"}, {2, "/dev/ttyFOO0"}}},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(SystemPortProbe::numberPorts(r.mapped, r.found), r.expected) << r.name;
        // The order in which devices are found must not influence their numbers, so the reversed
        // list has to give the same result.
        QStringList reversed(r.found.rbegin(), r.found.rend());
        EXPECT_EQ(SystemPortProbe::numberPorts(r.mapped, reversed), r.expected) << r.name << " reversed";
    }
}

TEST(PortNumbering, AdaptersThatComeAndGoKeepTheirNumbers)
{
    // ttyUSB0 was COM1 and ttyUSB1 COM2; ttyUSB0 is unplugged: ttyUSB1 stays COM2.
    const QMap<QString, int> remembered{{"/dev/ttyUSB0", 1}, {"/dev/ttyUSB1", 2}};
    // The third argument holds the remembered numbers of the devices present, the fourth the
    // numbers held back for absent ones.
    EXPECT_EQ(SystemPortProbe::numberPorts({}, {"/dev/ttyUSB1"}, {{"/dev/ttyUSB1", 2}}, {1}),
              (QMap<int, QString>{{2, "/dev/ttyUSB1"}}));
    // A new adapter meanwhile does not take the absent one's number while another is free.
    EXPECT_EQ(SystemPortProbe::numberPorts({}, {"/dev/ttyACM0", "/dev/ttyUSB1"}, {{"/dev/ttyUSB1", 2}}, {1}),
              (QMap<int, QString>{{2, "/dev/ttyUSB1"}, {3, "/dev/ttyACM0"}}));
    // Plugged back, it gets its old number.
    EXPECT_EQ(SystemPortProbe::numberPorts({}, {"/dev/ttyUSB0", "/dev/ttyUSB1"}, remembered),
              (QMap<int, QString>{{1, "/dev/ttyUSB0"}, {2, "/dev/ttyUSB1"}}));
}

TEST(PortNumbering, StopsAtNinetyNine)
{
    QMap<int, QString> mapped;
    for (int n = 1; n <= 98; ++n)
        mapped.insert(n, QStringLiteral("/dev/m%1").arg(n));
    // 98 mapped ports leave just number 99. The first adapter in order takes it and the second
    // gets none.
    const auto result = SystemPortProbe::numberPorts(mapped, {"/dev/ttyUSB0", "/dev/ttyUSB1"});
    EXPECT_EQ(result.size(), 99);
    EXPECT_EQ(result.value(99), "/dev/ttyUSB0");
}

TEST(PortProbeNode, OnlyTerminalsCount)
{
    // /dev/null is a character device but not a terminal, so being a device node is not enough. A
    // path that cannot be opened is simply no port.
    EXPECT_FALSE(SystemPortProbe::isSerialNode("/dev/null"));
    EXPECT_FALSE(SystemPortProbe::isSerialNode("/nonexistent/tty"));
    EXPECT_FALSE(SystemPortProbe::isSerialNode("/etc/hostname"));
}

} // namespace
