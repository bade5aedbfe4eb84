// archivina_seed: fills a new schema with a deterministic sample catalogue for the benchmarks.
//
//   archivina_seed --schema=NAME --media=N [--seed=S] [--host= --port= --user= --password=]
//
// The schema is made by the program's own db_create, then filled with multi-row INSERTs on the
// program's connection.
#include "BenchServer.h"
#include "Catalogue.h"

#include "Daten_unt.h"
#include "Medium_db.h"
#include "db/Script.h"
#include "sys/Exception.h"

#include <chrono>
#include <initializer_list>
#include <iostream>

namespace {

// Rows gathered into one INSERT until the statement reaches this size, well below the
// server's max_allowed_packet.
constexpr size_t statementBytes = 1 << 20;

// One multi-row INSERT, sent whenever it has grown big enough and at the end. Rows that others
// point at go first: the batch of the referenced table is sent before this one.
class InsertBatch {
public:
    InsertBatch(Connection& connection, std::string head, InsertBatch* referenced = nullptr)
        : connection_(connection), head_(std::move(head)), referenced_(referenced)
    {
    }

    void add(const std::string& row)
    {
        if (rows_.size() + row.size() > statementBytes)
            flush();
        rows_ += rows_.empty() ? "" : ",";
        rows_ += row;
        ++count_;
    }

    void flush()
    {
        if (rows_.empty())
            return;
        if (referenced_ != nullptr)
            referenced_->flush();
        connection_.execute(head_ + rows_);
        rows_.clear();
    }

    size_t count() const { return count_; }

private:
    Connection& connection_;
    std::string head_;
    InsertBatch* referenced_;
    std::string rows_;
    size_t count_ = 0;
};

std::string text(Connection& c, const std::optional<AnsiString>& value)
{
    return value ? c.quote(*value) : std::string("NULL");
}

// One row of VALUES: the literals between parentheses, separated by commas.
std::string tuple(std::initializer_list<std::string> literals)
{
    std::string row = "(";
    for (const std::string& literal : literals) {
        if (row.size() > 1)
            row += ',';
        row += literal;
    }
    row += ')';
    return row;
}

void insertLookup(Connection& c, const char* table, const char* key, const char* name,
                  const AnsiStringList& names)
{
    InsertBatch batch(c, std::string("INSERT INTO ") + table + " (" + key + ", " + name + ") VALUES ");
    for (size_t i = 0; i < names.size(); ++i)
        batch.add(tuple({std::to_string(i + 1), c.quote(names[i])}));
    batch.flush();
}

std::string mediumRow(Connection& c, int32_t key, const SeedMedium& m)
{
    const bool lent = m.ausgeliehen.has_value();
    return tuple({std::to_string(key), c.quote(m.titel), text(c, m.autor), std::to_string(m.standort),
                  text(c, m.beschreibung), text(c, m.jahr), std::to_string(m.typ),
                  std::to_string(m.kategorie), text(c, m.ausgeliehen),
                  lent ? "'" + m.datum + " 00:00:00'" : std::string("NULL"), text(c, m.isbn),
                  lent ? std::to_string(m.tage) : std::string("NULL")});
}

void seed(Connection& c, size_t media, uint64_t randomSeed)
{
    Catalogue catalogue(randomSeed);
    c.execute("START TRANSACTION");
    insertLookup(c, "mediumtyp", "mediumtyp_pk", "typ", catalogue.typen());
    insertLookup(c, "kategorie", "kategorie_pk", "name", catalogue.kategorien());
    insertLookup(c, "standort", "standort_pk", "ort", catalogue.standorte());
    InsertBatch mediumBatch(c, "INSERT INTO medium (medium_pk, titel, autor, ort_fk, beschreibung, jahr, "
                               "typ_fk, kategorie_fk, ausgeliehen, datum, isbn, tage) VALUES ");
    InsertBatch keywordBatch(c, "INSERT INTO stichwort (medium_fk, wort) VALUES ", &mediumBatch);
    for (size_t i = 0; i < media; ++i) {
        const auto key = static_cast<int32_t>(i + 1);
        const SeedMedium medium = catalogue.next();
        mediumBatch.add(mediumRow(c, key, medium));
        for (const AnsiString& word : medium.stichworte)
            keywordBatch.add(tuple({std::to_string(key), c.quote(word)}));
    }
    mediumBatch.flush();
    keywordBatch.flush();
    c.execute("COMMIT");
    // Fresh statistics, as a server that has lived with the data would have them: the join
    // order of the list view depends on them.
    c.execute("ANALYZE TABLE mediumtyp, kategorie, standort, medium, stichwort");
    std::cout << "seeded " << mediumBatch.count() << " media with " << keywordBatch.count()
              << " keywords\n";
}

} // namespace

int main(int argc, char** argv)
{
    BenchServer server = BenchServer::fromArguments(argc, argv);
    std::string media = "10000";
    std::string randomSeed = "20240601";
    takeFlag(argc, argv, "media", media);
    takeFlag(argc, argv, "seed", randomSeed);
    if (argc > 1 || server.schema.empty()) {
        std::cerr << "usage: archivina_seed --schema=NAME [--media=N] [--seed=S] "
                     "[--host=H --port=P --user=U --password=W]\n";
        return 2;
    }
    const auto started = std::chrono::steady_clock::now();
    try {
        std::vector<QString> failures;
        Script::setStatementErrorHandler([&](const Exception& e) { failures.push_back(e.message()); });
        server.connect("");
        Daten().db_create(server.schema);
        if (!failures.empty())
            throw Exception(failures.front());
        server.connect(server.schema);
        seed(*dat_medium->myc_medium, std::stoul(media), std::stoull(randomSeed));
    } catch (const std::exception& e) {
        std::cerr << "archivina_seed: " << e.what() << '\n';
        return 1;
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
    std::cout << "schema " << server.schema << " ready in " << took.count() << " s\n";
    delete dat_medium;
    return 0;
}
