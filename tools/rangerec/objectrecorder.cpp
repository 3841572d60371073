/*
 * Turns the middleware's callbacks into records for the store's queue. subscriptionOf builds, for
 * one class, a subscription whose three factories make an EventCallback for each discovery, state
 * change and destruction, and each callback hands the class id, its kind and the proxy to
 * ObjectRecorder::record. record numbers each object when first seen, counts the versions that
 * never arrived, sends an object's first queued record as a discovery, and forgets the object once
 * its destruction is queued. The known_ maps and the counters are touched only from callbacks,
 * which run inside runFor on the caller's thread.
 */
#include "tools/rangerec/objectrecorder.h"

#include "rangeprogram/middlewareconfiguration.h"
#include "recording/objectclasses.h"

#include <sstream>

namespace rangerec {

namespace {

using ORVA::Middleware::ManagedPtr;
using ORVA::Middleware::SmartPtr;
namespace cb = ORVA::Middleware::Callback;

// One call of record per event; the kind comes from the factory that made the callback, not from
// the proxy.
template <class Class>
class EventCallback : public cb::Callback {
public:
    EventCallback(ObjectRecorder& recorder, recording::EventKind kind, const ManagedPtr<typename Class::Proxy>& proxy)
        : recorder_(recorder), kind_(kind), proxy_(proxy)
    {
    }
    void execute() override { recorder_.record(Class::id, kind_, *proxy_); }

private:
    ObjectRecorder& recorder_;
    recording::EventKind kind_;
    ManagedPtr<typename Class::Proxy> proxy_;
};

template <class Class, class Tag>
class EventFactory : public cb::CallbackFactory<ManagedPtr<typename Class::Proxy>, Tag> {
public:
    EventFactory(ObjectRecorder& recorder, recording::EventKind kind) : recorder_(recorder), kind_(kind) {}
    std::unique_ptr<cb::Callback> create(const ManagedPtr<typename Class::Proxy>& proxy) override
    {
        return std::make_unique<EventCallback<Class>>(recorder_, kind_, proxy);
    }

private:
    ObjectRecorder& recorder_;
    recording::EventKind kind_;
};

// The three factories differ only in the tag the middleware dispatches on and the kind they stamp
// on the record.
template <class Class>
SmartPtr<typename Class::SubscriptionInfo> subscriptionOf(ObjectRecorder& recorder)
{
    using Discovery = EventFactory<Class, cb::DiscoveryTag>;
    using StateChange = EventFactory<Class, cb::StateChangeTag>;
    using Destruction = EventFactory<Class, cb::DestructionTag>;
    return SmartPtr<typename Class::SubscriptionInfo>(new typename Class::SubscriptionInfo(
        SmartPtr<Discovery>(new Discovery(recorder, recording::EventKind::Discovery)),
        SmartPtr<StateChange>(new StateChange(recorder, recording::EventKind::StateChange)),
        SmartPtr<Destruction>(new Destruction(recorder, recording::EventKind::Destruction))));
}

}  // namespace

ObjectRecorder::ObjectRecorder(const rangeprogram::RangeOptions& range, const recording::RecordingClock& clock,
                               EventQueue& queue)
    : clock_(clock), queue_(queue)
{
    pRuntime_ = ORVA::Middleware::init(rangeprogram::middlewareConfiguration(range, "rangerec"));
    pExecution_ = pRuntime_->enterExecution(range.execution);
    pSession_ = pExecution_->openSession("rangerec");
    // forEachClass passes a value of each class's traits type, and that type picks the template
    // instance, so each class gets a subscription of its own.
    recording::forEachClass([this](auto traits) {
        using Class = decltype(traits);
        pSession_->subscribe(subscriptionOf<Class>(*this));
    });
}

// The session goes before the execution and the run time; the subscriptions with it.
ObjectRecorder::~ObjectRecorder()
{
    pSession_ = {};
    pExecution_ = {};
    pRuntime_ = {};
}

void ObjectRecorder::runFor(std::chrono::microseconds limit)
{
    // The limit reaches the middleware in microseconds: the 10 ms of main's stop check becomes
    // 10000.
    pSession_->evokeMultipleCallbacks(static_cast<unsigned long>(limit.count()));
}

void ObjectRecorder::record(recording::ClassId classId, recording::EventKind kind,
                            const ORVA::Middleware::SDO::ProxyBase& proxy)
{
    using recording::EventKind;
    recording::ObjectEvent event;
    event.received = clock_.now();
    event.classId = classId;
    event.kind = kind;
    event.published = proxy.publisherTime();
    event.state = proxy.state();
    // A proxy without a state gives version 0.
    event.version = event.state ? event.state->version() : 0;

    auto& knownOfClass = known_[static_cast<std::size_t>(classId)];
    const ORVA::Middleware::SDOid key = proxy.getSDOid();
    auto found = knownOfClass.find(key);
    // A discovery always makes a fresh entry with a new number, replacing any entry of the same
    // identity; so does any other event for an identity not in the map, which covers a discovery
    // this session never got.
    if (kind == EventKind::Discovery || found == knownOfClass.end()) {
        if (kind == EventKind::Destruction)
            return;  // never seen alive here
        found = knownOfClass.insert_or_assign(key, Known{nextObject_++, event.version, false}).first;
    } else if (kind == EventKind::StateChange && event.version > found->second.version + 1) {
        skipped_ += event.version - found->second.version - 1;
    }
    Known& known = found->second;
    known.version = event.version;
    event.object = known.id;
    // Until some record of this object has been queued, a destruction just forgets it, and any
    // other event goes out as its discovery together with the identity text.
    if (!known.written) {
        if (kind == EventKind::Destruction) {
            knownOfClass.erase(found);
            return;
        }
        // The object's first record in the file is its discovery, even when the queue refused the
        // one it really had.
        event.kind = EventKind::Discovery;
        std::ostringstream text;
        text << proxy.getSDOid();
        event.sdoId = text.str();
    }
    // A destruction carries no state into the file.
    if (kind == EventKind::Destruction)
        event.state = nullptr;
    // A refused record leaves written false, so the object's next event is again sent as a
    // discovery; a refused destruction keeps the object in the map.
    if (!queue_.push(std::move(event))) {
        ++dropped_;
        return;
    }
    ++queued_;
    // Only a queued destruction forgets the object; a later event with the same identity then gets
    // a new number.
    if (kind == EventKind::Destruction)
        knownOfClass.erase(found);
    else
        known.written = true;
}

}  // namespace rangerec
