#include "PrintJob.h"

#include "CupsLibrary.h"
#include "sys/Exception.h"

#include <QFile>
#include <QPageLayout>
#include <QPrintEngine>
#include <QPrinter>

namespace {

// Where Qt's print dialog leaves the options it keeps for CUPS: names and values by turns.
constexpr auto dialogCupsOptions = QPrintEngine::PrintEnginePropertyKey(0xfe00);

QByteArray sides(const QPrinter& printer)
{
    const bool landscape = printer.pageLayout().orientation() == QPageLayout::Landscape;
    switch (printer.duplex()) {
    case QPrinter::DuplexNone:
        break;
    case QPrinter::DuplexAuto:
        return landscape ? "two-sided-short-edge" : "two-sided-long-edge";
    case QPrinter::DuplexLongSide:
        return "two-sided-long-edge";
    case QPrinter::DuplexShortSide:
        return "two-sided-short-edge";
    }
    return "one-sided";
}

// The print system's own words, in the user's language where it has them.
QString lastCupsError(const CupsLibrary& cups)
{
    QString reason = QString::fromUtf8(cups.lastErrorString());
    // The suffix of the failure follows with a full stop of its own.
    while (reason.endsWith(QLatin1Char('.')))
        reason.chop(1);
    return reason;
}

} // namespace

PrintJob::PrintJob(const QPrinter& printer) : printer_(printer.printerName()), title_(printer.docName())
{
    // As Qt's CUPS engine sends them.
    options_.emplace_back("media", printer.pageLayout().pageSize().key().toUtf8());
    if (printer.copyCount() > 1) {
        options_.emplace_back("copies", QByteArray::number(printer.copyCount()));
        if (printer.collateCopies())
            options_.emplace_back("Collate", "True");
    }
    options_.emplace_back("sides", sides(printer));
    if (printer.pageLayout().orientation() == QPageLayout::Landscape)
        options_.emplace_back("landscape", QByteArray());
    const QStringList chosen = printer.printEngine()->property(dialogCupsOptions).toStringList();
    for (qsizetype i = 0; i + 1 < chosen.size(); i += 2)
        options_.emplace_back(chosen[i].toUtf8(), chosen[i + 1].toUtf8());
}

void PrintJob::submit(const QString& pdfFile) const
{
    const CupsLibrary& cups = CupsLibrary::get();
    const auto refused = [this, &cups] {
        return Exception(QStringLiteral("Der Drucker „%1“ nimmt den Druckauftrag %2 nicht an: %3")
                             .arg(printer_, title_, lastCupsError(cups)));
    };
    // An instance ("Büro/Entwurf") prints on its queue.
    const QByteArray queue = printer_.section(QLatin1Char('/'), 0, 0).toUtf8();
    // Asked first, the print system says that it knows no such printer; the job's own request
    // would only report a file not found.
    cups_dest_t* dest = cups.getNamedDest(CUPS_HTTP_DEFAULT, queue.constData(), nullptr);
    if (dest == nullptr)
        throw refused();
    cups.freeDests(1, dest);

    std::vector<cups_option_t> options;
    for (const auto& [name, value] : options_)
        options.push_back({const_cast<char*>(name.constData()), const_cast<char*>(value.constData())});
    if (cups.printFile2(CUPS_HTTP_DEFAULT, queue.constData(), QFile::encodeName(pdfFile).constData(),
                        title_.toUtf8().constData(), static_cast<int>(options.size()), options.data())
        == 0)
        throw refused();
}
