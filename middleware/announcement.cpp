/*
 * Publishes and awaits execution announcements on one DDS topic. An ExecutionManager writes a
 * sample when it is built, carrying its execution name and a random 64-bit manager id. When it is
 * destroyed, it disposes and unregisters that instance. waitForAnnouncement opens a reader on the
 * same topic for any participant and polls it until an alive sample with the wanted name arrives
 * or the timeout runs out. Both go through checkAllowed, which turns a security refusal into an
 * Exception naming the use and passes every other return code to dds::check.
 */
#include "middleware/announcement_p.h"

#include "Announcement.h"
#include "middleware/dds/entity_p.h"
#include "middleware/dds/qos_p.h"
#include "middleware/exceptions.h"
#include "middleware/executionmanager.h"
#include "middleware/runtimestate_p.h"

#include <random>

namespace ORVA::Middleware {

namespace {

const char* const kTopic = "ORVA_ExecutionAnnouncement";

// A secure range grants every application the reading of announcements, and the managers the
// writing: anything else is a permissions document of another making.
dds_return_t checkAllowed(dds_return_t rc, const char* call, const char* use)
{
    // Tested before dds::check so that this refusal gets its own message. For example, use "read"
    // gives "…may not read execution announcements…".
    if (rc == DDS_RETCODE_NOT_ALLOWED_BY_SECURITY)
        throw Exception(std::string("Security - this application may not ") + use +
                        " execution announcements: its permissions do not allow it");
    return dds::check(rc, call);
}

dds_entity_t announcementTopic(dds_entity_t participant, const char* use)
{
    return checkAllowed(dds_create_topic(participant, &ORVA_Middleware_IDL_ExecutionAnnouncement_desc, kTopic,
                                         nullptr, nullptr),
                        "dds_create_topic", use);
}

}  // namespace

bool waitForAnnouncement(dds_entity_t participant, const std::string& name, std::chrono::milliseconds timeout)
{
    const dds::Qos qos = dds::stateReaderQos();
    const dds::Entity topic(announcementTopic(participant, "read"));
    const dds::Entity reader(
        checkAllowed(dds_create_reader(participant, topic.get(), qos.get(), nullptr), "dds_create_reader", "read"));
    const dds::Entity waitset(dds::check(dds_create_waitset(participant), "dds_create_waitset"));
    const dds_entity_t condition =
        dds::check(dds_create_readcondition(reader.get(), DDS_ANY_STATE), "dds_create_readcondition");
    dds::check(dds_waitset_attach(waitset.get(), condition, 0), "dds_waitset_attach");

    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (true) {
        void* samples[16] = {nullptr};
        dds_sample_info_t infos[16];
        // Takes, and so removes, at most 16 samples per pass. If more are waiting, the condition
        // stays triggered and the next pass takes them without blocking.
        const dds_return_t n = dds::check(dds_take(reader.get(), samples, infos, 16, 16), "dds_take");
        bool found = false;
        for (dds_return_t i = 0; i < n; ++i) {
            const auto* a = static_cast<const ORVA_Middleware_IDL_ExecutionAnnouncement*>(samples[i]);
            // Only valid samples of an alive instance count, so an announcement its manager has
            // disposed does not.
            if (infos[i].valid_data && infos[i].instance_state == DDS_IST_ALIVE && a->name && name == a->name)
                found = true;
        }
        // Loaned samples go back only when some were taken.
        if (n > 0)
            dds_return_loan(reader.get(), samples, n);
        if (found)
            return true;
        const auto left = deadline - std::chrono::steady_clock::now();
        // A zero timeout still takes once before it returns false.
        if (left <= std::chrono::steady_clock::duration::zero())
            return false;
        // The wait's result is not examined. Whether it triggered or timed out, the loop takes
        // again and then tests the deadline.
        dds_waitset_wait(waitset.get(), nullptr, 0,
                         std::chrono::duration_cast<std::chrono::nanoseconds>(left).count());
    }
}

struct ExecutionManager::Impl {
    std::shared_ptr<RuntimeState> runtime;
    std::string name;
    dds::Entity writer;
    ORVA_Middleware_IDL_ExecutionAnnouncement sample{};
};

ExecutionManager::ExecutionManager(const Configuration& configuration, const std::string& executionName)
    : impl_(std::make_unique<Impl>())
{
    ExecutionState::checkName(executionName);
    impl_->runtime = std::make_shared<RuntimeState>(configuration);
    impl_->name = executionName;
    dds::Qos qos = dds::stateWriterQos();
    // With autodispose on, unregistering an instance also disposes it.
    dds_qset_writer_data_lifecycle(qos.get(), true);
    const dds_entity_t participant = impl_->runtime->participant();
    impl_->writer = dds::Entity(checkAllowed(
        dds_create_writer(participant, announcementTopic(participant, "write"), qos.get(), nullptr),
        "dds_create_writer", "write"));
    std::random_device device;
    impl_->sample.name = const_cast<char*>(impl_->name.c_str());  // dds_write only reads it
    // Two 32-bit draws make the 64-bit id, the first one as the high half.
    impl_->sample.managerId = (static_cast<std::uint64_t>(device()) << 32) | device();
    dds::check(dds_write(impl_->writer.get(), &impl_->sample), "dds_write");
}

ExecutionManager::~ExecutionManager()
{
    if (impl_->writer.get() > 0) {
        // Disposing the announced instance makes it not alive, so a later waitForAnnouncement no
        // longer counts it.
        dds_dispose(impl_->writer.get(), &impl_->sample);
        dds_unregister_instance(impl_->writer.get(), &impl_->sample);
    }
}

const std::string& ExecutionManager::executionName() const noexcept
{
    return impl_->name;
}

}  // namespace ORVA::Middleware
