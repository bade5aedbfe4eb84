#include "ReportRenderer.h"

#include "BarCode.h"
#include "ReportData.h"
#include "sys/Exception.h"

#include <QPaintDevice>
#include <QPainter>

namespace {

constexpr double lineWidthMm = 25.4 / 96;

QFont fontOf(const ReportFont& font)
{
    // The layouts name Arial; Liberation Sans has the same metrics. Adding it again changes nothing.
    QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
    QFont result(font.family);
    result.setPointSizeF(font.pointSize);
    result.setBold(font.bold);
    return result;
}

} // namespace

ReportRenderer::ReportRenderer(const ReportDefinition& definition, const std::vector<ReportData*>& dataSets,
                               ReportData& rows, const BarCodeObject* barCodes, QPainter& painter,
                               QString date, int pageCount)
    : definition_(definition), rows_(rows), barCodes_(barCodes), painter_(painter),
      dotsPerMm_(painter.device()->logicalDpiY() / 25.4), date_(std::move(date)), pageCount_(pageCount)
{
    title_ = compile(ReportBand::Kind::ReportTitle, dataSets);
    header_ = compile(ReportBand::Kind::Header, dataSets);
    master_ = compile(ReportBand::Kind::MasterData, dataSets);
    footer_ = compile(ReportBand::Kind::PageFooter, dataSets);
    onPage_ = compile(definition.page.objects, 0, dataSets);
}

ReportRenderer::Band ReportRenderer::compile(ReportBand::Kind kind, const std::vector<ReportData*>& dataSets) const
{
    for (const ReportBand& band : definition_.page.bands)
        if (band.kind == kind)
            return compile(band.objects, band.height, dataSets);
    return {};
}

ReportRenderer::Band ReportRenderer::compile(const std::vector<ReportObject>& objects, double height,
                                             const std::vector<ReportData*>& dataSets) const
{
    Band band{height, {}};
    band.objects.reserve(objects.size());
    for (const ReportObject& object : objects) {
        if (object.kind == ReportObject::Kind::BarCode && barCodes_ == nullptr)
            throw Exception(QStringLiteral("Der Bericht %1 zeigt einen Strichcode, hat aber kein Strichcode-Objekt")
                                .arg(definition_.page.name));
        ReportText text = object.kind == ReportObject::Kind::BarCode ? ReportText::expression(object.text, dataSets)
                                                                     : ReportText(object.text, dataSets);
        band.objects.push_back({&object, std::move(text), TextFit(fontOf(object.font), painter_.device()),
                                QRectF(object.left * dotsPerMm_, object.top * dotsPerMm_,
                                       object.width * dotsPerMm_, object.height * dotsPerMm_)});
    }
    return band;
}

void ReportRenderer::drawPage(const PagePlan& page)
{
    const ReportPage& layout = definition_.page;
    const PageContext context{date_, page.number, pageCount_};
    double top = layout.marginTop;
    if (page.title) {
        drawBand(title_, top, context);
        top += title_.height;
    }
    if (page.header) {
        drawBand(header_, top, context);
        top += header_.height;
    }
    for (int row = 0; row < page.rows; ++row) {
        drawBand(master_, top, context);
        rows_.next();
        top += master_.height;
    }
    drawBand(footer_, layout.paperHeight - layout.marginBottom - footer_.height, context);
    drawBand(onPage_, layout.marginTop, context);
    if (definition_.pagePerRow)
        rows_.next();
}

void ReportRenderer::skipPage(const PagePlan& page)
{
    for (int row = 0; row < page.rows; ++row)
        rows_.next();
    if (definition_.pagePerRow)
        rows_.next();
}

void ReportRenderer::drawBand(const Band& band, double top, const PageContext& context)
{
    const QPointF origin(definition_.page.marginLeft * dotsPerMm_, top * dotsPerMm_);
    for (const Placed& placed : band.objects) {
        switch (placed.object->kind) {
        case ReportObject::Kind::Text:
            drawText(placed, origin, context);
            break;
        case ReportObject::Kind::Line:
            painter_.setPen(QPen(Qt::black, lineWidthMm * dotsPerMm_));
            painter_.drawLine(placed.box.topLeft() + origin, placed.box.topRight() + origin);
            break;
        case ReportObject::Kind::BarCode:
            barCodes_->draw(painter_, placed.box.translated(origin), dotsPerMm_, placed.text.resolve(context),
                            placed.fit.font());
            break;
        }
    }
}

void ReportRenderer::drawText(const Placed& placed, const QPointF& origin, const PageContext& context)
{
    const QRectF box = placed.box.translated(origin);
    const QStringList lines = placed.fit.lines(placed.text.resolve(context), box.width(), box.height());
    if (lines.isEmpty())
        return;
    if (font_ != &placed.fit.font()) {
        painter_.setFont(placed.fit.font());
        painter_.setPen(Qt::black);
        font_ = &placed.fit.font();
    }
    const QFontMetricsF& metrics = placed.fit.metrics();
    double baseline = box.top() + metrics.ascent();
    for (const QString& line : lines) {
        const double left = placed.object->alignment.testFlag(Qt::AlignRight)
                                ? box.right() - metrics.horizontalAdvance(line)
                                : box.left();
        painter_.drawText(QPointF(left, baseline), line);
        baseline += metrics.lineSpacing();
    }
}
