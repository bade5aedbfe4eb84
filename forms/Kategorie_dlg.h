#pragma once

#include "LookupEditor.h"

// The editor of the categories.
class Tdlg_kategorie : public LookupEditor {
    Q_OBJECT
public:
    explicit Tdlg_kategorie(QWidget* owner);

    DbNavigator* const dbn_kategorie;
    DbGrid* const dbg_kategorie;
    QPushButton* const btn_kategorie;
    QPushButton* const btn_help;
};
