/*
 * Publishes replayed objects through the middleware. The constructor joins the execution and opens
 * one session. For each chosen class it makes a servant factory and keeps a maker that turns a
 * first state into an ObjectOf that class. apply() keeps one such object per recorded object id:
 * it makes the object on its first state and sends later states to it as updaters. It erases the
 * object on destruction, and releasing the servant withdraws it.
 */
#include "tools/rangeplay/replaysession.h"

#include "rangeprogram/middlewareconfiguration.h"
#include "recording/objectclasses.h"

#include <chrono>
#include <thread>

namespace rangeplay {

namespace {

using ORVA::Middleware::ManagedPtr;
using ORVA::Middleware::SmartPtr;

// How long subscribers get to find the player's new writers before the first object goes out.
constexpr std::chrono::milliseconds kWritersFound{500};

template <class Class>
class ObjectOf final : public ReplaySession::Object {
public:
    using Factory = ManagedPtr<ORVA::Middleware::SDO::ServantFactory<typename Class::ServantTraits>>;

    // The servant is created with the recorded attributes, so subscribers see the object with its
    // first state.
    ObjectOf(const Factory& factory, const ORVA::Middleware::SDO::PublicationStateBase& state)
        : servant_(factory->createServant(ORVA::Middleware::CommunicationProperties(1),
                                          ORVA::Middleware::ConcurrencyProperties(1), attributesOf(state)))
    {
    }
    void change(const ORVA::Middleware::SDO::PublicationStateBase& state) override
    {
        servant_->commitUpdater(std::make_unique<typename Class::Updater>(attributesOf(state)));
    }

private:
    static const typename Class::Attributes& attributesOf(const ORVA::Middleware::SDO::PublicationStateBase& state)
    {
        // Precondition: `state` is Class's State type. The cast is unchecked, so an event's class
        // id has to match its state.
        return static_cast<const typename Class::State&>(state).attributes();
    }

    ManagedPtr<typename Class::ServantTraits::Servant> servant_;  // its release withdraws the object
};

}  // namespace

ReplaySession::Object::~Object() = default;

ReplaySession::ReplaySession(const rangeprogram::RangeOptions& range, const recording::ClassSet& classes)
{
    pRuntime_ = ORVA::Middleware::init(rangeprogram::middlewareConfiguration(range, "rangeplay"));
    pExecution_ = pRuntime_->enterExecution(range.execution);
    pSession_ = pExecution_->openSession("rangeplay");
    bool any = false;
    recording::forEachClass([&](auto traits) {
        using Class = decltype(traits);
        // A class left out keeps an empty maker, which apply() takes as the sign to ignore its
        // events.
        if (!classes[static_cast<std::size_t>(Class::id)])
            return;
        const SmartPtr<typename Class::PublicationInfo> info(new typename Class::PublicationInfo(
            SmartPtr<typename Class::RemoteMethodsFactoryInterface>(new typename Class::RemoteMethodsFactoryInterface())));
        const typename ObjectOf<Class>::Factory factory =
            pSession_->makeServantFactory<typename Class::ServantTraits>(info);
        makers_[static_cast<std::size_t>(Class::id)] = [factory](const ORVA::Middleware::SDO::PublicationStateBase& state) {
            return std::unique_ptr<Object>(std::make_unique<ObjectOf<Class>>(factory, state));
        };
        any = true;
    });
    // When no writer was made there is nothing to wait for.
    if (any)
        std::this_thread::sleep_for(kWritersFound);
}

ReplaySession::~ReplaySession()
{
    // Torn down in reverse order of making. The objects withdraw their servants while the session
    // still stands, and then the factories, session, execution and runtime are released.
    objects_.clear();
    makers_ = {};
    pSession_ = {};
    pExecution_ = {};
    pRuntime_ = {};
}

void ReplaySession::apply(const recording::ObjectEvent& event)
{
    auto found = objects_.find(event.object);
    // An event without a state is treated as a destruction.
    if (event.kind == recording::EventKind::Destruction || !event.state) {
        if (found != objects_.end())
            objects_.erase(found);
        return;
    }
    if (found == objects_.end()) {
        const auto& make = makers_[static_cast<std::size_t>(event.classId)];
        if (!make)
            return;  // a class left out
        auto object = make(*event.state);
        // The event id is kept so that the same recorded state is never published twice.
        object->lastEvent = event.id;
        objects_.emplace(event.object, std::move(object));
        return;
    }
    // A seek applies each object's last state before the position, and an object that already
    // holds that event is left as it is.
    if (found->second->lastEvent == event.id)
        return;
    found->second->change(*event.state);
    found->second->lastEvent = event.id;
}

}  // namespace rangeplay
