#include "tools/rangeplay/replaysession.h"

#include "rangeprogram/middlewareoptions.h"
#include "recording/objectclasses.h"

namespace rangeplay {

namespace {

using ORVA::Middleware::ManagedPtr;
using ORVA::Middleware::SmartPtr;

template <class Class>
class ObjectOf final : public ReplaySession::Object {
public:
    using Servant = typename Class::ServantTraits::Servant;

    ObjectOf(ORVA::Middleware::Session& session, const ORVA::Middleware::SDO::PublicationStateBase& state)
    {
        const SmartPtr<typename Class::PublicationInfo> info(new typename Class::PublicationInfo(
            SmartPtr<typename Class::RemoteMethodsFactoryInterface>(new typename Class::RemoteMethodsFactoryInterface())));
        auto factory = session.makeServantFactory<typename Class::ServantTraits>(info);
        servant_ = factory->createServant(ORVA::Middleware::CommunicationProperties(1),
                                          ORVA::Middleware::ConcurrencyProperties(1), attributesOf(state));
    }
    void change(const ORVA::Middleware::SDO::PublicationStateBase& state) override
    {
        servant_->commitUpdater(std::make_unique<typename Class::Updater>(attributesOf(state)));
    }

private:
    static const typename Class::Attributes& attributesOf(const ORVA::Middleware::SDO::PublicationStateBase& state)
    {
        return static_cast<const typename Class::State&>(state).attributes();
    }

    ManagedPtr<Servant> servant_;  // released last: withdraws the object
};

}  // namespace

ReplaySession::Object::~Object() = default;

ReplaySession::ReplaySession(const std::string& execution, const std::string& initRef)
{
    rangeprogram::MiddlewareOptions options(initRef, execution, "rangeplay");
    const ORVA::Middleware::Configuration configuration(options.argc(), options.argv(), "rangeplay", "");
    pRuntime_ = ORVA::Middleware::init(configuration);
    pExecution_ = pRuntime_->enterExecution(execution);
    pSession_ = pExecution_->openSession("rangeplay");
}

ReplaySession::~ReplaySession()
{
    objects_.clear();
    pSession_ = {};
    pExecution_ = {};
    pRuntime_ = {};
}

void ReplaySession::apply(const recording::ObjectEvent& event)
{
    auto found = objects_.find(event.object);
    if (event.kind == recording::EventKind::Destruction || !event.state) {
        if (found != objects_.end())
            objects_.erase(found);
        return;
    }
    if (found == objects_.end()) {
        auto object = recording::withClass(event.classId, [&](auto traits) -> std::unique_ptr<Object> {
            return std::make_unique<ObjectOf<decltype(traits)>>(*pSession_, *event.state);
        });
        object->lastEvent = event.id;
        objects_.emplace(event.object, std::move(object));
        return;
    }
    if (found->second->lastEvent == event.id)
        return;
    found->second->change(*event.state);
    found->second->lastEvent = event.id;
}

}  // namespace rangeplay
