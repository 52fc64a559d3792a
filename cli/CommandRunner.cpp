/*
 * Runs one parsed command against a drive and ends it with printed results and a single exit
 * status. start() creates the session, checks the input files and picks a chain of steps, usually
 * connecting first, then for changes keeping a snapshot, then doing the work. The steps are joined
 * by callbacks, so a method usually returns long before its command is over; what later steps need
 * is held in members such as report_, writePath_ and programLines_. Every chain must end in
 * finish(), directly or through fail(); done_ lets the first call count and turns later ones into
 * nothing.
 */
#include "cli/CommandRunner.h"

#include "cli/InputChecks.h"

#include "link/LinkContext.h"
#include "link/SearchResult.h"
#include "link/Traffic.h"
#include "params/WriteReport.h"
#include "program/ProgramDiscardLine.h"
#include "program/ProgramCompare.h"
#include "program/ProgramFile.h"
#include "program/ProgramSession.h"
#include "program/ProgramTrace.h"
#include "program/ProgramTransfer.h"
#include "serial/PortHolders.h"
#include "serial/TCOMManager.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

namespace quexcli {

namespace {

using quex::ReportRow;
using WaitNotice = quex::ProgramScreen::WaitNotice;

// The pause between two looks at a running program transfer. whenProgramSettled() wants two idle
// looks in a row, so counting from zero it reports settled after about 40 ms at the earliest.
constexpr int kSettleCheckMs = 20;
// How often a waiting "program run --wait" asks whether the program still runs.
constexpr int kProgramPollMs = 200;
// Time a stop is given to reach the drive before the port closes after Ctrl+C.
constexpr int kStopGraceMs = 300;

// Finds the stable name of a serial device by resolving the given path and each link in the by-id
// directory to their real files and comparing these. Without a match, or without that directory,
// the result is empty.
QString byIdName(const QString& path)
{
    const QString target = QFileInfo(path).canonicalFilePath();
    // QDir::System is needed because the links lead to device nodes, which QDir::Files alone does
    // not list.
    QDirIterator it(QStringLiteral("/dev/serial/by-id"), QDir::System | QDir::Files);
    while (it.hasNext()) {
        QString link = it.next();
        // canonicalFilePath() is empty for a path that does not exist. Without the test for an
        // empty target, a missing device would match the first dangling link.
        if (!target.isEmpty() && QFileInfo(link).canonicalFilePath() == target)
            return link;
    }
    return {};
}

// These words are part of the JSON output, so scripts depend on their spelling. The switch has no
// default, which lets a compiler warn when an outcome is added without a word for it; such a value
// would come out as an empty text.
QString outcomeKey(quex::SearchPort::Outcome outcome)
{
    using O = quex::SearchPort::Outcome;
    switch (outcome) {
    case O::NoAnswer: return QStringLiteral("no-answer");
    case O::DrivesFound: return QStringLiteral("drives-found");
    case O::NoPermission: return QStringLiteral("no-permission");
    case O::Busy: return QStringLiteral("busy");
    case O::SettingsRefused: return QStringLiteral("settings-refused");
    case O::CannotOpen: return QStringLiteral("cannot-open");
    }
    return {};
}

// The words are used both in the JSON rows and in the text table of reportWrite(), where the
// column is 15 wide; a new word should stay shorter than that.
QString reportKey(ReportRow::Outcome outcome)
{
    switch (outcome) {
    case ReportRow::Confirmed: return QStringLiteral("confirmed");
    case ReportRow::Refused: return QStringLiteral("refused");
    case ReportRow::NotConfirmed: return QStringLiteral("not-confirmed");
    case ReportRow::Skipped: return QStringLiteral("skipped");
    case ReportRow::NotSent: return QStringLiteral("not-sent");
    }
    return {};
}

// Fills up with blanks but never cuts: "COM3" at width 7 gets three blanks, while a path of 30
// characters in a column of 22 stays whole and pushes the rest of its line to the right.
QString pad(const QString& text, int width)
{
    return text.leftJustified(width);
}

} // namespace

// progressOnErr says that err can take progress lines that overwrite each other. When it is false,
// progress() prints nothing and no erase sequence is written, so a log holds only whole lines.
CommandRunner::CommandRunner(quex::Clock& clock, QTextStream& out, QTextStream& err, bool progressOnErr)
    : clock_(clock), out_(out), err_(err), progressOnErr_(progressOnErr)
{}

CommandRunner::~CommandRunner() = default;

// Begins the command; its end is told through finished, which can come long after this has
// returned. The members that gather results are not reset here, so one runner serves one command.
void CommandRunner::start(const CliRequest& request, std::function<void(ExitCode)> finished)
{
    request_ = request;
    finished_ = std::move(finished);
    // The session has to exist before anything can fail, because finish() uses it to put off the
    // closing and the call of finished_.
    session_ = std::make_unique<DriveSession>(clock_, err_, true);
    DriveSession& s = *session_;
    if (request_.trace)
        s.traceTraffic();
    // Without the window's poll nothing re-arms the link watchdog; each exchange below has a
    // time-out of its own.
    s.ctx().watchdogHeld = true;
    // A closed port at this moment means the adapter is gone (status 4); with the port still open
    // it is the drive that went silent (status 3). The text is made from the port's number, so it
    // must be read before the session closes.
    s.linkView().onLinkLost = [this](const QString& text) {
        const bool removed = !session_->port().Active();
        const int port = session_->port().COMPort();
        fail(removed ? ExitCode::PortError : ExitCode::NoDrive,
             removed ? QStringLiteral("COM%1: the adapter was removed (%2)").arg(port).arg(text.trimmed())
                     : QStringLiteral("the drive stopped answering (%1)").arg(text.trimmed()));
    };
    // By default any message of the link ends the command. A command for which a message is an
    // ordinary result, such as a scan or a program write, puts its own handler here or removes
    // this one.
    s.linkView().onMessage = [this](const QString& text, bool) { fail(ExitCode::NoDrive, text); };

    const QString& c = request_.command;
    // The files are looked over before the port is touched: a fault is said with its line.
    if (const QString problem = inputProblem(request_); !problem.isEmpty()) {
        fail(ExitCode::Usage, problem);
        return;
    }
    // Four commands do not go through connectThen() here: "ports" opens no port, "scan" does its
    // own search, "send" needs an open port but no recognised drive, and "history" connects only
    // where it must ask the drive. What is left at the end is "program", told apart by its action;
    // anything other than read, write or run is taken as stop.
    if (c == QLatin1String("ports"))
        runPorts();
    else if (c == QLatin1String("scan"))
        runScan();
    else if (c == QLatin1String("send"))
        runSend();
    else if (c == QLatin1String("read"))
        connectThen([this] { runRead(); });
    else if (c == QLatin1String("diff"))
        connectThen([this] { runDiff(); });
    else if (c == QLatin1String("write"))
        connectThen([this] {
            // The order is connect, snapshot, write. The write is handed over as the last step, so
            // a snapshot that fails ends the command before any value has been sent.
            snapshotThen(QStringLiteral("write"), [this] { runWrite(request_.arguments.at(0)); });
        });
    else if (c == QLatin1String("get"))
        connectThen([this] { runGet(); });
    else if (c == QLatin1String("set"))
        connectThen([this] { snapshotThen(QStringLiteral("set"), [this] { runSet(); }); });
    else if (c == QLatin1String("history"))
        runHistory();
    else if (request_.action == QLatin1String("read"))
        connectThen([this] { runProgramRead(); });
    else if (request_.action == QLatin1String("write"))
        connectThen([this] { runProgramWrite(); });
    else
        connectThen([this, run = request_.action == QLatin1String("run")] { runProgramCommand(run); });
}

// The one way out of a command. It may be called from any handler and more than once: the first
// status stands. It settles the status, adds a JSON error if nothing was printed yet, flushes both
// streams and leaves closing to a later turn of the event loop.
void CommandRunner::finish(ExitCode code)
{
    if (done_)
        return;
    done_ = true;
    // endCode() may change the status, so it is asked before the JSON is built; the status in the
    // document and the one given to finished_ are then the same.
    code = endCode(code);
    // A script that asked for JSON gets a document on every path, errors included.
    if (request_.json && !jsonPrinted_ && code != ExitCode::Ok) {
        // The text comes from the best source there is: what fail() was told, else the session's
        // last message, else the general phrase for the status. The second case serves steps that
        // call finish() without a text, such as a port that could not be opened in connectThen().
        QString message = lastError_.isEmpty() && session_ ? session_->lastMessage() : lastError_;
        if (message.isEmpty())
            message = statusText(code);
        printJson(
            QJsonObject{{QStringLiteral("error"), QJsonObject{{QStringLiteral("message"), message},
                                                              {QStringLiteral("kind"), statusKey(code)}}},
                        {QStringLiteral("status"), static_cast<int>(code)}});
    }
    // The carriage return goes back to the start of the line and the escape sequence erases to its
    // end, so the last progress text does not remain in front of what follows.
    if (progressOnErr_)
        err_ << "\r\033[K";
    out_.flush();
    err_.flush();
    // Called from inside the link's handlers: the session goes once they have returned.
    session_->after(0, [this, code] {
        // The session is closed before the caller hears of the end, so the caller can quit or
        // start something else on the port at once.
        session_->close();
        finished_(code);
    });
}

// Ends the command with a reason: the text goes to stderr and into lastError_, which must be set
// before finish() so that a JSON error carries the same words. Once the command is over, late
// handlers that get here print nothing.
void CommandRunner::fail(ExitCode code, const QString& message)
{
    if (done_)
        return;
    if (progressOnErr_)
        err_ << "\r\033[K";
    // One line for a script's log, also where the window's text has several.
    lastError_ = QString(message).replace(QLatin1Char('\n'), QLatin1Char(' ')).simplified();
    err_ << "quex-cli: " << lastError_ << '\n';
    finish(code);
}

// Ends the command on a signal, by the gentlest way its state allows: a drive that may move is
// stopped, a value on the wire is waited for, and anything else ends at once. Some of these ways
// return without finish() and rely on the running step to report. A second call ends the command
// without waiting. start() must have run, since the session is used here.
void CommandRunner::interrupt(InterruptKind kind)
{
    if (done_)
        return;
    if (interrupted_) {
        // Asked twice: whatever is still on its way is left to itself.
        err_ << "quex-cli: interrupted again: ending at once\n";
        finish(interruptCode_);
        return;
    }
    interrupted_ = true;
    interruptCode_ = kind == InterruptKind::Terminate ? ExitCode::Terminated : ExitCode::Interrupted;
    DriveSession& s = *session_;
    if (progressOnErr_)
        err_ << "\r\033[K";
    // mayMove_ is true from the start of a program write or run until that step knows it is over.
    // If the port is no longer open a stop could not be sent, so the plainer endings below apply.
    if (mayMove_ && s.port().Active()) {
        err_ << "quex-cli: interrupted: stopping the drive\n";
        if (request_.command == QLatin1String("program") && request_.action == QLatin1String("write")) {
            // A drive in program entry would store the lines taken so far at "quit": it is
            // made to refuse them and keep its program; the write's own end reports.
            s.ctx().stopMotionKeepingProgram(quex::unresolvedJump(programLines_));
            // No finish() here: the settle check that runProgramWrite() started is still going and
            // will report what the drive holds, with interruptCode_ as the status.
            return;
        }
        // The drive's own stop, ahead of everything queued, and time for it to go out.
        s.program().trace().stopClick();
        s.after(kStopGraceMs, [this] { finish(interruptCode_); });
        return;
    }
    // linkWrite_ exists only once writeLinkRows() has begun. It is told in addition to the write
    // or batch below, so this does not return.
    if (linkWrite_)
        linkWrite_->interrupt();
    if (s.write().writing() || s.batch().busy()) {
        // The value on the wire is answered; the rest is not sent, and the command's own
        // report says which values went in and which not.
        err_ << "quex-cli: interrupted: nothing more is sent once the command on the line is answered\n";
        // A parameter file goes out through write(), single values through batch(). In both cases
        // the callback given at the start still arrives, and it prints the report and ends the
        // command.
        if (s.write().writing())
            s.write().interrupt();
        else
            s.batch().cancel();
        return;
    }
    err_ << "quex-cli: interrupted\n";
    finish(interruptCode_);
}

// Gives the path a result file is to be written to: the user's own, or for "-" a file in a
// temporary directory that lives as long as stdoutDir_. passOutputOn() must be called after the
// file has been written, and it uses the same name "out".
QString CommandRunner::outputPath()
{
    if (request_.out != QLatin1String("-"))
        return request_.out;
    // "--out -": the file is made as every file is (Windows-1252, CRLF) and then copied to stdout.
    if (!stdoutDir_)
        stdoutDir_ = std::make_unique<QTemporaryDir>();
    return stdoutDir_->filePath(QStringLiteral("out"));
}

// Second half of "--out -". For an ordinary path outputPath() made no directory, so nothing
// happens here.
void CommandRunner::passOutputOn()
{
    if (!stdoutDir_)
        return;
    QFile file(stdoutDir_->filePath(QStringLiteral("out")));
    if (file.open(QIODevice::ReadOnly)) {
        // out_ has a buffer of its own; flushing it first keeps text printed earlier in front of
        // the file's bytes.
        out_.flush();
        QFile stdoutFile;
        // The bytes go out through a QFile, not through out_, whose text encoding could change
        // them. QFile does not close a FILE handle it was given, so stdout stays usable
        // afterwards.
        if (stdoutFile.open(stdout, QIODevice::WriteOnly))
            stdoutFile.write(file.readAll());
    }
}

// Says which drive a report is about. It reads the connection's own data, so it makes sense only
// after connectThen() has succeeded; read, diff and write add it to their JSON.
QJsonObject CommandRunner::sessionFacts() const
{
    DriveSession& s = *session_;
    const int number = s.port().COMPort();
    // The code as the drive sends it ("050612"), the same text as the search reports.
    const QString version = s.ctx().Versionstext;
    // The firmware is the six characters after the first blank: from "X 050612" the blank is at 1,
    // so the text from 2 on gives "050612". Without a blank indexOf() gives -1, the start becomes
    // 0 and the first six characters are taken.
    QJsonObject facts{
        {QStringLiteral("port"), QStringLiteral("COM%1").arg(number)},
        {QStringLiteral("device"), quex::COMManager().devicePath(number)},
        {QStringLiteral("rate"), request_.rate()},
        {QStringLiteral("address"), QString::fromLatin1(s.ctx().Antriebsadresse).toInt()},
        {QStringLiteral("interface"), s.rs485() ? QStringLiteral("RS485") : QStringLiteral("RS232")},
        {QStringLiteral("firmware"), version.mid(version.indexOf(QLatin1Char(' ')) + 1, 6)}};
    // writePath_ goes first because a restore has a snapshot's name as its argument, not a file;
    // runWrite() has put the snapshot's path there. A diff leaves writePath_ empty and names its
    // argument.
    if (!writePath_.isEmpty())
        facts[QStringLiteral("file")] = writePath_;
    else if (!request_.arguments.isEmpty()
             && (request_.command == QLatin1String("write") || request_.command == QLatin1String("diff")))
        facts[QStringLiteral("file")] = request_.arguments.first();
    return facts;
}

// Setting jsonPrinted_ keeps finish() from adding an error document. A command that prints its
// result here and then fails therefore still gives a script exactly one document to parse.
void CommandRunner::printJson(const QJsonObject& object)
{
    jsonPrinted_ = true;
    out_ << QJsonDocument(object).toJson(QJsonDocument::Indented);
}

// The text has no line end, so the next one can overwrite it; that is also why it is flushed by
// hand. After the command has ended nothing more is shown.
void CommandRunner::progress(const QString& text)
{
    if (progressOnErr_ && !done_) {
        err_ << "\r\033[K" << text;
        err_.flush();
    }
}

// Opens the port, connects to the drive and only then runs the next step. On each failure the
// command is ended here, so the step passed in may rely on a connected drive and need not check
// for one.
void CommandRunner::connectThen(std::function<void()> then)
{
    DriveSession& s = *session_;
    // The number 0 stands for a port that could not be resolved. finish() is used instead of
    // fail(), as this method has no text of its own; for JSON the session's last message is taken.
    const int number = s.resolvePort(request_.port());
    if (number == 0) {
        finish(ExitCode::PortError);
        return;
    }
    if (!s.open(number, request_.rate())) {
        finish(ExitCode::PortError);
        return;
    }
    progress(QStringLiteral("connecting to drive %1 on COM%2 ...").arg(request_.address).arg(number));
    // The step is moved into the callback because the answer comes after this method has returned
    // and its parameter is gone.
    s.connect(request_.address, request_.lineInterface, [this, then = std::move(then)](ExitCode code) {
        if (code != ExitCode::Ok)
            finish(code);
        else
            then();
    });
}

// ------------------------------------------------------------------ ports and scan

void CommandRunner::runPorts()
{
    // Needs neither a drive nor an open port. Each port is turned into a JSON row or a printed
    // line in the same pass; with no ports at all the result is an empty list or a bare heading,
    // and the status is still 0.
    quex::TCOMManager& ports = quex::COMManager();
    ports.ScanPorts(99);
    QJsonArray rows;
    if (!request_.json)
        out_ << pad(QStringLiteral("PORT"), 7) << pad(QStringLiteral("DEVICE"), 22)
             << pad(QStringLiteral("STATE"), 16) << pad(QStringLiteral("STABLE NAME"), 40) << "HELD BY\n";
    for (int i = 0; i < ports.Ports().Count(); ++i) {
        const quex::TCOMPortEntry entry = ports.Ports().Entry(i);
        // Listing opens no port: opening would reset what another program set up on it. Who
        // holds it is what the kernel shows of its processes and locks.
        const QList<quex::PortHolder> holders = quex::portHolders(entry.Path);
        const bool locked =
            std::any_of(holders.begin(), holders.end(), [](const quex::PortHolder& h) { return h.locked; });
        // A lock is the only proof that a port is taken. A process that has the device open
        // without a lock gives "may-be-in-use", and no holder at all gives "free".
        const QString state = locked              ? QStringLiteral("busy")
                              : holders.isEmpty() ? QStringLiteral("free")
                                                  : QStringLiteral("may-be-in-use");
        QJsonArray heldBy;
        QStringList heldText;
        for (const quex::PortHolder& h : holders) {
            heldBy.append(
                QJsonObject{{QStringLiteral("pid"), h.pid}, {QStringLiteral("program"), h.program}});
            heldText << QStringLiteral("%1 (%2)").arg(h.program).arg(h.pid);
        }
        // Empty where the device has no stable name: the JSON keeps the empty text, the table
        // shows "-".
        const QString byId = byIdName(entry.Path);
        if (request_.json) {
            rows.append(QJsonObject{{QStringLiteral("com"), entry.Number},
                                    {QStringLiteral("name"), QStringLiteral("COM%1").arg(entry.Number)},
                                    {QStringLiteral("path"), entry.Path},
                                    {QStringLiteral("byId"), byId},
                                    {QStringLiteral("state"), state},
                                    {QStringLiteral("heldBy"), heldBy}});
        } else {
            out_ << pad(QStringLiteral("COM%1").arg(entry.Number), 7) << pad(entry.Path, 22) << pad(state, 16)
                 << pad(byId.isEmpty() ? QStringLiteral("-") : byId, 40)
                 << (heldText.isEmpty() ? QStringLiteral("-") : heldText.join(QStringLiteral(", "))) << '\n';
        }
    }
    if (request_.json)
        printJson(QJsonObject{{QStringLiteral("ports"), rows}});
    finish(ExitCode::Ok);
}

// Searches ports for drives. All names given with --port are resolved before the search begins, so
// one that cannot be resolved ends the command before any port has been tried.
void CommandRunner::runScan()
{
    DriveSession& s = *session_;
    QList<int> numbers;
    for (const QString& given : request_.ports) {
        const int number = s.resolvePort(given);
        if (number == 0) {
            finish(ExitCode::PortError);
            return;
        }
        numbers << number;
    }
    if (numbers.isEmpty()) {
        quex::TCOMManager& ports = quex::COMManager();
        ports.ScanPorts(99);
        // Without --port only the first four ports of the list are searched: on a machine with
        // six, the last two are left out unless they are named.
        for (int i = 0; i < ports.Ports().Count() && numbers.size() < 4; ++i)
            numbers << ports.Ports().Entry(i).Number;
    }
    if (numbers.isEmpty()) {
        fail(ExitCode::PortError, QStringLiteral("no serial port on this machine"));
        return;
    }
    progress(QStringLiteral("searching ..."));
    // With the handlers from start() still in place, the first message about a single port would
    // end the whole scan, although the ports after it might have a drive.
    s.linkView().onMessage = nullptr; // the search reports through its result
    s.linkView().onLinkLost = nullptr;
    s.search(numbers, request_.rates, [this] {
        const quex::SearchResult& result = session_->link().search().result();
        QJsonArray ports;
        QJsonArray drives;
        bool anyOpened = false;
        // A drive that answers the search's first call is found before the port is recorded
        // with its device.
        QList<quex::SearchPort> tried = result.ports;
        for (quex::SearchPort& p : tried)
            if (p.path.isEmpty())
                p.path = quex::COMManager().devicePath(p.number);
        for (const quex::SearchPort& p : tried) {
            using O = quex::SearchPort::Outcome;
            // Both outcomes mean that the port could be opened. This decides the status when no
            // drive is found: one port busy and one without an answer gives 3, both busy gives 4.
            anyOpened = anyOpened || p.outcome == O::NoAnswer || p.outcome == O::DrivesFound;
            ports.append(QJsonObject{{QStringLiteral("com"), p.number},
                                     {QStringLiteral("path"), p.path},
                                     {QStringLiteral("outcome"), outcomeKey(p.outcome)},
                                     {QStringLiteral("reason"), p.reason}});
        }
        // The drives found answer on one port at one rate: the search saw from their answers
        // whether they echo (RS232) or not (RS485).
        const QString lineInterface =
            session_->ctx().RS485_Betrieb ? QStringLiteral("RS485") : QStringLiteral("RS232");
        for (const quex::SearchDrive& d : result.drives)
            drives.append(QJsonObject{{QStringLiteral("com"), d.number},
                                      {QStringLiteral("rate"), d.rate},
                                      {QStringLiteral("address"), d.address},
                                      {QStringLiteral("firmware"), d.firmware},
                                      {QStringLiteral("interface"), lineInterface}});
        if (progressOnErr_)
            err_ << "\r\033[K";
        // The result is printed before the status is decided. When nothing was found, the document
        // with its empty list of drives and the reason for each port stays the only one, and
        // fail() adds just its line on stderr.
        if (request_.json) {
            printJson(QJsonObject{{QStringLiteral("ports"), ports}, {QStringLiteral("drives"), drives}});
        } else {
            out_ << pad(QStringLiteral("PORT"), 7) << pad(QStringLiteral("DEVICE"), 22) << "RESULT\n";
            for (const quex::SearchPort& p : tried)
                out_ << pad(QStringLiteral("COM%1").arg(p.number), 7) << pad(p.path, 22)
                     << quex::searchOutcomeText(p.outcome, true)
                     << (p.reason.isEmpty() ? QString() : QStringLiteral(": ") + p.reason) << '\n';
            if (!result.drives.isEmpty()) {
                out_ << '\n'
                     << pad(QStringLiteral("PORT"), 7) << pad(QStringLiteral("RATE"), 8)
                     << pad(QStringLiteral("ADDRESS"), 9) << "FIRMWARE\n";
                for (const quex::SearchDrive& d : result.drives)
                    out_ << pad(QStringLiteral("COM%1").arg(d.number), 7) << pad(QString::number(d.rate), 8)
                         << pad(QString::number(d.address), 9) << d.firmware << '\n';
            }
        }
        if (!result.drives.isEmpty())
            finish(ExitCode::Ok);
        else
            fail(anyOpened ? ExitCode::NoDrive : ExitCode::PortError, QStringLiteral("no drive found"));
    });
}

// ------------------------------------------------------------------ parameters

void CommandRunner::runRead()
{
    DriveSession& s = *session_;
    // The read titles the table when it starts and again when it has filled it, after its
    // progress reached 100 %.
    auto filled = std::make_shared<bool>(false);
    // Both handlers are called after this method has returned, so they share the flag through a
    // shared_ptr. A title that arrives at 0 % finds it false and is ignored; the one after 100 %
    // starts the saving.
    s.paramsView().onProgress = [this, filled](int percent) {
        *filled = percent >= 100;
        progress(QStringLiteral("reading parameters %1%").arg(percent));
    };
    s.paramsView().onTitle = [this, filled](const QString&) {
        if (!*filled)
            return;
        session_->paramsView().onTitle = nullptr;
        // The read stores and sorts the table after titling it: the file is written once the
        // read's handler has returned.
        session_->after(0, [this] { saveReadTable(); });
    };
    s.read().readAll();
}

void CommandRunner::saveReadTable()
{
    {
        DriveSession& s = *session_;
        // The file holds every row, whichever view the read built.
        s.catalogue().Grundansicht = false;
        quex::TableViews views(s.ctx(), s.catalogue(), s.grid(), s.paramsView());
        views.Alle_Parameter_Anzeigen();
        // Must be set before saveTo(): when the file cannot be written, the message that comes
        // through this handler ends the command with status 2, and the code below merely returns.
        s.paramsView().onMessage = [this](const QString& text, bool) { fail(ExitCode::Usage, text); };
        if (!s.file().saveTo(outputPath()))
            return;
        passOutputOn();
        // One line of the file is not counted as a parameter: 201 lines are reported as 200.
        const int rows = static_cast<int>(s.file().fileLines().size()) - 1;
        // Without --json the count goes to stderr, and only where progress is shown. With "--out
        // -" stdout then carries the file and nothing else.
        if (request_.json) {
            QJsonObject report = sessionFacts();
            report[QStringLiteral("file")] = request_.out;
            report[QStringLiteral("parameters")] = rows;
            printJson(report);
        } else if (progressOnErr_)
            err_ << "\r\033[K" << QStringLiteral("%1 parameters written to %2\n").arg(rows).arg(request_.out);
        finish(ExitCode::Ok);
    }
}

namespace {

/// The table as an opened file left it, every row that a write would send.
QList<quex::WritePlan::Row> fileRows(DriveSession& s, bool includeLinkSettings)
{
    return quex::WritePlan::fromTable(s.grid(), s.grid().rowCount() - 1, includeLinkSettings, s.english(),
                                      true)
        .writes;
}

} // namespace

// Loads the parameter file into the session's table, from where diff and write take their rows. On
// false the command has already been ended, so the caller must only return.
bool CommandRunner::openParameterFile()
{
    // A file refused says why and ends the command; a warning (rows beyond the table) is said
    // and the command goes on.
    session_->paramsView().onMessage = [this](const QString& text, bool error) {
        if (error)
            fail(ExitCode::Usage, text);
        else
            err_ << text << '\n';
    };
    // A write has set writePath_ beforehand, which may be a snapshot's file; for a diff it is
    // empty and the argument counts.
    if (session_->file().openFrom(writePath_.isEmpty() ? request_.arguments.at(0) : writePath_))
        return true;
    // Does nothing if an error message has already ended the command through the handler above;
    // otherwise it makes sure that a refused file ends it too.
    finish(ExitCode::Usage);
    return false;
}

// Compares a file with the drive and changes nothing. The comparison runs on after this returns;
// its callback prints the differences and picks the status.
void CommandRunner::runDiff()
{
    DriveSession& s = *session_;
    if (!openParameterFile())
        return;
    progress(QStringLiteral("comparing ..."));
    // The rows include address, rate and interface, so a file from a drive with other link
    // settings shows these as differences as well.
    const bool started = s.compare().compareWithDrive(
        fileRows(s, true), {}, [this](const QList<quex::CompareRow>& differing, bool complete) {
            if (progressOnErr_)
                err_ << "\r\033[K";
            QJsonArray rows;
            if (!request_.json && !differing.isEmpty())
                out_ << pad(QStringLiteral("NAME"), 7) << pad(QStringLiteral("FILE"), 14)
                     << pad(QStringLiteral("DRIVE"), 14) << pad(QStringLiteral("UNIT"), 8) << "TEXT\n";
            for (const quex::CompareRow& r : differing) {
                rows.append(QJsonObject{{QStringLiteral("name"), r.name},
                                        {QStringLiteral("text"), r.text},
                                        {QStringLiteral("file"), r.source},
                                        {QStringLiteral("drive"), r.target},
                                        {QStringLiteral("unit"), r.unit},
                                        {QStringLiteral("message"), r.detail}});
                // r.source is the file's value and r.target the drive's. A detail means there is
                // no drive value to show, so the column gets "-" and the detail follows in
                // brackets at the end of the line.
                if (!request_.json)
                    out_ << pad(r.name, 7) << pad(r.source, 14)
                         << pad(r.detail.isEmpty() ? r.target : QStringLiteral("-"), 14) << pad(r.unit, 8)
                         << r.text
                         << (r.detail.isEmpty() ? QString()
                                                : QStringLiteral("  [") + r.detail + QLatin1Char(']'))
                         << '\n';
            }
            if (request_.json) {
                QJsonObject report = sessionFacts();
                report[QStringLiteral("differing")] = rows;
                report[QStringLiteral("complete")] = complete;
                printJson(report);
            }
            // Being incomplete outweighs everything else: a comparison that broke off after
            // finding differences gives 3, not 1. Only a complete one can say "equal" (0) or
            // "different" (1).
            if (!complete)
                fail(ExitCode::NoDrive,
                     QStringLiteral("the drive stopped answering before every value was compared"));
            else
                finish(differing.isEmpty() ? ExitCode::Ok : ExitCode::Refused);
        });
    if (!started)
        fail(ExitCode::NoDrive, QStringLiteral("the drive cannot be asked now"));
}

// Writes a parameter file, named by the user or taken from a snapshot. The way from here is: all
// rows but the link settings, then those if --include-address asked for them, then storing, then
// the report, which ends the command.
void CommandRunner::runWrite(const QString& path)
{
    DriveSession& s = *session_;
    // Must be set before openParameterFile(), which reads the path from here; sessionFacts() names
    // the same file in the report.
    writePath_ = path;
    if (!openParameterFile())
        return;
    progress(QStringLiteral("writing ..."));
    s.paramsView().onWriteReport = [this](const quex::WriteReport& report) {
        report_ = report.rows();
        // After an interrupt the link settings are left alone, as nothing more may be sent. The
        // storing step is still called: it says that nothing was stored and passes the rows on to
        // the report.
        if (request_.includeAddress && !interrupted_)
            writeLinkRows(report);
        else
            storeAfterWrite();
    };
    s.write().setIncludePositionAndOutputs(request_.includePosition);
    s.write().writeAll();
}

// Writes the link settings as a second, separate write and joins its rows to those of the first.
// Without such settings in the file it goes straight on to storing.
void CommandRunner::writeLinkRows(const quex::WriteReport& first)
{
    // Address, rate and interface go last: once written, the drive may no longer answer
    // where the rest was written.
    DriveSession& s = *session_;
    QList<quex::WritePlan::Row> rows;
    for (const quex::WritePlan::Row& row : fileRows(s, true))
        if (quex::linkSettingParameter(row.value.name))
            rows << row;
    if (rows.isEmpty()) {
        storeAfterWrite();
        return;
    }
    // The first report lists them as skipped; the second one says what became of them.
    QList<ReportRow> kept;
    // Without this filter a link setting would appear twice, once as skipped and once with its
    // real outcome, and the count of skipped values would be too high. Rows skipped for other
    // reasons stay.
    for (const ReportRow& row : first.rows())
        if (!(row.outcome == ReportRow::Skipped && quex::linkSettingParameter(row.name)))
            kept << row;
    report_ = kept;
    // Taken away before the second write starts, so that a report raised during it cannot bring
    // this step to run again.
    s.paramsView().onWriteReport = nullptr;
    linkWrite_ = std::make_unique<LinkSettingWrite>(s);
    linkWrite_->start(rows, [this](const LinkSettingWrite::Result& result) {
        report_ += result.rows;
        followed_ = result.followed;
        for (const QString& f : std::as_const(followed_))
            err_ << "quex-cli: following the drive: " << f << '\n';
        storeAfterWrite();
    });
}

// Has the confirmed values stored in the EEPROM if --store was given and the write went through
// cleanly, and then reports. report_ must be complete by now, as nothing is added to it
// afterwards.
void CommandRunner::storeAfterWrite()
{
    DriveSession& s = *session_;
    s.paramsView().onWriteReport = nullptr;
    int refused = 0;
    int notConfirmed = 0;
    QList<quex::NamedValue> confirmed;
    for (const ReportRow& row : std::as_const(report_)) {
        refused += row.outcome == ReportRow::Refused;
        notConfirmed += row.outcome == ReportRow::NotConfirmed;
        if (row.outcome == ReportRow::Confirmed)
            confirmed << quex::NamedValue{row.name, row.written};
    }
    // One value that was refused or not confirmed is enough to keep the whole write from being
    // stored: 40 confirmed and 1 refused store nothing. Skipped rows do not count against it, but
    // at least one value has to be confirmed.
    const bool clean = refused == 0 && notConfirmed == 0 && !confirmed.isEmpty() && !interrupted_;
    if (!request_.store || !clean) {
        if (request_.store)
            err_ << (interrupted_ ? "quex-cli: not stored in the EEPROM: the write was interrupted\n"
                                  : "quex-cli: not stored in the EEPROM: the write was not clean\n");
        reportWrite(report_);
        return;
    }
    progress(QStringLiteral("storing ..."));
    // Set before the storing starts because the result comes through it. When the storing fails,
    // stored_ stays false, which makes reportWrite() end with status 1.
    s.paramsView().onStoreResult = [this](const QString& text, bool ok) {
        session_->paramsView().onStoreResult = nullptr;
        stored_ = ok;
        if (!ok)
            err_ << text << '\n';
        reportWrite(report_);
    };
    // Each confirmed parameter goes along with the value that was written to it, not only its
    // name.
    s.write().storeConfirmed(confirmed);
}

// Last step of a write: counts and prints the rows, adds what became of the storing and of an
// interrupt, and turns the counts into the exit status.
void CommandRunner::reportWrite(const QList<ReportRow>& rows)
{
    if (progressOnErr_)
        err_ << "\r\033[K";
    // Indexed by the outcome itself, so this relies on the five outcomes being numbered 0 to 4. A
    // sixth one needs a larger array as well as a word in reportKey().
    int counts[5] = {0, 0, 0, 0, 0};
    QJsonArray json;
    for (const ReportRow& row : rows) {
        ++counts[row.outcome];
        json.append(QJsonObject{{QStringLiteral("name"), row.name},
                                {QStringLiteral("text"), row.text},
                                {QStringLiteral("written"), row.written},
                                {QStringLiteral("readBack"), row.readBack},
                                {QStringLiteral("outcome"), reportKey(row.outcome)},
                                {QStringLiteral("detail"), row.detail}});
        // The table lists only rows that need attention; confirmed ones appear in the summary's
        // count. The JSON has every row.
        if (!request_.json && row.outcome != ReportRow::Confirmed)
            out_ << pad(row.name, 7) << pad(reportKey(row.outcome), 15) << pad(row.written, 12)
                 << pad(row.readBack, 12) << row.detail << '\n';
    }
    // The last two places stay empty in the ordinary case: 12 confirmed, 1 refused and 3 skipped
    // read "12 confirmed, 1 refused, 0 not confirmed, 3 skipped", with no word on values not sent
    // or on storing.
    const QString summary = QStringLiteral("%1 confirmed, %2 refused, %3 not confirmed, %4 skipped%5%6")
                                .arg(counts[ReportRow::Confirmed])
                                .arg(counts[ReportRow::Refused])
                                .arg(counts[ReportRow::NotConfirmed])
                                .arg(counts[ReportRow::Skipped])
                                .arg(counts[ReportRow::NotSent] > 0
                                         ? QStringLiteral(", %1 not sent").arg(counts[ReportRow::NotSent])
                                         : QString())
                                .arg(stored_ ? QStringLiteral(", stored in the EEPROM") : QString());
    // Acknowledged values that an interrupt kept from being read back are in the drive's RAM.
    const int written = counts[ReportRow::Confirmed] + counts[ReportRow::NotConfirmed];
    if (request_.json) {
        QJsonObject report{{QStringLiteral("rows"), json},
                           {QStringLiteral("confirmed"), counts[ReportRow::Confirmed]},
                           {QStringLiteral("refused"), counts[ReportRow::Refused]},
                           {QStringLiteral("notConfirmed"), counts[ReportRow::NotConfirmed]},
                           {QStringLiteral("skipped"), counts[ReportRow::Skipped]},
                           {QStringLiteral("notSent"), counts[ReportRow::NotSent]},
                           {QStringLiteral("stored"), stored_}};
        // These two entries are present only after an interrupt, so a script can test for them.
        if (interrupted_) {
            report[QStringLiteral("interrupted")] = true;
            report[QStringLiteral("written")] = written;
        }
        const QJsonObject facts = sessionFacts();
        for (auto it = facts.begin(); it != facts.end(); ++it)
            report[it.key()] = it.value();
        report[QStringLiteral("followed")] = QJsonArray::fromStringList(followed_);
        report[QStringLiteral("snapshot")] = snapshot_;
        printJson(report);
    } else {
        out_ << summary << '\n';
        if (!followed_.isEmpty())
            out_ << QStringLiteral("followed the drive: %1; stored and read back there\n")
                        .arg(followed_.join(QStringLiteral(", ")));
        if (interrupted_)
            out_ << QStringLiteral("interrupted: %1 written, %2 not sent, %3 refused; %4\n")
                        .arg(written)
                        .arg(counts[ReportRow::NotSent])
                        .arg(counts[ReportRow::Refused])
                        .arg(stored_ ? QStringLiteral("stored in the EEPROM")
                                     : QStringLiteral("nothing stored in the EEPROM"));
    }
    // Values not confirmed count as a failure only with --verify: 10 confirmed and 1 not confirmed
    // give 0 without it and 1 with it. With --store the same write gives 1 in any case, because it
    // was not stored. A write that confirmed nothing fails too, even if every row was merely
    // skipped.
    const bool failed = counts[ReportRow::Refused] > 0
                        || (request_.verify && counts[ReportRow::NotConfirmed] > 0)
                        || (request_.store && !stored_) || counts[ReportRow::Confirmed] == 0;
    finish(failed ? ExitCode::Refused : ExitCode::Ok);
}

// Reads single parameters. Values go to stdout as NAME=value and failures to stderr, so a script
// can use stdout even when some names failed. Names may be typed in lower case.
void CommandRunner::runGet()
{
    QStringList names;
    for (const QString& name : std::as_const(request_.arguments))
        names << name.toUpper();
    const bool started = session_->batch().read(names, {}, [this](const QList<quex::BatchOutcome>& outcomes) {
        QJsonArray rows;
        ExitCode code = ExitCode::Ok;
        for (const quex::BatchOutcome& o : outcomes) {
            QJsonObject row{{QStringLiteral("name"), o.name}};
            if (o.kind == quex::BatchOutcome::Answered) {
                row[QStringLiteral("value")] = o.value;
                row[QStringLiteral("unit")] = o.unit;
                if (!request_.json)
                    out_ << o.name << '=' << o.value
                         << (o.unit.isEmpty() ? QString() : QStringLiteral(" ") + o.unit) << '\n';
            } else {
                const bool refused = o.kind == quex::BatchOutcome::Refused;
                row[QStringLiteral("message")] = refused ? o.message : QStringLiteral("no answer");
                // The drive's own words, quoted as it sent them.
                err_ << "quex-cli: " << o.name << ": "
                     << (refused ? QStringLiteral("the drive refused: \"%1\"").arg(o.message)
                                 : QStringLiteral("no answer"))
                     << '\n';
                // The worse status wins whatever the order: a refusal sets 1 only while all was
                // well, a missing answer always sets 3. Refused, no answer, refused gives 1, 3, 3.
                if (code == ExitCode::Ok || !refused)
                    code = refused ? ExitCode::Refused : ExitCode::NoDrive;
            }
            rows.append(row);
        }
        if (request_.json)
            printJson(QJsonObject{{QStringLiteral("parameters"), rows}});
        finish(code);
    });
    if (!started)
        fail(ExitCode::NoDrive, QStringLiteral("the drive cannot be asked now"));
}

// Sends single values in the order given. Nothing is stored in the EEPROM here, and "ok" means
// that the drive acknowledged the value, not that it was read back.
void CommandRunner::runSet()
{
    QList<quex::NamedValue> values;
    for (const QString& pair : std::as_const(request_.arguments)) {
        // Only the first "=" separates: "p5=a=b" gives the name "P5" and the value "a=b". The name
        // is made upper case, the value is passed on as typed.
        const qsizetype eq = pair.indexOf(QLatin1Char('='));
        values << quex::NamedValue{pair.left(eq).toUpper(), pair.mid(eq + 1)};
    }
    const bool started =
        session_->batch().write(values, {}, [this](const QList<quex::BatchOutcome>& outcomes) {
            QJsonArray rows;
            ExitCode code = ExitCode::Ok;
            for (const quex::BatchOutcome& o : outcomes) {
                QJsonObject row{{QStringLiteral("name"), o.name}, {QStringLiteral("value"), o.value}};
                if (o.kind == quex::BatchOutcome::Acknowledged) {
                    row[QStringLiteral("outcome")] = QStringLiteral("ok");
                    if (!request_.json)
                        out_ << o.name << '=' << o.value << " ok\n";
                } else {
                    const bool refused = o.kind == quex::BatchOutcome::Refused;
                    // Without an acknowledgement it matters whether the value went out: "no
                    // answer" leaves open whether the drive took it, while "not sent" means that
                    // the drive still has its old value.
                    const QString what = refused  ? QStringLiteral("the drive refused: \"%1\"").arg(o.message)
                                         : o.sent ? QStringLiteral("no answer")
                                                  : QStringLiteral("not sent");
                    row[QStringLiteral("outcome")] = refused  ? QStringLiteral("refused")
                                                     : o.sent ? QStringLiteral("no-answer")
                                                              : QStringLiteral("not-sent");
                    row[QStringLiteral("message")] = refused ? o.message : QString();
                    err_ << "quex-cli: " << o.name << '=' << o.value << ": " << what << '\n';
                    // The same ranking as in runGet(); a value that was not sent counts like a
                    // missing answer.
                    if (code == ExitCode::Ok || !refused)
                        code = refused ? ExitCode::Refused : ExitCode::NoDrive;
                }
                rows.append(row);
            }
            if (request_.json)
                printJson(QJsonObject{{QStringLiteral("parameters"), rows},
                                      {QStringLiteral("snapshot"), snapshot_}});
            finish(code);
        });
    if (!started)
        fail(ExitCode::NoDrive, QStringLiteral("the drive cannot be asked now"));
}

// ------------------------------------------------------------------ the history

void CommandRunner::snapshotThen(const QString& reason, std::function<void()> then)
{
    // The step runs at once and snapshot_ stays empty, which is how the JSON report shows that
    // there is nothing to go back to.
    if (request_.noSnapshot) {
        err_ << "quex-cli: what the drive holds is not kept in its history (--no-snapshot)\n";
        then();
        return;
    }
    progress(QStringLiteral("keeping the drive's parameters in its history ..."));
    session_->snapshots().before(
        reason, [this, then = std::move(then)](const quex::SnapshotBeforeChange::Result& r) {
            // An interrupt or a lost link can end the command while the parameters are being read.
            // Without this check the change would still be started afterwards.
            if (done_)
                return;
            if (!r.ok) {
                // Status 2 means that the snapshot could not be saved on this machine, status 3
                // that the drive could not be read. Either way the step that changes the drive is
                // not run.
                fail(r.storageFailed ? ExitCode::Usage : ExitCode::NoDrive,
                     QStringLiteral(
                         "no snapshot of the drive's parameters could be kept: %1; nothing was changed "
                         "(--no-snapshot changes the drive without one)")
                         .arg(r.error));
                return;
            }
            snapshot_ = r.path;
            if (progressOnErr_)
                err_ << "\r\033[K" << QStringLiteral("snapshot kept: %1\n").arg(r.path);
            then();
        });
}

// Describes a snapshot for list and show. One that cannot be read has only its id, drive, path and
// problem, so a script must look at "readable" before it uses the other entries.
QJsonObject CommandRunner::snapshotJson(const quex::Snapshot& s)
{
    QJsonObject o{{QStringLiteral("id"), s.id()},
                  {QStringLiteral("drive"), s.drive},
                  {QStringLiteral("path"), s.path},
                  {QStringLiteral("readable"), s.readable}};
    if (!s.readable) {
        o[QStringLiteral("problem")] = s.problem;
        return o;
    }
    o[QStringLiteral("time")] = s.time.toString(Qt::ISODateWithMs);
    o[QStringLiteral("reason")] = s.reason;
    // A negative count means there is nothing to compare with and becomes null in the JSON, which
    // keeps it apart from 0, a snapshot without changes.
    o[QStringLiteral("changed")] =
        s.changedFromPrevious < 0 ? QJsonValue() : QJsonValue(s.changedFromPrevious);
    o[QStringLiteral("parameters")] = static_cast<int>(s.rows.size());
    o[QStringLiteral("address")] = s.identity.address;
    o[QStringLiteral("firmware")] = s.identity.firmware;
    o[QStringLiteral("rate")] = s.identity.rate;
    o[QStringLiteral("interface")] = s.identity.lineInterface;
    o[QStringLiteral("serial")] = s.identity.serial;
    o[QStringLiteral("port")] = s.identity.port;
    return o;
}

// Finds out which history folder belongs to the connected drive and hands its name on. Needs a
// connection; if the drive cannot be asked or does not answer, the command ends here and the next
// step is not run.
void CommandRunner::identifyDrive(std::function<void(const QString& folder)> then)
{
    // The serial number is what tells drives apart; a drive without one is known by its port
    // and address.
    const bool asked = session_->batch().read(
        {QStringLiteral("P1119")}, {}, [this, then = std::move(then)](const QList<quex::BatchOutcome>& o) {
            // value(0) gives a default outcome for an empty list, where first() would not be
            // allowed.
            const quex::BatchOutcome answer = o.value(0);
            if (answer.kind == quex::BatchOutcome::NoAnswer) {
                fail(ExitCode::NoDrive, QStringLiteral("the drive did not say its serial number"));
                return;
            }
            // A drive that refuses the question leaves this list empty, and the identity is then
            // made without a serial number. Only silence counts as a failure.
            QList<quex::ParameterFileRow> rows;
            if (answer.kind == quex::BatchOutcome::Answered)
                rows << quex::ParameterFileRow{{}, QStringLiteral("P1119"), {}, answer.value};
            then(session_->snapshots().identity(rows).folderName());
        });
    if (!asked)
        fail(ExitCode::NoDrive, QStringLiteral("the drive cannot be asked now"));
}

// Handles the four history actions. A port is opened only when the drive itself is needed: to find
// out whose history is meant, to compare with its present values or to restore them.
void CommandRunner::runHistory()
{
    const QString& action = request_.action;
    quex::ParameterHistory& history = session_->history();
    if (action == QLatin1String("list")) {
        // --all goes before --drive, and with either of them no drive has to be connected. With
        // neither, the connected drive is asked who it is.
        if (request_.allDrives)
            listHistory(history.drives());
        else if (!request_.historyDrive.isEmpty())
            listHistory({request_.historyDrive});
        else
            connectThen([this] { identifyDrive([this](const QString& folder) { listHistory({folder}); }); });
        return;
    }
    if (action == QLatin1String("show")) {
        resolveSnapshots([this](const QList<quex::Snapshot>& s) { showSnapshot(s.first()); });
        return;
    }
    if (action == QLatin1String("diff")) {
        resolveSnapshots([this](const QList<quex::Snapshot>& s) {
            // Two snapshots are compared with each other, a single one with what the drive holds
            // now.
            if (s.size() == 2) {
                diffSnapshots(s.at(0), s.at(1).rows, s.at(1).id());
                return;
            }
            const quex::Snapshot& from = s.first();
            // Takes a copy of the snapshot: the list it comes from is gone by the time the drive's
            // values have been read.
            const auto compare = [this, from] {
                progress(QStringLiteral("reading the drive's parameters ..."));
                const bool started = session_->read().capture(
                    [this, from](const QList<quex::ParameterFileRow>& rows, const QString& error) {
                        if (!error.isEmpty())
                            fail(ExitCode::NoDrive, error);
                        else
                            diffSnapshots(from, rows, QStringLiteral("drive"));
                    });
                if (!started)
                    fail(ExitCode::NoDrive, QStringLiteral("the drive cannot be asked now"));
            };
            // resolveSnapshots() may already have connected in order to identify the drive; in
            // that case the connection is used as it is and not opened a second time.
            if (session_->ctx().Verbunden)
                compare();
            else
                connectThen(compare);
        });
        return;
    }
    // restore
    resolveSnapshots([this](const QList<quex::Snapshot>& s) {
        const QString path = s.first().path;
        // start() checked the request as a history command, before the snapshot's file was known.
        // The copy presents that file as the argument of "write", so it passes the same checks as
        // a user's file before the drive is touched.
        CliRequest check = request_;
        check.command = QStringLiteral("write");
        check.arguments = QStringList{path};
        if (const QString problem = inputProblem(check); !problem.isEmpty()) {
            fail(ExitCode::Usage, problem);
            return;
        }
        // A restore is an ordinary write of the snapshot's file. What the drive holds now is kept
        // first, so a restore can itself be undone, unless --no-snapshot was given.
        const auto restore = [this, path] {
            snapshotThen(QStringLiteral("restore"), [this, path] { runWrite(path); });
        };
        if (session_->ctx().Verbunden)
            restore();
        else
            connectThen(restore);
    });
}

// Turns the arguments into snapshots, in their order, and calls the next step only if every one
// was found and is readable. The first that is not ends the command with status 2.
void CommandRunner::resolveSnapshots(const std::function<void(const QList<quex::Snapshot>&)>& then)
{
    const auto resolveIn = [this, then](const QString& folder) {
        QList<quex::Snapshot> found;
        for (const QString& what : std::as_const(request_.arguments)) {
            const std::optional<quex::Snapshot> s = session_->history().find(what, folder);
            if (!s) {
                fail(ExitCode::Usage,
                     QStringLiteral("no snapshot \"%1\" in the history%2")
                         .arg(what, folder.isEmpty() ? QString() : QStringLiteral(" of %1").arg(folder)));
                return;
            }
            if (!s->readable) {
                fail(ExitCode::Usage, QStringLiteral("%1: unreadable: %2").arg(s->path, s->problem));
                return;
            }
            found << *s;
        }
        then(found);
    };
    // A number such as "3" means something only within one drive's list, so a single numeric
    // argument is enough to make the drive matter for all of them.
    bool numbered = false;
    for (const QString& what : std::as_const(request_.arguments)) {
        bool isNumber = false;
        what.toInt(&isNumber);
        numbered = numbered || isNumber;
    }
    // With --drive the folder is known; without numbers it may stay empty. Both cases need no
    // port.
    if (!numbered || !request_.historyDrive.isEmpty()) {
        resolveIn(request_.historyDrive);
        return;
    }
    // The connection made here stays open, which is why runHistory() looks whether it is already
    // connected before it connects.
    connectThen([this, resolveIn] { identifyDrive(resolveIn); });
}

// Prints the history of the given folders, one after the other. A folder without snapshots gives
// an empty list, not an error, and the status is 0.
void CommandRunner::listHistory(const QStringList& drives)
{
    QJsonArray json;
    for (const QString& drive : drives) {
        const QList<quex::Snapshot> list = session_->history().list(drive);
        QJsonArray snapshots;
        if (!request_.json)
            out_ << "drive " << drive << "  (" << session_->history().root() << '/' << drive << ")\n"
                 << "  " << pad(QStringLiteral("#"), 4) << pad(QStringLiteral("TIME (UTC)"), 25)
                 << pad(QStringLiteral("REASON"), 10) << pad(QStringLiteral("CHANGED"), 9)
                 << pad(QStringLiteral("ADDRESS"), 9) << "FILE\n";
        // Counts readable snapshots only: of three with an unreadable one in the middle, the
        // numbers are 1, none, 2.
        int number = 0;
        for (const quex::Snapshot& s : list) {
            QJsonObject o = snapshotJson(s);
            if (s.readable)
                o[QStringLiteral("number")] = ++number;
            snapshots.append(o);
            if (request_.json)
                continue;
            const QString file = s.path.mid(s.path.lastIndexOf(QLatin1Char('/')) + 1);
            if (s.readable)
                out_ << "  " << pad(QString::number(number), 4)
                     << pad(s.time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")), 25)
                     << pad(s.reason, 10)
                     << pad(s.changedFromPrevious < 0 ? QStringLiteral("-")
                                                      : QString::number(s.changedFromPrevious),
                            9)
                     << pad(s.identity.address, 9) << file << '\n';
            else
                out_ << "  " << pad(QStringLiteral("-"), 4) << "unreadable, left alone: " << file << ": "
                     << s.problem << '\n';
        }
        json.append(
            QJsonObject{{QStringLiteral("drive"), drive},
                        {QStringLiteral("folder"), session_->history().root() + QLatin1Char('/') + drive},
                        {QStringLiteral("snapshots"), snapshots}});
    }
    if (request_.json)
        printJson(QJsonObject{{QStringLiteral("root"), session_->history().root()},
                              {QStringLiteral("drives"), json}});
    finish(ExitCode::Ok);
}

// Gets only snapshots that resolveSnapshots() found readable, so time, identity and rows can be
// used without a check.
void CommandRunner::showSnapshot(const quex::Snapshot& snapshot)
{
    if (request_.json) {
        QJsonArray rows;
        for (const quex::ParameterFileRow& r : snapshot.rows)
            rows.append(QJsonObject{{QStringLiteral("name"), r.name},
                                    {QStringLiteral("text"), r.text},
                                    {QStringLiteral("value"), r.value},
                                    {QStringLiteral("unit"), r.unit}});
        printJson(QJsonObject{{QStringLiteral("snapshot"), snapshotJson(snapshot)},
                              {QStringLiteral("rows"), rows}});
    } else {
        out_ << snapshot.id() << ": " << snapshot.reason << ", " << snapshot.time.toString(Qt::ISODateWithMs)
             << ", drive " << snapshot.identity.address << '\n';
        for (const quex::ParameterFileRow& r : snapshot.rows)
            out_ << pad(r.name, 12) << pad(r.value, 14) << pad(r.unit, 10) << r.text << '\n';
    }
    finish(ExitCode::Ok);
}

// Compares a snapshot with a second one or with the drive's present values; toName is the second
// one's id or "drive" and also decides the column's heading. Differences give status 1, as with
// runDiff(), so scripts can test for them.
void CommandRunner::diffSnapshots(const quex::Snapshot& from, const QList<quex::ParameterFileRow>& to,
                                  const QString& toName)
{
    if (progressOnErr_)
        err_ << "\r\033[K";
    const QList<quex::ValueDifference> differing = quex::ParameterHistory::differences(from.rows, to);
    QJsonArray rows;
    if (!request_.json && !differing.isEmpty())
        out_ << pad(QStringLiteral("NAME"), 12) << pad(QStringLiteral("SNAPSHOT"), 14)
             << pad(toName == QLatin1String("drive") ? QStringLiteral("DRIVE NOW") : QStringLiteral("SECOND"),
                    14)
             << pad(QStringLiteral("UNIT"), 10) << "TEXT\n";
    for (const quex::ValueDifference& d : differing) {
        rows.append(QJsonObject{{QStringLiteral("name"), d.name},
                                {QStringLiteral("text"), d.text},
                                {QStringLiteral("unit"), d.unit},
                                {QStringLiteral("before"), d.before},
                                {QStringLiteral("after"), d.after}});
        // An empty side is shown as "-" in the table so that the columns stay readable; the JSON
        // keeps the empty text.
        if (!request_.json)
            out_ << pad(d.name, 12) << pad(d.before.isEmpty() ? QStringLiteral("-") : d.before, 14)
                 << pad(d.after.isEmpty() ? QStringLiteral("-") : d.after, 14) << pad(d.unit, 10) << d.text
                 << '\n';
    }
    if (request_.json)
        printJson(QJsonObject{{QStringLiteral("from"), from.id()},
                              {QStringLiteral("to"), toName},
                              {QStringLiteral("differing"), rows}});
    finish(differing.isEmpty() ? ExitCode::Ok : ExitCode::Refused);
}

// ------------------------------------------------------------------ the motion program

void CommandRunner::whenProgramSettled(std::function<void()> done, int quietChecks)
{
    // Settled: nothing queued, no listing on its way, no busy notice. A write's flag stays
    // set until the window's poll clears it, so it is not asked. The verify's result comes a
    // moment after its listing: settled means settled at two checks in a row. The first check
    // comes a moment after the start, once the transfer has queued its first command.
    session_->after(kSettleCheckMs, [this, done = std::move(done), quietChecks]() mutable {
        DriveSession& s = *session_;
        // Ends the chain of timers: once the command is over no further check is set up and the
        // waiting step is dropped. The wait has no time limit of its own, so a lost link ends it
        // only by way of fail().
        if (done_)
            return;
        const ScriptProgramScreen& screen = s.programScreen();
        const bool busy = s.program().session().Programm_lesen || !s.ctx().queue.isEmpty()
                          || screen.waitNoticeShown(WaitNotice::ProgramWriting)
                          || screen.waitNoticeShown(WaitNotice::Loading);
        // One busy look starts the count again: busy, idle, busy, idle, idle gives 0, 1, 0, 1, 2,
        // and only the last one goes on.
        quietChecks = busy ? 0 : quietChecks + 1;
        if (quietChecks >= 2)
            done();
        else
            whenProgramSettled(std::move(done), quietChecks);
    });
}

void CommandRunner::runProgramRead()
{
    DriveSession& s = *session_;
    progress(QStringLiteral("reading the program ..."));
    // Only starts the transfer. The lines arrive in the session's document over the following
    // exchanges, so they must not be read before the program has settled.
    s.program().transfer().QUEX_oeffnen();
    whenProgramSettled([this] {
        const QStringList lines = session_->document().lines();
        QString error;
        if (!quex::saveProgramFile(outputPath(), lines, &error)) {
            fail(ExitCode::Usage, error);
            return;
        }
        passOutputOn();
        if (request_.json)
            printJson(QJsonObject{{QStringLiteral("file"), request_.out},
                                  {QStringLiteral("lines"), static_cast<int>(lines.size())}});
        finish(ExitCode::Ok);
    });
}

// Writes a program file to the drive without anyone at a window: the questions and notices that
// the transfer raises are answered by handlers set here. These must be in place before
// writeButtonClick(), and the outcome is judged once the transfer has settled.
void CommandRunner::runProgramWrite()
{
    DriveSession& s = *session_;
    QString error;
    const std::optional<QStringList> lines = quex::loadProgramFile(request_.arguments.at(0), &error);
    if (!lines) {
        fail(ExitCode::Usage, request_.arguments.at(0) + QStringLiteral(": ") + error);
        return;
    }
    s.document().setProgramText(*lines);
    // Kept besides the document because an interrupt and the final report work from the lines of
    // the file: to find a jump without a target, to count the lines to send and to describe a cut.
    programLines_ = *lines;
    quex::LinkEvents& events = s.ctx().events;
    // Notes for programLeftInDrive() whether the drive had entered program entry (1) or not (0)
    // when it was stopped. Without such a signal after an interrupt entryStopped_ has neither
    // value, which is a case of its own there.
    QObject::connect(&events, &quex::LinkEvents::programEntryStopped, &events, [this](bool entered) {
        if (interrupted_)
            entryStopped_ = entered ? 1 : 0;
    });
    // The command itself is the consent to overwrite. The answer is put off until the code that
    // asks has returned, since it drives the same transfer on.
    s.programScreen().onOverwriteQuestion = [this] {
        session_->after(0, [this] { session_->program().transfer().writeConfirmed(); });
    };
    // Each message is kept for the report and then confirmed, as the transfer waits for that. A
    // single message is enough for the write not to count as complete.
    s.programScreen().onDriveMessage = [this](const QString& text) {
        driveMessages_ << text;
        // The answer to the "quit" that ended an interrupted entry: the program was refused.
        if (entryStopped_ == 1 && text.contains(QLatin1String("label")))
            programRefusedAtQuit_ = true;
        session_->after(0, [this] { session_->program().transfer().noticeConfirmed(); });
    };
    // A verify that finds a difference says so in a message; it is the outcome, not a fault.
    s.linkView().onMessage = [this](const QString& text, bool) { driveMessages_ << text; };
    s.program().transfer().setVerifyAfterWrite(request_.verify);
    // Checked before the port opened: a cut is here only when the user allowed it.
    s.program().transfer().setAllowTruncation(request_.allowTruncation);
    progress(QStringLiteral("writing the program ..."));
    // Set before the first command goes out, so that an interrupt from here on takes the way that
    // makes the drive keep its old program.
    mayMove_ = true;
    s.program().transfer().writeButtonClick();
    whenProgramSettled([this] {
        DriveSession& s = *session_;
        // A write cut short on request holds less than the file: the drive lamp stays red, and
        // the report says what was left out.
        const std::optional<quex::ProgramCut> cut =
            s.program().transfer().lastWriteTruncated() ? quex::programCut(programLines_) : std::nullopt;
        // Every sign has to be good: no message, no failed write, no interrupt and a green drive
        // lamp. After a cut the user allowed, the lamp is red although all went as asked, so the
        // cut takes the lamp's place.
        const bool ok = driveMessages_.isEmpty() && !s.program().session().writeFailed && !interrupted_
                        && (s.programScreen().lampGreen(quex::ProgramScreen::Lamp::Drive) || cut);
        // The write is over, so an interrupt from now on need not stop the drive.
        mayMove_ = false;
        QJsonObject report{{QStringLiteral("file"), request_.arguments.at(0)},
                           {QStringLiteral("written"), ok},
                           {QStringLiteral("verified"), ok && request_.verify},
                           {QStringLiteral("messages"), QJsonArray::fromStringList(driveMessages_)}};
        if (cut) {
            report[QStringLiteral("truncated")] = QJsonObject{{QStringLiteral("line"), cut->line + 1},
                                                              {QStringLiteral("dropped"), cut->dropped}};
            err_ << QStringLiteral(
                        "quex-cli: %1: written up to line %2; %3 lines after it were left out as asked\n")
                        .arg(request_.arguments.at(0))
                        .arg(cut->line)
                        .arg(cut->dropped);
        }
        if (interrupted_) {
            report[QStringLiteral("interrupted")] = true;
            report[QStringLiteral("drive")] = programLeftInDrive();
        }
        if (request_.json)
            printJson(report);
        for (const QString& m : std::as_const(driveMessages_))
            err_ << "quex-cli: the drive said: \""
                 << QString(m).replace(QLatin1Char('\r'), QLatin1Char(' ')).simplified() << "\"\n";
        // The report has been printed by now, so fail() adds only its line on stderr and the
        // status, also with --json.
        if (ok)
            finish(ExitCode::Ok);
        else if (interrupted_)
            fail(interruptCode_, QStringLiteral("interrupted: ") + programLeftInDrive());
        else
            fail(ExitCode::Refused, QStringLiteral("the program was not written completely"));
    });
}

// Puts into words what an interrupted write left in the drive, from what was noted on the way:
// nothing had been entered, the drive refused the unfinished program, or it stored what it had.
// The order matters, as a refusal is also an entry that was stopped.
QString CommandRunner::programLeftInDrive() const
{
    const int sent = static_cast<int>(quex::linesToSend(programLines_).size());
    if (entryStopped_ == 0)
        return QStringLiteral("no program line had reached the drive; it keeps the program it held before");
    if (entryStopped_ == 1 && programRefusedAtQuit_)
        return QStringLiteral(
            "the drive refused the unfinished program and keeps the program it held before");
    if (entryStopped_ == 1) {
        // The lines that went out are set against those the file would send: 12 of 30 is reported
        // as a part, 30 of 30 as the whole program even though the write was interrupted.
        const int held = session_->ctx().mode.programLinesSent();
        return held >= sent
                   ? QStringLiteral("the drive had taken every line and holds the whole program (%1 lines)")
                         .arg(sent)
                   : QStringLiteral("the drive stored %1 of the %2 program lines").arg(held).arg(sent);
    }
    // The interrupt came after the drive had taken "quit": the write itself tells.
    const bool written = !session_->program().session().writeFailed
                         && session_->programScreen().lampGreen(quex::ProgramScreen::Lamp::Drive);
    return written ? QStringLiteral("the drive holds the whole program (%1 lines)").arg(sent)
                   : QStringLiteral("the program was not written completely");
}

// Starts or stops the program in the drive. A start leaves mayMove_ set, so an interrupt while
// waiting for the end stops the drive; waitForProgramEnd() clears it once the program is no longer
// running.
void CommandRunner::runProgramCommand(bool run)
{
    DriveSession& s = *session_;
    if (run) {
        mayMove_ = true;
        s.program().trace().startClick();
    } else {
        s.program().trace().stopClick();
    }
    whenProgramSettled([this, run] {
        // Without --wait the command ends as soon as the start has gone through, and the status
        // says nothing about how the program itself ends.
        if (run && request_.waitForEnd) {
            progress(QStringLiteral("waiting for the program to end ..."));
            // The deadline is a time on the clock: 5 s asked for at 20000 ms give 25000, and 0
            // means none. The factor is 1000LL because a product of plain ints would overflow from
            // about 2.1 million seconds.
            waitForProgramEnd(request_.timeoutS > 0 ? clock_.nowMs() + 1000LL * request_.timeoutS : 0);
            return;
        }
        finish(ExitCode::Ok);
    });
}

// Asks once and, if the program still runs, sets a timer to ask again, so signals and link
// messages are handled in between. deadline is passed on unchanged from round to round.
void CommandRunner::waitForProgramEnd(qint64 deadline)
{
    // The drive answers "P0?" with "RUN" while its program runs.
    const bool asked = session_->batch().read(
        {QStringLiteral("P0")}, {}, [this, deadline](const QList<quex::BatchOutcome>& o) {
            if (done_)
                return;
            const quex::BatchOutcome answer = o.value(0);
            if (answer.kind != quex::BatchOutcome::Answered) {
                fail(ExitCode::NoDrive, QStringLiteral("the drive stopped answering while its program ran"));
                return;
            }
            // Any answer other than "RUN" counts as the end. It is tested before the deadline, so
            // a program that has just ended is reported as ended even if the time is up.
            if (answer.value != QLatin1String("RUN")) {
                mayMove_ = false;
                if (request_.json)
                    printJson(QJsonObject{{QStringLiteral("ended"), true}});
                finish(ExitCode::Ok);
                return;
            }
            // Looked at only after an answer, so the wait can run over a little: with a deadline
            // of 25000 and "RUN" at 24900, the next question goes out at about 25100 and its
            // answer ends the wait. The drive is not stopped; status 1 only says that the program
            // has not ended.
            if (deadline > 0 && clock_.nowMs() >= deadline) {
                if (request_.json)
                    printJson(QJsonObject{{QStringLiteral("ended"), false}});
                fail(ExitCode::Refused,
                     QStringLiteral("the program still runs after %1 s; it goes on").arg(request_.timeoutS));
                return;
            }
            session_->after(kProgramPollMs, [this, deadline] { waitForProgramEnd(deadline); });
        });
    if (!asked)
        fail(ExitCode::NoDrive, QStringLiteral("the drive cannot be asked now"));
}

// ------------------------------------------------------------------ raw line

void CommandRunner::runSend()
{
    // Sends one line and shows what comes back, without connecting first, so it also works where
    // no drive would be recognised. The traffic watcher gathers the bytes and checkSendAnswer()
    // decides when the answer is over.
    DriveSession& s = *session_;
    const int number = s.resolvePort(request_.port());
    if (number == 0 || !s.open(number, request_.rate())) {
        finish(ExitCode::PortError);
        return;
    }
    // The carriage return ends the line for the drive: "P5?" goes out as four bytes. The same
    // bytes are kept to recognise the echo.
    sentLine_ = request_.arguments.at(0).toLatin1() + '\r';
    // Set up before the line is sent, or the first bytes of a quick answer could be missed. Sent
    // bytes pass here too and must not count as an answer.
    s.link().traffic().watch([this](const quex::TrafficRecord& record) {
        if (!record.sent) {
            answer_ += record.bytes;
            lastByteAt_ = clock_.nowMs();
        }
    });
    // The line goes out as typed, past the queue, as the terminal sends it.
    s.port().TrmString(sentLine_);
    // The quiet time starts with the sending, so a drive that says nothing ends the command after
    // waitMs too.
    lastByteAt_ = clock_.nowMs();
    s.after(10, [this] { checkSendAnswer(); });
}

// Looks every 10 ms whether the line has gone quiet and then prints the answer and ends the
// command.
void CommandRunner::checkSendAnswer()
{
    DriveSession& s = *session_;
    // Comes before the quiet time is judged, because the watcher sets lastByteAt_ from the traffic
    // records.
    s.link().traffic().flush(true);
    if (done_)
        return;
    // Each received byte starts the wait again: with 300 ms and the last byte at 1000, a look at
    // 1290 waits on and one at 1300 takes the answer as complete. A drive that pauses longer
    // within its answer needs a larger waitMs.
    if (clock_.nowMs() - lastByteAt_ < request_.waitMs) {
        s.after(10, [this] { checkSendAnswer(); });
        return;
    }
    QByteArray reply = answer_;
    // Only an exact copy of the sent line at the very start is taken off, so an answer from an
    // RS485 bus, which has no echo, stays whole.
    if (reply.startsWith(sentLine_))
        reply = reply.mid(sentLine_.size()); // the drive's echo
    if (request_.json)
        printJson(QJsonObject{{QStringLiteral("sent"), QString::fromLatin1(sentLine_)},
                              {QStringLiteral("answer"), QString::fromLatin1(reply)},
                              {QStringLiteral("visible"), QString::fromLatin1(quex::visibleBytes(reply))}});
    else
        out_ << QString::fromLatin1(quex::visibleBytes(reply)) << '\n';
    // Tests all that was received, with the echo: a drive that only echoes the line gives an empty
    // output line and status 0, while silence gives status 3.
    if (answer_.isEmpty())
        fail(ExitCode::NoDrive, QStringLiteral("no answer"));
    else
        finish(ExitCode::Ok);
}

} // namespace quexcli
