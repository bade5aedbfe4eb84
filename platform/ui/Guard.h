#pragma once

#include <functional>

class Exception;
class QAbstractButton;
class QAction;

// Qt lets no exception cross its event loop, so every handler runs inside runGuarded, which
// hands what it throws to the application's global handler.

// The application's handler for every failure that no handler caught; the main window
// installs it. Until then a failure is shown as an error box with its bare message.
void setGlobalExceptionHandler(std::function<void(const Exception&)> handler);

// Runs a handler. An Exception reaches the global handler as it is, the silent abort (EAbort)
// nowhere, and any other failure as Exception("Externe Exception EEFFACE").
void runGuarded(const std::function<void()>& handler);

// Shows a failure that a handler caught and goes on from, as the global handler shows it.
void reportFailure(const Exception& failure);

// Connect a callable to an action's triggered or a button's clicked signal through runGuarded.
// The connection ends with the action or button.
void onTriggered(QAction* action, std::function<void()> handler);
void onClicked(QAbstractButton* button, std::function<void()> handler);
