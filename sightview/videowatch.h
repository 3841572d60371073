#pragma once
// Whether the sight still gets pictures: the frame loop's judge of the "NO VIDEO" sign. It sees
// the feed's count of pictures shown once per frame; when that count has not grown for
// kNoVideoAfter, there is no video, until it grows again. Render thread only.

#include <chrono>
#include <cstdint>

namespace sightview {

class VideoWatch {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr Clock::duration kNoVideoAfter = std::chrono::seconds(2);

    // `picturesShown` is the feed's count when the loop starts; the loop's start counts as the
    // last picture (the first panel picture is on the panel).
    VideoWatch(std::uint64_t picturesShown, Clock::time_point start) : count_(picturesShown), last_(start) {}

    // True while no picture has been shown for kNoVideoAfter or longer.
    bool noVideo(std::uint64_t picturesShown, Clock::time_point now)
    {
        if (picturesShown != count_) {
            count_ = picturesShown;
            last_ = now;
        }
        return now - last_ >= kNoVideoAfter;
    }

private:
    std::uint64_t count_;
    Clock::time_point last_;
};

}  // namespace sightview
