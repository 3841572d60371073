/*
 * Sorts each captured line, by exact text or by prefix, into one counter of ConsoleFigures and
 * ignores any other line.
 */
#include "soak/support/consolefigures.h"

#include "bench/support/benchtools.h"

#include <cstdlib>

namespace soak {

void ConsoleFigures::take(const std::string& line)
{
    static const std::string count = "Number of Platforms = ";
    if (line.compare(0, count.size(), count) == 0) {
        platforms = std::atol(line.c_str() + count.size());
        ++passes;
    } else if (line == "ORVA::Platform::BasicImpl DestructionCallbackImpl execute()") {
        // Stored before the count rises, so a reader that sees the new count then reads at least
        // this time.
        lastDestructionNs = bench::monotonicNs();
        ++destructions;
    } else if (line == "ORVA::Platform::BasicImpl DiscoveryCallbackImpl execute()") {
        ++discoveries;
    } else if (line.compare(0, 24, "Session - dropped sample") == 0) {
        ++dropped;
    }
}

}  // namespace soak
