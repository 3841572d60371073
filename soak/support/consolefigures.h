#pragma once
// The session thread's console (std::cout), read line by line as it is written and not kept: the
// number of Platforms of the last pass, and the count and time of the Platform callbacks. Fed by
// a line capture (LocalRange::captureConsole with a line handler) on the writing thread; the
// figures are atomics, read from any thread.

#include <atomic>
#include <cstdint>
#include <string>

namespace soak {

struct ConsoleFigures {
    std::atomic<long> platforms{-1};          // "Number of Platforms = N" of the last pass
    std::atomic<std::uint64_t> passes{0};
    std::atomic<std::uint64_t> discoveries{0};
    std::atomic<std::uint64_t> destructions{0};
    std::atomic<std::int64_t> lastDestructionNs{0};  // CLOCK_MONOTONIC
    std::atomic<std::uint64_t> dropped{0};  // "Session - dropped sample ..." lines (standard error)

    // One line, without its line break.
    void take(const std::string& line);
};

}  // namespace soak
