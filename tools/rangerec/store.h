#pragma once
// The store's thread: empties the two queues into the recording and commits at least every
// `kCommitInterval`, so that a recorder killed outright loses at most the records of the last
// interval. It never blocks the threads that fill the queues.

#include "recording/writer.h"
#include "tools/rangerec/objectrecorder.h"
#include "tools/rangerec/picturereceiver.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>

namespace rangerec {

// Half the 100 ms that a crash may lose, leaving the other half for the records still queued.
constexpr std::chrono::milliseconds kCommitInterval{50};

class Store {
public:
    // Starts the thread over `writer`, which it uses alone from then on.
    Store(recording::Writer& writer, EventQueue& events, PictureQueue& pictures);
    // Empties the queues, commits and stops the thread; see finish().
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    // Writes what is still queued, commits, and stops the thread. Afterwards the writer is the
    // caller's again.
    void finish();

    std::uint64_t objects() const noexcept { return objectCount_.load(std::memory_order_relaxed); }
    std::uint64_t samples() const noexcept { return sampleCount_.load(std::memory_order_relaxed); }
    std::uint64_t pictures() const noexcept { return pictureCount_.load(std::memory_order_relaxed); }
    // Set once writing failed (a full disk, say): the reason. Nothing is written after it.
    bool failed() const noexcept { return failed_.load(std::memory_order_acquire); }
    std::string failure() const;

private:
    void run();
    void writeQueued();

    recording::Writer& writer_;
    EventQueue& events_;
    PictureQueue& pictures_;
    std::chrono::steady_clock::time_point transactionStart_{};
    std::atomic<bool> stop_{false};
    std::atomic<bool> failed_{false};
    std::string failure_;  // written before failed_ is set, read after it is seen
    std::atomic<std::uint64_t> objectCount_{0};
    std::atomic<std::uint64_t> sampleCount_{0};
    std::atomic<std::uint64_t> pictureCount_{0};
    std::thread thread_;
};

}  // namespace rangerec
