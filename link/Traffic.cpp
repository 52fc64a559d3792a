#include "link/Traffic.h"

#include "link/LinkContext.h"
#include "link/LinkPort.h"

#include <QDateTime>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <iterator>

namespace quex {

namespace {

bool shownAsCode(unsigned char u)
{
    return u < 0x20 || u >= 0x7f || u == '<';
}

/// The length of the bytes as visibleBytes shows them.
qsizetype visibleSize(const QByteArray& bytes)
{
    qsizetype n = 0;
    for (const char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        n += c == '\r' || c == '\n' || c == '\t' || c == '\\' ? 2 : shownAsCode(u) ? 6 : 1;
    }
    return n;
}

/// Appends the bytes as visibleBytes shows them. Every line of the traffic log goes through
/// here, so a byte shown by its code costs six characters and nothing more.
void appendVisible(QByteArray& out, const QByteArray& bytes)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (const char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        switch (c) {
        case '\r': out.append("\\r", 2); break;
        case '\n': out.append("\\n", 2); break;
        case '\t': out.append("\\t", 2); break;
        case '\\': out.append("\\\\", 2); break;
        default:
            if (shownAsCode(u)) {
                const char code[] = {'<', '0', 'x', kHex[u >> 4], kHex[u & 0xF], '>'};
                out.append(code, sizeof code);
            } else {
                out.append(c);
            }
        }
    }
}

} // namespace

QByteArray visibleBytes(const QByteArray& bytes)
{
    QByteArray out;
    out.reserve(visibleSize(bytes));
    appendVisible(out, bytes);
    return out;
}

QByteArray hexBytes(const QByteArray& bytes)
{
    return bytes.toHex(' ').toUpper();
}

const char* commandKindName(CommandKind kind)
{
    static const char* const names[kCommandKindCount] = {
        "Plain",           "TerminalCharacter",  "Unused2",
        "ProgramListing",  "ProgramLine",        "StatusQuery",
        "OutputQuery",     "LastParameterWrite", "AddressConfirm",
        "ConnectionQuery", "OutputQueryAlias",   "Reconnect",
        "TraceList",       "ConnectQuit",        "ParameterListing",
        "FirmwareVersion", "ListingFirstPart",   "ListingMiddlePart",
        "ListingLastPart", "ProgramQuit",        "ParameterWrite",
        "SearchVersion",   "SearchClose",        "EncoderQuery",
        "CheckedWrite",    "CheckedRead",
    };
    return names[kindIndex(kind)];
}

int addressOfLine(QByteArrayView line)
{
    if (line.isEmpty() || line.front() != '#')
        return TrafficRecord::kNoAddress;
    if (line.size() > 1 && line[1] == '*')
        return TrafficRecord::kBroadcast;
    int address = 0;
    qsizetype i = 1;
    for (; i < line.size() && i < 5 && line[i] >= '0' && line[i] <= '9'; ++i)
        address = address * 10 + (line[i] - '0');
    return i > 1 ? address : TrafficRecord::kNoAddress;
}

namespace {

// The wall clock as ISO 8601 UTC with milliseconds ("2026-12-16T06:43:39.301Z"). Every line of
// the log carries one, so it is formatted by hand from the civil date of the day number;
// QDateTime takes the other years, which a log never shows.
QByteArray isoUtc(qint64 ms)
{
    constexpr qint64 kDayMs = 86400000;
    constexpr qint64 kYear10000Ms = 253402300800000;
    if (ms < 0 || ms >= kYear10000Ms)
        return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(Qt::ISODateWithMs).toLatin1();
    const qint64 days = ms / kDayMs;
    const qint64 inDay = ms % kDayMs;
    // Days since 1970-01-01 to year, month, day (proleptic Gregorian, eras of 400 years).
    const qint64 z = days + 719468;
    const qint64 era = z / 146097;
    const qint64 doe = z - era * 146097;
    const qint64 yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const qint64 doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const qint64 mp = (5 * doy + 2) / 153;
    const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    const int year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
    char text[48]; // room for any int the compiler cannot rule out
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", year, month, day,
                  static_cast<int>(inDay / 3600000), static_cast<int>(inDay / 60000 % 60),
                  static_cast<int>(inDay / 1000 % 60), static_cast<int>(inDay % 1000));
    return QByteArray(text);
}

} // namespace

QByteArray trafficLogLine(const TrafficRecord& r)
{
    // Built in one piece: one line per record on the line.
    const QByteArray wall = isoUtc(r.wallMs);
    char since[24];
    const auto sinceEnd = std::to_chars(std::begin(since), std::end(since), r.sinceConnectMs).ptr;
    const char* kind = r.inFlight ? commandKindName(r.kind) : "-";
    char address[16];
    char* addressEnd = address;
    if (r.address == TrafficRecord::kBroadcast)
        *addressEnd++ = '*';
    else if (r.address == TrafficRecord::kNoAddress)
        *addressEnd++ = '-';
    else
        addressEnd = std::to_chars(std::begin(address), std::end(address), r.address).ptr;

    const qsizetype kindLength = static_cast<qsizetype>(std::strlen(kind));
    QByteArray line;
    line.reserve(wall.size() + (sinceEnd - since) + 4 + kindLength + 1 + (addressEnd - address) + 2
                 + visibleSize(r.bytes));
    line.append(wall).append(' ').append(since, sinceEnd - since);
    line.append(r.sent ? " TX " : " RX ", 4);
    line.append(kind, kindLength).append(' ').append(address, addressEnd - address).append(' ');
    appendVisible(line, r.bytes);
    return line;
}

TrafficFeed::TrafficFeed(LinkContext& ctx, Clock& clock) : ctx_(ctx), clock_(clock) {}

TrafficFeed::~TrafficFeed()
{
    if (!watchers_.empty())
        ctx_.Serial1.setTap(nullptr);
}

int TrafficFeed::watch(Watcher watcher)
{
    const int key = nextKey_++;
    watchers_[key] = std::move(watcher);
    if (watchers_.size() == 1)
        ctx_.Serial1.setTap([this](bool sent, const QByteArray& bytes) { onBytes(sent, bytes); });
    return key;
}

void TrafficFeed::unwatch(int key)
{
    watchers_.erase(key);
    if (watchers_.empty()) {
        ctx_.Serial1.setTap(nullptr);
        pending_.reset();
    }
}

TrafficRecord TrafficFeed::begin(bool sent, const QByteArray& bytes) const
{
    TrafficRecord r;
    r.sinceConnectMs = clock_.nowMs() - origin_;
    r.wallMs = QDateTime::currentMSecsSinceEpoch();
    r.sent = sent;
    r.bytes = bytes;
    const Senden_Zeichenliste* head = ctx_.queue.head();
    // A write is the command in flight only when it is that command's line; a line written past
    // the queue (probes, master mode, a stop) names its own drive.
    if (head && (!sent || bytes == head->text)) {
        r.inFlight = true;
        r.kind = head->Kommandoart;
        r.address = addressOfLine(head->text);
    } else if (sent) {
        r.address = addressOfLine(bytes);
    }
    // A command without an address goes to the drive addressed last, as the drive takes it.
    if (r.address == TrafficRecord::kNoAddress && (r.inFlight || sent))
        r.address = lastAddressed_;
    return r;
}

void TrafficFeed::onBytes(bool sent, const QByteArray& bytes)
{
    if (sent) {
        finish();
        if (const int a = addressOfLine(bytes); a >= 0)
            lastAddressed_ = a;
        pending_ = begin(true, bytes);
        const Senden_Zeichenliste* head = ctx_.queue.head();
        pendingHead_ = head && pending_->inFlight ? head->id : 0;
        return;
    }
    if (pending_ && pending_->sent)
        finish();
    // Received bytes are cut into lines at each carriage return.
    qsizetype from = 0;
    while (from < bytes.size()) {
        const qsizetype cr = bytes.indexOf('\r', from);
        const qsizetype to = cr < 0 ? bytes.size() : cr + 1;
        const QByteArray piece = bytes.mid(from, to - from);
        if (pending_)
            pending_->bytes += piece;
        else
            pending_ = begin(false, piece);
        if (cr >= 0)
            finish();
        from = to;
    }
}

void TrafficFeed::flush(bool everything)
{
    if (!pending_)
        return;
    if (pending_->sent || everything || clock_.nowMs() - origin_ - pending_->sinceConnectMs >= kPartialLineMs)
        finish();
}

void TrafficFeed::finish()
{
    if (!pending_)
        return;
    TrafficRecord r = std::move(*pending_);
    pending_.reset();
    // The queue marks a command's kind right after writing it: take the kind it has now.
    if (r.sent && pendingHead_ != 0)
        if (const Senden_Zeichenliste* head = ctx_.queue.head(); head && head->id == pendingHead_)
            r.kind = head->Kommandoart;
    pendingHead_ = 0;
    // A watcher may unwatch itself while told: iterate over a copy of the keys.
    std::vector<int> keys;
    keys.reserve(watchers_.size());
    for (const auto& [key, w] : watchers_)
        keys.push_back(key);
    for (int key : keys)
        if (auto it = watchers_.find(key); it != watchers_.end())
            it->second(r);
}

} // namespace quex
