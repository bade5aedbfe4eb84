/*
 * Tests the medium functions of Daten against a live database: insert, read, update, both lending
 * forms, keywords, delete, and in_transaction. The fixture runs the base set-up and then adds one
 * typ, kategorie and standort through addLookups. newRecord fills a MediumRecord with those keys,
 * row reads one medium's stored columns in a fixed order, and keywords reads its keywords sorted.
 * Tests check stored values by SQL, and check failures by message and cause. A message is the
 * server or mediumGone text plus a suffix for each function. Tests also check that a failed read
 * leaves its query inactive.
 */
#include "TestDb.h"

#include "sys/Exception.h"

class MediumTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // The keys of the lookup rows are kept for newRecord and addMedium.
        lookups = addLookups();
    }

    MediumRecord newRecord(const AnsiString& titel)
    {
        MediumRecord r;
        r.setTitel(titel);
        r.setAutor("M\xFCller");
        r.setJahr("1999");
        r.setIsbn("978-3");
        // On insert these two lines are stored each followed by CR LF.
        r.setBeschreibung({"Zeile eins", "Zeile \x80 zwei"});
        r.setTypKey(lookups.typ);
        r.setKategorieKey(lookups.kategorie);
        r.setOrtKey(lookups.standort);
        return r;
    }

    SqlRow row(int32_t key)
    {
        // Column order: 0 titel, 1 autor, 2 ort_fk, 3 beschreibung, 4 jahr, 5 typ_fk, 6
        // kategorie_fk, 7 ausgeliehen, 8 datum, 9 isbn, 10 tage. at(0) throws when no row has the
        // key.
        return rows("SELECT titel, autor, ort_fk, beschreibung, jahr, typ_fk, kategorie_fk, ausgeliehen, datum, "
                    "isbn, tage FROM medium WHERE medium_pk = " + std::to_string(key)).at(0);
    }

    std::vector<std::string> keywords(int32_t key)
    {
        std::vector<std::string> words;
        for (const SqlRow& r : rows("SELECT wort FROM stichwort WHERE medium_fk = " + std::to_string(key)
                                    + " ORDER BY wort"))
            words.push_back(*r[0]);
        return words;
    }

    // Value-initialised here, then filled in SetUp before any test body runs.
    Lookups lookups{};
};

TEST_F(MediumTest, TheWholeRoadOfOneMedium)
{
    // Insert: lending fields stay NULL whatever the record holds.
    MediumRecord r = newRecord("Der Titel");
    // The insert ignores these lending values, so ausgeliehen, datum and tage stay NULL.
    r.setAusgeliehen("Anna");
    r.setTage(14);
    daten.medium_in(r);
    // get_maxpk returns the key of our last insert; later tests show other writers do not change
    // it.
    const int32_t key = daten.get_maxpk();
    SqlRow stored = row(key);
    EXPECT_EQ(str(stored[0]), "Der Titel");
    EXPECT_EQ(str(stored[1]), "M\xFCller");
    EXPECT_EQ(str(stored[3]), "Zeile eins\r\nZeile \x80 zwei\r\n");
    EXPECT_EQ(str(stored[7]), "NULL");
    EXPECT_EQ(str(stored[8]), "NULL");
    EXPECT_EQ(str(stored[10]), "NULL");

    // Keywords under the new key; an empty one is no keyword.
    r.setKey(key);
    // The empty entry and the blank-only entry are skipped, leaving two keywords.
    r.setStichworte({"Krimi", "", "   ", "Berlin"});
    daten.stichwort_in(r);
    EXPECT_EQ(keywords(key), (std::vector<std::string>{"Berlin", "Krimi"}));

    // Read back.
    MediumRecord read = daten.get_medium(key);
    EXPECT_EQ(read.getKey(), key);
    EXPECT_EQ(read.getTitel(), "Der Titel");
    EXPECT_EQ(read.getOrt(), "Regal");
    EXPECT_EQ(read.getTyp(), "Buch");
    EXPECT_EQ(read.getKategorie(), "Roman");
    // Reading back splits at LF only, so each line keeps its trailing CR.
    EXPECT_EQ(read.getBeschreibung(), (AnsiStringList{"Zeile eins\r", "Zeile \x80 zwei\r"}));
    // A NULL datum reads as this fixed day.
    EXPECT_EQ(read.getDatum().date(), QDate(2018, 1, 6)) << "never lent";
    EXPECT_EQ(read.getAusgeliehen(), "");
    EXPECT_EQ(read.getTage(), 0);
    AnsiStringList words = read.getStichworte();
    std::sort(words.begin(), words.end());
    EXPECT_EQ(words, (AnsiStringList{"Berlin", "Krimi"}));

    // Update: empty texts are stored as '' and the location key goes as text.
    read.setAutor("");
    read.setBeschreibung({});
    read.setTage(21);
    daten.up_medium(key, read);
    stored = row(key);
    EXPECT_EQ(str(stored[1]), "");
    EXPECT_EQ(str(stored[2]), std::to_string(lookups.standort));
    EXPECT_EQ(str(stored[3]), "NULL");
    EXPECT_EQ(str(stored[10]), "21");
    EXPECT_EQ(keywords(key).size(), 2u);

    // Lending, both forms: the date keeps only its day.
    read.setAusgeliehen("Bernd");
    // The time 15:30 is dropped; the stored value is midnight of that day.
    read.setDatum(DateTime::fromDateTime(QDateTime(QDate(2018, 3, 14), QTime(15, 30))));
    daten.up_leihe(key, read);
    stored = row(key);
    EXPECT_EQ(str(stored[7]), "Bernd");
    EXPECT_EQ(str(stored[8]), "2018-03-14 00:00:00");
    EXPECT_EQ(str(stored[10]), "21");
    // The value form sets name, date and days directly and leaves the title alone.
    daten.up_leihe(key, "", DateTime::fromDateTime(QDateTime(QDate(2024, 3, 1), QTime(9, 0))), 0);
    stored = row(key);
    EXPECT_EQ(str(stored[7]), "");
    EXPECT_EQ(str(stored[8]), "2024-03-01 00:00:00");
    EXPECT_EQ(str(stored[10]), "0");
    EXPECT_EQ(str(stored[0]), "Der Titel");

    // Replacing the keywords.
    read.setStichworte({"Neu"});
    // Keywords are replaced by deleting all of them, then inserting the new list.
    daten.del_stichwort(key);
    daten.stichwort_in(read);
    EXPECT_EQ(keywords(key), (std::vector<std::string>{"Neu"}));

    // Deleting: keywords first, then the row.
    daten.del_stichwort(key);
    daten.del_medium(key);
    EXPECT_EQ(count("medium"), 0);
    EXPECT_EQ(count("stichwort"), 0);
}

TEST_F(MediumTest, AMediumWithoutKeywordsReadsAnEmptyList)
{
    const int32_t key = addMedium("Ohne", lookups);
    EXPECT_TRUE(daten.get_medium(key).getStichworte().empty());
    EXPECT_TRUE(daten.get_stichwort(key).empty());
}

TEST_F(MediumTest, KeywordsReadInGermanOrder)
{
    const int32_t key = addMedium("Stichworte", lookups);
    // German order puts each umlaut with its base letter: Ärger after Abend, Öl after Ofen, and
    // übrig before Udo because b sorts before d.
    const QStringList german = {"Abend", QStringLiteral("Ärger"), "Ofen", QStringLiteral("Öl"), QStringLiteral("übrig"),
                                "Udo", "Zeit"};
    MediumRecord r;
    r.setKey(key);
    r.setStichworte(toAnsi(QStringList{german[6], german[1], german[3], german[0], german[5], german[2], german[4]}));
    daten.stichwort_in(r);
    EXPECT_EQ(fromAnsi(daten.get_stichwort(key)), german);
    EXPECT_EQ(fromAnsi(daten.get_medium(key).getStichworte()), german);
}

TEST_F(MediumTest, NullsReadAsEmptyAndTheStoredTimeIsDropped)
{
    // Raw SQL leaves autor, jahr, isbn and beschreibung NULL, and it stores a time with the date.
    exec("INSERT INTO medium (titel, typ_fk, kategorie_fk, ort_fk, datum) VALUES ('x', "
         + std::to_string(lookups.typ) + ", " + std::to_string(lookups.kategorie) + ", "
         + std::to_string(lookups.standort) + ", '2019-03-05 17:30:00')");
    // Key 1, since this is the first medium in the table.
    const MediumRecord r = daten.get_medium(1);
    EXPECT_EQ(r.getAutor(), "");
    EXPECT_EQ(r.getJahr(), "");
    EXPECT_EQ(r.getIsbn(), "");
    EXPECT_TRUE(r.getBeschreibung().empty());
    // The read keeps only the day: 17:30 becomes midnight of 2019-03-05.
    EXPECT_EQ(r.getDatum().value(), DateTime::fromYmd(2019, 3, 5).value());
}

TEST_F(MediumTest, AMissingKeyReadsWithTheStackedMessageAndTheNextReadWorks)
{
    const int32_t key = addMedium("Da", lookups);
    try {
        // key + 1 names no row. The read fails with the mediumGone text plus the read suffix, with
        // cause RowGone.
        daten.get_medium(key + 1);
        ADD_FAILURE() << "a medium that is not stored was read";
    } catch (const Exception& gone) {
        EXPECT_EQ(gone.message(), mediumGone(key + 1).message()
                                      + QStringLiteral(". Multimedia Daten können nicht aus der Datenbank gelesen werden"));
        EXPECT_EQ(gone.cause(), Exception::Cause::RowGone);
    }
    // The failed read leaves its query closed, so the next read can open it again.
    EXPECT_FALSE(dat_medium->qry_get_medium->active());
    EXPECT_EQ(failureOf([&] { daten.get_medium(0); }),
              QStringLiteral("Ungültiger Schlüssel. Multimedia Daten können nicht aus der Datenbank gelesen werden"));
    // After both failures a read of a stored key works as usual.
    EXPECT_EQ(daten.get_medium(key).getTitel(), "Da");
}

TEST_F(MediumTest, AFailingKeywordReadStacksBothSuffixes)
{
    const int32_t key = addMedium("Da", lookups);
    // Without the stichwort table, the keyword read inside get_medium fails. Its suffix comes
    // first, then the medium read's suffix.
    exec("RENAME TABLE stichwort TO stichwort_weg");
    const QString message = failureOf([&] { daten.get_medium(key); });
    EXPECT_TRUE(message.endsWith(QStringLiteral(". Stichworte können nicht aus der Datenbank gelesen werden"
                                                ". Multimedia Daten können nicht aus der Datenbank gelesen werden")))
        << message.toStdString();
    EXPECT_FALSE(dat_medium->qry_get_stichwort->active());
}

TEST_F(MediumTest, ARefusedStoredValueFailsTheRead)
{
    // Another client may store what the record refuses, once a column is wider than its limit.
    struct Case {
        std::string column;
        const char* widened;
        std::string accepted;
        std::string refused;
        const char* message;
    };
    // Each case widens the column so raw SQL can store one value just inside and one just past the
    // record's limit. For datum the limit is a day: 1900-01-02 passes and 1899-12-31 is refused.
    const Case cases[] = {
        {"titel", "varchar(210) NOT NULL", std::string(200, 't'), std::string(201, 't'),
         "Titel ist zu lang. Es sind Maximal 200 Zeichen möglich"},
        {"jahr", "varchar(40)", std::string(30, '1'), std::string(31, '1'), "Es sind maximal 30 Zeichen möglich"},
        {"ausgeliehen", "varchar(160)", std::string(150, 'a'), std::string(151, 'a'),
         "Text zum Auslei darf nicht länger als 150 Zeichen sein"},
        {"datum", nullptr, "1900-01-02", "1899-12-31", "Datum liegt zu weit in der Vergangenheit"},
    };
    for (const Case& c : cases) {
        if (c.widened != nullptr)
            exec("ALTER TABLE medium MODIFY " + c.column + " " + c.widened);
        const int32_t key = addMedium("x", lookups);
        const auto store = [&](const std::string& value) {
            exec("UPDATE medium SET " + c.column + " = '" + value + "' WHERE medium_pk = " + std::to_string(key));
        };
        // The value inside the limit must read without failure before the value past it is tried.
        store(c.accepted);
        EXPECT_EQ(failureOf([&] { daten.get_medium(key); }), QStringLiteral("<no failure>")) << c.column;
        store(c.refused);
        EXPECT_EQ(failureOf([&] { daten.get_medium(key); }),
                  QString::fromUtf8(c.message) + QStringLiteral(". Multimedia Daten können nicht aus der Datenbank gelesen werden"));
        // A refused value leaves the medium query closed as well.
        EXPECT_FALSE(dat_medium->qry_get_medium->active()) << c.column;
    }
}

// A medium that another PC deleted: every write that finds no row of it fails, saying so.
TEST_F(MediumTest, WritesUnderAKeyThatNamesNoRowFailAsGoneAndChangeNothing)
{
    const int32_t key = addMedium("Bleibt", lookups);
    exec("INSERT INTO stichwort VALUES (" + std::to_string(key) + ", 'wort')");
    const SqlRow before = row(key);
    const int32_t missing = key + 1;
    MediumRecord r = newRecord("Anders");
    r.setAusgeliehen("Anna");
    r.setKey(missing);
    r.setStichworte({"neu"});
    // Each write is paired with its suffix. The two up_leihe forms differ in wording ("in DB" and
    // "in die DB").
    const struct {
        std::function<void()> write;
        const char* suffix;
    } writes[] = {
        {[&] { daten.up_medium(missing, r); }, ". Multimedia Eintrag kann nicht upgedatet werden"},
        {[&] { daten.up_medium(missing, r, MediumField::Isbn); }, ". Multimedia Eintrag kann nicht upgedatet werden"},
        {[&] { daten.up_leihe(missing, r); }, ". Ausleihdaten können nicht in DB geschrieben werden"},
        {[&] { daten.up_leihe(missing, "Bernd", DateTime::today(), 7); },
         ". Ausleihdaten können nicht in die DB geschrieben werden"},
        {[&] { daten.del_medium(missing); }, ". Multimediaeintrag kann nicht gelöscht werden"},
        {[&] { daten.stichwort_in(r); }, ". Stichworte können nicht in die Datenbank gelegt werden"},
    };
    for (const auto& w : writes) {
        try {
            w.write();
            ADD_FAILURE() << w.suffix << ": a write that reached no row passed as done";
        } catch (const Exception& gone) {
            EXPECT_EQ(gone.message(), mediumGone(missing).message() + QString::fromUtf8(w.suffix));
            EXPECT_EQ(gone.cause(), Exception::Cause::RowGone) << w.suffix;
        }
    }
    // After all six failures, the stored row and its keyword are exactly as before.
    EXPECT_EQ(count("medium"), 1);
    EXPECT_EQ(row(key), before);
    EXPECT_EQ(keywords(key), (std::vector<std::string>{"wort"}));
}

TEST_F(MediumTest, WriterRefusalsCarryTheirSuffixes)
{
    MediumRecord r = newRecord("t");
    // Key 999 names no typ row, so the insert is refused and no medium is stored.
    r.setTypKey(999);
    const QString in = failureOf([&] { daten.medium_in(r); });
    EXPECT_TRUE(in.endsWith(QStringLiteral(". Mediandaten können nicht in die DB geschrieben werden"))) << in.toStdString();
    EXPECT_EQ(count("medium"), 0);

    const int32_t key = addMedium("Da", lookups);
    // The same bad typ key makes the update fail and keeps the old title.
    const QString up = failureOf([&] { daten.up_medium(key, r); });
    EXPECT_TRUE(up.endsWith(QStringLiteral(". Multimedia Eintrag kann nicht upgedatet werden"))) << up.toStdString();
    EXPECT_EQ(str(row(key)[0]), "Da");

    const QString recordForm = failureOf([&] {
        MediumRecord lent;
        lent.setAusgeliehen("x");
        // Narrowing ausgeliehen to zero characters refuses any lending text. The change stays in
        // force for the value form below.
        exec("ALTER TABLE medium MODIFY ausgeliehen varchar(0)");
        daten.up_leihe(key, lent);
    });
    EXPECT_TRUE(recordForm.endsWith(QStringLiteral(". Ausleihdaten können nicht in DB geschrieben werden")))
        << recordForm.toStdString();
    const QString valueForm = failureOf([&] { daten.up_leihe(key, "y", DateTime::today(), 1); });
    EXPECT_TRUE(valueForm.endsWith(QStringLiteral(". Ausleihdaten können nicht in die DB geschrieben werden")))
        << valueForm.toStdString();
}

TEST_F(MediumTest, DeletingAMediumWithKeywordsIsRefusedAndNothingIsLost)
{
    const int32_t key = addMedium("Bleibt", lookups);
    exec("INSERT INTO stichwort VALUES (" + std::to_string(key) + ", 'a'), (" + std::to_string(key) + ", 'b')");
    // The medium still has keywords, so the delete is refused and both the row and its keywords
    // stay.
    const QString message = failureOf([&] { daten.del_medium(key); });
    EXPECT_TRUE(message.endsWith(QStringLiteral(". Multimediaeintrag kann nicht gelöscht werden"))) << message.toStdString();
    EXPECT_EQ(count("medium"), 1);
    EXPECT_EQ(keywords(key), (std::vector<std::string>{"a", "b"}));
}

TEST_F(MediumTest, ARepeatedKeywordInsideTheGuardLeavesTheOldKeywords)
{
    const int32_t key = addMedium("Mit Worten", lookups);
    exec("INSERT INTO stichwort VALUES (" + std::to_string(key) + ", 'alt')");
    MediumRecord r = daten.get_medium(key);
    // The test expects "neu" and "NEU" to collide as a repeated keyword. The guard then undoes the
    // delete that came before, so 'alt' survives.
    r.setStichworte({"neu", "zwei", "NEU"});
    const QString message = failureOf([&] {
        daten.in_transaction([&] {
            daten.del_stichwort(key);
            daten.stichwort_in(r);
        });
    });
    EXPECT_TRUE(message.endsWith(QStringLiteral(". Stichworte können nicht in die Datenbank gelegt werden")))
        << message.toStdString();
    EXPECT_EQ(keywords(key), (std::vector<std::string>{"alt"}));
}

TEST_F(MediumTest, AFailingDeleteInsideTheGuardKeepsTheKeywords)
{
    const int32_t key = addMedium("Bleibt", lookups);
    exec("INSERT INTO stichwort VALUES (" + std::to_string(key) + ", 'wort')");
    // Another table still points at the medium, so its row cannot go.
    exec("CREATE TABLE halter (m int unsigned, FOREIGN KEY (m) REFERENCES medium (medium_pk)) ENGINE=InnoDB");
    exec("INSERT INTO halter VALUES (" + std::to_string(key) + ")");
    EXPECT_THROW(daten.in_transaction([&] {
        daten.del_stichwort(key);
        daten.del_medium(key);
    }), Exception);
    EXPECT_EQ(keywords(key), (std::vector<std::string>{"wort"}));
}

TEST_F(MediumTest, ANewMediumInsideTheGuardIsAllOrNothing)
{
    MediumRecord r = newRecord("Ganz oder gar nicht");
    // The repeated keyword fails the keyword insert, and the guard takes back the medium insert
    // with it.
    EXPECT_THROW(daten.in_transaction([&] {
        daten.medium_in(r);
        r.setKey(daten.get_maxpk());
        r.setStichworte({"doppelt", "doppelt"});
        daten.stichwort_in(r);
    }), Exception);
    EXPECT_EQ(count("medium"), 0);
    EXPECT_EQ(count("stichwort"), 0);
}

// The key comes with the server's answer to the insert: a link that was lost after the insert
// and replaced before the key is asked for gives the same key.
TEST_F(MediumTest, TheNewKeyOutlivesALinkReplacedAfterTheInsert)
{
    daten.medium_in(newRecord("Unser Medium"));
    // The fixture kills the program's connection right after the insert. Another medium then gets
    // a larger key before get_maxpk is called.
    exec("KILL CONNECTION " + *scalarOnProgram("SELECT CONNECTION_ID()"));
    addMedium("Fremdes Medium", lookups);
    const int32_t key = daten.get_maxpk();
    EXPECT_EQ(str(row(key)[0]), "Unser Medium");
    // A lookup insert afterwards works on the replaced link and returns the key of its own row.
    const int32_t lookupKey = daten.kategorie_in("Neu");
    EXPECT_EQ(scalar("SELECT name FROM kategorie WHERE kategorie_pk = " + std::to_string(lookupKey)), "Neu");
}

TEST_F(MediumTest, AnotherWriterBetweenOurInsertAndOurKeyRead)
{
    daten.medium_in(newRecord("Unser Medium"));
    // Without any lost link, a medium inserted in between still does not become the key that
    // get_maxpk returns.
    addMedium("Fremdes Medium", lookups);
    const int32_t key = daten.get_maxpk();
    EXPECT_EQ(str(row(key)[0]), "Unser Medium");
}
