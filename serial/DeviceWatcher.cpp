#include "serial/DeviceWatcher.h"

#include "serial/PortProbe.h"

#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QSocketNotifier>

#include <unistd.h>

#ifdef QUEX_HAVE_UDEV
#include <libudev.h>
#endif

namespace quex {

DeviceWatcher::DeviceWatcher(const QString& mapFile, std::function<void()> onChange, QObject* parent)
    : QObject(parent), onChange_(std::move(onChange)), mapFile_(QFileInfo(mapFile).absoluteFilePath())
{
    files_ = new QFileSystemWatcher(this);
    if (!startUdev()) {
        // Without a running udev (containers, minimal systems) device nodes still come and go
        // in /dev.
        files_->addPath(QStringLiteral("/dev"));
    }
    watchMapFile();
    connect(files_, &QFileSystemWatcher::directoryChanged, this, [this](const QString& dir) {
        if (dir == QLatin1String("/dev"))
            onChange_();
        else
            mapFileTouched();
    });
    connect(files_, &QFileSystemWatcher::fileChanged, this, [this] { mapFileTouched(); });
}

DeviceWatcher::~DeviceWatcher()
{
#ifdef QUEX_HAVE_UDEV
    if (monitor_)
        udev_monitor_unref(monitor_);
    if (udev_)
        udev_unref(udev_);
#endif
}

bool DeviceWatcher::startUdev()
{
#ifdef QUEX_HAVE_UDEV
    if (::access("/run/udev/control", F_OK) != 0)
        return false; // the library is there but no udev daemon sends events
    udev_ = udev_new();
    if (!udev_)
        return false;
    monitor_ = udev_monitor_new_from_netlink(udev_, "udev");
    if (!monitor_ || udev_monitor_filter_add_match_subsystem_devtype(monitor_, "tty", nullptr) < 0
        || udev_monitor_enable_receiving(monitor_) < 0) {
        if (monitor_)
            udev_monitor_unref(monitor_);
        monitor_ = nullptr;
        return false;
    }
    udevNotifier_ = new QSocketNotifier(udev_monitor_get_fd(monitor_), QSocketNotifier::Read, this);
    connect(udevNotifier_, &QSocketNotifier::activated, this, [this] { udevReadable(); });
    return true;
#else
    return false;
#endif
}

void DeviceWatcher::udevReadable()
{
#ifdef QUEX_HAVE_UDEV
    bool changed = false;
    while (udev_device* dev = udev_monitor_receive_device(monitor_)) {
        const char* action = udev_device_get_action(dev);
        if (action && (qstrcmp(action, "add") == 0 || qstrcmp(action, "remove") == 0))
            changed = true;
        udev_device_unref(dev);
    }
    if (changed)
        onChange_();
#endif
}

void DeviceWatcher::watchMapFile()
{
    // The folder tells us when the file is created, replaced or deleted; the file itself when
    // it is written in place.
    const QString dir = QFileInfo(mapFile_).absolutePath();
    // The per-user folder may not exist yet; then there is no file to watch either.
    if (QFileInfo(dir).isDir() && !files_->directories().contains(dir))
        files_->addPath(dir);
    if (QFileInfo::exists(mapFile_) && !files_->files().contains(mapFile_))
        files_->addPath(mapFile_);
    mapContent_ = SystemPortProbe::readMapFile(mapFile_);
}

void DeviceWatcher::mapFileTouched()
{
    const QByteArray before = mapContent_;
    watchMapFile(); // an atomic save replaces the file, which ends the old watch
    if (mapContent_ != before)
        onChange_();
}

} // namespace quex
