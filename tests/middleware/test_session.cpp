// Sessions across real processes: discovery, state changes, withdrawal, death of the owner, late
// joiners, separation of executions, and where and when callbacks run.

#include "support/isolation.h"
#include "models/platform/platform.h"
#include "tests/middleware/rangefixture.h"

#include <csignal>
#include <set>

using namespace rangetest;
using namespace std::chrono_literals;
using ORVA::Middleware::Exception;
using ORVA::Platform::Proxy;
using PlatformRecorder = Recorder<Proxy>;

namespace {

SmartPtr<ORVA::Platform::SubscriptionInfo> recordPlatforms(const std::shared_ptr<PlatformRecorder>& recorder)
{
    // Binds the generic recordingSubscription helper to the Platform class.
    return recordingSubscription<ORVA::Platform::SubscriptionInfo>(recorder);
}

// Collects the raw proxy pointers of the events of one kind. The set collapses repeats, so its
// size is the number of distinct objects, with pointer identity standing for object identity.
std::set<Proxy*> distinctProxies(const PlatformRecorder& r, char kind)
{
    std::set<Proxy*> s;
    for (const auto& e : r.events)
        if (e.kind == kind)
            s.insert(e.proxy.get());
    return s;
}

}  // namespace

TEST(Execution, EnterRaisesForEmptyAndPatternNames)
{
    VKRSIM_REQUIRE_ISOLATED_NETWORK();
    // An empty argument list, because no manager or transport options are needed for the name
    // check.
    int argc = 0;
    const char* argv[] = {nullptr};
    auto runtime = ORVA::Middleware::init(ORVA::Middleware::Configuration(argc, argv, "", ""));
    // Empty names and names with glob or escape characters must be refused. SCOPED_TRACE tags any
    // failure with the name that caused it.
    for (const char* name : {"", "range*", "range?", "a[bc]", "back\\slash"}) {
        SCOPED_TRACE(name);
        EXPECT_THROW(runtime->enterExecution(name), Exception);
    }
}

TEST(Execution, EnterRaisesWithoutManagerAndSucceedsWithOne)
{
    VKRSIM_REQUIRE_ISOLATED_NETWORK();
    LocalRange range("middleware");
    const std::string& name = range.execution();
    const auto started = std::chrono::steady_clock::now();
    try {
        // The second argument bounds the join; 800 keeps the failure quick. The error text must
        // name the execution.
        Member::join(name, 800);
        FAIL() << "joined an execution nobody manages";
    } catch (const Exception& e) {
        EXPECT_NE(std::string::npos, std::string(e.what()).find(name)) << e.what();
    }
    // The join must have waited out most of its 800 limit, and not failed at once merely because
    // no manager answered yet.
    EXPECT_GE(std::chrono::steady_clock::now() - started, 750ms);

    // With a manager of the same name running, the same join now succeeds.
    range.startManager();
    Member member = Member::join(name);
    EXPECT_EQ(name, member.execution->getName());

    // A manager of another name does not stand for this one.
    EXPECT_THROW(Member::join(name + ".other", 800), Exception);
}

TEST(Session, SubscriberInAnotherProcessFollowsObjectsUntilWithdrawal)
{
    VKRSIM_REQUIRE_ISOLATED_NETWORK();
    LocalRange range("middleware");
    const std::string& name = range.execution();
    range.startManager();
    Member member = Member::join(name);
    auto recorder = std::make_shared<PlatformRecorder>();
    member.session->subscribe(recordPlatforms(recorder));

    // The peer publishes three objects and makes no updates, so every event must carry version 1.
    const Peer& peer = range.startPeer("orva-test-peer", {"--execution", name, "--count", "3", "--updates", "0"});
    ASSERT_TRUE(member.pumpUntil([&] { return recorder->count('d') == 3; }, 10s)) << recorder->kinds();
    for (const auto& e : recorder->events)
        EXPECT_EQ(1u, e.version);

    // Discovered objects are distinct; their handles compare equal to themselves only.
    EXPECT_EQ(3u, distinctProxies(*recorder, 'd').size());

    // SIGTERM lets the peer withdraw its objects itself, unlike the SIGKILL test below.
    peer.process->signal(SIGTERM);
    ASSERT_TRUE(member.pumpUntil([&] { return recorder->count('x') == 3; }, 5s)) << recorder->kinds();
    // The proxies withdrawn must be exactly the ones discovered, compared as sets of pointers.
    EXPECT_EQ(distinctProxies(*recorder, 'd'), distinctProxies(*recorder, 'x'));
    EXPECT_TRUE(peer.waitFor("withdrawn"));
    // Pumping a little longer gives a late, duplicate discovery time to show up before the count
    // is checked.
    member.pumpFor(300ms);
    EXPECT_EQ(3u, recorder->count('d')) << "an object was discovered twice: " << recorder->kinds();
}

TEST(Session, StateChangesCarryTheVersionOfEachCommit)
{
    VKRSIM_REQUIRE_ISOLATED_NETWORK();
    LocalRange range("middleware");
    const std::string& name = range.execution();
    range.startManager();
    Member member = Member::join(name);
    auto recorder = std::make_shared<PlatformRecorder>();
    member.session->subscribe(recordPlatforms(recorder));

    // Keep-last-1 may fold updates together, but the final version always arrives and versions only
    // grow.
    range.startPeer("orva-test-peer", {"--execution", name, "--count", "1", "--updates", "6"});
    ASSERT_TRUE(member.pumpUntil(
        [&] { return !recorder->events.empty() && recorder->events.back().version == 7; }, 10s));
    EXPECT_EQ('d', recorder->events.front().kind);
    // Every event after the first discovery must be a change, and the versions must rise strictly.
    for (std::size_t i = 1; i < recorder->events.size(); ++i) {
        EXPECT_EQ('c', recorder->events[i].kind);
        EXPECT_GT(recorder->events[i].version, recorder->events[i - 1].version);
    }
    const auto state = recorder->events.back().proxy->getPublicationState();
    // The final state holds the peer's sixth update, damageState 6.
    EXPECT_EQ("P1", state->get_callSign());
    EXPECT_EQ(6, state->get_damageState());
}

TEST(Session, ObjectStartsWithGivenAttributesAndEventsCarryThePublishersTime)
{
    VKRSIM_REQUIRE_ISOLATED_NETWORK();
    LocalRange range("middleware");
    const std::string& name = range.execution();
    range.startManager();
    Member publisher = Member::join(name);
    // Publisher and subscriber are separate Members, so the servant's session differs from the
    // subscribing one.
    Member subscriber = Member::join(name);
    auto recorder = std::make_shared<PlatformRecorder>();
    subscriber.session->subscribe(recordPlatforms(recorder));

    const auto now = [] {
        // Nanoseconds since the system clock's epoch, the same unit the test compares against each
        // event's published time.
        return std::chrono::duration_cast<std::chrono::nanoseconds>(
                   std::chrono::system_clock::now().time_since_epoch()).count();
    };
    auto factory = publisher.session->makeServantFactory<ORVA::Platform::ServantTraits>(
        SmartPtr<ORVA::Platform::PublicationInfo>(new ORVA::Platform::PublicationInfo(
            SmartPtr<ORVA::Platform::RemoteMethodsFactoryInterface>(new ORVA::Platform::RemoteMethodsFactoryInterface()))));
    ORVA::Platform::Attributes attributes;
    attributes.callSign = "R1";
    attributes.damageState = 4;
    // Reading the clock before and after createServant brackets the creation, so the discovery's
    // published time must fall between the two readings.
    const std::int64_t beforeCreation = now();
    auto servant = factory->createServant(ORVA::Middleware::CommunicationProperties(1),
                                          ORVA::Middleware::ConcurrencyProperties(1), attributes);
    const std::int64_t afterCreation = now();
    ASSERT_TRUE(subscriber.pumpUntil([&] { return recorder->count('d') == 1; }, 10s));
    // The extra 200 ms lets a change sent right after creation arrive; kinds() must still be only
    // "d".
    subscriber.pumpFor(200ms);
    // Discovered with the given values at version 1, and nothing published before them.
    ASSERT_EQ("d", recorder->kinds());
    const auto& discovery = recorder->events.front();
    EXPECT_EQ(1u, discovery.version);
    EXPECT_EQ("R1", discovery.proxy->getPublicationState()->get_callSign());
    EXPECT_EQ(4, discovery.proxy->getPublicationState()->get_damageState());
    // published is optional, so it is asserted before it is dereferenced below.
    ASSERT_TRUE(discovery.published);
    EXPECT_GE(*discovery.published, beforeCreation);
    EXPECT_LE(*discovery.published, afterCreation);

    const std::int64_t beforeWithdrawal = now();
    // Dropping the last handle to the servant withdraws the object. The withdrawal must carry a
    // publisher time at or after this point.
    servant = {};
    ASSERT_TRUE(subscriber.pumpUntil([&] { return recorder->count('x') == 1; }, 5s));
    ASSERT_TRUE(recorder->events.back().published);
    EXPECT_GE(*recorder->events.back().published, beforeWithdrawal);
}

TEST(Session, OwnerKilledIsSeenDestroyedWithinOneAndAHalfSeconds)
{
    VKRSIM_REQUIRE_ISOLATED_NETWORK();
    LocalRange range("middleware");
    const std::string& name = range.execution();
    range.startManager();
    Member member = Member::join(name);
    auto recorder = std::make_shared<PlatformRecorder>();
    member.session->subscribe(recordPlatforms(recorder));

    // Two objects, and SIGKILL below, so the peer cannot withdraw them; the subscriber must notice
    // the owner's death on its own.
    const Peer& peer = range.startPeer("orva-test-peer", {"--execution", name, "--count", "2"});
    ASSERT_TRUE(member.pumpUntil([&] { return recorder->count('d') == 2; }, 10s));
    const auto killed = std::chrono::steady_clock::now();
    peer.process->signal(SIGKILL);
    ASSERT_TRUE(member.pumpUntil([&] { return recorder->count('x') == 2; }, 5s)) << recorder->kinds();
    for (const auto& e : recorder->events) {
        if (e.kind == 'x') {
            // e.when is when the recorder saw the event on the steady clock. Each destruction must
            // follow the kill by under 1.5 seconds.
            EXPECT_LT(e.when - killed, 1500ms);
        }
    }
}

TEST(Session, LateJoinerDiscoversExistingObjectsWithCurrentState)
{
    VKRSIM_REQUIRE_ISOLATED_NETWORK();
    LocalRange range("middleware");
    const std::string& name = range.execution();
    range.startManager();
    // Two objects, each updated four times, so each ends at version 5. The member joins only after
    // the peer reports ready.
    const Peer& peer = range.startPeer("orva-test-peer", {"--execution", name, "--count", "2", "--updates", "4"});
    ASSERT_TRUE(peer.waitFor("ready"));

    Member member = Member::join(name);
    auto recorder = std::make_shared<PlatformRecorder>();
    member.session->subscribe(recordPlatforms(recorder));
    ASSERT_TRUE(member.pumpUntil([&] { return recorder->count('d') == 2; }, 10s));
    member.pumpFor(300ms);
    // "dd" means a late joiner gets one discovery per object already at the current state, with no
    // replayed changes.
    EXPECT_EQ("dd", recorder->kinds());
    std::set<std::string> callSigns;
    for (const auto& e : recorder->events) {
        EXPECT_EQ(5u, e.version);
        callSigns.insert(e.proxy->getPublicationState()->get_callSign());
    }
    // Each object is identified by its call sign, P1 and P2.
    EXPECT_EQ((std::set<std::string>{"P1", "P2"}), callSigns);
}

TEST(Session, ObjectsOfAnotherExecutionAreNeverSeen)
{
    VKRSIM_REQUIRE_ISOLATED_NETWORK();
    LocalRange range("middleware");
    const std::string& mine = range.execution();
    const std::string other = mine + ".other";
    range.startManager();
    // A second manager runs a second execution whose name differs only by a suffix.
    range.startManagerFor(other);
    Member member = Member::join(mine);
    Member witness = Member::join(other);
    auto seen = std::make_shared<PlatformRecorder>(), witnessed = std::make_shared<PlatformRecorder>();
    member.session->subscribe(recordPlatforms(seen));
    witness.session->subscribe(recordPlatforms(witnessed));

    range.startPeer("orva-test-peer", {"--execution", other, "--count", "2"});
    // The witness in the other execution proves the peer's objects were published, so an empty
    // `seen` is not just a slow peer.
    ASSERT_TRUE(witness.pumpUntil([&] { return witnessed->count('d') == 2; }, 10s));
    member.pumpFor(500ms);
    EXPECT_EQ("", seen->kinds());
}

TEST(Session, OwnObjectsAreSeenByOtherSessionsOnly)
{
    VKRSIM_REQUIRE_ISOLATED_NETWORK();
    LocalRange range("middleware");
    const std::string& name = range.execution();
    range.startManager();
    Member member = Member::join(name);
    // A second session of the same member, opened on the same execution.
    auto otherSession = member.execution->openSession("second");
    auto own = std::make_shared<PlatformRecorder>(), other = std::make_shared<PlatformRecorder>();
    member.session->subscribe(recordPlatforms(own));
    otherSession->subscribe(recordPlatforms(other));

    using namespace ORVA::Platform;
    auto info = SmartPtr<PublicationInfo>(new PublicationInfo(SmartPtr<RemoteMethodsFactoryInterface>(
        new RemoteMethodsFactoryInterface())));
    auto servant = member.session->makeServantFactory<ServantTraits>(info)->createServant(
        ORVA::Middleware::CommunicationProperties(1), ORVA::Middleware::ConcurrencyProperties(1));
    // The publishing side reads its own counter at once: 1 at creation, 2 after one commit.
    EXPECT_EQ(1u, servant->getPublicationState()->get_ORVA_Platform_VersionCounter());
    auto updater = servant->createUpdater();
    updater->set_callSign("Self");
    servant->commitUpdater(std::move(updater));
    EXPECT_EQ(2u, servant->getPublicationState()->get_ORVA_Platform_VersionCounter());

    const auto deadline = std::chrono::steady_clock::now() + 5s;
    // Waits for the other session to reach version 2, since it may first see version 1 or only the
    // final state.
    while ((other->events.empty() || other->events.back().version < 2) && std::chrono::steady_clock::now() < deadline)
        otherSession->evokeMultipleCallbacks(10000);
    ASSERT_FALSE(other->events.empty());
    // Both sides report the same SDO id, so they refer to the same object.
    EXPECT_EQ(servant->getSDOid(), other->events.back().proxy->getSDOid());
    EXPECT_EQ("Self", other->events.back().proxy->getPublicationState()->get_callSign());
    member.pumpFor(300ms);
    // The owning session hears nothing of its own object, neither discovery nor change.
    EXPECT_EQ("", own->kinds());

    // Releasing the servant withdraws the object, and the other session must see exactly one
    // withdrawal.
    servant.reset();
    const auto gone = std::chrono::steady_clock::now() + 5s;
    while (other->count('x') == 0 && std::chrono::steady_clock::now() < gone)
        otherSession->evokeMultipleCallbacks(10000);
    EXPECT_EQ(1u, other->count('x'));
}

TEST(Session, EvokeRunsCallbacksOnCallerAndWaitsOnlyWhenIdle)
{
    VKRSIM_REQUIRE_ISOLATED_NETWORK();
    LocalRange range("middleware");
    const std::string& name = range.execution();
    range.startManager();
    Member member = Member::join(name);
    // No subscription yet: still a wait of the full limit, not a spin.
    auto before = std::chrono::steady_clock::now();
    // The limit is in microseconds: 200000 is 200 ms. Even with no subscription, the call returns
    // 0 only after waiting out that limit.
    EXPECT_EQ(0u, member.session->evokeMultipleCallbacks(200000));
    EXPECT_GE(std::chrono::steady_clock::now() - before, 195ms);

    auto recorder = std::make_shared<PlatformRecorder>();
    member.session->subscribe(recordPlatforms(recorder));

    // Nothing queued: waits for about its limit.
    before = std::chrono::steady_clock::now();
    EXPECT_EQ(0u, member.session->evokeMultipleCallbacks(300000));
    const auto idle = std::chrono::steady_clock::now() - before;
    EXPECT_GE(idle, 295ms);
    // The upper bound shows the idle wait ends near its limit and does not run much past it.
    EXPECT_LT(idle, 600ms);

    const Peer& peer = range.startPeer("orva-test-peer", {"--execution", name, "--count", "3"});
    ASSERT_TRUE(peer.waitFor("ready"));
    // The pause lets the three discoveries arrive and queue, so the next call finds work waiting.
    std::this_thread::sleep_for(500ms);  // let the samples arrive and queue up

    // Events queued: returns at once although the limit is long, having run them here.
    before = std::chrono::steady_clock::now();
    // A five-second limit, yet the call must return within a second having run at least one
    // callback, because work was already queued.
    const std::size_t ran = member.session->evokeMultipleCallbacks(5000000);
    EXPECT_LT(std::chrono::steady_clock::now() - before, 1s);
    EXPECT_GE(ran, 1u);
    // Drains the remaining discoveries until all three are recorded.
    ASSERT_TRUE(member.pumpUntil([&] { return recorder->count('d') == 3; }, 5s));

    // A callback run elsewhere would show another thread; callers on two threads in turn each see
    // only their own.
    std::thread::id other;
    // The worker triggers the withdrawals and pumps them itself. Discoveries were pumped on the
    // main thread, so each event must carry the thread that called evokeMultipleCallbacks.
    std::thread worker([&] {
        other = std::this_thread::get_id();
        peer.process->signal(SIGTERM);
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        while (recorder->count('x') < 3 && std::chrono::steady_clock::now() < deadline)
            member.session->evokeMultipleCallbacks(10000);
    });
    // Joining orders the worker's write of `other` before the comparisons below read it.
    worker.join();
    ASSERT_EQ(3u, recorder->count('x'));
    for (const auto& e : recorder->events)
        EXPECT_EQ(e.kind == 'x' ? other : std::this_thread::get_id(), e.thread) << e.kind;
}

namespace {

class Raising : public ORVA::Middleware::Callback::Callback {
public:
    // Every callback made from this class throws when it runs.
    void execute() override { throw std::runtime_error("callback failed"); }
};

class RaisingDiscovery : public virtual ORVA::Platform::DiscoveryCallbackFactory {
public:
    // Returns a throwing callback for every discovered proxy.
    std::unique_ptr<ORVA::Middleware::Callback::Callback> create(const ORVA::Platform::ProxyHandle&) override
    {
        return std::make_unique<Raising>();
    }
};

}  // namespace

TEST(Session, RaisingCallbackLeavesTheRestQueued)
{
    VKRSIM_REQUIRE_ISOLATED_NETWORK();
    LocalRange range("middleware");
    const std::string& name = range.execution();
    range.startManager();
    Member member = Member::join(name);
    auto recorder = std::make_shared<PlatformRecorder>();
    auto info = recordPlatforms(recorder);
    member.session->subscribe(info);
    // Two objects and one update each. The discoveries queue up while nothing pumps before the
    // factory is swapped.
    const Peer& peer = range.startPeer("orva-test-peer", {"--execution", name, "--count", "2", "--updates", "1"});
    ASSERT_TRUE(peer.waitFor("ready"));
    std::this_thread::sleep_for(500ms);

    // The factory is swapped after the discoveries queued, so the throwing factory still handles
    // them when they run.
    info->setDiscoveryCallbackFactory(SmartPtr<ORVA::Platform::DiscoveryCallbackFactory>(new RaisingDiscovery()));
    // The exception leaves evokeMultipleCallbacks. A second call throws again for the other
    // object's discovery, so the first failure did not drop the rest of the queue.
    EXPECT_THROW(member.session->evokeMultipleCallbacks(10000), std::runtime_error);
    // The other object's discovery was not lost with the failure.
    EXPECT_THROW(member.session->evokeMultipleCallbacks(10000), std::runtime_error);
    member.pumpFor(200ms);
    // The recording factory is no longer used for these discoveries, so the recorder stays empty.
    EXPECT_EQ("", recorder->kinds());
}

// Another thread may cut a session's wait short, during the wait or before it; the wait then
// returns although nothing was delivered.
TEST(Session, InterruptEndsTheWaitFromAnotherThread)
{
    VKRSIM_REQUIRE_ISOLATED_NETWORK();
    LocalRange range("middleware");
    range.startManager();
    Member member = Member::join(range.execution());
    // Sixty million microseconds: one minute.
    constexpr unsigned long kMinute = 60000000;
    const auto started = std::chrono::steady_clock::now();
    // The interrupter fires 200 ms into a wait of one minute; evokeMultipleCallbacks must return 0
    // well before its limit.
    std::thread interrupter([&] {
        std::this_thread::sleep_for(200ms);
        member.session->interruptWait();
    });
    EXPECT_EQ(0u, member.session->evokeMultipleCallbacks(kMinute));
    interrupter.join();
    // An interrupt made before a wait must end that next wait too.
    member.session->interruptWait();
    EXPECT_EQ(0u, member.session->evokeMultipleCallbacks(kMinute));
    // Thirty seconds is far below the two one-minute limits, so passing this check requires both
    // waits to have been cut short.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 30s);
}

TEST(Execution, InitReferenceChoosesDomainAndUnicastPeers)
{
    VKRSIM_REQUIRE_ISOLATED_NETWORK();
    LocalRange range("middleware");
    const std::string& name = range.execution();
    range.startManager("dds:5@127.0.0.1");
    const auto join = [&](const char* ref) {
        int argc = 4;
        // argc counts the four options; the trailing null ends the array.
        const char* argv[] = {"-ORBdefaultInitRef", ref, "-joinTimeout", "5000", nullptr};
        auto runtime = ORVA::Middleware::init(ORVA::Middleware::Configuration(argc, argv, "test", ""));
        return runtime->enterExecution(name);
    };
    EXPECT_EQ(name, join("dds:5@127.0.0.1")->getName());
    // The same execution name in the default domain is another range.
    int argc = 4;
    // dds:0 selects the default domain, where no manager of this name runs, so entering fails
    // after 800.
    const char* argv[] = {"-ORBdefaultInitRef", "dds:0", "-joinTimeout", "800", nullptr};
    auto other = ORVA::Middleware::init(ORVA::Middleware::Configuration(argc, argv, "test", ""));
    EXPECT_THROW(other->enterExecution(name), Exception);
    // An init reference with a host that cannot be resolved must throw too.
    EXPECT_THROW(join("dds:5@no such host"), Exception);
}

TEST(Session, SecondSubscriptionReplacesTheFirst)
{
    VKRSIM_REQUIRE_ISOLATED_NETWORK();
    LocalRange range("middleware");
    const std::string& name = range.execution();
    range.startManager();
    Member member = Member::join(name);
    auto first = std::make_shared<PlatformRecorder>(), second = std::make_shared<PlatformRecorder>();
    // The first subscription sees the object's discovery before it is replaced.
    member.session->subscribe(recordPlatforms(first));
    const Peer& peer = range.startPeer("orva-test-peer", {"--execution", name, "--count", "1"});
    ASSERT_TRUE(member.pumpUntil([&] { return first->count('d') == 1; }, 10s));

    // The second subscribe replaces the first instead of adding to it.
    member.session->subscribe(recordPlatforms(second));
    peer.process->signal(SIGTERM);
    ASSERT_TRUE(member.pumpUntil([&] { return second->count('x') == 1; }, 5s)) << second->kinds();
    // The known object stays known: no second discovery, and the old information hears nothing more.
    EXPECT_EQ("x", second->kinds());
    EXPECT_EQ("d", first->kinds());
    // Both recorders hold the same proxy, so replacing the subscription kept the object known and
    // did not rediscover it.
    EXPECT_EQ(first->events[0].proxy, second->events[0].proxy);
}

TEST(ExecutionManager, StopsInOrderAndTheExecutionEndsWithIt)
{
    VKRSIM_REQUIRE_ISOLATED_NETWORK();
    LocalRange range("middleware");
    const std::string& name = range.execution();
    // startManager returns the manager's Peer, so the test can signal it and read its output.
    const Peer& manager = range.startManager();
    Member::join(name);
    // SIGINT must stop the manager with status 0 and a "withdrawing" message. After that, no
    // member can join the execution.
    manager.process->signal(SIGINT);
    // wait returns an optional status; value_or(-1) turns a timeout into a failure.
    EXPECT_EQ(0, manager.process->wait(5s).value_or(-1));
    EXPECT_NE(std::string::npos, manager.text().find("withdrawing")) << manager.text();
    EXPECT_THROW(Member::join(name, 800), Exception);

    for (const std::vector<std::string>& bad : {std::vector<std::string>{}, {"--execution"}, {"--execution", "a*"},
                                                {"--execution", "x", "--init-ref", "nonsense"}, {"--bogus", "1"}}) {
        // Each malformed argument list must make the manager exit with status 1 or 2. The message
        // counts the program name as an argument.
        const Peer& refused = range.startPeer("orva-executionmanager", bad, ErrorOutput::WithOutput);
        const int status = refused.process->wait(5s).value_or(-1);
        EXPECT_TRUE(status == 1 || status == 2) << bad.size() + 1 << " args, status " << status;
    }
}

TEST(Runtime, TransportConfigurationIsAppliedAndCheckedAtInit)
{
    VKRSIM_REQUIRE_ISOLATED_NETWORK();
    LocalRange range("middleware");
    const std::string& name = range.execution();
    // The manager runs in domain 9, which the runtimes below also name in their init reference.
    range.startManager("dds:9");
    const auto runtimeWith = [](const std::string& xml) {
        int argc = 4;
        const char* argv[] = {"-ORBdefaultInitRef", "dds:9", "-joinTimeout", "5000", nullptr};
        return ORVA::Middleware::init(ORVA::Middleware::Configuration(argc, argv, "test", xml));
    };
    // A well-formed CycloneDDS configuration is passed through and the execution is entered with
    // it.
    auto runtime = runtimeWith(
        "<CycloneDDS><Domain id=\"any\"><Discovery><ParticipantIndex>auto</ParticipantIndex></Discovery>"
        "</Domain></CycloneDDS>");
    EXPECT_EQ(name, runtime->enterExecution(name)->getName());
    // The first runtime is released before the second one is built.
    runtime.reset();
    try {
        // An invalid AllowMulticast value must make init itself throw, and the message must name
        // dds_create_domain.
        runtimeWith("<CycloneDDS><Domain id=\"any\"><General><AllowMulticast>maybe</AllowMulticast>"
                    "</General></Domain></CycloneDDS>");
        ADD_FAILURE() << "a malformed transport configuration was accepted";
    } catch (const Exception& e) {
        EXPECT_NE(std::string::npos, std::string(e.what()).find("dds_create_domain")) << e.what();
    }
}
