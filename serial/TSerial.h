#pragma once
// The serial port component: one instance owns one serial port. It opens the port with the
// configured line settings, writes and reads bytes, and runs an event thread that waits for line
// events and raises one notification per kind. The OS sits behind SerialDevice, so the same
// logic runs on a real tty, a pseudo terminal or an in-memory port.

#include "serial/SerialTypes.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QSocketNotifier;

namespace quex {

class SerialDevice;
class TSerThread;
class TSerWatch;
class TSerial;

/// A plain record of every line setting of a TSerial. valid == 1 marks a filled record.
struct TSerialSettings
{
    quint8 valid = 0;
    qint32 COMPort = 0;
    qint32 Baudrate = 0;
    quint8 DataBits = 0; // TDataBits ordinal
    quint8 ParityBit = 0; // TParityBit ordinal
    quint8 StopBits = 0; // TStopBits ordinal
    qint32 BufSizeTrm = 0;
    qint32 BufSizeRec = 0;
    quint8 HandshakeRtsCts = 0;
    quint8 HandshakeDtrDsr = 0;
    quint8 HandshakeXOnXOff = 0;
    quint8 RTSActive = 0;
    quint8 DTRActive = 0;
    quint8 XOnChar = 0;
    quint8 XOffChar = 0;
    qint32 XOffLimit = 0;
    qint32 XOnLimit = 0;
    quint8 ErrorChar = 0;
    quint8 EofChar = 0;
    quint8 EventChar = 0;
    quint8 ContinueOnXOff = 0;
    quint8 UseErrorChar = 0;
    quint8 EliminateNullChar = 0;
    quint8 AbortOnError = 0;
    qint32 RecTimeOut = 0;
    qint32 TrmTimeOut = 0;

    bool operator==(const TSerialSettings&) const = default;
};

/// What every serial component shares: the port number, the open device, the queue sizes, the
/// thread priority and the notice that the port's device has vanished.
class TCustomSerial : public QObject
{
    Q_OBJECT
public:
    using Notify = std::function<void(TCustomSerial*)>;

    explicit TCustomSerial(QObject* parent = nullptr);
    ~TCustomSerial() override;

    bool Active() const { return active_; }
    virtual void setActive(bool value);
    virtual bool Open() = 0;
    virtual void Close() = 0;

    int COMPort() const { return comPort_; }
    /// Accepts 0 or a number the port inventory holds; anything else is ignored.
    void setCOMPort(int value);

    int BufSizeTrm() const { return bufSizeTrm_; }
    void setBufSizeTrm(int value);
    int BufSizeRec() const { return bufSizeRec_; }
    virtual void setBufSizeRec(int value);

    TThreadPriority ThreadPriority() const { return threadPriority_; }
    void setThreadPriority(TThreadPriority value) { threadPriority_ = value; }

    /// Called by the port inventory when the port's device has gone: the component becomes
    /// inactive without closing the device through the OS and raises OnCOMRemoved.
    virtual void COMRemoved();

    /// True when the open device reported a hang-up (adapter unplugged, pty master closed).
    /// The inventory treats such a port as removed at its next rescan.
    virtual bool deviceGone() const { return false; }

    Notify OnCOMRemoved;

protected:
    bool active_ = false;
    int comPort_ = 0;
    int bufSizeTrm_ = 16384;
    int bufSizeRec_ = 16384;
    TThreadPriority threadPriority_ = TThreadPriority::tpNormal;
};

class TSerial : public TCustomSerial
{
    Q_OBJECT
public:
    explicit TSerial(QObject* parent = nullptr);
    ~TSerial() override;

    // --- operations (the four transfer operations go through the bound slots) ---
    int TrmString(const QByteArray& text) { return (this->*trmString_)(text); }
    int TrmBuffer(const char* buffer, int count) { return (this->*trmBuffer_)(buffer, count); }
    QByteArray RecString() { return (this->*recString_)(); }
    int RecBuffer(char* buffer, int count) { return (this->*recBuffer_)(buffer, count); }
    /// Received bytes waiting to be read; 0 while closed. Clears the line's error state.
    int RecCount();
    /// Bytes still waiting to be sent; 0 while closed. Clears the line's error state.
    int TrmCount();

    bool Open() override;
    /// Closes the port once what was written has left it (see drainOutput).
    void Close() override;
    void COMRemoved() override;
    bool deviceGone() const override;
    /// Why the last Open() failed: Access, Busy, NotFound, InvalidSettings (the device refused
    /// the settings, such as the rate) or Io; None after a successful one.
    SerialError lastOpenError() const { return openError_; }

    void GetSettings(TSerialSettings& record) const;
    void SetSettings(const TSerialSettings& record);
    QString SettingsToString(const TSerialSettings& record) const;
    bool StringToSettings(const QString& text, TSerialSettings& record) const;

    // --- modem lines and break of the open port (no effect while closed) ---
    bool setRts(bool on);
    bool setDtr(bool on);
    bool setBreak(bool on);
    /// Bit set of SerialDevice::ModemLine values; 0 while closed.
    int modemLines() const;

    // --- properties ---
    bool WaitForCompletion() const { return waitForCompletion_; }
    int Baudrate() const { return baudrate_; }
    /// Clamped to 50..921600, then 9216000 div (9216000 div value).
    void setBaudrate(int value);
    TDataBits DataBits() const { return dataBits_; }
    void setDataBits(TDataBits value) { dataBits_ = value; }
    TParityBit ParityBit() const { return parityBit_; }
    void setParityBit(TParityBit value);
    TStopBits StopBits() const { return stopBits_; }
    void setStopBits(TStopBits value) { stopBits_ = value; }
    void setBufSizeRec(int value) override;

    bool HandshakeRtsCts() const { return handshakeRtsCts_; }
    void setHandshakeRtsCts(bool value) { handshakeRtsCts_ = value; }
    bool HandshakeDtrDsr() const { return handshakeDtrDsr_; }
    void setHandshakeDtrDsr(bool value) { handshakeDtrDsr_ = value; }
    bool HandshakeXOnXOff() const { return handshakeXOnXOff_; }
    void setHandshakeXOnXOff(bool value) { handshakeXOnXOff_ = value; }
    bool RTSActive() const { return rtsActive_; }
    void setRTSActive(bool value) { rtsActive_ = value; }
    bool DTRActive() const { return dtrActive_; }
    void setDTRActive(bool value) { dtrActive_ = value; }

    char XOnChar() const { return xonChar_; }
    void setXOnChar(char value) { xonChar_ = value; }
    char XOffChar() const { return xoffChar_; }
    void setXOffChar(char value) { xoffChar_ = value; }
    int XOffLimit() const { return xoffLimit_; }
    /// Not above XOnLimit becomes XOnLimit + 1; capped at BufSizeRec.
    void setXOffLimit(int value);
    int XOnLimit() const { return xonLimit_; }
    /// Not below XOffLimit becomes XOffLimit - 1; never negative.
    void setXOnLimit(int value);

    char ErrorChar() const { return errorChar_; }
    void setErrorChar(char value) { errorChar_ = value; }
    char EofChar() const { return eofChar_; }
    void setEofChar(char value) { eofChar_ = value; }
    char EventChar() const { return eventChar_; }
    void setEventChar(char value) { eventChar_ = value; }
    int DataSize() const { return dataSize_; }
    /// Clamped to 0..BufSizeRec.
    void setDataSize(int value);

    bool ParityCheck() const { return parityCheck_; }
    bool ContinueOnXOff() const { return continueOnXOff_; }
    void setContinueOnXOff(bool value) { continueOnXOff_ = value; }
    bool UseErrorChar() const { return useErrorChar_; }
    void setUseErrorChar(bool value) { useErrorChar_ = value; }
    bool EliminateNullChar() const { return eliminateNullChar_; }
    void setEliminateNullChar(bool value) { eliminateNullChar_ = value; }
    bool AbortOnError() const { return abortOnError_; }
    void setAbortOnError(bool value) { abortOnError_ = value; }
    int RecTimeOut() const { return recTimeOut_; }
    void setRecTimeOut(int ms) { recTimeOut_ = ms < 0 ? 0 : ms; }
    int TrmTimeOut() const { return trmTimeOut_; }
    void setTrmTimeOut(int ms) { trmTimeOut_ = ms < 0 ? 0 : ms; }

    bool SyncEventHandling() const { return syncEventHandling_; }
    void setSyncEventHandling(bool value) { syncEventHandling_ = value; }
    bool EnableEvents() const { return enableEvents_; }
    void setEnableEvents(bool value) { enableEvents_ = value; }
    bool SyncWait() const { return syncWait_; }
    void setSyncWait(bool value) { syncWait_ = value; }

    // --- notifications (sender only); assigned ones make up the event mask at the next Open ---
    Notify OnBreak;
    Notify OnCts;
    Notify OnDsr;
    Notify OnError;
    Notify OnRing;
    Notify OnDcd;
    Notify OnRxChar;
    Notify OnEventChar;
    Notify OnTxEmpty;
    Notify OnData;

    /// True while the line events of the current opening are watched, by an event thread or on
    /// this component's thread (neither for an empty mask).
    bool watchesEvents() const { return thread_ != nullptr || watch_ != nullptr; }
    /// The event mask that the currently assigned notifications ask for (SerialEvent bits).
    quint32 eventMask() const;
    /// Raises the notifications for the events of one wake-up, in the fixed order. Called by the
    /// event thread, or on this component's thread when SyncEventHandling is true.
    void dispatch(quint32 events);

private:
    using TrmStringFn = int (TSerial::*)(const QByteArray&);
    using TrmBufferFn = int (TSerial::*)(const char*, int);
    using RecStringFn = QByteArray (TSerial::*)();
    using RecBufferFn = int (TSerial::*)(char*, int);

    QByteArray recStringClosed() { return {}; }
    QByteArray recStringWait();
    int trmBufferClosed(const char*, int) { return 0; }
    int trmBufferWait(const char* buffer, int count);
    int recBufferClosed(char*, int) { return 0; }
    int recBufferWait(char* buffer, int count);
    int trmStringClosed(const QByteArray&) { return 0; }
    int trmStringWait(const QByteArray& text);

    void bindClosed();
    void bindOpen();
    bool configureDevice();
    void startEvents();
    void stopEvents();
    /// Writes what is held back as far as the device takes it now; watches for room while
    /// some is left.
    void writeHeldOutput();
    /// Forgets the output held back (the device is about to go).
    void dropHeldOutput();
    int transferWaitMs(int count, int timeOut) const;
    /// How long count characters take on the wire at the current rate and frame.
    int wireTimeMs(qint64 count) const;
    /// Waits until the bytes still queued have left the port, no longer than they need on the
    /// wire plus a margin (the device drops what is left when it closes).
    void drainOutput();
    bool queueCounts(int& received, int& toSend);
    /// Queues onDeviceHangup() on this component's thread when the device has gone.
    void noticeHangup();
    /// A hang-up counts as the device's removal: the inventory rescans and tells us once.
    void onDeviceHangup();

    bool waitForCompletion_ = true;
    int baudrate_ = 9600;
    TDataBits dataBits_ = TDataBits::db_8;
    TParityBit parityBit_ = TParityBit::none;
    TStopBits stopBits_ = TStopBits::sb_1;
    bool handshakeRtsCts_ = false;
    bool handshakeDtrDsr_ = false;
    bool handshakeXOnXOff_ = false;
    bool rtsActive_ = false;
    bool dtrActive_ = false;
    char xonChar_ = 17;
    char xoffChar_ = 19;
    int xoffLimit_ = 8192;
    int xonLimit_ = 512;
    char errorChar_ = '?';
    char eofChar_ = 26;
    char eventChar_ = 13;
    int dataSize_ = 0;
    bool parityCheck_ = false;
    bool continueOnXOff_ = false;
    bool useErrorChar_ = false;
    bool eliminateNullChar_ = false;
    bool abortOnError_ = false;
    SerialError openError_ = SerialError::None;
    int recTimeOut_ = 0;
    int trmTimeOut_ = 0;
    bool syncEventHandling_ = false;
    bool enableEvents_ = true;
    bool syncWait_ = true;

    std::shared_ptr<SerialDevice> device_;
    std::unique_ptr<TSerThread> thread_;
    std::unique_ptr<TSerWatch> watch_;
    // Output the device could not take at once (a line held by flow control, a full queue).
    // It follows in order as the device makes room, so a write never waits on this thread.
    QByteArray heldOutput_;
    QSocketNotifier* roomNotifier_ = nullptr;

    TrmBufferFn trmBuffer_ = &TSerial::trmBufferClosed;
    RecBufferFn recBuffer_ = &TSerial::recBufferClosed;
    TrmStringFn trmString_ = &TSerial::trmStringClosed;
    RecStringFn recString_ = &TSerial::recStringClosed;
};

} // namespace quex
