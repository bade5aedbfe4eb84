#include "ProcessMemory.h"

#include <malloc.h>

#include <fstream>

long statusKib(const std::string& name, const std::string& process)
{
    std::ifstream status("/proc/" + process + "/status");
    const std::string prefix = name + ":";
    for (std::string line; std::getline(status, line);)
        if (line.starts_with(prefix))
            return std::stol(line.substr(prefix.size()));
    return -1;
}

void resetPeak()
{
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
}
