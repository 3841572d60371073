#pragma once
// Inner state of a session: its readers and their known objects, its writers, and the queue of
// events not yet delivered. Private to the middleware. Used from one thread at a time (but for
// interrupt()); the queue is filled and emptied only inside evoke(), so callbacks run on that
// caller's thread only.

#include "middleware/dds/entity_p.h"
#include "middleware/runtimestate_p.h"
#include "middleware/sdo/subscriptioninfo.h"
#include "middleware/smartptr.h"

#include <cstddef>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace ORVA::Middleware::SDO {

class SessionState {
public:
    SessionState(std::shared_ptr<ExecutionState> execution, const std::string& name);
    ~SessionState();
    SessionState(const SessionState&) = delete;
    SessionState& operator=(const SessionState&) = delete;

    const std::string& name() const noexcept { return name_; }
    ExecutionState& execution() const noexcept { return *execution_; }

    void subscribe(const SmartPtr<SubscriptionInfoBase>& info);
    std::size_t evoke(unsigned long limitMicroseconds);
    // Any thread: ends the current or next wait of evoke().
    void interrupt() noexcept;

    // The session's writer of a class, made on first use.
    dds_entity_t writerFor(const ClassBinding& binding);
    SDOid newId() noexcept { return execution_->runtime().newId(); }

private:
    struct Subscription {
        SmartPtr<SubscriptionInfoBase> info;
        dds::Entity reader;
        dds_entity_t condition = 0;  // the reader's read condition on the waitset
        // Objects this session has discovered and not yet seen destroyed, by DDS instance.
        std::unordered_map<dds_instance_handle_t, std::shared_ptr<ProxyBase>> known;
    };
    struct Event {
        EventKind kind;
        Subscription* subscription;
        std::shared_ptr<ProxyBase> proxy;
        std::shared_ptr<PublicationStateBase> state;  // null for a destruction
        std::optional<std::int64_t> publisherTime;    // the sample's source time, when it has one
    };

    std::size_t collect();
    // Only the readers whose conditions are among the `count` that a wait reported.
    void collectTriggered(const dds_attach_t* triggered, std::size_t count);
    void collectFrom(Subscription& subscription);
    std::size_t runQueued();

    std::shared_ptr<ExecutionState> execution_;
    std::string name_;
    dds::Entity waitset_;
    dds::Entity interruption_;  // guard condition on the waitset; set by interrupt(), taken by evoke()
    std::map<std::string, std::unique_ptr<Subscription>> subscriptions_;  // by class name
    std::map<std::string, dds::Entity> writers_;                          // by class name
    std::set<dds_instance_handle_t> ownWriters_;
    std::deque<Event> queue_;
    std::vector<dds_attach_t> triggered_;  // what a wait reported: room for every attached condition
};

}  // namespace ORVA::Middleware::SDO
