#pragma once

#include <QWidget>

#include <array>

class DataSource;
class QToolButton;

// A data-aware navigator: a bar of buttons that move through, change and reread the table of
// a data source. A button is enabled only where it can act; while the data source is disabled
// or the table closed, none is. Deleting asks "Datensatz löschen?" first.
class DbNavigator : public QWidget {
    Q_OBJECT
public:
    enum Button { First, Prior, Next, Last, Insert, Delete, Edit, Post, Cancel, Refresh, ButtonCount };

    explicit DbNavigator(DataSource& source, QWidget* parent = nullptr);
    ~DbNavigator() override;

    QToolButton* button(Button which) const { return buttons_[which]; }

private:
    void press(Button which);
    void updateButtons();

    DataSource& source_;
    std::array<QToolButton*, ButtonCount> buttons_{};
    int tableObserver_;
    int sourceObserver_;
};
