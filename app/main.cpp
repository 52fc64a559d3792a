// Program start: application identity, the clock, then the program's parts in their fixed
// order. The original platform initialised its OLE library here; nothing on this platform
// needs it. The program reads no command-line arguments (Qt takes its own options from argv).

#include "app/AppInfo.h"
#include "app/Program.h"
#include "app/TForm1.h"
#include "base/Clock.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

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
    QApplication app(argc, argv);
    QApplication::setApplicationName(quex::app::kApplicationTitle);
    app.setProperty("helpFile", quex::app::kApplicationHelpFile);

    quex::RealClock clock;
    quex::Program program(clock, {splashPath()});
    QObject::connect(&program.form1(), &quex::TForm1::closed, &app, &QCoreApplication::quit);
    program.start();
    return app.exec();
}
