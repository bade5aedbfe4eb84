#pragma once

#include "ReportDefinition.h"

#include <optional>

// What one page holds.
struct PagePlan {
    int number = 1;
    int firstRow = 0;
    int rows = 0;         // data rows in the master data band
    bool title = false;
    bool header = false;
};

// The page breaks of a report whose bands have fixed heights, computed from the row count
// alone. The same walk counts the pages before anything is drawn and then hands out each page's
// plan while drawing, so nothing is kept per page.
class Pagination {
public:
    Pagination(const ReportDefinition& definition, int rowCount);

    int pageCount() const { return pageCount_; }
    PagePlan first() const { return plan(1, 0); }
    std::optional<PagePlan> next(const PagePlan& page) const;

private:
    PagePlan plan(int number, int firstRow) const;
    double bandHeight(ReportBand::Kind kind) const;

    const ReportDefinition& definition_;
    int rowCount_;
    double bodyHeight_;
    int pageCount_ = 1;
};
