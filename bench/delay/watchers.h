#pragma once
// What the transport delay benchmark watches along the chain, each recording as it goes into
// room reserved beforehand (one writing thread each; readers take what was counted):
//   RangeWatch  a session of its own in this process: every VKRsim update (the commits) and the
//               unit under test's Platform updates (the true track);
//   GroupWatch  the sight's group: each datagram's arrival, by the kernel's time stamp;
//   PanelWatch  the sight window itself: in each frame the marker on the panel, read back from
//               the frame after the scene is drawn, and the moment the frame's swap returns.

#include "bench/delay/chainmatch.h"
#include "support/groupsocket.h"

#include <osgViewer/View>

#include <atomic>
#include <cstddef>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace delaybench {

// Append-only records with room reserved up front: one writer, readers see what is counted.
template <class T>
class Records {
public:
    explicit Records(std::size_t room) : items_(room) {}
    void add(const T& item)
    {
        const std::size_t n = count_.load(std::memory_order_relaxed);
        if (n < items_.size()) {
            items_[n] = item;
            count_.store(n + 1, std::memory_order_release);
        }
    }
    std::vector<T> since(std::size_t from) const
    {
        const std::size_t n = count_.load(std::memory_order_acquire);
        return from < n ? std::vector<T>(items_.begin() + static_cast<std::ptrdiff_t>(from),
                                         items_.begin() + static_cast<std::ptrdiff_t>(n))
                        : std::vector<T>();
    }
    std::size_t count() const { return count_.load(std::memory_order_acquire); }

private:
    std::vector<T> items_;
    std::atomic<std::size_t> count_{0};
};

// CLOCK_REALTIME minus CLOCK_MONOTONIC, nanoseconds: turns the middleware's and the kernel's
// time stamps into the benchmark's clock.
std::int64_t realtimeOffset();

class RangeWatch {
public:
    // Joins `execution`; the frame from config.txt of the working directory.
    explicit RangeWatch(const std::string& execution);
    ~RangeWatch();
    const Records<Commit>& commits() const;
    const Records<TrackSample>& track() const;

private:
    struct State;
    std::shared_ptr<State> state_;
    std::thread thread_;
};

struct Arrival {
    std::int64_t arrived = 0;
    std::size_t bytes = 0;
};

class GroupWatch {
public:
    explicit GroupWatch(const std::string& group, unsigned short port = 2000);
    ~GroupWatch();
    const Records<Arrival>& arrivals() const { return arrivals_; }

private:
    vkrsim::test::GroupSocket socket_;
    Records<Arrival> arrivals_{1u << 20};
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

class PanelWatch {
public:
    PanelWatch();
    // On the sight's camera and its context. Call while the drawing thread waits for a picture:
    // it reads both callbacks only after its receive returns.
    void install(osgViewer::View& view);
    const Records<Frame>& frames() const;
    // Brightness of the marker's blocks in the last frame, for a look when nothing is read.
    std::vector<double> lastLevels() const;

    struct State;  // shared with the two callbacks

private:
    std::shared_ptr<State> state_;
};

}  // namespace delaybench
