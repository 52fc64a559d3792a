// The receive buffer's marks, found chunk by chunk, against a look at the whole buffer after
// every chunk: streams of the pieces replies are made of, cut anywhere, with the buffer
// cleared and the command in flight changed in between, as the dispatcher does.

#include "link/ReceiveScan.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

namespace {

// The whole-buffer looks the marks stand for.
bool wholeHoldsDriveMessage(const QByteArray& puffer)
{
    return puffer.contains("**") && !puffer.contains("****");
}

void wholeNormalise(QByteArray& puffer)
{
    qsizetype best = -1;
    char bestDigit = '5';
    for (qsizetype at = 0; at + 3 < puffer.size(); ++at) {
        const char digit = puffer[at + 2];
        if (puffer[at] == 'o' && puffer[at + 1] == 'k' && digit >= '0' && digit < bestDigit
            && puffer[at + 3] == '\r') {
            best = at;
            bestDigit = digit;
        }
    }
    if (best >= 0)
        puffer.remove(best + 2, 1);
}

bool wholeHoldsAcknowledgement(const QByteArray& puffer, const QByteArray& text)
{
    return puffer.contains(text + "ok\r");
}

struct Stream
{
    QRandomGenerator rng;
    QByteArray bytes(const QByteArray& text)
    {
        static const QByteArray pieces[] = {"ok", "0", "1",     "3",      "4",     "\r",    "\n",  "*",
                                            "**", "x", "P51=7", "#1P51?", "#2ver", "ok0\r", "ok\r"};
        QByteArray out;
        const int n = rng.bounded(1, 6);
        for (int i = 0; i < n; ++i)
            out += rng.bounded(8) == 0 ? text : pieces[rng.bounded(int(std::size(pieces)))];
        return out;
    }
};

TEST(ReceiveScan, ChunkByChunkFindsWhatTheWholeBufferHolds)
{
    const QByteArray texts[] = {"#1P51?\r", "#2ver\r", "\r"};
    for (quint32 seed = 1; seed <= 300; ++seed) {
        SCOPED_TRACE(seed);
        Stream stream{QRandomGenerator(seed)};
        quex::ReceiveScan scan;
        QByteArray puffer;
        quint64 head = 1;
        for (int step = 0; step < 200; ++step) {
            switch (stream.rng.bounded(40)) {
            case 0: // retired: the buffer is emptied and the next command is in flight
                puffer.clear();
                scan.reset();
                ++head;
                break;
            case 1: // a stop moved past the command in flight, the buffer stays
                ++head;
                break;
            case 2: // somebody else emptied the buffer, unannounced
                puffer.clear();
                break;
            default: break;
            }
            const QByteArray& text = texts[head % std::size(texts)];
            scan.beforeAppend(puffer);
            puffer += stream.bytes(text);
            puffer.replace('\n', QByteArray());
            scan.scanNew(puffer);
            ASSERT_EQ(scan.holdsDriveMessage(), wholeHoldsDriveMessage(puffer)) << puffer.toStdString();

            QByteArray expected = puffer;
            wholeNormalise(expected);
            scan.normaliseAcknowledgement(puffer);
            ASSERT_EQ(puffer, expected);

            if (stream.rng.bounded(6) == 0)
                continue; // no command in flight: nobody looks for an acknowledgement
            const bool held = scan.holdsAcknowledgement(puffer, text, head);
            ASSERT_EQ(held, wholeHoldsAcknowledgement(puffer, text)) << puffer.toStdString();
            if (held) { // retired
                puffer.clear();
                scan.reset();
                ++head;
            }
        }
    }
}

} // namespace
