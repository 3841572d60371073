/*
 * Joins a middleware execution, keeps lists of VKRsim and Platform proxies current through
 * discovery, state-change and destruction callbacks, and publishes a SceneGenerator servant with
 * this process's identity and terrain. pump() evokes the callbacks. They update the shared
 * RangeObjects, which followedView(), takeDestroyed() and platformPoses() read. Every Platform
 * sample also feeds its track and its MotionTrack, so poses can be carried to a picture's moment.
 * The endpoint is published only later, through announceFeed(). The destructor releases the
 * middleware handles in the reverse order of their creation.
 */
#include "tools/scenegen/rangepeer.h"

#include "rangeprogram/middlewareconfiguration.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <sstream>
#include <unistd.h>

namespace scenegen {

namespace Mw = ORVA::Middleware;
namespace cb = ORVA::Middleware::Callback;

namespace {

// Sees every event of a class besides the list: 'd' discovery, 'c' state change, 'x' destruction.
template <class Proxy>
using Observer = std::function<void(const Mw::ManagedPtr<Proxy>&, char kind)>;

// One callback per event: keeps the proxy in, or takes it out of, its list.
template <class Proxy>
class ListCallback : public cb::Callback {
public:
    ListCallback(std::vector<Mw::ManagedPtr<Proxy>>& list, std::vector<Mw::SDOid>* destroyed, char kind,
                 Mw::ManagedPtr<Proxy> proxy, Observer<Proxy> observe)
        : list_(list), destroyed_(destroyed), kind_(kind), proxy_(std::move(proxy)), observe_(std::move(observe)) {}
    // The observer runs first, whatever the list holds. A discovery of an id already listed, or a
    // destruction of one not listed, leaves the list alone, so repeated events neither duplicate
    // entries nor report a destruction twice.
    void execute() override
    {
        if (observe_)
            observe_(proxy_, kind_);
        const Mw::SDOid id = proxy_->getSDOid();
        // Entries are matched by SDOid, not by pointer.
        auto same = [&](const Mw::ManagedPtr<Proxy>& p) { return p->getSDOid() == id; };
        const auto at = std::find_if(list_.begin(), list_.end(), same);
        if (kind_ == 'd' && at == list_.end()) {
            list_.push_back(proxy_);
        } else if (kind_ == 'x' && at != list_.end()) {
            list_.erase(at);
            if (destroyed_)
                destroyed_->push_back(id);
        }
        // A state change needs nothing: the proxy always gives the last state delivered.
    }

private:
    std::vector<Mw::ManagedPtr<Proxy>>& list_;
    std::vector<Mw::SDOid>* destroyed_;
    char kind_;
    Mw::ManagedPtr<Proxy> proxy_;
    Observer<Proxy> observe_;
};

// One factory per event kind. Every callback it creates shares the same list, destroyed vector and
// observer, and carries the factory's kind letter.
template <class Proxy, class Tag>
class ListFactory : public virtual cb::CallbackFactory<Mw::ManagedPtr<Proxy>, Tag> {
public:
    ListFactory(std::shared_ptr<RangeObjects> owner, std::vector<Mw::ManagedPtr<Proxy>>& list,
                std::vector<Mw::SDOid>* destroyed, char kind, Observer<Proxy> observe)
        : owner_(std::move(owner)), list_(list), destroyed_(destroyed), kind_(kind), observe_(std::move(observe)) {}
    std::unique_ptr<cb::Callback> create(const Mw::ManagedPtr<Proxy>& proxy) override
    {
        return std::make_unique<ListCallback<Proxy>>(list_, destroyed_, kind_, proxy, observe_);
    }

private:
    std::shared_ptr<RangeObjects> owner_;  // keeps the lists alive as long as the middleware holds us
    std::vector<Mw::ManagedPtr<Proxy>>& list_;
    std::vector<Mw::SDOid>* destroyed_;
    char kind_;
    Observer<Proxy> observe_;
};

// The three factories all write the same list. A null destroyed records no destructions. An empty
// observe is skipped in execute().
template <class SubscriptionInfo, class Proxy>
Mw::SmartPtr<SubscriptionInfo> listSubscription(const std::shared_ptr<RangeObjects>& owner,
                                                std::vector<Mw::ManagedPtr<Proxy>>& list,
                                                std::vector<Mw::SDOid>* destroyed, Observer<Proxy> observe = {})
{
    using D = ListFactory<Proxy, cb::DiscoveryTag>;
    using S = ListFactory<Proxy, cb::StateChangeTag>;
    using X = ListFactory<Proxy, cb::DestructionTag>;
    return Mw::SmartPtr<SubscriptionInfo>(
        new SubscriptionInfo(Mw::SmartPtr<D>(new D(owner, list, destroyed, 'd', observe)),
                             Mw::SmartPtr<S>(new S(owner, list, destroyed, 'c', observe)),
                             Mw::SmartPtr<X>(new X(owner, list, destroyed, 'x', observe))));
}

}  // namespace

// The same text is used as the key of tracks and motion and is compared with the --vkrsim
// identity.
std::string idText(const Mw::SDOid& id)
{
    std::ostringstream out;
    out << id;
    return out.str();
}

RangePeer::RangePeer(const rangeprogram::RangeOptions& range, FrameHandle frame,
                     const SceneGeneratorIdentity& identity, std::optional<std::string> follow)
    : frame_(std::move(frame)), follow_(std::move(follow)), objects_(std::make_shared<RangeObjects>())
{
    // Runtime, execution and session must exist before anything is subscribed or published.
    runtime_ = Mw::init(rangeprogram::middlewareConfiguration(range, "scenegen"));
    execution_ = runtime_->enterExecution(range.execution);
    session_ = execution_->openSession("scenegen");
    // Only VKRsim destructions are kept for takeDestroyed(); the Platform subscription passes
    // nullptr.
    session_->subscribe(listSubscription<HALC::VKRsim::SubscriptionInfo>(objects_, objects_->vkrsims,
                                                                          &objects_->destroyedVKRsims));
    // Each Platform sample goes into its track and its motion, whether or not a picture is made
    // before the next.
    RangeObjects* objects = objects_.get();
    const FrameHandle trackFrame = frame_;
    Observer<ORVA::Platform::Proxy> track = [objects, trackFrame](const Mw::ManagedPtr<ORVA::Platform::Proxy>& proxy,
                                                                   char kind) {
        const std::string id = idText(proxy->getSDOid());
        // A withdrawn Platform's track and motion are dropped here; execute() then removes its
        // proxy from the list.
        if (kind == 'x') {
            objects->tracks.forget(id);
            objects->motion.erase(id);
            return;
        }
        try {
            const auto state = proxy->getPublicationState();
            const auto tspi = state->get_tspi();
            const auto p = tspi->getPositionIn(trackFrame);
            const auto o = tspi->getOrientationIn(trackFrame);
            const auto v = tspi->getVelocityIn(trackFrame);
            const auto now = PlatformTracks::Clock::now();
            const Vec3 position{p->get_x(), p->get_y(), p->get_z()};
            objects->tracks.record(id, position, now);
            Vec3 velocity{v->get_x(), v->get_y(), v->get_z()};
            for (double& c : velocity)
                if (!std::isfinite(c))
                    c = 0.0;  // carried nowhere rather than to infinity
            const auto stamp = state->get_timeStamp();
            // operator[] creates a default motion on a Platform's first usable sample.
            PlatformMotion& m = objects->motion[id];
            // The stamp's seconds and nanoseconds make one double, so 12 s and 500000000 ns give
            // 12.5. The arrival is in seconds since the steady clock's epoch, the scale
            // platformPoses() uses for t.
            m.track.update(position, velocity,
                           static_cast<double>(stamp->get_seconds()) + stamp->get_nanoseconds() * 1e-9,
                           std::chrono::duration<double>(now.time_since_epoch()).count());
            m.attitude = {o->get_psi(), o->get_theta(), o->get_phi()};
        } catch (const Mw::Exception&) {
            // A TSPI the frame cannot convert has no place on a track.
            objects->motion.erase(id);
        }
    };
    session_->subscribe(
        listSubscription<ORVA::Platform::SubscriptionInfo>(objects_, objects_->platforms, nullptr, std::move(track)));

    auto info = Mw::SmartPtr<HALC::SceneGenerator::PublicationInfo>(new HALC::SceneGenerator::PublicationInfo(
        Mw::SmartPtr<HALC::SceneGenerator::RemoteMethodsFactoryInterface>(
            new HALC::SceneGenerator::RemoteMethodsFactoryInterface())));
    factory_ = session_->makeServantFactory<HALC::SceneGenerator::ServantTraits>(info);
    servant_ = factory_->createServant(Mw::CommunicationProperties(1), Mw::ConcurrencyProperties(1));
    auto updater = servant_->createUpdater();
    // Site 1, application 3 (scene generators), this process: unique on one machine.
    updater->set_sceneGeneratorID(ORVA::UniqueID::Interface::create(1, 3, static_cast<std::uint32_t>(::getpid())));
    updater->set_terrainDescription(identity.terrainDescription);
    servant_->commitUpdater(std::move(updater));
    // The endpoint stays unpublished until announceFeed().
    endPoint_ = identity.endPoint;
}

void RangePeer::announceFeed()
{
    // announced_ makes the endpoint update a single commit, however often a picture is sent.
    if (announced_)
        return;
    auto updater = servant_->createUpdater();
    updater->set_endPoint(endPoint_);
    servant_->commitUpdater(std::move(updater));
    announced_ = true;
}

RangePeer::~RangePeer()
{
    // The servant goes first and the runtime last.
    servant_.reset();
    factory_.reset();
    session_.reset();
    execution_.reset();
    runtime_.reset();
}

void RangePeer::pump(std::chrono::microseconds limit)
{
    // A negative limit is clamped to zero; converted to unsigned long as it stands, it would wrap
    // to a huge value.
    session_->evokeMultipleCallbacks(static_cast<unsigned long>(std::max<std::int64_t>(0, limit.count())));
}

std::optional<VKRsimView> RangePeer::followedView(std::string& id)
{
    // Without --vkrsim, the first listed VKRsim is followed; with it, only that identity. id is
    // written only when a view is returned.
    for (const auto& proxy : objects_->vkrsims) {
        const std::string text = idText(proxy->getSDOid());
        if (follow_ && *follow_ != text)
            continue;
        const auto s = proxy->getPublicationState();
        id = text;
        return VKRsimView{s->get_viewFromX(), s->get_viewFromY(), s->get_viewFromZ(),   s->get_viewPsi(),
                          s->get_viewTheta(), s->get_viewPhi(),   s->get_fieldOfView(), s->get_zoomFactor()};
    }
    return std::nullopt;
}

std::vector<std::string> RangePeer::takeDestroyed()
{
    std::vector<std::string> out;
    // The ids are handed over and cleared, so each destruction is reported once.
    for (const auto& id : objects_->destroyedVKRsims)
        out.push_back(idText(id));
    objects_->destroyedVKRsims.clear();
    return out;
}

std::vector<PlatformPose> RangePeer::platformPoses(const Vec3& viewFrom, std::chrono::steady_clock::time_point at) const
{
    std::vector<PlatformPose> out;
    const auto now = PlatformTracks::Clock::now();
    // This is the same steady-clock scale as the arrival given to MotionTrack::update, so at(t)
    // compares like with like.
    const double t = std::chrono::duration<double>(at.time_since_epoch()).count();
    for (const auto& proxy : objects_->platforms) {
        const std::string id = idText(proxy->getSDOid());
        const auto found = objects_->motion.find(id);
        // A Platform without a usable TSPI is not drawn; the others still are.
        if (found == objects_->motion.end() || !found->second.track.known())
            continue;
        PlatformPose pose{found->second.track.at(t), found->second.attitude};
        pose.ridden = objects_->tracks.passesNear(id, viewFrom, kOwnPlatformDistance, now);
        out.push_back(pose);
    }
    return out;
}

}  // namespace scenegen
