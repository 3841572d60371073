// uutsim: publishes simulated units under test as Platform objects moving on circles around a
// point, updated at a fixed rate, until the duration ends or SIGINT/SIGTERM; then withdraws them
// in order of creation.

#include "middleware/middleware.h"
#include "models/platform/platform.h"
#include "rangeconfig/ltpframe.h"
#include "rangeprogram/middlewareconfiguration.h"
#include "rangeprogram/stopsignals.h"
#include "tools/uutsim/options.h"
#include "tools/uutsim/track.h"
#include "tools/uutsim/usage.h"

#include <chrono>
#include <iostream>
#include <vector>

using namespace ORVA;
using Middleware::SmartPtr;
using Clock = std::chrono::steady_clock;

namespace {

// Moves one unit along its track. poseAt gives the pose of track `index` at `seconds` since start,
// and a fresh updater commits it as TSPI in the shared frame with the current time. The identity
// fields set at creation are not touched here.
void publish(Platform::Servant& servant, const SmartPtr<SpatialReferenceFrame::Interface>& frame, int index,
             double seconds)
{
    const uutsim::Pose pose = uutsim::poseAt(index, seconds);
    auto updater = servant.createUpdater();
    updater->set_timeStamp(Time::Interface::now());
    updater->set_tspi(TSPI::Interface::createIn(frame, pose.position, pose.orientation, pose.velocity));
    servant.commitUpdater(std::move(updater));
}

}  // namespace

int main(int argc, char* argv[])
{
    // argv + 1 skips the program name, so parse sees only the arguments.
    const auto parsed = uutsim::parse(std::vector<std::string>(argv + 1, argv + argc));
    if (parsed.help) {
        std::cout << uutsim::usageHelp;
        return 0;
    }
    // Bad arguments exit with 2, help with 0, and a middleware failure below with 1.
    if (!parsed.options) {
        std::cerr << "uutsim: " << parsed.error << "\n" << uutsim::usageSynopsis;
        return 2;
    }
    const uutsim::Options& o = *parsed.options;

    // Stop signals are taken between updates; blocked before the middleware starts its threads.
    const rangeprogram::StopSignals stopSignals;

    try {
        auto runtime = Middleware::init(rangeprogram::middlewareConfiguration(o, "uutsim"));
        auto execution = runtime->enterExecution(o.execution);
        auto session = execution->openSession("uutsim");

        // The frame is centred on the command-line position, with the altitude going in as the
        // height offset. Every servant's TSPI is created in this one frame.
        rangeconfig::FrameParameters centre;
        centre.latitude = o.latitude;
        centre.longitude = o.longitude;
        centre.heightOffset = o.altitude;
        const auto frame = rangeconfig::setUpFrame(centre);

        auto info = SmartPtr<Platform::PublicationInfo>(new Platform::PublicationInfo(
            SmartPtr<Platform::RemoteMethodsFactoryInterface>(new Platform::RemoteMethodsFactoryInterface())));
        auto factory = session->makeServantFactory<Platform::ServantTraits>(info);
        // Held in creation order. The loop after the run resets them in that same order.
        std::vector<Middleware::ManagedPtr<Platform::Servant>> servants;
        for (int i = 0; i < o.count; ++i) {
            auto servant = factory->createServant(Middleware::CommunicationProperties(1),
                                                  Middleware::ConcurrencyProperties(1));
            auto updater = servant->createUpdater();
            // Numbering starts at 1 for index 0, so the first unit is UUT1 / SIM1, with 1 as the
            // last part of its ID.
            updater->set_platformID(UniqueID::Interface::create(1, 1, static_cast<std::uint32_t>(i + 1)));
            updater->set_callSign("UUT" + std::to_string(i + 1));
            updater->set_designator("SIM" + std::to_string(i + 1));
            updater->set_platformType(PlatformType::Interface::create(1, 1));
            updater->set_affiliation(Affiliation::Friend);
            // On its track from the first commit, never at the default (the earth's centre).
            const uutsim::Pose pose = uutsim::poseAt(i, 0.0);
            updater->set_timeStamp(Time::Interface::now());
            updater->set_tspi(TSPI::Interface::createIn(frame, pose.position, pose.orientation, pose.velocity));
            servant->commitUpdater(std::move(updater));
            servants.push_back(servant);
        }
        std::cout << "uutsim: publishing " << o.count << " Platform objects in execution \"" << o.execution
                  << "\" at " << o.rateHz << " Hz" << std::endl;

        const auto start = Clock::now();
        const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / o.rateHz));
        // Without a duration the end is the clock's largest time point, so only a stop signal ends
        // the loop.
        const auto end = o.durationSeconds
                             ? start + std::chrono::duration_cast<Clock::duration>(
                                           std::chrono::duration<double>(*o.durationSeconds))
                             : Clock::time_point::max();
        bool stopped = false;
        // Ticks step from start by the period, not from the time of the last update, so publishing
        // time does not shift the schedule. The first tick is start itself. With a 1 s duration at
        // 10 Hz, ticks fall at 0, 0.1, … 1.0 s. A true result from waitUntil is taken as a stop.
        for (auto tick = start; !stopped && tick <= end; tick += period) {
            if (stopSignals.waitUntil(tick)) {
                stopped = true;
                break;
            }
            // Poses use the measured elapsed time rather than the tick, so a late wake still
            // places each unit where its track has it now.
            const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
            for (int i = 0; i < o.count; ++i)
                publish(*servants[static_cast<std::size_t>(i)], frame, i, seconds);
        }
        // The last tick can fall short of end, so this waits out the rest while still listening
        // for a stop. It runs only when a duration was given and no stop came.
        if (!stopped && end != Clock::time_point::max())
            stopped = stopSignals.waitUntil(end) != 0;
        // Each handle is reset in index order, which the log reports as withdrawing UUT1, UUT2,
        // and so on.
        for (std::size_t i = 0; i < servants.size(); ++i) {
            servants[i].reset();
            std::cout << "uutsim: withdrew UUT" << i + 1 << std::endl;
        }
    } catch (const Middleware::Exception& e) {
        std::cerr << "uutsim: " << e.what() << std::endl;
        return 1;
    }
    return 0;
}
