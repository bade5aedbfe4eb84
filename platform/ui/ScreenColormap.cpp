#include "ScreenColormap.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPlatformSurfaceEvent>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace {

// The X connection of a program that runs on X11; null on any other platform. Qt's offscreen
// platform also answers for the X11 interface (its GLX variant), with no connection behind it.
xcb_connection_t* xcbConnection()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr ? x11->connection() : nullptr;
}

template <class Reply>
using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

void shareScreenColormap(xcb_connection_t* connection, xcb_window_t window)
{
    const ReplyPtr<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window), nullptr),
        &std::free);
    const ReplyPtr<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr), &std::free);
    if (!attributes || !geometry)
        return;
    for (auto screens = xcb_setup_roots_iterator(xcb_get_setup(connection)); screens.rem; xcb_screen_next(&screens)) {
        const xcb_screen_t& screen = *screens.data;
        // Another visual (a translucent window's) needs the colormap Qt made for it.
        if (screen.root != geometry->root || screen.root_visual != attributes->visual)
            continue;
        const uint32_t colormap = screen.default_colormap;
        xcb_change_window_attributes(connection, window, XCB_CW_COLORMAP, &colormap);
    }
}

// Catches each native window as it is made, before it is shown.
class ColormapFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::PlatformSurface
            && static_cast<QPlatformSurfaceEvent*>(event)->surfaceEventType() == QPlatformSurfaceEvent::SurfaceCreated) {
            auto* window = qobject_cast<QWindow*>(watched);
            if (xcb_connection_t* connection = xcbConnection(); window != nullptr && connection != nullptr)
                shareScreenColormap(connection, static_cast<xcb_window_t>(window->winId()));
        }
        return false;
    }
};

} // namespace

void useScreenColormap()
{
    if (xcbConnection() != nullptr)
        qGuiApp->installEventFilter(new ColormapFilter(qGuiApp));
}
