#include "Catalogue.h"

#include <QDate>

#include <algorithm>
#include <initializer_list>

namespace {

// The word lists are written in UTF-8 here and kept as Windows-1252 bytes, as the tables hold
// them; a character outside the code page stops the seed at once.
AnsiStringList ansi(std::initializer_list<const char*> words)
{
    AnsiStringList result;
    result.reserve(words.size());
    for (const char* word : words)
        result.push_back(toAnsi(QString::fromUtf8(word)));
    return result;
}

AnsiString ansi(const char* text)
{
    return toAnsi(QString::fromUtf8(text));
}

// Lines of a description stay below this width, as a typed text would.
constexpr size_t lineWidth = 72;
constexpr size_t maxDescription = 2048;

} // namespace

Catalogue::Catalogue(uint64_t seed)
    : state_(seed),
      typen_(ansi({"Buch", "Taschenbuch", "Hörbuch", "CD", "DVD", "Blu-ray", "Schallplatte",
                   "Single", "Kassette", "Videokassette", "Zeitschrift", "Comic", "E-Book",
                   "Landkarte", "Brettspiel", "Computerspiel", "Noten", "Bildband", "Kalender",
                   "Hörspiel"})),
      kategorien_(ansi({"Roman", "Krimi", "Sachbuch", "Kinderbuch", "Jugendbuch", "Märchen",
                        "Lyrik", "Biografie", "Geschichte", "Naturwissenschaft", "Reiseführer",
                        "Kochbuch", "Ratgeber", "Science-Fiction", "Klassik", "Jazz", "Rock & Pop",
                        "Volksmusik", "Spielfilm", "Dokumentation"})),
      standorte_(ansi({"Wohnzimmer Regal 1", "Wohnzimmer Regal 2", "Wohnzimmer Regal 3",
                       "Wohnzimmer Vitrine", "Arbeitszimmer Schrank", "Arbeitszimmer Regal",
                       "Schlafzimmer Kommode", "Kinderzimmer Regal", "Flur Bücherwand",
                       "Küche Fensterbank", "Keller Karton 1", "Keller Karton 2", "Keller Regal",
                       "Dachboden Kiste", "Gästezimmer Schrank", "Büro Schublade",
                       "Garage Metallschrank", "Wintergarten Regal", "Ferienhaus Müritz",
                       "Verliehen an Nachbarn"})),
      subjekte_(ansi({"Die Brücke", "Der Schatten", "Das Geheimnis", "Die Rückkehr", "Der Fänger",
                      "Das Mädchen", "Die Straße", "Der Bär", "Das Haus", "Die Nächte",
                      "Der Sommer", "Die Grüße", "Das Lied", "Der Wald", "Die Küste",
                      "Der Träumer", "Das Erbe", "Die Schüler", "Der Fuchs", "Die Reise",
                      "Der Zauberberg", "Die Blechtrommel", "Das Glück", "Die Mühle",
                      "Der Bürgermeister", "Die Fährte", "Das Schweigen", "Der Große Bruder",
                      "Die Tochter", "Der Kapitän", "Das Tagebuch", "Die Schwäne",
                      "Der Nußknacker", "Die Söhne", "Das Gartenfest", "Der Hüter",
                      "Die Weißen Nächte", "Der Mönch", "Das Rätsel", "Die Gefährten"})),
      ergaenzungen_(ansi({"am Fluss", "im Nebel", "über den Dächern", "von Köln", "an der Ostsee",
                          "hinter dem Gärtnerhaus", "aus Österreich", "der Großmutter",
                          "im Spätherbst", "ohne Grenzen", "am Bodensee", "in der Lüneburger Heide",
                          "des Försters", "vom Schloß", "im Schwarzwald", "unter Wölfen",
                          "zwischen den Jahren", "für Anfänger", "auf Rügen", "in München",
                          "des Königs", "im Grünen", "am Ende der Welt", "aus dem Süden",
                          "der Schmetterlinge", "im Mondschein", "auf der Flucht",
                          "im Dreißigjährigen Krieg", "an der Mosel", "über München"})),
      mehrzahl_(ansi({"Stille Nächte", "Kalte Füße", "Späte Grüße", "Weiße Rosen",
                      "Große Erwartungen", "Böse Mädchen", "Grüne Tomaten", "Dunkle Wälder",
                      "Heiße Rhythmen", "Süße Träume", "Schöne Grüße", "Fröhliche Lieder",
                      "Glückliche Tage", "Müde Helden", "Lügen"})),
      werke_(ansi({"Sinfonie", "Klavierkonzert", "Violinkonzert", "Streichquartett",
                   "Klaviersonate", "Messe", "Serenade", "Präludium und Fuge"})),
      tonarten_(ansi({"C-Dur", "c-Moll", "D-Dur", "d-Moll", "Es-Dur", "e-Moll", "F-Dur",
                      "fis-Moll", "G-Dur", "g-Moll", "A-Dur", "a-Moll", "B-Dur", "h-Moll"})),
      ratgeber_(ansi({"Kochen für Anfänger", "Die schwäbische Küche", "Gärtnern im Schrebergarten",
                      "Steuern sparen", "Fahrradreparatur leicht gemacht", "Wandern im Allgäu",
                      "Backen mit Oma", "Heimwerken für Einsteiger", "Erste Hilfe beim Hund",
                      "Stricken und Häkeln", "Ölmalerei", "Pilze bestimmen"})),
      vornamen_(ansi({"Jürgen", "Bärbel", "Günter", "Käthe", "Jörg", "Sören", "Hildegard",
                      "Heinrich", "Ursula", "Björn", "Doris", "Klaus", "Renate", "Dieter",
                      "Gisela", "Wolfgang", "Ingrid", "Lothar", "Monika", "Thomas", "Sabine",
                      "Matthias", "Anja", "Stefan", "Nicole", "Uwe", "Brigitte", "Ralf",
                      "Özlem", "André"})),
      nachnamen_(ansi({"Müller", "Schröder", "Weiß", "Strauß", "Köhler", "Bäcker", "Schäfer",
                       "Krüger", "Möller", "Günther", "Jäger", "Groß", "Fuchs", "Hoffmann",
                       "Schmidt", "Schneider", "Fischer", "Meyer", "Wagner", "Becker", "Schulz",
                       "Koch", "Richter", "Klein", "Wolf", "Neumann", "Schwarz", "Zimmermann",
                       "Braun", "Hofmann", "Hartmann", "Lange", "Schmitt", "Werner", "Krause",
                       "Meier", "Lehmann", "Schmid", "Schulze", "Maier"})),
      ensembles_(ansi({"Wiener Philharmoniker", "Münchner Bach-Chor", "Die Prinzen",
                       "Thomanerchor Leipzig", "Gewandhausorchester", "Die Toten Hosen",
                       "Kölner Kammerorchester", "Die Fantastischen Vier"})),
      saetze_(ansi({"Ein Klassiker, den man mehr als einmal lesen sollte.",
                    "Geschenk von Tante Käthe zum 40. Geburtstag.",
                    "Leichte Gebrauchsspuren, der Schutzumschlag ist an der Ecke eingerissen.",
                    "Gekauft auf dem Flohmarkt in Lüneburg für 2 €.",
                    "Die Handlung spielt im Süden Österreichs kurz nach dem Krieg.",
                    "Mit Widmung des Autors auf der ersten Seite.",
                    "Zweite, überarbeitete Auflage mit zahlreichen Abbildungen.",
                    "Die Hülle ist gesprungen, die Scheibe läuft aber einwandfrei.",
                    "Bitte nicht an die Kinder verleihen!",
                    "Fortsetzung folgt im nächsten Band; der dritte Teil fehlt noch.",
                    "Neupreis 24,95 €, im Angebot für 9,99 € erstanden.",
                    "Übersetzt aus dem Schwedischen von Jörg Müller.",
                    "Spieldauer ca. 74 Minuten, Booklet mit allen Liedtexten.",
                    "Enthält Rezepte für Spätzle, Maultaschen und Zwiebelkuchen.",
                    "Ideal für lange Winterabende am Kamin.",
                    "Großdruckausgabe, gut lesbar auch ohne Brille.",
                    "Die Erzählerin blickt auf ihre Kindheit an der Nordsee zurück.",
                    "Ausgezeichnet mit dem Preis der Leipziger Buchmesse.",
                    "Signierte Erstausgabe, sehr gut erhalten.",
                    "Zum Vorlesen für Kinder ab fünf Jahren geeignet."})),
      woerter_(ansi({"Abenteuer", "Familie", "Krieg", "Liebe", "Reise", "Musik", "Natur",
                     "Geschichte", "Kochen", "Märchen", "Österreich", "Nordsee", "Großstadt",
                     "Kindheit", "Freundschaft", "Verbrechen", "Detektiv", "Berge", "Meer",
                     "Winter", "Sommer", "Weihnachten", "Tiere", "Pferde", "Hunde", "Katzen",
                     "Garten", "Handwerk", "Technik", "Eisenbahn", "Flugzeuge", "Schiffe",
                     "Mittelalter", "Römer", "Ägypten", "Weltraum", "Roboter", "Zukunft",
                     "Zeitreise", "Magie", "Drachen", "Hexen", "Piraten", "Ritter", "Prinzessin",
                     "Schule", "Studium", "Beruf", "Gesundheit", "Ernährung", "Sport", "Fußball",
                     "Radfahren", "Wandern", "Bayern", "Berlin", "Hamburg", "Köln", "München",
                     "Sachsen", "Schweiz", "Italien", "Frankreich", "Skandinavien", "Amerika",
                     "Afrika", "Asien", "Politik", "Wirtschaft", "Philosophie", "Religion",
                     "Kunst", "Malerei", "Fotografie", "Architektur", "Film", "Theater", "Oper",
                     "Jazz", "Klassik", "Rock", "Schlager", "Volkslied", "Gedichte", "Humor",
                     "Satire", "Spannung", "Grusel", "Psychologie", "Erziehung", "Ratgeber",
                     "Nachschlagewerk", "Wörterbuch", "Atlas", "Kalender", "Spiel", "Rätsel",
                     "Basteln", "Stricken", "Nähen", "Backen", "Wein", "Bier", "Käse",
                     "Gewürze", "Heilkräuter", "Pilze", "Vögel", "Bäume", "Blumen", "Sterne",
                     "Wetter", "Klima", "Energie", "Computer", "Programmierung", "Mathematik",
                     "Physik", "Chemie", "Biologie", "Medizin", "Recht", "Steuern", "Geld"}))
{
}

uint64_t Catalogue::random()
{
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

AnsiString Catalogue::titel()
{
    const size_t form = below(100);
    if (form < 35)
        return pick(subjekte_) + ' ' + pick(ergaenzungen_);
    if (form < 55)
        return pick(subjekte_);
    if (form < 65)
        return pick(subjekte_) + ansi(" – Teil ") + std::to_string(2 + below(8));
    if (form < 75)
        return pick(mehrzahl_) + ' ' + pick(ergaenzungen_);
    if (form < 85)
        return pick(werke_) + " Nr. " + std::to_string(1 + below(20)) + " in " + pick(tonarten_);
    if (form < 93)
        return pick(ratgeber_);
    if (form < 98)
        return ansi("„") + pick(subjekte_) + ansi("“ und andere Erzählungen");
    return pick(subjekte_) + ansi(" für ") + std::to_string(5 * (1 + below(20))) + ansi(" €");
}

AnsiString Catalogue::person()
{
    return pick(vornamen_) + ' ' + pick(nachnamen_);
}

std::optional<AnsiString> Catalogue::autor()
{
    const size_t form = below(100);
    if (form < 3)
        return std::nullopt;
    if (form < 7)
        return pick(ensembles_);
    if (form < 12)
        return person() + " und " + person();
    if (form < 15)
        return std::string("Dr. ") + person();
    return person();
}

// 0 to 2 KB of sentences, broken into lines that end in CR LF as the program's editor writes them.
std::optional<AnsiString> Catalogue::beschreibung()
{
    if (percent(5))
        return std::nullopt;
    const size_t target = below(maxDescription + 1);
    AnsiString text;
    size_t lineLength = 0;
    while (text.size() < target) {
        const AnsiString& sentence = pick(saetze_);
        if (text.size() + sentence.size() + 2 > maxDescription)
            break;
        if (lineLength > 0 && lineLength + sentence.size() + 1 > lineWidth) {
            text += "\r\n";
            lineLength = 0;
        } else if (lineLength > 0) {
            text += ' ';
            ++lineLength;
        }
        text += sentence;
        lineLength += sentence.size();
    }
    return text;
}

AnsiString Catalogue::isbn()
{
    AnsiString digits = "978-3-";
    for (int i = 0; i < 9; ++i) {
        if (i == 4 || i == 8)
            digits += '-';
        digits += static_cast<char>('0' + below(10));
    }
    return digits;
}

AnsiStringList Catalogue::stichworte()
{
    const size_t count = 2 + below(3);
    AnsiStringList words;
    while (words.size() < count) {
        const AnsiString& word = pick(woerter_);
        if (std::find(words.begin(), words.end(), word) == words.end())
            words.push_back(word);
    }
    return words;
}

SeedMedium Catalogue::next()
{
    SeedMedium medium;
    medium.titel = titel();
    medium.autor = autor();
    medium.standort = static_cast<int32_t>(1 + below(standorte_.size()));
    medium.typ = static_cast<int32_t>(1 + below(typen_.size()));
    medium.kategorie = static_cast<int32_t>(1 + below(kategorien_.size()));
    medium.beschreibung = beschreibung();
    if (!percent(10))
        medium.jahr = std::to_string(1950 + below(75));
    if (percent(60))
        medium.isbn = isbn();
    if (percent(8)) {
        medium.ausgeliehen = percent(30) ? std::string("Familie ") + pick(nachnamen_) : person();
        const QDate day = QDate(2024, 1, 1).addDays(static_cast<qint64>(below(366)));
        medium.datum = day.toString(QStringLiteral("yyyy-MM-dd")).toStdString();
        medium.tage = static_cast<int32_t>(7 * (1 + below(4)));
    }
    medium.stichworte = stichworte();
    return medium;
}
