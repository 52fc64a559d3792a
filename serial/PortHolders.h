#pragma once
// Who else has a serial device open, found without opening it: listing the ports must leave
// every port as another program set it up (rate, frame, RTS and DTR), so the answer comes from
// what the kernel shows of its processes and locks. A program that takes no lock is still seen
// where the kernel lets this process look at its open files.

#include <QList>
#include <QString>

namespace quex {

struct PortHolder
{
    qint64 pid = 0;
    QString program; // the process's name as the kernel keeps it
    bool locked = false; // it holds the advisory lock that port users take
};

/// The other processes that have the device at path open or locked; empty when none is seen.
QList<PortHolder> portHolders(const QString& path);

} // namespace quex
