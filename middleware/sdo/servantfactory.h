#pragma once
// A session's factory of servants of one class. Traits (each class's ServantTraits) give
// `Servant`, `PublicationInfo` and `static const ClassBinding& binding()`.

#include "middleware/managedptr.h"
#include "middleware/properties.h"
#include "middleware/sdo/servantcore.h"
#include "middleware/smartptr.h"

#include <memory>

namespace ORVA::Middleware::SDO {

template <class Traits>
class ServantFactory {
public:
    using Servant = typename Traits::Servant;
    using PublicationInfo = typename Traits::PublicationInfo;

    // Makes the session's writer of the class at once: a new writer must be found by the
    // subscribers before they get what it writes, and of what it wrote meanwhile they get only
    // each object's latest state.
    ServantFactory(std::shared_ptr<SessionState> session, const SmartPtr<PublicationInfo>& info)
        : session_(std::move(session)), info_(info)
    {
        prepareWriter(session_, Traits::binding());
    }

    // A new object, published at once with version 1.
    ManagedPtr<Servant> createServant(const CommunicationProperties& communication,
                                      const ConcurrencyProperties& concurrency)
    {
        return ManagedPtr<Servant>(std::make_shared<Servant>(
            createServantCore(session_, Traits::binding(), communication, concurrency)));
    }

    // A new object, published at once with version 1 and `attributes` (the class's Attributes) as
    // its first state, so that subscribers discover it with those values: how a replay brings back
    // an object as it was recorded.
    template <class Attributes>
    ManagedPtr<Servant> createServant(const CommunicationProperties& communication,
                                      const ConcurrencyProperties& concurrency, const Attributes& attributes)
    {
        using State = typename Servant::StateType;
        return ManagedPtr<Servant>(std::make_shared<Servant>(createServantCore(
            session_, Traits::binding(), communication, concurrency,
            [&attributes](const SDOid& id) { return std::make_shared<State>(id, 1, attributes); })));
    }

    SmartPtr<PublicationInfo> getPublicationInfo() const { return info_; }

private:
    std::shared_ptr<SessionState> session_;
    SmartPtr<PublicationInfo> info_;
};

}  // namespace ORVA::Middleware::SDO
