#pragma once
// What the picture feed takes, and the lines about what it refuses: one line per kind of refusal
// and interval, however many datagrams a sender makes it refuse. Drawing thread only.

#include "codec/jpegcodec.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <string>

namespace sightview {

// The sight shows its pictures on a panel of a 1000 x 1000 window: a picture of more than
// 2048 x 2048 pixels, or wider or taller than 4096, adds nothing it can show, and costs a decode,
// an encode, a read-back and a texture upload of its whole size on the render thread.
codec::DecodeLimits feedPictureLimits();

class RefusalLog {
public:
    using Clock = std::chrono::steady_clock;
    explicit RefusalLog(Clock::duration interval = std::chrono::seconds(10)) : interval_(interval) {}

    // Counts one refused picture. Returns the line to write now: for the first refusal of its kind
    // and for the first one after an interval since that kind's last line, naming how many were
    // refused in between; otherwise nothing.
    std::string note(codec::DecodeRefusal kind, const std::string& reason, Clock::time_point now);

private:
    struct Kind {
        bool logged = false;
        Clock::time_point lineAt;
        std::uint64_t unlogged = 0;  // refused since the last line
    };
    std::array<Kind, 4> kinds_{};
    Clock::duration interval_;
};

}  // namespace sightview
