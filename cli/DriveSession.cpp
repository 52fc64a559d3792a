#include "cli/DriveSession.h"

#include "cli/LineInterfaceChoice.h"
#include "link/LinkContext.h"
#include "link/OpenFailureText.h"
#include "link/SearchResult.h"
#include "link/Traffic.h"
#include "base/UserFiles.h"
#include "serial/PortProbe.h"
#include "serial/TCOMManager.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace quexcli {

namespace {

// How often the connection is checked for being through; far below a character time at the
// fastest rate's command lengths, and cheap.
constexpr int kConnectCheckMs = 5;
// How long the drive is given to answer its address before the line's interface is taken
// from the settings file instead: a turnaround and eight characters at the slowest rate, with
// room for a slow adapter.
constexpr int kProbeMs = 400;

} // namespace

QString dataDirectory()
{
    // The window's rule: the working directory, beside the tool, an installation's data
    // folder, the source tree.
    const QStringList dirs =
        quex::dataSearchDirs(QDir::currentPath(), QCoreApplication::applicationDirPath());
    const QString dir = quex::findDataDir(QStringLiteral("Par-dt.ini"), dirs);
    return dir.isEmpty() ? QDir::currentPath() : dir;
}

DriveSession::DriveSession(quex::Clock& clock, QTextStream& err, bool english)
    : clock_(clock),
      err_(err),
      serial_(std::make_unique<quex::TSerial>()),
      port_(*serial_),
      link_(clock, texts_, port_, linkView_, settings_),
      views_(link_.context(), catalogue_, grid_, paramsView_),
      read_(link_.context(), catalogue_, grid_, paramsView_, views_),
      snapshots_(link_.context(), read_, history_),
      batch_(link_.context()),
      compare_(batch_),
      file_(link_.context(), catalogue_, grid_, paramsView_, views_, paramsView_),
      write_(link_.context(), catalogue_, grid_, paramsView_, paramsView_, batch_),
      program_(link_, document_, programScreen_, programScreen_, programScreen_)
{
    const QString data = dataDirectory();
    texts_.init_Texte(data + QStringLiteral("/QUEX-Texte.ini"));
    texts_.setSprachindex(english ? 2 : 1);
    catalogue_.setArbeitsverzeichnis(data);
    catalogue_.Sprachauswahl(texts_.Sprachindex(), 1, grid_);
    serial_->setBaudrate(19200);
    quex::configureDriveLine(*serial_);

    quex::ReceiveDispatcher& dispatcher = link_.dispatcher();
    read_.registerKinds(dispatcher);
    batch_.registerKinds(dispatcher);
    // After a write the tool reads back what it wrote, not the whole table again.
    write_.setFullRead([] {});
    write_.setEnglishReports(true);
    program_.transfer().setReadAfterConnection(false);
    program_.session().Erstes_Lesen = false;

    quex::LinkContext& c = ctx();
    QObject::connect(&c.events, &quex::LinkEvents::settingsReloadRequested, &scope_, [this] {
        // The command line stands in for the settings file: one drive at the given rate.
        quex::LinkContext& c = ctx();
        c.Serial1.setBaudrate(rate_);
        c.timings.linkWatchdogMs = 2000;
        c.timings.parameterLoadTimeoutMs = 20000;
        c.linkWatchdog.setInterval(2000);
        c.RS485_Betrieb = rs485_;
    });
}

DriveSession::~DriveSession()
{
    close();
}

void DriveSession::after(int ms, std::function<void()> fn)
{
    clock_.singleShot(ms, &scope_, std::move(fn));
}

int DriveSession::resolvePort(const QString& given)
{
    quex::TCOMManager& ports = quex::COMManager();
    ports.ScanPorts(99);
    QString text = given.trimmed();
    if (text.startsWith(QLatin1String("COM"), Qt::CaseInsensitive))
        text = text.mid(3);
    bool isNumber = false;
    const int number = text.toInt(&isNumber);
    if (isNumber) {
        if (number >= 1 && number <= 99 && ports.HasPort(number))
            return number;
        say(QStringLiteral("no port COM%1 on this machine (\"quex-cli ports\" lists them)").arg(text));
        return 0;
    }
    const QString wanted = QFileInfo(given).canonicalFilePath();
    if (wanted.isEmpty()) {
        say(QStringLiteral("no such device: %1").arg(given));
        return 0;
    }
    for (int i = 0; i < ports.Ports().Count(); ++i) {
        const quex::TCOMPortEntry& entry = ports.Ports().Entry(i);
        if (QFileInfo(entry.Path).canonicalFilePath() == wanted)
            return entry.Number;
    }
    if (!quex::SystemPortProbe::isSerialNode(wanted)) {
        say(QStringLiteral("not a serial port: %1").arg(given));
        return 0;
    }
    // A device the machine's numbering leaves out (a pseudo-terminal, an unusual driver) gets
    // a number for this run as the window gives it one.
    const int assigned = quex::mapDeviceForThisRun(wanted);
    ports.Rescan();
    if (!ports.HasPort(assigned)) {
        say(QStringLiteral("%1 cannot be used as COM%2").arg(given).arg(assigned));
        return 0;
    }
    return assigned;
}

bool DriveSession::open(int number, int rate)
{
    rate_ = rate;
    quex::LinkContext& c = ctx();
    c.Portplatz[1] = {QStringLiteral("COM%1").arg(number), number};
    port_.setCOMPort(number);
    port_.setBaudrate(rate);
    port_.setActive(true);
    if (port_.Active())
        return true;
    say(quex::openFailureText(port_, true));
    return false;
}

void DriveSession::connect(int address, LineInterface given, Finished done)
{
    if (given != LineInterface::Auto) {
        startConnection(address, given == LineInterface::Rs485, std::move(done));
        return;
    }
    probeInterface(address, [this, address, done = std::move(done)](std::optional<bool> withoutEcho) mutable {
        const std::optional<bool> settings =
            settingsFileRs485(quex::userFilePath(QStringLiteral("QUEX.ini")));
        startConnection(address, chooseRs485(LineInterface::Auto, withoutEcho, settings), std::move(done));
    });
}

void DriveSession::probeInterface(int address, std::function<void(std::optional<bool>)> done)
{
    probe_ = std::make_unique<Probe>();
    probe_->done = std::move(done);
    probe_->deadline = clock_.nowMs() + kProbeMs;
    probe_->watch = link_.traffic().watch([this](const quex::TrafficRecord& record) {
        if (probe_ && !record.sent)
            probe_->received += record.bytes;
    });
    port_.TrmString(quex::frame(quex::addressText(address), {}));
    after(kConnectCheckMs, [this] { checkProbe(); });
}

void DriveSession::checkProbe()
{
    link_.traffic().flush(true);
    const std::optional<bool> withoutEcho = answeredWithoutEcho(probe_->received);
    if (!withoutEcho && clock_.nowMs() < probe_->deadline && port_.Active()) {
        after(kConnectCheckMs, [this] { checkProbe(); });
        return;
    }
    link_.traffic().unwatch(probe_->watch);
    ctx().Empfangspuffer.clear(); // the probe's answer is no reply to any queued command
    const std::unique_ptr<Probe> probe = std::move(probe_);
    probe->done(withoutEcho);
}

void DriveSession::startConnection(int address, bool rs485, Finished done)
{
    rs485_ = rs485;
    quex::LinkContext& c = ctx();
    c.Autoscan = 0;
    c.Anzahl_QUEX = 1;
    c.QUEX_Adressen[1] = address;
    c.RS485_Betrieb = rs485;
    link_.connection().QUEX_Daten_Initialisieren();
    if (!port_.Active()) {
        say(quex::openFailureText(port_, true));
        done(ExitCode::PortError);
        return;
    }
    // The sequence's commands are short; a drive that answers none of them in two seconds at
    // the slowest rate is not there.
    awaitConnection(std::move(done), clock_.nowMs() + 2000 + 20 * 10000 / std::max(rate_, 1200));
}

void DriveSession::awaitConnection(Finished done, qint64 deadline)
{
    quex::LinkContext& c = ctx();
    if (c.queue.isEmpty()) {
        // The window waits for its splash before it reads; a script goes on at once.
        link_.connection().stopTimers();
        done(ExitCode::Ok);
        return;
    }
    if (!port_.Active()) {
        say(QStringLiteral("the port closed (adapter removed?)"));
        done(ExitCode::PortError);
        return;
    }
    if (clock_.nowMs() >= deadline) {
        say(QStringLiteral("no drive answers at address %1 on COM%2 at %3 baud (%4)")
                .arg(c.QUEX_Adressen[1])
                .arg(port_.COMPort())
                .arg(rate_)
                .arg(rs485_ ? QStringLiteral("RS485") : QStringLiteral("RS232")));
        c.queue.drop();
        done(ExitCode::NoDrive);
        return;
    }
    after(kConnectCheckMs,
          [this, done = std::move(done), deadline]() mutable { awaitConnection(std::move(done), deadline); });
}

void DriveSession::say(const QString& message)
{
    lastMessage_ = message;
    err_ << "quex-cli: " << message << '\n';
}

void DriveSession::traceTraffic()
{
    link_.traffic().watch([this](const quex::TrafficRecord& record) {
        err_ << QString::fromLatin1(quex::trafficLogLine(record)) << '\n';
        err_.flush();
    });
}

void DriveSession::search(const QList<int>& ports, const QList<int>& rates, std::function<void()> done)
{
    quex::LinkContext& c = ctx();
    for (int slot = 1; slot <= 4; ++slot) {
        const int number = ports.value(slot - 1);
        c.Portplatz[static_cast<size_t>(slot)] =
            number ? quex::PortSlot{QStringLiteral("COM%1").arg(number), number} : quex::PortSlot{};
    }
    link_.search().setScanFilter(rates, true);
    c.Autoscan = 1;
    c.Suche_aus_Menue = true; // no settings file to reload
    QObject::connect(&c.events, &quex::LinkEvents::searchEnded, &scope_, [this, done = std::move(done)] {
        link_.connection().stopTimers();
        ctx().queue.drop();
        done();
    });
    link_.connection().QUEX_Daten_Initialisieren();
}

void DriveSession::close()
{
    if (port_.Active()) {
        ctx().queue.drop();
        port_.setActive(false);
    }
}

} // namespace quexcli
