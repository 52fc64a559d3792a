/*
 * Builds the list of port numbers by probing upward from maxPort_ and pairs entries with the
 * components that have them open. ScanPorts() only appends, while Rescan() starts over and carries
 * owners across by comparing the old list with the new. Components report through RegisterOwner(),
 * and a rescan calls back into them with COMRemoved(). The list has no lock, so other threads go
 * through requestRescan(), which queues the work to this object's thread.
 */
#include "serial/TCOMManager.h"

#include "serial/DeviceWatcher.h"
#include "serial/PortProbe.h"
#include "serial/TSerial.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <algorithm>

namespace quex {

namespace {

constexpr int kMaxNumber = 99;
constexpr int kInitialScan = 4;

TCOMManager* g_manager = nullptr;

void destroyManager()
{
    delete g_manager;
    // After this, existingCOMManager() gives late callers null instead of a dangling pointer.
    g_manager = nullptr;
}

} // namespace

QString TCOMPortList::Name(int index) const
{
    if (index < 0 || index >= Count())
        return {};
    return QStringLiteral("COM%1").arg(entries_.at(index).Number);
}

TCOMManager::TCOMManager(std::unique_ptr<PortProbe> probe, bool watchDevices, QObject* parent)
    : QObject(parent), probe_(probe ? std::move(probe) : std::make_unique<SystemPortProbe>())
{
    if (watchDevices)
        watcher_ = std::make_unique<DeviceWatcher>(portsMapFile(), [this] { Rescan(); });
    ScanPorts(kInitialScan);
}

TCOMManager::~TCOMManager() = default;

// With maxPort_ at 4, a call for 120 is cut to 99 and probes 5 to 99; a later call for 50 returns
// without probing.
void TCOMManager::ScanPorts(int UpTo)
{
    UpTo = std::min(UpTo, kMaxNumber);
    if (maxPort_ + 1 > UpTo)
        return;
    probe_->refresh();
    for (int n = maxPort_ + 1; n <= UpTo; ++n) {
        const QString path = probe_->probe(n);
        if (!path.isEmpty())
            ports_.append(TCOMPortEntry{n, nullptr, path});
    }
    maxPort_ = UpTo;
}

void TCOMManager::Rescan()
{
    // The copy keeps the old owners and paths readable while ports_ is rebuilt with null owners,
    // and the loop below is undisturbed by anything COMRemoved() does to the live list.
    const TCOMPortList old = ports_;
    ports_.clear();
    const int upTo = maxPort_;
    maxPort_ = 0;
    ScanPorts(upTo);
    maxPort_ = upTo; // kept also when nothing was scanned

    for (int i = 0; i < old.Count(); ++i) {
        const TCOMPortEntry& was = old.Entry(i);
        const int index = IndexOfPort(was.Number);
        // A port whose number now leads to another device, or whose device hung up, has gone
        // for the component that had it open, even if the number is still listed.
        const bool same =
            index >= 0 && ports_.Entry(index).Path == was.Path && !(was.Owner && was.Owner->deviceGone());
        if (same)
            ports_.Entry(index).Owner = was.Owner;
        else if (was.Owner)
            was.Owner->COMRemoved();
    }
    emit portsChanged();
}

int TCOMManager::IndexOfPort(int Number) const
{
    for (int i = 0; i < ports_.Count(); ++i)
        if (ports_.Entry(i).Number == Number)
            return i;
    return -1;
}

// The component's Active() state decides between recording and clearing, so it must be up to date
// before this call.
void TCOMManager::RegisterOwner(TCustomSerial* Component)
{
    if (!Component)
        return;
    const int index = IndexOfPort(Component->COMPort());
    if (index >= 0)
        ports_.Entry(index).Owner = Component->Active() ? Component : nullptr;
}

QString TCOMManager::devicePath(int Number) const
{
    const int index = IndexOfPort(Number);
    return index >= 0 ? ports_.Entry(index).Path : QString();
}

void TCOMManager::requestRescan()
{
    QMetaObject::invokeMethod(this, &TCOMManager::Rescan, Qt::QueuedConnection);
}

void TCOMManager::setProbe(std::unique_ptr<PortProbe> probe)
{
    probe_ = probe ? std::move(probe) : std::make_unique<SystemPortProbe>();
}

void TCOMManager::forgetOwner(TCustomSerial* Component)
{
    for (int i = 0; i < ports_.Count(); ++i)
        if (ports_.Entry(i).Owner == Component)
            ports_.Entry(i).Owner = nullptr;
}

TCOMManager& COMManager()
{
    if (!g_manager) {
        g_manager = new TCOMManager;
        if (QCoreApplication::instance())
            qAddPostRoutine(destroyManager);
    }
    return *g_manager;
}

TCOMManager* existingCOMManager()
{
    return g_manager;
}

} // namespace quex
