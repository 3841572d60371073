/*
 * Formats the counters into rangerec's status text and keeps the terminal tidy. update prints a
 * falling-behind warning when the total of losses is above the one last reported and a second has
 * passed, and on a terminal rewrites the progress line in place at most every half second.
 * interrupt ends that line before any other message, so warnings and the summary never run into
 * it. finish prints the summary, with the CPU time of the process.
 */
#include "tools/rangerec/progress.h"

#include <cstdio>
#include <iostream>

namespace rangerec {

namespace {

constexpr std::chrono::milliseconds kLineInterval{500};
constexpr std::chrono::seconds kWarningInterval{1};

std::string fixed(double value, int decimals)
{
    char text[64];
    // %.*f takes the number of decimals as an argument: fixed(12.345, 1) gives "12.3".
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

std::string losses(const Counts& c)
{
    return "dropped " + std::to_string(c.droppedSamples) + " samples and " + std::to_string(c.droppedPictures) +
           " pictures, skipped " + std::to_string(c.skippedStates) + " states";
}

}  // namespace

std::string progressText(const Counts& c)
{
    // Bytes as decimal megabytes: 12345678 bytes show as 12.3 MB.
    std::string text = fixed(std::chrono::duration<double>(c.elapsed).count(), 1) + " s  objects " +
                       std::to_string(c.objects) + "  samples " + std::to_string(c.samples) + "  pictures " +
                       std::to_string(c.pictures) + "  " + fixed(static_cast<double>(c.bytes) / 1e6, 1) + " MB";
    if (c.droppedSamples + c.droppedPictures + c.skippedStates > 0)
        text += "  " + losses(c);
    return text;
}

void Progress::update(const Counts& counts)
{
    const auto now = std::chrono::steady_clock::now();
    const std::uint64_t lost = counts.droppedSamples + counts.droppedPictures + counts.skippedStates;
    // Losses that come within a second of the last warning are not lost from view: their larger
    // total is reported by a later update.
    if (lost > lostReported_ && now - lastWarning_ >= kWarningInterval) {
        interrupt();
        std::cerr << "rangerec - falling behind: " << losses(counts) << " so far" << std::endl;
        lostReported_ = lost;
        lastWarning_ = now;
    }
    // Off a terminal there is no progress line, only the warnings and the summary.
    if (!terminal_ || now - lastLine_ < kLineInterval)
        return;
    lastLine_ = now;
    // Blanks to the end of the line clear what a longer earlier line left.
    std::cerr << '\r' << progressText(counts) << "\033[K" << std::flush;
    lineOpen_ = true;
}

void Progress::interrupt()
{
    if (lineOpen_)
        std::cerr << '\n';
    lineOpen_ = false;
}

void Progress::finish(const Counts& counts, const std::string& file)
{
    interrupt();
    std::cerr << "rangerec - recorded " << file << ": " << progressText(counts) << "  cpu "
              << fixed(std::chrono::duration<double>(counts.cpu).count(), 2) << " s";
    if (counts.droppedSamples + counts.droppedPictures + counts.skippedStates == 0)
        std::cerr << "  nothing dropped";
    std::cerr << std::endl;
}

}  // namespace rangerec
