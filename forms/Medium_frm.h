#pragma once

#include "Medium_unt.h"
#include "sys/AnsiText.h"

#include <QDialog>

#include <array>

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <utility>
#include <vector>

class ChangedElsewhere;
class Daten;
class Exception;
class FieldRefusal;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

// The editor of one medium: its own data, keywords, description and lending. It writes nothing
// of the medium itself; its creator reads the controls, the change flags and, for each combo box,
// the key of the selected item from the key list that runs parallel to the items. OK closes it
// only when everything its creator will store would be taken by the record and the database.
class Tfrm_medium : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_medium(QWidget* owner);
    ~Tfrm_medium() override;

    void FormCreate();
    void FormShow();
    void prepareNew();
    void clearFields();

    // The change flags follow the values: a flag is set while a control of its group shows
    // something else than it did when the editor was shown.
    void noteChanges();
    // Whether the control shows something else than when the editor was shown, or its value is
    // the user's over another PC's that a box named; before the editor was shown, nothing counts
    // as changed.
    bool isChanged(const QWidget* control) const;
    // Prepared by prepareNew: a new medium, not one read from the database.
    bool isNew() const { return new_; }

    void btn_eingabe_ortClick();
    void btn_eingabe_typClick();
    void btn_eingabe_katClick();

    void edt_tageChange();
    void btn_dreiClick();
    void btn_sechsClick();
    void neunClick();
    void btn_heuteClick();
    void btn_quitungClick();

    QTabWidget* tab_medium;
    QWidget* tab_titel;
    QWidget* tab_beschrieb;
    QWidget* tab_auslei;

    QLineEdit* edt_pk;
    QLineEdit* edt_name;
    QLineEdit* edt_autor;
    QLabel* lbl_standort;
    QComboBox* cbo_standort;
    QPushButton* btn_eingabe_ort;
    QLineEdit* edt_jahr;
    QLineEdit* edt_isbn;
    QLabel* lbl_typ;
    QComboBox* cbo_typ;
    QPushButton* btn_eingabe_typ;
    QLabel* lbl_kategorie;
    QComboBox* cbo_kategorie;
    QPushButton* btn_eingabe_kat;
    QLabel* lbl_stichwor;
    QPlainTextEdit* mem_stichwort;

    QPlainTextEdit* mem_beschrieb;

    QLineEdit* edt_auslei;
    QLabel* lbl_datum;
    QDateEdit* dat_datum;
    QPushButton* btn_heute;
    QPushButton* btn_quitung;
    QLineEdit* edt_tage;
    QPushButton* btn_drei;
    QPushButton* btn_sechs;
    QPushButton* neun;
    QLabel* lbl_tage;
    QLabel* lbl_ende;
    QDateEdit* dat_ende;

    QPushButton* btn_ok;
    QPushButton* btn_cansle;
    QPushButton* btn_help;

    bool medium_changed = false;
    bool stichwort_changed = false;
    bool leihe_changed = false;
    std::vector<int32_t> typ_pks;
    std::vector<int32_t> kategorie_pks;
    std::vector<int32_t> standort_pks;
    // A stored medium as this editor knows it: as read when it opened, and since then with what
    // the receipt stored and what a box showed of another PC's changes. OK and the receipt find
    // another PC's change by it; the creator sets it.
    MediumRecord base;

    // What OK stores, set by the creator; it runs before the editor closes. A failure keeps the
    // editor open with everything typed, so that OK can store it once the server is back; so
    // does a change that another PC stored in a field the user changed, which a box names. A
    // medium that another PC deleted closes the editor as OK does, with the message.
    std::function<void()> store;

public slots:
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    using Handler = void (Tfrm_medium::*)();
    // A lookup combo box with its keys, the reading and extending of its list, and what an entry
    // of it is called.
    struct Lookup {
        QComboBox* combo;
        std::vector<int32_t>& keys;
        AnsiStringList (Daten::*read)(std::vector<int32_t>&);
        int32_t (Daten::*insert)(AnsiString);
        QString entryName;
    };
    std::array<Lookup, 3> lookups();
    Lookup lookupOf(const QComboBox* combo);

    void buildMediumTab();
    void buildBeschreibTab();
    void buildAusleiTab();
    void buildButtons();
    void setTabOrders();
    QLineEdit* labelledEdit(QWidget* page, const QString& label, const QRect& place);
    QComboBox* comboBox(QWidget* page, const QRect& place);
    QPushButton* addButton(QWidget* page, const QRect& place, const QString& hint, Handler onClick);
    QPushButton* periodButton(const QString& caption, int left, const QString& hint, Handler onClick);

    void watch(QWidget* control, bool Tfrm_medium::*flag);
    QString shownValue(const QWidget* control) const;
    // Runs a check; a refused value is shown, its field gets the focus, and the result is false.
    bool passes(const std::function<void()>& check);
    void showRefusal(const FieldRefusal& refusal);
    void showChangedElsewhere(const ChangedElsewhere& change);
    void showField(QWidget* field);
    QString fieldLine(MediumField field, const MediumRecord& medium) const;
    QString caption(const QWidget* field) const;
    void readListsOfUnknownNames();
    bool stored();
    void closeAsGone(const Exception& failure);
    bool showGoneEntry();
    void reload(const Lookup& lookup, Daten& daten, int32_t key, const QString& text);
    bool readListAgain(QComboBox& combo);
    void addLookupEntry(const Lookup& lookup);
    void setPeriod(int days);
    void showLendingStart();

    // Every control whose value the creator stores, with the flag of its group.
    std::vector<std::pair<QWidget*, bool Tfrm_medium::*>> watched_;
    // What each of them showed when the editor was shown; empty until then.
    std::map<const QWidget*, QString> shown_;
    // The controls whose value the user keeps over another PC's, which a box named.
    std::set<const QWidget*> kept_;
    bool new_ = false;
};
