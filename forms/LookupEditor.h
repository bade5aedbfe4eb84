#pragma once

#include <QDialog>
#include <QPoint>
#include <QSize>

class DataSource;
class DbGrid;
class DbNavigator;
class QPushButton;

// What the three lookup-table editors share: a navigator and a grid on one lookup table of the
// data module, a close and a help button. Creating the dialog opens the table and shows its name
// column alone; closing it posts the row being edited and closes the table. Whoever shows it
// switches the data source on and off. Escape is the grid's while it has an edit to cancel; after
// that it closes the dialog as the close button does.
class LookupEditor : public QDialog {
    Q_OBJECT
public:
    void FormCreate();
    void FormClose();

    DbNavigator* navigator() const { return navigator_; }
    DbGrid* grid() const { return grid_; }
    QPushButton* closeButton() const { return closeButton_; }
    QPushButton* helpButton() const { return helpButton_; }

protected:
    // What tells one editor from another.
    struct Form {
        const char* name;
        const char* caption;
        QSize clientSize;
        int gridHeight;
        const char* navigatorName;
        const char* gridName;
        const char* closeButtonName;
        QPoint closeButtonAt;
        QPoint helpButtonAt;
        const char* nameColumn;  // the one column the grid shows
    };
    LookupEditor(QWidget* owner, DataSource& source, const Form& form);

    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QPushButton* button(const QString& caption, const QString& hint, const char* name, QPoint at);

    DataSource& source_;
    QString nameColumn_;
    DbNavigator* navigator_;
    DbGrid* grid_;
    QPushButton* closeButton_;
    QPushButton* helpButton_;
};
