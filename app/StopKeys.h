#pragma once
// The keys that stop the axis from anywhere in the program: F12 in every window, and Esc in
// the program editor. They are heard before any window sees them, so they work while a notice
// or a long exchange holds the windows disabled.

#include <QObject>

#include <functional>

namespace quex {

class StopKeys : public QObject
{
    Q_OBJECT
public:
    static constexpr int kStopKey = Qt::Key_F12;

    /// stop: stops the axis. escapeStops: whether Esc pressed in this object means stop.
    StopKeys(std::function<void()> stop, std::function<bool(const QObject*)> escapeStops,
             QObject* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> stop_;
    std::function<bool(const QObject*)> escapeStops_;
};

} // namespace quex
