#include "Report.h"

#include "Pagination.h"
#include "ReportData.h"
#include "ReportRenderer.h"
#include "sys/Exception.h"
#include "ui/WindowFacade.h"

#include <QApplication>
#include <QDate>
#include <QFile>
#include <QPainter>
#include <QPrinter>

#include <algorithm>

namespace {

// What the PDF engine writes last: a file without it was cut short.
bool endsLikePdf(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly) || file.size() < 5)
        return false;
    file.seek(std::max<qint64>(0, file.size() - 32));
    return file.readAll().contains("%%EOF");
}

} // namespace

QWidget* reportDialogParent()
{
    return QApplication::activeWindow();
}

Report::Report(ReportDefinition definition, std::vector<ReportData*> dataSets, const BarCodeObject* barCodes)
    : definition_(std::move(definition)), dataSets_(std::move(dataSets)), barCodes_(barCodes)
{
}

ReportData& Report::rows() const
{
    for (ReportData* data : dataSets_)
        if (data->userName() == definition_.dataSet)
            return *data;
    throw Exception(QStringLiteral("Der Bericht %1 kennt die Daten %2 nicht").arg(name_, definition_.dataSet));
}

void Report::prepare()
{
    date_ = QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
    pageCount_ = Pagination(definition_, rows().rowCount()).pageCount();
}

void Report::setUpPage(QPagedPaintDevice& device) const
{
    const ReportPage& page = definition_.page;
    device.setPageSize(QPageSize(QSizeF(page.paperWidth, page.paperHeight), QPageSize::Millimeter, QString(),
                                 QPageSize::FuzzyMatch));
    device.setPageOrientation(page.paperWidth > page.paperHeight ? QPageLayout::Landscape : QPageLayout::Portrait);
    // The renderer places everything from the paper's corner and keeps the margins itself.
    device.setPageMargins(QMarginsF(), QPageLayout::Millimeter);
}

bool Report::render(QPagedPaintDevice& device, QPainter& painter, const QString& progressLabel)
{
    const Pagination pagination(definition_, rows().rowCount());
    ReportRenderer renderer(definition_, dataSets_, rows(), barCodes_, painter, date_, pageCount_);
    const auto progress = windowFacade().progress(reportDialogParent(), progressLabel, pageCount_);
    for (std::optional<PagePlan> page = pagination.first(); page; page = pagination.next(*page)) {
        if (page->number > 1)
            device.newPage();
        renderer.drawPage(*page);
        progress->setValue(page->number);
        if (progress->cancelled())
            return false;
    }
    return true;
}

void Report::print()
{
    if (pageCount_ == 0)
        return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(name_);
    printer.setCreator(QStringLiteral("Archivina"));
    setUpPage(printer);
    printer.setFullPage(true);
    if (!windowFacade().choosePrinter(reportDialogParent(), printer))
        return;
    QPainter painter;
    if (!painter.begin(&printer))
        throw Exception(QStringLiteral("Der Drucker kann nicht geöffnet werden"));
    if (!render(printer, painter, QStringLiteral("%1 wird gedruckt").arg(name_))) {
        printer.abort();
        return;
    }
    painter.end();
    if (printer.printerState() == QPrinter::Error
        || (!printer.outputFileName().isEmpty() && !endsLikePdf(printer.outputFileName())))
        throw Exception(QStringLiteral("Der Druckauftrag %1 ist fehlgeschlagen").arg(name_));
}
