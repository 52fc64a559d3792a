#pragma once
// Writes traffic lines to a file as they happen, on a thread of its own: the line never waits
// for the disk. Lines wait in a bounded buffer; what does not fit is dropped and counted, and the
// count is written into the file as soon as there is room again.

#include <QByteArray>
#include <QString>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace quex {

class TrafficFeed;

class TrafficLogWriter
{
public:
    static constexpr qsizetype kBufferLimit = 4 << 20; // bytes waiting for the disk

    explicit TrafficLogWriter(qsizetype bufferLimit = kBufferLimit) : limit_(bufferLimit) {}
    ~TrafficLogWriter() { close(); }
    TrafficLogWriter(const TrafficLogWriter&) = delete;
    TrafficLogWriter& operator=(const TrafficLogWriter&) = delete;

    /// Opens (appending) and starts the writer; false with the reason when the file cannot be.
    bool open(const QString& path, QString* error = nullptr);
    /// Writes what waits, then stops; the file is closed.
    void close();
    bool isOpen() const { return thread_.joinable(); }
    QString path() const { return path_; }

    /// Queues one line (without its end). Never blocks on the disk.
    void write(const QByteArray& line);
    /// Lines dropped because the buffer was full, over the whole time the log was open.
    quint64 dropped() const;
    /// The writer could not write (disk full, file gone): the reason, once.
    QString failure() const;

private:
    void run(int fd);

    const qsizetype limit_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    QByteArray pending_;
    quint64 dropped_ = 0;
    quint64 droppedUntold_ = 0;
    bool stopping_ = false;
    QString failure_;
    QString path_;
    std::thread thread_;
};

/// The traffic log of the program: the feed's lines into a file while it runs.
class TrafficLog
{
public:
    explicit TrafficLog(TrafficFeed& feed) : feed_(feed) {}
    ~TrafficLog() { stop(); }

    bool start(const QString& path, QString* error = nullptr);
    void stop();
    bool running() const { return key_ != 0; }
    const TrafficLogWriter& writer() const { return writer_; }

private:
    TrafficFeed& feed_;
    TrafficLogWriter writer_;
    int key_ = 0;
};

} // namespace quex
