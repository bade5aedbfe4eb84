#include "Application.h"

#include "ui/HelpKey.h"
#include "ui/Icons.h"
#include "ui/ScreenColormap.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {

// Qt's own dialogs and standard buttons (print and file dialogs, "Abbrechen", "Speichern", their
// messages) speak German like the rest of the program, whatever language the desktop has.
void useGermanQtTexts()
{
    auto* translator = new QTranslator(qApp);
    if (translator->load(QLocale(QLocale::German, QLocale::Germany), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

} // namespace

void initialiseApplication()
{
    // No display name: on X11 Qt appends it to every window title that does not end in it
    // ("Suche einen Eintrag — Archivina"), and the titles are to be exactly the captions. Boxes
    // take the application name as their title instead.
    QApplication::setApplicationName(QStringLiteral("Archivina"));
    useScreenColormap();
    useGermanQtTexts();
    useIconTheme();
    QApplication::setWindowIcon(applicationIcon());
    qApp->installEventFilter(new HelpKey(qApp));
}
