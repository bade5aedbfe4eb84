// list_bench: times the media lists of Daten on a seeded schema beside the mariadb command-line
// client running the very statement each sends (see bench/run).
//
//   list_bench --schema=NAME --client="mariadb --defaults-file=F --default-character-set=latin1 --quick NAME"
//              [--host= --port= --user= --password=] [--pairs=7] [--out=DIR]
//              [--title-pattern="Das Geheimnis%"] [--keyword-pattern=Zeitreise]
//
// First it prints the heap the six lists of get_mediumListe take beside the size of their text
// ("memory." lines). Then each operation runs once to warm up and to write the statement it sent
// to DIR/<n>.sql, and where it orders or matches in German the plain statement (each converted
// column bare: "order by titel", "titel like ...") to DIR/<n>-plain.sql; then in --pairs rounds
// with the client running each file, the side that starts moving on from round to round.
// One tab-separated line per operation: name, rows, median program ms, median client ms, the
// median of the rounds' ratios (program over client), best program ms, best client ms, median
// program CPU ms, peak MiB of this process while the operation ran, median client ms of the
// plain statement and the median of the rounds' ratios program over that ("-" and "-" without a
// plain statement). Program times are wall times of the Daten call (the lists' destruction not
// counted); client times include the client's start-up.
#include "BenchServer.h"
#include "ClientPairs.h"
#include "ProcessMemory.h"

#include "Daten_unt.h"
#include "Medium_db.h"
#include "db/Query.h"

#include <QHash>
#include <QRegularExpression>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <iostream>

namespace {

struct Lists {
    QStringList ids, titel, autor, standort, typ, kategorie;
};

double wallMs()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

struct Case {
    std::string name;
    Query* query;
    std::function<void(Daten&, Lists&)> run;
};

std::vector<Case> cases(const AnsiString& titlePattern, const AnsiString& keywordPattern)
{
    Tdat_medium& dm = *dat_medium;
    auto sorted = [](const char* column, bool descending) {
        return [=](Daten& d, Lists& l) {
            d.medlist_sort(l.ids, l.titel, l.autor, l.standort, l.typ, l.kategorie, column, descending);
        };
    };
    auto titleSearch = [](AnsiString pattern) {
        return [=](Daten& d, Lists& l) {
            d.med_such(l.ids, l.titel, l.autor, l.standort, l.typ, l.kategorie, pattern);
        };
    };
    auto keywordSearch = [](AnsiString pattern) {
        return [=](Daten& d, Lists& l) {
            d.stichwort_such(l.ids, l.titel, l.autor, l.standort, l.typ, l.kategorie, pattern);
        };
    };
    return {
        {"get_mediumListe", dm.qry_get_mediumListe.get(),
         [](Daten& d, Lists& l) {
             d.get_mediumListe(l.ids, l.titel, l.autor, l.standort, l.typ, l.kategorie);
         }},
        {"medlist_sort/titel/asc", dm.qry_medlist_sort.get(), sorted("titel", false)},
        {"medlist_sort/titel/desc", dm.qry_medlist_sort.get(), sorted("titel", true)},
        {"medlist_sort/id/asc", dm.qry_medlist_sort.get(), sorted("id", false)},
        {"medlist_sort/id/desc", dm.qry_medlist_sort.get(), sorted("id", true)},
        {"med_such/all", dm.qry_med_such.get(), titleSearch("%%")},
        {"med_such/selective", dm.qry_med_such.get(), titleSearch(titlePattern)},
        {"stichwort_such/all", dm.qry_stichwort_such.get(), keywordSearch("%%")},
        {"stichwort_such/selective", dm.qry_stichwort_such.get(), keywordSearch(keywordPattern)},
    };
}

double cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

double best(const std::vector<double>& values)
{
    return *std::min_element(values.begin(), values.end());
}

// The statement without the German order and matching: each column the program converts to
// compare it in German, bare again (order by titel, titel like ...), so that the server compares
// in the tables' own collation. Empty when the statement has nothing German.
std::string plainStatement(const std::string& statement)
{
    const QString column = QStringLiteral("COLUMN");
    const QString converted = QRegularExpression::escape(germanCollated(column));
    const QRegularExpression german(QString(converted).replace(column, QStringLiteral("(\\w+)")));
    const QString text = QString::fromLatin1(statement);
    const QString plain = QString(text).replace(german, QStringLiteral("\\1"));
    return plain == text ? std::string() : plain.toLatin1().toStdString();
}

// The program, the client with the same statement and, where the statement orders or matches in
// German, the client with the plain one, in rounds.
void timeCase(const Case& c, int rounds, const std::string& client, const std::string& file)
{
    Daten daten;
    qsizetype rows = 0;
    std::vector<double> cpu;
    const auto program = [&] {
        Lists lists;
        const double wall0 = wallMs(), cpu0 = cpuMs();
        c.run(daten, lists);
        const double wall = wallMs() - wall0;
        cpu.push_back(cpuMs() - cpu0);
        rows = lists.ids.size();
        return wall;
    };
    program();
    writeStatementFile(*c.query, file);
    std::vector<std::function<double()>> sides = {program, [&] { return clientMs(client, file); }};
    const std::string plain = plainStatement(sentStatement(*c.query));
    const std::string plainFile = file.substr(0, file.rfind('.')) + "-plain.sql";
    if (!plain.empty()) {
        writeStatementFile(plain, plainFile);
        sides.push_back([&] { return clientMs(client, plainFile); });
    }
    cpu.clear();
    resetPeak();
    const std::vector<std::vector<double>> times = runRounds(rounds, sides);
    const PairTimes german{times[0], times[1]};
    std::printf("%s\t%lld\t%.1f\t%.1f\t%.3f\t%.1f\t%.1f\t%.1f\t%.1f", c.name.c_str(), static_cast<long long>(rows),
                german.programMedian(), german.clientMedian(), german.ratio(), best(german.program),
                best(german.client), median(cpu), statusKib("VmHWM") / 1024.0);
    if (plain.empty()) {
        std::printf("\t-\t-\n");
    } else {
        const PairTimes plainPair{times[0], times[2]};
        std::printf("\t%.1f\t%.3f\n", plainPair.clientMedian(), plainPair.ratio());
    }
    std::fflush(stdout);
}

size_t heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

qsizetype characters(const Lists& l)
{
    qsizetype total = 0;
    for (const QStringList* list : {&l.ids, &l.titel, &l.autor, &l.standort, &l.typ, &l.kategorie})
        for (const QString& s : *list)
            total += s.size();
    return total;
}

// What the lists would take if equal names shared one string, as the lookup columns could.
void shareEqualNames(QStringList& list)
{
    QHash<QString, QString> first;
    for (QString& s : list) {
        auto found = first.constFind(s);
        if (found == first.cend())
            found = first.insert(s, s);
        s = *found;
    }
}

void reportListMemory()
{
    Daten daten;
    Lists lists;
    const size_t before = heapInUse();
    daten.get_mediumListe(lists.ids, lists.titel, lists.autor, lists.standort, lists.typ,
                          lists.kategorie);
    const size_t heap = heapInUse() - before;
    // Windows-1252 has one byte per character, so the 8-bit text is one byte per QChar.
    const auto text8 = static_cast<double>(characters(lists));
    const double text16 = 2 * text8;
    for (QStringList* list : {&lists.standort, &lists.typ, &lists.kategorie})
        shareEqualNames(*list);
    const size_t shared = heapInUse() - before;
    std::printf("memory.rows: %lld\n", static_cast<long long>(lists.ids.size()));
    std::printf("memory.text_8bit_bytes: %.0f\n", text8);
    std::printf("memory.text_utf16_bytes: %.0f\n", text16);
    std::printf("memory.lists_heap_bytes: %zu (%.2f x 8-bit text, %.2f x UTF-16 text)\n", heap,
                heap / text8, heap / text16);
    std::printf("memory.lists_heap_bytes_names_shared: %zu (%.2f x 8-bit text, %.2f x UTF-16 text)\n", shared,
                shared / text8, shared / text16);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    BenchServer server = BenchServer::fromArguments(argc, argv);
    std::string pairs = "7", client, out = "/tmp";
    std::string titlePattern = "Das Geheimnis%", keywordPattern = "Zeitreise";
    takeFlag(argc, argv, "pairs", pairs);
    takeFlag(argc, argv, "client", client);
    takeFlag(argc, argv, "out", out);
    takeFlag(argc, argv, "title-pattern", titlePattern);
    takeFlag(argc, argv, "keyword-pattern", keywordPattern);
    if (argc > 1 || server.schema.empty() || client.empty()) {
        std::cerr << "usage: list_bench --schema=NAME --client=COMMAND [--pairs=7] [--out=DIR] (see its source)\n";
        return 2;
    }
    try {
        server.connect(server.schema);
        const std::vector<Case> all = cases(toAnsi(QString::fromUtf8(titlePattern.c_str())),
                                            toAnsi(QString::fromUtf8(keywordPattern.c_str())));
        reportListMemory();
        for (size_t i = 0; i < all.size(); ++i)
            timeCase(all[i], std::stoi(pairs), client, out + "/" + std::to_string(i) + ".sql");
    } catch (const std::exception& e) {
        std::cerr << "list_bench: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
