#include "rangelink/sessionthread.h"

#include "basicimpl/mission/missionbasic.h"
#include "basicimpl/platform/platformbasic.h"
#include "stateblock/inputsignal.h"
#include "stateblock/stateblock.h"
#include "desktop/messagebox.h"
#include "middleware/middleware.h"
#include "rangeprogram/middlewareconfiguration.h"
#include "rangeconfig/configurationfile.h"
#include "rangelink/platformtracking.h"
#include "rangelink/vkrsimpublication.h"

#include <cstdint>
#include <exception>
#include <iostream>
#include <string>

using ORVA::Middleware::ManagedPtr;
using ORVA::Middleware::SmartPtr;

using namespace rangelink;

namespace {

// Both basic-implementation libraries load with the program, whatever the linker keeps of the
// session thread's calls into them: copy their link-forcing integers at static initialisation.
[[maybe_unused]] const std::int32_t platformLibraryLinked = basicImpl_ORVA_Platform_v3_1_forceThisLibraryToBeLinked;
[[maybe_unused]] const std::int32_t missionLibraryLinked = basicImpl_HALC_VKRsim_v4_forceThisLibraryToBeLinked;

constexpr const char* kConfigurationFileName = "config.txt";
constexpr std::uint32_t kCallbackVerbosity = 3;         // full attribute dumps
constexpr unsigned long kCallbackLimitMicroseconds = 10000;

// While the cycle runs, a move of the operator's knob or slider ends the cycle's wait for range
// events, so the pass publishes it at once rather than up to 10 ms later.
class WaitInterruption final : public stateblock::InputListener {
public:
    explicit WaitInterruption(ORVA::Middleware::Session& session) : session_(session)
    {
        stateblock::operatorInput().attach(*this);
    }
    ~WaitInterruption() { stateblock::operatorInput().detach(*this); }
    WaitInterruption(const WaitInterruption&) = delete;
    WaitInterruption& operator=(const WaitInterruption&) = delete;
    void inputChanged() noexcept override { session_.interruptWait(); }

private:
    ORVA::Middleware::Session& session_;
};

std::string describe(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown failure";
    }
}

// One session from joining to leaving. Locals are declared in order of creation, so that leaving
// the function releases them backwards: the VKRsim object is withdrawn first, the run time goes
// last.
void runSession()
{
    SmartPtr<ORVA::Middleware::Runtime> pORVAmiddlewareRuntime_;
    ManagedPtr<ORVA::Middleware::Execution> pExecution_;
    ManagedPtr<ORVA::Middleware::Session> pSession_;
    rangeconfig::LtpFrameHandle pLTPSRF_;
    ConfigurationFile config_;
    SmartPtr<ORVA::Platform::BasicImpl::CallbackInfo> pCallbackInfo;
    SmartPtr<ORVA::Platform::BasicImpl::SubscriptionInfoImpl> pSubscriptionInfo;
    VKRsimPublication publication;  // pPublicationInfo, pServantFactory, pVKRsimServant

    try {
        config_.setFileName(kConfigurationFileName);
        config_.read();
        std::string sExecutionName = config_.getExecutionName();
        std::string sSessionName = config_.getSessionName();
        std::string sInitRef = config_.getInitRef();

        const ORVA::Middleware::Configuration orvaMiddlewareConfiguration = rangeprogram::middlewareConfiguration(
            sInitRef, sExecutionName, sSessionName, std::string(), config_.getSecurityDirectory());
        pORVAmiddlewareRuntime_ = ORVA::Middleware::init(orvaMiddlewareConfiguration);
        pExecution_ = pORVAmiddlewareRuntime_->enterExecution(sExecutionName);
        pSession_ = pExecution_->openSession(sSessionName);
    } catch (...) {
        // The box says that the join failed; the console says why (a refused security directory
        // is only ever told here).
        std::cerr << "Join ORVA - " << describe(std::current_exception()) << std::endl;
        desktop::showMessageBox("Unable to join ORVA Execution", "Error!");
        return;
    }

    // Past joining every failure is caught as well: the operator is told what failed, what exists
    // is released in order (the VKRsim object withdrawn, the execution left), and Join can be
    // used again.
    try {
        pCallbackInfo = SmartPtr<ORVA::Platform::BasicImpl::CallbackInfo>(
            new ORVA::Platform::BasicImpl::CallbackInfo(std::cout, kCallbackVerbosity));
        pSubscriptionInfo = SmartPtr<ORVA::Platform::BasicImpl::SubscriptionInfoImpl>(
            new ORVA::Platform::BasicImpl::SubscriptionInfoImpl(pCallbackInfo));
        pSession_->subscribe(pSubscriptionInfo);

        pLTPSRF_ = rangeconfig::setUpFrame(config_);
        createVKRsim(*pSession_, publication);

        PassNotes notes(std::cerr);
        const WaitInterruption interruption(*pSession_);  // gone before the session is released
        UutChoice uut(config_.getUUTcallSign(), std::cerr, UutChoice::Clock::now());
        do {
            pSession_->evokeMultipleCallbacks(kCallbackLimitMicroseconds);
            if (!pCallbackInfo->getDiscoveredSDOlist().empty())
                trackPlatforms(*pCallbackInfo, pLTPSRF_, publication.pVKRsimServant, std::cout, notes, uut);
            uut.endCycle(UutChoice::Clock::now());
        } while (!stateBlock.stopSession);
    } catch (...) {
        const std::string what = describe(std::current_exception());
        desktop::showMessageBox("ORVA session failed: " + what, "Error!", desktop::MessageIcon::Error);
    }

    // Release in the order of leaving: object, factory, publication and subscription
    // information, callback record, frame, session, execution, run time.
    publication.pVKRsimServant.reset();
    publication.pServantFactory.reset();
    publication.pPublicationInfo.reset();
    pSubscriptionInfo.reset();
    pCallbackInfo.reset();
    pLTPSRF_.reset();
    pSession_.reset();
    pExecution_.reset();
    pORVAmiddlewareRuntime_.reset();
}

}  // namespace

ACE_THR_FUNC_RETURN sessionThread(void*)
{
    desktop::showMessageBox("From Orva Subscriber", "");
    runSession();
    return 0;
}
