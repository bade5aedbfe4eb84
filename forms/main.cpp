#include "Application.h"
#include "Main_frm.h"
#include "Medium_db.h"
#include "sys/Exception.h"
#include "ui/WindowFacade.h"

#include <QApplication>

// The entry point's own handlers end the program after an error box; failures inside the
// main window's handlers and the event loop never reach them (the guard routes those).
int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    try {
        initialiseApplication();
        dat_medium = new Tdat_medium();
        auto* frm_main = new Tfrm_main();
        frm_main->setAttribute(Qt::WA_DeleteOnClose);
        frm_main->show();
        QApplication::exec();
    } catch (const Exception& e) {
        windowFacade().error(nullptr, e.message() + QStringLiteral(". Programm Archivina kann nicht gestartet werden."));
    } catch (...) {
        const Exception crash(QStringLiteral("Es ist ein nicht abgefangener Fehler aufgetreten"));
        windowFacade().error(nullptr, crash.message() + QStringLiteral(". Programm Archivina ist abgestürzt."));
    }
    return 0;
}
