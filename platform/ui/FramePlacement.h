#pragma once

#include <QList>
#include <QRect>

#include <cstdint>
#include <optional>

class QWidget;

// A window's frame as it was stored: any numbers, also ones that no screen can show.
struct StoredFrame {
    int32_t left = 0;
    int32_t top = 0;
    int32_t width = 0;
    int32_t height = 0;
};

// Where a stored frame goes on screens with these available areas. A width or height below the
// smallest becomes the fallback's. The frame stays as it is where the screens show it whole, or
// where it hangs over an edge with its centre and title bar on a screen that takes its size;
// else it moves whole onto the screen that holds most of it, or the nearest one, and shrinks to
// that screen where it is bigger.
QRect fitOnScreens(const StoredFrame& frame, const QList<QRect>& areas, const QSize& smallest, const QSize& fallback);

// The width of the widest screen's available area.
int widestScreen();

// Whether the window system tells where the program's windows stand and puts them where the
// program asks. A Wayland compositor does neither: it places each window itself, and a window
// reads as standing in its screen's top left corner wherever it is.
bool windowPlacesKnown();

// Puts a window's outer frame, the window manager's title bar and border included, at the given
// place and size, so that what frameOf() gave for it can be given back unchanged; fitted onto
// the screens as fitOnScreens() says. A stored frame smaller than the window can be keeps the
// size the window has. Where window places are not known, only the size counts, as with
// sizeFrame().
//
// Call it before the window is shown: a window manager frames a window only once it is mapped,
// and until then nobody knows how thick the frame will be. The window is placed with the frame of
// another window of the program, or none (Qt positions a window that is not yet created by its
// frame), and takes its size again, and its place where the native window existed already, as
// soon as its own frame shows.
void placeFrame(QWidget* window, const StoredFrame& frame);
void placeFrame(QWidget* window, const QRect& frame);

// Gives a window's outer frame a stored size, the window to open where the window system puts
// it; fitted to the screen it opens on once the window system tells which, and on no other. For
// a frame stored without its place, and for every stored frame where window places are not
// known. Call it before the window is shown, as placeFrame.
void sizeFrame(QWidget* window, QSize frame);

// Puts a window's outer frame in the middle of the screen the user works on (the one with the
// mouse pointer, else the primary one), the window keeping its size. Call it once the size is
// final, before the window is shown; as with placeFrame, the window is centred again once its
// own frame shows.
void centreFrameOnScreen(QWidget* window);

// The window's frame as the window system knows it now (QWidget::frameGeometry() may lag behind
// the window manager's frame).
QRect frameOf(const QWidget& window);

// Where the window's frame stands, if the window system tells it.
std::optional<QPoint> placeOf(const QWidget& window);
