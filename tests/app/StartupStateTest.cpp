// The port slots the drive search tries: the first four ports of the inventory, numbered by
// their names.

#include "app/SerialSeams.h"
#include "app/StartupState.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

// The names are fixed at construction, so both scan calls can do nothing.
class ListedPorts final : public quex::PortInventoryView
{
public:
    explicit ListedPorts(QStringList names) : names_(std::move(names)) {}
    void ScanPorts(int) override {}
    void Rescan() override {}
    int portCount() const override { return int(names_.size()); }
    // Counts from 0, while the slots count from 1.
    QString portName(int i) const override { return names_.value(i); }

private:
    QStringList names_;
};

TEST(PortSlots, NumberComesFromTheName)
{
    const struct
    {
        const char* name;
        // 0 means that the name has no usable number. Trailing text spoils the whole name: COM1x
        // gives 0, not 1.
        int number;
    } cases[] = {{"COM1", 1}, {"COM9", 9}, {"COM12", 12}, {"COM99", 99},
                 {"COM", 0},  {"COMx", 0}, {"COM1x", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(quex::portNumberFromName(QString::fromLatin1(c.name)), c.number) << c.name;
}

TEST(PortSlots, FirstFourPortsInInventoryOrder)
{
    quex::StartupState state;
    // Position decides, not the number: COM12 is third and takes slot 3, ahead of COM4 in slot 4.
    // The fifth name, COM5, gets no slot.
    quex::fillPortSlots(state, ListedPorts({"COM1", "COM3", "COM12", "COM4", "COM5"}));
    EXPECT_EQ(state.Portplatz[1].name, "COM1");
    EXPECT_EQ(state.Portplatz[3].name, "COM12");
    EXPECT_EQ(state.Portplatz[3].number, 12);
    EXPECT_EQ(state.Portplatz[4].number, 4);
}

TEST(PortSlots, SlotsBeyondThePortsKeepTheirValues)
{
    quex::StartupState state;
    state.Portplatz[3] = {QStringLiteral("COM7"), 7};
    // Two ports fill slots 1 and 2. Slot 3 was preset to show that the rest is not cleared.
    quex::fillPortSlots(state, ListedPorts({"COM2", "COM5"}));
    EXPECT_EQ(state.Portplatz[1].number, 2);
    EXPECT_EQ(state.Portplatz[2].number, 5);
    EXPECT_EQ(state.Portplatz[3].number, 7);
    EXPECT_EQ(state.Portplatz[4].number, 0);
}

} // namespace
