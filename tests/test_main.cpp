#include <QApplication>
#include <gtest/gtest.h>

// One QApplication for every test binary, so that widget tests and event delivery work;
// tests run with QT_QPA_PLATFORM=offscreen.
int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
