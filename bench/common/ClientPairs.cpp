#include "ClientPairs.h"

#include "Medium_db.h"
#include "db/Query.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <utility>

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::string sentStatement(const Query& query)
{
    Connection& c = *dat_medium->myc_medium;
    return query.params().bind([&](std::string_view text) { return c.quote(text); });
}

std::string writeStatementFile(const std::string& statement, const std::string& path)
{
    std::ofstream(path, std::ios::binary) << statement << ";\n";
    return path;
}

std::string writeStatementFile(const Query& query, const std::string& path)
{
    return writeStatementFile(sentStatement(query), path);
}

namespace {

// The text as one word of a command line for sh: in single quotes, a quote in it closed, escaped
// and opened again.
std::string shellWord(const std::string& text)
{
    std::string word = "'";
    for (char c : text)
        word += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return word + "'";
}

} // namespace

double clientMs(const std::string& command, const std::string& file)
{
    const std::string line = command + " <" + shellWord(file) + " >/dev/null";
    const auto started = std::chrono::steady_clock::now();
    if (std::system(line.c_str()) != 0)
        throw std::runtime_error("the client failed: " + line);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
}

double PairTimes::ratio() const
{
    std::vector<double> ratios;
    for (size_t i = 0; i < program.size() && i < client.size(); ++i)
        ratios.push_back(program[i] / client[i]);
    return median(ratios);
}

PairTimes runPairs(int pairs, const std::function<double()>& program, const std::function<double()>& client)
{
    std::vector<std::vector<double>> times = runRounds(pairs, {program, client});
    return {std::move(times[0]), std::move(times[1])};
}

std::vector<std::vector<double>> runRounds(int rounds, const std::vector<std::function<double()>>& sides)
{
    std::vector<std::vector<double>> times(sides.size());
    for (int round = 0; round < rounds; ++round) {
        for (size_t i = 0; i < sides.size(); ++i) {
            const size_t side = (round + i) % sides.size();
            times[side].push_back(sides[side]());
        }
    }
    return times;
}
