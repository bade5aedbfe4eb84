// The medium editor's lending tab: borrower, lending date, period and the return date computed
// from them, and the receipt, which stores the lending data at once and prints.
#include "Medium_frm.h"

#include "Daten_unt.h"
#include "MediumInput.h"
#include "sys/Exception.h"
#include "sys/IntegerText.h"
#include "ui/Guard.h"
#include "ui/HelpKey.h"
#include "ui/Hint.h"
#include "ui/Icons.h"

#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTabWidget>

#include <memory>

namespace {

const QString dateFormat = QStringLiteral("dd.MM.yyyy");


// The Tab key leaves the picker, as it leaves every other control; the arrow keys move between
// day, month and year. A date is typed as it is written, "01.03.2024": the picker moves on to
// the next part by itself once a part is full, so the dot that follows such a part is no step.
class DatePicker : public QDateEdit {
public:
    using QDateEdit::QDateEdit;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) {
            QWidget::focusNextPrevChild(event->key() == Qt::Key_Tab && !(event->modifiers() & Qt::ShiftModifier));
            return;
        }
        const QString typed = event->text();
        const bool digit = typed.size() == 1 && typed.at(0).isDigit();
        if (movedOn_ && typed == QLatin1String(".")) {
            movedOn_ = false;
            event->accept();
            return;
        }
        const int part = currentSectionIndex();
        QDateEdit::keyPressEvent(event);
        movedOn_ = digit && currentSectionIndex() != part;
    }

    void focusInEvent(QFocusEvent* event) override
    {
        movedOn_ = false;
        QDateEdit::focusInEvent(event);
    }

private:
    bool movedOn_ = false;
};

QDateEdit* datePicker(QWidget* page, const char* name, const QRect& place, const QDate& value)
{
    auto* picker = new DatePicker(value, page);
    picker->setObjectName(QString::fromLatin1(name));
    // The calendar begins at the date a lending date must lie after: typed, that day is refused
    // with a message, where a calendar beginning after it would turn it into another date.
    picker->setMinimumDate(MediumRecord::earliestDatum.date());
    picker->setDisplayFormat(dateFormat);
    // German month and day names in the calendar, whatever the regional settings.
    picker->setLocale(QLocale(QLocale::German, QLocale::Germany));
    picker->setCalendarPopup(true);
    picker->setGeometry(place);
    return picker;
}

QLabel* label(QWidget* page, const char* name, const QString& caption, int left, int top)
{
    auto* l = new QLabel(caption, page);
    l->setObjectName(QString::fromLatin1(name));
    l->move(left, top);
    return l;
}

// The period's text must be a whole number; the return date must be one the picker can show.
QDate returnDate(const QDateEdit& picker, const QDate& lent, const QString& period)
{
    const QDate back = lent.addDays(parseInteger(period));
    if (!back.isValid() || back < picker.minimumDate() || back > picker.maximumDate())
        throw EConvertError(QStringLiteral("Das Rückgabedatum liegt außerhalb des Kalenders"));
    return back;
}

} // namespace

QPushButton* Tfrm_medium::periodButton(const QString& caption, int left, const QString& hint, Handler onClick)
{
    auto* button = new QPushButton(caption, tab_auslei);
    button->setGeometry(left, 131, 75, 25);
    button->setAutoDefault(false);
    setHint(button, hint);
    onClicked(button, [this, onClick] { (this->*onClick)(); });
    return button;
}

void Tfrm_medium::buildAusleiTab()
{
    tab_auslei = new QWidget;
    tab_auslei->setObjectName(QStringLiteral("tab_auslei"));
    setHelpContext(tab_auslei, 110);
    tab_medium->addTab(tab_auslei, QStringLiteral("Ausgeliehen"));
    QWidget* page = tab_auslei;

    edt_auslei = labelledEdit(page, QStringLiteral("Ausgeliehen an"), QRect(3, 37, 614, 21));
    edt_auslei->setObjectName(QStringLiteral("edt_auslei"));
    setHelpKeyword(edt_auslei, QStringLiteral("Person eingeben"));

    lbl_datum = label(page, "lbl_datum", QStringLiteral("Datum"), 3, 69);
    dat_datum = datePicker(page, "dat_datum", QRect(3, 88, 206, 21), QDate(2013, 8, 31));
    lbl_datum->setBuddy(dat_datum);
    setHelpKeyword(dat_datum, QStringLiteral("Datum angeben"));

    btn_heute = new QPushButton(QStringLiteral("Heute"), page);
    btn_heute->setObjectName(QStringLiteral("btn_heute"));
    btn_heute->setGeometry(224, 84, 75, 25);
    btn_heute->setAutoDefault(false);
    setHint(btn_heute, QStringLiteral("Heute|Heutiges Datum"));
    onClicked(btn_heute, [this] { btn_heuteClick(); });

    btn_quitung = new QPushButton(themeIcon(QStringLiteral("document-print")), QString(), page);
    btn_quitung->setObjectName(QStringLiteral("btn_quitung"));
    btn_quitung->setGeometry(580, 84, 37, 25);
    btn_quitung->setIconSize(QSize(16, 16));
    btn_quitung->setAutoDefault(false);
    setHint(btn_quitung, QStringLiteral("Quitung Drucken|Ausleihquitung Drucken"));
    onClicked(btn_quitung, [this] { btn_quitungClick(); });

    edt_tage = labelledEdit(page, QStringLiteral("Ausleihfrist"), QRect(3, 133, 206, 21));
    edt_tage->setObjectName(QStringLiteral("edt_tage"));
    connect(edt_tage, &QLineEdit::textChanged, this, [this] { runGuarded([this] { edt_tageChange(); }); });
    btn_drei = periodButton(QStringLiteral("30"), 224, QStringLiteral("Ausleihfrist|Ausleihfrist 30 Tage"),
                            &Tfrm_medium::btn_dreiClick);
    btn_drei->setObjectName(QStringLiteral("btn_drei"));
    btn_sechs = periodButton(QStringLiteral("60"), 305, QStringLiteral("Ausleihfrist|Ausleihfrist 60 Tage"),
                             &Tfrm_medium::btn_sechsClick);
    btn_sechs->setObjectName(QStringLiteral("btn_sechs"));
    neun = periodButton(QStringLiteral("90"), 386, QStringLiteral("Ausleihfrist|Ausleihfrist 90 Tage"),
                        &Tfrm_medium::neunClick);
    neun->setObjectName(QStringLiteral("neun"));
    lbl_tage = label(page, "lbl_tage", QStringLiteral("Tage"), 467, 136);

    lbl_ende = label(page, "lbl_ende", QStringLiteral("Rückgabedatum"), 3, 160);
    dat_ende = datePicker(page, "dat_ende", QRect(3, 179, 206, 21), QDate(2018, 2, 7));
    // Its first date stands for no return date at all: the medium is at home.
    dat_ende->setSpecialValueText(QStringLiteral(" "));
    lbl_ende->setBuddy(dat_ende);
}

// A medium that is not lent starts a lending today and shows no return date; a lent one shows
// its own lending date and the return date computed from it.
void Tfrm_medium::showLendingStart()
{
    if (isLent(toAnsi(edt_auslei->text())))
        return;
    dat_datum->setDate(QDate::currentDate());
    dat_ende->setDate(dat_ende->minimumDate());
}

// A lending date changed by hand computes nothing: only a new period does. On the way to a
// number the text may be none ("", "-"): the return date then stays as it was, and OK or the
// receipt refuse such a period.
void Tfrm_medium::edt_tageChange()
{
    try {
        dat_ende->setDate(returnDate(*dat_ende, dat_datum->date(), edt_tage->text()));
    } catch (const EConvertError&) {
    }
}

void Tfrm_medium::setPeriod(int days)
{
    const QString text = QString::number(days);
    if (edt_tage->text() != text)
        edt_tage->setText(text);
}

void Tfrm_medium::btn_dreiClick()
{
    setPeriod(30);
}

void Tfrm_medium::btn_sechsClick()
{
    setPeriod(60);
}

void Tfrm_medium::neunClick()
{
    setPeriod(90);
}

void Tfrm_medium::btn_heuteClick()
{
    const QDate today = QDate::currentDate();
    dat_datum->setDate(today);
    dat_ende->setDate(returnDate(*dat_ende, today, edt_tage->text()));
}

// Stores the lending data shown, whatever the editor's result later, and prints the receipt
// from the stored row. It stores only what OK would take: a refused value is shown and nothing
// is stored or printed; so is a lending that another PC changed since the editor's base was
// read. What it stored is the base from then on, which a later OK compares with.
void Tfrm_medium::btn_quitungClick()
{
    auto daten = std::make_unique<Daten>();
    const int32_t key = parseIntegerOr(edt_pk->text(), 0);
    if (key == 0)
        throw Exception(QStringLiteral("Daten müssen zuerst gespeichert werden"));
    MediumRecord lending = base;
    if (!passes([&] {
            readLending(*this, lending);
            lending.setTage(lendingPeriod(*this));
            lending.setKey(key);
        }))
        return;
    const MediumFields written = lendingData | MediumField::Tage;
    try {
        daten->in_medium_change(base, lending, written, [&] {
            daten->up_leihe(key, lending.getAusgeliehen(), lending.getDatum(), lending.getTage());
        });
        base.takeFields(lending, written);
        daten->quitung_print(key);
    } catch (const ChangedElsewhere& change) {
        showChangedElsewhere(change);
    } catch (const Exception& failure) {
        if (failure.cause() != Exception::Cause::RowGone)
            throw;
        closeAsGone(failure);
    }
}
