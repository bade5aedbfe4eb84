/*
 * Tests for the inventory report (PDF export and printing) and the lending receipt. Each report is
 * written to a file, read back as words with positions, and checked against the layout in
 * millimetres. The fixture installs a ReportFacade that answers every dialog from queues and
 * records what the report asked. A test queues title, save or printer answers first, then calls
 * daten.infentar_print or daten.quitung_print, which takes them in that order. After every report,
 * whether it finished, was cancelled or failed, expectClosed checks that the four report datasets
 * are inactive again.
 */
#include "PdfText.h"
#include "ScriptedFacade.h"
#include "TestDb.h"
#include "Waiting.h"

#include "sys/Exception.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>

#include <future>

namespace {

// Where the inventory's bands start on the page, in millimetres: the title band at the top
// margin, the header below it, the first row below the header.
constexpr double margin = 10;
// The first row's top is 10 + 6 + 14 = 30 mm. From 30 mm down to footerTop (281 mm) fit 251 / 12 =
// 20 whole rows. Later pages start at the margin, so 271 / 12 = 22 rows fit.
constexpr double firstRowTop = margin + 6 + 14;
// Each medium takes two text lines: title, location and category at its top, and return date,
// borrower, author and year 5 mm lower.
constexpr double rowHeight = 12;
// 297 - 10 - 6 = 281 mm on an A4 page: the footer band is 6 mm high and sits on the bottom margin.
constexpr double footerTop = 297 - margin - 6;

// The scripted façade with a record of the dialogs shown and of what the PDF options dialog was
// preset to.
class ReportFacade : public ScriptedFacade {
public:
    // Every preset the options dialog received, in call order, so a test can check both the count
    // and the value.
    QStringList presetTitles;
    int printDialogs = 0;
    int saveDialogs = 0;
    // Runs while the options dialog is open, as long as the user takes.
    std::function<void()> whileTitleDialogOpen;

    // Pages the user asks for in the print dialog (first, last); none: all.
    std::deque<std::pair<int, int>> printRanges;

    // The first queued range is set on the printer before the scripted base answers, so the report
    // sees it as the user's choice. Each range is used by one dialog only; with the queue empty
    // the printer keeps its own range.
    bool choosePrinter(QWidget* parent, QPrinter& printer) override
    {
        ++printDialogs;
        if (!printRanges.empty()) {
            printer.setPrintRange(QPrinter::PageRange);
            printer.setFromTo(printRanges.front().first, printRanges.front().second);
            printRanges.pop_front();
        }
        return ScriptedFacade::choosePrinter(parent, printer);
    }
    // The hook runs before the scripted answer is taken, which is the moment a real dialog would
    // still be open and waiting for the user.
    std::optional<QString> pdfTitle(QWidget* parent, const QString& preset) override
    {
        presetTitles << preset;
        if (whileTitleDialogOpen)
            whileTitleDialogOpen();
        return ScriptedFacade::pdfTitle(parent, preset);
    }
    std::optional<QString> saveFileName(QWidget* parent, const QString& caption, const QString& folder,
                                        const QString& filter) override
    {
        ++saveDialogs;
        return ScriptedFacade::saveFileName(parent, caption, folder, filter);
    }


    // Ownership passes to setWindowFacade; the returned reference points at the installed object,
    // so tests can queue answers and read records through it.
    static ReportFacade& install()
    {
        auto facade = std::make_unique<ReportFacade>();
        ReportFacade& ref = *facade;
        setWindowFacade(std::move(facade));
        return ref;
    }
};

// Today's date as the reports print it, e.g. 01.03.2024.
QString today()
{
    return QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
}

// Reads whatever stands in the footer band across the full 210 mm page width, such as "2/3".
QString footerText(const PdfPage& page)
{
    return page.textAt(0, footerTop, 210, QString());
}

} // namespace

// Each test gets a fresh database from DbTest, its lookup rows for addMedium, and an empty
// temporary folder for the report files.
class ReportTest : public DbTest {
protected:
    void SetUp() override
    {
        // The base setup must come first, since addLookups writes into the database it prepares.
        DbTest::SetUp();
        facade = &ReportFacade::install();
        lookups = addLookups();
        ASSERT_TRUE(dir.isValid());
    }

    // A plain ScriptedFacade replaces this test's facade before the database teardown. Its hooks
    // capture the test's locals by reference and must not be reached after the test ends.
    void TearDown() override
    {
        setWindowFacade(std::make_unique<ScriptedFacade>());
        DbTest::TearDown();
    }

    QString file(const QString& name) const { return dir.filePath(name); }

    // Exports the inventory as the PDF command does, with the given document title.
    std::vector<PdfPage> exportInventory(const QString& name = QStringLiteral("inventar.pdf"),
                                         const QString& title = QStringLiteral("Infentar"))
    {
        // The answers are queued in the order the command asks them: the title dialog, then the
        // save dialog. The default title equals the dialog's preset.
        facade->pdfTitleAnswers.push_back(title);
        facade->saveAnswers.push_back(file(name));
        daten.infentar_print(true);
        return readPdfWords(file(name));
    }

    std::vector<PdfPage> printReceipt(int32_t key, const QString& name = QStringLiteral("quitung.pdf"))
    {
        // The print dialog is answered with a file path, so "printing" writes a PDF that can be
        // read back.
        facade->printFiles.push_back(file(name));
        daten.quitung_print(key);
        return readPdfWords(file(name));
    }

    void expectClosed()
    {
        // Closed here means the command left no query open on its connection, not even after a
        // cancel or an exception.
        EXPECT_FALSE(dat_medium->qry_infentar->active());
        EXPECT_FALSE(dat_medium->frdb_infentar->active());
        EXPECT_FALSE(dat_medium->qry_quitung->active());
        EXPECT_FALSE(dat_medium->frdb_quitung->active());
    }

    // datum and tage go into the statement as written, so callers pass SQL literals such as
    // "'2024-03-01'" or "NULL". Only the borrower is quoted here, which lets "" store an empty
    // name.
    int32_t addLent(const std::string& titel, const std::string& borrower, const std::string& datum,
                    const std::string& tage)
    {
        const int32_t key = addMedium(titel, lookups);
        exec("UPDATE medium SET ausgeliehen = '" + borrower + "', datum = " + datum + ", tage = " + tage
             + " WHERE medium_pk = " + std::to_string(key));
        return key;
    }

    // Points at the facade owned by the window facade, set anew in each SetUp.
    ReportFacade* facade = nullptr;
    Lookups lookups{};
    QTemporaryDir dir;
};

// The page count follows from 20 rows on page 1 and 22 on each further page. It is checked both in
// the PDF's own info and in the pages parsed.
TEST_F(ReportTest, InventoryPagesFollowTheRowCount)
{
    struct Case {
        int media;
        int pages;
    };
    // 20 rows fit below title and header on page 1, 22 on every further page.
    const Case cases[] = {{0, 1}, {20, 1}, {21, 2}, {42, 2}, {43, 3}};
    // Media accumulate across the cases, so each case adds only the difference to the previous
    // one.
    int stored = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.media);
        for (; stored < c.media; ++stored)
            addMedium("Medium " + QString::number(stored).rightJustified(3, QLatin1Char('0')).toStdString(), lookups,
                      std::string("Schreiber"));
        const QString name = QStringLiteral("inventar-%1.pdf").arg(c.media);
        const std::vector<PdfPage> pages = exportInventory(name);
        EXPECT_EQ(pdfInfo(file(name), QStringLiteral("Pages")), QString::number(c.pages));
        ASSERT_EQ(pages.size(), size_t(c.pages));

        QStringList titles;
        for (size_t k = 0; k < pages.size(); ++k) {
            const PdfPage& page = pages[k];
            const bool first = k == 0;
            EXPECT_EQ(footerText(page), QStringLiteral("%1/%2").arg(k + 1).arg(c.pages));
            // The title and print date stand on page 1 only; later pages start their rows directly
            // at the margin.
            EXPECT_EQ(page.find(QStringLiteral("Infentarliste")) != nullptr, first);
            EXPECT_EQ(page.find(QStringLiteral("Druckdatum:")) != nullptr, first);
            // Captions stand once, above the first row only.
            for (const QString& caption : {QStringLiteral("Typ"), QStringLiteral("Titel"), QStringLiteral("Standort"),
                                          QStringLiteral("Kategorie"), QStringLiteral("Rückgabe"),
                                          QStringLiteral("Ausgeliehen"), QStringLiteral("Autor"), QStringLiteral("Jahr")})
                EXPECT_EQ(page.find(caption) != nullptr, first && c.media > 0) << caption.toStdString() << " page " << k;
            // The rows are read until the first empty title slot, so a page holding too many or
            // too few rows shows up as a mismatch in titles.
            const double top = first ? firstRowTop : margin;
            for (int row = 0; !page.textAt(22 + margin, top + row * rowHeight, 84).isEmpty(); ++row)
                titles << page.textAt(22 + margin, top + row * rowHeight, 84);
        }
        QStringList expected;
        for (int i = 0; i < c.media; ++i)
            expected << QStringLiteral("Medium %1").arg(i, 3, 10, QLatin1Char('0'));
        EXPECT_EQ(titles, expected);
    }
    expectClosed();
}

TEST_F(ReportTest, InventoryObjectsStandWhereTheLayoutPutsThem)
{
    // Lent on 2024-03-01 for 60 days, the return date is 31 days to the end of March plus 30,
    // which gives 30.04.2024.
    const int32_t key = addLent("Zauberberg", "Hans", "'2024-03-01'", "60");
    exec("UPDATE medium SET jahr = '1924' WHERE medium_pk = " + std::to_string(key));
    const std::vector<PdfPage> pages = exportInventory();
    ASSERT_EQ(pages.size(), 1u);
    const PdfPage& page = pages[0];
    struct Expected {
        QString text;
        double left;
        double top;
    };
    // Offsets are in millimetres from the page margins. Each title line is 6 mm lower than the
    // row's top, and the second line of a row is 5 mm below the first.
    const Expected expected[] = {
        {QStringLiteral("Infentarliste"), 0, 0},
        {QStringLiteral("Druckdatum:"), 135, 0},
        {today(), 163, 0},
        {QStringLiteral("Typ"), 1, 6},
        {QStringLiteral("Titel"), 22, 6},
        {QStringLiteral("Standort"), 108, 6},
        {QStringLiteral("Kategorie"), 154, 6},
        {QStringLiteral("Rückgabe"), 1, 11},
        {QStringLiteral("Ausgeliehen"), 22, 11},
        {QStringLiteral("Autor"), 108, 11},
        {QStringLiteral("Jahr"), 170, 11},
        {QStringLiteral("Buch"), 0, 20},
        {QStringLiteral("Zauberberg"), 22, 20},
        {QStringLiteral("Regal"), 107, 20},
        {QStringLiteral("Roman"), 153, 20},
        {QStringLiteral("30.04.2024"), 0, 25},
        {QStringLiteral("Hans"), 22, 25},
        {QStringLiteral("Autor"), 107, 25},
        {QStringLiteral("1924"), 170, 25},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.text.toStdString());
        // Each word is looked up in a window only 1.5 mm wide at its expected start, so a shifted
        // object fails even when its text is right.
        const QString found = page.textAt(margin + e.left, margin + e.top, 1.5);
        EXPECT_EQ(found, e.text);
    }
    // The page number ends where its right-aligned box ends, 1 mm left of the slash; the page
    // count starts 2 mm right of the slash. The three run together as one word.
    const double digit = 10 * 0.556 * 25.4 / 72;
    const PdfWord* footer = page.find(QStringLiteral("1/1"));
    ASSERT_NE(footer, nullptr);
    EXPECT_NEAR(footer->left, margin + 85 - digit, 0.5);
    EXPECT_NEAR(footer->right, margin + 88 + digit, 0.5);
    EXPECT_NEAR(footer->top, footerTop, 1);
}

// Covers each way a lending field can be stored: never lent, no period, a zero period, a cleared
// or NULL borrower, non-ASCII text, and a missing location.
TEST_F(ReportTest, InventoryValuesAsTheCatalogueHoldsThem)
{
    addMedium("Nie verliehen", lookups);
    addLent("Ohne Frist", "Erika", "'2024-03-01'", "NULL");
    // A period of 0 days makes the return date the lending date itself, 01.03.2024.
    addLent("Mit Frist", "Otto", "'2024-03-01'", "0");
    // Stored in the program's ANSI encoding; the report must show the Unicode text.
    addMedium(toAnsi(QStringLiteral("Größe € Übung")), lookups, toAnsi(QStringLiteral("Jürgen Weiß")));
    const int32_t homeless = addMedium("Ohne Standort", lookups);
    exec("UPDATE medium SET ort_fk = NULL WHERE medium_pk = " + std::to_string(homeless));
    // Returned: the borrower cleared, the lending date and period still stored.
    addLent(toAnsi(QStringLiteral("Zurückgegeben")), "", "'2024-03-01'", "14");
    const int32_t back = addLent("Wieder da", "", "'2024-03-01'", "14");
    exec("UPDATE medium SET ausgeliehen = NULL WHERE medium_pk = " + std::to_string(back));

    const std::vector<PdfPage> pages = exportInventory();
    ASSERT_EQ(pages.size(), 1u);
    const PdfPage& page = pages[0];
    struct Row {
        QString titel;
        QString rueckgabe;
        QString ausgeliehen;
        QString autor;
    };
    // In title order; a medium without a location is not in the inventory.
    const Row expected[] = {
        {QStringLiteral("Größe € Übung"), QString(), QString(), QStringLiteral("Jürgen Weiß")},
        {QStringLiteral("Mit Frist"), QStringLiteral("01.03.2024"), QStringLiteral("Otto"), QStringLiteral("Autor")},
        {QStringLiteral("Nie verliehen"), QString(), QString(), QStringLiteral("Autor")},
        {QStringLiteral("Ohne Frist"), QString(), QStringLiteral("Erika"), QStringLiteral("Autor")},
        {QStringLiteral("Wieder da"), QString(), QString(), QStringLiteral("Autor")},
        {QStringLiteral("Zurückgegeben"), QString(), QString(), QStringLiteral("Autor")},
    };
    for (size_t i = 0; i < std::size(expected); ++i) {
        const double top = firstRowTop + static_cast<double>(i) * rowHeight;
        SCOPED_TRACE(expected[i].titel.toStdString());
        EXPECT_EQ(page.textAt(margin + 22, top, 84), expected[i].titel);
        EXPECT_EQ(page.textAt(margin + 0, top + 5, 21), expected[i].rueckgabe);
        EXPECT_EQ(page.textAt(margin + 22, top + 5, 84), expected[i].ausgeliehen);
        EXPECT_EQ(page.textAt(margin + 107, top + 5, 62), expected[i].autor);
    }
    // The slot after the six expected rows is empty, so the medium without a location did not take
    // a row at the end either.
    EXPECT_TRUE(page.textAt(margin + 22, firstRowTop + std::size(expected) * rowHeight, 84).isEmpty());
    EXPECT_FALSE(page.text().contains(QStringLiteral("Ohne Standort")));
}

TEST_F(ReportTest, InventoryInGermanOrder)
{
    // Expected German order: umlauts sort with their base letter, ß as ss (Fusion < Fußball <
    // Fussel), Ofen before Öl, Übung before Udo.
    const QStringList german = {"Adler", QStringLiteral("Ärger"), "Fusion", QStringLiteral("Fußball"), "Fussel",
                                "Ofen", QStringLiteral("Öl"), QStringLiteral("Übung"), "Udo", QStringLiteral("Zauberflöte")};
    // Insertion is shuffled so a report that keeps insertion order cannot pass.
    for (const int i : {9, 1, 6, 3, 0, 8, 4, 7, 2, 5})
        addMedium(toAnsi(german[i]), lookups);
    const std::vector<PdfPage> pages = exportInventory();
    ASSERT_EQ(pages.size(), 1u);
    QStringList titles;
    for (int row = 0; row < german.size(); ++row)
        titles << pages[0].textAt(margin + 22, firstRowTop + row * rowHeight, 84);
    EXPECT_EQ(titles, german);
}

TEST_F(ReportTest, LongTextsAreCutAtTheirBoxes)
{
    // The title runs longer than its 84 mm box, and the author is a single word longer than its 62
    // mm box, so the cut cannot fall at a space.
    const std::string longTitle = "Ein sehr langer Titel, der nicht in seine Zeile passt, weil er viel zu viele Worte hat";
    addMedium(longTitle, lookups, std::string("Donaudampfschifffahrtsgesellschaftskapitaensmuetzenabzeichen"));
    const std::vector<PdfPage> pages = exportInventory();
    ASSERT_EQ(pages.size(), 1u);
    const QString titel = pages[0].textAt(margin + 22, firstRowTop, 84);
    EXPECT_FALSE(titel.isEmpty());
    // The visible text must be a true prefix of the stored title: cut, not wrapped or elided.
    EXPECT_TRUE(QString::fromStdString(longTitle).startsWith(titel)) << titel.toStdString();
    EXPECT_LT(titel.size(), static_cast<qsizetype>(longTitle.size()));
    // Nothing of the cut-off rest reaches the text layer, neither below nor beside the box.
    EXPECT_FALSE(pages[0].text().contains(QStringLiteral("Worte hat")));
    for (const PdfWord& word : pages[0].words)
        EXPECT_LE(word.right, 210 - margin + 0.5) << word.text.toStdString();
    const QString autor = pages[0].textAt(margin + 107, firstRowTop + 5, 62);
    EXPECT_TRUE(QStringLiteral("Donaudampfschifffahrtsgesellschaftskapitaensmuetzenabzeichen").startsWith(autor));
    EXPECT_FALSE(autor.isEmpty());
}

TEST_F(ReportTest, PdfCarriesTheTitleTypedAndNamesThisProgram)
{
    addMedium("Eins", lookups);
    // The title holds a dash, an umlaut and XML-special characters, so both the PDF info and the
    // XML metadata must encode it.
    const QString title = QStringLiteral("Inventar Keller – Größe & <Stand>");
    exportInventory(QStringLiteral("titel.pdf"), title);
    EXPECT_EQ(facade->presetTitles, QStringList{QStringLiteral("Infentar")});
    const QString pdf = file(QStringLiteral("titel.pdf"));
    EXPECT_EQ(pdfInfo(pdf, QStringLiteral("Title")), title);
    EXPECT_EQ(pdfInfo(pdf, QStringLiteral("Creator")), QStringLiteral("Archivina"));
    const QString xmp = runTool(QStringLiteral("pdfinfo"), {QStringLiteral("-meta"), pdf});
    EXPECT_TRUE(xmp.contains(QStringLiteral("<dc:creator><rdf:Seq><rdf:li>Archivina</rdf:li></rdf:Seq></dc:creator>")))
        << xmp.toStdString();
    // In the XMP metadata the title appears XML-escaped: & as &amp;, < and > as &lt; and &gt;.
    EXPECT_TRUE(xmp.contains(QStringLiteral("Inventar Keller – Größe &amp; &lt;Stand&gt;")));
}

TEST_F(ReportTest, AnExistingFileIsReplaced)
{
    addMedium("Neu", lookups);
    QFile old(file(QStringLiteral("alt.pdf")));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // The old file is far larger than the new report, so a write over it that kept the old length
    // would leave a visibly different file.
    old.write(QByteArray(200000, 'x'));
    old.close();
    const std::vector<PdfPage> pages = exportInventory(QStringLiteral("alt.pdf"));
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_NE(pages[0].find(QStringLiteral("Neu")), nullptr);
    // The folder holds only the target, so no temporary or backup file is left beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("alt.pdf")});
}

TEST_F(ReportTest, ProgressCountsThePagesDoneAndShowsAtOnceForMoreThanAFew)
{
    struct Case {
        int media;
        int pages;
        bool shownAtOnce;
    };
    // 20 rows on the first page, 22 on every further one.
    const Case cases[] = {{1, 1, false}, {108, 5, false}, {109, 6, true}};
    int stored = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.media);
        for (; stored < c.media; ++stored)
            addMedium("Medium " + std::to_string(stored), lookups);
        facade->progresses.clear();
        exportInventory(QStringLiteral("lang.pdf"));
        ASSERT_EQ(facade->progresses.size(), 1u);
        const ScriptedFacade::ProgressRecord& progress = facade->progresses[0];
        EXPECT_EQ(progress.label, QStringLiteral("Infentar wird als PDF gespeichert"));
        EXPECT_EQ(progress.maximum, c.pages);
        // The progress ends at the page count, one step per page drawn.
        EXPECT_EQ(progress.value, c.pages);
        EXPECT_EQ(progress.shown, c.shownAtOnce);
        EXPECT_GE(progress.asked, c.pages) << "the window takes input after every page";
    }
    expectClosed();
}

TEST_F(ReportTest, CancelInTheProgressWindowKeepsTheOldFileAndLeavesNoOther)
{
    // 150 media make 20 + 22 * 6 = 152 slots, so 7 pages, as the last check of this test expects.
    for (int i = 0; i < 150; ++i)
        addMedium("Medium " + std::to_string(i), lookups);
    // The PDF export, and a printer that prints into a file.
    for (const bool pdf : {true, false}) {
        SCOPED_TRACE(pdf);
        const QString target = file(pdf ? QStringLiteral("lang.pdf") : QStringLiteral("gedruckt.pdf"));
        const auto run = [&] {
            if (pdf) {
                facade->pdfTitleAnswers.push_back(QStringLiteral("Infentar"));
                facade->saveAnswers.push_back(target);
            } else {
                facade->printFiles.push_back(target);
            }
            daten.infentar_print(pdf);
        };
        // -1 runs the export to its end; that file is the baseline a cancelled run must leave
        // untouched.
        facade->cancelAtPage = -1;
        run();
        const QByteArray before = [&] {
            QFile f(target);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        ASSERT_FALSE(before.isEmpty());
        for (int page : {0, 2}) {
            SCOPED_TRACE(page);
            facade->cancelAtPage = page;
            facade->progresses.clear();
            run();
            ASSERT_EQ(facade->progresses.size(), 1u);
            // Cancelling at page 0 leaves the progress at 1 and cancelling at page 2 leaves it at
            // 2, so no further page was drawn after the cancel.
            EXPECT_EQ(facade->progresses[0].value, std::max(page, 1)) << "drawing stopped at once";
            QFile after(target);
            ASSERT_TRUE(after.open(QIODevice::ReadOnly));
            // A cancelled run leaves the previous file byte for byte, so the new report is not
            // written over the target while it is drawn.
            EXPECT_EQ(after.readAll(), before);
            EXPECT_TRUE(facade->boxes.empty());
            expectClosed();
        }
    }
    // Hidden files are listed too, so a leftover temporary file from any cancelled run would show
    // up here.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{QStringLiteral("gedruckt.pdf"), QStringLiteral("lang.pdf")}));
    // The connection the cancel cut serves the next command.
    facade->cancelAtPage = -1;
    // The command right after a cancel must find its connection usable and produce the full 7
    // pages.
    EXPECT_EQ(exportInventory(QStringLiteral("neu.pdf")).size(), 7u);
}

TEST_F(ReportTest, CancelWhileTheServerWorksGivesTheReportUp)
{
    for (int i = 0; i < 30; ++i)
        addMedium("Medium " + std::to_string(i), lookups);
    // Another session holds the table: the inventory's statements wait for it.
    exec("LOCK TABLES `" + schema + "`.medium WRITE");
    facade->cancelAtPage = 0;
    for (const bool pdf : {true, false}) {
        SCOPED_TRACE(pdf);
        facade->progresses.clear();
        if (pdf) {
            facade->pdfTitleAnswers.push_back(QStringLiteral("Infentar"));
            facade->saveAnswers.push_back(file(QStringLiteral("inventar.pdf")));
        } else {
            facade->printFiles.push_back(file(QStringLiteral("drucker.pdf")));
        }
        daten.infentar_print(pdf);
        ASSERT_EQ(facade->progresses.size(), 1u);
        // The progress window must have taken input before any page existed; otherwise a cancel
        // could not reach the program while the statement blocked.
        EXPECT_GE(facade->progresses[0].askedBeforePages, 1) << "the window stayed alive while the server worked";
        // No page was drawn, and the empty folder checked after the loop shows that no file was
        // created either.
        EXPECT_EQ(facade->progresses[0].value, 0);
        expectClosed();
    }
    exec("UNLOCK TABLES");
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_TRUE(facade->boxes.empty());
    facade->cancelAtPage = -1;
    // After the unlock, 30 media fill 20 rows on page 1 and 10 on page 2.
    EXPECT_EQ(exportInventory().size(), 2u);
}

// The server ends the inventory's statement after its columns went out (an administrator's KILL
// QUERY, its time limit): the inventory fails with its suffix and no file stands that would look
// like the whole inventory.
TEST_F(ReportTest, AnInventoryTheServerCutsOffWritesNoFile)
{
    for (const char* titel : {"Anfang", "Mitte", "Langsam", "Danach"})
        addMedium(titel, lookups);
    // Makes the statement stall at the row "Langsam", after the rows before it were delivered, so
    // the kill lands mid-result.
    slowDown("infentar", "Langsam", 60);
    // The kill runs on its own thread because exportInventory blocks this one until the statement
    // ends. get() both joins the thread and reports whether a running statement was found and
    // killed.
    std::future<bool> killed = std::async(std::launch::async, [&] { return killQueryWhenRunning("select _  titel,%from infentar%"); });
    const QString message = failureOf([&] { exportInventory(); });
    ASSERT_TRUE(killed.get());
    // The message carries the server's error number and the inventory's suffix.
    EXPECT_TRUE(message.endsWith(QStringLiteral(" (Fehler 1317). Infentar kann nicht gedruckt werden"))) << message.toStdString();
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    expectClosed();
}

TEST_F(ReportTest, TheInventoryIsReadOnceAndOnlyAfterTheDialogs)
{
    // Enough rows with long descriptions to fill the link's buffers: a result opened before the
    // dialog would make the server wait on its writes and, while the dialog waits, give up after
    // net_write_timeout. The export itself runs with the server's usual timeout, so that however
    // slowly the program reads, it never races the server.
    exec("INSERT INTO `" + schema + "`.medium (titel, ort_fk, typ_fk, kategorie_fk, beschreibung) "
         "SELECT CONCAT('Titel ', LPAD(seq, 4, '0')), " + std::to_string(lookups.standort) + ", "
         + std::to_string(lookups.typ) + ", " + std::to_string(lookups.kategorie)
         + ", REPEAT('Beschreibung ', 300) FROM `" + schema + "`.seq_1_to_2000");
    // Set on the program's connection, so a result left unread while a dialog waits would be given
    // up by the server after one second.
    dat_medium->myc_medium->execute("SET SESSION net_write_timeout = 1");
    // The program's connection id, needed to find its entry in the process list.
    const std::string program = *scalarOnProgram("SELECT CONNECTION_ID()");
    // Each reading counts itself.
    const auto selects = [&] {
        return std::stoll(*scalarOnProgram("SELECT VARIABLE_VALUE FROM information_schema.SESSION_STATUS "
                                           "WHERE VARIABLE_NAME = 'COM_SELECT'"));
    };
    const long long before = selects();
    facade->whileTitleDialogOpen = [&] {
        EXPECT_EQ(selects(), before + 1) << "no statement before the dialog is answered";
        // The user takes longer to answer than the server waits to write a result: all that time
        // the program's link lies idle, with no result waiting on it that the server would give up.
        const std::string idleLong = "SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID = " + program
                                     + " AND COMMAND = 'Sleep' AND TIME_MS >= 2000";
        // Waits until the program's link has been idle in Sleep for at least two seconds, twice
        // the write timeout set above.
        EXPECT_TRUE(pollUntil([&] { return *scalar(idleLong) == "1"; }))
            << "the program's link: " << str(scalar("SELECT COMMAND FROM information_schema.PROCESSLIST WHERE ID = " + program));
        // Restored before the dialog returns, so the export itself runs under the server's usual
        // timeout.
        dat_medium->myc_medium->execute("SET SESSION net_write_timeout = DEFAULT");
    };
    const std::vector<PdfPage> pages = exportInventory();
    // 20 rows on the first page, 22 on each further one.
    ASSERT_EQ(pages.size(), 91u);
    EXPECT_EQ(footerText(pages.back()), QStringLiteral("91/91"));
    EXPECT_EQ(pages.back().textAt(margin + 22, margin + 21 * rowHeight, 84), QStringLiteral("Titel 2000"));
    // +4: the two earlier readings plus the count and the inventory statement, each run exactly
    // once.
    EXPECT_EQ(selects(), before + 4) << "the count and the inventory statement, once";
    expectClosed();
}

TEST_F(ReportTest, PrintingKeepsToThePagesTheUserChose)
{
    // 60 media make pages of 20, 22 and 18 rows.
    for (int i = 0; i < 60; ++i)
        addMedium("Seite " + QString::number(i).rightJustified(2, QLatin1Char('0')).toStdString(), lookups);
    facade->printRanges.push_back({2, 3});
    facade->printFiles.push_back(file(QStringLiteral("teil.pdf")));
    daten.infentar_print(false);
    const std::vector<PdfPage> pages = readPdfWords(file(QStringLiteral("teil.pdf")));
    ASSERT_EQ(pages.size(), 2u);
    // The footer keeps the whole report's count, 3, though only pages 2 and 3 were printed.
    EXPECT_EQ(footerText(pages[0]), QStringLiteral("2/3"));
    EXPECT_EQ(footerText(pages[1]), QStringLiteral("3/3"));
    // Page 2 starts at the margin with the 21st medium, "Seite 20". Page 3's 18th row, index 17,
    // is the last medium, "Seite 59".
    EXPECT_EQ(pages[0].textAt(margin + 22, margin, 84), QStringLiteral("Seite 20"));
    EXPECT_EQ(pages[1].textAt(margin + 22, margin + 17 * rowHeight, 84), QStringLiteral("Seite 59"));
    ASSERT_EQ(facade->progresses.size(), 1u);
    // The progress maximum counts only the pages the range prints, here 2.
    EXPECT_EQ(facade->progresses[0].maximum, 2);
    expectClosed();
}

TEST_F(ReportTest, AFileThatCannotBeWrittenRaisesTheSuffix)
{
    addMedium("Eins", lookups);
    facade->pdfTitleAnswers.push_back(QStringLiteral("Infentar"));
    // The folder "fehlt" is never created, so the file cannot be opened for writing.
    facade->saveAnswers.push_back(file(QStringLiteral("fehlt/inventar.pdf")));
    try {
        daten.infentar_print(true);
        FAIL() << "writing into a missing folder passed as success";
    } catch (const Exception& e) {
        // Only the ending is checked, since the message starts with the path, which changes with
        // the temporary folder.
        EXPECT_TRUE(e.message().endsWith(QStringLiteral(" kann nicht geschrieben werden. Infentar kann nicht gedruckt werden")))
            << e.message().toStdString();
    }
    expectClosed();
    EXPECT_FALSE(QFile::exists(file(QStringLiteral("fehlt/inventar.pdf"))));
}

TEST_F(ReportTest, CancelAtAnyDialogWritesNothing)
{
    addMedium("Eins", lookups);
    // The options dialog: the save dialog is not even shown.
    facade->pdfTitleAnswers.push_back(std::nullopt);
    daten.infentar_print(true);
    EXPECT_EQ(facade->saveDialogs, 0);
    // The save dialog.
    facade->pdfTitleAnswers.push_back(QStringLiteral("Infentar"));
    facade->saveAnswers.push_back(std::nullopt);
    daten.infentar_print(true);
    EXPECT_EQ(facade->saveDialogs, 1);
    // The print dialog, for the inventory and for a receipt.
    facade->printFiles.push_back(std::nullopt);
    daten.infentar_print(false);
    facade->printFiles.push_back(std::nullopt);
    // The receipt's print dialog counts as the second print dialog, and cancelling it also writes
    // no file.
    daten.quitung_print(addMedium("Zwei", lookups));
    EXPECT_EQ(facade->printDialogs, 2);

    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(facade->boxes.empty());
    expectClosed();
}

TEST_F(ReportTest, PrintingGoesToThePrinterTheDialogChose)
{
    // 25 media make 20 rows on page 1 and 5 on page 2. The fifth, at row index 4, is "Gedruckt
    // 34".
    for (int i = 0; i < 25; ++i)
        addMedium("Gedruckt " + std::to_string(10 + i), lookups);
    facade->printFiles.push_back(file(QStringLiteral("drucker.pdf")));
    daten.infentar_print(false);
    const std::vector<PdfPage> pages = readPdfWords(file(QStringLiteral("drucker.pdf")));
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].textAt(margin + 22, firstRowTop, 84), QStringLiteral("Gedruckt 10"));
    EXPECT_EQ(pages[1].textAt(margin + 22, margin + 4 * rowHeight, 84), QStringLiteral("Gedruckt 34"));
    EXPECT_EQ(footerText(pages[1]), QStringLiteral("2/2"));
    // The print job is titled with the report name.
    EXPECT_EQ(pdfInfo(file(QStringLiteral("drucker.pdf")), QStringLiteral("Title")), QStringLiteral("Infentar"));
    expectClosed();
}

TEST_F(ReportTest, APrinterThatCannotBeOpenedRaisesTheSuffix)
{
    // The folder is missing, so the printer cannot open its output file.
    facade->printFiles.push_back(file(QStringLiteral("fehlt/drucker.pdf")));
    try {
        daten.infentar_print(false);
        FAIL() << "a printer that cannot be opened passed as success";
    } catch (const Exception& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Der Drucker kann nicht geöffnet werden. Infentar kann nicht gedruckt werden"));
    }
    expectClosed();
}

TEST_F(ReportTest, ReceiptShowsTheLendingAsStored)
{
    struct Case {
        QString borrower;
        int tage;
        QString frist;
        QString rueckgabe;
    };
    // 01.03.2024 plus 60 days gives 30.04.2024, and 0 days gives the lending date itself. Without
    // a borrower the period still prints but the return date stays empty.
    const Case cases[] = {
        {QStringLiteral("Jürgen Weiß"), 60, QStringLiteral("60 Tage"), QStringLiteral("30.04.2024")},
        {QStringLiteral("Jürgen Weiß"), 0, QStringLiteral("0 Tage"), QStringLiteral("01.03.2024")},
        // Without a borrower the medium is at home: no return date.
        {QString(), 30, QStringLiteral("30 Tage"), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tage);
        // A new medium per case, so each receipt shows only its own lending.
        const int32_t key = addMedium(toAnsi(QStringLiteral("Der Zauberberg – Größe €")), lookups);
        exec("UPDATE medium SET isbn = '978-3-10-048160-5' WHERE medium_pk = " + std::to_string(key));
        // As the editor's receipt button does: store the lending, then print.
        daten.up_leihe(key, toAnsi(c.borrower), DateTime::fromYmd(2024, 3, 1), c.tage);
        const QString name = QStringLiteral("quitung-%1.pdf").arg(c.tage);
        const std::vector<PdfPage> pages = printReceipt(key, name);
        ASSERT_EQ(pages.size(), 1u);
        const PdfPage& page = pages[0];
        struct Expected {
            QString text;
            double left;
            double top;
            double width;
        };
        // The return date's value stands 1 mm lower than its label, at 61 rather than 60.
        const Expected expected[] = {
            {QStringLiteral("Ausleihquittung"), 2, 0, 39},
            {QStringLiteral("Druckdatum:"), 143, 0, 23},
            {today(), 168, 0, 21},
            {QStringLiteral("Titel:"), 2, 26, 25},
            {QStringLiteral("Der Zauberberg – Größe €"), 34, 26, 154},
            {QStringLiteral("ISBN:"), 2, 33, 25},
            {QStringLiteral("978-3-10-048160-5"), 34, 33, 154},
            {QStringLiteral("Ausleihperson:"), 2, 39, 25},
            {c.borrower, 34, 39, 154},
            {QStringLiteral("Ausleihdatum:"), 2, 46, 25},
            {QStringLiteral("01.03.2024"), 34, 46, 154},
            {QStringLiteral("Ausleihfrist:"), 2, 53, 25},
            {c.frist, 34, 53, 154},
            {QStringLiteral("Rückgabedatum:"), 2, 60, 30},
            {c.rueckgabe, 34, 61, 154},
        };
        for (const Expected& e : expected)
            EXPECT_EQ(page.textAt(margin + e.left, margin + e.top, e.width), e.text);
        // The PDF's Title info is set to the report name "Quitung".
        EXPECT_EQ(pdfInfo(file(name), QStringLiteral("Title")), QStringLiteral("Quitung"));
    }
    expectClosed();
}

TEST_F(ReportTest, ReceiptWithoutLendingDateShowsTheFallbackAndNoReturnDate)
{
    const int32_t key = addMedium("Nie verliehen", lookups);
    // A medium that was never lent has no lending date, borrower or period stored.
    const PdfPage page = printReceipt(key).at(0);
    // The lending date shows the fixed value 06.01.2018, and the period shows only the unit,
    // without a number.
    EXPECT_EQ(page.textAt(margin + 34, margin + 46, 154), QStringLiteral("06.01.2018"));
    EXPECT_EQ(page.textAt(margin + 34, margin + 53, 154), QStringLiteral("Tage"));
    EXPECT_EQ(page.textAt(margin + 34, margin + 61, 154), QString());
    EXPECT_EQ(page.textAt(margin + 34, margin + 39, 154), QString());
}

TEST_F(ReportTest, ReceiptValuesOfBorrowerAndReturnDateAreBold)
{
    const int32_t key = addLent("Fettdruck", "Mustermann", "'2024-03-01'", "60");
    printReceipt(key);
    const QString pdf = file(QStringLiteral("quitung.pdf"));
    // The heading and the values of borrower and return date are bold; labels and the other values
    // are regular.
    const struct {
        QString text;
        QString font;
    } cases[] = {
        {QStringLiteral("Mustermann"), QStringLiteral("LiberationSans-Bold")},
        {QStringLiteral("30.04.2024"), QStringLiteral("LiberationSans-Bold")},
        {QStringLiteral("Ausleihquittung"), QStringLiteral("LiberationSans-Bold")},
        {QStringLiteral("Ausleihperson:"), QStringLiteral("LiberationSans")},
        {QStringLiteral("Fettdruck"), QStringLiteral("LiberationSans")},
        {QStringLiteral("01.03.2024"), QStringLiteral("LiberationSans")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fontOf(pdf, c.text), c.font) << c.text.toStdString();
}

TEST_F(ReportTest, ReceiptBarCodeScansAsTheKeyWithItsCheckDigit)
{
    struct Case {
        int32_t key;
        QString scanned;
    };
    // EAN-8 encodes the key padded to seven digits plus a check digit. For 42, the digits 0000042
    // are weighted 3,1,3,1,3,1,3 from the left: 4*1 + 2*3 = 10, so the check digit is 0 and the
    // code is 00000420. For 1234: 1 + 6 + 3 + 12 = 22, so the check digit is 8 and the code is
    // 00012348.
    const Case cases[] = {{42, QStringLiteral("00000420")}, {1234, QStringLiteral("00012348")},
                          {9638507, QStringLiteral("96385074")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // The key is set explicitly, since the code is derived from medium_pk.
        exec("INSERT INTO medium (medium_pk, titel, ort_fk, typ_fk, kategorie_fk) VALUES (" + std::to_string(c.key)
             + ", 'Strichcode', " + std::to_string(lookups.standort) + ", " + std::to_string(lookups.typ) + ", "
             + std::to_string(lookups.kategorie) + ")");
        const QString name = QStringLiteral("code-%1").arg(c.key);
        const PdfPage page = printReceipt(c.key, name + QStringLiteral(".pdf")).at(0);
        // The digits below the bars, in two groups, inside the 11 mm of the object.
        EXPECT_EQ(page.textAt(margin + 2, margin + 14 + 11 - 3.5, 18, QString()), c.scanned);
        // Rendered at 300 dpi and scanned, so the bars themselves must decode, not only the
        // printed digits.
        runTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"),
                                             QStringLiteral("-singlefile"), file(name + QStringLiteral(".pdf")),
                                             file(name)});
        const QString scan = runTool(QStringLiteral("zbarimg"), {QStringLiteral("-q"), file(name + QStringLiteral(".png"))});
        EXPECT_EQ(scan.trimmed(), QStringLiteral("EAN-8:") + c.scanned);
    }
}

// 10000000 has eight digits, more than the seven EAN-8 holds besides its check digit.
TEST_F(ReportTest, ReceiptOfAKeyBeyondEanEightHasNoBarCode)
{
    exec("INSERT INTO medium (medium_pk, titel, ort_fk, typ_fk, kategorie_fk) VALUES (10000000, 'Zu lang', "
         + std::to_string(lookups.standort) + ", " + std::to_string(lookups.typ) + ", "
         + std::to_string(lookups.kategorie) + ")");
    const PdfPage page = printReceipt(10000000).at(0);
    // The rest of the receipt still prints; only the bar code and its digits are left out.
    EXPECT_EQ(page.textAt(margin + 34, margin + 26, 154), QStringLiteral("Zu lang"));
    EXPECT_EQ(page.textAt(margin + 2, margin + 14 + 11 - 3.5, 18), QString());
    runTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"),
                                         QStringLiteral("-singlefile"), file(QStringLiteral("quitung.pdf")),
                                         file(QStringLiteral("quitung"))});
    int exitCode = 0;
    const QString scan = runTool(QStringLiteral("zbarimg"), {QStringLiteral("-q"), file(QStringLiteral("quitung.png"))},
                                 &exitCode);
    EXPECT_TRUE(scan.isEmpty()) << scan.toStdString();
    // The test relies on zbarimg's exit code 4 meaning that no symbol was found in the image.
    EXPECT_EQ(exitCode, 4) << "zbarimg: no symbol found";
}

TEST_F(ReportTest, ReceiptOfAKeyWithoutRowRaisesTheSuffix)
{
    try {
        daten.quitung_print(999);
        FAIL() << "a receipt for a missing medium passed in silence";
    } catch (const Exception& e) {
        // The message is the "medium gone" message for key 999 plus the receipt suffix, and its
        // cause stays RowGone so callers can tell a missing row from other failures.
        EXPECT_EQ(e.message(), mediumGone(999).message() + QStringLiteral(". Quitung kann nicht gedruckt werden"));
        EXPECT_EQ(e.cause(), Exception::Cause::RowGone);
    }
    // The missing row is detected before the print dialog would open, so the user is never asked
    // for a printer.
    EXPECT_EQ(facade->printDialogs, 0);
    expectClosed();
}
