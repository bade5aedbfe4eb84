#include "WindowWatch.h"

#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <stdexcept>

namespace {

template <class T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <class T>
Reply<T> reply(T* value)
{
    return Reply<T>(value, &std::free);
}

} // namespace

WindowWatch::WindowWatch() : connection_(xcb_connect(nullptr, nullptr))
{
    if (xcb_connection_has_error(connection_) != 0) {
        xcb_disconnect(connection_);
        throw std::runtime_error("no X display to watch (DISPLAY, XAUTHORITY)");
    }
    const xcb_query_extension_reply_t* damage = xcb_get_extension_data(connection_, &xcb_damage_id);
    if (damage == nullptr || damage->present == 0) {
        xcb_disconnect(connection_);
        throw std::runtime_error("the X display has no DAMAGE extension");
    }
    // The server reports damage only to clients that said which version they speak.
    reply(xcb_damage_query_version_reply(connection_, xcb_damage_query_version(connection_, 1, 1), nullptr));
    damageNotify_ = damage->first_event + XCB_DAMAGE_NOTIFY;
    root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    // Every new top-level window is created as a child of the root window.
    const uint32_t events = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &events);
    xcb_flush(connection_);
}

WindowWatch::~WindowWatch()
{
    xcb_disconnect(connection_);
}

uint32_t WindowWatch::atom(const char* name) const
{
    const auto answer = reply(xcb_intern_atom_reply(
        connection_, xcb_intern_atom(connection_, 0, static_cast<uint16_t>(std::char_traits<char>::length(name)), name),
        nullptr));
    return answer ? answer->atom : uint32_t{XCB_ATOM_NONE};
}

uint32_t WindowWatch::processOf(uint32_t window) const
{
    const auto pid = reply(xcb_get_property_reply(
        connection_, xcb_get_property(connection_, 0, window, atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 0, 1), nullptr));
    if (!pid || xcb_get_property_value_length(pid.get()) != 4)
        return 0;
    return *static_cast<const uint32_t*>(xcb_get_property_value(pid.get()));
}

WindowWatch::Drawn WindowWatch::describe(uint32_t window) const
{
    Drawn drawn;
    drawn.window = window;
    const auto transient = reply(xcb_get_property_reply(
        connection_, xcb_get_property(connection_, 0, window, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 0, 1),
        nullptr));
    const auto types = reply(xcb_get_property_reply(
        connection_, xcb_get_property(connection_, 0, window, atom("_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 0, 16),
        nullptr));
    const auto* type = types ? static_cast<const uint32_t*>(xcb_get_property_value(types.get())) : nullptr;
    const int typeCount = types ? xcb_get_property_value_length(types.get()) / 4 : 0;
    drawn.dialog = (transient && xcb_get_property_value_length(transient.get()) > 0)
                   || std::find(type, type + typeCount, atom("_NET_WM_WINDOW_TYPE_DIALOG")) != type + typeCount;
    const auto title = reply(xcb_get_property_reply(
        connection_, xcb_get_property(connection_, 0, window, atom("_NET_WM_NAME"), atom("UTF8_STRING"), 0, 256),
        nullptr));
    if (title)
        drawn.title.assign(static_cast<const char*>(xcb_get_property_value(title.get())),
                           static_cast<size_t>(xcb_get_property_value_length(title.get())));
    return drawn;
}

WindowWatch::Drawn WindowWatch::waitForDrawing(pid_t pid, int pidfd, int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        while (const auto event = reply(xcb_poll_for_event(connection_))) {
            const uint8_t type = event->response_type & 0x7f;
            if (type == XCB_CREATE_NOTIFY) {
                const auto* created = reinterpret_cast<const xcb_create_notify_event_t*>(event.get());
                // Watched from its creation on, before the window can be mapped and drawn; the
                // server drops the watch with the window.
                xcb_damage_create(connection_, xcb_generate_id(connection_), created->window,
                                  XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
                xcb_flush(connection_);
            } else if (type == damageNotify_) {
                const auto* damaged = reinterpret_cast<const xcb_damage_notify_event_t*>(event.get());
                // The program draws a new window whole at once. Before that, the server reports
                // thin strips at the edges while the window manager frames and places it.
                const bool whole = damaged->area.x == 0 && damaged->area.y == 0
                                   && damaged->area.width == damaged->geometry.width
                                   && damaged->area.height == damaged->geometry.height;
                // Window manager frames and the windows of earlier processes carry no such pid.
                if (whole && processOf(damaged->drawable) == static_cast<uint32_t>(pid))
                    return describe(damaged->drawable);
            }
        }
        if (xcb_connection_has_error(connection_) != 0)
            throw std::runtime_error("the X display went away");
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0)
            throw std::runtime_error("the program drew no window within " + std::to_string(timeoutMs / 1000) + " s");
        pollfd waits[] = {{xcb_get_file_descriptor(connection_), POLLIN, 0}, {pidfd, POLLIN, 0}};
        poll(waits, 2, static_cast<int>(left));
        if ((waits[1].revents & POLLIN) != 0)
            throw std::runtime_error("the program ended before it drew a window");
    }
}

void WindowWatch::askToClose(uint32_t window)
{
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = atom("WM_PROTOCOLS");
    message.data.data32[0] = atom("WM_DELETE_WINDOW");
    message.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(connection_, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
    xcb_flush(connection_);
}
