// Program start: application identity, the clock, then the windows in their fixed order.
// The original platform initialised its OLE library here; nothing on this platform needs it.
// The program reads no command-line arguments (Qt takes its own options from argv).

#include "app/AppInfo.h"
#include "app/SerialSeams.h"
#include "app/TForm1.h"
#include "manual/TForm2.h"
#include "params/TForm4.h"
#include "program/TOKBottomDlg.h"
#include "base/Clock.h"
#include "base/Textliste.h"
#include "serial/TCOMManager.h"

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
    quex::Textliste texts;

    quex::PortInventoryFor<quex::TCOMManager> ports(quex::COMManager());

    // Serial1 joins through Services::serial once the drive link provides it.
    quex::TForm1 form1({clock, texts, nullptr, &ports, splashPath()});
    // The serial line, the drive link and the features connect to form1.hooks() and to its menu
    // actions here, before the creation sequence runs.
    form1.FormCreate();
    quex::TForm2 form2;
    quex::TOKBottomDlg okBottomDlg(&form1);
    quex::TForm4 form4;
    form1.hooks().closeManualWindow = [&form2] { form2.close(); };

    QObject::connect(&form1, &quex::TForm1::closed, &app, &QCoreApplication::quit);
    form1.show();
    return app.exec();
}
