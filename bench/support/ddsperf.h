#pragma once
// Reading ddsperf's per-second report lines, the plain-transport reference of the benchmarks.

#include "bench/support/benchtools.h"

#include <regex>
#include <string>
#include <vector>

namespace bench {

// Median over ddsperf's per-second lines of the given statistic ("50%" or "99%"), microseconds.
inline double ddsperfRoundTrip(const std::string& text, const std::string& stat)
{
    std::vector<double> values;
    const std::regex line(" " + stat + " ([0-9.]+)us");
    for (std::sregex_iterator it(text.begin(), text.end(), line), end; it != end; ++it)
        values.push_back(std::stod((*it)[1]));
    return percentile(values, 0.5);
}

}  // namespace bench
