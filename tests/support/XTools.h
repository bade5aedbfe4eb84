#pragma once

// The user's mouse and keyboard on a test desktop, and what its screen shows, through the X server
// of the desktop (on a Wayland desktop, the one that holds the compositor's screens).
#include <QImage>
#include <QStringList>
#include <QWindow>

// Runs xdotool with the arguments and waits for it: each input reaches the program once it reads
// it, so the test then waits for what it does.
void xdotool(const QStringList& arguments);

// A window of the X server as xwd, the X screen capture tool, sees it; the root window is the
// whole screen. A null image if xwd gives no picture.
QImage capturedByXwd(WId window);
QImage capturedScreen();
