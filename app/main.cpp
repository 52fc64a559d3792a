#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QMainWindow w;
    w.setWindowTitle(QStringLiteral("QUEX Programmiersoftware Version V 2.12a"));
    w.resize(650, 480);
    w.show();
    return app.exec();
}
