#include <QCoreApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// For test binaries that must run without widgets: only a QCoreApplication, and the binary links
// no Qt module beyond QtCore.
int main(int argc, char** argv)
{
    // Snapshots of the drives' parameters go to a folder of the run's own, never the user's.
    QTemporaryDir dataHome;
    qputenv("XDG_DATA_HOME", dataHome.path().toLocal8Bit());
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
