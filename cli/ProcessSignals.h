#pragma once
// What the tool needs from its process beyond Qt: Ctrl+C and termination requests delivered
// on the event loop, and whether stderr is a terminal (progress is shown only there). One
// implementation per operating system.

#include <QObject>

#include <functional>

namespace quexcli {

/// Which request ended the tool: Ctrl+C, or a request to terminate (SIGTERM, SIGHUP).
enum class InterruptKind {
    Interrupt,
    Terminate
};

/// handler runs on context's thread for every SIGINT, SIGTERM or SIGHUP.
void watchInterrupts(QObject* context, std::function<void(InterruptKind)> handler);
bool stderrIsTerminal();

} // namespace quexcli
