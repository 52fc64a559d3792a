#pragma once
// Notices that serial devices came or went, and that the port map file changed, and reports it
// on the thread that created the watcher. Nothing polls: udev's monitor socket where udev runs,
// otherwise an inotify watch on /dev; an inotify watch on the map file and its folder.

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>

class QFileSystemWatcher;
class QSocketNotifier;
struct udev;
struct udev_monitor;

namespace quex {

class DeviceWatcher : public QObject
{
    Q_OBJECT
public:
    DeviceWatcher(const QString& mapFile, std::function<void()> onChange, QObject* parent = nullptr);
    ~DeviceWatcher() override;

private:
    bool startUdev();
    void watchMapFile();
    void mapFileTouched();
    void udevReadable();

    std::function<void()> onChange_;
    QString mapFile_;
    QByteArray mapContent_;
    QFileSystemWatcher* files_ = nullptr;
    QSocketNotifier* udevNotifier_ = nullptr;
    ::udev* udev_ = nullptr;
    ::udev_monitor* monitor_ = nullptr;
};

} // namespace quex
