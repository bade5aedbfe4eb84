#pragma once

#include <functional>
#include <string>
#include <vector>

class Query;

double median(std::vector<double> values);

// The statement text exactly as the query last sent it: its lines joined, its parameters bound.
std::string sentStatement(const Query& query);
// Writes the statement into a file the command-line client can run; returns the file's path.
std::string writeStatementFile(const std::string& statement, const std::string& path);
std::string writeStatementFile(const Query& query, const std::string& path);

// The command-line client's wall time in milliseconds for the statement in `file`: `command`
// (say "mariadb --defaults-file=... --quick schema") reads the file, its rows go to /dev/null.
// Its own start-up and connection are included, as a user of the client would wait for them.
double clientMs(const std::string& command, const std::string& file);

// Both sides' times of pairs run one after the other, the side that starts alternating, so
// that a load on the machine falls on both alike.
struct PairTimes {
    std::vector<double> program;
    std::vector<double> client;
    double programMedian() const { return median(program); }
    double clientMedian() const { return median(client); }
    // The median of the pairs' own ratios (program over client): each pair ran under the same
    // load, so a burst of load that hits one pair moves this less than the ratio of the medians.
    double ratio() const;
};
PairTimes runPairs(int pairs, const std::function<double()>& program, const std::function<double()>& client);

// The same for more sides: each round runs every side once, one after the other, the side that
// starts moving on by one from round to round. One list of times per side, in the sides' order.
std::vector<std::vector<double>> runRounds(int rounds, const std::vector<std::function<double()>>& sides);
