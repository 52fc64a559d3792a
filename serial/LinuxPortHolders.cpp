#include "serial/PortHolders.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace quex {

namespace {

QString programOf(qint64 pid)
{
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    return comm.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(comm.readAll().trimmed()) : QString();
}

void add(QList<PortHolder>& holders, qint64 pid, bool locked)
{
    for (PortHolder& h : holders) {
        if (h.pid == pid) {
            h.locked = h.locked || locked;
            return;
        }
    }
    holders << PortHolder{pid, programOf(pid), locked};
}

} // namespace

QList<PortHolder> portHolders(const QString& path)
{
    QList<PortHolder> holders;
    struct stat node
    {};
    if (::stat(QFile::encodeName(path).constData(), &node) != 0 || !S_ISCHR(node.st_mode))
        return holders;
    const qint64 self = ::getpid();

    // Open files: every process's descriptors that lead to the same character device. Those of
    // other users stay hidden unless this process may look at them.
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& name : pids) {
        bool number = false;
        const qint64 pid = name.toLongLong(&number);
        if (!number || pid == self)
            continue;
        const QString fdDir = QStringLiteral("/proc/%1/fd").arg(pid);
        const QStringList fds = QDir(fdDir).entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot);
        for (const QString& fd : fds) {
            struct stat target
            {};
            if (::stat(QFile::encodeName(fdDir + QLatin1Char('/') + fd).constData(), &target) == 0
                && S_ISCHR(target.st_mode) && target.st_rdev == node.st_rdev) {
                add(holders, pid, false);
                break;
            }
        }
    }

    // Advisory locks: "1: FLOCK  ADVISORY  WRITE 1234 00:19:3 0 EOF", the node as
    // major:minor (hexadecimal) of its file system and its inode.
    QFile locks(QStringLiteral("/proc/locks"));
    if (locks.open(QIODevice::ReadOnly)) {
        const QByteArray wanted = QByteArray::number(major(node.st_dev), 16).rightJustified(2, '0') + ':'
                                  + QByteArray::number(minor(node.st_dev), 16).rightJustified(2, '0') + ':'
                                  + QByteArray::number(static_cast<qulonglong>(node.st_ino));
        for (const QByteArray& line : locks.readAll().split('\n')) {
            const QList<QByteArray> fields = line.simplified().split(' ');
            // The entries blocked behind a lock ("->") carry one field more.
            const qsizetype at = fields.value(1) == "->" ? 1 : 0;
            if (fields.size() < at + 6 || fields.value(at + 5) != wanted)
                continue;
            bool number = false;
            const qint64 pid = fields.value(at + 4).toLongLong(&number);
            if (number && pid != self)
                add(holders, pid, true);
        }
    }
    return holders;
}

} // namespace quex
