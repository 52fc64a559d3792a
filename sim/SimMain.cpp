// quex-sim: simulated drives on a pseudo-terminal. Publishes the terminal in QUEX-Ports.ini,
// answers whatever program opens it, and runs until stopped.

#include "base/AppVersion.h"
#include "base/Clock.h"
#include "sim/SimDrive.h"
#include "sim/SimLine.h"
#include "sim/SimParFiles.h"
#include "sim/SimPty.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

using namespace quexsim;

namespace {

// Connected pair made in main(): the signal handler writes to [1] and a notifier in the event loop
// watches [0].
int signalPipe[2] = {-1, -1};
// A signal handler may call only a few functions, write() among them, but not Qt. So it just sends
// one byte, and the event loop does the actual quitting.
void onSignal(int)
{
    const char c = 1;
    [[maybe_unused]] const auto n = ::write(signalPipe[1], &c, 1);
}

// Reads "address" or "address:baud". "5:9600" sets both, "5" keeps the rate the caller put into d
// beforehand, and "5:" or "5:9600:1" is refused. The fields are written before they are checked,
// so d is of use only when the result is true.
bool parseDrive(const QString& text, DriveConfig* d)
{
    const QStringList parts = text.split(':');
    bool ok1 = false, ok2 = true;
    d->address = parts[0].toInt(&ok1);
    if (parts.size() > 1)
        d->baud = parts[1].toInt(&ok2);
    return ok1 && ok2 && parts.size() <= 2 && d->address >= 1 && d->address <= 255 && d->baud > 0;
}

/// Serves the pseudo-terminal: bytes in go to the line with the client's current settings,
/// the line's answers go out (what the terminal cannot take at once waits).
class PtyServer
{
public:
    PtyServer(SimLine& line, QString portsFile, int com)
        : line_(line), portsFile_(std::move(portsFile)), com_(com)
    {
        // Takes over the line's only receive callback and captures this, so the server must exist
        // for as long as the line can deliver answers.
        line_.onHostReceive = [this](const QByteArray& b) { send(b); };
    }

    // Opens the terminal, watches it and publishes its path, in that order because the path is
    // known only once it is open. Also runs again for the control command "return" after remove(),
    // with fresh notifiers.
    bool start(QString* error)
    {
        if (!pty_.open(error))
            return false;
        readNotifier_ = std::make_unique<QSocketNotifier>(pty_.masterFd(), QSocketNotifier::Read);
        QObject::connect(readNotifier_.get(), &QSocketNotifier::activated, [this] { receive(); });
        writeNotifier_ = std::make_unique<QSocketNotifier>(pty_.masterFd(), QSocketNotifier::Write);
        // A terminal with room in its buffer counts as writable nearly all the time, so this
        // notifier would fire without pause. flush() enables it only while bytes are waiting.
        writeNotifier_->setEnabled(false);
        QObject::connect(writeNotifier_.get(), &QSocketNotifier::activated, [this] { flush(); });
        return updatePortsFile(portsFile_, com_, pty_.slavePath(), error);
    }

    void remove()
    {
        // The notifiers go before the terminal is closed, so that neither is left watching a
        // closed descriptor.
        readNotifier_.reset();
        writeNotifier_.reset();
        pending_.clear();
        pty_.close();
        // The empty path withdraws the COM entry. The object itself stays usable, and start() can
        // bring the port back.
        updatePortsFile(portsFile_, com_, QString());
    }

    QString path() const { return pty_.slavePath(); }
    bool present() const { return pty_.isOpen(); }
    bool hold(bool on) { return pty_.hold(on); }
    /// A second adapter without a drive behind it comes or goes, as the next COM number.
    bool plugSecond(bool on, QString* error)
    {
        if (!on) {
            second_.close();
            return updatePortsFile(portsFile_, com_ + 1, QString(), error);
        }
        // Switching it on twice keeps the open terminal and publishes the same path again.
        if (!second_.isOpen() && !second_.open(error))
            return false;
        return updatePortsFile(portsFile_, com_ + 1, second_.slavePath(), error);
    }
    bool deny(bool on) { return pty_.deny(on); }
    /// The drive stops taking what the client writes: its output never drains.
    void stall(bool on)
    {
        // With the notifier off, receive() is not called and the client's bytes stay in the
        // terminal's buffer. Does nothing while the port is removed, and a later start() creates
        // an enabled notifier, which ends the stall.
        if (readNotifier_)
            readNotifier_->setEnabled(!on);
    }

private:
    void receive()
    {
        const QByteArray bytes = pty_.readAll();
        if (bytes.isEmpty())
            return;
        // The client can change its settings at any time, so they are read anew for each batch.
        // They must be set before hostWrite(), which times the bytes by the current rate and whose
        // lines are heard only at matching settings.
        const PtyLineSettings s = pty_.lineSettings();
        line_.setHostLineSettings(s.baud, s.dataBits, s.parity, s.stopBits);
        line_.hostWrite(bytes);
    }
    void send(const QByteArray& bytes)
    {
        // While the port is removed the line goes on running, and its answers are dropped here.
        if (!pty_.isOpen())
            return;
        pending_ += bytes;
        flush();
    }
    // Called for new answers and when the terminal can take more. Writes as much as fits and keeps
    // the rest in order for the next call.
    void flush()
    {
        const qint64 n = pty_.write(pending_);
        if (n > 0)
            pending_.remove(0, n);
        // A write error or a backlog above 1 MiB (1 << 20 bytes) discards everything waiting,
        // which also bounds the memory used.
        if (n < 0 || pending_.size() > (1 << 20))
            pending_.clear(); // nobody reads: a real line would lose it too
        if (writeNotifier_)
            writeNotifier_->setEnabled(!pending_.isEmpty());
    }

    SimLine& line_;
    QString portsFile_;
    int com_;
    SimPty pty_;
    SimPty second_;
    QByteArray pending_;
    // Declared after pty_ and therefore destroyed before it, as they watch its descriptor.
    std::unique_ptr<QSocketNotifier> readNotifier_, writeNotifier_;
};

// Runs one line from the control socket and returns the reply: "ok", an "error" line, or the
// device and drive lines for "status". Faults are written straight into the line's settings and so
// apply from the next byte or answer that consults them.
QByteArray control(const QByteArray& cmdLine, SimLine& line, PtyServer& server)
{
    const QByteArrayList w = cmdLine.simplified().split(' ');
    const QByteArray cmd = w.value(0).toLower();
    // simplified() removes the line end and folds runs of blanks into one, in the text of
    // "message" too. "message  Over  temp" injects "Over temp".
    const QByteArray arg = w.size() > 1 ? cmdLine.simplified().mid(cmd.size() + 1) : QByteArray();
    // Anything but "off" or "0" means on, including no argument, so a plain "garbage" switches the
    // fault on.
    const bool on = arg.toLower() != "off" && arg != "0";
    SimFaults& f = line.faults();
    if (cmd == "linkloss")
        f.linkLoss = on;
    else if (cmd == "garbage")
        f.garbage = on;
    else if (cmd == "slow")
        f.slowFactor = std::max(1, arg.toInt());
    else if (cmd == "delay")
        f.extraDelayMs = std::max(0, arg.toInt());
    else if (cmd == "chunk")
        f.maxChunk = std::max(0, arg.toInt());
    else if (cmd == "message" && !arg.isEmpty())
        line.injectDriveMessage(arg);
    else if (cmd == "remove")
        server.remove();
    else if (cmd == "hold") {
        if (!server.hold(on))
            return "error cannot lock the terminal\n";
    } else if (cmd == "deny") {
        if (!server.deny(on))
            return "error cannot change the terminal's rights\n";
    } else if (cmd == "stall")
        server.stall(on);
    else if (cmd == "second") {
        QString error;
        if (!server.plugSecond(on, &error))
            return "error " + error.toLocal8Bit() + '\n';
    } else if (cmd == "return") {
        QString error;
        // A port that is already there is left alone and the reply is still "ok".
        if (!server.present() && !server.start(&error))
            return "error " + error.toLocal8Bit() + '\n';
    } else if (cmd == "status") {
        QByteArray s =
            "device " + (server.present() ? server.path().toLocal8Bit() : QByteArray("removed")) + '\n';
        for (int i = 0; i < line.driveCount(); ++i) {
            SimDrive& d = line.drive(i);
            s += "drive " + QByteArray::number(d.address()) + " baud " + QByteArray::number(d.baud())
                 + " position " + QByteArray::number(d.reportedPosition()) + '\n';
        }
        return s;
    } else
        return "error unknown control command\n";
    return "ok\n";
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("quex-sim");
    QCoreApplication::setApplicationVersion(quex::applicationVersion());
    QCommandLineParser p;
    p.setApplicationDescription(
        "Simulated QUEX drives on a pseudo-terminal. Without options: one drive at address 1,\n"
        "19200 baud, published as COM1 in ./QUEX-Ports.ini.");
    p.addHelpOption();
    p.addVersionOption();
    p.addOptions({
        {"ports-file", "Ports map file to write the COM line into.", "file", "QUEX-Ports.ini"},
        {"com", "COM number to publish (1 to 99).", "n", "1"},
        {"drive", "A drive at this address (1-255; 200 is the master) and rate; repeat for a bus.",
         "addr[:baud]"},
        {"baud", "Rate of drives given without one.", "rate", "19200"},
        {"rs485", "RS485 interface (P1017=2): answers come without the echo."},
        {"turnaround", "Time from the end of a command to the answer.", "ms", "2"},
        {"encoder", "Encoder lines per revolution (50, 64, 100, ... 12800), or none.", "lines", "none"},
        {"firmware", "Six-character firmware code of the version answer.", "code", "050612"},
        {"eeprom", "EEPROM image file that psave and program writes keep across restarts.", "file"},
        {"control",
         "Unix socket for fault control (linkloss on|off, garbage on|off, slow N, delay MS,\n"
         "chunk N, message TEXT, remove, return, hold on|off, deny on|off,\n"
         "stall on|off, second on|off, status).",
         "path"},
        {"link-loss", "Start with the link lost (drives silent)."},
        {"garbage", "Answer with junk bytes."},
        {"slow", "Send answers this many times slower than the wire.", "factor", "1"},
        {"delay", "Extra delay before every answer.", "ms", "0"},
        {"chunk", "Split answers into chunks of at most this many bytes.", "n", "0"},
        {"drive-message", "Answer the first command with the drive message **TEXT.", "text"},
        {"write-par-files", "Write Par-dt.ini and Par-engl.ini for these drives into dir and exit.", "dir"},
    });
    // Ends the program itself for --help, --version and unknown options.
    p.process(app);

    // Handled before the other options are checked and before any terminal is opened. Failures at
    // run time return 1, unusable options return 2.
    if (p.isSet("write-par-files")) {
        QString error;
        if (!writeParameterTextFiles(p.value("write-par-files"), &error)) {
            std::fprintf(stderr, "quex-sim: %s\n", qPrintable(error));
            return 1;
        }
        return 0;
    }

    LineConfig config;
    bool ok = true;
    const int defaultBaud = p.value("baud").toInt(&ok);
    const int com = p.value("com").toInt();
    // An unreadable --com needs no flag of its own: it converts to 0, which the range check
    // refuses.
    if (!ok || defaultBaud <= 0 || com < 1 || com > 99) {
        std::fprintf(stderr, "quex-sim: bad --baud or --com\n");
        return 2;
    }
    // 0 stands for no encoder; any other value must be in the list of known line counts.
    int encoder = 0;
    if (p.value("encoder") != "none") {
        encoder = p.value("encoder").toInt();
        const auto& known = knownEncoderLines();
        if (std::find(known.begin(), known.end(), encoder) == known.end()) {
            std::fprintf(stderr, "quex-sim: unknown encoder %s\n", qPrintable(p.value("encoder")));
            return 2;
        }
    }
    // Only the drives named on the command line belong on the line, whatever a LineConfig holds by
    // default.
    config.drives.clear();
    const QStringList drives = p.values("drive").isEmpty() ? QStringList{"1"} : p.values("drive");
    for (const QString& text : drives) {
        DriveConfig d;
        // Set before parsing, because parseDrive() changes the rate only if the text contains one.
        d.baud = defaultBaud;
        if (!parseDrive(text, &d)) {
            std::fprintf(stderr, "quex-sim: bad --drive %s\n", qPrintable(text));
            return 2;
        }
        d.encoderLines = encoder;
        // Padded with zeros or cut to exactly six characters: "0506" becomes "050600" and
        // "0506123" becomes "050612".
        d.firmware = p.value("firmware").toLatin1().leftJustified(6, '0', true);
        config.drives.push_back(d);
    }
    config.rs485 = p.isSet("rs485");
    config.turnaroundMs = std::max(0, p.value("turnaround").toInt());
    config.eepromFile = p.value("eeprom");

    // The clock, line and server each hold a reference to the one before. Declared in this order,
    // they are destroyed in reverse and no reference outlives its target.
    quex::RealClock clock;
    SimLine line(clock, config);
    // These are only the starting values; the control socket changes the same settings while the
    // program runs.
    SimFaults& f = line.faults();
    f.linkLoss = p.isSet("link-loss");
    f.garbage = p.isSet("garbage");
    f.slowFactor = std::max(1, p.value("slow").toInt());
    f.extraDelayMs = std::max(0, p.value("delay").toInt());
    f.maxChunk = std::max(0, p.value("chunk").toInt());
    if (p.isSet("drive-message"))
        line.injectDriveMessage(p.value("drive-message").toLatin1());

    PtyServer server(line, p.value("ports-file"), com);
    QString error;
    if (!server.start(&error)) {
        std::fprintf(stderr, "quex-sim: %s\n", qPrintable(error));
        return 1;
    }
    std::printf("COM%d=%s\n", com, qPrintable(server.path()));
    // Output to a pipe is buffered, so a script waiting for the COM line would not see it without
    // the flush.
    std::fflush(stdout);

    QLocalServer controlServer;
    if (p.isSet("control")) {
        // A socket file left by a run that did not end normally would make listen() fail.
        QLocalServer::removeServer(p.value("control"));
        if (!controlServer.listen(p.value("control"))) {
            std::fprintf(stderr, "quex-sim: control socket: %s\n", qPrintable(controlServer.errorString()));
            return 1;
        }
        QObject::connect(&controlServer, &QLocalServer::newConnection, [&] {
            while (QLocalSocket* s = controlServer.nextPendingConnection()) {
                QObject::connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
                // The socket pointer is captured by value since the loop variable changes; line
                // and server live until main() returns. With the socket as context, the connection
                // ends when it is deleted.
                QObject::connect(s, &QLocalSocket::readyRead, s, [s, &line, &server] {
                    // One read may bring several commands or only part of one. Each complete line
                    // gets its reply, and an unfinished one waits for more data.
                    while (s->canReadLine())
                        s->write(control(s->readLine(), line, server));
                });
            }
        });
    }

    // Stop cleanly on SIGINT/SIGTERM: the map line goes, so the program sees no dead port.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) == 0) {
        std::signal(SIGINT, onSignal);
        std::signal(SIGTERM, onSignal);
    }
    QSocketNotifier sigNotifier(signalPipe[0], QSocketNotifier::Read);
    // The byte is not read, since its arrival alone is the message and the loop ends here.
    QObject::connect(&sigNotifier, &QSocketNotifier::activated, [&] { app.quit(); });

    const int rc = app.exec();
    // Runs after the event loop has ended, so no notifier can call into the server while the port
    // is being withdrawn.
    server.remove();
    return rc;
}
