#pragma once

#include "BenchServer.h"

#include <QTemporaryDir>

// The home of a benchmark that runs the program's windows: made before the application object,
// it gives the process a temporary data and configuration folder, so that the user's own
// settings are neither read nor changed, and the offscreen platform unless QT_QPA_PLATFORM
// names another.
class ProgramHome {
public:
    ProgramHome();

    // After the application object exists: the program's application-wide settings and a
    // settings file that names the server and its schema, as the program finds it at start-up.
    void startProgram(const BenchServer& server) const;

private:
    QTemporaryDir folder_;
};
