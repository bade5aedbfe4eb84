#pragma once

#include "Pagination.h"
#include "ReportDefinition.h"
#include "ReportText.h"
#include "TextFit.h"

#include <QRectF>

#include <vector>

class BarCodeObject;
class QPainter;
class ReportData;

// Draws the pages of a report on an active painter whose origin is the paper's top left
// corner, one page at a time. Master data rows are read from the data set as they are drawn,
// each once, so nothing grows with the number of pages.
class ReportRenderer {
public:
    ReportRenderer(const ReportDefinition& definition, const std::vector<ReportData*>& dataSets,
                   ReportData& rows, const BarCodeObject* barCodes, QPainter& painter, QString date,
                   int pageCount);

    void drawPage(const PagePlan& page);
    // Reads past the rows of a page that is not wanted, drawing nothing.
    void skipPage(const PagePlan& page);

private:
    struct Placed {
        const ReportObject* object;
        ReportText text;
        TextFit fit;
        QRectF box;  // device units, from the band's top left corner
    };
    struct Band {
        double height = 0;  // mm
        std::vector<Placed> objects;
    };

    Band compile(const std::vector<ReportObject>& objects, double height,
                 const std::vector<ReportData*>& dataSets) const;
    Band compile(ReportBand::Kind kind, const std::vector<ReportData*>& dataSets) const;
    void drawBand(const Band& band, double top, const PageContext& context);
    void drawText(const Placed& placed, const QPointF& origin, const PageContext& context);

    const ReportDefinition& definition_;
    ReportData& rows_;
    const BarCodeObject* barCodes_;
    QPainter& painter_;
    double dotsPerMm_;
    QString date_;
    int pageCount_;
    const QFont* font_ = nullptr;
    Band title_;
    Band header_;
    Band master_;
    Band footer_;
    Band onPage_;
};
