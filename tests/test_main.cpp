#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// One QApplication for every test binary, so that widget tests and event delivery work;
// tests run with QT_QPA_PLATFORM=offscreen.
int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    // Snapshots of the drives' parameters go to a folder of the run's own, never the user's.
    QTemporaryDir dataHome;
    qputenv("XDG_DATA_HOME", dataHome.path().toLocal8Bit());
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
