// Program start: application identity, the clock, then the program's parts in their fixed
// order. The original platform initialised its OLE library here; nothing on this platform
// needs it. Besides Qt's own options it takes --traffic-log.

#include "app/AppInfo.h"
#include "app/Program.h"
#include "app/TForm1.h"
#include "base/Clock.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>

#include <cstdio>

namespace {

/// The background picture beside the settings in the working directory, else beside the program.
QString splashPath()
{
    const QString name = QStringLiteral("splash.jpg");
    if (QFileInfo::exists(QDir::current().filePath(name)))
        return QDir::current().filePath(name);
    return QDir(QCoreApplication::applicationDirPath()).filePath(name);
}

} // namespace

int main(int argc, char* argv[])
{
    // The options are read before the window system is asked for, so that --help works on a
    // machine without a display.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    QCommandLineParser parser;
    parser.setApplicationDescription(quex::app::kApplicationTitle);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help."));
    const QCommandLineOption trafficLog(QStringLiteral("traffic-log"),
                                        QStringLiteral("Write every byte on the drive line to FILE, one line each."),
                                        QStringLiteral("FILE"));
    parser.addOption(help);
    parser.addOption(trafficLog);
    // Qt's own options (-platform, -style, ...) pass through to the application object.
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    if (!parser.parse(arguments)) {
        const QString unknown = parser.unknownOptionNames().join(QLatin1Char(' '));
        static const QStringList qtOptions{QStringLiteral("platform"), QStringLiteral("style"), QStringLiteral("display"),
                                           QStringLiteral("geometry"), QStringLiteral("reverse"), QStringLiteral("qwindowgeometry"),
                                           QStringLiteral("qwindowtitle"), QStringLiteral("plugin"), QStringLiteral("stylesheet")};
        bool onlyQt = !parser.unknownOptionNames().isEmpty();
        for (const QString& name : parser.unknownOptionNames())
            onlyQt = onlyQt && qtOptions.contains(name);
        if (!onlyQt) {
            std::fprintf(stderr, "quex: %s\nTry 'quex --help'.\n", qPrintable(parser.errorText()));
            return 2;
        }
    }
    if (parser.isSet(help)) {
        std::fputs(qPrintable(parser.helpText().replace(QStringLiteral("<executable_name>"), QStringLiteral("quex"))), stdout);
        return 0;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(quex::app::kApplicationTitle);
    app.setProperty("helpFile", quex::app::kApplicationHelpFile);

    quex::RealClock clock;
    quex::Program::Options options;
    options.splashPath = splashPath();
    options.trafficLog = parser.value(trafficLog);
    quex::Program program(clock, options);
    QObject::connect(&program.form1(), &quex::TForm1::closed, &app, &QCoreApplication::quit);
    program.start();
    return app.exec();
}
