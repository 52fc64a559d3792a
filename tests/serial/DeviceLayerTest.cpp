// The OS layer's error kinds and the map-file watch of the inventory.

#include "serial/DeviceWatcher.h"
#include "serial/SerialErrno.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <cerrno>

using namespace quex;

namespace {

TEST(SerialErrno, DeviceGoneIsAKindOfItsOwn)
{
    struct Row
    {
        int err;
        SerialError kind;
    };
    const Row rows[] = {
        {0, SerialError::None},
        {ENOENT, SerialError::NotFound},
        {EBUSY, SerialError::Busy},
        {EWOULDBLOCK, SerialError::Busy},
        {EACCES, SerialError::Access},
        {EPERM, SerialError::Access},
        {EINVAL, SerialError::InvalidSettings},
        {ENOTTY, SerialError::Unsupported},
        {EIO, SerialError::DeviceGone},
        {ENXIO, SerialError::DeviceGone},
        {ENODEV, SerialError::DeviceGone},
        {ENOMEM, SerialError::Io},
    };
    for (const Row& r : rows)
        EXPECT_EQ(serialErrorFromErrno(r.err), r.kind) << r.err;
}

// Runs the event loop until done() holds; the inotify notice wakes it. The guard only turns a
// hang into a failure.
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

TEST(DeviceWatcherMapFile, ReportsCreationAndChangedContentOnly)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("QUEX-Ports.ini");
    int changes = 0;
    DeviceWatcher watcher(path, [&] { ++changes; });
    auto write = [&](const QByteArray& content) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
    };

    write("COM3=/dev/ttyUSB0\n");
    ASSERT_TRUE(pumpUntil([&] { return changes == 1; }));

    // A file beside it, then the same content again: neither is a change of the map.
    QFile other(dir.filePath("QUEX.ini"));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("x");
    other.close();
    write("COM3=/dev/ttyUSB0\n");
    write("COM4=/dev/ttyUSB0\n"); // the one real change
    ASSERT_TRUE(pumpUntil([&] { return changes >= 2; }));
    EXPECT_EQ(changes, 2);
    QFile::remove(path);
    ASSERT_TRUE(pumpUntil([&] { return changes >= 3; }));
}

} // namespace
