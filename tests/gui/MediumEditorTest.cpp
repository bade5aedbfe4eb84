#include "MediumEditorFixture.h"

#include "ui/HeaderControl.h"
#include "ui/WindowSettings.h"

#include <array>

TEST_F(MediumEditorTest, NewWithTheDefaultsTakesTheFirstEntryOfEveryList)
{
    exec("INSERT INTO mediumtyp (typ) VALUES ('CD'), ('Buch')");
    exec("INSERT INTO kategorie (name) VALUES ('Sachbuch'), ('Roman')");
    exec("INSERT INTO standort (ort) VALUES ('Regal'), ('Keller')");
    auto window = openWindow();
    facade->dialogScripts.push_back(atEditor([](Tfrm_medium& e) {
        EXPECT_EQ(e.windowTitle(), QStringLiteral("Medium erfassen"));
        EXPECT_EQ(helpTopicFor(&e), QStringLiteral("104"));
        EXPECT_EQ(e.cbo_typ->currentText(), QStringLiteral("Buch"));
        EXPECT_EQ(e.cbo_kategorie->currentText(), QStringLiteral("Roman"));
        EXPECT_EQ(e.cbo_standort->currentText(), QStringLiteral("Keller"));
        EXPECT_TRUE(e.edt_auslei->isReadOnly());
        EXPECT_FALSE(e.dat_datum->isEnabled());
        EXPECT_TRUE(e.edt_tage->isReadOnly());
        EXPECT_FALSE(e.dat_ende->isEnabled());
        EXPECT_EQ(e.dat_datum->date(), QDate::currentDate());
        EXPECT_EQ(e.dat_ende->text().trimmed(), QString()) << "a medium at home has no return date";
        EXPECT_EQ(e.tab_medium->currentIndex(), mediumPage);
        EXPECT_TRUE(e.edt_name->hasFocus());
        EXPECT_FALSE(e.medium_changed || e.stichwort_changed || e.leihe_changed);
        typeText(QStringLiteral("Neuer Titel"));
        retype(*e.edt_autor, QStringLiteral("Ich"));
        retype(*e.edt_jahr, QStringLiteral("1999"));
        retype(*e.edt_isbn, QStringLiteral("978-3"));
        clickTab(*e.tab_medium, beschreibungPage);
        retype(*e.mem_beschrieb, QStringLiteral("Erste Zeile  \n\nDritte"));
        clickButton(*e.btn_ok);
    }));
    clickRibbon(*window->rib_main, window->act_neu);

    EXPECT_TRUE(facade->boxes.empty()) << boxTexts().join('\n').toStdString();
    const auto stored = rows("SELECT titel, autor, jahr, isbn, t.typ, k.name, s.ort, beschreibung, ausgeliehen, datum, tage "
                             "FROM medium JOIN mediumtyp t ON typ_fk = mediumtyp_pk "
                             "JOIN kategorie k ON kategorie_fk = kategorie_pk JOIN standort s ON ort_fk = standort_pk");
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0], (SqlRow{"Neuer Titel", "Ich", "1999", "978-3", "Buch", "Roman", "Keller",
                                 "Erste Zeile  \r\n\r\nDritte\r\n", std::nullopt, std::nullopt, std::nullopt}));
    EXPECT_EQ(count("stichwort"), 0);
    EXPECT_EQ(column(*window->strg_main, 1), QStringList{"Neuer Titel"});
}

TEST_F(MediumEditorTest, NewStoresEachKeywordOnceOrNothingAtAll)
{
    const Lookups l = addLookups();
    addMedium("Vorhanden", l);
    exec("CREATE TRIGGER gesperrt BEFORE INSERT ON stichwort FOR EACH ROW "
         "IF NEW.wort = 'Verboten' THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'gesperrt'; END IF");
    auto window = openWindow();
    const struct {
        const char* memo;
        std::vector<std::string> words;
        QString failure;
    } cases[] = {
        // Keywords are stored as they are searched for: without the blanks around them.
        {" Berg \nSee", {"Berg", "See"}, {}},
        // A word is stored once, whatever its letter case or trailing blanks; blank lines are none.
        {"See\nsee \n \n\t\nSEE\t\nBerg", {"Berg", "See"}, {}},
        {"", {}, {}},
        // The server refuses the second keyword: the medium and the first keyword go with it, and
        // the editor stays open with everything typed.
        {"Erlaubt\nVerboten", {}, QStringLiteral(". Stichworte können nicht in die Datenbank gelegt werden")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.memo);
        facade->boxes.clear();
        facade->inputAnswers = {QStringLiteral("nichts%")};
        clickRibbon(*window->rib_main, window->act_suchen);
        facade->dialogScripts.push_back(atEditor([&](Tfrm_medium& e) {
            typeText(QStringLiteral("Neu"));
            clickInto(*e.mem_stichwort);
            pasteOver(QString::fromLatin1(c.memo));
            clickButton(*e.btn_ok);
            if (c.failure.isEmpty())
                return;
            EXPECT_TRUE(e.isVisible());
            EXPECT_EQ(e.mem_stichwort->toPlainText(), QString::fromLatin1(c.memo));
            clickButton(*e.btn_cansle);
        }));
        clickRibbon(*window->rib_main, window->quick_neu);

        if (c.failure.isEmpty()) {
            EXPECT_EQ(facade->boxes.size(), 1u) << boxTexts().join('\n').toStdString();
            const int32_t key = std::stoi(*scalar("SELECT medium_pk FROM medium WHERE titel = 'Neu'"));
            EXPECT_EQ(words(key), c.words);
            EXPECT_EQ(column(*window->strg_main, 1), (QStringList{"Neu", "Vorhanden"}));
        } else {
            ASSERT_EQ(facade->boxes.size(), 2u) << boxTexts().join('\n').toStdString();
            EXPECT_TRUE(facade->boxes[1].text.endsWith(c.failure + globalSuffix)) << facade->boxes[1].text.toStdString();
            EXPECT_EQ(count("medium"), 1);
            EXPECT_EQ(count("stichwort"), 0);
            EXPECT_EQ(column(*window->strg_main, 1), QStringList{""}) << "the grid is not refreshed";
        }
        exec("DELETE FROM stichwort");
        exec("DELETE FROM medium WHERE titel = 'Neu'");
    }
}

TEST_F(MediumEditorTest, NewRefusesAValueItCannotStoreAndKeepsTheEditorOpen)
{
    addLookups();
    auto window = openWindow();
    const struct {
        const char* name;
        std::string before;
        EditorControl field;
        QString typed;
        QString message;
    } cases[] = {
        {"no type", "", &Tfrm_medium::cbo_typ, QString(),
         QStringLiteral("Feld „Typ“: Bitte einen Eintrag aus der Liste auswählen")},
        {"unknown location", "", &Tfrm_medium::cbo_standort, QStringLiteral("Garage"),
         QStringLiteral("Feld „Standort“: „Garage“ steht nicht in der Liste. Einen neuen Eintrag legt die "
                        "Schaltfläche neben der Liste an")},
        {"long title", "", &Tfrm_medium::edt_name, QString(201, QLatin1Char('x')),
         QStringLiteral("Feld „Titel“: Titel ist zu lang. Es sind Maximal 200 Zeichen möglich")},
        {"foreign character", "", &Tfrm_medium::edt_autor, QStringLiteral("Ω"),
         QStringLiteral("Feld „Autor“: Das Zeichen „Ω“ (U+03A9) kann nicht als Text im Zeichensatz Windows-1252 "
                        "gespeichert werden.")},
        // Last: from here on the category list is empty and offers only a blank entry.
        {"empty category list", "DELETE FROM kategorie", &Tfrm_medium::cbo_kategorie, QString(),
         QStringLiteral("Feld „Kategorie“: Schlüssel für Kategorie ist ungültig")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.before.empty())
            exec(c.before);
        facade->boxes.clear();
        facade->dialogScripts.push_back(atEditor([&](Tfrm_medium& e) {
            typeText(QStringLiteral("Mein Titel"));
            QWidget* field = c.field(e);
            if (field != e.cbo_kategorie)
                retype(*field, c.typed);
            clickButton(*e.btn_ok);
            EXPECT_EQ(boxTexts(), QStringList{"error:" + c.message});
            EXPECT_TRUE(e.isVisible());
            EXPECT_EQ(focusedControl(), field);
            EXPECT_EQ(shownText(field), c.typed);
            if (field != e.edt_name) {
                EXPECT_EQ(e.edt_name->text(), QStringLiteral("Mein Titel"));
            }
            clickButton(*e.btn_cansle);
        }));
        clickRibbon(*window->rib_main, window->act_neu);
        EXPECT_EQ(count("medium"), 0);
    }
}

TEST_F(MediumEditorTest, LookingAtEveryTabAndPressingOkWritesNothing)
{
    const Lookups l = addLookups();
    const int32_t lent = addFullMedium("Verliehen", l);
    const int32_t home = addMedium("Daheim", l);
    auto window = openWindow();
    const struct {
        int32_t key;
        QDate lendingDate;
        QString returnDate;
        bool withEnter;
    } cases[] = {
        {lent, QDate(2024, 3, 1), QStringLiteral("15.03.2024"), true},
        {lent, QDate(2024, 3, 1), QStringLiteral("15.03.2024"), false},
        // Not lent: today is where a lending would start, and there is no return date.
        {home, QDate::currentDate(), QString(), true},
        {home, QDate::currentDate(), QString(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.key) + (c.withEnter ? " Enter" : " OK clicked"));
        const std::vector<SqlRow> before = stored(c.key);
        facade->inputAnswers = {QString::fromLatin1(c.key == lent ? "Verl%" : "Dah%")};
        clickRibbon(*window->rib_main, window->act_suchen);
        edit(*window, c.key, [&](Tfrm_medium& e) {
            clickTab(*e.tab_medium, beschreibungPage);
            clickTab(*e.tab_medium, ausleihPage);
            EXPECT_EQ(e.dat_datum->date(), c.lendingDate);
            EXPECT_EQ(e.dat_ende->text().trimmed(), c.returnDate);
            clickTab(*e.tab_medium, mediumPage);
            clickTab(*e.tab_medium, ausleihPage);
            EXPECT_FALSE(e.medium_changed || e.stichwort_changed || e.leihe_changed);
            if (c.withEnter)
                pressKey(Qt::Key_Return);
            else
                clickButton(*e.btn_ok);
        });
        EXPECT_EQ(stored(c.key), before);
        EXPECT_EQ(column(*window->strg_main, 1), (QStringList{"Daheim", "Verliehen"})) << "the grid is refreshed";
    }
    EXPECT_EQ(boxTexts().filter(QStringLiteral("error:")), QStringList());
}

TEST_F(MediumEditorTest, EveryChangeReachesTheDatabaseHoweverOkIsReached)
{
    const Lookups l = addLookups();
    exec("INSERT INTO kategorie (name) VALUES ('Krimi')");
    auto window = openWindow();
    const struct {
        const char* name;
        std::function<void(Tfrm_medium&)> change;
        std::string value;  // of the medium after OK
        std::string expected;
    } cases[] = {
        {"title, Enter in the field", [](Tfrm_medium& e) {
             retype(*e.edt_name, QStringLiteral("Neuer Titel"));
             pressKey(Qt::Key_Return);
         }, "titel", "Neuer Titel"},
        {"ISBN, Enter in the field", [](Tfrm_medium& e) {
             retype(*e.edt_isbn, QStringLiteral("222"));
             pressKey(Qt::Key_Return);
         }, "isbn", "222"},
        {"year, OK clicked", [](Tfrm_medium& e) {
             retype(*e.edt_jahr, QStringLiteral("2001"));
             clickButton(*e.btn_ok);
         }, "jahr", "2001"},
        {"description, lines right-trimmed", [](Tfrm_medium& e) {
             clickTab(*e.tab_medium, beschreibungPage);
             clickInto(*e.mem_beschrieb);
             pasteOver(QStringLiteral("Neu  \t\nZeile 2 "));
             clickButton(*e.btn_ok);
         }, "beschreibung", "Neu\r\nZeile 2\r\n"},
        {"category typed", [](Tfrm_medium& e) {
             retype(*e.cbo_kategorie, QStringLiteral("Krimi"));
             clickButton(*e.btn_ok);
         }, "(SELECT name FROM kategorie WHERE kategorie_pk = kategorie_fk)", "Krimi"},
        {"keywords, Enter is a new line there", [](Tfrm_medium& e) {
             retype(*e.mem_stichwort, QStringLiteral("W1 \nW2"));
             clickButton(*e.btn_ok);
         }, "(SELECT GROUP_CONCAT(wort ORDER BY wort SEPARATOR '|') FROM stichwort WHERE medium_fk = medium_pk)",
         "W1|W2"},
        {"period only", [](Tfrm_medium& e) {
             clickTab(*e.tab_medium, ausleihPage);
             retype(*e.edt_tage, QStringLiteral("21"));
             pressKey(Qt::Key_Return);
         }, "CONCAT_WS('|', ausgeliehen, datum, tage)", "Anna|2024-03-01 00:00:00|21"},
        {"borrower: the stored date stays", [](Tfrm_medium& e) {
             clickTab(*e.tab_medium, ausleihPage);
             retype(*e.edt_auslei, QStringLiteral("Max"));
             pressKey(Qt::Key_Return);
         }, "CONCAT_WS('|', ausgeliehen, datum, tage)", "Max|2024-03-01 00:00:00|14"},
        {"lending date typed with its dots", [](Tfrm_medium& e) {
             typeLendingDate(e, QStringLiteral("15.04.2024"));
             pressKey(Qt::Key_Return);
         }, "CONCAT_WS('|', ausgeliehen, datum, tage)", "Anna|2024-04-15 00:00:00|14"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int32_t key = freshMedium(*window, l);
        edit(*window, key, c.change);
        EXPECT_TRUE(facade->boxes.empty()) << boxTexts().join('\n').toStdString();
        EXPECT_EQ(scalar("SELECT " + c.value + " FROM medium"), c.expected);
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM medium WHERE titel IN ('Titel', 'Neuer Titel') AND autor = 'Autor'"),
                  "1")
            << "the rest of the medium is as it was";
    }
}

TEST_F(MediumEditorTest, ARefusedValueKeepsTheEditorOpenWithEverythingTyped)
{
    const Lookups l = addLookups();
    exec("INSERT INTO kategorie (name) VALUES ('Krimi')");
    auto window = openWindow();
    const QString longText = QString(51, QLatin1Char('x'));
    const struct {
        EditorControl field;
        QString refused;
        QString message;
        QString mended;
        std::string value;  // of the medium once the mended value is stored
        std::string expected;
    } cases[] = {
        {fieldOf(&Tfrm_medium::edt_autor), QString(101, QLatin1Char('a')),
         QStringLiteral("Feld „Autor“: Der Autor kann maximal 100 Zeichen lang sein"), QStringLiteral("Ich"), "autor",
         "Ich"},
        {fieldOf(&Tfrm_medium::edt_jahr), QStringLiteral("Ωmega"),
         QStringLiteral("Feld „Jahr“: Das Zeichen „Ω“ (U+03A9) kann nicht als Text im Zeichensatz Windows-1252 "
                        "gespeichert werden."),
         QStringLiteral("Omega"), "jahr", "Omega"},
        {fieldOf(&Tfrm_medium::edt_jahr), QString(31, QLatin1Char('1')), QStringLiteral("Feld „Jahr“: Es sind maximal 30 Zeichen möglich"),
         QStringLiteral("1999"), "jahr", "1999"},
        {fieldOf(&Tfrm_medium::edt_isbn), longText, QStringLiteral("Feld „ISBN-Nummer“: Es sind maximal 50 Zeichen möglich"),
         QStringLiteral("978"), "isbn", "978"},
        {fieldOf(&Tfrm_medium::mem_beschrieb), QStringLiteral("Gut\n€ ist gut, ∞ nicht"),
         QStringLiteral("Feld „Beschreibung“: Das Zeichen „∞“ (U+221E) kann nicht als Text im Zeichensatz "
                        "Windows-1252 gespeichert werden."),
         QStringLiteral("€ ist gut"), "beschreibung", "\x80 ist gut\r\n"},
        {fieldOf(&Tfrm_medium::cbo_kategorie), QStringLiteral("Unbekannt"),
         QStringLiteral("Feld „Kategorie“: „Unbekannt“ steht nicht in der Liste. Einen neuen Eintrag legt die "
                        "Schaltfläche neben der Liste an"),
         QStringLiteral("Krimi"), "(SELECT name FROM kategorie WHERE kategorie_pk = kategorie_fk)", "Krimi"},
        {fieldOf(&Tfrm_medium::mem_stichwort), QStringLiteral("kurz\n") + longText,
         QStringLiteral("Feld „Stichworte“: Das Stichwort „") + longText
             + QStringLiteral("“ ist zu lang. Es sind maximal 50 Zeichen möglich"),
         QStringLiteral("kurz"), "(SELECT GROUP_CONCAT(wort) FROM stichwort WHERE medium_fk = medium_pk)", "kurz"},
        // What the user typed stands in the message as typed, also a place marker.
        {fieldOf(&Tfrm_medium::mem_stichwort), QStringLiteral("%1") + longText.left(49),
         QStringLiteral("Feld „Stichworte“: Das Stichwort „%1") + longText.left(49)
             + QStringLiteral("“ ist zu lang. Es sind maximal 50 Zeichen möglich"),
         QStringLiteral("%1"), "(SELECT GROUP_CONCAT(wort) FROM stichwort WHERE medium_fk = medium_pk)", "%1"},
        // Two words for the reader, one for the keyword table's key.
        {fieldOf(&Tfrm_medium::mem_stichwort), QStringLiteral("Über\nYber"),
         QStringLiteral("Feld „Stichworte“: Die Stichwörter „Über“ und „Yber“ gelten in der Datenbank als gleich. "
                        "Bitte nur eines davon eintragen"),
         QStringLiteral("Über\nüber"), "(SELECT GROUP_CONCAT(wort) FROM stichwort WHERE medium_fk = medium_pk)",
         "\xDC" "ber"},
        {fieldOf(&Tfrm_medium::edt_auslei), QString(151, QLatin1Char('b')),
         QStringLiteral("Feld „Ausgeliehen an“: Text zum Auslei darf nicht länger als 150 Zeichen sein"),
         QStringLiteral("Max"), "ausgeliehen", "Max"},
        {fieldOf(&Tfrm_medium::dat_datum), QStringLiteral("01.01.1900"),
         QStringLiteral("Feld „Datum“: Datum liegt zu weit in der Vergangenheit"), QStringLiteral("02.01.1900"), "datum",
         "1900-01-02 00:00:00"},
        {fieldOf(&Tfrm_medium::edt_tage), QStringLiteral("-5"),
         QStringLiteral("Feld „Ausleihfrist“: Die Ausleihfrist kann nicht negativ sein"), QStringLiteral("5"), "tage", "5"},
        {fieldOf(&Tfrm_medium::edt_tage), QStringLiteral("zwei"),
         QStringLiteral("Feld „Ausleihfrist“: 'zwei' ist kein gültiger Integerwert. Es werden nur ganze Zahlen erlaubt"),
         QStringLiteral("2"), "tage", "2"},
        {fieldOf(&Tfrm_medium::edt_tage), QString(),
         QStringLiteral("Feld „Ausleihfrist“: '' ist kein gültiger Integerwert. Es werden nur ganze Zahlen erlaubt"),
         QStringLiteral("0"), "tage", "0"},
    };
    // What the user types into a field, however the field is reached.
    auto enter = [](Tfrm_medium& e, QWidget* field, const QString& text) {
        if (field == e.dat_datum) {
            typeLendingDate(e, text);
            return;
        }
        for (int page = 0; page < e.tab_medium->count(); ++page) {
            if (e.tab_medium->widget(page)->isAncestorOf(field))
                clickTab(*e.tab_medium, page);
        }
        clickInto(*field);
        if (qobject_cast<QPlainTextEdit*>(field) != nullptr) {
            pasteOver(text);
        } else {
            pressKey(Qt::Key_A, Qt::ControlModifier);
            if (text.isEmpty())
                pressKey(Qt::Key_Delete);
            typeText(text);
        }
    };
    for (const auto& c : cases) {
        const int32_t key = freshMedium(*window, l);
        const std::vector<SqlRow> before = stored(key);
        edit(*window, key, [&](Tfrm_medium& e) {
            QWidget* field = c.field(e);
            SCOPED_TRACE(field->objectName().toStdString() + " " + c.refused.left(20).toStdString());
            retype(*e.edt_name, QStringLiteral("Anders"));
            enter(e, field, c.refused);
            EXPECT_TRUE(facade->boxes.empty()) << "nothing is said while typing";
            clickButton(*e.btn_ok);
            EXPECT_EQ(boxTexts(), QStringList{"error:" + c.message});
            EXPECT_TRUE(e.isVisible());
            EXPECT_EQ(focusedControl(), field);
            if (field != e.dat_datum) {
                EXPECT_EQ(shownText(field), c.refused);
            }
            EXPECT_EQ(e.edt_name->text(), QStringLiteral("Anders"));
            EXPECT_EQ(stored(key), before) << "nothing is written while the editor is open";

            enter(e, field, c.mended);
            clickButton(*e.btn_ok);
        });
        EXPECT_EQ(facade->boxes.size(), 1u) << boxTexts().join('\n').toStdString();
        EXPECT_EQ(scalar("SELECT titel FROM medium"), "Anders");
        EXPECT_EQ(scalar("SELECT " + c.value + " FROM medium"), c.expected);
    }
}

TEST_F(MediumEditorTest, AnEditIsAllOrNothing)
{
    const Lookups l = addLookups();
    exec("CREATE TRIGGER leihe_gesperrt BEFORE UPDATE ON medium FOR EACH ROW "
         "IF NEW.ausgeliehen = 'Verboten' THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'gesperrt'; END IF");
    exec("CREATE TRIGGER wort_gesperrt BEFORE INSERT ON stichwort FOR EACH ROW "
         "IF NEW.wort = 'Verboten' THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'gesperrt'; END IF");
    const int32_t key = addFullMedium("Titel", l);
    auto window = openWindow();
    const struct {
        QString borrower;
        QString keywords;
        QString failure;
    } cases[] = {
        {QStringLiteral("Verboten"), QStringLiteral("Neu"), QStringLiteral(". Ausleihdaten können nicht in DB geschrieben werden")},
        {QStringLiteral("Max"), QStringLiteral("Neu\nVerboten"),
         QStringLiteral(". Stichworte können nicht in die Datenbank gelegt werden")},
    };
    const std::vector<SqlRow> before = stored(key);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.failure.toStdString());
        facade->boxes.clear();
        facade->inputAnswers = {QStringLiteral("Ti%")};
        clickRibbon(*window->rib_main, window->act_suchen);
        edit(*window, key, [&](Tfrm_medium& e) {
            retype(*e.edt_name, QStringLiteral("Anders"));
            retype(*e.mem_stichwort, c.keywords);
            clickTab(*e.tab_medium, ausleihPage);
            retype(*e.edt_auslei, c.borrower);
            pressKey(Qt::Key_Return);
            EXPECT_TRUE(e.isVisible()) << "a failed store keeps the editor open";
            EXPECT_EQ(e.edt_name->text(), QStringLiteral("Anders"));
            EXPECT_EQ(e.edt_auslei->text(), c.borrower);
            clickButton(*e.btn_cansle);
        });
        ASSERT_EQ(facade->boxes.size(), 2u) << boxTexts().join('\n').toStdString();
        EXPECT_TRUE(facade->boxes[1].text.endsWith(c.failure + globalSuffix)) << facade->boxes[1].text.toStdString();
        EXPECT_EQ(stored(key), before) << "the medium is as it was";
    }
}

TEST_F(MediumEditorTest, ComboBoxesStoreOnlyTheEntryTheUserChose)
{
    const Lookups l = addLookups();
    exec("INSERT INTO kategorie (name) VALUES ('Krimi'), ('Roman')");
    const int32_t secondRoman = l.kategorie + 2;
    const int32_t key = addMedium("Titel", l);
    exec("UPDATE medium SET kategorie_fk = " + std::to_string(secondRoman));
    auto window = openWindow();
    const struct {
        const char* name;
        std::function<void(Tfrm_medium&)> act;
        int32_t stored;
    } cases[] = {
        {"clicked into and left", [](Tfrm_medium& e) {
             const int entry = e.cbo_kategorie->currentIndex();
             clickInto(*e.cbo_kategorie);
             pressKey(Qt::Key_Tab);
             EXPECT_EQ(e.cbo_kategorie->currentIndex(), entry) << "leaving chooses no other entry";
             clickInto(*e.edt_name);
             typeText(QStringLiteral(" 2"));
         }, secondRoman},
        {"name typed in other letter case", [](Tfrm_medium& e) {
             const int entry = e.cbo_kategorie->currentIndex();
             retype(*e.cbo_kategorie, QStringLiteral("krimi"));
             pressKey(Qt::Key_Tab);
             EXPECT_EQ(e.cbo_kategorie->currentIndex(), entry) << "leaving chooses no entry";
         }, l.kategorie + 1},
        {"the same name typed again", [](Tfrm_medium& e) {
             retype(*e.cbo_kategorie, QStringLiteral("Roman"));
             retype(*e.edt_name, QStringLiteral("Titel 3"));
         }, secondRoman},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        exec("UPDATE medium SET kategorie_fk = " + std::to_string(secondRoman));
        facade->boxes.clear();
        edit(*window, key, [&](Tfrm_medium& e) {
            EXPECT_EQ(e.kategorie_pks.at(static_cast<size_t>(e.cbo_kategorie->currentIndex())), secondRoman)
                << "the stored entry is the selected one";
            c.act(e);
            clickButton(*e.btn_ok);
        });
        EXPECT_TRUE(facade->boxes.empty()) << boxTexts().join('\n').toStdString();
        EXPECT_EQ(scalar("SELECT kategorie_fk FROM medium"), std::to_string(c.stored));
    }
}

TEST_F(MediumEditorTest, ClearingTheKeywordMemoRemovesTheKeywords)
{
    const Lookups l = addLookups();
    auto window = openWindow();
    const struct {
        const char* memo;
        std::vector<std::string> words;
    } cases[] = {
        {"", {}},
        {" \n\t\n", {}},
        {"See\nK1\nsee \nk1\t", {"K1", "See"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.memo);
        const int32_t key = freshMedium(*window, l);
        edit(*window, key, [&](Tfrm_medium& e) {
            clickInto(*e.mem_stichwort);
            pasteOver(QString::fromLatin1(c.memo));
            clickButton(*e.btn_ok);
        });
        EXPECT_TRUE(facade->boxes.empty()) << boxTexts().join('\n').toStdString();
        EXPECT_EQ(words(key), c.words);
    }
}

TEST_F(MediumEditorTest, CancelWritesNothingAndKeepsTheSearchResult)
{
    const Lookups l = addLookups();
    addMedium("Abend", l);
    const int32_t key = addMedium("Zauber", l);
    auto window = openWindow();
    for (QAction* command : {window->act_neu, window->act_offen}) {
        SCOPED_TRACE(command->objectName().toStdString());
        facade->inputAnswers = {QStringLiteral("Z%")};
        clickRibbon(*window->rib_main, window->act_suchen);
        selectMedium(*window, key);
        facade->dialogScripts.push_back(atEditor([](Tfrm_medium& e) {
            retype(*e.edt_name, QStringLiteral("Geändert"));
            retype(*e.mem_stichwort, QStringLiteral("Wort"));
            clickTab(*e.tab_medium, ausleihPage);
            retype(*e.edt_auslei, QStringLiteral("Max"));
            clickButton(*e.btn_cansle);
        }));
        clickRibbon(*window->rib_main, command);
        EXPECT_TRUE(facade->dialogScripts.empty());
        EXPECT_EQ(rows("SELECT titel, ausgeliehen FROM medium ORDER BY medium_pk"),
                  (std::vector<SqlRow>{{"Abend", std::nullopt}, {"Zauber", std::nullopt}}));
        EXPECT_EQ(count("stichwort"), 0);
        EXPECT_EQ(column(*window->strg_main, 1), QStringList{"Zauber"});
    }
}

// Another PC deleted the medium: the user is told so, and the grid reads the list again.
TEST_F(MediumEditorTest, EditOfAVanishedMediumFailsBeforeTheEditorIsShown)
{
    const Lookups l = addLookups();
    const int32_t key = addMedium("Weg", l);
    auto window = openWindow();
    selectMedium(*window, key);
    exec("DELETE FROM medium");
    facade->dialogScripts.push_back(neverShown());
    clickRibbon(*window->rib_main, window->act_offen);
    EXPECT_EQ(boxTexts(), QStringList{"error:" + mediumGone(key).message()
                                      + QStringLiteral(". Multimedia Daten können nicht aus der Datenbank gelesen werden")});
    EXPECT_EQ(column(*window->strg_main, 1), QStringList{""}) << "the grid lists the catalogue as it is";
}

TEST_F(MediumEditorTest, DeleteAsksAndRemovesTheMediumWithItsKeywords)
{
    const Lookups l = addLookups();
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        exec("DELETE FROM stichwort");
        exec("DELETE FROM medium");
        const int32_t key = addFullMedium("Alt", l);
        auto window = openWindow();
        facade->boxes.clear();
        selectMedium(*window, key);
        facade->confirmAnswers = {yes};
        clickRibbon(*window->rib_main, window->act_loeschen);
        EXPECT_EQ(boxTexts(), QStringList{"confirm:Soll Multimediaobjekt mit Schlüssel " + QString::number(key)
                                          + " wirklich gelöscht werden?"});
        EXPECT_EQ(count("medium"), yes ? 0 : 1);
        EXPECT_EQ(count("stichwort"), yes ? 0 : 2);
        EXPECT_EQ(column(*window->strg_main, 1), QStringList{yes ? "" : "Alt"});
    }
}

// Window settings that cannot be read (an empty file: another copy of the program made the key at
// its start, or a crash cut the file short) are said at the start. The columns keep the widths the
// header shows through every refresh after a delete and an edit, and the close stores them for
// the next start.
TEST_F(MediumEditorTest, WindowSettingsThatCannotBeReadLeaveEveryColumnShowing)
{
    const Lookups l = addLookups();
    const int32_t kept = addMedium("Bleibt", l);
    const int32_t gone = addMedium("Geht", l);
    WindowSettings().createKey();
    const std::array<int32_t, 6> shown = {50, 400, 100, 100, 60, 100};
    const auto expectEveryColumnShowing = [&](const Tfrm_main& window) {
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(window.hec_main->sectionWidth(i), shown[static_cast<size_t>(i)]) << "section " << i;
            EXPECT_EQ(window.strg_main->gridColumnWidth(i), shown[static_cast<size_t>(i)] - 1) << "column " << i;
        }
    };
    {
        auto window = openWindow();
        EXPECT_EQ(boxTexts(), QStringList{"error:Ungültiger Datentyp für 'top'. App-Einstellungen können nicht "
                                          "rekonstruiert werden."
                                          + globalSuffix});
        expectEveryColumnShowing(*window);
        selectMedium(*window, gone);
        facade->confirmAnswers = {true};
        clickRibbon(*window->rib_main, window->act_loeschen);
        expectEveryColumnShowing(*window);
        edit(*window, kept, [](Tfrm_medium& e) { clickButton(*e.btn_ok); });
        expectEveryColumnShowing(*window);
        EXPECT_EQ(column(*window->strg_main, 1), QStringList{"Bleibt"});
        window->close();
    }
    const WindowNumbers stored = storedWindowSettings();
    EXPECT_TRUE(std::equal(shown.begin(), shown.end(), stored.begin() + 4));
    facade->boxes.clear();
    auto again = openWindow();
    EXPECT_TRUE(facade->boxes.empty()) << boxTexts().join('\n').toStdString();
    expectEveryColumnShowing(*again);
}

TEST_F(MediumEditorTest, AFailedDeleteLeavesTheKeywords)
{
    const Lookups l = addLookups();
    const int32_t key = addFullMedium("Alt", l);
    exec("CREATE TRIGGER gesperrt BEFORE DELETE ON medium FOR EACH ROW "
         "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'gesperrt'");
    auto window = openWindow();
    selectMedium(*window, key);
    facade->confirmAnswers = {true};
    clickRibbon(*window->rib_main, window->act_loeschen);
    ASSERT_EQ(facade->boxes.size(), 2u) << boxTexts().join('\n').toStdString();
    EXPECT_TRUE(facade->boxes[1].text.endsWith(QStringLiteral(". Multimediaeintrag kann nicht gelöscht werden")
                                               + globalSuffix));
    EXPECT_EQ(words(key), (std::vector<std::string>{"K1", "K2"}));
}

TEST_F(MediumEditorTest, TheEmptyCatalogueRowHasNothingToEditOrDelete)
{
    addLookups();
    auto window = openWindow();
    ASSERT_EQ(column(*window->strg_main, 0), QStringList{""});
    facade->dialogScripts.push_back(neverShown());
    clickRibbon(*window->rib_main, window->act_offen);
    clickRibbon(*window->rib_main, window->act_loeschen);
    EXPECT_TRUE(facade->boxes.empty()) << boxTexts().join('\n').toStdString();
}

TEST_F(MediumEditorTest, ComboBoxesHoldTheLookupListsWithTheirKeys)
{
    exec("INSERT INTO kategorie (name) VALUES ('Roman'), ('Krimi'), ('Roman')");
    exec("INSERT INTO standort (ort) VALUES ('Regal')");
    auto window = openWindow();
    Tfrm_medium editor(window.get());

    EXPECT_EQ(items(*editor.cbo_typ), QStringList{""});
    EXPECT_EQ(editor.typ_pks, std::vector<int32_t>{0});
    EXPECT_EQ(items(*editor.cbo_kategorie), (QStringList{"Krimi", "Roman", "Roman"}));
    ASSERT_EQ(editor.kategorie_pks.size(), 3u);
    EXPECT_EQ(editor.kategorie_pks[0], 2);
    EXPECT_EQ((std::set<int32_t>{editor.kategorie_pks[1], editor.kategorie_pks[2]}), (std::set<int32_t>{1, 3}));
    EXPECT_EQ(items(*editor.cbo_standort), QStringList{"Regal"});
    for (const QComboBox* combo : {editor.cbo_typ, editor.cbo_kategorie, editor.cbo_standort}) {
        EXPECT_EQ(combo->currentIndex(), -1);
        EXPECT_EQ(combo->currentText(), QString());
    }
    EXPECT_FALSE(editor.medium_changed || editor.stichwort_changed || editor.leihe_changed);
    EXPECT_TRUE(facade->boxes.empty());
}

TEST_F(MediumEditorTest, AFailedListReadingLeavesTheLaterComboBoxesEmpty)
{
    addLookups();
    auto window = openWindow();
    exec("RENAME TABLE kategorie TO kategorie_weg");
    facade->dialogScripts.push_back(atEditor([](Tfrm_medium& e) {
        EXPECT_EQ(items(*e.cbo_typ), QStringList{"Buch"});
        EXPECT_EQ(e.cbo_kategorie->count(), 0);
        EXPECT_EQ(e.cbo_standort->count(), 0);
        EXPECT_EQ(e.cbo_typ->currentIndex(), 0);
        EXPECT_EQ(e.cbo_kategorie->currentIndex(), -1);
        EXPECT_EQ(e.cbo_standort->currentIndex(), -1);
        clickButton(*e.btn_cansle);
    }));
    clickRibbon(*window->rib_main, window->act_neu);
    EXPECT_TRUE(facade->dialogScripts.empty()) << "the editor was not shown";
    ASSERT_EQ(facade->boxes.size(), 1u) << boxTexts().join('\n').toStdString();
    EXPECT_TRUE(facade->boxes[0].text.endsWith(
        QStringLiteral(". Kategorie Daten können nicht gelesen werden. Comboboxen können nicht aufgebaut werden.")))
        << facade->boxes[0].text.toStdString();
}

TEST_F(MediumEditorTest, AddButtonsStoreANewNameOnceAndSelectIt)
{
    addLookups();
    auto window = openWindow();
    const struct {
        QPushButton* Tfrm_medium::*button;
        QComboBox* Tfrm_medium::*combo;
        std::vector<int32_t> Tfrm_medium::*keys;
        std::string table, key, name, foreignKey;
        QString existing, caption, entryName;
    } cases[] = {
        {&Tfrm_medium::btn_eingabe_ort, &Tfrm_medium::cbo_standort, &Tfrm_medium::standort_pks, "standort",
         "standort_pk", "ort", "ort_fk", QStringLiteral("Regal"), QStringLiteral("Standort"), QStringLiteral("Standort")},
        {&Tfrm_medium::btn_eingabe_typ, &Tfrm_medium::cbo_typ, &Tfrm_medium::typ_pks, "mediumtyp", "mediumtyp_pk",
         "typ", "typ_fk", QStringLiteral("Buch"), QStringLiteral("Typ"), QStringLiteral("Mediumtyp")},
        {&Tfrm_medium::btn_eingabe_kat, &Tfrm_medium::cbo_kategorie, &Tfrm_medium::kategorie_pks, "kategorie",
         "kategorie_pk", "name", "kategorie_fk", QStringLiteral("Roman"), QStringLiteral("Kategorie"),
         QStringLiteral("Kategorie")},
    };
    const QString added = QStringLiteral("Äußeres");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        const QString stored = c.entryName + QStringLiteral(" wurde erfolgreich angefügt");
        const QString present = c.entryName + QStringLiteral(" ist bereits vorhanden und wurde ausgewählt");
        // What the user types before each click, the box the click shows and the entry selected.
        const struct {
            QString typed;
            QString box;
            QString selected;
        } clicks[] = {
            {QString(), "error:Feld „" + c.caption + "“: Bitte zuerst den Namen des neuen Eintrags eingeben", QString()},
            {QStringLiteral("  ") + added + QStringLiteral(" "), "information:" + stored, added},
            {added, "information:" + present, added},
            {c.existing, "information:" + present, c.existing},
            {added + QStringLiteral(" "), "information:" + present, added},
        };
        facade->dialogScripts.push_back(atEditor([&](Tfrm_medium& e) {
            typeText(QStringLiteral("Neu"));
            QComboBox& combo = *(e.*c.combo);
            for (const auto& click : clicks) {
                SCOPED_TRACE(click.typed.toStdString());
                facade->boxes.clear();
                retype(combo, click.typed);
                clickButton(*(e.*c.button));
                EXPECT_EQ(boxTexts(), QStringList{click.box});
                // Ä sorts with A, before the existing name.
                EXPECT_EQ(items(combo), (click.typed.isEmpty() ? QStringList{c.existing} : QStringList{added, c.existing}));
                EXPECT_EQ(combo.currentText(), click.selected);
                if (click.selected.isEmpty()) {
                    EXPECT_EQ(focusedControl(), &combo);
                } else {
                    EXPECT_EQ(combo.itemText(combo.currentIndex()), click.selected);
                }
                // Each item's key is the key of a row of that name, and the table holds no row twice.
                const std::vector<int32_t>& keys = e.*c.keys;
                ASSERT_EQ(keys.size(), static_cast<size_t>(combo.count()));
                for (int i = 0; i < combo.count(); ++i) {
                    const auto name = scalar("SELECT " + c.name + " FROM " + c.table + " WHERE " + c.key + " = "
                                             + std::to_string(keys[static_cast<size_t>(i)]));
                    EXPECT_EQ(fromAnsi(str(name)), combo.itemText(i)) << i;
                }
                EXPECT_EQ(count(c.table), combo.count());
            }
            retype(combo, added);
            clickButton(*e.btn_ok);
        }));
        clickRibbon(*window->rib_main, window->act_neu);
        EXPECT_EQ(scalar("SELECT " + c.name + " FROM medium JOIN " + c.table + " ON " + c.key + " = " + c.foreignKey),
                  toAnsi(added));
        exec("DELETE FROM medium");
    }
}

TEST_F(MediumEditorTest, TheLendingFieldsTakeWhatTheUserTypes)
{
    const Lookups l = addLookups();
    auto window = openWindow();
    const struct {
        QString date;
        QString period;
        QString returnDate;  // shown while typing, without a box
        QString refusal;     // at OK; none: stored
        std::string stored;
    } cases[] = {
        {QStringLiteral("01.03.2024"), QStringLiteral("30"), QStringLiteral("31.03.2024"), {}, "2024-03-01 00:00:00|30"},
        {QStringLiteral("1.3.2024"), QStringLiteral("60"), QStringLiteral("30.04.2024"), {}, "2024-03-01 00:00:00|60"},
        {QStringLiteral("29.02.2024"), QStringLiteral("0"), QStringLiteral("29.02.2024"), {}, "2024-02-29 00:00:00|0"},
        {QStringLiteral("01.03.2024"), QStringLiteral("-5"), QStringLiteral("25.02.2024"),
         QStringLiteral("Feld „Ausleihfrist“: Die Ausleihfrist kann nicht negativ sein"), {}},
        // A text that is no number (yet) leaves the return date as it was.
        {QStringLiteral("01.03.2024"), QString(), QStringLiteral("15.03.2024"),
         QStringLiteral("Feld „Ausleihfrist“: '' ist kein gültiger Integerwert. Es werden nur ganze Zahlen erlaubt"), {}},
        {QStringLiteral("01.03.2024"), QStringLiteral("3 Wochen"), QStringLiteral("04.03.2024"),
         QStringLiteral("Feld „Ausleihfrist“: '3 Wochen' ist kein gültiger Integerwert. Es werden nur ganze Zahlen "
                        "erlaubt"),
         {}},
        {QStringLiteral("01.01.1900"), QStringLiteral("3"), QStringLiteral("04.01.1900"),
         QStringLiteral("Feld „Datum“: Datum liegt zu weit in der Vergangenheit"), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.date + QLatin1Char(' ') + c.period).toStdString());
        const int32_t key = freshMedium(*window, l);
        const std::vector<SqlRow> before = stored(key);
        edit(*window, key, [&](Tfrm_medium& e) {
            EXPECT_EQ(e.dat_datum->minimumDate(), QDate(1900, 1, 1));
            EXPECT_EQ(e.dat_ende->minimumDate(), QDate(1900, 1, 1));
            typeLendingDate(e, c.date);
            pressKey(Qt::Key_Tab);
            ASSERT_EQ(focusedControl(), e.edt_tage);
            if (c.period.isEmpty())
                pressKey(Qt::Key_Delete);
            typeText(c.period);
            EXPECT_TRUE(facade->boxes.empty()) << boxTexts().join('\n').toStdString();
            EXPECT_EQ(e.dat_ende->text(), c.returnDate);
            pressKey(Qt::Key_Return);
            if (c.refusal.isEmpty())
                return;
            EXPECT_EQ(boxTexts(), QStringList{"error:" + c.refusal});
            EXPECT_EQ(focusedControl(), c.refusal.contains(QStringLiteral("Datum")) ? static_cast<QWidget*>(e.dat_datum) : e.edt_tage);
            clickButton(*e.btn_cansle);
        });
        if (c.refusal.isEmpty()) {
            EXPECT_EQ(scalar("SELECT CONCAT_WS('|', datum, tage) FROM medium"), c.stored);
        } else {
            EXPECT_EQ(stored(key), before);
        }
    }
}

TEST_F(MediumEditorTest, TheLendingTabComputesTheReturnDate)
{
    const int32_t key = addFullMedium("Titel", addLookups());
    auto window = openWindow();
    edit(*window, key, [](Tfrm_medium& e) {
        typeLendingDate(e, QStringLiteral("01.03.2024"));
        clickButton(*e.btn_sechs);
        EXPECT_EQ(e.edt_tage->text(), QStringLiteral("60"));
        EXPECT_EQ(e.dat_ende->date(), QDate(2024, 4, 30));

        // A lending date changed by hand computes nothing until the period changes.
        typeLendingDate(e, QStringLiteral("10.03.2024"));
        clickButton(*e.btn_sechs);
        EXPECT_EQ(e.dat_ende->date(), QDate(2024, 4, 30));
        clickButton(*e.btn_drei);
        EXPECT_EQ(e.dat_ende->date(), QDate(2024, 4, 9));
        clickButton(*e.neun);
        EXPECT_EQ(e.dat_ende->date(), QDate(2024, 6, 8));
        clickButton(*e.btn_cansle);
    });
    EXPECT_TRUE(facade->boxes.empty()) << boxTexts().join('\n').toStdString();
}

TEST_F(MediumEditorTest, TodaySetsTheLendingDateAndComputesFromIt)
{
    const int32_t key = addFullMedium("Titel", addLookups());
    auto window = openWindow();
    edit(*window, key, [&](Tfrm_medium& e) {
        clickTab(*e.tab_medium, ausleihPage);
        retype(*e.edt_tage, QStringLiteral("10"));
        clickButton(*e.btn_heute);
        EXPECT_EQ(e.dat_datum->date(), QDate::currentDate());
        EXPECT_EQ(e.dat_ende->date(), QDate::currentDate().addDays(10));

        retype(*e.edt_tage, QStringLiteral("10x"));
        typeLendingDate(e, QStringLiteral("01.03.2024"));
        EXPECT_TRUE(facade->boxes.empty());
        clickButton(*e.btn_heute);
        EXPECT_EQ(e.dat_datum->date(), QDate::currentDate());
        EXPECT_EQ(e.dat_ende->date(), QDate::currentDate().addDays(10));
        EXPECT_EQ(boxTexts(), QStringList{"error:'10x' ist kein gültiger Integerwert" + globalSuffix});
        clickButton(*e.btn_cansle);
    });
}

TEST_F(MediumEditorTest, PeriodButtonsWorkForANewMediumToo)
{
    addLookups();
    auto window = openWindow();
    facade->dialogScripts.push_back(atEditor([](Tfrm_medium& e) {
        clickTab(*e.tab_medium, ausleihPage);
        clickButton(*e.btn_drei);
        EXPECT_EQ(e.edt_tage->text(), QStringLiteral("30"));
        EXPECT_EQ(e.dat_ende->date(), QDate::currentDate().addDays(30));
        clickButton(*e.btn_cansle);
    }));
    clickRibbon(*window->rib_main, window->act_neu);
    EXPECT_EQ(count("medium"), 0);
}

TEST_F(MediumEditorTest, TheReceiptOfANewMediumAsksToStoreItFirst)
{
    addLookups();
    auto window = openWindow();
    facade->dialogScripts.push_back(atEditor([](Tfrm_medium& e) {
        clickTab(*e.tab_medium, ausleihPage);
        clickButton(*e.btn_quitung);
        clickButton(*e.btn_cansle);
    }));
    clickRibbon(*window->rib_main, window->act_neu);
    EXPECT_EQ(boxTexts(), QStringList{"error:Daten müssen zuerst gespeichert werden" + globalSuffix});
    EXPECT_EQ(count("medium"), 0);
    EXPECT_EQ(printer->printDialogs, 0);
}

TEST_F(MediumEditorTest, TheReceiptStoresTheLendingAtOnceAndPrintsIt)
{
    const Lookups l = addLookups();
    const int32_t key = addMedium("Buch zum Leihen", l);
    QTemporaryDir out;
    printer->pdfPath = out.filePath(QStringLiteral("quitung.pdf"));
    auto window = openWindow();
    edit(*window, key, [](Tfrm_medium& e) {
        typeLending(e);
        clickButton(*e.btn_quitung);
        clickButton(*e.btn_cansle);
    });

    EXPECT_TRUE(facade->boxes.empty()) << boxTexts().join('\n').toStdString();
    EXPECT_EQ(rows("SELECT ausgeliehen, datum, tage FROM medium")[0],
              (SqlRow{"Erika M\xFCller", "2024-03-01 00:00:00", "30"}));
    EXPECT_EQ(printer->printDialogs, 1);
    const QString text = pdfText(printer->pdfPath);
    EXPECT_TRUE(text.contains(QStringLiteral("Erika Müller"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("31.03.2024"))) << text.toStdString();
}

TEST_F(MediumEditorTest, TheReceiptStoresAndPrintsOnlyWhatOkWouldTake)
{
    const int32_t key = addFullMedium("Titel", addLookups());
    auto window = openWindow();
    const std::vector<SqlRow> before = stored(key);
    const struct {
        EditorControl field;
        QString typed;
        QString message;
    } cases[] = {
        {fieldOf(&Tfrm_medium::edt_auslei), QString(151, QLatin1Char('b')),
         QStringLiteral("Feld „Ausgeliehen an“: Text zum Auslei darf nicht länger als 150 Zeichen sein")},
        {fieldOf(&Tfrm_medium::edt_auslei), QStringLiteral("Ωmega"),
         QStringLiteral("Feld „Ausgeliehen an“: Das Zeichen „Ω“ (U+03A9) kann nicht als Text im Zeichensatz "
                        "Windows-1252 gespeichert werden.")},
        {fieldOf(&Tfrm_medium::edt_tage), QStringLiteral("-1"),
         QStringLiteral("Feld „Ausleihfrist“: Die Ausleihfrist kann nicht negativ sein")},
        {fieldOf(&Tfrm_medium::edt_tage), QStringLiteral("viel"),
         QStringLiteral("Feld „Ausleihfrist“: 'viel' ist kein gültiger Integerwert. Es werden nur ganze Zahlen erlaubt")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        facade->boxes.clear();
        edit(*window, key, [&](Tfrm_medium& e) {
            clickTab(*e.tab_medium, ausleihPage);
            retype(*c.field(e), c.typed);
            clickButton(*e.btn_quitung);
            EXPECT_EQ(boxTexts(), QStringList{"error:" + c.message});
            EXPECT_EQ(focusedControl(), c.field(e));
            clickButton(*e.btn_cansle);
        });
        EXPECT_EQ(stored(key), before);
    }
    facade->boxes.clear();
    edit(*window, key, [](Tfrm_medium& e) {
        typeLendingDate(e, QStringLiteral("01.01.1900"));
        clickButton(*e.btn_quitung);
        clickButton(*e.btn_cansle);
    });
    EXPECT_EQ(boxTexts(), QStringList{"error:Feld „Datum“: Datum liegt zu weit in der Vergangenheit"});
    EXPECT_EQ(stored(key), before);
    EXPECT_EQ(printer->printDialogs, 0);
}

TEST_F(MediumEditorTest, HelpAsksForTheKeywordOrTheNearestContext)
{
    auto window = openWindow();
    Tfrm_medium editor(window.get());
    const std::pair<QWidget*, const char*> cases[] = {
        {editor.edt_name, "Titel eingeben"}, {editor.edt_autor, "Autor erfassen"}, {editor.edt_jahr, "Jahrzahl"},
        {editor.edt_auslei, "Person eingeben"}, {editor.dat_datum, "Datum angeben"}, {editor.edt_isbn, "105"},
        {editor.cbo_typ, "105"}, {editor.mem_beschrieb, "105"}, {editor.edt_tage, "110"},
        {editor.btn_quitung, "110"}, {editor.btn_ok, "104"}, {editor.btn_help, "104"},
    };
    for (const auto& [control, topic] : cases)
        EXPECT_EQ(helpTopicFor(control), QString::fromUtf8(topic)) << control->objectName().toStdString();
    editor.show();
    clickButton(*editor.btn_help);
    EXPECT_EQ(facade->helpTopics, QStringList{"104"});
}

TEST_F(MediumEditorTest, TheTabKeyFollowsTheLaidOutOrder)
{
    auto window = openWindow();
    Tfrm_medium editor(window.get());
    editor.show();
    editor.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editor, patience));
    auto walk = [&](Page page, QWidget* start, int steps) {
        clickTab(*editor.tab_medium, page);
        clickInto(*start);
        QStringList names{focusedControl()->objectName()};
        for (int i = 0; i < steps; ++i) {
            pressKey(Qt::Key_Tab);
            names << focusedControl()->objectName();
        }
        return names;
    };
    EXPECT_EQ(walk(mediumPage, editor.edt_pk, 14),
              (QStringList{"edt_pk", "edt_name", "edt_autor", "edt_jahr", "mem_stichwort", "cbo_standort",
                           "btn_eingabe_ort", "cbo_typ", "cbo_kategorie", "btn_eingabe_typ", "btn_eingabe_kat",
                           "edt_isbn", "btn_ok", "btn_cansle", "btn_help"}));
    EXPECT_EQ(walk(ausleihPage, editor.edt_auslei, 9),
              (QStringList{"edt_auslei", "dat_datum", "edt_tage", "dat_ende", "btn_quitung", "btn_heute", "btn_drei",
                           "btn_sechs", "neun", "btn_ok"}));
}
