#pragma once
// What the fuzz targets share: a scratch file for the loaders, which read from paths, and a
// reader of the input. The targets link QtCore only (fuzz/CMakeLists.txt checks it): they drive
// the parsers and loaders below the windows, so that each input costs microseconds.

#include "link/LinkPort.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace quexfuzz {

/// A folder in memory when the machine has one: a file written per input must not wait for a
/// disk's journal.
inline QString scratchDir()
{
    static const QString dir =
        QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
    return dir;
}

/// This process's scratch file with the given suffix (not written).
inline QString scratchPath(const char* suffix)
{
    return scratchDir()
           + QStringLiteral("/quex-fuzz-%1%2")
                 .arg(QCoreApplication::applicationPid())
                 .arg(QLatin1StringView(suffix));
}

/// Writes the input to this process's scratch file and returns its path. The path is made once
/// for a suffix (a target uses one) and the bytes go out by the system's own calls: QFile's
/// buffer and path handling for every input cost more than the loader that reads them back.
inline const QString& scratchFile(const uint8_t* data, size_t size, const char* suffix)
{
    struct Scratch
    {
        std::string suffix;
        QString path;
        QByteArray localPath;
    };
    static Scratch last;
    if (last.path.isEmpty() || last.suffix != suffix) {
        last.suffix = suffix;
        last.path = scratchPath(suffix);
        last.localPath = QFile::encodeName(last.path);
    }
    const int fd = ::open(last.localPath.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd >= 0) {
        for (size_t done = 0; done < size;) {
            const ssize_t n = ::write(fd, data + done, size - done);
            if (n <= 0)
                break;
            done += static_cast<size_t>(n);
        }
        ::close(fd);
    }
    return last.path;
}

/// A closed port for targets that only load files: nothing goes out, nothing comes in.
class NullPort final : public quex::LinkPort
{
public:
    qint64 transmit(const QByteArray&) override { return 0; }
    QByteArray receiveAll() override { return {}; }
    bool Active() const override { return false; }
    void setActive(bool) override {}
    int COMPort() const override { return 1; }
    void setCOMPort(int) override {}
    int Baudrate() const override { return 19200; }
    void setBaudrate(int) override {}
    void setHandshakeRtsCts(bool) override {}
    int inventoryCount() const override { return 1; }
};

/// Reads the input front to back.
class Input
{
public:
    Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool empty() const { return pos_ >= size_; }
    uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }
    /// Little-endian, from up to n bytes (missing ones count as 0).
    quint64 number(int n)
    {
        quint64 v = 0;
        for (int i = 0; i < n; ++i)
            v |= quint64(byte()) << (8 * i);
        return v;
    }
    QByteArray bytes(size_t n)
    {
        n = std::min(n, size_ - std::min(pos_, size_));
        QByteArray b(reinterpret_cast<const char*>(data_ + pos_), static_cast<qsizetype>(n));
        pos_ += n;
        return b;
    }
    QByteArray rest() { return bytes(size_ - std::min(pos_, size_)); }

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

/// A broken promise of the code under test: libFuzzer keeps the input that led here.
[[noreturn]] inline void fail(const char* what, const QByteArray& detail = {})
{
    std::fprintf(stderr, "fuzz check failed: %s\n%s\n", what, detail.toHex(' ').constData());
    std::abort();
}

} // namespace quexfuzz
