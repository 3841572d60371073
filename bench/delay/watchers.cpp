/*
 * Records what the delay benchmark watches, each watcher appending to fixed-size Records that
 * other threads read. RangeWatch runs its own middleware session on a thread: VKRsim updates
 * become commits stamped on arrival, and Platform updates become track samples with their own
 * stamps moved onto the monotonic clock. GroupWatch's thread takes each datagram's kernel receive
 * time. PanelWatch adds a final draw callback that reads the marker pixels and a swap callback
 * that stamps the frame. Each shared state sits behind a shared_ptr held by the thread or the
 * callbacks.
 */
#include "bench/delay/watchers.h"

#include "bench/support/actionfactory.h"
#include "bench/support/benchtools.h"
#include "middleware/middleware.h"
#include "models/mission/vkrsim.h"
#include "models/platform/platform.h"
#include "rangeconfig/configurationfile.h"
#include "rangeconfig/ltpframe.h"
#include "tools/scenegen/trace.h"

#include <osg/Camera>
#include <osg/GL>
#include <osg/GraphicsContext>
#include <osg/Viewport>

#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <iostream>

namespace delaybench {

namespace Mw = ORVA::Middleware;

namespace {

using bench::ActionFactory;
using bench::Null;

}  // namespace

std::int64_t realtimeOffset()
{
    // The two clocks are read back to back, so the result is only as exact as the gap between the
    // reads. With realtime 1000 s and monotonic 40 s the offset is 960 s, and a realtime stamp of
    // 1002 s maps to 42 s.
    return bench::systemNs() - bench::monotonicNs();
}

struct RangeWatch::State {
    // Room is fixed here; add drops anything past 2^20 commits or 2^18 track samples.
    Records<Commit> commits{1u << 20};
    Records<TrackSample> track{1u << 18};
    // Set by the destructor and checked only between evokeMultipleCallbacks calls, so shutdown
    // waits for the current call to return.
    std::atomic<bool> stop{false};
};

RangeWatch::RangeWatch(const std::string& execution) : state_(std::make_shared<State>())
{
    // 0 while the thread starts, 1 once both subscriptions are made, -1 on an exception; the
    // constructor spins until it is no longer 0.
    std::atomic<int> ready{0};
    // The thread takes its own copy of the shared_ptr, so the state lives as long as the thread
    // does.
    thread_ = std::thread([state = state_, execution, &ready] {
        namespace Platform = ORVA::Platform;
        namespace VKRsim = HALC::VKRsim;
        using namespace Mw::Callback;
        try {
            // argc counts the two option strings; the nullptr ends argv.
            int argc = 2;
            const char* argv[] = {"-joinTimeout", "10000", nullptr};
            auto runtime = Mw::init(Mw::Configuration(argc, argv, "delaywatch", ""));
            auto joined = runtime->enterExecution(execution);
            auto session = joined->openSession("delaywatch");
            ConfigurationFile config;
            config.setFileName("config.txt");
            config.read();
            const rangeconfig::LtpFrameHandle frame = rangeconfig::setUpFrame(config);
            // Taken once, so clock drift during the run is not followed.
            const std::int64_t offset = realtimeOffset();

            // The same action serves discovery and state change, so an object's first appearance
            // is recorded as a commit too.
            auto viewChanged = [&](const VKRsim::ProxyHandle& proxy) {
                state->commits.add({bench::monotonicNs(), proxy->getPublicationState()->get_viewPsi()});
            };
            auto platformChanged = [&](const Platform::ProxyHandle& proxy) {
                const auto s = proxy->getPublicationState();
                const auto stamp = s->get_timeStamp();
                TrackSample t;
                // Moves the middleware's realtime stamp onto the monotonic clock: 42 s plus 500 ns
                // with an offset of 40 s gives 2,000,000,500.
                t.stamp = stamp->get_seconds() * 1000000000 + stamp->get_nanoseconds() - offset;
                // Position and velocity are expressed in the frame set up from config.txt.
                const auto p = s->get_tspi()->getPositionIn(frame);
                const auto v = s->get_tspi()->getVelocityIn(frame);
                t.position[0] = p->get_x();
                t.position[1] = p->get_y();
                t.position[2] = p->get_z();
                t.velocity[0] = v->get_x();
                t.velocity[1] = v->get_y();
                t.velocity[2] = v->get_z();
                state->track.add(t);
            };
            session->subscribe(Mw::SmartPtr<VKRsim::SubscriptionInfo>(new VKRsim::SubscriptionInfo(
                Mw::SmartPtr<VKRsim::DiscoveryCallbackFactory>(
                    new ActionFactory<VKRsim::ProxyHandle, DiscoveryTag>(viewChanged)),
                Mw::SmartPtr<VKRsim::StateChangeCallbackFactory>(
                    new ActionFactory<VKRsim::ProxyHandle, StateChangeTag>(viewChanged)),
                Mw::SmartPtr<VKRsim::DestructionCallbackFactory>(new Null<VKRsim::ProxyHandle, DestructionTag>()))));
            session->subscribe(Mw::SmartPtr<Platform::SubscriptionInfo>(new Platform::SubscriptionInfo(
                Mw::SmartPtr<Platform::DiscoveryCallbackFactory>(
                    new ActionFactory<Platform::ProxyHandle, DiscoveryTag>(platformChanged)),
                Mw::SmartPtr<Platform::StateChangeCallbackFactory>(
                    new ActionFactory<Platform::ProxyHandle, StateChangeTag>(platformChanged)),
                Mw::SmartPtr<Platform::DestructionCallbackFactory>(
                    new Null<Platform::ProxyHandle, DestructionTag>()))));
            // Set only after both subscribe calls, so a returning constructor means the
            // subscriptions are in place.
            ready = 1;
            while (!state->stop.load())
                session->evokeMultipleCallbacks(10000);
        } catch (const std::exception& e) {
            std::cerr << "bench_delay - range watch: " << e.what() << std::endl;
            ready = -1;
        }
    });
    while (ready.load() == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The thread has already left its body on failure, so join returns promptly before the throw.
    if (ready.load() < 0) {
        thread_.join();
        throw std::runtime_error("the range watch could not join " + execution);
    }
}

RangeWatch::~RangeWatch()
{
    state_->stop = true;
    if (thread_.joinable())
        thread_.join();
}

const Records<Commit>& RangeWatch::commits() const { return state_->commits; }
const Records<TrackSample>& RangeWatch::track() const { return state_->track; }

GroupWatch::GroupWatch(const std::string& group, unsigned short port) : socket_(group, port)
{
    if (!socket_.joined())
        throw std::runtime_error("cannot join " + group);
    const int on = 1;
    ::setsockopt(socket_.fd(), SOL_SOCKET, SO_TIMESTAMPNS, &on, sizeof on);
    // The thread is started after all members exist, and the destructor joins it before they are
    // destroyed.
    thread_ = std::thread([this] {
        const std::int64_t offset = realtimeOffset();
        // Larger than any UDP payload, so no datagram is truncated.
        std::vector<char> buffer(70000);
        while (!stop_.load()) {
            pollfd p{socket_.fd(), POLLIN, 0};
            // The 100 ms timeout bounds how long a stop request goes unseen; timeouts and errors
            // just loop.
            if (::poll(&p, 1, 100) != 1)
                continue;
            iovec io{buffer.data(), buffer.size()};
            // Room for the SCM_TIMESTAMPNS message, aligned for cmsghdr.
            alignas(cmsghdr) char control[256];
            msghdr message{};
            message.msg_iov = &io;
            message.msg_iovlen = 1;
            message.msg_control = control;
            message.msg_controllen = sizeof control;
            const ssize_t n = ::recvmsg(socket_.fd(), &message, 0);
            if (n <= 0)
                continue;
            Arrival a{bench::monotonicNs(), static_cast<std::size_t>(n)};
            for (cmsghdr* c = CMSG_FIRSTHDR(&message); c; c = CMSG_NXTHDR(&message, c)) {
                if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_TIMESTAMPNS) {
                    timespec ts;
                    std::memcpy(&ts, CMSG_DATA(c), sizeof ts);
                    // The kernel stamp is realtime; subtracting the offset puts it on the
                    // benchmark's monotonic clock.
                    a.arrived = static_cast<std::int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec - offset;
                }
            }
            arrivals_.add(a);
        }
    });
}

GroupWatch::~GroupWatch()
{
    stop_ = true;
    thread_.join();
}

// The panel of the sight scene (a box 5 wide, 0.01 deep, 2.5 high at the origin), its face
// towards the camera at y = -0.005, the picture's bottom-left corner at its (-x, -z) corner.
namespace {
constexpr double kPanelWidth = 5.0, kPanelHeight = 2.5, kPanelFace = -0.005;
constexpr double kPictureWidth = 640.0, kPictureHeight = 480.0;
}  // namespace

struct PanelWatch::State {
    Records<Frame> frames{1u << 20};
    osg::observer_ptr<osg::Camera> camera;
    int pending = -1;  // drawing thread only, from the marker read to the swap
    bool placed = false;
    // Window pixel coordinates of each block's centre, found on the first draw.
    int x[scenegen::kMarkerBlocks] = {}, y[scenegen::kMarkerBlocks] = {};
    // The readback rectangle: all block centres plus a one-pixel margin.
    int left = 0, bottom = 0, width = 0, height = 0;
    std::vector<unsigned char> pixels;
    // Atomic because lastLevels reads them from another thread.
    std::atomic<double> levels[scenegen::kMarkerBlocks] = {};
};

namespace {

class ReadMarker : public osg::Camera::DrawCallback {
public:
    explicit ReadMarker(std::shared_ptr<PanelWatch::State> state) : state_(std::move(state)) {}
    void operator()(osg::RenderInfo&) const override
    {
        PanelWatch::State& s = *state_;
        osg::ref_ptr<osg::Camera> camera;
        // The camera is held weakly; once it is gone nothing is read and pending stays as it was.
        if (!s.camera.lock(camera))
            return;
        if (!s.placed) {
            // The camera does not move (nobody steers the trackball), so the blocks stay where they
            // are first found.
            const osg::Matrixd toWindow = camera->getViewMatrix() * camera->getProjectionMatrix() *
                                          camera->getViewport()->computeWindowMatrix();
            int minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1;
            for (int b = 0; b < scenegen::kMarkerBlocks; ++b) {
                // Block b's centre lies kMarkerBlock*(b+0.5) pixels from the picture's left edge
                // and half a block up from its bottom. These fractions scale onto the panel, so u
                // = 0.5 lands on x = 0.
                const double u = (scenegen::kMarkerBlock * (b + 0.5)) / kPictureWidth;
                const double v = (scenegen::kMarkerBlock * 0.5) / kPictureHeight;
                const osg::Vec3d w =
                    osg::Vec3d(-kPanelWidth / 2 + kPanelWidth * u, kPanelFace, -kPanelHeight / 2 + kPanelHeight * v) *
                    toWindow;
                s.x[b] = static_cast<int>(w.x());
                s.y[b] = static_cast<int>(w.y());
                // The margin of one keeps each 3×3 neighbourhood inside the readback.
                minX = std::min(minX, s.x[b] - 1);
                minY = std::min(minY, s.y[b] - 1);
                maxX = std::max(maxX, s.x[b] + 1);
                maxY = std::max(maxY, s.y[b] + 1);
            }
            s.left = minX;
            s.bottom = minY;
            // Inclusive bounds: minX 99 and maxX 201 give a width of 103.
            s.width = maxX - minX + 1;
            s.height = maxY - minY + 1;
            s.pixels.resize(static_cast<std::size_t>(s.width * s.height * 3));
            s.placed = true;
        }
        // With alignment 1 every row is exactly width*3 bytes, which the indexing below assumes.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        // Runs after the scene is drawn and before the swap, so it reads the frame about to be
        // shown.
        glReadPixels(s.left, s.bottom, s.width, s.height, GL_RGB, GL_UNSIGNED_BYTE, s.pixels.data());
        double levels[scenegen::kMarkerBlocks];
        for (int b = 0; b < scenegen::kMarkerBlocks; ++b) {
            double sum = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const unsigned char* p =
                        &s.pixels[static_cast<std::size_t>(((s.y[b] + dy - s.bottom) * s.width + (s.x[b] + dx - s.left)) * 3)];
                    // Luma weights, averaged over the 3×3 pixels around the centre.
                    sum += 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
                }
            levels[b] = sum / 9;
            s.levels[b].store(levels[b], std::memory_order_relaxed);
        }
        // Held until the swap callback records it with this frame.
        s.pending = scenegen::readMarker(levels);
    }

private:
    std::shared_ptr<PanelWatch::State> state_;
};

class StampSwap : public osg::GraphicsContext::SwapCallback {
public:
    explicit StampSwap(std::shared_ptr<PanelWatch::State> state) : state_(std::move(state)) {}
    void swapBuffersImplementation(osg::GraphicsContext* gc) override
    {
        // The buffers are swapped first, so the stamp is the moment the swap returns.
        gc->swapBuffersImplementation();
        state_->frames.add({bench::monotonicNs(), state_->pending});
        // A frame with no marker read is recorded as -1.
        state_->pending = -1;
    }

private:
    std::shared_ptr<PanelWatch::State> state_;
};

}  // namespace

PanelWatch::PanelWatch() : state_(std::make_shared<State>()) {}

void PanelWatch::install(osgViewer::View& view)
{
    osg::Camera* camera = view.getCamera();
    state_->camera = camera;
    // Fires after each frame's drawing on this camera, before the context's swap.
    camera->setFinalDrawCallback(new ReadMarker(state_));
    camera->getGraphicsContext()->setSwapCallback(new StampSwap(state_));
}

const Records<Frame>& PanelWatch::frames() const { return state_->frames; }

std::vector<double> PanelWatch::lastLevels() const
{
    std::vector<double> out;
    for (const auto& l : state_->levels)
        out.push_back(l.load(std::memory_order_relaxed));
    return out;
}

}  // namespace delaybench
