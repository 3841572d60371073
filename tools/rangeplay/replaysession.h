#pragma once
// The player's side of the execution: one session in which every replayed object is a servant of
// its recorded class, made with its recorded state, changed to each later recorded state and
// withdrawn at its recorded destruction. Used from one thread.

#include "middleware/middleware.h"
#include "rangeprogram/rangeoptions.h"
#include "recording/reader.h"
#include "recording/records.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

namespace rangeplay {

class ReplaySession {
public:
    // Joins `execution` and makes a writer for every class of `classes`, then gives the
    // execution's subscribers a moment to find them, so that they get the first state of every
    // replayed object too. Raises the middleware's Exception when it cannot join.
    ReplaySession(const rangeprogram::RangeOptions& range, const recording::ClassSet& classes);
    ~ReplaySession();
    ReplaySession(const ReplaySession&) = delete;
    ReplaySession& operator=(const ReplaySession&) = delete;

    // Brings the recorded object of `event` to the event: a state makes the object (discovered
    // with it) or changes it; a destruction withdraws it. A state the object has already (the same
    // recorded event) publishes nothing.
    void apply(const recording::ObjectEvent& event);

    // Withdraws every object not in `keep` (recorded object ids).
    template <class Keep>
    void withdrawAllBut(const Keep& keep)
    {
        for (auto it = objects_.begin(); it != objects_.end();)
            it = keep.count(it->first) ? std::next(it) : objects_.erase(it);
    }
    void withdrawAll() { objects_.clear(); }

    std::size_t objectCount() const noexcept { return objects_.size(); }

    class Object {
    public:
        virtual ~Object();
        virtual void change(const ORVA::Middleware::SDO::PublicationStateBase& state) = 0;
        std::int64_t lastEvent = 0;  // the recorded event whose state it has
    };

private:
    ORVA::Middleware::SmartPtr<ORVA::Middleware::Runtime> pRuntime_;
    ORVA::Middleware::ManagedPtr<ORVA::Middleware::Execution> pExecution_;
    ORVA::Middleware::ManagedPtr<ORVA::Middleware::Session> pSession_;
    // Per class: makes an object of it with a first state; empty for a class not replayed.
    std::array<std::function<std::unique_ptr<Object>(const ORVA::Middleware::SDO::PublicationStateBase&)>,
               recording::kClassCount>
        makers_;
    std::unordered_map<std::int64_t, std::unique_ptr<Object>> objects_;  // by recorded object id
};

}  // namespace rangeplay
