#pragma once
// Watches an X server for top-level windows being mapped, to time a program's first window
// from outside: the program itself takes no option for it. Empty without the X protocol headers.

#include <QString>

#include <memory>
#include <optional>

namespace quexbench {

class XMapWatch
{
public:
    XMapWatch();
    ~XMapWatch();
    XMapWatch(const XMapWatch&) = delete;
    XMapWatch& operator=(const XMapWatch&) = delete;

    /// Connects to the display and starts watching; false when that fails (or no xcb).
    bool connect(const QString& display);
    /// Waits for the first top-level window of process pid to be mapped (a window without a
    /// _NET_WM_PID counts too); returns its title, or nothing after timeoutMs.
    std::optional<QString> waitForMappedWindow(qint64 pid, int timeoutMs);

private:
    struct Connection;
    std::unique_ptr<Connection> c_;
};

} // namespace quexbench
