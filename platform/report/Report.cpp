#include "Report.h"

#include "Pagination.h"
#include "PrintJob.h"
#include "ReportData.h"
#include "ReportOutput.h"
#include "ReportRenderer.h"
#include "db/ServerWait.h"
#include "sys/Exception.h"
#include "ui/WindowFacade.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPrinter>
#include <QScopeGuard>
#include <QTemporaryFile>

#include <algorithm>
#include <cstdio>
#include <optional>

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

class PrinterOutput : public ReportOutput {
public:
    explicit PrinterOutput(const QString& name) : printer_(QPrinter::HighResolution)
    {
        printer_.setDocName(name);
        printer_.setCreator(QStringLiteral("Archivina"));
    }

    QPrinter& printer() { return printer_; }

    QString progressLabel() const override { return QStringLiteral("%1 wird gedruckt").arg(printer_.docName()); }
    int firstPage() const override { return printer_.printRange() == QPrinter::PageRange ? printer_.fromPage() : 0; }
    int lastPage() const override { return printer_.printRange() == QPrinter::PageRange ? printer_.toPage() : 0; }

    // The pages go into a file of their own first: beside the file the user chose to print into,
    // which they replace only once complete, or for the print system, which is handed them whole
    // and says whether it takes them.
    QPagedPaintDevice& begin(QPainter& painter) override
    {
        target_ = printer_.outputFileName();
        QString pattern = target_ + QStringLiteral(".XXXXXX");
        if (target_.isEmpty()) {
            if (printer_.printerName().isEmpty())
                throw cannotOpen();
            job_.emplace(printer_);
            pattern = QDir::temp().filePath(printer_.docName() + QStringLiteral("-XXXXXX.pdf"));
        }
        part_ = freeName(pattern);
        printer_.setOutputFileName(part_);
        if (!painter.begin(&printer_)) {
            removePart();
            throw cannotOpen();
        }
        return printer_;
    }
    void finish(QPainter& painter) override
    {
        painter.end();
        const auto removed = qScopeGuard([this] { removePart(); });
        if (printer_.printerState() == QPrinter::Error || !endsLikePdf(part_))
            throw failed();
        if (job_)
            job_->submit(part_);
        else if (std::rename(QFile::encodeName(part_), QFile::encodeName(target_)) == 0)
            part_.clear();
        else
            throw failed();
    }
    // Not every printer can drop a job it has begun; a file printed into stays as it was.
    void drop(QPainter& painter) override
    {
        if (painter.isActive()) {
            printer_.abort();
            painter.end();
        }
        removePart();
    }

private:
    static Exception cannotOpen() { return Exception(QStringLiteral("Der Drucker kann nicht geöffnet werden")); }
    // A name no file has; the printer makes the file anew, as it would the target.
    static QString freeName(const QString& pattern)
    {
        QTemporaryFile file(pattern);
        if (!file.open())
            throw cannotOpen();
        return file.fileName();
    }
    Exception failed() const
    {
        return Exception(QStringLiteral("Der Druckauftrag %1 ist fehlgeschlagen").arg(printer_.docName()));
    }
    void removePart()
    {
        if (!part_.isEmpty())
            QFile::remove(part_);
        part_.clear();
    }

    QPrinter printer_;
    QString target_;               // the file the user chose to print into, if any
    std::optional<PrintJob> job_;  // or the print system's job, with the dialog's choices
    QString part_;                 // where the pages go first
};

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

std::unique_ptr<ReportOutput> Report::choosePrinter() const
{
    auto output = std::make_unique<PrinterOutput>(name_);
    setUpPage(output->printer());
    output->printer().setFullPage(true);
    if (!windowFacade().choosePrinter(reportDialogParent(), output->printer()))
        return nullptr;
    return output;
}

void Report::print()
{
    if (const std::unique_ptr<ReportOutput> output = choosePrinter())
        produce(*output);
}

void Report::produce(ReportOutput& output, const std::function<void()>& readData)
{
    const std::unique_ptr<Progress> progress = windowFacade().progress(reportDialogParent(), output.progressLabel());
    QPainter painter;
    try {
        // While the server works, the window stays alive and the user can give the report up.
        const ServerWait wait([&] { return !progress->cancelled(); });
        if (readData)
            readData();
        const int first = std::max(output.firstPage(), 1);
        const int last = output.lastPage() > 0 ? std::min(output.lastPage(), pageCount_) : pageCount_;
        if (first > last)
            return;
        progress->setMaximum(last - first + 1);
        if (last - first + 1 > fewPages)
            progress->show();
        QPagedPaintDevice& device = output.begin(painter);
        if (!render(device, painter, *progress, first, last)) {
            output.drop(painter);
            return;
        }
        output.finish(painter);
    } catch (const EAbort&) {
        output.drop(painter);
    } catch (...) {
        output.drop(painter);
        throw;
    }
}

bool Report::render(QPagedPaintDevice& device, QPainter& painter, Progress& progress, int first, int last)
{
    const Pagination pagination(definition_, rows().rowCount());
    ReportRenderer renderer(definition_, dataSets_, rows(), barCodes_, painter, date_, pageCount_);
    int drawn = 0;
    for (std::optional<PagePlan> page = pagination.first(); page && page->number <= last;
         page = pagination.next(*page)) {
        if (page->number < first) {
            renderer.skipPage(*page);
            continue;
        }
        if (drawn > 0)
            device.newPage();
        renderer.drawPage(*page);
        progress.setValue(++drawn);
        if (progress.cancelled())
            return false;
    }
    return true;
}
