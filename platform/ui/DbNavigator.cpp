/*
 * Builds one tool button per Button value from the looks table, and each click calls press, which
 * hands the action to the data source's table or to the shared row helpers. Observers on both the
 * table and the data source call updateButtons on every change, which recomputes each button's
 * enabled state. The destructor removes these observers by the ids the constructor kept.
 */
#include "DbNavigator.h"

#include "Guard.h"
#include "Hint.h"
#include "Icons.h"
#include "RowActions.h"
#include "db/DataSource.h"
#include "db/Table.h"

#include <QHBoxLayout>
#include <QToolButton>

namespace {

// The theme icon name and the tooltip text of one button.
struct Look {
    const char* icon;
    const char* hint;
};

// Entries follow the order of the Button enumeration, because the constructor picks each button's
// look by its number.
constexpr std::array<Look, DbNavigator::ButtonCount> looks = {{
    {"go-first", "Erster Datensatz"},
    {"go-previous", "Vorheriger Datensatz"},
    {"go-next", "Nächster Datensatz"},
    {"go-last", "Letzter Datensatz"},
    {"list-add", "Datensatz einfügen"},
    {"list-remove", "Datensatz löschen"},
    {"accessories-text-editor", "Datensatz bearbeiten"},
    {"document-save", "Datensatz speichern"},
    {"process-stop", "Bearbeitung abbrechen"},
    {"view-refresh", "Daten aktualisieren"},
}};

} // namespace

DbNavigator::DbNavigator(DataSource& source, QWidget* parent) : QWidget(parent), source_(source)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (int i = 0; i < ButtonCount; ++i) {
        auto* button = new QToolButton(this);
        button->setIcon(themeIcon(QString::fromLatin1(looks[i].icon)));
        setHint(button, QString::fromUtf8(looks[i].hint));
        // With no margins or spacing and an Expanding policy, the buttons share the bar's whole
        // width and height.
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        // A click takes the focus, so a grid hands the text of its open cell editor to the row
        // before the button acts on it. The keyboard never stops on the bar.
        button->setFocusPolicy(Qt::ClickFocus);
        // The loop index becomes the Button it names, since the loop and the enumeration count
        // alike from zero.
        const auto which = static_cast<Button>(i);
        onClicked(button, [this, which] { press(which); });
        layout->addWidget(button);
        buttons_[i] = button;
    }
    // The table reports moves and state changes, and the source reports being enabled or disabled;
    // both ids are kept so the destructor can remove these observers.
    tableObserver_ = source_.dataSet().observers().add([this] { updateButtons(); });
    sourceObserver_ = source_.observers().add([this] { updateButtons(); });
    // Sets the first states before any notification arrives.
    updateButtons();
}

DbNavigator::~DbNavigator()
{
    source_.dataSet().observers().remove(tableObserver_);
    source_.observers().remove(sourceObserver_);
}

// The moves, the insert and the reread leave the current row as the grid does: a blank new row
// is dropped, not stored.
void DbNavigator::press(Button which)
{
    Table& table = source_.dataSet();
    switch (which) {
    case First:
        moveToRow(table, 0);
        break;
    case Prior:
        moveToRow(table, table.currentRow() - 1);
        break;
    case Next:
        moveToRow(table, table.currentRow() + 1);
        break;
    case Last:
        moveToRow(table, table.rowCount() - 1);
        break;
    case Insert:
        dropBlankNewRow(table);
        table.insert();
        break;
    case Delete:
        deleteWithQuestion(this, table);
        break;
    case Edit:
        table.edit();
        break;
    case Post:
        table.post();
        break;
    case Cancel:
        table.cancel();
        break;
    case Refresh:
        dropBlankNewRow(table);
        table.refresh();
        break;
    // ButtonCount is no button; it is listed so that the switch covers every enumerator.
    case ButtonCount:
        break;
    }
}

void DbNavigator::updateButtons()
{
    const Table& table = source_.dataSet();
    const bool shows = source_.enabled() && table.active();
    const bool editing = table.state() == Table::State::Edit || table.state() == Table::State::Insert;
    const int row = table.currentRow();
    // The order must match the enumeration. For example, with 3 rows and row 2 current, Next and
    // Last test 2 < 2 and stay disabled, while First and Prior are enabled.
    const bool enabled[ButtonCount] = {
        row > 0,                          // First
        row > 0,                          // Prior
        row < table.rowCount() - 1,       // Next
        row < table.rowCount() - 1,       // Last
        true,                             // Insert
        table.rowCount() > 0,             // Delete
        !editing && table.rowCount() > 0, // Edit
        editing,                          // Post
        editing,                          // Cancel
        true,                             // Refresh
    };
    // Nothing is enabled unless the source is enabled and the table is open.
    for (int i = 0; i < ButtonCount; ++i)
        buttons_[i]->setEnabled(shows && enabled[i]);
}
