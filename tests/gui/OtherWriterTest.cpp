#include "MediumEditorFixture.h"

// The catalogue is shared: while the user works at the medium editor, another PC (the test's own
// connection) deletes the medium, deletes a lookup entry, adds one or changes a field. Nothing
// of that may be lost in silence, and nothing the user did not change is written.
class OtherWriterTest : public MediumEditorTest {
protected:
    // The other PC deletes the medium and its keywords.
    void deleteElsewhere(int32_t key)
    {
        exec("DELETE FROM stichwort WHERE medium_fk = " + std::to_string(key));
        exec("DELETE FROM medium WHERE medium_pk = " + std::to_string(key));
    }

    std::string description(int32_t key)
    {
        return *scalar("SELECT HEX(beschreibung) FROM medium WHERE medium_pk = " + std::to_string(key));
    }
};

TEST_F(OtherWriterTest, AChangeToAMediumAnotherPcDeletedIsSaidAndTheListReadAgain)
{
    const Lookups l = addLookups();
    const struct {
        const char* name;
        std::function<void(Tfrm_medium&)> change;
        QPushButton* Tfrm_medium::*button;
    } cases[] = {
        {"title", [](Tfrm_medium& e) { retype(*e.edt_name, QStringLiteral("Anders")); }, &Tfrm_medium::btn_ok},
        {"keywords added", [](Tfrm_medium& e) { retype(*e.mem_stichwort, QStringLiteral("K1\nNeu")); },
         &Tfrm_medium::btn_ok},
        {"keywords cleared", [](Tfrm_medium& e) { retype(*e.mem_stichwort, QString()); }, &Tfrm_medium::btn_ok},
        {"borrower",
         [](Tfrm_medium& e) {
             clickTab(*e.tab_medium, ausleihPage);
             retype(*e.edt_auslei, QStringLiteral("Max"));
         },
         &Tfrm_medium::btn_ok},
        {"receipt",
         [](Tfrm_medium& e) {
             clickTab(*e.tab_medium, ausleihPage);
             retype(*e.edt_auslei, QStringLiteral("Max"));
         },
         &Tfrm_medium::btn_quitung},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM stichwort");
        exec("DELETE FROM medium");
        const int32_t key = addFullMedium("Titel", l);
        addMedium("Bleibt", l);
        auto window = openWindow();
        facade->boxes.clear();
        edit(*window, key, [&](Tfrm_medium& e) {
            c.change(e);
            deleteElsewhere(key);
            clickButton(*(e.*c.button));
            if (e.isVisible())
                clickButton(*e.btn_cansle);
        });
        EXPECT_EQ(boxTexts(), QStringList{"error:" + mediumGone(key).message()});
        EXPECT_EQ(column(*window->strg_main, 1), QStringList{"Bleibt"}) << "the list is read again";
        EXPECT_EQ(count("medium"), 1) << "the deleted medium is not written again";
        EXPECT_EQ(count("stichwort"), 0);
        EXPECT_EQ(printer->printDialogs, 0);
    }
}

TEST_F(OtherWriterTest, DeletingAMediumAnotherPcDeletedIsSaidAndTheListReadAgain)
{
    const Lookups l = addLookups();
    const int32_t key = addFullMedium("Weg", l);
    addMedium("Bleibt", l);
    auto window = openWindow();
    selectMedium(*window, key);
    deleteElsewhere(key);
    facade->confirmAnswers = {true};
    clickRibbon(*window->rib_main, window->act_loeschen);
    EXPECT_EQ(boxTexts(), (QStringList{
                              QStringLiteral("confirm:Soll Multimediaobjekt mit Schlüssel %1 wirklich gelöscht werden?").arg(key),
                              "error:" + mediumGone(key).message(),
                          }));
    EXPECT_EQ(column(*window->strg_main, 1), QStringList{"Bleibt"});
}

// The editor offers a location that another PC deleted after it opened: OK says so once, reads the
// lists again and keeps the editor open; the medium is as it was until the user chooses anew.
TEST_F(OtherWriterTest, ALookupEntryAnotherPcDeletedIsSaidOnceAndTheMediumStaysAsItWas)
{
    const Lookups l = addLookups();
    exec("INSERT INTO standort (ort) VALUES ('Keller')");
    const int32_t keller = l.standort + 1;
    const int32_t key = addFullMedium("Titel", l);
    const std::string regal = *scalar("SELECT ort FROM standort WHERE standort_pk = " + std::to_string(l.standort));
    for (const EditorRoad& c : editorRoads) {
        SCOPED_TRACE(c.name);
        exec("INSERT IGNORE INTO standort (standort_pk, ort) VALUES (" + std::to_string(keller) + ", 'Keller')");
        const std::vector<SqlRow> before = stored(key);
        auto window = openWindow();
        facade->boxes.clear();
        facade->dialogScripts.push_back(atEditor([&](Tfrm_medium& e) {
            retype(*e.edt_name, QStringLiteral("Anders"));
            retype(*e.cbo_standort, QStringLiteral("Keller"));
            exec("DELETE FROM standort WHERE ort = 'Keller'");
            clickButton(*e.btn_ok);
            EXPECT_EQ(boxTexts(), QStringList{QStringLiteral("error:Feld „Standort“: „Keller“ gibt es nicht mehr: der Eintrag "
                                                             "wurde inzwischen an einem anderen PC gelöscht. Bitte einen "
                                                             "anderen auswählen")});
            EXPECT_TRUE(e.isVisible());
            EXPECT_EQ(focusedControl(), e.cbo_standort);
            EXPECT_EQ(items(*e.cbo_standort), QStringList{QString::fromStdString(regal)});
            EXPECT_EQ(e.edt_name->text(), QStringLiteral("Anders"));
            EXPECT_EQ(stored(key), before) << "nothing is written";
            EXPECT_EQ(count("medium"), 1);
            retype(*e.cbo_standort, QString::fromStdString(regal));
            clickButton(*e.btn_ok);
        }));
        openEditor(*window, c.isNew ? 0 : key);
        EXPECT_EQ(facade->boxes.size(), 1u) << boxTexts().join('\n').toStdString();
        EXPECT_EQ(*scalar("SELECT COUNT(*) FROM medium WHERE titel = 'Anders' AND ort_fk = "
                          + std::to_string(l.standort)),
                  "1");
        exec("DELETE FROM stichwort WHERE medium_fk <> " + std::to_string(key));
        exec("DELETE FROM medium WHERE medium_pk <> " + std::to_string(key));
        exec("UPDATE medium SET titel = 'Titel', ort_fk = " + std::to_string(l.standort) + " WHERE medium_pk = " + std::to_string(key));
    }
}

// The add button stores a name once: it reads the list anew and selects an entry of that name,
// whoever stored it and whatever its letter case or trailing blanks.
TEST_F(OtherWriterTest, TheAddButtonSelectsTheEntryThatIsThereAlready)
{
    addLookups();
    exec("INSERT INTO standort (ort) VALUES ('Keller')");
    auto window = openWindow();
    const struct {
        const char* typed;
        const char* addedElsewhere;  // by the other PC, after the editor opened
        const char* selected;
    } cases[] = {
        {"keller", nullptr, "Keller"},
        {"KELLER  ", nullptr, "Keller"},
        {"Garage", "Garage", "Garage"},
        {"dachboden", "Dachboden", "Dachboden"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        facade->boxes.clear();
        const long long locations = count("standort") + (c.addedElsewhere != nullptr ? 1 : 0);
        facade->dialogScripts.push_back(atEditor([&](Tfrm_medium& e) {
            if (c.addedElsewhere != nullptr)
                exec(std::string("INSERT INTO standort (ort) VALUES ('") + c.addedElsewhere + "')");
            retype(*e.edt_name, QStringLiteral("Neu"));
            retype(*e.cbo_standort, QString::fromLatin1(c.typed));
            clickButton(*e.btn_eingabe_ort);
            EXPECT_EQ(boxTexts(), QStringList{QStringLiteral("information:Standort ist bereits vorhanden und wurde ausgewählt")});
            EXPECT_EQ(e.cbo_standort->currentText(), QString::fromLatin1(c.selected));
            clickButton(*e.btn_ok);
        }));
        clickRibbon(*window->rib_main, window->act_neu);
        EXPECT_EQ(count("standort"), locations) << "no entry is added a second time";
        EXPECT_EQ(*scalar("SELECT s.ort FROM medium JOIN standort s ON ort_fk = standort_pk WHERE titel = 'Neu'"),
                  c.selected);
        exec("DELETE FROM medium");
    }
}

// A name that another PC added to a list after the editor opened is not among the editor's entries:
// OK reads the list anew and takes it, rather than refusing it.
TEST_F(OtherWriterTest, ANameAnotherPcAddedAfterTheEditorOpenedIsTaken)
{
    const Lookups l = addLookups();
    const int32_t key = addFullMedium("Titel", l);
    auto window = openWindow();
    for (const EditorRoad& c : editorRoads) {
        SCOPED_TRACE(c.name);
        facade->boxes.clear();
        facade->dialogScripts.push_back(atEditor([&](Tfrm_medium& e) {
            exec("INSERT INTO kategorie (name) VALUES ('Krimi')");
            retype(*e.edt_name, QStringLiteral("Anders"));
            retype(*e.cbo_kategorie, QStringLiteral("Krimi"));
            clickButton(*e.btn_ok);
        }));
        openEditor(*window, c.isNew ? 0 : key);
        EXPECT_EQ(boxTexts(), QStringList{}) << "nothing is refused";
        EXPECT_EQ(rows("SELECT k.name FROM medium JOIN kategorie k ON kategorie_fk = kategorie_pk WHERE titel = 'Anders'"),
                  (std::vector<SqlRow>{{"Krimi"}}));
        exec("DELETE FROM stichwort WHERE medium_fk <> " + std::to_string(key));
        exec("DELETE FROM medium WHERE medium_pk <> " + std::to_string(key));
        exec("UPDATE medium SET titel = 'Titel', kategorie_fk = " + std::to_string(l.kategorie));
        exec("DELETE FROM kategorie WHERE name = 'Krimi'");
    }
}

// Another client stored a description of the whole column with LF line ends; the editor would
// turn them into CR LF, and the text would no longer fit. A change of the title alone neither
// checks nor writes it, nor what another PC changed meanwhile.
TEST_F(OtherWriterTest, OnlyTheFieldsTheUserChangedAreCheckedAndWritten)
{
    const Lookups l = addLookups();
    const int32_t key = addFullMedium("Titel", l);
    exec("UPDATE medium SET beschreibung = REPEAT('Zeile\\n', 10922) WHERE medium_pk = " + std::to_string(key));
    ASSERT_EQ(*scalar("SELECT LENGTH(beschreibung) FROM medium"), "65532");
    const std::string storedDescription = description(key);
    auto window = openWindow();
    edit(*window, key, [&](Tfrm_medium& e) {
        exec("UPDATE medium SET autor = 'Anderer PC', tage = 99 WHERE medium_pk = " + std::to_string(key));
        retype(*e.edt_name, QStringLiteral("Neuer Titel"));
        clickButton(*e.btn_ok);
        if (e.isVisible())
            clickButton(*e.btn_cansle);
    });
    EXPECT_EQ(boxTexts(), QStringList{}) << "nothing is refused";
    EXPECT_EQ(rows("SELECT titel, autor, tage FROM medium"), (std::vector<SqlRow>{{"Neuer Titel", "Anderer PC", "99"}}));
    EXPECT_EQ(description(key), storedDescription);
    EXPECT_EQ(words(key), (std::vector<std::string>{"K1", "K2"}));
}

// Another PC stores a change of a field that the user changes too, after the editor read the
// medium. OK stores nothing and one box names the field with the value stored there, compared byte
// for byte as the user saw it; the editor keeps what was typed, and the next OK stores it. What the
// other PC changed that the user did not stays, and a value both stored alike is no conflict.
TEST_F(OtherWriterTest, AFieldAnotherPcChangedTooIsNamedAndTheNextOkStoresWhatWasTyped)
{
    const Lookups l = addLookups();
    exec("INSERT INTO standort (ort) VALUES ('Keller'), ('Garage')");
    exec("INSERT INTO mediumtyp (typ) VALUES ('CD'), ('DVD')");
    exec("INSERT INTO kategorie (name) VALUES ('Krimi'), ('Sachbuch')");
    const std::string keywords = "(SELECT GROUP_CONCAT(wort ORDER BY wort) FROM stichwort WHERE medium_fk = medium_pk)";
    auto lending = [](QLineEdit* Tfrm_medium::*field, const char* typed) {
        return [field, typed](Tfrm_medium& e) {
            clickTab(*e.tab_medium, ausleihPage);
            retype(*(e.*field), QString::fromUtf8(typed));
        };
    };
    auto typed = [](auto field, const char* text) {
        return [field, text](Tfrm_medium& e) { retype(*(e.*field), QString::fromUtf8(text)); };
    };
    const struct {
        const char* name;
        std::function<void(Tfrm_medium&)> change;  // what the user types
        EditorControl focused;  // where the box leaves the user
        std::vector<std::string> otherPc;  // the other PC's statements meanwhile
        QStringList named;  // the box's lines; none: no box
        std::string column;  // of the medium after the last OK
        std::string expected;
    } cases[] = {
        {"title; the year the other PC changed stays", typed(&Tfrm_medium::edt_name, "Von A"), fieldOf(&Tfrm_medium::edt_name),
         {"UPDATE medium SET titel = 'Von B', jahr = '1999'"}, {"Titel: „Von B“"}, "CONCAT_WS('|', titel, jahr)",
         "Von A|1999"},
        {"author; the keyword the other PC changed stays", typed(&Tfrm_medium::edt_autor, "Von A"),
         fieldOf(&Tfrm_medium::edt_autor),
         {"UPDATE medium SET autor = 'Von B'", "DELETE FROM stichwort WHERE wort = 'K2'",
          "INSERT INTO stichwort SELECT medium_pk, 'K3' FROM medium"},
         {"Autor: „Von B“"}, "CONCAT_WS('|', autor, " + keywords + ")", "Von A|K1,K3"},
        {"author in other letter case", typed(&Tfrm_medium::edt_autor, "Von A"), fieldOf(&Tfrm_medium::edt_autor),
         {"UPDATE medium SET autor = 'AUTOR'"}, {"Autor: „AUTOR“"}, "autor", "Von A"},
        {"ISBN with a trailing blank", typed(&Tfrm_medium::edt_isbn, "222"), fieldOf(&Tfrm_medium::edt_isbn),
         {"UPDATE medium SET isbn = '111 '"}, {"ISBN-Nummer: „111 “"}, "isbn", "222"},
        {"year", typed(&Tfrm_medium::edt_jahr, "2001"), fieldOf(&Tfrm_medium::edt_jahr),
         {"UPDATE medium SET jahr = '1999'"}, {"Jahr: „1999“"}, "jahr", "2001"},
        {"location", typed(&Tfrm_medium::cbo_standort, "Keller"), fieldOf(&Tfrm_medium::cbo_standort),
         {"UPDATE medium SET ort_fk = (SELECT standort_pk FROM standort WHERE ort = 'Garage')"}, {"Standort: „Garage“"},
         "(SELECT ort FROM standort WHERE standort_pk = ort_fk)", "Keller"},
        {"type", typed(&Tfrm_medium::cbo_typ, "CD"), fieldOf(&Tfrm_medium::cbo_typ),
         {"UPDATE medium SET typ_fk = (SELECT mediumtyp_pk FROM mediumtyp WHERE typ = 'DVD')"}, {"Typ: „DVD“"},
         "(SELECT typ FROM mediumtyp WHERE mediumtyp_pk = typ_fk)", "CD"},
        {"category", typed(&Tfrm_medium::cbo_kategorie, "Krimi"), fieldOf(&Tfrm_medium::cbo_kategorie),
         {"UPDATE medium SET kategorie_fk = (SELECT kategorie_pk FROM kategorie WHERE name = 'Sachbuch')"},
         {"Kategorie: „Sachbuch“"}, "(SELECT name FROM kategorie WHERE kategorie_pk = kategorie_fk)", "Krimi"},
        {"description",
         [](Tfrm_medium& e) {
             clickTab(*e.tab_medium, beschreibungPage);
             clickInto(*e.mem_beschrieb);
             pasteOver(QStringLiteral("Von A"));
         },
         fieldOf(&Tfrm_medium::mem_beschrieb), {"UPDATE medium SET beschreibung = 'Von B\r\nZeile 2\r\n'"},
         {"Beschreibung: „Von B\nZeile 2“"}, "beschreibung", "Von A\r\n"},
        {"keywords: one added here, one removed there", typed(&Tfrm_medium::mem_stichwort, "K1\nK2\nNeu"),
         fieldOf(&Tfrm_medium::mem_stichwort), {"DELETE FROM stichwort WHERE wort = 'K1'"}, {"Stichworte: „K2“"}, keywords,
         "K1,K2,Neu"},
        {"borrower", lending(&Tfrm_medium::edt_auslei, "Max"), fieldOf(&Tfrm_medium::edt_auslei),
         {"UPDATE medium SET ausgeliehen = 'Berta'"}, {"Ausgeliehen an: „Berta“"}, "ausgeliehen", "Max"},
        {"borrower cleared there", lending(&Tfrm_medium::edt_auslei, "Max"), fieldOf(&Tfrm_medium::edt_auslei),
         {"UPDATE medium SET ausgeliehen = NULL"}, {"Ausgeliehen an: (leer)"}, "ausgeliehen", "Max"},
        {"lending date", [](Tfrm_medium& e) { typeLendingDate(e, QStringLiteral("05.04.2024")); },
         fieldOf(&Tfrm_medium::dat_datum), {"UPDATE medium SET datum = '2024-03-02 17:30'"}, {"Datum: „02.03.2024“"},
         "datum", "2024-04-05 00:00:00"},
        {"period", lending(&Tfrm_medium::edt_tage, "21"), fieldOf(&Tfrm_medium::edt_tage), {"UPDATE medium SET tage = 30"},
         {"Ausleihfrist: „30“"}, "tage", "21"},
        {"title and keywords at once",
         [](Tfrm_medium& e) {
             retype(*e.mem_stichwort, QStringLiteral("Neu"));
             retype(*e.edt_name, QStringLiteral("Von A"));
         },
         fieldOf(&Tfrm_medium::edt_name), {"UPDATE medium SET titel = 'Von B'", "DELETE FROM stichwort"},
         {"Titel: „Von B“", "Stichworte: (keine)"}, "CONCAT_WS('|', titel, " + keywords + ")", "Von A|Neu"},
        {"the same author there as here", typed(&Tfrm_medium::edt_autor, "Gleich"), fieldOf(&Tfrm_medium::edt_autor),
         {"UPDATE medium SET autor = 'Gleich'"}, {}, "autor", "Gleich"},
    };
    auto window = openWindow();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int32_t key = freshMedium(*window, l);
        edit(*window, key, [&](Tfrm_medium& e) {
            c.change(e);
            const QString shown = shownText(c.focused(e));
            for (const std::string& sql : c.otherPc)
                exec(sql);
            const std::vector<SqlRow> otherPcLeft = stored(key);
            clickButton(*e.btn_ok);
            if (c.named.isEmpty())
                return;
            ASSERT_TRUE(e.isVisible()) << "the editor stays";
            EXPECT_EQ(boxTexts(), QStringList{changedElsewhereBox(c.named)});
            EXPECT_EQ(stored(key), otherPcLeft) << "nothing is stored";
            EXPECT_EQ(focusedControl(), c.focused(e));
            EXPECT_EQ(shownText(c.focused(e)), shown) << "what was typed stays";
            // Enter confirms where it does not start a new line.
            if (qobject_cast<QLineEdit*>(focusedControl()) != nullptr)
                pressKey(Qt::Key_Return);
            else
                clickButton(*e.btn_ok);
        });
        EXPECT_EQ(facade->boxes.size(), c.named.isEmpty() ? 0u : 1u) << boxTexts().join('\n').toStdString();
        EXPECT_EQ(scalar("SELECT " + c.column + " FROM medium"), c.expected);
    }
}

// The receipt stores the lending data at once: over another PC's lending it stores and prints
// nothing and names it, as OK does. What it stored is the editor's base from then on, so that OK
// after it finds only what another PC stored since.
TEST_F(OtherWriterTest, TheReceiptStoresNoLendingOverAnotherPcsAndOkComparesWithWhatItStored)
{
    const Lookups l = addLookups();
    const struct {
        const char* name;
        std::string otherPcAfterReceipt;
        QStringList namedAtOk;
        std::string expected;  // borrower and period at the end
    } cases[] = {
        {"the period changed there since", "UPDATE medium SET tage = 30", {}, "Max|30"},
        {"the borrower changed there since", "UPDATE medium SET ausgeliehen = 'Carla'", {"Ausgeliehen an: „Carla“"},
         "Max|14"},
    };
    auto window = openWindow();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int32_t key = freshMedium(*window, l);
        printer->printDialogs = 0;
        printer->pdfPath = home.filePath(QStringLiteral("quittung.pdf"));
        edit(*window, key, [&](Tfrm_medium& e) {
            clickTab(*e.tab_medium, ausleihPage);
            retype(*e.edt_auslei, QStringLiteral("Max"));
            exec("UPDATE medium SET ausgeliehen = 'Berta'");
            clickButton(*e.btn_quitung);
            EXPECT_EQ(boxTexts(), QStringList{changedElsewhereBox({QStringLiteral("Ausgeliehen an: „Berta“")})});
            EXPECT_EQ(printer->printDialogs, 0) << "nothing is printed";
            EXPECT_EQ(*scalar("SELECT ausgeliehen FROM medium"), "Berta");
            EXPECT_EQ(e.edt_auslei->text(), QStringLiteral("Max"));
            facade->boxes.clear();
            clickButton(*e.btn_quitung);
            EXPECT_EQ(boxTexts(), QStringList{});
            EXPECT_EQ(printer->printDialogs, 1);
            EXPECT_EQ(*scalar("SELECT ausgeliehen FROM medium"), "Max");
            exec(c.otherPcAfterReceipt);
            clickButton(*e.btn_ok);
            EXPECT_EQ(boxTexts(), c.namedAtOk.isEmpty() ? QStringList{} : QStringList{changedElsewhereBox(c.namedAtOk)});
            if (e.isVisible())
                clickButton(*e.btn_ok);
        });
        EXPECT_TRUE(pdfText(printer->pdfPath).contains(QStringLiteral("Max")));
        EXPECT_EQ(scalar("SELECT CONCAT_WS('|', ausgeliehen, tage) FROM medium"), c.expected);
    }
}

// A store that failed leaves nothing behind, and OK stores the medium once. Had the server stored it
// all the same, its answer lost, the next OK finds it under the key its insert was given.
TEST_F(OtherWriterTest, ASecondOkAfterAFailedStoreStoresTheMediumOnce)
{
    const Lookups l = addLookups();
    const struct {
        const char* name;
        bool storedAllTheSame;
    } cases[] = {{"nothing stored", false}, {"stored, the answer lost", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        exec("CREATE TRIGGER gesperrt BEFORE INSERT ON stichwort FOR EACH ROW "
             "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'gesperrt'");
        auto window = openWindow();
        facade->boxes.clear();
        facade->dialogScripts.push_back(atEditor([&](Tfrm_medium& e) {
            retype(*e.edt_name, QStringLiteral("Einmal"));
            retype(*e.mem_stichwort, QStringLiteral("Wort"));
            clickButton(*e.btn_ok);
            ASSERT_TRUE(e.isVisible()) << "a failed store keeps the editor open";
            EXPECT_EQ(count("medium"), 0);
            exec("DROP TRIGGER gesperrt");
            if (c.storedAllTheSame) {
                const std::string given = *scalar("SELECT AUTO_INCREMENT - 1 FROM INFORMATION_SCHEMA.TABLES "
                                                  "WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = 'medium'");
                exec("INSERT INTO medium (medium_pk, titel, typ_fk, kategorie_fk, ort_fk) VALUES (" + given
                     + ", 'Einmal', " + std::to_string(l.typ) + ", " + std::to_string(l.kategorie) + ", "
                     + std::to_string(l.standort) + ")");
            }
            retype(*e.edt_jahr, QStringLiteral("2001"));
            clickButton(*e.btn_ok);
        }));
        clickRibbon(*window->rib_main, window->act_neu);
        ASSERT_EQ(facade->boxes.size(), 1u) << boxTexts().join('\n').toStdString();
        EXPECT_TRUE(facade->boxes[0].text.endsWith(
            QStringLiteral("gesperrt (Fehler 1644). Stichworte können nicht in die Datenbank gelegt werden") + globalSuffix));
        EXPECT_EQ(rows("SELECT titel, jahr FROM medium"), (std::vector<SqlRow>{{"Einmal", "2001"}}));
        EXPECT_EQ(rows("SELECT wort FROM stichwort"), (std::vector<SqlRow>{{"Wort"}}));
        EXPECT_EQ(column(*window->strg_main, 1), QStringList{"Einmal"});
        exec("DELETE FROM stichwort");
        exec("DELETE FROM medium");
    }
}

// A newer version of the program may have added columns; this one names the columns it writes and
// leaves the others to their defaults.
TEST_F(OtherWriterTest, TablesWithColumnsOfANewerVersionKeepWorking)
{
    const Lookups l = addLookups();
    for (const char* table : {"medium", "standort", "mediumtyp", "kategorie", "stichwort"})
        exec(std::string("ALTER TABLE ") + table + " ADD COLUMN neu int NOT NULL DEFAULT 7");
    const int32_t key = addFullMedium("Alt", l);
    auto window = openWindow();
    facade->dialogScripts.push_back(atEditor([&](Tfrm_medium& e) {
        retype(*e.edt_name, QStringLiteral("Neu"));
        retype(*e.cbo_kategorie, QStringLiteral("Neue Kategorie"));
        clickButton(*e.btn_eingabe_kat);
        retype(*e.mem_stichwort, QStringLiteral("Wort"));
        clickButton(*e.btn_ok);
    }));
    clickRibbon(*window->rib_main, window->act_neu);
    edit(*window, key, [&](Tfrm_medium& e) {
        retype(*e.mem_stichwort, QStringLiteral("Anders"));
        clickTab(*e.tab_medium, ausleihPage);
        retype(*e.edt_auslei, QStringLiteral("Max"));
        printer->pdfPath = home.filePath(QStringLiteral("quittung.pdf"));
        clickButton(*e.btn_quitung);
        clickButton(*e.btn_ok);
    });
    facade->pdfTitleAnswers = {QStringLiteral("Inventar")};
    facade->saveAnswers = {home.filePath(QStringLiteral("inventar.pdf"))};
    clickRibbon(*window->rib_main, window->act_pdf);
    EXPECT_EQ(boxTexts(), QStringList{QStringLiteral("information:Kategorie wurde erfolgreich angefügt")});
    EXPECT_EQ(column(*window->strg_main, 1), (QStringList{"Alt", "Neu"}));
    EXPECT_TRUE(pdfText(printer->pdfPath).contains(QStringLiteral("Max")));
    const QString inventory = pdfText(home.filePath(QStringLiteral("inventar.pdf")));
    EXPECT_TRUE(inventory.contains(QStringLiteral("Alt")) && inventory.contains(QStringLiteral("Neu")))
        << inventory.toStdString();
    EXPECT_EQ(rows("SELECT wort, neu FROM stichwort ORDER BY wort"), (std::vector<SqlRow>{{"Anders", "7"}, {"Wort", "7"}}));
    EXPECT_EQ(rows("SELECT DISTINCT neu FROM medium"), (std::vector<SqlRow>{{"7"}}));
    EXPECT_EQ(rows("SELECT neu FROM kategorie WHERE name = 'Neue Kategorie'"), (std::vector<SqlRow>{{"7"}}));
}
