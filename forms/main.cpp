#include "Application.h"
#include "Daten_unt.h"
#include "Main_frm.h"
#include "Medium_db.h"
#include "StartAhead.h"
#include "db/HeadStart.h"
#include "sys/Exception.h"
#include "ui/WindowFacade.h"

#include <QApplication>

#include <memory>
#include <optional>
#include <utility>

// The entry point's own handlers end the program after an error box; failures inside the
// main window's handlers and the event loop never reach them (the guard routes those).
int main(int argc, char** argv)
{
    // Before anything else, on this one thread: the server works on the list while the program
    // sets itself up.
    std::optional<SettingsReading> settings = readStartSettings();
    std::unique_ptr<HeadStart> headStart = listAhead(settings);
    QApplication application(argc, argv);
    try {
        initialiseApplication();
        dat_medium = new Tdat_medium();
        Daten().take_list_ahead(std::move(headStart));
        auto* frm_main = new Tfrm_main(nullptr, std::move(settings));
        frm_main->setAttribute(Qt::WA_DeleteOnClose);
        frm_main->show();
        QApplication::exec();
        // The window is gone with the loop; the data module goes after it, as the application ends.
        delete std::exchange(dat_medium, nullptr);
    } catch (const Exception& e) {
        windowFacade().error(nullptr, e.message() + QStringLiteral(". Programm Archivina kann nicht gestartet werden."));
    } catch (...) {
        const Exception crash(QStringLiteral("Es ist ein nicht abgefangener Fehler aufgetreten"));
        windowFacade().error(nullptr, crash.message() + QStringLiteral(". Programm Archivina ist abgestürzt."));
    }
    return 0;
}
