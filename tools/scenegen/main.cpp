// scenegen: the range's image generator. Follows a VKRsim object's view, renders the procedural
// terrain and the execution's Platforms offscreen, and sends each picture as one JPEG datagram
// of at most 32768 bytes to the sight's group, at a steady rate, and out of turn when the
// operator turns the sight. Between their updates the Platforms, and the eye with the one the
// sight rides on, are carried along their velocities. Publishes a SceneGenerator
// object while it runs; SIGINT or SIGTERM (or the end of the duration) withdraws it.

#include "rangeconfig/configurationfile.h"
#include "rangeconfig/ltpframe.h"
#include "rangeconfig/scenesettingsfile.h"
#include "rangeprogram/stopsignals.h"
#include "tools/scenegen/jpegfit.h"
#include "tools/scenegen/options.h"
#include "tools/scenegen/rangepeer.h"
#include "tools/scenegen/renderer.h"
#include "tools/scenegen/schedule.h"
#include "tools/scenegen/scene.h"
#include "tools/scenegen/sender.h"
#include "tools/scenegen/terrain.h"
#include "tools/scenegen/timings.h"
#include "tools/scenegen/trace.h"
#include "tools/scenegen/usage.h"

#include <chrono>
#include <ctime>
#include <exception>
#include <iostream>
#include <memory>
#include <optional>
#include <sys/stat.h>

using namespace scenegen;
using Clock = std::chrono::steady_clock;

namespace {

bool fileExists(const std::string& path)
{
    struct stat s {};
    return ::stat(path.c_str(), &s) == 0;
}

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

}  // namespace

int main(int argc, char* argv[])
{
    const auto parsed = parse(std::vector<std::string>(argv + 1, argv + argc));
    if (parsed.help) {
        std::cout << usageHelp;
        return 0;
    }
    if (!parsed.options) {
        std::cerr << "scenegen - " << parsed.error << "\n" << usageSynopsis;
        return 2;
    }
    const Options& o = *parsed.options;

    // The same files, read by the same readers, as VKRsim's: same frame, same group.
    ConfigurationFile config;
    config.setFileName(o.configDir + "/config.txt");
    config.read();
    std::string group;
    if (o.group) {
        group = *o.group;
    } else {
        const std::string sceneFile = o.configDir + "/SceneGeneratorconfig.xml";
        if (fileExists(sceneFile)) {
            // A malformed file ends the process as it ends the sight.
            group = rangeconfig::readSceneSettingsFile(sceneFile).multicastAddress;
        }
        if (group.empty()) {
            std::cerr << "scenegen - no group: give --group or a multicast_address in " << sceneFile << "\n" << usageSynopsis;
            return 2;
        }
    }

    // Stop signals are taken between pictures; blocked before any thread starts.
    const rangeprogram::StopSignals stopSignals;

    std::unique_ptr<DatagramSender> sender;
    std::unique_ptr<Scene> scene;
    std::unique_ptr<Renderer> renderer;
    std::unique_ptr<TraceFile> trace;
    try {
        if (o.tracePath)
            trace = std::make_unique<TraceFile>(*o.tracePath);
        sender = std::make_unique<DatagramSender>(group, o.port);
        scene = std::make_unique<Scene>(o.terrainSeed, config.getLtpAzimuth(), config.getLtpHeightOffset());
        renderer = std::make_unique<Renderer>(o.width, o.height, scene->root());
    } catch (const std::exception& e) {
        std::cerr << "scenegen - " << e.what() << std::endl;
        return 1;
    }

    std::unique_ptr<RangePeer> peer;
    try {
        const SceneGeneratorIdentity identity{
            sender->endPoint(), terrainDescription(o.terrainSeed, config.getLtpLatitude(), config.getLtpLongitude(),
                                                   config.getLtpHeightOffset(), config.getLtpAzimuth())};
        peer = std::make_unique<RangePeer>(o, rangeconfig::setUpFrame(config), identity, o.vkrsim);
    } catch (const std::exception& e) {
        std::cerr << "scenegen - cannot join execution \"" << o.execution << "\": " << e.what() << std::endl;
        return 1;
    }
    std::cerr << "scenegen - sending " << o.width << "x" << o.height << " pictures at " << o.rateHz << "/s to "
              << sender->endPoint() << " for execution \"" << o.execution << "\"" << std::endl;

    JpegFitter fitter;
    Timings renderTimes, encodeTimes;
    View view = initialView();  // the followed VKRsim's view, its eye at viewFrom
    std::string followed, lastFault, lastSendError;
    int loggedQuality = -1, loggedWidth = -1;
    std::uint64_t pictures = 0;
    // Traced: when the followed view last changed, as the callbacks delivered it.
    std::optional<VKRsimView> lastSeen;
    PictureTrace traced;
    // Takes the followed object's view after callbacks ran, with a line for each new object
    // followed and each fault.
    const auto takeView = [&] {
        for (const std::string& id : peer->takeDestroyed())
            if (id == followed)
                std::cerr << "scenegen - VKRsim " << id << " withdrawn; keeping its last view" << std::endl;
        std::string id;
        const auto values = peer->followedView(id);
        if (!values)
            return;
        if (trace && !(lastSeen && *values == *lastSeen)) {
            lastSeen = values;
            traced.viewArrived = monotonicNs();
        }
        if (id != followed) {
            std::cerr << "scenegen - following VKRsim " << id << std::endl;
            followed = id;
            lastFault.clear();
        }
        const ViewResult r = viewFrom(*values);
        if (r.view) {
            view = *r.view;
            lastFault.clear();
        } else if (r.fault != lastFault) {
            std::cerr << "scenegen - kept the last good view: VKRsim " << id << ": " << r.fault << std::endl;
            lastFault = r.fault;
        }
    };
    // The operator's part of a view: against the attitude of the Platform the sight rides on.
    const auto turnOf = [&](const View& v, const std::vector<PlatformPose>& poses) {
        for (const PlatformPose& p : poses)
            if (p.ridden)
                return sightTurn(v, p.orientation);
        return sightTurn(v, std::nullopt);
    };
    const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / o.rateHz));
    PictureSchedule schedule(period);
    SightTurn shownTurn;  // of the last picture
    bool shownAny = false;
    const auto start = Clock::now();
    const auto end = o.durationSeconds ? start + std::chrono::duration_cast<Clock::duration>(
                                                     std::chrono::duration<double>(*o.durationSeconds))
                                       : Clock::time_point::max();
    bool stopped = false;
    try {
        while (!stopped) {
            // What came in while the last picture was made, then, until the next is due, the
            // range's callbacks as they come: a turn of the sight brings the picture forward.
            peer->pump(std::chrono::microseconds(0));
            bool turned = false;
            for (;;) {
                takeView();
                turned = !shownAny || turnedApart(turnOf(view, peer->platformPoses(view.eye, Clock::now())), shownTurn);
                const auto now = Clock::now();
                const auto due = schedule.due(turned);
                stopped = stopSignals.poll() != 0;
                if (stopped || now >= due)
                    break;
                const auto slice = std::min<Clock::duration>(due - now, std::chrono::milliseconds(20));
                peer->pump(std::chrono::duration_cast<std::chrono::microseconds>(slice));
            }
            if (stopped || Clock::now() >= end)
                break;

            // The picture's moment: the Platforms, and the eye on the one the sight rides on, are
            // carried there from their last updates.
            const auto at = schedule.begin(Clock::now(), turned);
            const std::vector<PlatformPose> poses = peer->platformPoses(view.eye, at);
            View shown = view;
            for (const PlatformPose& p : poses)
                if (p.ridden)
                    shown.eye = p.position;
            shownTurn = turnOf(view, poses);
            shownAny = true;
            scene->setPlatforms(poses, shown.eye);

            const auto t0 = Clock::now();
            traced.renderStart = monotonicNs();
            osg::Image& picture = renderer->render(shown);
            if (trace)
                drawMarker(picture.data(), picture.s(), picture.t(), traced.serial);
            traced.renderEnd = monotonicNs();
            const auto t1 = Clock::now();
            const JpegFitter::Result encoded = fitter.encode(picture.data(), picture.s(), picture.t(), true);
            const auto t2 = Clock::now();
            traced.encodeEnd = monotonicNs();
            renderTimes.add(ms(t1 - t0));
            encodeTimes.add(ms(t2 - t1));
            if (!encoded.ok) {
                std::cerr << "scenegen - dropped a picture: " << fitter.error() << std::endl;
                continue;
            }
            if (encoded.quality != loggedQuality || encoded.width != loggedWidth) {
                std::cerr << "scenegen - JPEG quality " << encoded.quality << " at " << encoded.width << "x"
                          << encoded.height << " (" << fitter.jpeg().size() << " bytes)" << std::endl;
                loggedQuality = encoded.quality;
                loggedWidth = encoded.width;
            }
            traced.sent = monotonicNs();
            if (sender->send(fitter.jpeg().data(), fitter.jpeg().size())) {
                if (trace) {
                    traced.bytes = fitter.jpeg().size();
                    traced.view = shown;
                    trace->write(traced);
                }
                ++traced.serial;
                ++pictures;
                lastSendError.clear();
                peer->announceFeed();
            } else if (sender->error() != lastSendError) {
                std::cerr << "scenegen - send to " << sender->endPoint() << " failed: " << sender->error() << std::endl;
                lastSendError = sender->error();
            }
        }
    } catch (const std::exception& e) {
        std::cerr << "scenegen - " << e.what() << std::endl;
        return 1;
    }

    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::cerr << "scenegen - sent " << pictures << " pictures in " << seconds << " s; per picture median render+read-back "
              << renderTimes.median() << " ms, encode " << encodeTimes.median() << " ms" << std::endl;
    peer.reset();
    std::cerr << "scenegen - withdrew its SceneGenerator object" << std::endl;
    return 0;
}
