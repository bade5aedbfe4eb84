#pragma once

#include "GuiTest.h"
#include "db/Link.h"

#include <functional>
#include <vector>

// The start as the entry point makes it: the settings file read once, the catalogue's list asked
// for before anything else so that the server works on it while the window is built, then the
// window created with the same reading and shown.
class StartTest : public GuiTest {
protected:
    // What the user sees of one start: the boxes in their order, the titles in the grid and the
    // schema in the status bar.
    struct Seen {
        QStringList boxes;
        QStringList titles;
        QString schema;
        bool operator==(const Seen&) const = default;
    };

    // The start with a fresh data module, as the program starts; `ahead` as the entry point does.
    // The connection waits for the server as long as the test says; `creating` runs just before
    // the window is made. Dialogs at the start are cancelled, as a user who only looks would.
    Seen start(bool ahead, const std::function<void()>& creating = {});

    unsigned connectTimeout = LinkSettings::defaultConnectTimeoutSeconds;
    unsigned ioTimeout = LinkSettings::defaultIoTimeoutSeconds;
    // Seconds from the last start's beginning to each of its boxes.
    std::vector<double> boxSeconds;
};
