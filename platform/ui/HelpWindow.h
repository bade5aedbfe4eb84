#pragma once

#include <QString>

class QWidget;

// The program's help viewer: a window of its own, titled "Archivina Hilfe", that shows one help
// topic. A topic is a help context number ("101" to "112") or a help keyword of the medium
// editor's fields.
class HelpWindow {
public:
    // Closes an open help window (found by its title) and opens a new one on the topic.
    static void showTopic(const QString& topic);
    // Closes the window titled "Archivina Hilfe", if there is one.
    static void closeOpen();
    // The open help window, or nullptr.
    static QWidget* openWindow();
    // The resource path of the topic's page; empty when the topic has none.
    static QString topicFile(const QString& topic);
};
