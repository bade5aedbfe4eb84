#pragma once

#include "Observers.h"

class Table;

// Binds data-aware controls to a table. While disabled, the controls show no data.
class DataSource {
public:
    explicit DataSource(Table& table) : table_(table) {}

    Table& dataSet() const { return table_; }
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled)
    {
        if (enabled == enabled_)
            return;
        enabled_ = enabled;
        observers_.notify();
    }
    Observers& observers() { return observers_; }

private:
    Table& table_;
    bool enabled_ = true;
    Observers observers_;
};
