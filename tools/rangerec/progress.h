#pragma once
// What rangerec tells its user: on a terminal a progress line rewritten twice a second, a line
// whenever records have been lost since the last one (at most one a second), and one summary at
// the end. Used from the main thread only.

#include <chrono>
#include <cstdint>
#include <string>

namespace rangerec {

struct Counts {
    std::chrono::nanoseconds elapsed{0};
    std::uint64_t objects = 0;
    std::uint64_t samples = 0;
    std::uint64_t pictures = 0;
    long long bytes = 0;
    std::uint64_t droppedSamples = 0;
    std::uint64_t droppedPictures = 0;
    std::uint64_t skippedStates = 0;
    std::chrono::nanoseconds cpu{0};  // of the whole process, every thread; in the summary only
};

// "12.5 s  objects 4  samples 1234  pictures 375  12.3 MB" and the losses when there are any.
std::string progressText(const Counts& counts);

class Progress {
public:
    explicit Progress(bool terminal) : terminal_(terminal) {}

    void update(const Counts& counts);
    // Ends the progress line, so that a message of the caller starts on a line of its own.
    void interrupt();
    // The summary on standard error.
    void finish(const Counts& counts, const std::string& file);

private:
    bool terminal_;
    bool lineOpen_ = false;
    std::chrono::steady_clock::time_point lastLine_{};
    std::chrono::steady_clock::time_point lastWarning_{};
    std::uint64_t lostReported_ = 0;
};

}  // namespace rangerec
