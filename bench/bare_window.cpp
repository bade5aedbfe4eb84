// bare_window: what a Qt Widgets main window costs to appear, the floor under the program's
// start-up in launch_bench: a main window of the program's size holding an empty table with the
// program's six column titles, nothing else (no database, no settings, no icons). It ends as the
// program does, when its window is closed.
#include <QApplication>
#include <QMainWindow>
#include <QTableWidget>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QMainWindow window;
    // A title of its own, so that the two are told apart on the desktop.
    window.setWindowTitle(QStringLiteral("Bare window"));
    auto* table = new QTableWidget(0, 6, &window);
    table->setHorizontalHeaderLabels({QStringLiteral("ID"), QStringLiteral("Titel"), QStringLiteral("Autor"),
                                      QStringLiteral("Standort"), QStringLiteral("Typ"),
                                      QStringLiteral("Kategorie")});
    window.setCentralWidget(table);
    window.resize(909, 635);
    window.show();
    return QApplication::exec();
}
