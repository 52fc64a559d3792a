#pragma once
// What the drive link needs from the main window's serial port, and nothing more. The
// program plugs the real port in through TSerialLinkPort; tests plug in scripted byte
// streams or the simulated drive. Failures are silent, as with the port component itself:
// writes on a closed port do nothing, reads give an empty text.

#include <QByteArray>
#include <QString>

#include <functional>

namespace quex {

class LinkPort
{
public:
    virtual ~LinkPort() = default;

    /// Writes the bytes; returns how many the port took (0 while it is closed).
    qint64 TrmString(const QByteArray& text)
    {
        const qint64 written = transmit(text);
        // The traffic shows what went out: nothing for a closed port, the start of a short write.
        if (tap_ && written > 0)
            tap_(true, written < text.size() ? text.first(written) : text);
        return written;
    }
    /// Everything waiting in the receive queue now; empty when nothing waits or closed.
    QByteArray RecString()
    {
        QByteArray bytes = receiveAll();
        if (tap_ && !bytes.isEmpty())
            tap_(false, bytes);
        return bytes;
    }
    /// Sees every byte the port took (sent true) and every byte read, as it passes; none is
    /// installed while nobody watches the line, so watching costs nothing then.
    using Tap = std::function<void(bool sent, const QByteArray& bytes)>;
    void setTap(Tap tap) { tap_ = std::move(tap); }

    virtual bool Active() const = 0;
    /// Opens or closes the port together with its line-control companion port.
    virtual void setActive(bool active) = 0;
    virtual int COMPort() const = 0;
    /// Sets the port number of the port and its companion (ignored for unknown ports).
    virtual void setCOMPort(int port) = 0;
    virtual int Baudrate() const = 0;
    virtual void setBaudrate(int rate) = 0;
    virtual void setHandshakeRtsCts(bool on) = 0;

    /// Number of ports the port inventory holds now.
    virtual int inventoryCount() const = 0;
    /// Why the last attempt to open failed, as far as the user can act on it.
    struct OpenFailure
    {
        enum Kind {
            None,
            NoPermission,
            Busy,
            SettingsRefused,
            Other
        };
        Kind kind = None;
        QString path; // the device node behind the port number
    };
    virtual OpenFailure openFailure() const { return {}; }
    /// The device node behind the current port number; empty where there is none.
    virtual QString devicePath() const { return {}; }

    /// Whether the device opened last is there again under the port's number: the same node,
    /// or the node the user's port map now names for the number.
    virtual bool present() const { return true; }

    /// Installed by the link: called on the user-interface thread whenever bytes arrived.
    void setReceiveHandler(std::function<void()> handler) { onReceive_ = std::move(handler); }
    /// Installed by the link: the device behind the open port disappeared (the port is closed).
    void setRemovedHandler(std::function<void()> handler) { onRemoved_ = std::move(handler); }
    /// Installed by the link: devices came or went (a removed adapter may be back).
    void setInventoryHandler(std::function<void()> handler) { onInventory_ = std::move(handler); }

protected:
    /// Writes the bytes; the number the port took, 0 when it took none (closed, failed).
    virtual qint64 transmit(const QByteArray& text) = 0;
    virtual QByteArray receiveAll() = 0;

    void notifyReceived()
    {
        if (onReceive_)
            onReceive_();
    }
    void notifyRemoved()
    {
        if (onRemoved_)
            onRemoved_();
    }
    void notifyInventoryChanged()
    {
        if (onInventory_)
            onInventory_();
    }

private:
    Tap tap_;
    std::function<void()> onReceive_;
    std::function<void()> onRemoved_;
    std::function<void()> onInventory_;
};

} // namespace quex
