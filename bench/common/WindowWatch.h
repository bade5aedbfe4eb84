#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>

struct xcb_connection_t;

// The X display of $DISPLAY, watched for the top-level windows that a process draws: the first
// drawing of a whole window is what a user first sees of it, its contents complete. Needs the
// DAMAGE extension (Xvfb and every X server of a desktop have it). Failures throw
// std::runtime_error.
class WindowWatch {
public:
    WindowWatch();
    ~WindowWatch();
    WindowWatch(const WindowWatch&) = delete;
    WindowWatch& operator=(const WindowWatch&) = delete;

    struct Drawn {
        uint32_t window = 0;
        bool dialog = false;  // a dialog or a box (transient or of the dialog type), no main window
        std::string title;
    };
    // Waits until the process `pid` first draws one of its top-level windows whole; fails when
    // the process ends first (its pidfd turns readable) or after `timeoutMs`. Only windows made
    // after the watch began count: start the process after making the watch.
    Drawn waitForDrawing(pid_t pid, int pidfd, int timeoutMs);

    // Asks the window to close as the window manager's close button does (WM_DELETE_WINDOW).
    void askToClose(uint32_t window);

private:
    uint32_t atom(const char* name) const;
    uint32_t processOf(uint32_t window) const;
    Drawn describe(uint32_t window) const;

    xcb_connection_t* connection_ = nullptr;
    uint32_t root_ = 0;
    uint8_t damageNotify_ = 0;
};
