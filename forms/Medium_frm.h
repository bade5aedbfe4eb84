#pragma once

#include "sys/AnsiText.h"

#include <QDialog>

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

class Daten;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

// The editor of one medium: its own data, keywords, description and lending. It writes nothing
// of the medium itself; its creator reads the controls, the change flags and, for each combo box,
// the key of the selected item from the key list that runs parallel to the items.
class Tfrm_medium : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_medium(QWidget* owner);
    ~Tfrm_medium() override;

    void FormCreate();
    void FormShow();
    void prepareNew();
    void clearFields();

    void edt_nameExit();
    void edt_autorExit();
    void edt_jahrExit();
    void cbo_standortChange();
    void cbo_typChange();
    void cbo_kategorieChange();
    void mem_beschriebChange();
    void mem_stichwortExit();
    void edt_ausleiEnter();
    void dat_datumEnter();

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

protected:
    void showEvent(QShowEvent* event) override;

private:
    using Handler = void (Tfrm_medium::*)();
    using Insert = std::function<int32_t(Daten&, AnsiString)>;
    using Read = std::function<AnsiStringList(Daten&, std::vector<int32_t>&)>;

    void buildMediumTab();
    void buildBeschreibTab();
    void buildAusleiTab();
    void buildButtons();
    void setTabOrders();
    QLineEdit* labelledEdit(QWidget* page, const QString& label, const QRect& place);
    QComboBox* comboBox(QWidget* page, const QRect& place, Handler onChange);
    QPushButton* addButton(QWidget* page, const QRect& place, const QString& hint, Handler onClick);
    QPushButton* periodButton(const QString& caption, int left, const QString& hint, Handler onClick);

    void focusChanged(QWidget* old, QWidget* now);
    void addLookupEntry(QComboBox* combo, std::vector<int32_t>& keys, const Insert& insert, const Read& read,
                        const QString& notice);
    void setPeriod(int days);

    // Controls whose flag handler runs when the focus leaves or enters them.
    std::vector<std::pair<QWidget*, Handler>> exitHandlers_;
    std::vector<std::pair<QWidget*, Handler>> enterHandlers_;
};
