#pragma once

#include <QRect>

class QWidget;

// Puts a window's outer frame, the window manager's title bar and border included, at the given
// place and size, so that what frameOf() gave for it can be given back unchanged.
// A frame that lies on no screen is moved onto the nearest one.
//
// Call it before the window is shown: a window manager frames a window only once it is mapped,
// and until then nobody knows how thick the frame will be. The window is placed with the frame of
// another window of the program, or none (Qt positions a window that is not yet created by its
// frame), and takes its size again, and its place where the native window existed already, as
// soon as its own frame shows.
void placeFrame(QWidget* window, const QRect& frame);

// Puts a window's outer frame in the middle of the screen the user works on (the one with the
// mouse pointer, else the primary one), the window keeping its size. Call it once the size is
// final, before the window is shown; as with placeFrame, the window is centred again once its
// own frame shows.
void centreFrameOnScreen(QWidget* window);

// The window's frame as the window system knows it now (QWidget::frameGeometry() may lag behind
// the window manager's frame).
QRect frameOf(const QWidget& window);
