#include "link/ReceiveScan.h"

#include <algorithm>

namespace quex {

namespace {

// A mark that ends in the new bytes may begin this far before them; one more because removing
// a digit in the old bytes moves the new ones back by one.
constexpr qsizetype kMargin = 4;

qsizetype lookFrom(qsizetype newFrom)
{
    return std::max<qsizetype>(0, newFrom - kMargin);
}

} // namespace

void ReceiveScan::beforeAppend(const QByteArray& puffer)
{
    if (seen_ == kUnknown || puffer.size() != seen_) {
        reset();
        return;
    }
    newFrom_ = seen_;
    changedAt_ = kUnknown;
    // A chunk without a command in flight was not looked at for an acknowledgement.
    ackKnown_ = ackChecked_;
    ackChecked_ = false;
}

void ReceiveScan::scanNew(QByteArrayView puffer)
{
    const QByteArrayView fresh = puffer.sliced(std::min(lookFrom(newFrom_), puffer.size()));
    stars_ = stars_ || fresh.contains("**");
    fourStars_ = fourStars_ || fresh.contains("****");
    seen_ = puffer.size();
}

void ReceiveScan::normaliseAcknowledgement(QByteArray& puffer)
{
    const QByteArrayView view(puffer);
    const qsizetype from = std::min(formsFrom_, lookFrom(newFrom_));
    qsizetype first = kUnknown;
    qsizetype best = kUnknown;
    char bestDigit = '5';
    for (qsizetype at = view.indexOf("ok", from); at >= 0 && bestDigit != '0';
         at = view.indexOf("ok", at + 1)) {
        if (at + 3 >= view.size())
            break;
        const char digit = view[at + 2];
        if (digit >= '0' && digit < bestDigit && view[at + 3] == '\r') {
            if (first < 0)
                first = at;
            best = at;
            bestDigit = digit;
        }
    }
    if (best >= 0) {
        puffer.remove(best + 2, 1);
        changedAt_ = best;
        formsFrom_ = first; // other forms may still wait behind the first, for later chunks
    } else {
        formsFrom_ = std::max<qsizetype>(0, puffer.size() - 3); // a form may still be arriving
    }
    seen_ = puffer.size();
}

bool ReceiveScan::holdsAcknowledgement(QByteArrayView puffer, QByteArrayView text, quint64 headId)
{
    // Every "ok\r" before the new bytes was looked at for this command already, unless a digit
    // removed since changed what stands before those behind it.
    qsizetype from = ackKnown_ && ackHead_ == headId ? lookFrom(newFrom_) : 0;
    if (changedAt_ >= 0)
        from = std::min(from, changedAt_);
    constexpr QByteArrayView kOk("ok\r");
    for (qsizetype at = puffer.indexOf(kOk, std::max(from, text.size())); at >= 0;
         at = puffer.indexOf(kOk, at + 1))
        if (puffer.sliced(at - text.size(), text.size()) == text)
            return true;
    ackChecked_ = true;
    ackHead_ = headId;
    return false;
}

} // namespace quex
