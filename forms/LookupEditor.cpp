#include "LookupEditor.h"

#include "db/DataSource.h"
#include "db/Table.h"
#include "ui/DbGrid.h"
#include "ui/DbNavigator.h"
#include "ui/Guard.h"
#include "ui/HelpKey.h"
#include "ui/Hint.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

LookupEditor::LookupEditor(QWidget* owner, DataSource& source, const Form& form)
    : QDialog(owner), source_(source), nameColumn_(QString::fromLatin1(form.nameColumn))
{
    setObjectName(QString::fromLatin1(form.name));
    setWindowTitle(QString::fromUtf8(form.caption));
    setHelpContext(this, 103);
    resize(form.clientSize);

    navigator_ = new DbNavigator(source, this);
    navigator_->setObjectName(QString::fromLatin1(form.navigatorName));
    navigator_->setFixedHeight(25);
    grid_ = new DbGrid(source, this);
    grid_->setObjectName(QString::fromLatin1(form.gridName));
    grid_->setFixedHeight(form.gridHeight);
    // Navigator and grid keep the full width; the buttons keep their place below.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(navigator_);
    layout->addWidget(grid_);
    layout->addStretch();

    closeButton_ = button(QStringLiteral("&Schließen"), QStringLiteral("Schliessen"), form.closeButtonName,
                          form.closeButtonAt);
    helpButton_ = button(QStringLiteral("&Hilfe"), QStringLiteral("Hilfe"), "btn_help", form.helpButtonAt);
    onClicked(closeButton_, [this] { close(); });
    onClicked(helpButton_, [this] { requestHelp(helpButton_); });
    setTabOrder(navigator_, grid_);
    setTabOrder(grid_, closeButton_);
    setTabOrder(closeButton_, helpButton_);

    runGuarded([this] { FormCreate(); });
}

QPushButton* LookupEditor::button(const QString& caption, const QString& hint, const char* name, QPoint at)
{
    auto* b = new QPushButton(caption, this);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(QRect(at, QSize(75, 25)));
    // Neither button is the dialog's default: Enter belongs to the grid's cell editor.
    b->setAutoDefault(false);
    setHint(b, hint);
    return b;
}

void LookupEditor::FormCreate()
{
    // Set before the table opens, so the key shows at no time, not even when opening fails.
    grid_->showOnlyColumn(nameColumn_);
    source_.dataSet().open();
}

void LookupEditor::FormClose()
{
    source_.dataSet().close();
}

// What the user typed is kept: the row being edited is posted before the table closes. A row
// the server refuses keeps the dialog open, with the refusal shown, for the user to mend or
// cancel it.
void LookupEditor::closeEvent(QCloseEvent* event)
{
    runGuarded([this] { grid_->post(); });
    const Table::State state = source_.dataSet().state();
    if (state == Table::State::Edit || state == Table::State::Insert) {
        event->ignore();
        return;
    }
    runGuarded([this] { FormClose(); });
    QDialog::closeEvent(event);
}

// QDialog would reject the dialog, which hides it without the close that keeps the typed row.
void LookupEditor::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        close();
        return;
    }
    QDialog::keyPressEvent(event);
}
