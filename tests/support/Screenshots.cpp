// Makes the pictures of the main window, the connection dialog and the help window for the
// documentation, from a small sample catalogue on the private test server.
#include "Db_frm.h"
#include "Main_frm.h"
#include "TestDb.h"

#include "sys/SettingsFile.h"
#include "ui/HelpWindow.h"
#include "ui/Icons.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>

namespace {

const char* const sampleMedia[][5] = {
    {"Buddenbrooks", "Thomas Mann", "1901", "Buch", "Roman"},
    {"Der Zauberberg", "Thomas Mann", "1924", "Buch", "Roman"},
    {"Die Blechtrommel", "G\xFCnter Grass", "1959", "Buch", "Roman"},
    {"Faust. Eine Trag\xF6" "die", "Johann Wolfgang von Goethe", "1808", "Buch", "Drama"},
    {"Die Zauberfl\xF6te", "Wolfgang Amadeus Mozart", "1791", "CD", "Oper"},
    {"Das Boot", "Wolfgang Petersen", "1981", "DVD", "Spielfilm"},
    {"Metropolis", "Fritz Lang", "1927", "Blu-ray", "Spielfilm"},
    {"Sch\xF6ne neue Welt", "Aldous Huxley", "1932", "Buch", "Roman"},
    {"Die Verwandlung", "Franz Kafka", "1915", "H\xF6rbuch", "Erz\xE4hlung"},
    {"Kind of Blue", "Miles Davis", "1959", "Schallplatte", "Jazz"},
    {"Siddhartha", "Hermann Hesse", "1922", "Buch", "Roman"},
    {"Die Physiker", "Friedrich D\xFCrrenmatt", "1962", "Buch", "Drama"},
    {"Lola rennt", "Tom Tykwer", "1998", "DVD", "Spielfilm"},
    {"Der Process", "Franz Kafka", "1925", "Buch", "Roman"},
    {"Die Siedler von Catan", "Klaus Teuber", "1995", "Spiel", "Brettspiel"},
    {"Goldberg-Variationen", "Johann Sebastian Bach", "1741", "CD", "Klassik"},
};
const char* const places[] = {"Wohnzimmer Regal 1", "Wohnzimmer Regal 2", "Arbeitszimmer", "Keller"};

void seed(Daten& daten)
{
    std::map<std::string, int32_t> types, categories;
    std::vector<int32_t> locations;
    for (const char* place : places)
        locations.push_back(daten.standort_in(place));
    int i = 0;
    for (const auto& m : sampleMedia) {
        if (!types.count(m[3]))
            types[m[3]] = daten.typ_in(m[3]);
        if (!categories.count(m[4]))
            categories[m[4]] = daten.kategorie_in(m[4]);
        MediumRecord r;
        r.setTitel(m[0]);
        r.setAutor(m[1]);
        r.setJahr(m[2]);
        r.setTypKey(types[m[3]]);
        r.setKategorieKey(categories[m[4]]);
        r.setOrtKey(locations[static_cast<size_t>(i++) % locations.size()]);
        daten.medium_in(r);
    }
}

void save(QWidget& widget, const QString& file)
{
    for (int i = 0; i < 20; ++i) {
        QApplication::processEvents();
        QThread::msleep(20);
    }
    if (!widget.grab().save(file))
        qFatal("cannot write %s", qPrintable(file));
}

class Pictures : public DbTest {
public:
    void TestBody() override {}
    void make(const QString& folder)
    {
        schema = "archivina";
        SetUp();
        seed(daten);
        QTemporaryDir home;
        qputenv("XDG_DATA_HOME", home.path().toUtf8());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, home.path());
        const TestServer& s = TestServer::get();
        saveLines(home.path() + QStringLiteral("/multimedia.dbs"),
                  {QString::fromStdString(s.user), QString::fromStdString(s.password),
                   QString::fromStdString(s.host), QString::fromStdString(schema)},
                  TextLines::Encoding::Ansi);
        daten.db_stop();
        {
            Tfrm_main window;
            window.show();
            save(window, folder + QStringLiteral("/main-window.png"));
            Tfrm_db dialog(&window);
            dialog.edt_pwd->setText(QString::fromStdString(s.password));
            dialog.edt_schema->setText(QString::fromStdString(schema));
            dialog.edt_user->setText(QString::fromStdString(s.user));
            dialog.edt_server->setText(QString::fromStdString(s.host));
            dialog.btn_test->click();
            dialog.show();
            save(dialog, folder + QStringLiteral("/connection-dialog.png"));
            HelpWindow::showTopic(QStringLiteral("102"));
            save(*HelpWindow::openWindow(), folder + QStringLiteral("/help-window.png"));
            HelpWindow::closeOpen();
            window.close();
        }
        TearDown();
    }
};

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    useIconTheme();
    if (argc != 2)
        qFatal("usage: archivina_screenshots <folder>");
    QDir().mkpath(QString::fromLocal8Bit(argv[1]));
    Pictures().make(QString::fromLocal8Bit(argv[1]));
    return 0;
}
