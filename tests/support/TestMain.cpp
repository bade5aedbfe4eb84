#include "TestDeadline.h"

#include "ui/Icons.h"

#include <QApplication>
#include <QFile>

#include <gtest/gtest.h>

#include <cstdio>

namespace {

// Tests that need a window manager run on the desktop of a CTest fixture, which names its display
// (and a Wayland one its socket) in files; the others need no screen, also when CMake lists them
// at build time.
bool chooseScreen()
{
    const QString desktop = qEnvironmentVariable("ARCHIVINA_TEST_DESKTOP_DIR");
    if (desktop.isEmpty()) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        return true;
    }
    QFile display(desktop + QStringLiteral("/display"));
    if (!display.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "test desktop not running: no %s\n", qPrintable(display.fileName()));
        return false;
    }
    qputenv("DISPLAY", display.readLine().trimmed());
    qputenv("XAUTHORITY", (desktop + QStringLiteral("/Xauthority")).toLocal8Bit());
    // A Wayland desktop names its runtime folder and socket; the X server under it stays the
    // tests' way to act as the user.
    QFile wayland(desktop + QStringLiteral("/wayland"));
    if (wayland.open(QIODevice::ReadOnly)) {
        qputenv("XDG_RUNTIME_DIR", wayland.readLine().trimmed());
        qputenv("WAYLAND_DISPLAY", wayland.readLine().trimmed());
        qputenv("QT_QPA_PLATFORM", "wayland");
    } else {
        qputenv("QT_QPA_PLATFORM", "xcb");
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (!chooseScreen())
        return 1;
    QApplication app(argc, argv);
    useIconTheme();
    ::testing::InitGoogleTest(&argc, argv);
    TestDeadline::install();
    return RUN_ALL_TESTS();
}
