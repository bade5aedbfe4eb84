#pragma once

#include "sys/AnsiText.h"

#include <string>

// Where the benchmark programs find their server. Command-line flags win over the environment
// (ARCHIVINA_BENCH_HOST, _PORT, _USER, _PASSWORD, _SCHEMA); benchmarks may read the
// environment, the product never does.
struct BenchServer {
    AnsiString host = "127.0.0.1";
    unsigned port = 3306;
    AnsiString user = "root";
    AnsiString password;
    AnsiString schema;

    // Takes --host=, --port=, --user=, --password= and --schema= out of the arguments and
    // leaves the others in place.
    static BenchServer fromArguments(int& argc, char** argv);

    // Makes the data module if there is none yet and opens its one connection on the schema
    // (the empty schema selects none).
    void connect(const AnsiString& schemaName) const;
};

// Takes "--<name>=value" out of the arguments; true if it was there.
bool takeFlag(int& argc, char** argv, const std::string& name, std::string& value);
