#pragma once

#include "LookupEditor.h"

// The editor of the locations.
class Tfrm_standort : public LookupEditor {
    Q_OBJECT
public:
    explicit Tfrm_standort(QWidget* owner);

    DbNavigator* const dbn_standort;
    DbGrid* const dbg_standort;
    QPushButton* const btn_close;
    QPushButton* const btn_help;
};
