#include "BenchServer.h"

#include "Daten_unt.h"
#include "Medium_db.h"

#include <cstdlib>
#include <string_view>

namespace {

void fromEnvironment(const char* name, std::string& value)
{
    if (const char* text = std::getenv(name); text != nullptr && *text != '\0')
        value = text;
}

} // namespace

bool takeFlag(int& argc, char** argv, const std::string& name, std::string& value)
{
    const std::string prefix = "--" + name + "=";
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument(argv[i]);
        if (!argument.starts_with(prefix))
            continue;
        value = argument.substr(prefix.size());
        for (int j = i; j + 1 < argc; ++j)
            argv[j] = argv[j + 1];
        --argc;
        return true;
    }
    return false;
}

BenchServer BenchServer::fromArguments(int& argc, char** argv)
{
    BenchServer server;
    std::string port = std::to_string(server.port);
    const struct {
        const char* flag;
        const char* variable;
        std::string& value;
    } settings[] = {
        {"host", "ARCHIVINA_BENCH_HOST", server.host},
        {"port", "ARCHIVINA_BENCH_PORT", port},
        {"user", "ARCHIVINA_BENCH_USER", server.user},
        {"password", "ARCHIVINA_BENCH_PASSWORD", server.password},
        {"schema", "ARCHIVINA_BENCH_SCHEMA", server.schema},
    };
    for (const auto& setting : settings) {
        fromEnvironment(setting.variable, setting.value);
        takeFlag(argc, argv, setting.flag, setting.value);
    }
    server.port = static_cast<unsigned>(std::stoul(port));
    return server;
}

void BenchServer::connect(const AnsiString& schemaName) const
{
    if (dat_medium == nullptr)
        dat_medium = new Tdat_medium();
    dat_medium->myc_medium->setPort(port);
    Daten().db_open(user, password, host, schemaName);
}
