#pragma once
// What the end-to-end tests that run the built binaries share for the line between them: the
// test opens quex-sim's terminal raw, gives the program a pseudo-terminal of its own and relays
// between the two; quex-sim's control socket switches the drive's faults.

#include <QByteArray>
#include <QLocalSocket>
#include <QString>

#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

namespace e2e {

/// A terminal opened raw and non-blocking at the given rate; -1 when it cannot be opened.
inline int openRaw(const QString& path, speed_t speed = B19200)
{
    const int fd = ::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return -1;
    termios t{};
    tcgetattr(fd, &t);
    cfmakeraw(&t);
    cfsetispeed(&t, speed);
    cfsetospeed(&t, speed);
    tcsetattr(fd, TCSANOW, &t);
    return fd;
}

/// A non-blocking pseudo-terminal master whose slave the program opens; -1 on failure.
inline int openRelayMaster(QString& slavePath)
{
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
        if (master >= 0)
            ::close(master);
        return -1;
    }
    slavePath = QString::fromLocal8Bit(ptsname(master));
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    return master;
}

/// One command to quex-sim's control socket; its answer line ("ok\n" or "error …\n").
inline QByteArray simControl(const QString& socketPath, const QByteArray& command)
{
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(2000))
        return {};
    socket.write(command + '\n');
    socket.waitForBytesWritten(2000);
    QByteArray answer;
    while (!answer.endsWith('\n') && socket.waitForReadyRead(2000))
        answer += socket.readAll();
    return answer;
}

} // namespace e2e
