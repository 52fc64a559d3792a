// Program start: the command line, application identity, the clock, then the program's parts in
// their fixed order. The original platform initialised its OLE library here; nothing on this
// platform needs it.

#include "app/AppInfo.h"
#include "app/AddressSelector.h"
#include "app/Program.h"
#include "app/TForm1.h"
#include "base/AppVersion.h"
#include "base/Clock.h"
#include "base/UserFiles.h"
#include "serial/PortProbe.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>

namespace {

constexpr int kUsageError = 2;
constexpr std::array<int, 8> kRates{1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};

/// What the command line asked for, checked; error holds the message for a bad value.
struct StartOptions
{
    quex::Program::Options program;
    std::optional<QString> portDevice; // a device node named instead of a COM number
    QString error;
};

int usageError(const QString& text)
{
    std::fprintf(stderr, "quex: %s\nTry 'quex --help'.\n", qPrintable(text));
    return kUsageError;
}

} // namespace

int main(int argc, char* argv[])
{
    // The options are read before the window system is asked for, so that --help and
    // --version work on a machine without a display.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        quex::app::kApplicationTitle
        + QStringLiteral(
            "\n\nSettings are read from QUEX.ini and the port map from QUEX-Ports.ini: in the working "
            "directory\n"
            "when it holds them and is writable, else in ~/.config/quex/. The options below apply to this\n"
            "run only and are not written to QUEX.ini."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Show the version and end."));
    const QCommandLineOption port(
        QStringLiteral("port"),
        QStringLiteral("Address the drive on this port: a COM number (COM1 to COM99) or a "
                       "device node such as /dev/ttyUSB0."),
        QStringLiteral("COMn|DEVICE"));
    const QCommandLineOption rate(
        QStringLiteral("rate"),
        QStringLiteral("Baud rate: 1200, 2400, 4800, 9600, 19200, 38400, 57600 or 115200."),
        QStringLiteral("BAUD"));
    const QCommandLineOption address(
        QStringLiteral("address"),
        QStringLiteral("Drive address, 1 to %1.").arg(quex::AddressSelector::kMaxAddress),
        QStringLiteral("N"));
    const QCommandLineOption lang(QStringLiteral("lang"),
                                  QStringLiteral("Language of the windows: de or en."),
                                  QStringLiteral("de|en"));
    const QCommandLineOption trafficLog(
        QStringLiteral("traffic-log"),
        QStringLiteral("Write every byte on the drive line to FILE, one line each."), QStringLiteral("FILE"));
    for (const QCommandLineOption& o : {help, version, port, rate, address, lang, trafficLog})
        parser.addOption(o);
    // Qt's own options (-platform, -style, ...) pass through to the application object.
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    if (!parser.parse(arguments)) {
        static const QStringList qtOptions{
            QStringLiteral("platform"),     QStringLiteral("style"),   QStringLiteral("display"),
            QStringLiteral("geometry"),     QStringLiteral("reverse"), QStringLiteral("qwindowgeometry"),
            QStringLiteral("qwindowtitle"), QStringLiteral("plugin"),  QStringLiteral("stylesheet")};
        bool onlyQt = !parser.unknownOptionNames().isEmpty();
        for (const QString& name : parser.unknownOptionNames())
            onlyQt = onlyQt && qtOptions.contains(name);
        if (!onlyQt)
            return usageError(parser.errorText());
    }
    if (parser.isSet(help)) {
        std::fputs(qPrintable(parser.helpText().replace(QStringLiteral("<executable_name>"),
                                                        QStringLiteral("quex"))),
                   stdout);
        return 0;
    }
    if (parser.isSet(version)) {
        std::printf("quex %s\n", qPrintable(quex::applicationVersion()));
        return 0;
    }
    // The per-user files by the one rule the command-line tool shares; the port map is read
    // from the start, so its place is set before anything scans the ports.
    quex::setPortsMapFile(quex::userFilePath(QStringLiteral("QUEX-Ports.ini")));

    quex::Program::Options options;
    options.trafficLog = parser.value(trafficLog);
    options.userFile = [](const QString& name) { return quex::userFilePath(name); };
    if (parser.isSet(port)) {
        const QString value = parser.value(port);
        static const QRegularExpression com(QStringLiteral("^COM([1-9][0-9]?)$"),
                                            QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch m = com.match(value);
        if (m.hasMatch()) {
            options.overrides.comPort = m.captured(1).toInt();
        } else if (value.startsWith(QLatin1Char('/'))) {
            options.overrides.comPort = quex::mapDeviceForThisRun(value);
        } else {
            return usageError(
                QStringLiteral("--port takes COM1 to COM99 or a device path such as /dev/ttyUSB0, not '%1'.")
                    .arg(value));
        }
    }
    if (parser.isSet(rate)) {
        bool ok = false;
        const int value = parser.value(rate).toInt(&ok);
        if (!ok || std::find(kRates.begin(), kRates.end(), value) == kRates.end())
            return usageError(
                QStringLiteral(
                    "--rate takes 1200, 2400, 4800, 9600, 19200, 38400, 57600 or 115200, not '%1'.")
                    .arg(parser.value(rate)));
        options.overrides.baudrate = value;
    }
    if (parser.isSet(address)) {
        bool ok = false;
        const int value = parser.value(address).toInt(&ok);
        if (!ok || value < 1 || value > quex::AddressSelector::kMaxAddress)
            return usageError(QStringLiteral("--address takes a drive address from 1 to %1, not '%2'.")
                                  .arg(quex::AddressSelector::kMaxAddress)
                                  .arg(parser.value(address)));
        options.overrides.address = value;
    }
    if (parser.isSet(lang)) {
        const QString value = parser.value(lang).toLower();
        if (value != QLatin1String("de") && value != QLatin1String("en"))
            return usageError(QStringLiteral("--lang takes de or en, not '%1'.").arg(parser.value(lang)));
        options.language = value == QLatin1String("de") ? 1 : 2;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(quex::app::kApplicationTitle);
    QApplication::setApplicationVersion(quex::applicationVersion());
    // The name of the installed desktop entry (packaging/), which the desktop matches windows with.
    QApplication::setDesktopFileName(QStringLiteral("org.quex.Quex"));
    app.setProperty("helpFile", quex::app::kApplicationHelpFile);

    // Shipped files: the working directory first, then beside the program, then the install.
    options.dataDirs = quex::dataSearchDirs(QDir::currentPath(), QCoreApplication::applicationDirPath());
    options.splashPath = quex::findDataFile(QStringLiteral("splash.jpg"), options.dataDirs);

    quex::RealClock clock;
    quex::Program program(clock, options);
    QObject::connect(&program.form1(), &quex::TForm1::closed, &app, &QCoreApplication::quit);
    program.start();
    return app.exec();
}
