// The print commands as a user meets them on a real print system: the tests' private CUPS server,
// whose queues the test makes to take, reject or hold jobs, chosen in the print dialog.
#include "MediumEditorFixture.h"
#include "PrintQueue.h"

namespace {

QString refusedBox(const PrintQueue& queue, const QString& report, const QString& reason)
{
    return QStringLiteral("error:Der Drucker „%1“ nimmt den Druckauftrag %2 nicht an: %3. %2 kann nicht gedruckt werden")
               .arg(queue.name(), report, reason)
        + globalSuffix;
}

} // namespace

using PrintQueueTest = MediumEditorTest;

TEST_F(PrintQueueTest, TheInventoryOnAQueueThatRejectsJobsSaysWhyNothingWasPrinted)
{
    addCatalogue();
    auto window = openWindow();
    PrintQueue rejecting(QStringLiteral("Abgelehnt"));
    rejecting.reject(QStringLiteral("Wartung bis Montag"));
    const QString reason = rejecting.refusal();

    facade->printers.push_back(rejecting.name());
    clickRibbon(*window->rib_main, window->act_print);
    EXPECT_EQ(boxTexts(), QStringList{refusedBox(rejecting, QStringLiteral("Infentar"), reason)});
    EXPECT_TRUE(rejecting.waiting().empty());
    EXPECT_TRUE(rejecting.printed().isEmpty());

    // The user prints again, on a printer that takes the job.
    facade->boxes.clear();
    PrintQueue taking(QStringLiteral("Drucker"));
    facade->printers.push_back(taking.name());
    clickRibbon(*window->rib_main, window->act_print);
    EXPECT_TRUE(facade->boxes.empty()) << boxTexts().join('\n').toStdString();
    const QStringList printed = taking.waitForPrinted(1);
    ASSERT_EQ(printed.size(), 1);
    const QString text = pdfText(printed[0]);
    for (const QString& title : {QStringLiteral("Abendland"), QStringLiteral("München"), QStringLiteral("Zauberberg")})
        EXPECT_TRUE(text.contains(title)) << title.toStdString();
}

TEST_F(PrintQueueTest, TheReceiptButtonStoresTheLendingAndTellsWhatThePrintSystemDidWithTheReceipt)
{
    const Lookups l = addLookups();
    enum class Queue { rejecting, stopped, taking };
    const struct {
        const char* name;
        Queue state;
        int32_t key;
    } cases[] = {{"rejects jobs", Queue::rejecting, addMedium("Erstes Buch", l)},
                 {"is stopped", Queue::stopped, addMedium("Zweites Buch", l)},
                 {"takes jobs", Queue::taking, addMedium("Drittes Buch", l)}};
    auto window = openWindow();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        facade->boxes.clear();
        PrintQueue queue(QStringLiteral("Quitung"));
        if (c.state == Queue::rejecting)
            queue.reject(QStringLiteral("Papierstau"));
        if (c.state == Queue::stopped)
            queue.stop();
        const QString reason = c.state == Queue::rejecting ? queue.refusal() : QString();

        facade->printers.push_back(queue.name());
        edit(*window, c.key, [&](Tfrm_medium& e) {
            typeLending(e);
            clickButton(*e.btn_quitung);
            const QStringList expected =
                c.state == Queue::rejecting ? QStringList{refusedBox(queue, QStringLiteral("Quitung"), reason)} : QStringList();
            EXPECT_EQ(boxTexts(), expected);
            // The editor stays, with what the user typed.
            EXPECT_TRUE(e.isVisible());
            EXPECT_EQ(e.edt_auslei->text(), QStringLiteral("Erika Müller"));
            clickButton(*e.btn_cansle);
        });

        // The lending is stored whatever became of the receipt.
        EXPECT_EQ(rows("SELECT ausgeliehen, datum, tage FROM medium WHERE medium_pk = " + std::to_string(c.key))[0],
                  (SqlRow{"Erika M\xFCller", "2024-03-01 00:00:00", "30"}));
        switch (c.state) {
        case Queue::rejecting:
            EXPECT_TRUE(queue.waiting().empty());
            EXPECT_TRUE(queue.printed().isEmpty());
            break;
        case Queue::stopped: {
            const std::vector<PrintQueue::Job> held = queue.waiting();
            ASSERT_EQ(held.size(), 1u);
            EXPECT_EQ(held[0].title, QStringLiteral("Quitung"));
            EXPECT_TRUE(queue.printed().isEmpty());
            break;
        }
        case Queue::taking: {
            const QStringList printed = queue.waitForPrinted(1);
            ASSERT_EQ(printed.size(), 1);
            EXPECT_TRUE(pdfText(printed[0]).contains(QStringLiteral("Erika Müller")));
            break;
        }
        }
    }
}
