#pragma once
// What the fuzz targets share: a QApplication on the offscreen platform (the features own
// widgets) and a scratch file for the loaders, which read from paths.

#include "link/LinkPort.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace quexfuzz {

inline void ensureApplication()
{
    static int argc = 1;
    static char name[] = "quex-fuzz";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        new QApplication(argc, argv); // lives as long as the process
    }
}

/// Writes the input to this process's scratch file and returns its path.
inline QString scratchFile(const uint8_t* data, size_t size, const char* suffix)
{
    const QString path = QDir::temp().filePath(
        QStringLiteral("quex-fuzz-%1%2").arg(QCoreApplication::applicationPid()).arg(QLatin1StringView(suffix)));
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    return path;
}

/// A closed port for targets that only load files: nothing goes out, nothing comes in.
class NullPort final : public quex::LinkPort
{
public:
    void transmit(const QByteArray&) override {}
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
    QByteArray bytes(size_t n)
    {
        n = std::min(n, size_ - pos_);
        QByteArray b(reinterpret_cast<const char*>(data_ + pos_), static_cast<qsizetype>(n));
        pos_ += n;
        return b;
    }
    QByteArray rest() { return bytes(size_ - pos_); }

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

} // namespace quexfuzz
