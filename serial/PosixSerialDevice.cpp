// The POSIX backend of SerialDevice: a tty in raw mode through termios, waited on with poll()
// and woken for closing through an eventfd.
//
// Received bytes are moved from the tty into a small buffer of our own when the event thread
// wakes for them. That makes "a character was received" edge-triggered like the events of a
// classic serial driver: poll() on the tty is level-triggered and would report the same unread
// bytes again and again if a handler leaves them waiting (which OnData relies on). Pieces of a
// line are announced together when its end arrives (see waitEvents). A caller that watches the
// tty in its own event loop (eventHandle, takeEvents) needs no thread and gets every piece.

#include "serial/LinuxTermios2.h"
#include "serial/SerialDevice.h"
#include "serial/SerialErrno.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QFile>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cerrno>
#include <cstring>
#include <limits>
#include <utility>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace quex {

namespace {

constexpr qsizetype kMaxBuffered = 1 << 20; // bytes held for the program before we stop reading

speed_t standardSpeed(int rate)
{
    switch (rate) {
    case 50: return B50;
    case 75: return B75;
    case 110: return B110;
    case 134: return B134;
    case 150: return B150;
    case 200: return B200;
    case 300: return B300;
    case 600: return B600;
    case 1200: return B1200;
    case 1800: return B1800;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    case 230400: return B230400;
    case 460800: return B460800;
    case 500000: return B500000;
    case 576000: return B576000;
    case 921600: return B921600;
    default: return B0;
    }
}

void signalFd(int fd)
{
    const uint64_t one = 1;
    [[maybe_unused]] auto n = ::write(fd, &one, sizeof one);
}

void clearFd(int fd)
{
    uint64_t value = 0;
    [[maybe_unused]] auto n = ::read(fd, &value, sizeof value);
}

/// Counts a reader that may wait for bytes while it is in read().
class WaitingReader
{
public:
    explicit WaitingReader(std::atomic<int>* count) : count_(count)
    {
        if (count_)
            count_->fetch_add(1);
    }
    ~WaitingReader()
    {
        if (count_)
            count_->fetch_sub(1);
    }
    WaitingReader(const WaitingReader&) = delete;
    WaitingReader& operator=(const WaitingReader&) = delete;

private:
    std::atomic<int>* count_;
};

class PosixSerialDevice final : public SerialDevice
{
public:
    /// The port as whoever used it before left it, put back on closing.
    struct Previous
    {
        bool hasTermios = false;
        termios settings{};
        bool hasLines = false;
        int lines = 0;
        bool hasSerial = false;
        serial_struct serial{};
    };

    PosixSerialDevice(int fd, int wakeFd, int rxFd, const Previous& previous)
        : fd_(fd), wakeFd_(wakeFd), rxFd_(rxFd), previous_(previous)
    {}

    ~PosixSerialDevice() override
    {
        // The owner has drained what it wrote (TSerial::Close). Whatever is still queued could
        // not leave in that time (a line held by flow control) and is dropped, so that closing
        // does not wait for the line where the driver ignores "closing_wait none". Nothing is
        // flushed otherwise: on a pseudo terminal, whose count is always 0, a flush throws away
        // what the far end has not read yet.
        int queued = 0;
        if (::ioctl(fd_, TIOCOUTQ, &queued) == 0 && queued > 0)
            ::tcflush(fd_, TCOFLUSH);
        // Another program may have set the port up (rate, frame, RTS and DTR) and use it after
        // us: it gets it back as it was.
        if (previous_.hasSerial)
            ::ioctl(fd_, TIOCSSERIAL, &previous_.serial);
        if (previous_.hasTermios)
            ::tcsetattr(fd_, TCSANOW, &previous_.settings);
        if (previous_.hasLines)
            ::ioctl(fd_, TIOCMSET, &previous_.lines);
        // Leave the tty shareable again for whoever opens it next.
        ::ioctl(fd_, TIOCNXCL);
        ::close(fd_);
        ::close(wakeFd_);
        ::close(rxFd_);
    }

    SerialError configure(const LineSettings& s) override;
    qint64 read(char* buffer, qint64 count, int waitMs) override;
    qint64 write(const char* buffer, qint64 count, int waitMs) override;
    bool queueCounts(int& received, int& toSend) override;
    bool drain(int waitMs) override;
    QByteArray readAvailable() override;
    int modemLines() override;
    bool setRts(bool on) override { return setLine(TIOCM_RTS, on); }
    bool setDtr(bool on) override { return setLine(TIOCM_DTR, on); }
    bool setBreak(bool on) override { return check(::ioctl(fd_, on ? TIOCSBRK : TIOCCBRK)); }
    void setEventMask(quint32 mask) override { mask_ = mask; }
    quint32 waitEvents() override;
    void wake() override { signalFd(wakeFd_); }
    int eventHandle() const override { return fd_; }
    int writeHandle() const override { return fd_; }
    quint32 takeEvents() override;
    bool inputFull() const override
    {
        std::lock_guard lock(mutex_);
        return buffered_.size() >= kMaxBuffered;
    }
    bool gone() const override { return gone_; }
    SerialError lastError() const override { return lastError_; }

private:
    bool check(int rc)
    {
        if (rc == 0)
            return true;
        fail(errno);
        return false;
    }
    void fail(int err)
    {
        const SerialError kind = serialErrorFromErrno(err);
        lastError_ = kind;
        if (kind == SerialError::DeviceGone)
            gone_ = true;
    }
    bool setLine(int bit, bool on) { return check(::ioctl(fd_, on ? TIOCMBIS : TIOCMBIC, &bit)); }

    /// True unless the driver reports bytes still in the UART's FIFO or shift register. A
    /// driver that cannot tell (pseudo terminals, many USB adapters) has only its queue count.
    bool transmitterEmpty() const
    {
        int status = 0;
        return ::ioctl(fd_, TIOCSERGETLSR, &status) != 0 || (status & TIOCSER_TEMT) != 0;
    }
    void drainLocked(qint64 limit = std::numeric_limits<qint64>::max());
    quint32 waitForWakeOnly();
    /// Moves what the tty holds into the buffer: received-character events for the new bytes,
    /// and whether the buffer is now full.
    quint32 takeInput(bool& full);

    const int fd_;
    int charTimeUs_ = 1042; // one character's time on the wire at the configured settings
    const int wakeFd_;
    const int rxFd_; // signalled when the event thread has buffered bytes, for waiting readers
    const Previous previous_;
    mutable std::mutex mutex_;
    QByteArray buffered_; // guarded by mutex_
    char eventChar_ = 13;
    bool eliminateNull_ = false;
    bool hangupReported_ = false; // the watching thread only
    quint32 heldEvents_ = 0; // event thread only: received, not yet announced
    std::atomic<int> lineGapMs_{4}; // a few characters' time at the rate: the line is quiet
    std::atomic<quint32> mask_{0};
    std::atomic<int> readersWaiting_{0}; // reads that wait for bytes: only they need rxFd_
    std::atomic<bool> gone_{false};
    std::atomic<SerialError> lastError_{SerialError::None};
};

SerialError PosixSerialDevice::configure(const LineSettings& s)
{
    termios t{};
    if (::tcgetattr(fd_, &t) != 0) {
        fail(errno);
        return lastError_;
    }
    cfmakeraw(&t); // also VMIN 1 / VTIME 0, so an empty non-blocking read is EAGAIN, not EOF
    t.c_cflag |= CLOCAL | CREAD;
    // No hang-up on close: some adapters reset the equipment behind them when DTR drops, and
    // the search opens and closes every port it probes.
    t.c_cflag &= ~HUPCL;
    t.c_cflag &= ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
    t.c_iflag &= ~(INPCK | IXON | IXOFF | IXANY);

    static constexpr tcflag_t kSizes[] = {0, CS5, CS6, CS7, CS8};
    if (s.dataBits < 5 || s.dataBits > 8)
        return lastError_ = SerialError::InvalidSettings;
    t.c_cflag |= kSizes[s.dataBits - 4];

    switch (s.parity) {
    case TParityBit::none: break;
    case TParityBit::odd: t.c_cflag |= PARENB | PARODD; break;
    case TParityBit::even: t.c_cflag |= PARENB; break;
    case TParityBit::mark: t.c_cflag |= PARENB | CMSPAR | PARODD; break;
    case TParityBit::space: t.c_cflag |= PARENB | CMSPAR; break;
    }
    if (s.parityCheck)
        t.c_iflag |= INPCK;

    // 1.5 stop bits exist only with 5 data bits, where the UART sends them for "two".
    if (s.stopBits == TStopBits::sb_2 || (s.stopBits == TStopBits::sb_15 && s.dataBits == 5))
        t.c_cflag |= CSTOPB;
    else if (s.stopBits == TStopBits::sb_15)
        return lastError_ = SerialError::InvalidSettings;

    if (s.dtrDsr) // the tty layer has no DTR/DSR flow control
        return lastError_ = SerialError::Unsupported;
    if (s.rtsCts)
        t.c_cflag |= CRTSCTS;
    if (s.xonXoff) {
        t.c_iflag |= IXON | IXOFF;
        t.c_cc[VSTART] = static_cast<cc_t>(s.xonChar);
        t.c_cc[VSTOP] = static_cast<cc_t>(s.xoffChar);
    }

    const speed_t speed = standardSpeed(s.baudrate);
    cfsetispeed(&t, speed == B0 ? B38400 : speed);
    cfsetospeed(&t, speed == B0 ? B38400 : speed);
    if (::tcsetattr(fd_, TCSANOW, &t) != 0 || (speed == B0 && !setArbitraryBaudrate(fd_, s.baudrate))) {
        fail(errno);
        return lastError_;
    }

    const int frameBits =
        1 + s.dataBits + (s.parity == TParityBit::none ? 0 : 1) + ((t.c_cflag & CSTOPB) ? 2 : 1);
    charTimeUs_ = int(std::min<qint64>(qint64(frameBits) * 1000000 / std::max(s.baudrate, 1), INT_MAX));
    lineGapMs_ = std::max(1, (3 * 10 * 1000 + s.baudrate - 1) / std::max(s.baudrate, 1)); // three characters
    // Modem lines: pseudo terminals have none, so failures here are not failures of the port.
    if (!s.rtsCts)
        setRts(s.rtsActive);
    setDtr(s.dtrActive);
    lastError_ = SerialError::None;

    std::lock_guard lock(mutex_);
    eventChar_ = s.eventChar;
    eliminateNull_ = s.eliminateNullChar;
    return SerialError::None;
}

void PosixSerialDevice::drainLocked(qint64 limit)
{
    char chunk[4096];
    while (buffered_.size() < kMaxBuffered && !gone_ && limit > 0) {
        const size_t wanted = size_t(std::min<qint64>(qint64(sizeof chunk), limit));
        const ssize_t n = ::read(fd_, chunk, wanted);
        if (n > 0) {
            limit -= n;
            if (eliminateNull_) {
                for (ssize_t i = 0; i < n; ++i)
                    if (chunk[i] != '\0')
                        buffered_.append(chunk[i]);
            } else {
                buffered_.append(chunk, n);
            }
            if (size_t(n) < wanted)
                return; // a tty hands over all it holds: asking again would only say EAGAIN
        } else if (n == 0) {
            gone_ = true; // end of file on a tty: it has been hung up
            lastError_ = SerialError::DeviceGone;
        } else if (errno == EINTR) {
            continue;
        } else {
            if (errno != EAGAIN)
                fail(errno);
            return;
        }
    }
}

qint64 PosixSerialDevice::read(char* buffer, qint64 count, int waitMs)
{
    if (count <= 0)
        return 0;
    QDeadlineTimer deadline(waitMs > 0 ? waitMs : 0);
    // Announced before the first look at the buffer, so that bytes the event thread takes in
    // after that look are signalled to us.
    const WaitingReader reader(waitMs > 0 ? &readersWaiting_ : nullptr);
    qint64 got = 0;
    for (;;) {
        bool wasFull = false;
        {
            std::lock_guard lock(mutex_);
            wasFull = buffered_.size() >= kMaxBuffered;
            // Only what this call hands back is taken from the terminal: bytes that arrived
            // after the caller counted them stay there, so the event thread still sees them
            // and announces them. Taken into the buffer here, nobody would announce them, and
            // the end of a reply could wait unread until more bytes come.
            drainLocked(count - got - buffered_.size());
            const qint64 take = std::min<qint64>(buffered_.size(), count - got);
            std::memcpy(buffer + got, buffered_.constData(), size_t(take));
            buffered_.remove(0, take);
            got += take;
        }
        if (wasFull)
            wake(); // the event thread stopped watching input while the buffer was full
        if (got == count || waitMs <= 0 || gone_ || deadline.hasExpired())
            break;
        pollfd fds[2] = {{fd_, POLLIN, 0}, {rxFd_, POLLIN, 0}};
        const int rc = ::poll(fds, 2, int(deadline.remainingTime()));
        if (rc > 0 && fds[1].revents)
            clearFd(rxFd_);
    }
    return (got == 0 && gone_) ? -1 : got;
}

qint64 PosixSerialDevice::write(const char* buffer, qint64 count, int waitMs)
{
    QDeadlineTimer deadline(waitMs > 0 ? waitMs : 0);
    qint64 done = 0;
    while (done < count && !gone_) {
        const ssize_t n = ::write(fd_, buffer + done, size_t(count - done));
        if (n > 0) {
            done += n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN) {
            fail(errno);
            break;
        }
        if (waitMs <= 0 || deadline.hasExpired())
            break;
        pollfd pfd{fd_, POLLOUT, 0};
        ::poll(&pfd, 1, int(deadline.remainingTime()));
        if (pfd.revents & (POLLHUP | POLLERR | POLLNVAL))
            gone_ = true;
    }
    return (done == 0 && gone_) ? -1 : done;
}

bool PosixSerialDevice::queueCounts(int& received, int& toSend)
{
    int in = 0;
    int out = 0;
    if (!check(::ioctl(fd_, TIOCINQ, &in)) || !check(::ioctl(fd_, TIOCOUTQ, &out)))
        return false;
    std::lock_guard lock(mutex_);
    received = int(std::min<qsizetype>(buffered_.size() + in, INT_MAX));
    toSend = out;
    return true;
}

bool PosixSerialDevice::drain(int waitMs)
{
    // tcdrain() would wait for as long as flow control holds the line; the count of queued
    // bytes is looked at instead, sleeping in between for the time those bytes need.
    QDeadlineTimer deadline(std::max(waitMs, 0));
    for (;;) {
        int queued = 0;
        if (!check(::ioctl(fd_, TIOCOUTQ, &queued)))
            return false;
        if (queued <= 0 && transmitterEmpty())
            return true;
        if (gone_ || deadline.hasExpired())
            return false;
        const qint64 needMs = qint64(std::max(queued, 1)) * charTimeUs_ / 1000;
        std::this_thread::sleep_for(std::chrono::milliseconds(
            std::clamp<qint64>(needMs, 1, std::max<qint64>(deadline.remainingTime(), 1))));
    }
}

QByteArray PosixSerialDevice::readAvailable()
{
    QByteArray taken;
    bool wasFull = false;
    {
        std::lock_guard lock(mutex_);
        wasFull = buffered_.size() >= kMaxBuffered;
        // What the tty took in since the event that brought the caller here is announced by
        // an event of its own; only with nothing buffered is it worth asking the tty now.
        if (buffered_.isEmpty())
            drainLocked();
        taken.swap(buffered_);
    }
    if (wasFull)
        wake(); // the event thread stopped watching input while the buffer was full
    return taken;
}

int PosixSerialDevice::modemLines()
{
    int bits = 0;
    if (::ioctl(fd_, TIOCMGET, &bits) != 0)
        return 0;
    return ((bits & TIOCM_CTS) ? LineCts : 0) | ((bits & TIOCM_DSR) ? LineDsr : 0)
           | ((bits & TIOCM_RI) ? LineRing : 0) | ((bits & TIOCM_CD) ? LineDcd : 0)
           | ((bits & TIOCM_RTS) ? LineRts : 0) | ((bits & TIOCM_DTR) ? LineDtr : 0);
}

quint32 PosixSerialDevice::waitForWakeOnly()
{
    pollfd pfd{wakeFd_, POLLIN, 0};
    while (::poll(&pfd, 1, -1) < 0 && errno == EINTR) {
    }
    clearFd(wakeFd_);
    return 0;
}

quint32 PosixSerialDevice::takeInput(bool& full)
{
    quint32 events = 0;
    {
        std::lock_guard lock(mutex_);
        const qsizetype before = buffered_.size();
        drainLocked();
        if (buffered_.size() > before) {
            events |= EvRxChar;
            if (buffered_.indexOf(eventChar_, before) >= 0)
                events |= EvRxFlag;
        }
        full = buffered_.size() >= kMaxBuffered;
    }
    if (events && readersWaiting_.load() > 0)
        signalFd(rxFd_);
    return events;
}

quint32 PosixSerialDevice::waitEvents()
{
    for (;;) {
        if (gone_) {
            if (const quint32 held = std::exchange(heldEvents_, 0) & mask_)
                return held; // what arrived before the hang-up first
            if (hangupReported_)
                return waitForWakeOnly();
            hangupReported_ = true;
            return EvHangup;
        }
        const quint32 mask = mask_;
        const bool wantInput = (mask & (EvRxChar | EvRxFlag)) && !inputFull();
        pollfd fds[2] = {{fd_, short(wantInput ? POLLIN : 0), 0}, {wakeFd_, POLLIN, 0}};
        const int ready = ::poll(fds, 2, heldEvents_ ? lineGapMs_.load() : -1);
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            fail(errno);
            return 0;
        }
        if (ready == 0) { // the line has gone quiet in the middle of a line: hand over what came
            if (const quint32 held = std::exchange(heldEvents_, 0) & mask)
                return held;
            continue;
        }
        if (fds[1].revents) {
            clearFd(wakeFd_);
            return 0;
        }
        if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) {
            gone_ = true;
            continue;
        }
        if (!(fds[0].revents & POLLIN))
            continue;
        bool full = false;
        quint32 events = takeInput(full);
        events |= std::exchange(heldEvents_, 0);
        if (!(events & mask))
            continue;
        // A line arrives in pieces, as the adapter hands them on. Announcing every piece costs
        // the program a thread switch each for text it cannot act on yet; the line's end (the
        // event character), a full buffer or a quiet line of a few characters' time announce it.
        if (!(events & EvRxFlag) && !full) {
            heldEvents_ = events;
            continue;
        }
        return events & mask;
    }
}

quint32 PosixSerialDevice::takeEvents()
{
    // Called when the event loop saw the tty readable (or hung up): no thread switch lies
    // between the bytes and their handler, so each piece is announced as it comes.
    if (!gone_ && !inputFull()) {
        bool full = false;
        const quint32 events = takeInput(full);
        if (events & mask_)
            return events & mask_;
        if (!events && !gone_) {
            // Readable but nothing to read: a hang-up that read() does not report as such.
            pollfd pfd{fd_, POLLIN, 0};
            if (::poll(&pfd, 1, 0) > 0 && (pfd.revents & (POLLHUP | POLLERR | POLLNVAL)))
                gone_ = true;
        }
    }
    if (gone_ && !hangupReported_) {
        hangupReported_ = true;
        return EvHangup;
    }
    return 0;
}

} // namespace

std::unique_ptr<SerialDevice> openSystemSerialDevice(const QString& path, SerialError* error)
{
    auto failWith = [&](int err, int fd) -> std::unique_ptr<SerialDevice> {
        if (fd >= 0)
            ::close(fd);
        if (error)
            *error = serialErrorFromErrno(err);
        return nullptr;
    };
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return failWith(errno, -1);
    if (!::isatty(fd))
        return failWith(ENOTTY, fd);
    // TIOCEXCL keeps other openers out, but not root; the advisory lock covers that case.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        return failWith(EBUSY, fd);
    ::ioctl(fd, TIOCEXCL);

    PosixSerialDevice::Previous previous;
    previous.hasTermios = ::tcgetattr(fd, &previous.settings) == 0;
    previous.hasLines = ::ioctl(fd, TIOCMGET, &previous.lines) == 0;
    previous.hasSerial = ::ioctl(fd, TIOCGSERIAL, &previous.serial) == 0;

    // Ask for low latency where the driver offers it (UARTs, many USB adapters); ptys do not.
    // Closing never waits for output the line does not take (closing_wait none).
    serial_struct ss{};
    if (::ioctl(fd, TIOCGSERIAL, &ss) == 0) {
        ss.flags |= ASYNC_LOW_LATENCY;
        ss.closing_wait = ASYNC_CLOSING_WAIT_NONE;
        ::ioctl(fd, TIOCSSERIAL, &ss);
    }
    ::tcflush(fd, TCIOFLUSH); // a fresh opening starts with empty queues

    const int wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    const int rxFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (wakeFd < 0 || rxFd < 0) {
        const int err = errno;
        if (wakeFd >= 0)
            ::close(wakeFd);
        if (rxFd >= 0)
            ::close(rxFd);
        ::ioctl(fd, TIOCNXCL);
        return failWith(err, fd);
    }
    if (error)
        *error = SerialError::None;
    return std::make_unique<PosixSerialDevice>(fd, wakeFd, rxFd, previous);
}

} // namespace quex
