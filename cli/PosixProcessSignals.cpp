/*
 * Carries signals to the event loop through a pipe: onSignal writes one letter per signal, and a
 * socket notifier reads the letters and calls the handler outside signal context. The pipe and the
 * signal actions are set up once for the process.
 */
#include "cli/ProcessSignals.h"

#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace quexcli {

namespace {

int g_pipe[2] = {-1, -1};

// Only async-signal-safe work here: one byte into the pipe, read on the event loop.
void onSignal(int signal)
{
    const char byte = signal == SIGINT ? 'i' : 't';
    [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &byte, 1);
}

} // namespace

void watchInterrupts(QObject* context, std::function<void(InterruptKind)> handler)
{
    if (g_pipe[0] < 0) {
        // Non-blocking matters at both ends: a full pipe cannot stall the signal handler, and the
        // read loop below stops once the pipe is empty instead of waiting.
        if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
            return;
        struct sigaction action
        {};
        action.sa_handler = onSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        for (int sig : {SIGINT, SIGTERM, SIGHUP})
            ::sigaction(sig, &action, nullptr);
    }
    auto* notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, context);
    QObject::connect(notifier, &QSocketNotifier::activated, context, [handler = std::move(handler)] {
        char bytes[16];
        ssize_t n = 0;
        while ((n = ::read(g_pipe[0], bytes, sizeof bytes)) > 0) {
            for (ssize_t i = 0; i < n; ++i)
                handler(bytes[i] == 'i' ? InterruptKind::Interrupt : InterruptKind::Terminate);
        }
    });
}

bool stderrIsTerminal()
{
    return ::isatty(STDERR_FILENO) == 1;
}

} // namespace quexcli
