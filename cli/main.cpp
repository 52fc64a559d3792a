// quex-cli: the drive's parameters, program and commands from a shell or a script.

#include "base/AppVersion.h"
#include "base/Clock.h"
#include "base/UserFiles.h"
#include "cli/CliRequest.h"
#include "cli/CommandRunner.h"
#include "cli/ProcessSignals.h"
#include "serial/PortProbe.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

#include <algorithm>
#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("quex-cli"));
    QTextStream out(stdout);
    QTextStream err(stderr);

    const quexcli::ParsedCommandLine parsed =
        quexcli::parseCommandLine(QCoreApplication::arguments(), quex::applicationVersion());
    if (!parsed.run) {
        out << parsed.output;
        if (!parsed.error.isEmpty()) {
            err << "quex-cli: " << parsed.error << '\n';
            // A script that asked for JSON reads the refusal there too.
            if (QCoreApplication::arguments().contains(QStringLiteral("--json")))
                out << QJsonDocument(QJsonObject{{QStringLiteral("error"),
                                                  QJsonObject{{QStringLiteral("message"), parsed.error},
                                                              {QStringLiteral("kind"),
                                                               quexcli::statusKey(parsed.exit)}}},
                                                 {QStringLiteral("status"), static_cast<int>(parsed.exit)}})
                           .toJson(QJsonDocument::Indented);
        }
        return static_cast<int>(parsed.exit);
    }

    // COM numbers as the window numbers them: its port map file, by the per-user file rule.
    const QString portsFile = QStringLiteral("QUEX-Ports.ini");
    quex::setPortsMapFile(quex::userFilePath(portsFile));
    // A map file passed over silently would give the COM numbers other devices; a device path
    // needs no numbering.
    const quexcli::CliRequest& request = parsed.request;
    const QStringList given = request.ports.isEmpty() ? QStringList{request.port()} : request.ports;
    const bool byNumber = request.command == QLatin1String("ports")
                          || std::any_of(given.begin(), given.end(),
                                         [](const QString& p) { return !p.startsWith(QLatin1Char('/')); });
    if (const QString reason = quex::ignoredWorkingFileReason(portsFile); byNumber && !reason.isEmpty())
        err << QStringLiteral(
                   "quex-cli: warning: %1 in the working folder is ignored (%2); COM numbers come from %3\n")
                   .arg(portsFile, reason, quex::userFilePath(portsFile));
    quex::RealClock clock;
    quexcli::CommandRunner runner(clock, out, err, quexcli::stderrIsTerminal());
    quexcli::watchInterrupts(&app, [&runner](quexcli::InterruptKind kind) { runner.interrupt(kind); });
    runner.start(parsed.request,
                 [](quexcli::ExitCode code) { QCoreApplication::exit(static_cast<int>(code)); });
    return app.exec();
}
