/*
 * Builds the pieces the middleware tests share: Member joins an execution and pumps its session's
 * callbacks on the calling thread, and recordingSubscription makes subscription information whose
 * discovery, state change and destruction factories all write into one Recorder. Each factory
 * gives every proxy a RecordingCallback that appends one Event when the session runs it. Events
 * therefore appear only while a test pumps, through pumpUntil or pumpFor. The test then reads them
 * back in order with kinds() or count().
 */
#pragma once
// Shared pieces of the middleware tests, which run on a LocalRange: a joined session, and
// subscriptions that record every callback they get.

#include "support/localrange.h"
#include "middleware/middleware.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace rangetest {

using namespace std::chrono_literals;
using ORVA::Middleware::ManagedPtr;
using ORVA::Middleware::SmartPtr;
using namespace vkrsim::test;

// One run time, its execution and one session.
struct Member {
    // Members are destroyed in reverse order, so the session is released first and the runtime
    // last.
    SmartPtr<ORVA::Middleware::Runtime> runtime;
    ManagedPtr<ORVA::Middleware::Execution> execution;
    ManagedPtr<ORVA::Middleware::Session> session;

    // argc is 2 because the option and its value are two entries; the array ends with a null. The
    // default timeout yields "-joinTimeout" "10000".
    static Member join(const std::string& execution, int joinTimeoutMs = 10000)
    {
        const std::string timeout = std::to_string(joinTimeoutMs);
        int argc = 2;
        const char* argv[] = {"-joinTimeout", timeout.c_str(), nullptr};
        Member m;
        m.runtime = ORVA::Middleware::init(ORVA::Middleware::Configuration(argc, argv, "test", ""));
        m.execution = m.runtime->enterExecution(execution);
        m.session = m.execution->openSession("test session");
        return m;
    }

    // Runs callbacks until `done` holds or `timeout` passes; returns `done()`.
    template <class Predicate>
    bool pumpUntil(Predicate done, std::chrono::milliseconds timeout)
    {
        // The deadline is checked only between calls, so a wait can overrun by the length of one
        // evokeMultipleCallbacks call. done() is evaluated once more at the end, so a predicate
        // that becomes true on the last call still counts.
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (!done() && std::chrono::steady_clock::now() < deadline)
            session->evokeMultipleCallbacks(10000);
        return done();
    }
    void pumpFor(std::chrono::milliseconds period)
    {
        // The predicate never holds, so the session is pumped for the whole period and the result
        // is dropped.
        pumpUntil([] { return false; }, period);
    }
};

// Every callback of one class, in order of execution.
template <class Proxy>
struct Recorder {
    struct Event {
        char kind;  // 'd' discovery, 'c' state change, 'x' destruction
        ManagedPtr<Proxy> proxy;
        // Version and publisher time are read when the callback executes, not when the factory
        // creates it.
        std::uint32_t version;
        std::thread::id thread;
        std::chrono::steady_clock::time_point when;
        std::optional<std::int64_t> published;  // the publisher's time of the event
    };
    std::vector<Event> events;

    // With kinds() "ddcx", count('d') gives 2.
    std::size_t count(char kind) const
    {
        std::size_t n = 0;
        for (const auto& e : events)
            n += e.kind == kind;
        return n;
    }
    // One character per event in execution order, so a test can check a whole sequence such as
    // "dccx" in a single comparison.
    std::string kinds() const
    {
        std::string s;
        for (const auto& e : events)
            s += e.kind;
        return s;
    }
};

template <class Proxy>
class RecordingCallback : public ORVA::Middleware::Callback::Callback {
public:
    // The shared pointer keeps the Recorder alive as long as any callback exists.
    RecordingCallback(std::shared_ptr<Recorder<Proxy>> recorder, char kind, const ManagedPtr<Proxy>& proxy)
        : recorder_(std::move(recorder)), kind_(kind), proxy_(proxy) {}
    void execute() override
    {
        recorder_->events.push_back({kind_, proxy_, proxy_->getPublicationState()->version(),
                                     std::this_thread::get_id(), std::chrono::steady_clock::now(),
                                     proxy_->publisherTime()});
    }

private:
    std::shared_ptr<Recorder<Proxy>> recorder_;
    char kind_;
    ManagedPtr<Proxy> proxy_;
};

template <class Proxy, class Tag>
class RecordingFactory : public virtual ORVA::Middleware::Callback::CallbackFactory<ManagedPtr<Proxy>, Tag> {
public:
    // One factory is made per kind; each create call gives a new callback bound to that proxy and
    // kind.
    RecordingFactory(std::shared_ptr<Recorder<Proxy>> recorder, char kind) : recorder_(std::move(recorder)), kind_(kind) {}
    std::unique_ptr<ORVA::Middleware::Callback::Callback> create(const ManagedPtr<Proxy>& proxy) override
    {
        return std::make_unique<RecordingCallback<Proxy>>(recorder_, kind_, proxy);
    }

private:
    std::shared_ptr<Recorder<Proxy>> recorder_;
    char kind_;
};

// Subscription information of class namespace `Class` (e.g. ORVA::Platform) that records into `recorder`.
template <class SubscriptionInfo, class Proxy>
SmartPtr<SubscriptionInfo> recordingSubscription(const std::shared_ptr<Recorder<Proxy>>& recorder)
{
    namespace cb = ORVA::Middleware::Callback;
    using D = RecordingFactory<Proxy, cb::DiscoveryTag>;
    using S = RecordingFactory<Proxy, cb::StateChangeTag>;
    using X = RecordingFactory<Proxy, cb::DestructionTag>;
    // All three factories share one recorder and tag their events 'd', 'c' and 'x'.
    return SmartPtr<SubscriptionInfo>(new SubscriptionInfo(SmartPtr<D>(new D(recorder, 'd')),
                                                           SmartPtr<S>(new S(recorder, 'c')),
                                                           SmartPtr<X>(new X(recorder, 'x'))));
}

}  // namespace rangetest
