#pragma once
// The one clock of a replay, for objects and pictures alike: which position of the recording
// (nanoseconds on the recorder's clock) is due at which moment, at a rate, paused or running.

#include "recording/records.h"

#include <chrono>

namespace rangeplay {

class PlayClock {
public:
    using Clock = std::chrono::steady_clock;

    PlayClock(recording::Nanoseconds position, double rate, Clock::time_point now)
        : position_(position), anchor_(now), rate_(rate)
    {
    }

    recording::Nanoseconds position(Clock::time_point now) const
    {
        if (paused_)
            return position_;
        return position_ + static_cast<recording::Nanoseconds>(
                               static_cast<double>(std::chrono::nanoseconds(now - anchor_).count()) * rate_);
    }
    // When `position` is due (in the past for one passed already).
    Clock::time_point due(recording::Nanoseconds position) const
    {
        return anchor_ + std::chrono::nanoseconds(
                             static_cast<long long>(static_cast<double>(position - position_) / rate_));
    }
    double rate() const noexcept { return rate_; }
    bool paused() const noexcept { return paused_; }

    // Continues from `position` now (a seek); a paused clock stays paused there.
    void restart(recording::Nanoseconds position, Clock::time_point now)
    {
        position_ = position;
        anchor_ = now;
    }
    void setRate(double rate, Clock::time_point now)
    {
        restart(position(now), now);
        rate_ = rate;
    }
    void pause(Clock::time_point now)
    {
        restart(position(now), now);
        paused_ = true;
    }
    void resume(Clock::time_point now)
    {
        anchor_ = now;
        paused_ = false;
    }

private:
    recording::Nanoseconds position_;  // at anchor_
    Clock::time_point anchor_;
    double rate_;
    bool paused_ = false;
};

// The rates + and - step through.
double fasterRate(double rate);
double slowerRate(double rate);

}  // namespace rangeplay
