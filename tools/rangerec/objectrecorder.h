#pragma once
// The recorder's side of the execution: one session subscribed to every object class of both
// models, whose callbacks turn each discovery, state change and destruction into a record for the
// store's thread. Runs on the thread that calls run(); the queue's other end is the store's.

#include "middleware/middleware.h"
#include "rangeprogram/rangeoptions.h"
#include "recording/clock.h"
#include "recording/records.h"
#include "recording/spscring.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>

namespace rangerec {

using EventQueue = recording::SpscRing<recording::ObjectEvent>;

class ObjectRecorder {
public:
    // Joins `execution` and subscribes to every class. Raises the middleware's Exception when the
    // execution cannot be joined.
    ObjectRecorder(const rangeprogram::RangeOptions& range, const recording::RecordingClock& clock, EventQueue& queue);
    ~ObjectRecorder();
    ObjectRecorder(const ObjectRecorder&) = delete;
    ObjectRecorder& operator=(const ObjectRecorder&) = delete;

    // Runs callbacks for at most `limit`.
    void runFor(std::chrono::microseconds limit);

    // Called by the callbacks, on this thread.
    void record(recording::ClassId classId, recording::EventKind kind, const ORVA::Middleware::SDO::ProxyBase& proxy);

    // Records handed to the store, and those the full queue refused.
    std::uint64_t queued() const noexcept { return queued_; }
    std::uint64_t dropped() const noexcept { return dropped_; }
    // States the range published that never reached this session: the middleware keeps only the
    // latest state of an object, so a recorder that falls behind skips versions.
    std::uint64_t skipped() const noexcept { return skipped_; }

private:
    struct Known {
        std::int64_t id = 0;
        std::uint32_t version = 0;
        bool written = false;  // its discovery reached the queue
    };

    const recording::RecordingClock& clock_;
    EventQueue& queue_;
    ORVA::Middleware::SmartPtr<ORVA::Middleware::Runtime> pRuntime_;
    ORVA::Middleware::ManagedPtr<ORVA::Middleware::Execution> pExecution_;
    ORVA::Middleware::ManagedPtr<ORVA::Middleware::Session> pSession_;
    // By class, then identity: looked up at every sample.
    std::array<std::unordered_map<ORVA::Middleware::SDOid, Known>, recording::kClassCount> known_;
    std::int64_t nextObject_ = 1;
    std::uint64_t queued_ = 0;
    std::uint64_t dropped_ = 0;
    std::uint64_t skipped_ = 0;
};

}  // namespace rangerec
