/*
 * Puts lines into a file through a thread of its own and ties that file to the traffic feed.
 * write() appends to a buffer under the mutex, and run() swaps the whole buffer out and writes it
 * with the lock released, so a slow disk holds up the thread and not the caller. TrafficLog opens
 * the writer before it watches the feed, and undoes this in reverse order.
 */
#include "link/TrafficLogWriter.h"

#include "link/Traffic.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include <utility>

namespace quex {

bool TrafficLogWriter::open(const QString& path, QString* error)
{
    close();
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) {
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    {
        std::lock_guard lock(mutex_);
        stopping_ = false;
        pending_.clear();
        dropped_ = droppedUntold_ = 0;
        failure_.clear();
    }
    path_ = path;
    // The thread owns fd from here on; run() closes it as its last step.
    thread_ = std::thread([this, fd] { run(fd); });
    return true;
}

void TrafficLogWriter::close()
{
    if (!thread_.joinable())
        return;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void TrafficLogWriter::write(const QByteArray& line)
{
    {
        std::lock_guard lock(mutex_);
        if (stopping_ || !thread_.joinable())
            return;
        // The 1 is for the line end. With a limit of 100 and 90 bytes waiting, a line of 9 still
        // fits and one of 10 is dropped.
        if (pending_.size() + line.size() + 1 > limit_) {
            ++dropped_;
            ++droppedUntold_;
            return;
        }
        if (droppedUntold_ > 0) {
            // The note goes in ahead of the line that fits again, so it stands in the file where
            // the gap is. It isn't counted against the limit.
            pending_ +=
                "# " + QByteArray::number(droppedUntold_) + " lines dropped: the disk did not keep up\n";
            droppedUntold_ = 0;
        }
        pending_ += line;
        pending_ += '\n';
    }
    wake_.notify_one();
}

quint64 TrafficLogWriter::dropped() const
{
    std::lock_guard lock(mutex_);
    return dropped_;
}

QString TrafficLogWriter::failure() const
{
    std::lock_guard lock(mutex_);
    return failure_;
}

void TrafficLogWriter::run(int fd)
{
    QByteArray batch;
    for (;;) {
        bool last = false;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !pending_.isEmpty(); });
            batch.swap(pending_);
            pending_.clear();
            // Read under the same lock as the swap: once stopping_ is set, write() refuses lines,
            // so this batch is really the last.
            last = stopping_;
            if (last && droppedUntold_ > 0) {
                batch +=
                    "# " + QByteArray::number(droppedUntold_) + " lines dropped: the disk did not keep up\n";
                droppedUntold_ = 0;
            }
        }
        qsizetype done = 0;
        while (done < batch.size()) {
            const ssize_t n = ::write(fd, batch.constData() + done, size_t(batch.size() - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                std::lock_guard lock(mutex_);
                // Only the first reason since open() is kept.
                if (failure_.isEmpty())
                    failure_ = QString::fromLocal8Bit(std::strerror(errno));
                break; // the rest of this batch is lost; the next batch tries again
            }
            done += n;
        }
        batch.clear();
        if (last)
            break;
    }
    ::close(fd);
}

bool TrafficLog::start(const QString& path, QString* error)
{
    stop();
    if (!writer_.open(path, error))
        return false;
    key_ = feed_.watch([this](const TrafficRecord& r) { writer_.write(trafficLogLine(r)); });
    return true;
}

void TrafficLog::stop()
{
    // Flushing has to come before unwatching, as the record still being collected reaches the
    // writer through the watcher.
    if (key_ != 0)
        feed_.flush(true);
    if (key_ != 0)
        feed_.unwatch(std::exchange(key_, 0));
    writer_.close();
}

} // namespace quex
