#pragma once

#include "sys/AnsiText.h"

#include <QComboBox>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

// A lookup combo box of the medium editor: its entries are the names of one lookup list, and the
// key list beside it holds the key of each entry at the same position.

// Only a list that could not be read leaves the box without entries (an empty list gives one
// blank entry): opening the drop-down then reads it first, and stays shut when that fails.
class LookupComboBox : public QComboBox {
public:
    using QComboBox::QComboBox;
    void showPopup() override;

    // Reads the list into the box; false when it could not.
    std::function<bool()> readList;
};

// Replaces the entries by the names of a lookup list, whose keys stand at the same places in the
// key list, then selects the entry of `key`. No change handler hears of it: the entries are the
// program's doing, not the user's.
void showEntries(QComboBox& combo, const AnsiStringList& names, const std::vector<int32_t>& keys, int32_t key = 0,
                 const QString& text = QString());

// Selects the entry of the key, so that of two entries with one name the key's own is the one
// chosen; a key the list lacks leaves no entry selected and shows the text.
void selectKey(QComboBox& combo, const std::vector<int32_t>& keys, int32_t key, const QString& text);

// Whether two names name one entry: letter case (of German letters too) and trailing blanks
// aside; umlauts and accents count, so "Müller" and "Muller" are two.
bool sameLookupName(const QString& a, const QString& b);

// The entry a name stands for: the selected one while it shows that name, else the one of
// exactly that name, else the first that sameLookupName finds; -1 for none.
int entryNamed(const QComboBox& combo, const QString& name);

// The key of the entry the box shows; 0 when it shows none.
int32_t shownKey(const QComboBox& combo, const std::vector<int32_t>& keys);
