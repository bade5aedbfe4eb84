// report_bench: exports the inventory to PDF with the program's report engine, beside the same
// rows laid out as an HTML table in a QTextDocument and printed to PDF, on seeded schemas (see
// archivina_seed). Each run goes in a process of its own, so its peak memory is its own.
//
//   report_bench --schemas=NAME[,NAME...] [--runs=3] [--html-limit=N] [--out=DIR]
//                [--host= --port= --user= --password=]
//
// Prints one line per schema and side: rows, pages, best wall time of the runs, resident memory
// before the export and at its peak, and the export's growth beyond that. For the engine also:
// how long the PDF command takes to show its first dialog, and how long it takes to end after
// the user cancels in the progress window while the server works on the inventory statement and
// after the first page. The HTML side is skipped above --html-limit rows (default: no limit).
#include "BenchServer.h"
#include "ProcessMemory.h"

#include "Daten_unt.h"
#include "Medium_db.h"
#include "db/Query.h"
#include "sys/Exception.h"
#include "ui/WindowFacade.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPrinter>
#include <QProcess>
#include <QTextDocument>

#include <chrono>
#include <utility>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>

namespace {

double nowMs()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Answers the export's dialogs as a user would: the preset title, the given file. It notes when
// the first dialog came, and cancels in the progress window when told: at its first question
// (while the server works) or after the first page.
class BenchFacade : public WindowFacade {
public:
    enum class Cancel { Never, WhileReading, AfterFirstPage };

    BenchFacade(QString file, Cancel cancel) : file_(std::move(file)), cancel_(cancel) {}

    double firstDialogMs = -1;
    double cancelledMs = -1;
    double shownMs = -1;      // the progress window told to show at once (page count known)
    double firstPageMs = -1;

    void error(QWidget*, const QString&) override {}
    void information(QWidget*, const QString&) override {}
    bool confirm(QWidget*, const QString&) override { return false; }
    QString input(QWidget*, const QString&, const QString&, const QString& defaultText) override { return defaultText; }
    int runModal(QDialog&) override { return 0; }
    void openLink(const QString&) override {}
    void help(const QString&) override {}
    bool choosePrinter(QWidget*, QPrinter&) override { return false; }
    std::optional<QString> pdfTitle(QWidget*, const QString& preset) override
    {
        firstDialogMs = nowMs();
        return preset;
    }
    std::optional<QString> saveFileName(QWidget*, const QString&, const QString&, const QString&) override
    {
        return file_;
    }
    std::unique_ptr<Progress> progress(QWidget*, const QString&) override
    {
        struct Watched : Progress {
            BenchFacade& facade;
            int pages = 0;
            explicit Watched(BenchFacade& f) : facade(f) {}
            void setMaximum(int) override {}
            void setValue(int value) override
            {
                pages = value;
                if (value == 1)
                    facade.firstPageMs = nowMs();
            }
            void show() override { facade.shownMs = nowMs(); }
            bool cancelled() override
            {
                const bool cancel = (facade.cancel_ == Cancel::WhileReading && pages == 0)
                                    || (facade.cancel_ == Cancel::AfterFirstPage && pages >= 1);
                if (cancel && facade.cancelledMs < 0)
                    facade.cancelledMs = nowMs();
                return cancel;
            }
        };
        return std::make_unique<Watched>(*this);
    }

private:
    QString file_;
    Cancel cancel_;
};

QString cell(const Query& query, int field)
{
    return QStringLiteral("<td>%1</td>").arg(query.field(field).asString().toHtmlEscaped());
}

// The same rows and fields, two table rows per medium as the report's master band has them.
int exportWithTextDocument(const QString& file)
{
    Query& query = *dat_medium->qry_infentar;
    query.open();
    const char* const firstLine[] = {"typ", "titel", "ort", "kategorie"};
    const char* const secondLine[] = {"rückgabe", "ausgeliehen", "autor", "jahr"};
    std::vector<int> first;
    std::vector<int> second;
    for (const char* name : firstLine)
        first.push_back(query.fieldIndex(QString::fromUtf8(name)));
    for (const char* name : secondLine)
        second.push_back(query.fieldIndex(QString::fromUtf8(name)));
    QString html = QStringLiteral("<h3>Infentarliste</h3><table width=\"100%\"><thead>"
                                  "<tr><th>Typ</th><th>Titel</th><th>Standort</th><th>Kategorie</th></tr>"
                                  "<tr><th>Rückgabe</th><th>Ausgeliehen</th><th>Autor</th><th>Jahr</th></tr>"
                                  "</thead>");
    for (; !query.eof(); query.next()) {
        html += QStringLiteral("<tr>");
        for (int field : first)
            html += cell(query, field);
        html += QStringLiteral("</tr><tr>");
        for (int field : second)
            html += cell(query, field);
        html += QStringLiteral("</tr>");
    }
    html += QStringLiteral("</table>");
    query.close();

    QTextDocument document;
    document.setDefaultFont(QFont(QStringLiteral("Liberation Sans"), 10));
    document.setHtml(html);
    html.clear();
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
    // Laid out on the printer's page, so that the document can tell its page count.
    document.setPageSize(printer.pageRect(QPrinter::Point).size());
    document.print(&printer);
    return document.pageCount();
}

// One export in this process: prints "pages seconds rss_before_kib peak_kib first_dialog_ms
// shown_ms first_page_ms cancel_while_reading_ms cancel_after_page_ms" (-1 where not measured;
// shown and first page counted from the dialog's answer).
int runChild(const BenchServer& server, const std::string& side, const QString& file)
{
    server.connect(server.schema);
    const long before = statusKib("VmRSS");
    const double started = nowMs();
    double firstDialog = -1, shown = -1, firstPage = -1;
    int pages = 0;
    if (side == "engine") {
        auto facade = std::make_unique<BenchFacade>(file, BenchFacade::Cancel::Never);
        BenchFacade& watched = *facade;
        setWindowFacade(std::move(facade));
        Daten().infentar_print(true);
        firstDialog = watched.firstDialogMs - started;
        shown = watched.shownMs < 0 ? -1 : watched.shownMs - watched.firstDialogMs;
        firstPage = watched.firstPageMs - watched.firstDialogMs;
        pages = dat_medium->frp_infentar->pageCount();
    } else {
        pages = exportWithTextDocument(file);
    }
    const double seconds = (nowMs() - started) / 1000;
    const long peak = statusKib("VmHWM");
    double cancelWhileReading = -1, cancelAfterPage = -1;
    if (side == "engine") {
        for (const auto& [cancel, ms] : {std::pair{BenchFacade::Cancel::WhileReading, &cancelWhileReading},
                                         std::pair{BenchFacade::Cancel::AfterFirstPage, &cancelAfterPage}}) {
            auto facade = std::make_unique<BenchFacade>(file + QStringLiteral(".cancelled"), cancel);
            BenchFacade& watched = *facade;
            setWindowFacade(std::move(facade));
            Daten().infentar_print(true);
            *ms = watched.cancelledMs < 0 ? -1 : nowMs() - watched.cancelledMs;
        }
    }
    std::printf("%d %.3f %ld %ld %.1f %.1f %.1f %.1f %.1f\n", pages, seconds, before, peak, firstDialog, shown,
                firstPage, cancelWhileReading, cancelAfterPage);
    return 0;
}

struct Result {
    int pages = 0;
    double seconds = 0;
    long beforeKib = 0;
    long peakKib = 0;
    double firstDialogMs = -1;
    double shownMs = -1;
    double firstPageMs = -1;
    double cancelWhileReadingMs = -1;
    double cancelAfterPageMs = -1;
};

Result runInChild(const QStringList& serverArguments, const QString& schema, const QString& side, const QString& file)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                serverArguments + QStringList{QStringLiteral("--schema=") + schema, QStringLiteral("--child=") + side,
                                              QStringLiteral("--file=") + file});
    child.waitForFinished(-1);
    const QStringList figures = QString::fromUtf8(child.readAllStandardOutput()).split(QLatin1Char(' '));
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0 || figures.size() != 9)
        throw Exception(QStringLiteral("report_bench: %1 on %2 failed").arg(side, schema));
    return {figures[0].toInt(),    figures[1].toDouble(), figures[2].toLong(),   figures[3].toLong(),
            figures[4].toDouble(), figures[5].toDouble(), figures[6].toDouble(), figures[7].toDouble(),
            figures[8].toDouble()};
}

int rowCount(const BenchServer& server, const QString& schema)
{
    server.connect(toAnsi(schema));
    Query count(*dat_medium->myc_medium, {QStringLiteral("select count(*) as n from infentar")});
    count.open();
    const int rows = count.fieldByName(QStringLiteral("n")).asInteger();
    count.close();
    return rows;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList original = QCoreApplication::arguments().mid(1);
    BenchServer server = BenchServer::fromArguments(argc, argv);
    std::string side, file, schemas, runs = "3", htmlLimit, out = QDir::tempPath().toStdString();
    takeFlag(argc, argv, "child", side);
    takeFlag(argc, argv, "file", file);
    takeFlag(argc, argv, "schemas", schemas);
    takeFlag(argc, argv, "runs", runs);
    takeFlag(argc, argv, "html-limit", htmlLimit);
    takeFlag(argc, argv, "out", out);
    try {
        if (!side.empty())
            return runChild(server, side, QString::fromStdString(file));
        if (schemas.empty()) {
            std::cerr << "report_bench needs --schemas=NAME[,NAME...]\n";
            return 2;
        }
        // The children get the same server settings, one schema each.
        QStringList serverArguments;
        for (const QString& argument : original)
            for (const char* flag : {"--host=", "--port=", "--user=", "--password="})
                if (argument.startsWith(QLatin1String(flag)))
                    serverArguments << argument;
        std::printf("%-14s %-6s %8s %6s %8s %10s %9s %8s %9s %8s %10s %12s %12s\n", "schema", "side", "rows", "pages",
                    "best_s", "before_KiB", "peak_KiB", "own_KiB", "dialog_ms", "shown_ms", "1st_page_ms",
                    "cancel_rd_ms", "cancel_pg_ms");
        for (const QString& schema : QString::fromStdString(schemas).split(QLatin1Char(','))) {
            const int rows = rowCount(server, schema);
            for (const QString& side : {QStringLiteral("engine"), QStringLiteral("html")}) {
                if (side == QLatin1String("html") && !htmlLimit.empty() && rows > std::stoi(htmlLimit))
                    continue;
                const QString pdf = QDir(QString::fromStdString(out)).filePath(schema + QLatin1Char('-') + side + ".pdf");
                std::optional<Result> best;
                for (int run = 0; run < std::stoi(runs); ++run) {
                    const Result r = runInChild(serverArguments, schema, side, pdf);
                    if (!best || r.seconds < best->seconds)
                        best = r;
                }
                // Own: the export's growth beyond the baseline.
                std::printf("%-14s %-6s %8d %6d %8.3f %10ld %9ld %8ld %9.1f %8.1f %10.1f %12.1f %12.1f\n",
                            qPrintable(schema), qPrintable(side), rows, best->pages, best->seconds, best->beforeKib,
                            best->peakKib, best->peakKib - best->beforeKib, best->firstDialogMs, best->shownMs,
                            best->firstPageMs, best->cancelWhileReadingMs, best->cancelAfterPageMs);
                std::fflush(stdout);
            }
        }
    } catch (const Exception& e) {
        std::cerr << e.what() << '\n';
        return 1;
    }
    return 0;
}
