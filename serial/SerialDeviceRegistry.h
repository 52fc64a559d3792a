#pragma once
// Process-wide table of devices that stand in for COM numbers: an in-memory port attached
// here is what TSerial opens for that number, ahead of any device node, and the port
// inventory lists it. Used by tests and by the in-process simulated drive.

#include "serial/SerialDevice.h"

#include <functional>
#include <memory>

namespace quex {

class SerialDeviceRegistry
{
public:
    using Opener = std::function<std::unique_ptr<SerialDevice>(SerialError*)>;

    static void attach(int number, Opener opener);
    static void detach(int number);
    static bool contains(int number);
    /// Opens the device attached under number. found tells whether one is attached at all.
    static std::unique_ptr<SerialDevice> open(int number, SerialError* error, bool* found);
};

} // namespace quex
