#include "PrintQueue.h"

#include "Waiting.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QUrl>

#include <cups/cups.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>

namespace {

struct Outcome {
    int exitCode = -1;
    QString error;
};

// One of CUPS's commands, on the server of CUPS_SERVER.
Outcome run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(patience))
        ADD_FAILURE() << program.toStdString() << " did not end";
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromLocal8Bit(process.readAllStandardError()).trimmed()};
}

void administer(const QString& program, const QStringList& arguments)
{
    const Outcome outcome = run(program, arguments);
    EXPECT_EQ(outcome.exitCode, 0) << program.toStdString() << " " << arguments.join(' ').toStdString() << ": "
                                   << outcome.error.toStdString();
}

QString uniqueName(const QString& kind)
{
    static std::atomic<int> made{0};
    return QStringLiteral("%1-%2-%3").arg(kind).arg(QCoreApplication::applicationPid()).arg(++made);
}

} // namespace

PrintQueue::PrintQueue(const QString& kind) : name_(uniqueName(kind))
{
    EXPECT_FALSE(qEnvironmentVariableIsEmpty("CUPS_SERVER")) << "no private print server: CUPS_SERVER is not set";
    EXPECT_TRUE(device_.isValid());
    const QString device = QStringLiteral("archivina:")
        + QString::fromLatin1(QUrl::toPercentEncoding(device_.path(), QByteArrayLiteral("/")));
    administer(QStringLiteral("lpadmin"), {QStringLiteral("-p"), name_, QStringLiteral("-v"), device, QStringLiteral("-E")});
}

PrintQueue::~PrintQueue()
{
    // Removing the queue cancels what it still holds.
    administer(QStringLiteral("lpadmin"), {QStringLiteral("-x"), name_});
}

void PrintQueue::reject(const QString& reason)
{
    administer(QStringLiteral("cupsreject"), {QStringLiteral("-r"), reason, name_});
}

void PrintQueue::stop()
{
    administer(QStringLiteral("cupsdisable"), {name_});
}

void PrintQueue::start()
{
    administer(QStringLiteral("cupsenable"), {name_});
}

QString PrintQueue::refusal() const
{
    const QString probe = device_.filePath(QStringLiteral("probe.txt"));
    QFile file(probe);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write("probe\n") > 0);
    file.close();
    const Outcome outcome = run(QStringLiteral("lp"), {QStringLiteral("-d"), name_, probe});
    QFile::remove(probe);
    EXPECT_NE(outcome.exitCode, 0) << "the queue took the job: " << outcome.error.toStdString();
    // "lp: <the print system's words>."
    QString words = outcome.error.section(QStringLiteral(": "), 1);
    if (words.endsWith(QLatin1Char('.')))
        words.chop(1);
    return words;
}

std::vector<PrintQueue::Job> PrintQueue::waiting() const
{
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(), "/printers/%s",
                     name_.toUtf8().constData());
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOBS);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    static const char* const attributes[] = {"job-id", "job-name", "copies"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 3, nullptr, attributes);
    ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    EXPECT_NE(response, nullptr) << cupsLastErrorString();
    // Each job's attributes form a group of their own.
    std::vector<Job> jobs;
    bool inJob = false;
    for (ipp_attribute_t* a = ippFirstAttribute(response); a != nullptr; a = ippNextAttribute(response)) {
        if (ippGetGroupTag(a) != IPP_TAG_JOB) {
            inJob = false;
            continue;
        }
        if (!inJob)
            jobs.emplace_back();
        inJob = true;
        const QString name = QString::fromUtf8(ippGetName(a));
        if (name == QLatin1String("job-id"))
            jobs.back().id = ippGetInteger(a, 0);
        else if (name == QLatin1String("job-name"))
            jobs.back().title = QString::fromUtf8(ippGetString(a, 0, nullptr));
        else if (name == QLatin1String("copies"))
            jobs.back().copies = ippGetInteger(a, 0);
    }
    ippDelete(response);
    return jobs;
}

QStringList PrintQueue::printed() const
{
    QDir folder(device_.path());
    QStringList jobs = folder.entryList({QStringLiteral("job-*")}, QDir::Files);
    std::sort(jobs.begin(), jobs.end(), [](const QString& a, const QString& b) {
        return a.section(QLatin1Char('-'), 1).toInt() < b.section(QLatin1Char('-'), 1).toInt();
    });
    QStringList files;
    for (const QString& job : jobs)
        files << folder.filePath(job);
    return files;
}

QStringList PrintQueue::waitForPrinted(int count) const
{
    pollUntil([&] { return printed().size() >= count; }, std::chrono::milliseconds(50));
    return printed();
}
