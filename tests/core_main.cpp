#include <QCoreApplication>
#include <gtest/gtest.h>

// For test binaries that must run without widgets: only a QCoreApplication, and the binary links
// no Qt module beyond QtCore.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
