/*
 * Opens a pseudo-terminal pair, moves bytes through its master side, and keeps a ports file that
 * maps a COM number to the device path. A successful open() stores the two descriptors and the
 * slave path that the other methods rely on. Both descriptors are non-blocking, so reads and
 * writes return at once.
 */
#include "sim/SimPty.h"

#include <QFile>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

namespace quexsim {

bool SimPty::open(QString* error)
{
    // A second open() first drops the old pair, so no descriptor leaks.
    close();
    const int m = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (m < 0 || grantpt(m) != 0 || unlockpt(m) != 0) {
        if (error)
            *error = QString::fromLocal8Bit(strerror(errno));
        if (m >= 0)
            ::close(m);
        return false;
    }
    const char* name = ptsname(m);
    const int s = name ? ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK) : -1;
    if (s < 0) {
        // The error text is taken before ::close, which could change errno.
        if (error)
            *error = QString::fromLocal8Bit(strerror(errno));
        ::close(m);
        return false;
    }
    // Raw, so that nothing we send is echoed back by the line discipline before a client
    // sets its own mode.
    termios t{};
    tcgetattr(s, &t);
    cfmakeraw(&t);
    cfsetispeed(&t, B19200);
    cfsetospeed(&t, B19200);
    tcsetattr(s, TCSANOW, &t);
    master_ = m;
    slaveKeep_ = s;
    slavePath_ = QString::fromLocal8Bit(name);
    return true;
}

void SimPty::close()
{
    // Descriptors are -1 when unset, so calling this twice does nothing more.
    if (slaveKeep_ >= 0)
        ::close(slaveKeep_);
    if (master_ >= 0)
        ::close(master_);
    slaveKeep_ = master_ = -1;
}

bool SimPty::hold(bool on)
{
    // LOCK_NB makes a lock held elsewhere give false at once instead of blocking.
    return slaveKeep_ >= 0 && ::flock(slaveKeep_, on ? LOCK_EX | LOCK_NB : LOCK_UN) == 0;
}

bool SimPty::deny(bool on)
{
    if (slavePath_.isEmpty())
        return false;
    const QByteArray node = slavePath_.toLocal8Bit();
    if (on) {
        struct stat st
        {};
        if (::stat(node.constData(), &st) != 0)
            return false;
        // A second deny(true) finds mode 0 and skips this, so the rights saved the first time
        // survive.
        if ((st.st_mode & 07777) != 0)
            slaveMode_ = st.st_mode & 07777;
        return ::chmod(node.constData(), 0) == 0;
    }
    return ::chmod(node.constData(), slaveMode_ ? slaveMode_ : 0620) == 0;
}

PtyLineSettings SimPty::lineSettings() const
{
    PtyLineSettings s;
    if (master_ < 0)
        return s;
    if (readTerminalSettings2(master_, &s))
        return s;
    // The fallback knows only the listed rates; another rate leaves baud at 0.
    termios t{};
    if (tcgetattr(master_, &t) == 0) {
        static const struct
        {
            speed_t b;
            int rate;
        } rates[] = {{B300, 300},   {B600, 600},     {B1200, 1200},   {B2400, 2400},   {B4800, 4800},
                     {B9600, 9600}, {B19200, 19200}, {B38400, 38400}, {B57600, 57600}, {B115200, 115200}};
        for (const auto& r : rates)
            if (cfgetospeed(&t) == r.b)
                s.baud = r.rate;
        s.dataBits = (t.c_cflag & CSIZE) == CS7 ? 7 : 8;
        s.parity = (t.c_cflag & PARENB) ? ((t.c_cflag & PARODD) ? 'O' : 'E') : 'N';
        s.stopBits = (t.c_cflag & CSTOPB) ? 2 : 1;
    }
    return s;
}

QByteArray SimPty::readAll()
{
    QByteArray out;
    char buf[4096];
    while (master_ >= 0) {
        const ssize_t n = ::read(master_, buf, sizeof buf);
        // With nothing waiting the non-blocking read returns -1, which ends the loop.
        if (n <= 0)
            break;
        out.append(buf, n);
    }
    return out;
}

qint64 SimPty::write(const QByteArray& bytes)
{
    if (master_ < 0)
        return -1;
    const ssize_t n = ::write(master_, bytes.constData(), static_cast<size_t>(bytes.size()));
    // A full terminal counts as 0 bytes written, so a caller can try again; -1 means a real error
    // or a closed pair.
    return n < 0 ? (errno == EAGAIN ? 0 : -1) : n;
}

bool updatePortsFile(const QString& file, int com, const QString& path, QString* error)
{
    QByteArrayList lines;
    QFile in(file);
    if (in.open(QIODevice::ReadOnly))
        lines = in.readAll().split('\n');
    // The '=' belongs to the key, so COM1 does not match a COM10 line.
    const QByteArray key = "COM" + QByteArray::number(com) + '=';
    QByteArrayList out;
    bool replaced = false;
    for (QByteArray l : lines) {
        l.replace("\r", "");
        if (l.isEmpty())
            continue;
        if (l.toUpper().startsWith(key)) {
            // The first match is replaced in place and later duplicates are dropped. For COM2 and
            // /dev/pts/5, "com2=/dev/pts/1" becomes "COM2=/dev/pts/5"; an empty path drops every
            // match.
            if (!path.isEmpty() && !replaced)
                out << key + path.toLocal8Bit();
            replaced = true;
            continue;
        }
        out << l;
    }
    if (!replaced && !path.isEmpty())
        out << key + path.toLocal8Bit();
    // QSaveFile puts the new content in place only on commit, so a failed write keeps the old
    // file.
    QSaveFile f(file);
    if (!f.open(QIODevice::WriteOnly)) {
        if (error)
            *error = f.errorString();
        return false;
    }
    for (const QByteArray& l : out)
        f.write(l + "\n");
    if (!f.commit()) {
        if (error)
            *error = f.errorString();
        return false;
    }
    return true;
}

} // namespace quexsim
