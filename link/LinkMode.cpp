/*
 * Keeps the moving and owed addresses free of duplicates, in the order they first came.
 */
#include "link/LinkMode.h"

namespace quex {

void LinkMode::motionSent(QByteArrayView address)
{
    const QByteArray a = address.toByteArray();
    if (!moving_.contains(a))
        moving_.append(a);
}

void LinkMode::stopSent(QByteArrayView address)
{
    if (address == "*") {
        moving_.clear();
        return;
    }
    // After motion to "*", a stop to "5" leaves "*" listed, as other drives may still move.
    moving_.removeAll(address.toByteArray());
}

void LinkMode::owe(const QByteArrayList& addresses)
{
    for (const QByteArray& a : addresses)
        if (!owed_.contains(a))
            owed_.append(a);
}

} // namespace quex
