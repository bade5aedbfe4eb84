#include "Pagination.h"

#include "sys/Exception.h"

#include <algorithm>
#include <cmath>

namespace {

// Heights add up in millimetres with fractions; a band that fits exactly must not spill over.
constexpr double tolerance = 1e-6;

} // namespace

Pagination::Pagination(const ReportDefinition& definition, int rowCount)
    : definition_(definition), rowCount_(rowCount)
{
    const ReportPage& page = definition.page;
    bodyHeight_ = page.paperHeight - page.marginTop - page.marginBottom - bandHeight(ReportBand::Kind::PageFooter);
    if (definition.pagePerRow) {
        pageCount_ = rowCount;
        return;
    }
    if (bandHeight(ReportBand::Kind::MasterData) <= 0)
        return;
    for (PagePlan p = first(); p.firstRow + p.rows < rowCount_; p = plan(p.number + 1, p.firstRow + p.rows)) {
        if (p.rows == 0 && p.number > 1)
            throw Exception(QStringLiteral("Die Datenzeile des Berichts %1 passt auf keine Seite").arg(page.name));
        ++pageCount_;
    }
}

std::optional<PagePlan> Pagination::next(const PagePlan& page) const
{
    if (page.number >= pageCount_)
        return std::nullopt;
    return plan(page.number + 1, page.firstRow + page.rows);
}

PagePlan Pagination::plan(int number, int firstRow) const
{
    PagePlan p{number, firstRow};
    if (definition_.pagePerRow) {
        p.title = true;
        return p;
    }
    double used = 0;
    if (number == 1) {
        p.title = true;
        used += bandHeight(ReportBand::Kind::ReportTitle);
    }
    const double rowHeight = bandHeight(ReportBand::Kind::MasterData);
    if (firstRow >= rowCount_ || rowHeight <= 0)
        return p;
    // The header goes with the first row: both start on the same page.
    const double header = firstRow == 0 ? bandHeight(ReportBand::Kind::Header) : 0;
    if (used + header + rowHeight > bodyHeight_ + tolerance)
        return p;
    p.header = firstRow == 0;
    used += header;
    const int fit = static_cast<int>(std::floor((bodyHeight_ - used + tolerance) / rowHeight));
    p.rows = std::min(fit, rowCount_ - firstRow);
    return p;
}

double Pagination::bandHeight(ReportBand::Kind kind) const
{
    for (const ReportBand& band : definition_.page.bands)
        if (band.kind == kind)
            return band.height;
    return 0;
}
