#pragma once
// How far from its scheduled time the player sent each event, late or early: a histogram of 10 µs steps up to
// one second (later ones counted at one second), so that a replay of any length keeps a fixed
// amount of memory and still gives the median and the 99th percentile.

#include <algorithm>
#include <cstdlib>
#include <chrono>
#include <cstdint>
#include <vector>

namespace rangeplay {

class ScheduleStats {
public:
    ScheduleStats() : bins_(kBins, 0) {}

    void add(std::chrono::nanoseconds error)
    {
        const long long bin = std::abs(error.count()) / kStep.count();
        ++bins_[static_cast<std::size_t>(std::min<long long>(bin, kBins - 1))];
        ++count_;
    }
    std::uint64_t count() const noexcept { return count_; }
    // The lateness below which `fraction` of the events were sent (upper edge of its step).
    std::chrono::nanoseconds quantile(double fraction) const
    {
        const auto wanted = static_cast<std::uint64_t>(fraction * static_cast<double>(count_));
        std::uint64_t seen = 0;
        for (std::size_t i = 0; i < bins_.size(); ++i) {
            seen += bins_[i];
            if (seen > wanted)
                return kStep * static_cast<long long>(i + 1);
        }
        return kStep * kBins;
    }

private:
    static constexpr std::chrono::nanoseconds kStep{10000};
    static constexpr long long kBins = 100000;
    std::vector<std::uint64_t> bins_;
    std::uint64_t count_ = 0;
};

}  // namespace rangeplay
