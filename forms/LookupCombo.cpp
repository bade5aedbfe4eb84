#include "LookupCombo.h"

#include <QComboBox>
#include <QSignalBlocker>

#include <algorithm>

namespace {

QString withoutTrailingBlanks(const QString& name)
{
    qsizetype end = name.size();
    while (end > 0 && name.at(end - 1) == QLatin1Char(' '))
        --end;
    return name.left(end);
}

} // namespace

void LookupComboBox::showPopup()
{
    if (count() == 0 && readList && !readList())
        return;
    QComboBox::showPopup();
}

void showEntries(QComboBox& combo, const AnsiStringList& names, const std::vector<int32_t>& keys, int32_t key,
                 const QString& text)
{
    const QSignalBlocker quiet(combo);
    combo.clear();
    for (const AnsiString& name : names)
        combo.addItem(fromAnsi(name));
    selectKey(combo, keys, key, text);
}

void selectKey(QComboBox& combo, const std::vector<int32_t>& keys, int32_t key, const QString& text)
{
    const auto entry = std::find(keys.begin(), keys.end(), key);
    const auto index = entry - keys.begin();
    if (key != 0 && entry != keys.end() && index < combo.count()) {
        combo.setCurrentIndex(static_cast<int>(index));
        return;
    }
    combo.setCurrentIndex(-1);
    combo.setEditText(text);
}

bool sameLookupName(const QString& a, const QString& b)
{
    return withoutTrailingBlanks(a).compare(withoutTrailingBlanks(b), Qt::CaseInsensitive) == 0;
}

int entryNamed(const QComboBox& combo, const QString& name)
{
    const int selected = combo.currentIndex();
    if (selected >= 0 && combo.itemText(selected) == name)
        return selected;
    const int exact = combo.findText(name, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    if (exact >= 0)
        return exact;
    for (int i = 0; i < combo.count(); ++i)
        if (sameLookupName(combo.itemText(i), name))
            return i;
    return -1;
}

int32_t shownKey(const QComboBox& combo, const std::vector<int32_t>& keys)
{
    const int entry = entryNamed(combo, combo.currentText());
    return entry >= 0 && static_cast<size_t>(entry) < keys.size() ? keys[static_cast<size_t>(entry)] : 0;
}
