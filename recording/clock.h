#pragma once
// The clock of one recording: nanoseconds since 1970-01-01 UTC, read from the system clock once
// at the start and carried on by the monotonic clock, so that receive times of every thread of
// the recorder are on one scale that never steps back, whatever the system clock does meanwhile.

#include "recording/records.h"

#include <chrono>

namespace recording {

class RecordingClock {
public:
    RecordingClock()
        : base_(std::chrono::duration_cast<std::chrono::nanoseconds>(
                    std::chrono::system_clock::now().time_since_epoch()).count()),
          steadyBase_(std::chrono::steady_clock::now())
    {
    }

    Nanoseconds start() const noexcept { return base_; }
    Nanoseconds now() const noexcept { return at(std::chrono::steady_clock::now()); }
    Nanoseconds at(std::chrono::steady_clock::time_point t) const noexcept
    {
        return base_ + std::chrono::duration_cast<std::chrono::nanoseconds>(t - steadyBase_).count();
    }

private:
    Nanoseconds base_;
    std::chrono::steady_clock::time_point steadyBase_;
};

}  // namespace recording
