#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// The about box: a picture, what the program does and the web address of its maker. OK and
// Enter close it, and Escape too, as every dialog.
class Tfrm_info : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_info(QWidget* owner);

    void lll_infoLinkClick(const QString& link);

    QLabel* img_info;
    QLabel* lbl_info;
    QLabel* lbl_linkinfo;
    QLabel* lll_info;
    QPushButton* btn_info;
};
