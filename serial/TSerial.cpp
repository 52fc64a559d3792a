#include "serial/TSerial.h"

#include "serial/SerialDevice.h"
#include "serial/TCOMManager.h"
#include "serial/TSerThread.h"
#include "serial/TSerWatch.h"

#include <QPointer>
#include <QHash>
#include <QSocketNotifier>
#include <QStringList>
#include <QThread>

#include <algorithm>
#include <climits>
#include <limits>
#include <type_traits>

namespace quex {

namespace {

constexpr int kMinBaud = 50;
constexpr int kMaxBaud = 921600;
constexpr int kBaseClock = 9216000;
constexpr int kMinQueue = 4096;
// A transfer that waits for completion without a configured time-out still ends after this
// margin plus the bytes' own transmission time, so a line held by flow control cannot freeze
// the program for ever.
constexpr int kDefaultWaitMs = 2000;
// Closing waits for what is queued beyond its own wire time: the bytes a UART's FIFO or an
// adapter holds are not in the driver's count, and a USB adapter takes a few milliseconds to
// pass them on.
constexpr int kHardwareFifoBytes = 64;
// Output held back beyond what the device takes: far more than any exchange with the drive
// writes while a line is held, small enough that a flood cannot exhaust memory.
constexpr qsizetype kMaxHeldOutput = 1 << 20;
constexpr int kDrainMarginMs = 20;

} // namespace

// ---------------------------------------------------------------------------------------------
// TCustomSerial

TCustomSerial::TCustomSerial(QObject* parent) : QObject(parent)
{
    const TCOMPortList& ports = COMManager().Ports();
    comPort_ = ports.Count() > 0 ? ports.Entry(0).Number : 0;
}

TCustomSerial::~TCustomSerial()
{
    if (TCOMManager* manager = existingCOMManager())
        manager->forgetOwner(this);
}

void TCustomSerial::setActive(bool value)
{
    if (value && !active_)
        Open();
    else if (!value && active_)
        Close();
}

void TCustomSerial::setCOMPort(int value)
{
    if (value == 0 || COMManager().HasPort(value))
        comPort_ = value;
}

void TCustomSerial::setBufSizeTrm(int value)
{
    bufSizeTrm_ = std::max(value, kMinQueue);
}

void TCustomSerial::setBufSizeRec(int value)
{
    bufSizeRec_ = std::max(value, kMinQueue);
}

void TCustomSerial::COMRemoved()
{
    active_ = false;
    if (OnCOMRemoved)
        OnCOMRemoved(this);
}

// ---------------------------------------------------------------------------------------------
// TSerial: properties

TSerial::TSerial(QObject* parent) : TCustomSerial(parent)
{
    // Linux transfers behave like the completion-wait family: a write or read may wait for its
    // end, bounded by the time-outs.
    waitForCompletion_ = true;
    bindClosed();
}

TSerial::~TSerial()
{
    Close();
}

void TSerial::setBaudrate(int value)
{
    const int clamped = std::clamp(value, kMinBaud, kMaxBaud);
    baudrate_ = kBaseClock / (kBaseClock / clamped);
}

void TSerial::setParityBit(TParityBit value)
{
    parityBit_ = value;
    parityCheck_ = value != TParityBit::none;
}

void TSerial::setBufSizeRec(int value)
{
    TCustomSerial::setBufSizeRec(value);
    if (xoffLimit_ > bufSizeRec_)
        xoffLimit_ = bufSizeRec_;
    if (xonLimit_ >= xoffLimit_)
        xonLimit_ = xoffLimit_ - 1;
}

void TSerial::setXOffLimit(int value)
{
    if (value <= xonLimit_)
        value = xonLimit_ + 1;
    xoffLimit_ = std::min(value, bufSizeRec_);
}

void TSerial::setXOnLimit(int value)
{
    if (value >= xoffLimit_)
        value = xoffLimit_ - 1;
    xonLimit_ = std::max(value, 0);
}

void TSerial::setDataSize(int value)
{
    dataSize_ = std::clamp(value, 0, bufSizeRec_);
}

quint32 TSerial::eventMask() const
{
    quint32 mask = 0;
    if (OnBreak)
        mask |= EvBreak;
    if (OnCts)
        mask |= EvCts;
    if (OnDsr)
        mask |= EvDsr;
    if (OnError)
        mask |= EvError;
    if (OnRing)
        mask |= EvRing;
    if (OnDcd)
        mask |= EvDcd;
    if (OnRxChar || OnData)
        mask |= EvRxChar;
    if (OnEventChar)
        mask |= EvRxFlag;
    if (OnTxEmpty)
        mask |= EvTxEmpty;
    return mask;
}

// ---------------------------------------------------------------------------------------------
// TSerial: opening and closing

bool TSerial::Open()
{
    if (active_ || comPort_ <= 0)
        return false;
    SerialError error = SerialError::None;
    device_ = openSerialPort(comPort_, &error);
    if (device_ && !configureDevice()) {
        error = SerialError::InvalidSettings;
        device_.reset();
    }
    openError_ = device_ ? SerialError::None : (error == SerialError::None ? SerialError::Io : error);

    thread_.reset();
    watch_.reset();
    if (device_) {
        startEvents();
        bindOpen();
    } else {
        bindClosed();
    }
    active_ = device_ != nullptr;
    if (active_)
        COMManager().RegisterOwner(this);
    return active_;
}

bool TSerial::configureDevice()
{
    LineSettings s;
    s.baudrate = baudrate_;
    s.dataBits = int(dataBits_) + 4;
    s.parity = parityBit_;
    s.stopBits = stopBits_;
    s.parityCheck = parityCheck_;
    s.rtsCts = handshakeRtsCts_;
    s.dtrDsr = handshakeDtrDsr_;
    s.xonXoff = handshakeXOnXOff_;
    s.rtsActive = rtsActive_;
    s.dtrActive = dtrActive_;
    s.xonChar = xonChar_;
    s.xoffChar = xoffChar_;
    s.eventChar = eventChar_;
    s.eliminateNullChar = eliminateNullChar_;
    return device_->configure(s) == SerialError::None;
}

void TSerial::startEvents()
{
    const quint32 mask = eventMask();
    device_->setEventMask(mask);
    if (mask == 0)
        return;
    // Events handled on this component's thread are best watched in its event loop: a thread
    // of their own would have to wake this one for every reply.
    if (syncEventHandling_ && device_->eventHandle() >= 0) {
        watch_ = std::make_unique<TSerWatch>(this, device_.get());
        return;
    }
    thread_ = std::make_unique<TSerThread>(this, device_, syncEventHandling_);
    thread_->startWith(threadPriority_);
}

void TSerial::stopEvents()
{
    if (watch_) {
        watch_->abandon();
        if (watch_->dispatching())
            watch_.release()->deleteLater(); // closed from one of its own handlers
        else
            watch_.reset();
    }
    if (!thread_)
        return;
    thread_->requestStop();
    if (QThread::currentThread() == thread_.get()) {
        // Closed from a handler running on the event thread itself: it cannot be joined here,
        // so it ends on its own after this dispatch and is deleted then.
        TSerThread* self = thread_.release();
        connect(self, &QThread::finished, self, &QObject::deleteLater);
    } else {
        // The thread is woken from its wait or released from a hand-over, so this is short.
        thread_->wait();
        thread_.reset();
    }
}

void TSerial::Close()
{
    if (!active_)
        return;
    // The last bytes written are often a stop: the drive must read them before the port goes.
    // What the device never took (a held line) has had its chance and is dropped with it.
    writeHeldOutput();
    drainOutput();
    dropHeldOutput();
    stopEvents();
    device_.reset();
    bindClosed();
    active_ = false;
    COMManager().RegisterOwner(this);
}

void TSerial::COMRemoved()
{
    stopEvents();
    dropHeldOutput();
    // The node is gone; releasing our handle only frees the descriptor.
    device_.reset();
    bindClosed();
    TCustomSerial::COMRemoved();
}

bool TSerial::deviceGone() const
{
    return device_ && device_->gone();
}

void TSerial::onDeviceHangup()
{
    if (!active_ || !deviceGone())
        return;
    COMManager().Rescan();
    if (active_ && deviceGone()) // a port the inventory does not list is still told
        COMRemoved();
}

void TSerial::noticeHangup()
{
    if (!deviceGone())
        return;
    QPointer<TSerial> self(this);
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (self)
                self->onDeviceHangup();
        },
        Qt::QueuedConnection);
}

// ---------------------------------------------------------------------------------------------
// TSerial: transfers

void TSerial::bindClosed()
{
    trmBuffer_ = &TSerial::trmBufferClosed;
    recBuffer_ = &TSerial::recBufferClosed;
    trmString_ = &TSerial::trmStringClosed;
    recString_ = &TSerial::recStringClosed;
}

void TSerial::bindOpen()
{
    trmBuffer_ = &TSerial::trmBufferWait;
    recBuffer_ = &TSerial::recBufferWait;
    trmString_ = &TSerial::trmStringWait;
    recString_ = &TSerial::recStringWait;
}

int TSerial::transferWaitMs(int count, int timeOut) const
{
    if (!syncWait_)
        return 0;
    const int perByte = std::max(1, 12000 / baudrate_);
    const qint64 total = qint64(timeOut > 0 ? timeOut : kDefaultWaitMs) + qint64(count) * perByte;
    return int(std::min<qint64>(total, INT_MAX));
}

int TSerial::wireTimeMs(qint64 count) const
{
    const int frameBits = 1 + (int(dataBits_) + 4) + (parityBit_ == TParityBit::none ? 0 : 1)
                          + (stopBits_ == TStopBits::sb_1 ? 1 : 2);
    const qint64 ms = (count * frameBits * 1000 + baudrate_ - 1) / baudrate_;
    return int(std::min<qint64>(ms, INT_MAX));
}

void TSerial::drainOutput()
{
    if (!device_ || device_->gone())
        return;
    int received = 0;
    int toSend = 0;
    if (!device_->queueCounts(received, toSend))
        return;
    const qint64 queued = qint64(std::max(toSend, 0)) + kHardwareFifoBytes;
    device_->drain(int(std::min<qint64>(qint64(wireTimeMs(queued)) + kDrainMarginMs, INT_MAX)));
}

int TSerial::trmBufferWait(const char* buffer, int count)
{
    if (!device_ || !buffer || count <= 0)
        return 0;
    const bool holdsBack = device_->writeHandle() >= 0;
    qint64 taken = 0;
    if (heldOutput_.isEmpty()) {
        // A device that cannot say when it has room again is waited for, as long as the
        // bytes need; any other is never waited for on this thread.
        const qint64 n = device_->write(buffer, count, holdsBack ? 0 : transferWaitMs(count, trmTimeOut_));
        if (n < 0) {
            noticeHangup();
            return 0;
        }
        taken = n;
    }
    if (taken < count && holdsBack && (syncWait_ || !heldOutput_.isEmpty())) {
        const qsizetype kept = std::min<qsizetype>(count - taken, kMaxHeldOutput - heldOutput_.size());
        if (kept > 0) {
            heldOutput_.append(buffer + taken, kept);
            taken += kept;
        }
        writeHeldOutput();
    }
    return int(taken);
}

void TSerial::writeHeldOutput()
{
    if (!device_)
        return;
    if (!heldOutput_.isEmpty()) {
        const qint64 n = device_->write(heldOutput_.constData(), heldOutput_.size(), 0);
        if (n < 0) {
            heldOutput_.clear();
            noticeHangup();
        } else {
            heldOutput_.remove(0, n);
        }
    }
    const bool waiting = !heldOutput_.isEmpty();
    if (waiting && !roomNotifier_) {
        roomNotifier_ = new QSocketNotifier(device_->writeHandle(), QSocketNotifier::Write, this);
        connect(roomNotifier_, &QSocketNotifier::activated, this, [this] { writeHeldOutput(); });
    }
    if (roomNotifier_)
        roomNotifier_->setEnabled(waiting);
}

void TSerial::dropHeldOutput()
{
    heldOutput_.clear();
    delete roomNotifier_;
    roomNotifier_ = nullptr;
}

int TSerial::trmStringWait(const QByteArray& text)
{
    return trmBufferWait(text.constData(), int(text.size()));
}

int TSerial::recBufferWait(char* buffer, int count)
{
    if (!device_ || !buffer || count <= 0)
        return 0;
    const int wanted = syncWait_ ? count : std::min(count, RecCount());
    if (wanted <= 0)
        return 0;
    const qint64 n = device_->read(buffer, wanted, transferWaitMs(wanted, recTimeOut_));
    if (n < 0)
        noticeHangup();
    if (watch_)
        watch_->resume();
    return int(std::max<qint64>(n, 0));
}

QByteArray TSerial::recStringWait()
{
    if (!device_)
        return {};
    QByteArray text = device_->readAvailable();
    if (text.isEmpty())
        noticeHangup();
    if (watch_)
        watch_->resume();
    return text;
}

bool TSerial::queueCounts(int& received, int& toSend)
{
    received = 0;
    toSend = 0;
    if (!device_)
        return false;
    if (device_->queueCounts(received, toSend)) {
        toSend = int(std::min<qint64>(qint64(toSend) + heldOutput_.size(), INT_MAX));
        return true;
    }
    noticeHangup(); // the status poll's TrmCount notices an unplugged adapter, too
    return false;
}

int TSerial::RecCount()
{
    int received = 0;
    int toSend = 0;
    queueCounts(received, toSend);
    return received;
}

int TSerial::TrmCount()
{
    int received = 0;
    int toSend = 0;
    queueCounts(received, toSend);
    return toSend;
}

bool TSerial::setRts(bool on)
{
    return device_ && device_->setRts(on);
}
bool TSerial::setDtr(bool on)
{
    return device_ && device_->setDtr(on);
}
bool TSerial::setBreak(bool on)
{
    return device_ && device_->setBreak(on);
}
int TSerial::modemLines() const
{
    return device_ ? device_->modemLines() : 0;
}

// ---------------------------------------------------------------------------------------------
// TSerial: events

void TSerial::dispatch(quint32 events)
{
    if (events & EvHangup) {
        // Always handled on the component's own thread, whichever thread dispatches.
        if (QThread::currentThread() == thread())
            onDeviceHangup();
        else
            noticeHangup();
    }
    if (!enableEvents_)
        return;
    QPointer<TSerial> self(this);
    auto raise = [&](quint32 bit, const Notify& notify) {
        if (self && (events & bit) && notify)
            notify(this);
    };
    raise(EvBreak, OnBreak);
    raise(EvCts, OnCts);
    raise(EvDsr, OnDsr);
    raise(EvError, OnError);
    raise(EvRing, OnRing);
    raise(EvDcd, OnDcd);
    if (events & EvRxChar) {
        raise(EvRxChar, OnRxChar);
        if (self && OnData && dataSize_ > 0 && RecCount() >= dataSize_)
            OnData(this);
    }
    raise(EvRxFlag, OnEventChar);
    raise(EvTxEmpty, OnTxEmpty);
}

// ---------------------------------------------------------------------------------------------
// TSerial: settings record

void TSerial::GetSettings(TSerialSettings& r) const
{
    r.valid = 1;
    r.COMPort = comPort_;
    r.Baudrate = baudrate_;
    r.DataBits = quint8(dataBits_);
    r.ParityBit = quint8(parityBit_);
    r.StopBits = quint8(stopBits_);
    r.BufSizeTrm = bufSizeTrm_;
    r.BufSizeRec = bufSizeRec_;
    r.HandshakeRtsCts = handshakeRtsCts_;
    r.HandshakeDtrDsr = handshakeDtrDsr_;
    r.HandshakeXOnXOff = handshakeXOnXOff_;
    r.RTSActive = rtsActive_;
    r.DTRActive = dtrActive_;
    r.XOnChar = quint8(xonChar_);
    r.XOffChar = quint8(xoffChar_);
    r.XOffLimit = xoffLimit_;
    r.XOnLimit = xonLimit_;
    r.ErrorChar = quint8(errorChar_);
    r.EofChar = quint8(eofChar_);
    r.EventChar = quint8(eventChar_);
    r.ContinueOnXOff = continueOnXOff_;
    r.UseErrorChar = useErrorChar_;
    r.EliminateNullChar = eliminateNullChar_;
    r.AbortOnError = abortOnError_;
    r.RecTimeOut = recTimeOut_;
    r.TrmTimeOut = trmTimeOut_;
}

void TSerial::SetSettings(const TSerialSettings& r)
{
    if (r.valid != 1)
        return;
    setCOMPort(r.COMPort);
    setBaudrate(r.Baudrate);
    // Ordinals outside an enumeration come from a damaged record: keep the current value.
    if (r.DataBits <= quint8(TDataBits::db_8))
        setDataBits(TDataBits(r.DataBits));
    if (r.ParityBit <= quint8(TParityBit::space))
        setParityBit(TParityBit(r.ParityBit));
    if (r.StopBits <= quint8(TStopBits::sb_2))
        setStopBits(TStopBits(r.StopBits));
    setBufSizeTrm(r.BufSizeTrm);
    setBufSizeRec(r.BufSizeRec);
    setHandshakeRtsCts(r.HandshakeRtsCts);
    setHandshakeDtrDsr(r.HandshakeDtrDsr);
    setHandshakeXOnXOff(r.HandshakeXOnXOff);
    setRTSActive(r.RTSActive);
    setDTRActive(r.DTRActive);
    setXOnChar(char(r.XOnChar));
    setXOffChar(char(r.XOffChar));
    // XOn first, then XOff, then XOn again: each limit is clamped against the other, so this
    // order reaches the record's pair from any current pair.
    setXOnLimit(r.XOnLimit);
    setXOffLimit(r.XOffLimit);
    setXOnLimit(r.XOnLimit);
    setErrorChar(char(r.ErrorChar));
    setEofChar(char(r.EofChar));
    setEventChar(char(r.EventChar));
    setContinueOnXOff(r.ContinueOnXOff);
    setUseErrorChar(r.UseErrorChar);
    setEliminateNullChar(r.EliminateNullChar);
    setAbortOnError(r.AbortOnError);
    setRecTimeOut(r.RecTimeOut);
    setTrmTimeOut(r.TrmTimeOut);
}

namespace {

// The record's fields in order, as (key, pointer to an integer view) pairs for the text form.
template <typename Fn>
void forEachField(TSerialSettings& r, Fn fn)
{
    fn("COMPort", r.COMPort);
    fn("Baudrate", r.Baudrate);
    fn("DataBits", r.DataBits);
    fn("ParityBit", r.ParityBit);
    fn("StopBits", r.StopBits);
    fn("BufSizeTrm", r.BufSizeTrm);
    fn("BufSizeRec", r.BufSizeRec);
    fn("HandshakeRtsCts", r.HandshakeRtsCts);
    fn("HandshakeDtrDsr", r.HandshakeDtrDsr);
    fn("HandshakeXOnXOff", r.HandshakeXOnXOff);
    fn("RTSActive", r.RTSActive);
    fn("DTRActive", r.DTRActive);
    fn("XOnChar", r.XOnChar);
    fn("XOffChar", r.XOffChar);
    fn("XOffLimit", r.XOffLimit);
    fn("XOnLimit", r.XOnLimit);
    fn("ErrorChar", r.ErrorChar);
    fn("EofChar", r.EofChar);
    fn("EventChar", r.EventChar);
    fn("ContinueOnXOff", r.ContinueOnXOff);
    fn("UseErrorChar", r.UseErrorChar);
    fn("EliminateNullChar", r.EliminateNullChar);
    fn("AbortOnError", r.AbortOnError);
    fn("RecTimeOut", r.RecTimeOut);
    fn("TrmTimeOut", r.TrmTimeOut);
}

} // namespace

QString TSerial::SettingsToString(const TSerialSettings& record) const
{
    if (record.valid != 1)
        return {};
    TSerialSettings copy = record;
    QStringList parts;
    forEachField(copy, [&](const char* key, auto& value) {
        parts << QStringLiteral("%1=%2").arg(QLatin1String(key)).arg(qint64(value));
    });
    return parts.join(QLatin1Char(';'));
}

bool TSerial::StringToSettings(const QString& text, TSerialSettings& record) const
{
    TSerialSettings parsed;
    QHash<QString, qint64> values;
    for (const QString& part : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const qsizetype eq = part.indexOf(QLatin1Char('='));
        bool ok = false;
        const qint64 v = eq > 0 ? part.mid(eq + 1).trimmed().toLongLong(&ok) : 0;
        if (!ok)
            return false;
        values.insert(part.left(eq).trimmed(), v);
    }
    bool complete = true;
    forEachField(parsed, [&](const char* key, auto& value) {
        using T = std::remove_reference_t<decltype(value)>;
        const auto it = values.constFind(QLatin1String(key));
        if (it == values.constEnd() || *it < std::numeric_limits<T>::min()
            || *it > std::numeric_limits<T>::max())
            complete = false;
        else
            value = T(*it);
    });
    if (!complete)
        return false;
    parsed.valid = 1;
    record = parsed;
    return true;
}

} // namespace quex
