#pragma once
// Takes every datagram of the sight's group on a thread of its own and hands it, with the time it
// arrived, to the store's queue. The socket joins only its own group (another group on the same
// port is not taken) and asks for a large receive buffer, so a store that pauses for a checkpoint
// loses nothing.

#include "recording/clock.h"
#include "recording/groupaddress.h"
#include "recording/records.h"
#include "recording/spscring.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

namespace rangerec {

using PictureQueue = recording::SpscRing<recording::Picture>;

class PictureReceiver {
public:
    // Resolves and joins the group, then starts the thread. Raises std::runtime_error saying why
    // the group cannot be joined.
    PictureReceiver(const recording::GroupAddress& group, const recording::RecordingClock& clock, PictureQueue& queue);
    // Stops the thread (within 100 ms) and closes the socket.
    ~PictureReceiver();
    PictureReceiver(const PictureReceiver&) = delete;
    PictureReceiver& operator=(const PictureReceiver&) = delete;

    std::uint64_t queued() const noexcept { return queued_.load(std::memory_order_relaxed); }
    // Refused by the full queue, and dropped by the kernel for want of room in the socket.
    std::uint64_t dropped() const noexcept
    {
        return dropped_.load(std::memory_order_relaxed) + kernelDropped_.load(std::memory_order_relaxed);
    }

private:
    void run();

    const recording::RecordingClock& clock_;
    PictureQueue& queue_;
    int fd_ = -1;
    std::atomic<bool> stop_{false};
    std::atomic<std::uint64_t> queued_{0};
    std::atomic<std::uint64_t> dropped_{0};
    std::atomic<std::uint64_t> kernelDropped_{0};
    std::thread thread_;  // last: started when everything it uses is there
};

}  // namespace rangerec
