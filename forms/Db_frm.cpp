#include "Db_frm.h"

#include "Daten_unt.h"
#include "ui/Guard.h"
#include "ui/HelpKey.h"
#include "ui/Hint.h"
#include "ui/WindowFacade.h"
#include "sys/Exception.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <memory>

Tfrm_db::Tfrm_db(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frm_db"));
    setWindowTitle(QStringLiteral("Datenbank Anmeldung"));
    setHelpContext(this, 111);
    setFixedSize(315, 332);

    edt_user = labelledEdit(QStringLiteral("Benutzer  "), 16);
    edt_pwd = labelledEdit(QStringLiteral("Passwort "), 43);
    edt_pwd->setEchoMode(QLineEdit::Password);
    // The style's own mask character is a dot; the dialog masks with stars.
    edt_pwd->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    edt_schema = labelledEdit(QStringLiteral("Schema    "), 70);
    edt_server = labelledEdit(QStringLiteral("Server     "), 97);

    mem_db = new QPlainTextEdit(this);
    mem_db->setReadOnly(true);
    mem_db->setGeometry(16, 160, 281, 121);

    auto button = [this](const QString& caption, const QString& hint, const QRect& place) {
        auto* b = new QPushButton(caption, this);
        b->setGeometry(place);
        b->setAutoDefault(false);
        setHint(b, hint);
        return b;
    };
    btn_test = button(QStringLiteral("Testen"), QStringLiteral("DB Testen"), QRect(215, 124, 82, 25));
    btn_ok = button(QStringLiteral("OK"), QStringLiteral("OK"), QRect(16, 294, 82, 25));
    btn_abbrechen = button(QStringLiteral("Abbrechen"), QStringLiteral("Abbrechen"), QRect(115, 294, 82, 25));
    btn_hilfe = button(QStringLiteral("&Hilfe"), QStringLiteral("Hilfe"), QRect(215, 294, 82, 25));
    btn_ok->setEnabled(false);
    btn_ok->setDefault(true);

    // "Testen" keeps the dialog open whatever the test gives; only OK and Cancel end it.
    onClicked(btn_test, [this] { btn_testClick(); });
    connect(btn_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(btn_abbrechen, &QPushButton::clicked, this, &QDialog::reject);
    onClicked(btn_hilfe, [this] { requestHelp(this); });
    setTabOrder(edt_user, edt_pwd);
    setTabOrder(edt_pwd, edt_schema);
    setTabOrder(edt_schema, edt_server);
    setTabOrder(edt_server, mem_db);
    setTabOrder(mem_db, btn_test);
    setTabOrder(btn_test, btn_ok);
    setTabOrder(btn_ok, btn_abbrechen);
    setTabOrder(btn_abbrechen, btn_hilfe);
}

QLineEdit* Tfrm_db::labelledEdit(const QString& label, int top)
{
    auto* caption = new QLabel(label, this);
    caption->setGeometry(16, top + 3, 56, 15);
    auto* edit = new QLineEdit(this);
    edit->setGeometry(72, top, 225, 21);
    caption->setBuddy(edit);
    return edit;
}

void Tfrm_db::btn_testClick()
{
    auto daten = std::make_unique<Daten>();
    try {
        daten->db_stop();
        daten->db_open(toAnsi(edt_user->text()), toAnsi(edt_pwd->text()), toAnsi(edt_server->text()), AnsiString());
        const AnsiString schema = toAnsi(edt_schema->text());
        mem_db->clear();
        if (!daten->schema_exist(schema)
            && windowFacade().confirm(this, QStringLiteral("Datanbank existiert nicht, soll sie angelegt werden?"))) {
            daten->db_create(schema);
            daten->db_stop();
            daten->db_open(toAnsi(edt_user->text()), toAnsi(edt_pwd->text()), toAnsi(edt_server->text()), schema);
        }
        mem_db->setPlainText(daten->get_system().join(QLatin1Char('\n')));
        btn_ok->setEnabled(true);
    } catch (const Exception& failure) {
        // The reason below the line, so that the user can mend the settings.
        mem_db->appendPlainText(QStringLiteral("Anmeldung an die Datenbank ist nicht möglich!"));
        mem_db->appendPlainText(failure.message());
        btn_ok->setEnabled(false);
    }
}
