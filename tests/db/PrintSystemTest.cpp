// The two reports on a real print system: the tests' private CUPS server, with queues of the
// test's own that print into its folder, reject jobs or hold them.
#include "PdfText.h"
#include "PrintQueue.h"
#include "ScriptedFacade.h"
#include "TestDb.h"

#include <QPrinter>

#include <functional>
#include <optional>

namespace {

// The print dialog as the user answers it: the queue, and how many copies.
class DialogFacade : public ScriptedFacade {
public:
    int copies = 1;
    // What happens on the print system once the user has chosen.
    std::function<void()> afterChoice;

    bool choosePrinter(QWidget* parent, QPrinter& printer) override
    {
        printer.setCopyCount(copies);
        const bool chosen = ScriptedFacade::choosePrinter(parent, printer);
        if (afterChoice)
            afterChoice();
        return chosen;
    }
};

} // namespace

class PrintSystemTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        auto installed = std::make_unique<DialogFacade>();
        facade = installed.get();
        setWindowFacade(std::move(installed));
        const Lookups lookups = addLookups();
        for (const char* titel : {"Zauberberg", "Abendland"})
            key = addMedium(titel, lookups);
        exec("UPDATE medium SET ausgeliehen = 'Erika', datum = '2024-03-01', tage = 30 WHERE medium_pk = "
             + std::to_string(key));
    }
    void TearDown() override
    {
        setWindowFacade(std::make_unique<ScriptedFacade>());
        DbTest::TearDown();
    }

    // The two reports that go to a printer, each with what its pages show.
    struct PrintedReport {
        QString title;
        std::function<void(PrintSystemTest&)> print;
        QStringList shows;
    };
    static std::vector<PrintedReport> reports()
    {
        return {
            {QStringLiteral("Infentar"), [](PrintSystemTest& t) { t.daten.infentar_print(false); },
             {QStringLiteral("Infentarliste"), QStringLiteral("Abendland"), QStringLiteral("Zauberberg")}},
            {QStringLiteral("Quitung"), [](PrintSystemTest& t) { t.daten.quitung_print(t.key); },
             {QStringLiteral("Ausleihquittung"), QStringLiteral("Abendland"), QStringLiteral("Erika")}},
        };
    }

    void expectClosed()
    {
        EXPECT_FALSE(dat_medium->qry_infentar->active());
        EXPECT_FALSE(dat_medium->frdb_infentar->active());
        EXPECT_FALSE(dat_medium->qry_quitung->active());
        EXPECT_FALSE(dat_medium->frdb_quitung->active());
    }

    static QString textOf(const QString& pdf)
    {
        QStringList pages;
        for (const PdfPage& page : readPdfWords(pdf))
            pages << page.text();
        return pages.join(QLatin1Char('\n'));
    }

    DialogFacade* facade = nullptr;
    int32_t key = 0;  // the lent medium, the last one added
};

TEST_F(PrintSystemTest, AJobTheQueueRejectsIsAFailureNamingThePrinterAndThePrintSystemsReason)
{
    PrintQueue queue(QStringLiteral("Abgelehnt"));
    queue.reject(QStringLiteral("Toner leer"));
    const QString reason = queue.refusal();
    ASSERT_FALSE(reason.isEmpty());
    for (const PrintedReport& report : reports()) {
        SCOPED_TRACE(report.title.toStdString());
        facade->printers.push_back(queue.name());
        EXPECT_EQ(failureOf([&] { report.print(*this); }),
                  QStringLiteral("Der Drucker „%1“ nimmt den Druckauftrag %2 nicht an: %3. %2 kann nicht gedruckt werden")
                      .arg(queue.name(), report.title, reason));
        expectClosed();
    }
    EXPECT_TRUE(queue.waiting().empty());
    EXPECT_TRUE(queue.printed().isEmpty());
}

TEST_F(PrintSystemTest, APrinterThePrintSystemDoesNotKnowIsNamedWithItsReason)
{
    // The administrator removes the queue the user has just chosen.
    std::optional<PrintQueue> queue(std::in_place, QStringLiteral("Entfernt"));
    const QString gone = queue->name();
    facade->printers.push_back(gone);
    facade->afterChoice = [&] { queue.reset(); };
    const QString message = failureOf([&] { daten.infentar_print(false); });
    EXPECT_TRUE(message.startsWith(QStringLiteral("Der Drucker „%1“ nimmt den Druckauftrag Infentar nicht an: ").arg(gone)))
        << message.toStdString();
    EXPECT_TRUE(message.endsWith(QStringLiteral(". Infentar kann nicht gedruckt werden"))) << message.toStdString();
    // CUPS's words, not a stray file name.
    EXPECT_FALSE(message.contains(QStringLiteral("No such file"))) << message.toStdString();
    expectClosed();
}

TEST_F(PrintSystemTest, AJobTheQueueTakesIsPrintedUnderTheReportsName)
{
    PrintQueue queue(QStringLiteral("Drucker"));
    for (const PrintedReport& report : reports()) {
        SCOPED_TRACE(report.title.toStdString());
        const int before = static_cast<int>(queue.printed().size());
        facade->printers.push_back(queue.name());
        report.print(*this);
        const QStringList printed = queue.waitForPrinted(before + 1);
        ASSERT_EQ(printed.size(), before + 1);
        const QString text = textOf(printed.back());
        for (const QString& shown : report.shows)
            EXPECT_TRUE(text.contains(shown)) << shown.toStdString() << " missing in: " << text.toStdString();
        EXPECT_EQ(pdfInfo(printed.back(), QStringLiteral("Title")), report.title);
        expectClosed();
    }
}

TEST_F(PrintSystemTest, AStoppedQueueHoldsTheJobWithTheDialogsChoicesUntilItIsStarted)
{
    PrintQueue queue(QStringLiteral("Angehalten"));
    queue.stop();
    facade->printers.push_back(queue.name());
    facade->copies = 3;
    daten.infentar_print(false);

    const std::vector<PrintQueue::Job> held = queue.waiting();
    ASSERT_EQ(held.size(), 1u);
    EXPECT_EQ(held[0].title, QStringLiteral("Infentar"));
    EXPECT_EQ(held[0].copies, 3);
    EXPECT_TRUE(queue.printed().isEmpty());

    queue.start();
    const QStringList printed = queue.waitForPrinted(1);
    ASSERT_EQ(printed.size(), 1);
    EXPECT_TRUE(textOf(printed[0]).contains(QStringLiteral("Zauberberg")));
    EXPECT_TRUE(queue.waiting().empty());
}
