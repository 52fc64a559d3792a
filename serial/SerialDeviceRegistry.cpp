/*
 * Keeps one mutex-guarded map from port number to opener function and consults it ahead of the
 * port inventory. openSerialPort() asks this map first and turns to COMManager() for a device path
 * only when nothing is attached. Attaching again under a number replaces its opener.
 */
#include "serial/SerialDeviceRegistry.h"

#include "serial/TCOMManager.h"

#include <map>
#include <mutex>

namespace quex {

namespace {

struct Table
{
    std::mutex mutex;
    std::map<int, SerialDeviceRegistry::Opener> openers;
};

Table& table()
{
    static Table t;
    return t;
}

} // namespace

void SerialDeviceRegistry::attach(int number, Opener opener)
{
    std::lock_guard lock(table().mutex);
    table().openers[number] = std::move(opener);
}

void SerialDeviceRegistry::detach(int number)
{
    std::lock_guard lock(table().mutex);
    table().openers.erase(number);
}

bool SerialDeviceRegistry::contains(int number)
{
    std::lock_guard lock(table().mutex);
    return table().openers.count(number) > 0;
}

std::unique_ptr<SerialDevice> SerialDeviceRegistry::open(int number, SerialError* error, bool* found)
{
    // The opener is copied under the lock but called after its release, so an opener may itself
    // attach or detach without deadlocking.
    Opener opener;
    {
        std::lock_guard lock(table().mutex);
        auto it = table().openers.find(number);
        if (it != table().openers.end())
            opener = it->second;
    }
    if (found)
        *found = bool(opener);
    return opener ? opener(error) : nullptr;
}

std::unique_ptr<SerialDevice> openSerialPort(int number, SerialError* error)
{
    bool found = false;
    auto device = SerialDeviceRegistry::open(number, error, &found);
    // An attached opener that fails yields null here; the device node is not tried in its place.
    if (found)
        return device;
    const QString path = COMManager().devicePath(number);
    if (path.isEmpty()) {
        if (error)
            *error = SerialError::NotFound;
        return nullptr;
    }
    return openSystemSerialDevice(path, error);
}

} // namespace quex
