#pragma once
// The multicast picture feed: the pre-draw callback of the sight view's camera. Each call is one
// receive cycle: join the group of the scene settings on port 2000, wait for one datagram (at
// most kFeedWaitLimit), decode it, pass it through the exchange file "b:\image2.jpg" and make
// the result the image of the screen panel's texture; then leave the group.

#include "codec/jpegcodec.h"
#include "sightview/feedgroup.h"
#include "sightview/feedrefusals.h"

#include <osg/Camera>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>

namespace sightview {

// Port of the picture feed.
inline constexpr unsigned short kFeedPort = 2000;
// One picture per datagram; a longer datagram is not a picture.
inline constexpr std::size_t kFeedDatagramMax = 32768;
// Longest wait of a cycle for a datagram. A cycle that gets none ends without touching the
// panel, so that frames (the clock, the no-video sign, the stop request, the window's events) go
// on while no pictures come; a picture is taken as before.
inline constexpr std::chrono::milliseconds kFeedWaitLimit{100};

// Counters of the feed since the process started, for tests and benchmarks. Written by the
// drawing thread, read anywhere.
struct FeedStatistics {
    std::atomic<std::uint64_t> cycles{0};          // receive cycles begun
    std::atomic<std::uint64_t> failedJoins{0};     // joins that failed (one box each)
    std::atomic<std::uint64_t> failedReceives{0};  // receive error, empty or over-long datagram
    std::atomic<std::uint64_t> quietCycles{0};     // cycles that got no datagram within the wait limit
    std::atomic<std::uint64_t> undecodable{0};     // datagrams that gave no picture (refused ones too)
    std::atomic<std::uint64_t> refused{0};         // pictures refused for their cost (feedrefusals.h)
    std::atomic<std::uint64_t> picturesShown{0};   // cycles that gave the texture a picture
    std::atomic<std::uint64_t> busyNanoseconds{0}; // time in cycles that got a datagram, minus the wait
    std::atomic<std::uint64_t> busyCycles{0};      // cycles counted in busyNanoseconds
};
FeedStatistics& feedStatistics();

}  // namespace sightview

class SnapImage : public osg::Camera::DrawCallback {
public:
    SnapImage() = default;
    void operator()(osg::RenderInfo& renderInfo) const override;

protected:
    ~SnapImage() override = default;

private:
    // The group of the last address seen, kept while it resolves (drawing thread only).
    mutable sightview::FeedGroup group_;
    // Decoded picture; its pixel buffer is reused by the next cycle (drawing thread only).
    mutable codec::Image mimage_;
    // Lines about refused pictures, a few per minute at most (drawing thread only).
    mutable sightview::RefusalLog refusals_;
};
