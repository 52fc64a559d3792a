// Hours of drive time in virtual time: the program polls a simulated drive while the drive's
// faults come and go at random (fixed seed), and the program file is saved now and then. After
// the adapter has been pulled and put back, the user searches for the drive again. The
// queue and the receive buffer stay bounded, memory stays flat, the link comes back whenever
// the drive does, and the saved file is always one whole version.

#include "bench/harness/FeatureRig.h"
#include "bench/harness/SimPort.h"
#include "sim/SimLine.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <random>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

namespace {

using quexsim::SimFaults;

/// Resident memory of this process in kB.
long rssKb()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = f.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toLong() * (sysconf(_SC_PAGESIZE) / 1024) : 0;
}

enum class Fault {
    None,
    Silence,
    Garbage,
    Chunking,
    Slow,
    DriveMessages,
    Removal
};

struct SoakRig
{
    SoakRig() : line(clock), port(line), rig(clock, port, QStringLiteral(QUEX_RESOURCES))
    {
        rig.program.hooks().askSavePath = [this] { return programPath(); };
    }
    QString programPath() const { return QDir(dir.path()).filePath(QStringLiteral("soak.txt")); }

    /// Runs for ms of drive time in steps, checking the bounds after each step.
    void run(qint64 ms)
    {
        for (qint64 done = 0; done < ms; done += kStepMs) {
            clock.advance(kStepMs);
            maxWaiting = std::max(maxWaiting, rig.ctx().queue.waitingCount());
            maxPuffer = std::max(maxPuffer, rig.ctx().Empfangspuffer.size());
            maxPending = std::max(maxPending, port.pendingSize());
        }
    }
    /// Runs until a poll batch completes again with the link standing; false after limitMs.
    bool recovers(qint64 limitMs)
    {
        const long before = rig.statusView.updates;
        for (qint64 t = 0; t < limitMs; t += kStepMs) {
            run(kStepMs);
            if (rig.ctx().Verbunden && rig.statusView.updates > before + 1)
                return true;
        }
        return false;
    }

    /// What the program shows now, for a failure message.
    std::string state()
    {
        const quex::LinkContext& c = rig.ctx();
        const quex::Senden_Zeichenliste* head = c.queue.head();
        return "Verbunden=" + std::to_string(c.Verbunden) + " window="
               + std::to_string(rig.view.windowEnabled) + " notice=" + std::to_string(rig.dialog.isVisible())
               + " port=" + std::to_string(port.Active())
               + " poll=" + std::to_string(rig.poll.timer().isActive())
               + " watchdog=" + std::to_string(c.linkWatchdog.isActive())
               + " waiting=" + std::to_string(c.queue.waitingCount()) + " head="
               + (head ? head->text.toStdString() + "/" + std::to_string(quex::kindIndex(head->Kommandoart))
                       : "-")
               + " puffer=" + c.Empfangspuffer.left(40).toStdString();
    }

    static constexpr qint64 kStepMs = 100;
    quex::VirtualClock clock;
    quexsim::SimLine line;
    quexharness::SimPort port;
    quexharness::FeatureRig rig;
    QTemporaryDir dir;
    int maxWaiting = 0;
    qsizetype maxPuffer = 0;
    qsizetype maxPending = 0;
};

void soak(bool withDriveMessages)
{
    SoakRig s;
    s.rig.connectToDrive1(19200);
    ASSERT_TRUE(s.recovers(30000)) << "no first connection";

    std::mt19937 rng(20240611);
    auto between = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const QStringList versions[2] = {{QStringLiteral("V=100 W=360 E"), QStringLiteral("W=0 E")},
                                     {QStringLiteral("V=200"), QStringLiteral("A=50"), QStringLiteral("E")}};
    const QByteArray whole[2] = {"V=100 W=360 E\r\nW=0 E\r\n", "V=200\r\nA=50\r\nE\r\n"};

    constexpr qint64 kDriveTimeMs = 3LL * 3600 * 1000;
    const qint64 warmUpMs = kDriveTimeMs / 6;
    long rssAfterWarmUp = 0;
    long rssMax = 0;
    int faults = 0, saves = 0;
    QList<Fault> unrecovered;
    std::string firstState; // what the program showed when the link first stayed down

    while (s.clock.nowMs() < kDriveTimeMs) {
        // A fault for a while, then the drive back to normal.
        Fault f = static_cast<Fault>(between(0, 6));
        if (!withDriveMessages && f == Fault::DriveMessages)
            f = Fault::None;
        SimFaults& sf = s.line.faults();
        const int faultMs = between(2, 90) * 1000;
        switch (f) {
        case Fault::None: break;
        case Fault::Silence: sf.linkLoss = true; break;
        case Fault::Garbage: sf.garbage = true; break;
        case Fault::Chunking: sf.maxChunk = between(1, 8); break;
        case Fault::Slow:
            sf.slowFactor = between(2, 6);
            sf.extraDelayMs = between(0, 40);
            break;
        case Fault::DriveMessages: break;
        case Fault::Removal: s.port.unplug(); break;
        }
        if (f == Fault::DriveMessages) {
            for (int i = 0; i < faultMs / 5000; ++i) {
                s.line.injectDriveMessage("Unbekannter Befehl X" + QByteArray::number(i));
                s.run(5000);
                s.rig.confirmNotice();
            }
        } else {
            s.run(faultMs);
        }
        sf = SimFaults{};
        if (f == Fault::Removal) {
            // A returned adapter is not reopened by the program (the port stays closed until it is
            // opened again): the user searches for the drive once more.
            s.port.plugIn();
            s.rig.link.searchFromMenu([&s] {
                s.rig.link.init_daten();
                s.rig.program.init_daten();
            });
        }
        ++faults;
        if (!s.recovers(5 * 60 * 1000)) {
            unrecovered << f;
            if (firstState.empty())
                firstState = s.state();
        }

        // Now and then the user saves the program file.
        if (between(0, 9) == 0) {
            const int v = saves++ % 2;
            s.rig.program.editor().setProgramText(versions[v]);
            s.rig.program.editorOps().FileSpeichernClick();
            QFile file(s.programPath());
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll(), whole[v]);
            EXPECT_EQ(QDir(s.dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1)
                << "a file left beside it";
        }

        s.run(between(10, 600) * 1000); // normal operation between faults
        const long rss = rssKb();
        rssMax = std::max(rssMax, rss);
        if (rssAfterWarmUp == 0 && s.clock.nowMs() >= warmUpMs)
            rssAfterWarmUp = rss;
    }

    EXPECT_TRUE(unrecovered.isEmpty())
        << unrecovered.size() << " of " << faults << " faults left the link down; first kind "
        << static_cast<int>(unrecovered.value(0)) << ": " << firstState;
    EXPECT_LE(s.maxWaiting, 64);
    EXPECT_LE(s.maxPuffer, quex::ReceiveDispatcher::kMaxPuffer);
    EXPECT_LE(s.maxPending, 1 << 16);
    // Flat: after the first half hour the resident size grows by less than a few megabytes.
    // Under AddressSanitizer freed memory waits in its quarantine (a quarter of a gigabyte), so
    // the resident size says nothing there; LeakSanitizer checks for leaks at the end instead.
    if (!kAddressSanitizer) {
        EXPECT_LT(rssMax - rssAfterWarmUp, 8 * 1024)
            << "RSS " << rssAfterWarmUp << " kB -> " << rssMax << " kB";
    }
    EXPECT_GT(saves, 0);
    ::testing::Test::RecordProperty("faults", faults);
    ::testing::Test::RecordProperty("rss_kb_max", static_cast<int>(rssMax));
}

TEST(Soak, HoursOfLineFaultsAndUnplugsLeaveTheLinkWorkingAndMemoryFlat)
{
    soak(false);
}

// Drive messages as well: a message in reply to a status query, once confirmed, must not leave
// the poll stopped with the link watchdog off (connected, but nothing asks the drive any more).
TEST(Soak, HoursOfFaultsWithDriveMessagesLeaveTheLinkWorking)
{
    soak(true);
}

} // namespace
