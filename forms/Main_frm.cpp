#include "Main_frm.h"

#include "Daten_unt.h"
#include "Db_frm.h"
#include "db/Script.h"
#include "sys/Exception.h"
#include "sys/Failure.h"
#include "sys/SettingsFile.h"
#include "ui/FramePlacement.h"
#include "ui/Guard.h"
#include "ui/HeaderControl.h"
#include "ui/HelpKey.h"
#include "ui/HelpWindow.h"
#include "ui/Hint.h"
#include "ui/HintHook.h"
#include "ui/Icons.h"
#include "ui/Ribbon.h"
#include "ui/StringGrid.h"
#include "ui/WindowFacade.h"
#include "ui/WindowSettings.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>
#include <utility>

namespace {

// One direction for every column of the header; the first click sorts ascending.
bool sortDescending = true;

const QString globalSuffix = QStringLiteral(". Es ist ein schwerer Ausnahmefehler aufgetreten.");
const QString showSuffix = QStringLiteral(". App-Einstellungen können nicht rekonstruiert werden.");
const std::array<int32_t, 6> defaultColumnWidths = {30, 250, 150, 250, 50, 70};
const char* const windowValues[] = {"top", "left", "width", "height"};

} // namespace

SettingsReading readSettingsFile(const QString& path)
{
    if (!QFileInfo::exists(path))
        return {};
    try {
        return {SettingsReading::State::Read, loadLines(path).lines};
    } catch (const Exception&) {
        return {SettingsReading::State::Unreadable, {}};
    }
}

Tfrm_main::Tfrm_main(QWidget* owner, std::optional<SettingsReading> settings)
    : QMainWindow(owner), startSettings_(std::move(settings))
{
    setObjectName(QStringLiteral("frm_main"));
    setWindowTitle(QStringLiteral("Archivina"));
    setHelpContext(this, 102);
    buildActions();

    auto* client = new QWidget(this);
    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    rib_main = new Ribbon(client);
    buildRibbon();
    hec_main = new HeaderControl(client);
    hec_main->setSections({QStringLiteral("ID"), QStringLiteral("Titel"), QStringLiteral("Autor"),
                           QStringLiteral("Standort"), QStringLiteral("Typ"), QStringLiteral("Kategorie")},
                          {50, 400, 100, 100, 60, 100});
    setHint(hec_main, QStringLiteral("Sortieren|Spaltenbreite bestimmen oder sortieren"));
    setHelpContext(hec_main, 102);
    strg_main = new StringGrid(6, client);
    setHelpContext(strg_main, 102);
    // The widths start as the header shows them, the grid aligned to it: when the stored widths
    // cannot be read, every later refresh applies these, never widths no one can see.
    hec_mainSectionResize();
    layout->addWidget(rib_main);
    layout->addWidget(hec_main);
    layout->addWidget(strg_main, 1);
    setCentralWidget(client);
    buildStatusBar();
    resize(909, 635);

    connect(hec_main, &HeaderControl::sectionClickedCaption, this,
            [this](int, const QString& caption) { runGuarded([&] { hec_mainSectionClick(caption); }); });
    connect(hec_main, &HeaderControl::sectionResizedByUser, this,
            [this](int) { runGuarded([this] { hec_mainSectionResize(); }); });
    connect(strg_main, &StringGrid::cellDoubleClicked, this, [this] { runGuarded([this] { strg_mainDblClick(); }); });
    connect(rib_main, &Ribbon::helpButtonClicked, this, [this] { runGuarded([this] { rib_mainHelpButtonClick(); }); });

    runGuarded([this] { FormCreate(); });
}

Tfrm_main::~Tfrm_main()
{
    // The application-wide handlers must not outlive the window they call.
    setGlobalExceptionHandler({});
    setHelpHandler({});
    Script::setStatementErrorHandler({});
    delete daten;
}

QAction* Tfrm_main::makeAction(const char* name, const char* caption, const char* hint, int picture,
                               int helpContext, void (Tfrm_main::*handler)())
{
    auto* action = new QAction(archivinaIcon(picture), QString::fromUtf8(caption), this);
    action->setObjectName(QString::fromLatin1(name));
    setHint(action, QString::fromUtf8(hint));
    action->setProperty("helpContext", helpContext);
    if (handler != nullptr)
        onTriggered(action, [this, handler] { (this->*handler)(); });
    return action;
}

void Tfrm_main::buildActions()
{
    act_neu = makeAction("act_neu", "&Neu...", "Neu|Neuer Eintrag erstellen", 0, 104, &Tfrm_main::act_neuExecute);
    act_offen = makeAction("act_offen", "&Bearbeiten...", "Bearbeiten|Eintrag bearbeiten", 2, 105,
                           &Tfrm_main::act_offenExecute);
    act_loeschen = makeAction("act_loeschen", "&Löschen...", "Löschen|Eintrag löschen", 1, 106,
                              &Tfrm_main::act_loeschenExecute);
    act_infoneu = makeAction("act_infoneu", "&Info...", "Info|Informationen über Archivina", 3, 112,
                             &Tfrm_main::act_infoneuExecute);
    act_hilfe = makeAction("act_hilfe", "&Hilfe", "Hilfe|Hilfe zum Programm", 4, 112, &Tfrm_main::act_hilfeExecute);
    act_typneu = makeAction("act_typneu", "&Mediumtyp...", "Medientyp|Medientypen verwalten", 7, 103,
                            &Tfrm_main::act_typneuExecute);
    act_kat = makeAction("act_kat", "&Kategorie...", "Kategorie|Kategorieen verwalten", 5, 103,
                         &Tfrm_main::act_katExecute);
    act_stand = makeAction("act_stand", "&Standort...", "Standorte|Standorte verwalten", 6, 103,
                           &Tfrm_main::act_standExecute);
    act_close = makeAction("act_close", "&Archivina Schliessen", "Beenden|Archivina beenden", 8, 0,
                           &Tfrm_main::act_closeExecute);
    act_bank = makeAction("act_bank", "&Datenbank", "Datenbank|Datenbank verwalten", 9, 111, &Tfrm_main::act_bankExecute);
    quick_neu = makeAction("quick_neu", "Neu", "Neu|Neues Medim anlgegen", 11, 105, &Tfrm_main::quick_neuExecute);
    quick_berbeiten = makeAction("quick_berbeiten", "Bearbeiten", "Bearbeiten|Medium bearbeiten", 12, 105,
                                 &Tfrm_main::quick_berbeitenExecute);
    act_suchen = makeAction("act_suchen", "Suchen", "Suchen|Suche ein Eintrag", 13, 107, &Tfrm_main::act_suchenExecute);
    act_quick_such = makeAction("act_quick_such", "Suchen", "Suchen|Suche einen Eintrag", 14, 107,
                                &Tfrm_main::act_quick_suchExecute);
    act_worte_such = makeAction("act_worte_such", "Stichwortsuche", "Stichwortsuche|Stichworte durchsuchen", 15, 108,
                                &Tfrm_main::act_worte_suchExecute);
    act_print = makeAction("act_print", "Drucken", "Drucken|Inventar Drucken", 16, 109, &Tfrm_main::act_printExecute);
    act_pdf = makeAction("act_pdf", "PDF-Inventar", "Drucke PDF|Drucke ein PDF-Inventar", 17, 109,
                         &Tfrm_main::act_pdfExecute);
}

void Tfrm_main::buildRibbon()
{
    rib_main->setObjectName(QStringLiteral("rib_main"));
    rib_main->setCaption(QStringLiteral("Archivina"));
    rib_main->setHint(QStringLiteral("Archivina bedienen"));
    const int daten = rib_main->addTab(QStringLiteral("Daten"), QStringLiteral("rib_daten"));
    const int extra = rib_main->addTab(QStringLiteral("Extra"), QStringLiteral("rib_extra"));
    const int hilfe = rib_main->addTab(QStringLiteral("Hilfe"), QStringLiteral("rib_help"));

    QWidget* medien = rib_main->addGroup(daten, QStringLiteral("Medien"), QStringLiteral("grp_medien"), 165);
    rib_main->addItem(medien, act_neu, QStringLiteral("&Neu..."));
    rib_main->addItem(medien, act_offen, QStringLiteral("&Bearbeiten..."));
    rib_main->addItem(medien, act_loeschen, QStringLiteral("&Löschen..."));
    rib_main->addItem(medien, act_suchen, QStringLiteral("&Suchen"));
    QWidget* meta = rib_main->addGroup(extra, QStringLiteral("Metadaten"), QStringLiteral("grp_meta"), 101);
    rib_main->addItem(meta, act_typneu, QStringLiteral("&Mediumtyp..."));
    rib_main->addItem(meta, act_kat, QStringLiteral("&Kategorie..."));
    rib_main->addItem(meta, act_stand, QStringLiteral("&Standort..."));
    // Every access key once on the tab: "Standort" has S and "Datenbank" D.
    QWidget* bank = rib_main->addGroup(extra, QStringLiteral("Datenbank"), QStringLiteral("grp_bank"), 110);
    rib_main->addItem(bank, act_worte_such, QStringLiteral("Stich&wortsuche"));
    rib_main->addItem(bank, act_bank, QStringLiteral("&Datenbank"));
    QWidget* drucken = rib_main->addGroup(extra, QStringLiteral("Drucken"), QStringLiteral("rib_print"), 102);
    rib_main->addItem(drucken, act_print, QStringLiteral("D&rucken"));
    rib_main->addItem(drucken, act_pdf, QStringLiteral("&PDF-Inventar"));
    QWidget* help = rib_main->addGroup(hilfe, QStringLiteral("Hilfe"), QStringLiteral("grp_help"), 69);
    rib_main->addItem(help, act_hilfe, QStringLiteral("&Hilfe"));
    rib_main->addItem(help, act_infoneu, QStringLiteral("&Info..."));
    rib_main->setActiveTab(hilfe);

    rib_main->setApplicationButton(QStringLiteral("&Archivina Schliessen"), archivinaIcon(8),
                                   QStringLiteral("Archivina Schliessen"));
    QMenu* menu = rib_main->applicationMenu();
    menu->addAction(act_bank);
    menu->addAction(act_stand);
    menu->addAction(act_kat);
    menu->addAction(act_typneu);
    menu->addSeparator();
    menu->addAction(act_hilfe);
    menu->addSeparator();
    menu->addAction(act_close);
    rib_main->addQuickAccess(quick_neu, QStringLiteral("&Neu"));
    rib_main->addQuickAccess(quick_berbeiten, QStringLiteral("&Bearbeiten"));
    rib_main->addQuickAccess(act_quick_such, QStringLiteral("&Suchen"));
}

void Tfrm_main::buildStatusBar()
{
    stab_archivina = new QStatusBar(this);
    stab_archivina->setObjectName(QStringLiteral("stab_archivina"));
    stab_archivina->setSizeGripEnabled(false);
    setHelpContext(stab_archivina, 102);
    for (size_t i = 0; i < panels_.size(); ++i) {
        panels_[i] = new QLabel(stab_archivina);
        panels_[i]->setFixedWidth(i == 0 ? 300 : 200);
        panels_[i]->setFrameShape(QFrame::StyledPanel);
        stab_archivina->addWidget(panels_[i]);
    }
    setStatusBar(stab_archivina);
    hintHook_ = new HintHook(this);
    connect(hintHook_, &HintHook::hintChanged, this, [this](const QString& hint) { ape_mainHint(hint); });
}

QString Tfrm_main::statusPanelText(int panel) const
{
    return panels_.at(static_cast<size_t>(panel))->text();
}

void Tfrm_main::FormCreate()
{
    setGlobalExceptionHandler([this](const Exception& e) { onAppException(e); });
    Script::setStatementErrorHandler([this](const Exception& e) { onAppException(e); });
    daten = new Daten();
    setHelpHandler([this](const QString& topic) { onAppHelp(topic); });
    const SettingsReading settings =
        startSettings_ ? *startSettings_ : readSettingsFile(settingsFilePath(getSettingsFolder()));
    if (settings.state == SettingsReading::State::Missing) {
        windowFacade().information(
            this, QStringLiteral("Datenbankdaten existieren noch nicht. Legen Sie zuerst eine Datenbank an."));
        act_bankExecute();
        return;
    }
    // A file that cannot be read leaves the program where a missing one does: the connection
    // command tells the user what is wrong with it and lets them write a new one.
    if (settings.state == SettingsReading::State::Unreadable) {
        act_bankExecute();
        return;
    }
    const QStringList& lines = settings.lines;
    if (lines.size() < 4)
        throw Exception(QStringLiteral("Listenindex überschreitet das Maximum (%1)").arg(lines.size()));
    settingsGiven_ = true;
    if (daten->db_open(toAnsi(lines[0]), toAnsi(lines[1]), toAnsi(lines[2]), toAnsi(lines[3]))) {
        // The list on its way to the window since the start: the window gets ready to show while
        // the server works, and the rows come in just before it shows (see setVisible).
        if (daten->list_ahead())
            schemaOfListAhead_ = lines[3];
        else
            showList(lines[3]);
    }
}

void Tfrm_main::showList(const QString& schema)
{
    fillList();
    listJustRead_ = true;
    panels_[1]->setText(schema);
}

// The show step runs before the window is mapped, as it appears: a window that is not created
// yet is placed by its frame, so it appears where it was closed.
void Tfrm_main::setVisible(bool visible)
{
    if (visible && !shown_) {
        shown_ = true;
        if (schemaOfListAhead_)
            showWhileTheListComes();
        else
            runGuarded([this] { FormShow(); });
    }
    QMainWindow::setVisible(visible);
}

void Tfrm_main::FormShow()
{
    openListAtShow();
    restoreWindow();
}

// Right after creation read the whole list, opening it again would only make the server run the
// statement once more for a result that nobody reads. A connection that was never given settings
// (the dialog cancelled, or what it was given not stored) stays closed: it names no user to log in
// as, and there is no catalogue to show before the user names one.
void Tfrm_main::openListAtShow()
{
    runGuarded([&] {
        guarded(showSuffix, [this] {
            if (daten != nullptr && settingsGiven_ && !listJustRead_)
                daten->liste_open();
        });
    });
}

// A start whose connection fails keeps the window's place and column widths all the same: they
// do not depend on the database, and the next close stores them again.
void Tfrm_main::restoreWindow()
{
    guarded(showSuffix, [this] {
        restoreWindowSettings();
        rib_main->setActiveTab(0);
        applyColumnWidths();
    });
}

// Creation and show while the server still works on the list: the window's own settings and its
// native window get ready first, then the rows come in. Whatever failed is said in the order in
// which creation and show say it when the list is read first.
void Tfrm_main::showWhileTheListComes()
{
    std::exception_ptr windowFailure;
    try {
        restoreWindow();
    } catch (...) {
        windowFailure = std::current_exception();
    }
    winId();
    runGuarded([this] { showList(*std::exchange(schemaOfListAhead_, std::nullopt)); });
    openListAtShow();
    if (windowFailure)
        runGuarded([&] { std::rethrow_exception(windowFailure); });
}

void Tfrm_main::restoreWindowSettings()
{
    WindowSettings settings;
    if (!settings.keyExists()) {
        settings.createKey();
        columnWidths = defaultColumnWidths;
        return;
    }
    // The values are the frame's, as the close stores them. Numbers that no screen can show
    // give a window on a screen, and the close then stores that one. A size stored alone (by a
    // close where the window's place was not known) opens where the window system puts it.
    const bool sizeAlone = !settings.hasValue(QStringLiteral("top")) && !settings.hasValue(QStringLiteral("left"))
        && settings.hasValue(QStringLiteral("width"));
    if (sizeAlone) {
        sizeFrame(this, QSize(settings.readInteger(QStringLiteral("width")),
                              settings.readInteger(QStringLiteral("height"))));
    } else {
        std::array<int32_t, 4> window{};
        for (size_t i = 0; i < window.size(); ++i)
            window[i] = settings.readInteger(QString::fromLatin1(windowValues[i]));
        placeFrame(this, StoredFrame{window[1], window[0], window[2], window[3]});
    }
    // A column of width 0 is hidden, and the close would store it so for good: like a width no
    // screen shows, it gets its default.
    for (size_t i = 0; i < columnWidths.size(); ++i) {
        const int32_t width = settings.readInteger(QStringLiteral("column%1").arg(i));
        columnWidths[i] = width > 0 && width <= widestScreen() ? width : defaultColumnWidths[i];
    }
}

void Tfrm_main::closeEvent(QCloseEvent* event)
{
    bool canClose = false;
    runGuarded([&] { canClose = FormClose(); });
    if (canClose)
        event->accept();
    else
        event->ignore();
}

bool Tfrm_main::FormClose()
{
    if (daten != nullptr) {
        try {
            daten->db_close();
        } catch (const Exception& e) {
            onAppException(e);
            return false;
        }
        delete daten;
        daten = nullptr;
    }
    // The window closes even when its settings cannot be stored; the failure is reported.
    runGuarded([this] { storeWindowSettings(); });
    HelpWindow::closeOpen();
    return true;
}

void Tfrm_main::storeWindowSettings()
{
    WindowSettings settings;
    if (!settings.keyExists())
        return;
    // A place the window system does not tell is not stored: the one stored before stays.
    if (const std::optional<QPoint> place = placeOf(*this)) {
        settings.writeInteger(QStringLiteral("top"), place->y());
        settings.writeInteger(QStringLiteral("left"), place->x());
    }
    const QRect frame = frameOf(*this);
    settings.writeInteger(QStringLiteral("width"), frame.width());
    settings.writeInteger(QStringLiteral("height"), frame.height());
    for (size_t i = 0; i < columnWidths.size(); ++i) {
        columnWidths[i] = hec_main->sectionWidth(static_cast<int>(i));
        settings.writeInteger(QStringLiteral("column%1").arg(i), columnWidths[i]);
    }
}

// Another PC's work that a step met (a row it deleted or changed) is no fault of the program: it
// is said as it is.
void Tfrm_main::onAppException(const Exception& e)
{
    const Exception::Cause cause = e.cause();
    const bool otherPc = cause == Exception::Cause::RowGone || cause == Exception::Cause::ReferenceGone
                         || cause == Exception::Cause::ChangedElsewhere;
    windowFacade().error(this, otherPc ? e.message() : e.message() + globalSuffix);
}

void Tfrm_main::onAppHelp(const QString& topic)
{
    HelpWindow::showTopic(topic);
}

void Tfrm_main::act_hilfeExecute()
{
    windowFacade().help(QStringLiteral("101"));
}

void Tfrm_main::rib_mainHelpButtonClick()
{
    windowFacade().help(QStringLiteral("102"));
}

QString Tfrm_main::getSettingsFolder()
{
    return guarded(QStringLiteral(". Pfad konnte nicht ermittelt werden."), [] { return settingsFolder(); });
}

void Tfrm_main::fillGrid(const Lists& lists)
{
    strg_main->setRowCount(static_cast<int>(lists[0].size()));
    for (int i = 0; i < 6; ++i)
        strg_main->setColumn(i, lists[static_cast<size_t>(i)]);
}

// The grid lets go of the rows it shows once the server has answered, so that the old and the
// new rows never take the memory together; a failure after that leaves one empty row. The new
// lists make room for as many rows as the grid had: a sort or a refresh brings as many back, and
// the lists then never grow by copying.
void Tfrm_main::refillGrid(const std::function<void(Lists&, const std::function<void()>& answered)>& read)
{
    Lists lists;
    bool released = false;
    try {
        read(lists, [&] {
            const int rows = strg_main->rowCount();
            strg_main->clearCells();
            released = true;
            for (QStringList& list : lists)
                list.reserve(rows);
        });
    } catch (...) {
        if (released)
            strg_main->setRowCount(1);
        throw;
    }
    fillGrid(lists);
}

void Tfrm_main::fillList()
{
    if (daten == nullptr) {
        windowFacade().error(this, QStringLiteral("DB Zugriff nicht möglich"));
        return;
    }
    refillGrid([this](Lists& l, const std::function<void()>& answered) {
        daten->get_mediumListe(l[0], l[1], l[2], l[3], l[4], l[5], answered);
    });
}

void Tfrm_main::applyColumnWidths()
{
    for (int i = 0; i < 6; ++i)
        hec_main->setSectionWidth(i, columnWidths[static_cast<size_t>(i)]);
    alignGridToHeader();
}

void Tfrm_main::hec_mainSectionResize()
{
    for (int i = 0; i < 6; ++i)
        columnWidths[static_cast<size_t>(i)] = hec_main->sectionWidth(i);
    alignGridToHeader();
}

// Each grid column one pixel narrower than its header section: the grid line is the pixel.
void Tfrm_main::alignGridToHeader()
{
    for (int i = 0; i < 6; ++i)
        strg_main->setGridColumnWidth(i, hec_main->sectionWidth(i) - 1);
}

void Tfrm_main::strg_mainDblClick()
{
    act_offen->trigger();
}

void Tfrm_main::act_closeExecute()
{
    close();
}

void Tfrm_main::ape_mainHint(const QString& hint)
{
    panels_[0]->setText(hint);
}

void Tfrm_main::hec_mainSectionClick(const QString& caption)
{
    if (daten == nullptr) {
        windowFacade().error(this, QStringLiteral("DB Zugriff nicht möglich"));
        return;
    }
    sortDescending = !sortDescending;
    const AnsiString column = toAnsi(caption);
    refillGrid([&](Lists& l, const std::function<void()>& answered) {
        daten->medlist_sort(l[0], l[1], l[2], l[3], l[4], l[5], column, sortDescending, answered);
    });
}

void Tfrm_main::search(const QString& caption, const QString& noDataMessage,
                       void (Daten::*find)(QStringList&, QStringList&, QStringList&, QStringList&, QStringList&,
                                           QStringList&, AnsiString, const std::function<void()>&))
{
    const QString text = windowFacade().input(this, caption, QStringLiteral("Suchbegriff"), QStringLiteral("%%"));
    const AnsiString pattern = toAnsi(text);
    if (daten == nullptr) {
        windowFacade().error(this, noDataMessage);
        return;
    }
    // GCC 12 checks the member access of a member-function-pointer call inside a lambda against
    // the wrong address: its vptr check reads a neighbouring object and reports it as no
    // Tfrm_main (a small program without Qt shows the same). The call itself is sound, so only
    // that check is left out here.
    refillGrid([&](Lists& l, const std::function<void()>& answered) __attribute__((no_sanitize("vptr"))) {
        (daten->*find)(l[0], l[1], l[2], l[3], l[4], l[5], pattern, answered);
    });
}

void Tfrm_main::act_suchenExecute()
{
    search(QStringLiteral("Suche einen Eintrag"), QStringLiteral("Die Suche ist zur Zeit nicht möglich"), &Daten::med_such);
}

void Tfrm_main::act_quick_suchExecute()
{
    act_suchenExecute();
}

void Tfrm_main::act_worte_suchExecute()
{
    search(QStringLiteral("Durchsuche die Stichworte"), QStringLiteral("Die Suche in den Stichworten ist gescheitert."),
           &Daten::stichwort_such);
}

void Tfrm_main::act_printExecute()
{
    if (daten != nullptr)
        daten->infentar_print(false);
}

void Tfrm_main::act_pdfExecute()
{
    if (daten != nullptr)
        daten->infentar_print(true);
}

void Tfrm_main::act_bankExecute()
{
    // Without a data-access object (lost in a failed close) the window gets a new one here.
    if (daten == nullptr)
        daten = new Daten();
    Tfrm_db dialog(this);
    const QString path = settingsFilePath(getSettingsFolder());
    const bool fileExists = QFileInfo::exists(path);
    TextLines settings;
    if (fileExists) {
        // A file that cannot be read is reported and leaves the fields empty: OK writes a new one.
        try {
            settings = loadLines(path);
        } catch (const Exception& e) {
            windowFacade().error(this, e.message());
        }
        // A short file is shown as far as it goes, so the user can repair it here.
        const QStringList& l = settings.lines;
        dialog.edt_user->setText(l.value(0));
        dialog.edt_pwd->setText(l.value(1));
        dialog.edt_schema->setText(l.value(3));
        dialog.edt_server->setText(l.value(2));
    } else {
        windowFacade().error(this, QStringLiteral("Datenbankdatei wird nicht gefunden!"));
    }
    // The dialog's tests work on the live connection; a cancelled dialog puts it back as it was, so
    // that the window never writes into a schema other than the one it shows.
    const Daten::ConnectionState before = daten->connection_state();
    const bool confirmed = windowFacade().runModal(dialog) == QDialog::Accepted;
    settings.lines = {dialog.edt_user->text(), dialog.edt_pwd->text(), dialog.edt_server->text(),
                      dialog.edt_schema->text()};
    // Settings that cannot be stored are not taken either: the window stays on its connection.
    if (!confirmed || !saveSettings(path, settings)) {
        daten->restore_connection(before);
        return;
    }
    const QStringList& lines = settings.lines;
    settingsGiven_ = true;
    if (fileExists)
        daten->db_stop();
    daten->db_open(toAnsi(lines[0]), toAnsi(lines[1]), toAnsi(lines[2]), toAnsi(lines[3]));
    panels_[1]->setText(lines[3]);
    fillList();
}

// False when the file cannot be written, after the global handler has said why.
bool Tfrm_main::saveSettings(const QString& path, const TextLines& settings)
{
    try {
        saveLines(path, settings.lines, settings.encoding);
    } catch (const Exception& e) {
        onAppException(e);
        return false;
    }
    return true;
}
