#pragma once
// What the receive dispatcher's looks at Empfangspuffer have found so far, so that every chunk
// looks only at the bytes that came with it. A listing is many kilobytes, received in small
// chunks while its command waits: scanning the whole buffer again for every chunk made that
// quadratic in the reply's length.
//
// The marks hold while the buffer has only grown at its end since the last look. The
// dispatcher forgets them wherever it changes the buffer otherwise; a buffer whose length is
// not the one last seen (cleared or cut by anybody else) is looked at afresh as well.

#include <QByteArray>
#include <QByteArrayView>

namespace quex {

class ReceiveScan
{
public:
    /// Forgets every mark: the next look starts at the buffer's first byte.
    void reset() { *this = ReceiveScan(); }

    /// Called before a chunk is appended: the marks stay only if the buffer is as last seen.
    void beforeAppend(const QByteArray& puffer);

    /// Looks at the new bytes for the marks of a drive message ("**", and "****", which is
    /// none). Called once the chunk is appended and its line feeds are gone.
    void scanNew(QByteArrayView puffer);
    bool holdsDriveMessage() const { return stars_ && !fourStars_; }

    /// Turns the first acknowledgement form found, in the order "ok0\r" .. "ok4\r", into
    /// "ok\r" (one per call, as each chunk changed at most one).
    void normaliseAcknowledgement(QByteArray& puffer);

    /// Whether the buffer holds text followed by "ok\r", where text is that of the command
    /// headId, the command in flight.
    bool holdsAcknowledgement(QByteArrayView puffer, QByteArrayView text, quint64 headId);

private:
    static constexpr qsizetype kUnknown = -1;
    qsizetype seen_ = kUnknown; // the buffer's length after the last look
    qsizetype newFrom_ = 0; // where the bytes not yet looked at begin
    qsizetype formsFrom_ = 0; // no acknowledgement form begins before this
    qsizetype changedAt_ = kUnknown; // where this chunk's normalisation removed a digit
    bool ackKnown_ = false; // ackHead_'s acknowledgement is known absent before newFrom_
    quint64 ackHead_ = 0;
    bool ackChecked_ = false; // ackHead_'s acknowledgement was looked for in this chunk
    bool stars_ = false;
    bool fourStars_ = false;
};

} // namespace quex
