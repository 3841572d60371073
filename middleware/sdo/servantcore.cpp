/*
 * A servant's DDS side: an Impl holding the session, the class binding, the writer, the identity
 * and the last published state. createServantCore makes the identity and the version 1 state, gets
 * the session's writer and writes that state before the core exists. publish accepts only the next
 * version and replaces the stored state once the write succeeded. Destruction disposes and
 * unregisters the last written state.
 */
#include "middleware/sdo/servantcore.h"

#include "middleware/dds/entity_p.h"
#include "middleware/exceptions.h"
#include "middleware/sdo/sessionstate_p.h"

#include <string>

namespace ORVA::Middleware::SDO {

struct ServantCore::Impl {
    std::shared_ptr<SessionState> session;  // keeps the writer alive
    const ClassBinding* binding;
    dds_entity_t writer;
    SDOid id;
    std::shared_ptr<PublicationStateBase> state;
    CommunicationProperties communication;
    ConcurrencyProperties concurrency;
};

ServantCore::ServantCore(std::unique_ptr<Impl> impl) noexcept : impl_(std::move(impl)) {}

ServantCore::~ServantCore()
{
    // Withdraw: dispose tells subscribers the object is gone, unregister frees the instance so late
    // joiners see nothing of it.
    const ClassBinding& binding = *impl_->binding;
    const dds_entity_t writer = impl_->writer;
    // The last published state is encoded so that dispose and unregister name the same instance
    // its writes did.
    try {
        binding.encode(*impl_->state, [writer](const void* sample) {
            dds_dispose(writer, sample);
            dds_unregister_instance(writer, sample);
        });
    } catch (...) {
        // Nothing to tell from a destructor; the owner's liveliness will lapse all the same.
    }
}

const SDOid& ServantCore::id() const noexcept { return impl_->id; }
std::shared_ptr<PublicationStateBase> ServantCore::state() const noexcept { return impl_->state; }
const CommunicationProperties& ServantCore::communicationProperties() const noexcept { return impl_->communication; }
const ConcurrencyProperties& ServantCore::concurrencyProperties() const noexcept { return impl_->concurrency; }

void ServantCore::publish(std::shared_ptr<PublicationStateBase> next)
{
    // With the current version at 3, only a state of this object with version 4 passes. A null
    // state is refused before anything is written.
    if (!next || next->sdoId() != impl_->id || next->version() != impl_->state->version() + 1)
        throw Exception("ServantCore::publish: state is not the next version of this object");
    impl_->session->execution().runtime().checkIdentity();
    const dds_entity_t writer = impl_->writer;
    // If dds_write raises, the stored state stays at the old version, so a retried commit builds
    // the same next version again.
    impl_->binding->encode(*next, [writer](const void* sample) { dds::check(dds_write(writer, sample), "dds_write"); });
    impl_->state = std::move(next);
}

void prepareWriter(const std::shared_ptr<SessionState>& session, const ClassBinding& binding)
{
    if (!session)
        throw InvalidAccess("makeServantFactory: no session");
    // writerFor returns the writer already made for the class, so each session and class gets one
    // writer however many factories ask.
    session->writerFor(binding);
}

std::shared_ptr<ServantCore> createServantCore(const std::shared_ptr<SessionState>& session,
                                               const ClassBinding& binding,
                                               const CommunicationProperties& communication,
                                               const ConcurrencyProperties& concurrency,
                                               const InitialState& initial)
{
    if (!session)
        throw InvalidAccess("createServant: the factory has no session");
    // Origin of this run time plus a serial raised by one per call.
    const SDOid id = session->newId();
    std::shared_ptr<PublicationStateBase> state = initial ? initial(id) : binding.initialState(id);
    if (!state || state->sdoId() != id || state->version() != 1)
        throw Exception("createServant: the initial state is not version 1 of the new object");
    auto impl = std::unique_ptr<ServantCore::Impl>(new ServantCore::Impl{
        session, &binding, session->writerFor(binding), id, std::move(state), communication, concurrency});
    const dds_entity_t writer = impl->writer;
    // If this write raises, no ServantCore is made, so no dispose follows for this object.
    binding.encode(*impl->state, [writer](const void* sample) { dds::check(dds_write(writer, sample), "dds_write"); });
    return std::make_shared<ServantCore>(std::move(impl));
}

}  // namespace ORVA::Middleware::SDO
