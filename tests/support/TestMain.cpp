#include "ui/Icons.h"

#include <QApplication>

#include <gtest/gtest.h>

// Every test binary runs with a Qt application object, as the program does, and never needs a
// screen: also when CMake lists its tests at build time.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    useIconTheme();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
