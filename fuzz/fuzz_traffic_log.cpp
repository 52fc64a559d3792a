// The traffic log's lines for any bytes on the line: one line per record, printable ASCII only
// (nothing the drive sends can start a new line or a terminal's escape sequence), six fields,
// and the bytes read back from the last field exactly as they went over the line. (The writer
// behind it takes whole lines and never looks into them; its buffer and its count of dropped
// lines are the unit tests' business: a thread and a file per input would make this a
// thousand times slower.)
//
// Input: flags (bit 0 sent, bit 1 a command in flight), the kind, two bytes address, six bytes
// wall clock, four bytes time since connect, then the bytes.
#include "fuzz/FuzzSupport.h"
#include "link/Traffic.h"

namespace {

/// The log's escaping read back; nullopt where the text is no escaped byte sequence.
std::optional<QByteArray> unescape(QByteArrayView text)
{
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\\') {
            if (i + 1 >= text.size())
                return std::nullopt;
            switch (text[++i]) {
            case 'r': out += '\r'; break;
            case 'n': out += '\n'; break;
            case 't': out += '\t'; break;
            case '\\': out += '\\'; break;
            default: return std::nullopt;
            }
        } else if (c == '<') {
            if (i + 5 >= text.size() || text.sliced(i, 3) != "<0x" || text[i + 5] != '>')
                return std::nullopt;
            bool ok = false;
            const uint v = text.sliced(i + 3, 2).toUInt(&ok, 16);
            if (!ok)
                return std::nullopt;
            out += char(v);
            i += 5;
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    quexfuzz::Input in(data, size);
    const uint8_t flags = in.byte();
    quex::TrafficRecord r;
    r.sent = flags & 1;
    r.inFlight = flags & 2;
    r.kind = quex::commandKindOf(in.byte() % quex::kCommandKindCount);
    // What a line can be for: none, all, or an address of up to four digits.
    r.address = static_cast<int>(in.number(2) % 10002) - 2;
    // Up to the year 9999, as a wall clock can show.
    r.wallMs = static_cast<qint64>(in.number(6) % 253402300800000ULL);
    r.sinceConnectMs = static_cast<qint64>(in.number(4));
    r.bytes = in.rest();

    const QByteArray line = quex::trafficLogLine(r);
    for (const char c : line)
        if (c < 0x20 || c > 0x7e)
            quexfuzz::fail("a traffic log line holds a byte that is not printable", line);
    // The first five fields end at the first five blanks; the sixth, the bytes, may hold more.
    qsizetype ends[5];
    for (qsizetype f = 0, from = 0; f < 5; ++f) {
        ends[f] = line.indexOf(' ', from);
        if (ends[f] < 0)
            quexfuzz::fail("a traffic log line has fewer than six fields", line);
        from = ends[f] + 1;
    }
    const QByteArrayView view(line);
    const QByteArrayView since = view.sliced(ends[0] + 1, ends[1] - ends[0] - 1);
    const QByteArrayView direction = view.sliced(ends[1] + 1, ends[2] - ends[1] - 1);
    if (since != QByteArray::number(r.sinceConnectMs) || direction != (r.sent ? "TX" : "RX"))
        quexfuzz::fail("a traffic log line's time or direction is not its record's", line);
    if (unescape(view.sliced(ends[4] + 1)) != r.bytes)
        quexfuzz::fail("a traffic log line does not read back as the bytes of the line", line);
    return 0;
}
