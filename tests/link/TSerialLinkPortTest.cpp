// The drive link on real port components: the line-control port always takes the drive's
// port, however the drive's number was set, and never opens or locks another one.

#include "link/TSerialLinkPort.h"
#include "serial/MemorySerialPort.h"
#include "serial/TCOMManager.h"
#include "serial/TSerPort.h"
#include "serial/TSerial.h"

#include <gtest/gtest.h>

using namespace quex;

namespace {

TEST(TSerialLinkPort, TheLineControlPortFollowsTheDrivesPortSetByTheSettingsFile)
{
    auto com1 = MemorySerialPort::create();
    auto com2 = MemorySerialPort::create();
    com1->attachAs(51);
    com2->attachAs(52);
    COMManager().ScanPorts(99);
    COMManager().Rescan();
    {
        TSerial serial1;
        TSerPort serPort1;
        serPort1.setCOMPort(51); // what start-up gave both
        TSerialLinkPort port(serial1, &serPort1);
        port.setCOMPort(51);
        serial1.setCOMPort(52); // the settings file names the drive's port alone
        port.setActive(true);
        EXPECT_TRUE(port.Active());
        EXPECT_EQ(serPort1.COMPort(), 52);
        EXPECT_FALSE(com1->isOpen()) << "another port was opened and locked";
        port.setActive(false);
    }
    com1->detach();
    com2->detach();
    COMManager().Rescan();
}

} // namespace
