#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The connection dialog: user, password, schema and server, tried against the server by
// "Testen", which may create a missing schema. OK becomes available after a successful test.
class Tfrm_db : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_db(QWidget* owner);

    void btn_testClick();

    QLineEdit* edt_user;
    QLineEdit* edt_pwd;
    QLineEdit* edt_schema;
    QLineEdit* edt_server;
    QPlainTextEdit* mem_db;
    QPushButton* btn_test;
    QPushButton* btn_ok;
    QPushButton* btn_abbrechen;
    QPushButton* btn_hilfe;

private:
    QLineEdit* labelledEdit(const QString& label, int top);
};
