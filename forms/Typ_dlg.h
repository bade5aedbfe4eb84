#pragma once

#include "LookupEditor.h"

// The editor of the media types.
class Tdlg_typ : public LookupEditor {
    Q_OBJECT
public:
    explicit Tdlg_typ(QWidget* owner);

    DbNavigator* const dbn_typ;
    DbGrid* const dbg_typ;
    QPushButton* const btn_typ;
    QPushButton* const btn_help;
};
