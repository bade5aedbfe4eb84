#pragma once

#include "ui/DialogWithoutCancel.h"

class QLabel;
class QPushButton;

// The about box: a picture, what the program does and the web address of its maker.
class Tfrm_info : public DialogWithoutCancel {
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
