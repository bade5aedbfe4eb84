#include "Medium_frm.h"

#include "Daten_unt.h"
#include "LookupCombo.h"
#include "MediumInput.h"
#include "sys/ChangedElsewhereText.h"
#include "sys/Exception.h"
#include "ui/Guard.h"
#include "ui/HelpKey.h"
#include "ui/Hint.h"
#include "ui/Icons.h"
#include "ui/MemoLines.h"
#include "ui/WindowFacade.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <optional>

namespace {

// Windows' standard colour of an inactive caption, which marks the key field as not editable.
const QColor inactiveCaption(191, 205, 219);

template <class W>
W* named(W* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

} // namespace

Tfrm_medium::Tfrm_medium(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frm_medium"));
    setWindowTitle(QStringLiteral("Medium eingeben"));
    setHelpContext(this, 104);
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPixelSize(11);
    setFont(tahoma);
    setFixedSize(638, 536);

    tab_medium = named(new QTabWidget(this), "tab_medium");
    tab_medium->setGeometry(0, 0, 638, 489);
    setHelpContext(tab_medium, 105);
    buildMediumTab();
    buildBeschreibTab();
    buildAusleiTab();
    buildButtons();
    setTabOrders();
    tab_medium->setCurrentIndex(0);

    // In the order of the pages. The period goes with the medium's own data, as the creator stores it.
    const std::initializer_list<QWidget*> mediumData = {edt_name, edt_autor, cbo_standort, edt_jahr,
                                                        edt_isbn, cbo_typ,   cbo_kategorie};
    for (QWidget* control : mediumData)
        watch(control, &Tfrm_medium::medium_changed);
    watch(mem_stichwort, &Tfrm_medium::stichwort_changed);
    watch(mem_beschrieb, &Tfrm_medium::medium_changed);
    watch(edt_auslei, &Tfrm_medium::leihe_changed);
    watch(dat_datum, &Tfrm_medium::leihe_changed);
    watch(edt_tage, &Tfrm_medium::medium_changed);
    runGuarded([this] { FormCreate(); });
}

// The controls' signals must not reach the members after they are gone: the base classes
// destroy the controls later.
Tfrm_medium::~Tfrm_medium()
{
    for (const auto& [control, flag] : watched_)
        control->disconnect(this);
}

QLineEdit* Tfrm_medium::labelledEdit(QWidget* page, const QString& label, const QRect& place)
{
    auto* caption = new QLabel(label, page);
    caption->setGeometry(place.left(), place.top() - 16, place.width(), 14);
    auto* edit = new QLineEdit(page);
    edit->setGeometry(place);
    caption->setBuddy(edit);
    return edit;
}

QComboBox* Tfrm_medium::comboBox(QWidget* page, const QRect& place)
{
    auto* combo = new LookupComboBox(page);
    combo->readList = [this, combo] { return readListAgain(*combo); };
    combo->setEditable(true);
    // The items run parallel to a key list: neither the control nor the Enter key may add or
    // reorder them.
    combo->setInsertPolicy(QComboBox::NoInsert);
    // Nor may leaving the box choose an entry: Qt would select the first entry named like the
    // text, which moves a medium between two entries of the same name.
    QObject::disconnect(combo->lineEdit(), &QLineEdit::editingFinished, combo, nullptr);
    combo->setGeometry(place);
    return combo;
}

QPushButton* Tfrm_medium::addButton(QWidget* page, const QRect& place, const QString& hint, Handler onClick)
{
    auto* button = new QPushButton(page);
    button->setGeometry(place);
    button->setIcon(resourceIcon(QStringLiteral(":/icons/return-key.svg")));
    button->setIconSize(QSize(31, 31));
    button->setAutoDefault(false);
    setHint(button, hint);
    onClicked(button, [this, onClick] { (this->*onClick)(); });
    return button;
}

void Tfrm_medium::buildMediumTab()
{
    tab_titel = named(new QWidget, "tab_titel");
    setHelpContext(tab_titel, 105);
    tab_medium->addTab(tab_titel, QStringLiteral("Medium"));
    QWidget* page = tab_titel;

    edt_pk = named(new QLineEdit(page), "edt_pk");
    edt_pk->setGeometry(3, 16, 70, 21);
    edt_pk->setReadOnly(true);
    QPalette greyed = edt_pk->palette();
    greyed.setColor(QPalette::Base, inactiveCaption);
    edt_pk->setPalette(greyed);

    edt_name = named(labelledEdit(page, QStringLiteral("Titel"), QRect(3, 56, 622, 21)), "edt_name");
    setHelpKeyword(edt_name, QStringLiteral("Titel eingeben"));
    edt_autor = named(labelledEdit(page, QStringLiteral("Autor"), QRect(3, 104, 622, 21)), "edt_autor");
    setHelpKeyword(edt_autor, QStringLiteral("Autor erfassen"));

    lbl_standort = named(new QLabel(QStringLiteral("Standort"), page), "lbl_standort");
    lbl_standort->move(3, 136);
    cbo_standort = named(comboBox(page, QRect(3, 155, 326, 21)), "cbo_standort");
    lbl_standort->setBuddy(cbo_standort);
    setHint(cbo_standort, QStringLiteral("Standort"));
    btn_eingabe_ort = named(addButton(page, QRect(335, 144, 34, 34), QStringLiteral("Standort|Speichert einen neuen Standort"),
                                      &Tfrm_medium::btn_eingabe_ortClick),
                            "btn_eingabe_ort");

    edt_jahr = named(labelledEdit(page, QStringLiteral("Jahr"), QRect(3, 200, 238, 21)), "edt_jahr");
    setHelpKeyword(edt_jahr, QStringLiteral("Jahrzahl"));
    edt_isbn = named(labelledEdit(page, QStringLiteral("ISBN-Nummer"), QRect(336, 200, 289, 21)), "edt_isbn");
    setHint(edt_isbn, QStringLiteral("ISBN|ISBN-Nummer eingeben"));

    lbl_typ = named(new QLabel(QStringLiteral("Typ"), page), "lbl_typ");
    lbl_typ->move(3, 227);
    cbo_typ = named(comboBox(page, QRect(3, 246, 238, 21)), "cbo_typ");
    lbl_typ->setBuddy(cbo_typ);
    btn_eingabe_typ = named(addButton(page, QRect(247, 240, 34, 33), QStringLiteral("Typ|Medientyp auswählen"),
                                      &Tfrm_medium::btn_eingabe_typClick),
                            "btn_eingabe_typ");

    lbl_kategorie = named(new QLabel(QStringLiteral("Kategorie"), page), "lbl_kategorie");
    lbl_kategorie->move(336, 227);
    cbo_kategorie = named(comboBox(page, QRect(336, 246, 250, 21)), "cbo_kategorie");
    lbl_kategorie->setBuddy(cbo_kategorie);
    btn_eingabe_kat = named(addButton(page, QRect(592, 238, 33, 35), QStringLiteral("Kategorie|Kategorie auswählen"),
                                      &Tfrm_medium::btn_eingabe_katClick),
                            "btn_eingabe_kat");

    lbl_stichwor = named(new QLabel(QStringLiteral("Stichworte"), page), "lbl_stichwor");
    lbl_stichwor->move(3, 288);
    mem_stichwort = named(new QPlainTextEdit(page), "mem_stichwort");
    mem_stichwort->setGeometry(3, 307, 614, 134);
    mem_stichwort->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    mem_stichwort->setTabChangesFocus(true);
    lbl_stichwor->setBuddy(mem_stichwort);
    setHint(mem_stichwort, QStringLiteral("Suchbegriffe eingeben"));
}

void Tfrm_medium::buildBeschreibTab()
{
    tab_beschrieb = named(new QWidget, "tab_beschrieb");
    tab_medium->addTab(tab_beschrieb, QStringLiteral("Beschreibung"));
    mem_beschrieb = named(new QPlainTextEdit(tab_beschrieb), "mem_beschrieb");
    auto* fill = new QVBoxLayout(tab_beschrieb);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(mem_beschrieb);
    mem_beschrieb->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    mem_beschrieb->setTabChangesFocus(true);
    setHint(mem_beschrieb, QStringLiteral("Archivina Beschreiben"));
    setHelpContext(mem_beschrieb, 105);
}

void Tfrm_medium::buildButtons()
{
    auto button = [this](const char* name, const QString& caption, QStyle::StandardPixmap picture, int left,
                         const QString& hint) {
        auto* b = named(new QPushButton(standardIcon(picture), caption, this), name);
        b->setGeometry(left, 503, 80, 25);
        b->setAutoDefault(false);
        setHint(b, hint);
        return b;
    };
    btn_ok = button("btn_ok", QStringLiteral("OK"), QStyle::SP_DialogOkButton, 369, QStringLiteral("OK"));
    btn_cansle = button("btn_cansle", QStringLiteral("Abbrechen"), QStyle::SP_DialogCancelButton, 455,
                        QStringLiteral("Abbrechen"));
    btn_help = button("btn_help", QStringLiteral("&Hilfe"), QStyle::SP_DialogHelpButton, 541, QStringLiteral("Hilfe"));
    btn_ok->setDefault(true);
    connect(btn_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(btn_cansle, &QPushButton::clicked, this, &QDialog::reject);
    onClicked(btn_help, [this] { requestHelp(btn_help); });
}

void Tfrm_medium::setTabOrders()
{
    QWidget* const chain[] = {btn_ok, btn_cansle, btn_help, tab_medium,
                              edt_pk, edt_name, edt_autor, edt_jahr, mem_stichwort, cbo_standort, btn_eingabe_ort,
                              cbo_typ, cbo_kategorie, btn_eingabe_typ, btn_eingabe_kat, edt_isbn,
                              mem_beschrieb,
                              edt_auslei, dat_datum, edt_tage, dat_ende, btn_quitung, btn_heute, btn_drei, btn_sechs,
                              neun};
    for (size_t i = 1; i < std::size(chain); ++i)
        setTabOrder(chain[i - 1], chain[i]);
}

void Tfrm_medium::FormCreate()
{
    auto daten = std::make_unique<Daten>();
    try {
        for (const Lookup& lookup : lookups())
            showEntries(*lookup.combo, (*daten.*lookup.read)(lookup.keys), lookup.keys);
    } catch (const Exception& e) {
        daten.reset();
        windowFacade().error(this, e.message() + QStringLiteral(". Comboboxen können nicht aufgebaut werden."));
    }
}

std::array<Tfrm_medium::Lookup, 3> Tfrm_medium::lookups()
{
    return {{{cbo_typ, typ_pks, &Daten::get_typ, &Daten::typ_in, QStringLiteral("Mediumtyp")},
             {cbo_kategorie, kategorie_pks, &Daten::get_kategorie, &Daten::kategorie_in, QStringLiteral("Kategorie")},
             {cbo_standort, standort_pks, &Daten::get_standort, &Daten::standort_in, QStringLiteral("Standort")}}};
}

void Tfrm_medium::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        runGuarded([this] { FormShow(); });
}

void Tfrm_medium::FormShow()
{
    edt_name->setFocus();
    showLendingStart();
    shown_.clear();
    kept_.clear();
    for (const auto& [control, flag] : watched_)
        shown_[control] = shownValue(control);
    noteChanges();
}

void Tfrm_medium::prepareNew()
{
    new_ = true;
    edt_auslei->setReadOnly(true);
    dat_datum->setEnabled(false);
    edt_tage->setReadOnly(true);
    dat_ende->setEnabled(false);
    cbo_typ->setCurrentIndex(0);
    cbo_kategorie->setCurrentIndex(0);
    cbo_standort->setCurrentIndex(0);
    edt_name->clear();
    edt_autor->clear();
    edt_jahr->clear();
    mem_beschrieb->clear();
    mem_stichwort->clear();
    tab_medium->setCurrentIndex(0);
}

void Tfrm_medium::clearFields()
{
    edt_name->clear();
    edt_autor->clear();
    edt_jahr->clear();
    mem_beschrieb->clear();
    mem_stichwort->clear();
    tab_medium->setCurrentIndex(0);
}

void Tfrm_medium::watch(QWidget* control, bool Tfrm_medium::*flag)
{
    watched_.emplace_back(control, flag);
    auto note = [this] { noteChanges(); };
    if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        connect(edit, &QLineEdit::textChanged, this, note);
    } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
        connect(combo, &QComboBox::currentIndexChanged, this, note);
        connect(combo, &QComboBox::editTextChanged, this, note);
    } else if (auto* memo = qobject_cast<QPlainTextEdit*>(control)) {
        connect(memo, &QPlainTextEdit::textChanged, this, note);
    } else if (auto* picker = qobject_cast<QDateEdit*>(control)) {
        connect(picker, &QDateEdit::dateChanged, this, note);
    }
}

// A combo box shows a text and, through its selected entry, a key: choosing the other of two
// entries of the same name is a change too.
QString Tfrm_medium::shownValue(const QWidget* control) const
{
    if (const auto* edit = qobject_cast<const QLineEdit*>(control))
        return edit->text();
    if (const auto* memo = qobject_cast<const QPlainTextEdit*>(control))
        return memo->toPlainText();
    if (const auto* picker = qobject_cast<const QDateEdit*>(control))
        return picker->date().toString(Qt::ISODate);
    const auto* combo = qobject_cast<const QComboBox*>(control);
    const std::vector<int32_t>& keys = combo == cbo_typ ? typ_pks : combo == cbo_kategorie ? kategorie_pks : standort_pks;
    const auto index = static_cast<size_t>(combo->currentIndex());
    return combo->currentText() + QLatin1Char('\n') + (index < keys.size() ? QString::number(keys[index]) : QString());
}

bool Tfrm_medium::isChanged(const QWidget* control) const
{
    const auto shown = shown_.find(control);
    return shown != shown_.end() && (kept_.count(control) != 0 || shown->second != shownValue(control));
}

void Tfrm_medium::noteChanges()
{
    medium_changed = false;
    stichwort_changed = false;
    leihe_changed = false;
    for (const auto& [control, flag] : watched_) {
        if (isChanged(control))
            this->*flag = true;
    }
}

// However OK is reached (button, Enter, access key), the values are checked and stored before
// the editor closes; a refused value or a failed store keeps it open with everything typed.
void Tfrm_medium::accept()
{
    if (passes([this] {
            readListsOfUnknownNames();
            checkInput(*this);
        }) && stored())
        QDialog::accept();
}

// A name that names no entry of its combo box may be in the list all the same: the list could
// not be read when the editor opened, or another PC has added the entry since. So its list is
// read anew before the check would refuse the name; should the reading fail, OK stops at the
// combo box with why, and the name stays for the next OK.
void Tfrm_medium::readListsOfUnknownNames()
{
    Daten daten;
    for (const Lookup& lookup : lookups()) {
        const QString name = lookup.combo->currentText();
        if (entryNamed(*lookup.combo, name) < 0)
            onField(lookup.combo, [&] { reload(lookup, daten, 0, name); });
    }
    noteChanges();
}

bool Tfrm_medium::stored()
{
    return !store || passes([this] {
        try {
            store();
        } catch (const FieldRefusal&) {
            throw;
        } catch (const ChangedElsewhere& change) {
            showChangedElsewhere(change);
            throw EAbort();
        } catch (const Exception& failure) {
            if (failure.cause() == Exception::Cause::RowGone)
                closeAsGone(failure);
            else if (failure.cause() != Exception::Cause::ReferenceGone || !showGoneEntry())
                throw;
            // The failure has been said: nothing more to show, and nothing was stored.
            throw EAbort();
        }
    });
}

// A medium that another PC deleted: nothing typed here can be stored any more. The editor closes
// as after OK, so that its creator reads the list again and the medium goes from it.
void Tfrm_medium::closeAsGone(const Exception& failure)
{
    reportFailure(failure);
    QDialog::accept();
}

// A lookup entry chosen here that another PC deleted: the lists are read again and the user
// chooses anew. False when every chosen entry is still there, or the lists cannot be read.
bool Tfrm_medium::showGoneEntry()
{
    try {
        Daten daten;
        std::optional<FieldRefusal> refusal;
        for (const Lookup& lookup : lookups()) {
            const int32_t chosen = shownKey(*lookup.combo, lookup.keys);
            const QString name = lookup.combo->currentText();
            reload(lookup, daten, chosen, name);
            if (!refusal && chosen != 0 && std::find(lookup.keys.begin(), lookup.keys.end(), chosen) == lookup.keys.end())
                refusal.emplace(lookup.combo, QStringLiteral("„%1“ gibt es nicht mehr: der Eintrag wurde inzwischen an "
                                                             "einem anderen PC gelöscht. Bitte einen anderen auswählen")
                                                  .arg(name));
        }
        noteChanges();
        if (refusal)
            showRefusal(*refusal);
        return refusal.has_value();
    } catch (const Exception&) {
        // The store's own failure, shown instead, says more than this one.
        return false;
    }
}

// The list read anew; should the reading fail, the box keeps the entries it had.
void Tfrm_medium::reload(const Lookup& lookup, Daten& daten, int32_t key, const QString& text)
{
    std::vector<int32_t> keys;
    const AnsiStringList names = (daten.*lookup.read)(keys);
    lookup.keys = std::move(keys);
    showEntries(*lookup.combo, names, lookup.keys, key, text);
}

// The list of a combo box read anew, what it shows kept; a failure is shown, and the result is false.
bool Tfrm_medium::readListAgain(QComboBox& combo)
{
    bool read = false;
    runGuarded([&] {
        Daten daten;
        reload(lookupOf(&combo), daten, 0, combo.currentText());
        noteChanges();
        read = true;
    });
    return read;
}

bool Tfrm_medium::passes(const std::function<void()>& check)
{
    bool passed = false;
    runGuarded([&] {
        try {
            check();
            passed = true;
        } catch (const FieldRefusal& refusal) {
            showRefusal(refusal);
        }
    });
    return passed;
}

void Tfrm_medium::showRefusal(const FieldRefusal& refusal)
{
    QWidget* field = refusal.field();
    windowFacade().error(this, QStringLiteral("Feld „%1“: %2").arg(caption(field), refusal.message()));
    showField(field);
}

// Names what another PC stored in the fields the user changed too. The user has now seen it: those
// values become the base that the next store compares with, and what the user typed there counts
// as changed whatever it is, so that storing again writes it.
void Tfrm_medium::showChangedElsewhere(const ChangedElsewhere& change)
{
    std::map<const QWidget*, MediumField> named;
    for (const MediumField field : eachField(change.fields()))
        named[fieldControl(*this, field)] = field;
    QStringList lines;
    QWidget* first = nullptr;
    for (const auto& [control, flag] : watched_) {
        const auto field = named.find(control);
        if (field == named.end())
            continue;
        lines << fieldLine(field->second, change.stored());
        kept_.insert(control);
        first = first != nullptr ? first : control;
    }
    base.takeFields(change.stored(), change.fields());
    noteChanges();
    windowFacade().error(this, changedElsewhereText(QStringLiteral("das Medium"), lines));
    showField(first);
}

// A field with its value as the editor shows it: a lookup entry by its name, the date as the
// picker shows it.
QString Tfrm_medium::fieldLine(MediumField field, const MediumRecord& m) const
{
    const QString name = caption(fieldControl(*this, field));
    switch (field) {
    case MediumField::Titel: return storedFieldLine(name, fromAnsi(m.getTitel()));
    case MediumField::Autor: return storedFieldLine(name, fromAnsi(m.getAutor()));
    case MediumField::Ort: return storedFieldLine(name, fromAnsi(m.getOrt()));
    case MediumField::Beschreibung: return storedFieldLine(name, memoText(fromAnsi(m.getBeschreibung())));
    case MediumField::Jahr: return storedFieldLine(name, fromAnsi(m.getJahr()));
    case MediumField::Typ: return storedFieldLine(name, fromAnsi(m.getTyp()));
    case MediumField::Kategorie: return storedFieldLine(name, fromAnsi(m.getKategorie()));
    case MediumField::Isbn: return storedFieldLine(name, fromAnsi(m.getIsbn()));
    case MediumField::Tage: return storedFieldLine(name, QString::number(m.getTage()));
    case MediumField::Ausgeliehen: return storedFieldLine(name, fromAnsi(m.getAusgeliehen()));
    case MediumField::Datum: return storedFieldLine(name, m.getDatum().date().toString(dat_datum->displayFormat()));
    case MediumField::Stichworte: return storedFieldLine(name, fromAnsi(m.getStichworte()));
    }
    return name;
}

void Tfrm_medium::showField(QWidget* field)
{
    for (int page = 0; page < tab_medium->count(); ++page) {
        if (tab_medium->widget(page)->isAncestorOf(field))
            tab_medium->setCurrentIndex(page);
    }
    field->setFocus(Qt::OtherFocusReason);
}

// The field's label, or the caption of the tab that the field fills.
QString Tfrm_medium::caption(const QWidget* field) const
{
    const QList<QLabel*> labels = findChildren<QLabel*>();
    for (const QLabel* label : labels) {
        if (label->buddy() == field)
            return label->text().remove(QLatin1Char('&'));
    }
    for (int page = 0; page < tab_medium->count(); ++page) {
        if (tab_medium->widget(page)->isAncestorOf(field))
            return tab_medium->tabText(page);
    }
    return field->objectName();
}

void Tfrm_medium::btn_eingabe_ortClick()
{
    addLookupEntry(lookupOf(cbo_standort));
}

void Tfrm_medium::btn_eingabe_typClick()
{
    addLookupEntry(lookupOf(cbo_typ));
}

void Tfrm_medium::btn_eingabe_katClick()
{
    addLookupEntry(lookupOf(cbo_kategorie));
}

Tfrm_medium::Lookup Tfrm_medium::lookupOf(const QComboBox* combo)
{
    for (const Lookup& lookup : lookups())
        if (lookup.combo == combo)
            return lookup;
    throw Exception(QStringLiteral("Keine Liste zu %1").arg(combo->objectName()));
}

// Stores the name typed into the combo box as a new lookup row and selects it. The list is read
// anew first: a name it holds already (another PC's, or one stored by a click whose answer an
// outage cut off) is selected instead of being stored a second time. An empty name is refused.
void Tfrm_medium::addLookupEntry(const Lookup& lookup)
{
    QComboBox& combo = *lookup.combo;
    const QString name = combo.currentText().trimmed();
    AnsiString entry;
    const bool named = passes([&] {
        onField(&combo, [&] {
            if (name.isEmpty())
                throw Exception(QStringLiteral("Bitte zuerst den Namen des neuen Eintrags eingeben"));
            entry = toAnsi(name);
        });
    });
    if (!named)
        return;
    auto daten = std::make_unique<Daten>();
    reload(lookup, *daten, 0, name);
    if (const int existing = entryNamed(combo, name); existing >= 0) {
        combo.setCurrentIndex(existing);
        noteChanges();
        windowFacade().information(this, lookup.entryName + QStringLiteral(" ist bereits vorhanden und wurde ausgewählt"));
        return;
    }
    const int32_t key = (*daten.*lookup.insert)(entry);
    daten->db_stop();
    daten->db_start();
    if (key <= 0)
        return;
    reload(lookup, *daten, key, name);
    noteChanges();
    windowFacade().information(this, lookup.entryName + QStringLiteral(" wurde erfolgreich angefügt"));
}
