#pragma once

// What a user does in a dialog that a test's façade shows, as a script for its dialog queue.
#include "Db_frm.h"
#include "ShownModally.h"
#include "UserInput.h"

#include <QPushButton>

// The user cancels the connection dialog with its button.
inline int cancelConnectionDialog(QDialog& dialog)
{
    auto& db = dynamic_cast<Tfrm_db&>(dialog);
    ShownModally shown(db);
    clickButton(*db.btn_abbrechen);
    return db.result();
}
