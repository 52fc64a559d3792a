#pragma once
// The events of an open TSerial watched on the component's own thread: the device's descriptor
// sits in that thread's event loop beside everything else, so a reply reaches its handler
// without waking a second thread first. Used where the device offers a descriptor and the
// component handles its events on its own thread; otherwise TSerThread waits on the device.
// Like the thread, it never lets two dispatches overlap: a descriptor that turns readable while
// a handler still runs (in a nested event loop) is looked at once that handler has returned.

#include <QObject>
#include <QPointer>

class QSocketNotifier;

namespace quex {

class SerialDevice;
class TSerial;

class TSerWatch : public QObject
{
    Q_OBJECT
public:
    /// The device must outlive the watch or be left by abandon() first.
    TSerWatch(TSerial* owner, SerialDevice* device);
    ~TSerWatch() override;

    /// Stops watching for good; the device is not touched again, so it may be closed at once,
    /// even from within a handler that this watch's dispatch is running.
    void abandon();
    /// True while a dispatch of this watch runs.
    bool dispatching() const { return dispatching_; }
    /// Watches again after a read made room in a full device.
    void resume();

private:
    void onReadable();
    void setWatching(bool on);

    QPointer<TSerial> owner_;
    SerialDevice* device_;
    QSocketNotifier* notifier_ = nullptr;
    bool dispatching_ = false;
    bool abandoned_ = false;
    bool hungUp_ = false;
};

} // namespace quex
