#include "link/SendQueue.h"

#include "link/LinkPort.h"

namespace quex {

SendQueue::SendQueue(LinkPort& port) : port_(port) {}

void SendQueue::Senden_Zeichensatz(const QByteArray& text)
{
    const bool wasEmpty = entries_.empty();
    entries_.push_back({text, CommandKind::Plain});
    if (!wasEmpty) {
        if (waitingShown_)
            waitingShown_(waitingCount());
        return;
    }
    // An inactive port leaves the entry unsent at the head until the queue is dropped.
    if (port_.Active())
        port_.TrmString(text);
}

void SendQueue::markNewest(CommandKind kind)
{
    if (!entries_.empty())
        entries_.back().Kommandoart = kind;
}

void SendQueue::send(const QByteArray& text, CommandKind kind)
{
    Senden_Zeichensatz(text);
    markNewest(kind);
}

void SendQueue::Liste_aktualisieren()
{
    if (entries_.empty())
        return;
    entries_.pop_front();
    if (entries_.empty())
        return;
    port_.TrmString(entries_.front().text);
    if (headAdvanced_)
        headAdvanced_(entries_.front());
}

void SendQueue::drop()
{
    entries_.clear();
}

} // namespace quex
