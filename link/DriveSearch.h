#pragma once
// The automatic search: probes the first four ports at eight rates, asks every drive on the
// line for its address and firmware version, then sends the connection sequence to all
// drives and starts reading the parameters of the first one.

#include "base/Clock.h"
#include "link/SearchResult.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>

namespace quex {

class LinkContext;
class ReceiveDispatcher;

class DriveSearch
{
public:
    /// Suchschritt at which the scan has failed.
    static constexpr int kFailedStep = 32;
    /// How long the firmware step waits for one drive's version answer before it records
    /// the drive as unknown (version 0, not counted as older firmware) and moves on.
    static constexpr int kVersionAnswerTimeoutMs = 2000;

    DriveSearch(LinkContext& ctx, ReceiveDispatcher& dispatcher);

    /// Start of the search (the port is on slot 1 at 19200 baud).
    void start();
    /// Ends a running scan as failed (the button "cancel"); the link's events say so.
    void cancel();
    /// Clears the search's own flags and version list (part of init_daten).
    void resetWorkingData();

    int Suchschritt() const { return suchschritt_; }
    bool Kurzprobe() const { return kurzprobe_; }
    bool Altfirmware() const { return altfirmware_; }
    int Versionsliste(int k) const { return versionsliste_.at(static_cast<size_t>(k)); }
    int busScanInterval() const { return busScanTimer_.interval(); }
    /// The ports and drives of the last search (empty until one ended).
    const SearchResult& result() const { return result_; }

    /// Only these rates are tried (empty: all eight), and, with skipEmptySlots, only the
    /// slots that name a port. A tool that knows its line need not wait for the rest.
    void setScanFilter(QList<int> rates, bool skipEmptySlots)
    {
        rates_ = std::move(rates);
        skipEmptySlots_ = skipEmptySlots;
    }

    /// "19200", "38400", ... for the rate group of a step (steps 0..31).
    static int rateOfStep(int step);

private:
    void onSearchStepTimer();
    void scanTick();
    void evaluate();
    void detect();
    void onBusScanTimer();
    void evaluateAddresses();
    void onVersionKinds();
    void takeVersion(int number);
    void askNextOrConclude();
    void closeAfterVersions();
    void onVersionTimeout();
    void finish();
    void fail();
    void handBackLine();
    QString slotName(int slot) const;
    bool stepWanted(int step) const;
    void recordPortTried();
    void conclude();

    LinkContext& ctx_;
    Timer busScanTimer_;
    Timer versionTimer_;
    int suchschritt_ = 0;
    bool kurzprobe_ = false;
    QStringList openFailures_; // ports of this search that did not open, and why
    SearchResult result_;
    QList<int> portsOpened_; // a port that opened at one rate is not reported as unopenable
    int foundRate_ = 0;
    QList<int> rates_;
    bool skipEmptySlots_ = false;
    int busabfrageschritt_ = 0;
    std::array<int, 127> versionsliste_{};
    int versionsindex_ = 0;
    bool altfirmware_ = false;
};

} // namespace quex
