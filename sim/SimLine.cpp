/*
 * Carries bytes both ways between a host and the simulated drives, in wire time. Host bytes are
 * cut into lines and queued with the moment their carriage return arrives; a timer passes due
 * lines to the drives they address, and the answers are queued with a start time and a time per
 * character. A second timer releases those characters to the host callback as they fall due. Both
 * queues stay in time order, so each timer only has to watch the front entry. The drives' stored
 * parameters and programs are kept in one text file.
 */
#include "sim/SimLine.h"

#include "sim/SimDrive.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <cmath>

namespace quexsim {

namespace {
constexpr int kMaxLineBytes = 512; // a line that never ends is cut, not collected forever
}

const std::vector<int>& knownEncoderLines()
{
    static const std::vector<int> lines = {50,   64,   100,  128,  200,  256,  400,  500,  512,   800,
                                           1000, 1024, 2000, 2048, 4000, 5000, 5120, 8000, 10000, 12800};
    return lines;
}

SimLine::SimLine(quex::Clock& clock, LineConfig config)
    : clock_(clock),
      config_(std::move(config)),
      lineTimer_(clock, [this] { deliverLines(); }),
      outTimer_(clock, [this] { pump(); })
{
    lineTimer_.setSingleShot(true);
    outTimer_.setSingleShot(true);
    for (const DriveConfig& dc : config_.drives) {
        drives_.push_back(std::make_unique<SimDrive>(clock_, dc, config_.rs485));
        drives_.back()->onEepromWrite = [this] { saveEeprom(); };
    }
    // With a single drive, commands without an address work from the start. With several,
    // selected_ stays -1 until a line names an address.
    if (drives_.size() == 1)
        selected_ = drives_.front()->address();
    // Needs the drives in place: the file's sections are matched to them by position.
    loadEeprom();
}

SimLine::~SimLine() = default;

SimDrive* SimLine::driveAt(int address)
{
    for (auto& d : drives_)
        if (d->address() == address)
            return d.get();
    return nullptr;
}

void SimLine::setHostLineSettings(int baud, int dataBits, char parity, int stopBits)
{
    Q_UNUSED(stopBits); // a receiver takes a second stop bit as idle line
    // charMs() divides by the rate, so it must not be zero.
    hostBaud_ = baud > 0 ? baud : 1;
    hostDataBits_ = dataBits;
    hostParity_ = parity;
}

bool SimLine::hears(const SimDrive& drive) const
{
    return hostBaud_ == drive.baud() && hostDataBits_ == 8 && (hostParity_ == 'N' || hostParity_ == 'n');
}

bool SimLine::busy() const
{
    return !out_.empty() || !lines_.empty();
}

// --- receiving --------------------------------------------------------------------------------

void SimLine::hostWrite(const QByteArray& bytes)
{
    if (faults_.linkLoss)
        return;
    const double now = static_cast<double>(clock_.nowMs());
    // A host that answers what is being handed to it writes as soon as the last byte is in,
    // not at the clock's next whole millisecond.
    double t = std::max(handingOver_ ? handedOverAtMs_ : now, wireInFreeMs_);
    // At 19200 baud a character takes 10000 / 19200 = 0.52 ms. Six bytes written at 1000 on an
    // idle wire are in at 1003.125, and the timer below is set to 4 ms, the next whole
    // millisecond.
    const double per = charMs(hostBaud_);
    for (char c : bytes) {
        t += per;
        if (c == '\r') {
            lines_.push_back({t, rx_});
            rx_.clear();
        } else if (c != '\n') {
            rx_ += c;
            if (rx_.size() > kMaxLineBytes)
                rx_.clear();
        }
    }
    wireInFreeMs_ = t;
    // A running timer already waits for an earlier line, since arrival times only grow. The
    // difference can be negative when the host wrote from within a hand-over, hence the floor of
    // 0.
    if (!lines_.empty() && !lineTimer_.isActive())
        lineTimer_.start(std::max<int>(0, static_cast<int>(std::ceil(lines_.front().doneMs - now))));
}

void SimLine::deliverLines()
{
    const double now = static_cast<double>(clock_.nowMs());
    // The small tolerance absorbs rounding from adding up character times; without it a line due
    // exactly now could wait another millisecond.
    while (!lines_.empty() && lines_.front().doneMs <= now + 1e-9) {
        const Received line = lines_.front();
        lines_.pop_front();
        // Checked again here because the link may have been lost while the line was still
        // travelling.
        if (!faults_.linkLoss)
            dispatch(line.line, line.doneMs);
    }
    if (!lines_.empty())
        lineTimer_.start(std::max<int>(1, static_cast<int>(std::ceil(lines_.front().doneMs - now))));
}

void SimLine::dispatch(const QByteArray& line, double atMs)
{
    const int hash = line.indexOf('#');
    if (hash < 0)
        return; // text without a frame start: noise to every drive
    // The echo starts at the '#', so noise before it is not repeated. The carriage return that
    // hostWrite() took off is put back.
    const QByteArray echo = line.mid(hash) + '\r';
    QByteArray rest = line.mid(hash + 1);

    if (rest.startsWith('*')) {
        const QByteArray command = rest.mid(1);
        bool first = true;
        for (auto& d : drives_) {
            if (!hears(*d))
                continue;
            // The first drive that hears the line, not the first configured, sends the echo and
            // answers whatever the command is. The others run the command too but speak only for
            // queries.
            answer(*d, echo, command, true, first, atMs);
            first = false;
        }
        return;
    }

    // "#12P51" gives address 12 and command "P51"; "#P51" has no digits and goes to the drive
    // addressed last.
    int digits = 0;
    while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9')
        ++digits;
    SimDrive* target = nullptr;
    if (digits > 0) {
        const int address = rest.left(digits).toInt();
        const QByteArray command = rest.mid(digits);
        if (address == 0) {
            // The master drive's start signal: it runs its program and drives the bus itself.
            if (command.toUpper() == "RUN")
                if (SimDrive* master = driveAt(200); master && hears(*master))
                    master->program().start();
            return;
        }
        // Remembered even if no drive has this address; later commands without one then stay
        // unanswered until another address is named.
        selected_ = address;
        target = driveAt(address);
        rest = command;
    } else {
        target = driveAt(selected_);
    }
    if (target && hears(*target))
        answer(*target, echo, rest, false, true, atMs);
}

void SimLine::answer(SimDrive& drive, const QByteArray& echo, const QByteArray& command, bool broadcast,
                     bool firstSpeaker, double atMs)
{
    const bool echoes = drive.echoes(); // a write of P1017 changes it only after this answer
    QByteArray reply;
    // The injected text replaces the answer, so the drive does not run this command at all. It is
    // used once, and a broadcast leaves it for the next addressed command.
    if (!injectedMessage_.isEmpty() && !broadcast) {
        reply = "\n**" + injectedMessage_ + "\r";
        injectedMessage_.clear();
    } else if (broadcast) {
        reply = drive.executeBroadcast(command, firstSpeaker);
    } else {
        reply = drive.execute(command);
    }
    QByteArray bytes = (echoes && firstSpeaker) ? echo : QByteArray();
    bytes += reply;
    // A silent drive that echoes still sends the echo; only when both are empty does nothing go
    // out.
    if (!bytes.isEmpty())
        queueAnswer(bytes, !firstSpeaker, atMs);
}

// --- sending ----------------------------------------------------------------------------------

void SimLine::queueAnswer(const QByteArray& bytes, bool newSpeaker, double atMs)
{
    QByteArray data = bytes;
    if (faults_.garbage) {
        // The echo is part of the data, so it is garbled as well. The length stays the same and
        // with it the timing.
        for (char& c : data) {
            rng_ = rng_ * 1103515245u + 12345u;
            c = static_cast<char>(0x80 | ((rng_ >> 16) & 0x7f)); // never a frame or an "ok"
        }
    }
    const double now = static_cast<double>(clock_.nowMs());
    const double per = charMs(hostBaud_) * std::max(1, faults_.slowFactor);
    const double delay = config_.turnaroundMs + faults_.extraDelayMs;
    // The turnaround counts from the command's carriage return, not from the millisecond in
    // which the line was acted on.
    const double start = std::max(atMs + delay, outBusyUntilMs_ + (newSpeaker ? config_.turnaroundMs : 0));
    out_.push_back({start, per, data, 0});
    outBusyUntilMs_ = start + per * data.size();
    // The first character is complete one character time after the start, so there is nothing to
    // hand over before that.
    if (!outTimer_.isActive())
        outTimer_.start(std::max<int>(0, static_cast<int>(std::ceil(start + per - now))));
}

void SimLine::pump()
{
    const double now = static_cast<double>(clock_.nowMs());
    while (!out_.empty()) {
        Outgoing& o = out_.front();
        if (now + 1e-9 < o.startMs + o.charMs)
            break;
        // Counts the characters complete by now. For a start at 1005.125 and 0.52 ms each, 1.875
        // ms have passed at 1007, so three are due; those already sent are left out of the chunk.
        const int due = std::min<int>(static_cast<int>(o.bytes.size()),
                                      static_cast<int>(std::floor((now - o.startMs) / o.charMs + 1e-9)));
        if (due > o.sent) {
            const QByteArray chunk = o.bytes.mid(o.sent, due - o.sent);
            o.sent = due;
            const bool done = o.sent == o.bytes.size();
            // Worked out before pop_front(), after which o no longer refers to a valid entry.
            const double lastByteInMs = o.startMs + due * o.charMs;
            if (done)
                out_.pop_front();
            handOver(chunk, lastByteInMs); // last: the receiver may write back at once
            if (!done)
                break;
            // The next answer may have characters due in this same millisecond.
            continue;
        }
        break;
    }
    if (!out_.empty()) {
        const Outgoing& o = out_.front();
        const double next = o.startMs + (o.sent + 1) * o.charMs;
        // Subtracting the tolerance keeps a rounding error from costing a whole extra millisecond.
        outTimer_.start(std::max<int>(1, static_cast<int>(std::ceil(next - now - 1e-9))));
    }
}

// The flag and time let hostWrite(), when called from the callback, count from the arrival of the
// last byte instead of the clock's current millisecond.
void SimLine::handOver(const QByteArray& bytes, double lastByteInMs)
{
    handingOver_ = true;
    handedOverAtMs_ = lastByteInMs;
    emitChunked(bytes);
    handingOver_ = false;
}

void SimLine::emitChunked(const QByteArray& bytes)
{
    // pump() has already counted these bytes as sent, so what falls due during a link loss is gone
    // and does not follow later.
    if (!onHostReceive || faults_.linkLoss)
        return;
    if (faults_.maxChunk <= 0) {
        onHostReceive(bytes);
        return;
    }
    int pos = 0;
    while (pos < bytes.size()) {
        // The generator starts from a fixed seed, so the same sequence of calls gives the same
        // chunk sizes in every run.
        rng_ = rng_ * 1103515245u + 12345u;
        const int n = 1 + static_cast<int>((rng_ >> 16) % static_cast<quint32>(faults_.maxChunk));
        onHostReceive(bytes.mid(pos, n));
        pos += n;
    }
}

// --- EEPROM image -----------------------------------------------------------------------------

void SimLine::saveEeprom()
{
    if (config_.eepromFile.isEmpty())
        return;
    QByteArray image = "# EEPROM image of the simulated drives\n";
    for (size_t i = 0; i < drives_.size(); ++i) {
        // Sections are numbered from 1 by the drive's place in the configuration, not by its
        // address. Reordering the drives therefore gives them each other's stored data.
        const QByteArray n = QByteArray::number(static_cast<int>(i) + 1);
        image += "[drive " + n + "]\n";
        for (const QByteArray& l : drives_[i]->eepromParameters())
            image += l + '\n';
        image += "[program " + n + "]\n";
        for (const QByteArray& l : drives_[i]->eepromProgram())
            image += l + '\n';
    }
    QSaveFile f(config_.eepromFile);
    if (f.open(QIODevice::WriteOnly)) {
        f.write(image);
        f.commit(); // a failed write keeps the old image whole
    }
}

void SimLine::loadEeprom()
{
    if (config_.eepromFile.isEmpty())
        return;
    QFile f(config_.eepromFile);
    if (!f.open(QIODevice::ReadOnly))
        return;
    std::vector<QByteArrayList> params(drives_.size()), programs(drives_.size());
    QByteArrayList* current = nullptr;
    const QByteArrayList all = f.readAll().split('\n');
    for (QByteArray line : all) {
        line.replace("\r", "");
        if (line.startsWith('[') && line.endsWith(']')) {
            const QByteArrayList parts = line.mid(1, line.size() - 2).split(' ');
            // "[drive 2]" becomes index 1. A missing or unreadable number gives a negative index,
            // and lines under such a header, or one beyond the configured drives, are skipped.
            const int idx = parts.size() == 2 ? parts[1].toInt() - 1 : -1;
            current = nullptr;
            if (idx >= 0 && idx < static_cast<int>(drives_.size()))
                current = parts[0] == "drive" ? &params[static_cast<size_t>(idx)]
                                              : &programs[static_cast<size_t>(idx)];
        } else if (current && !line.isEmpty() && !line.startsWith('#')) {
            *current << line;
        }
    }
    for (size_t i = 0; i < drives_.size(); ++i)
        if (!params[i].isEmpty() || !programs[i].isEmpty())
            drives_[i]->restoreFromEeprom(params[i], programs[i]);
}

} // namespace quexsim
