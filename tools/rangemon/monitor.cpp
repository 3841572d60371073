/*
 * Joins one execution as "rangemon", subscribes to each class through its basic implementation,
 * and then dispatches callbacks on the calling thread. The constructor must come first, then
 * subscribeAll, then run: run only delivers what the session has already subscribed to. The record
 * handles kept in members share each record with its subscription.
 */
#include "tools/rangemon/monitor.h"

#include "rangeprogram/middlewareconfiguration.h"

#include <vector>

namespace rangemon {

namespace {

// Microseconds that one evokeMultipleCallbacks waits when nothing is queued: short, so that a
// stop request or the end of the duration is noticed within about 10 ms.
constexpr unsigned long callbackWaitLimit = 10000;

}  // namespace

Monitor::Monitor(const rangeprogram::RangeOptions& range)
{
    // Each step uses the handle made by the step before, so the order is fixed. If a later step
    // throws, the members already set are released by their own destructors.
    pRuntime_ = ORVA::Middleware::init(rangeprogram::middlewareConfiguration(range, "rangemon"));
    pExecution_ = pRuntime_->enterExecution(range.execution);
    pSession_ = pExecution_->openSession("rangemon");
}

template <class CallbackInfo, class SubscriptionInfoImpl>
ORVA::Middleware::SmartPtr<CallbackInfo> Monitor::subscribe(std::ostream& out, std::uint32_t verbosity)
{
    // The subscription gets one handle to the record and the caller keeps the returned one, so the
    // record outlives this call.
    const ORVA::Middleware::SmartPtr<CallbackInfo> info(new CallbackInfo(out, verbosity));
    pSession_->subscribe(ORVA::Middleware::SmartPtr<SubscriptionInfoImpl>(new SubscriptionInfoImpl(info)));
    return info;
}

void Monitor::subscribeAll(std::ostream& out, std::uint32_t verbosity)
{
    namespace Platform = ORVA::Platform::BasicImpl;
    namespace PlatformExtension = ORVA::PlatformExtension::BasicImpl;
    namespace VKRsim = HALC::VKRsim::BasicImpl;
    namespace SceneGenerator = HALC::SceneGenerator::BasicImpl;
    namespace ForceFeedback = HALC::ForceFeedback::BasicImpl;
    pPlatformInfo_ = subscribe<Platform::CallbackInfo, Platform::SubscriptionInfoImpl>(out, verbosity);
    pPlatformExtensionInfo_ =
        subscribe<PlatformExtension::CallbackInfo, PlatformExtension::SubscriptionInfoImpl>(out, verbosity);
    pVKRsimInfo_ = subscribe<VKRsim::CallbackInfo, VKRsim::SubscriptionInfoImpl>(out, verbosity);
    pSceneGeneratorInfo_ =
        subscribe<SceneGenerator::CallbackInfo, SceneGenerator::SubscriptionInfoImpl>(out, verbosity);
    pForceFeedbackInfo_ = subscribe<ForceFeedback::CallbackInfo, ForceFeedback::SubscriptionInfoImpl>(out, verbosity);
}

void Monitor::run(const rangeprogram::StopSignals& stop, std::optional<std::chrono::duration<double>> duration)
{
    // Elapsed time is measured on steady_clock, so a change of the wall clock neither ends nor
    // stretches the run. The stop check comes before the duration check. Either is seen at the
    // next pass, which follows at most one callbackWaitLimit wait plus the callbacks that wait
    // ran.
    const auto start = std::chrono::steady_clock::now();
    while (!stop.poll()) {
        if (duration && std::chrono::steady_clock::now() - start >= *duration)
            break;
        pSession_->evokeMultipleCallbacks(callbackWaitLimit);
    }
}

}  // namespace rangemon
