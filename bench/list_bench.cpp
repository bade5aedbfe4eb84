// list_bench: times the media lists of Daten on a seeded schema (see bench/run).
//
//   list_bench --schema=NAME [--host= --port= --user= --password=]
//              [--iterations=1] [--repetitions=7]
//              [--title-pattern="Das Geheimnis%"] [--keyword-pattern=Zeitreise]
//              [--statements=DIR] [Google Benchmark flags]
//
// Each operation is timed in wall time (the server works in another process), best, median and
// mean of the repetitions, with its row count and the peak resident memory of this process while
// it ran. Before that it prints the heap the six lists of get_mediumListe take beside the size of
// their text ("memory." lines).
//
// With --statements it times nothing: it runs each operation once and writes the exact
// statement the program sent to DIR/<n>.sql, one line "name<TAB>file" per operation on standard
// output, so the command-line client can run the very same text.
#include "BenchServer.h"
#include "ProcessMemory.h"

#include "Daten_unt.h"
#include "Medium_db.h"
#include "db/Params.h"
#include "db/Query.h"

#include <benchmark/benchmark.h>

#include <QHash>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iostream>

namespace {

struct Lists {
    QStringList ids, titel, autor, standort, typ, kategorie;
};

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

// The statement text as Query sends it: the lines joined, the parameters bound.
std::string sentStatement(const Query& query)
{
    Connection& c = *dat_medium->myc_medium;
    return query.params().bind([&](std::string_view text) { return c.quote(text); });
}

void writeStatements(const std::vector<Case>& all, const std::string& dir)
{
    Daten daten;
    for (size_t i = 0; i < all.size(); ++i) {
        Lists lists;
        all[i].run(daten, lists);
        const std::string file = dir + "/" + std::to_string(i) + ".sql";
        std::ofstream(file, std::ios::binary) << sentStatement(*all[i].query) << ";\n";
        std::cout << all[i].name << '\t' << file << '\n';
    }
}

double lowest(const std::vector<double>& values)
{
    return *std::min_element(values.begin(), values.end());
}

size_t heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

void timeCase(benchmark::State& state, const Case& c)
{
    Daten daten;
    resetPeak();
    qsizetype rows = 0;
    for (auto _ : state) {
        Lists lists;
        c.run(daten, lists);
        state.PauseTiming();
        rows = lists.ids.size();
        lists = Lists();
        state.ResumeTiming();
    }
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["peak_rss_kib"] = static_cast<double>(statusKib("VmHWM"));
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
    std::string iterations = "1", repetitions = "7", statements;
    std::string titlePattern = "Das Geheimnis%", keywordPattern = "Zeitreise";
    takeFlag(argc, argv, "iterations", iterations);
    takeFlag(argc, argv, "repetitions", repetitions);
    takeFlag(argc, argv, "title-pattern", titlePattern);
    takeFlag(argc, argv, "keyword-pattern", keywordPattern);
    const bool statementsOnly = takeFlag(argc, argv, "statements", statements);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv) || server.schema.empty()) {
        std::cerr << "list_bench needs --schema=NAME (or ARCHIVINA_BENCH_SCHEMA)\n";
        return 2;
    }
    try {
        server.connect(server.schema);
        const std::vector<Case> all = cases(toAnsi(QString::fromUtf8(titlePattern.c_str())),
                                            toAnsi(QString::fromUtf8(keywordPattern.c_str())));
        if (statementsOnly) {
            writeStatements(all, statements);
            return 0;
        }
        // Also warms the server's caches before the first timed run.
        reportListMemory();
        for (const Case& c : all)
            benchmark::RegisterBenchmark(c.name.c_str(),
                                         [&c](benchmark::State& state) { timeCase(state, c); })
                ->Iterations(std::stoll(iterations))
                ->Repetitions(std::stoi(repetitions))
                ->ComputeStatistics("min", lowest)
                ->ReportAggregatesOnly(true)
                ->UseRealTime()
                ->Unit(benchmark::kMillisecond);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    } catch (const std::exception& e) {
        std::cerr << "list_bench: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
