#pragma once
// The port inventory: which COM numbers exist on this machine and which component has each of
// them open. One per process (COMManager()). Device arrival and removal reach it as Rescan()
// calls on the user-interface thread; a component whose port vanished is told once.

#include "serial/PortProbe.h"

#include <QObject>
#include <QString>
#include <QVector>

#include <memory>

namespace quex {

class TCustomSerial;
class DeviceWatcher;

struct TCOMPortEntry
{
    int Number = 0;
    TCustomSerial* Owner = nullptr; // the component that has the port open; not owned
    QString Path; // the device node behind the number
};

/// The listed ports in ascending number: name "COM<n>" at each index with its entry.
class TCOMPortList
{
public:
    int Count() const { return int(entries_.size()); }
    QString Name(int index) const; // "COM3"; empty outside the list
    const TCOMPortEntry& Entry(int index) const { return entries_.at(index); }
    TCOMPortEntry& Entry(int index) { return entries_[index]; }
    void append(const TCOMPortEntry& e) { entries_.append(e); }
    void clear() { entries_.clear(); }

private:
    QVector<TCOMPortEntry> entries_;
};

class TCOMManager : public QObject
{
    Q_OBJECT
public:
    /// A null probe uses the machine's ports (SystemPortProbe). watchDevices starts the
    /// hot-plug watchers (udev or /dev, and the map file); tests pass false.
    explicit TCOMManager(std::unique_ptr<PortProbe> probe = nullptr, bool watchDevices = true,
                         QObject* parent = nullptr);
    ~TCOMManager() override;

    /// Probes MaxPort+1 .. UpTo (at most 99) and appends the ports found.
    void ScanPorts(int UpTo);
    /// Rebuilds the list over 1..MaxPort and tells the owners of vanished ports (COMRemoved).
    Q_INVOKABLE void Rescan();
    bool HasPort(int Number) const { return IndexOfPort(Number) >= 0; }
    int IndexOfPort(int Number) const;
    /// Records the component as owner of its COMPort's entry if it is Active, else clears it.
    void RegisterOwner(TCustomSerial* Component);
    const TCOMPortList& Ports() const { return ports_; }
    int MaxPort() const { return maxPort_; }

    /// The device node of a listed port; empty when the number is not listed.
    QString devicePath(int Number) const;
    /// Whether the user's port map gives the number to its device.
    bool isMapped(int Number) const { return probe_ && probe_->mapped(Number); }
    /// Asks for a Rescan on this object's thread; safe to call from any thread.
    void requestRescan();
    /// Replaces the probe (tests); the list is left as it is until the next scan.
    void setProbe(std::unique_ptr<PortProbe> probe);
    /// Forgets a component that is being destroyed, so no entry points at it.
    void forgetOwner(TCustomSerial* Component);

signals:
    /// The list was rebuilt after devices came or went.
    void portsChanged();

private:
    int maxPort_ = 0;
    TCOMPortList ports_;
    std::unique_ptr<PortProbe> probe_;
    std::unique_ptr<DeviceWatcher> watcher_;
};

/// The process's one inventory, created on first use (with ScanPorts(4)); destroyed with the
/// application object.
TCOMManager& COMManager();
/// The inventory if it has been created, else null (for components being destroyed late).
TCOMManager* existingCOMManager();

} // namespace quex
