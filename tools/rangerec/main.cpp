// rangerec: records a range execution. Joins it, subscribes to every object class of the platform
// and mission models, takes every datagram of the sight's group, and writes both with their
// receive times into one SQLite file, until the time is up or SIGINT or SIGTERM arrives.
//
// Threads: this one runs the middleware's callbacks and the progress line; one receives the
// pictures; one writes the file. They share only the two lock-free queues and counters.

#include "recording/writer.h"
#include "rangeconfig/scenesettingsfile.h"
#include "rangeprogram/stopsignals.h"
#include "tools/rangerec/objectrecorder.h"
#include "tools/rangerec/options.h"
#include "tools/rangerec/picturereceiver.h"
#include "tools/rangerec/progress.h"
#include "tools/rangerec/store.h"
#include "tools/rangerec/usage.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <cstdio>
#include <exception>
#include <iostream>
#include <memory>

namespace {

// Records of objects that may wait for the store: about six seconds of 1000 objects at 10 Hz.
constexpr std::size_t kEventQueue = 1 << 16;
// Pictures that may wait: about eight seconds at 30 a second.
constexpr std::size_t kPictureQueue = 1 << 8;
// How often the recorder looks for a stop (a signal, the end of --duration, a failed store).
constexpr std::chrono::milliseconds kStopCheck{10};

bool fileExists(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

// The group of --group, else of SceneGeneratorconfig.xml in the working directory.
std::optional<recording::GroupAddress> pictureGroup(const rangerec::Options& options)
{
    if (options.group)
        return options.group;
    const std::string file = "SceneGeneratorconfig.xml";
    if (!fileExists(file))
        return std::nullopt;
    // A malformed file ends the process, as it ends the sight.
    const std::string group = rangeconfig::readSceneSettingsFile(file).multicastAddress;
    if (group.empty())
        return std::nullopt;
    return recording::GroupAddress{group, recording::kPicturePort};
}

}  // namespace

int main(int argc, char** argv)
{
    using namespace rangerec;
    const ParseResult parsed = parseOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (parsed.help) {
        std::cout << usageHelp;
        return 0;
    }
    if (!parsed.options) {
        std::cerr << "rangerec - " << parsed.error << '\n' << usageSynopsis;
        return 2;
    }
    const Options& options = *parsed.options;
    std::optional<recording::GroupAddress> group;
    if (options.pictures) {
        group = pictureGroup(options);
        if (!group) {
            std::cerr << "rangerec - no picture group: give --group ADDR[:PORT], --no-pictures, or a "
                         "multicast_address in SceneGeneratorconfig.xml\n"
                      << usageSynopsis;
            return 2;
        }
    }
    if (fileExists(options.out)) {
        std::cerr << "rangerec - " << options.out << " exists already; give a new file name" << std::endl;
        return 1;
    }
    // Before the middleware starts its threads, so that none of them takes a stop signal.
    const rangeprogram::StopSignals stopSignals;

    const recording::RecordingClock clock;
    EventQueue events(kEventQueue);
    PictureQueue pictures(kPictureQueue);
    std::unique_ptr<ObjectRecorder> recorder;
    try {
        recorder = std::make_unique<ObjectRecorder>(options, clock, events);
    } catch (const std::exception& e) {
        std::cerr << "rangerec - cannot join execution \"" << options.execution << "\": " << e.what() << std::endl;
        return 1;
    }
    std::unique_ptr<PictureReceiver> receiver;
    if (group) {
        try {
            receiver = std::make_unique<PictureReceiver>(*group, clock, pictures);
        } catch (const std::exception& e) {
            std::cerr << "rangerec - " << e.what() << std::endl;
            return 1;
        }
    }
    std::unique_ptr<recording::Writer> writer;
    try {
        writer = std::make_unique<recording::Writer>(options.out);
        writer->begin();
        writer->setMeta("recorder", "rangerec 1");
        writer->setMeta("execution", options.execution);
        writer->setMeta("initRef", options.initRef);
        writer->setMeta("group", group ? group->text() : std::string());
        writer->setMeta("started", clock.start());
        writer->commit();
    } catch (const std::exception& e) {
        std::cerr << "rangerec - cannot create " << options.out << ": " << e.what() << std::endl;
        return 1;
    }
    std::cerr << "rangerec - recording execution \"" << options.execution << "\""
              << (group ? " and pictures of " + group->text() : std::string()) << " into " << options.out
              << std::endl;

    Progress progress(::isatty(STDERR_FILENO) == 1);
    auto store = std::make_unique<Store>(*writer, events, pictures);
    const auto counts = [&] {
        Counts c;
        c.elapsed = std::chrono::nanoseconds(clock.now() - clock.start());
        c.objects = store->objects();
        c.samples = store->samples();
        c.pictures = store->pictures();
        c.bytes = writer->size();
        c.droppedSamples = recorder->dropped();
        c.droppedPictures = receiver ? receiver->dropped() : 0;
        c.skippedStates = recorder->skipped();
        return c;
    };
    const auto started = std::chrono::steady_clock::now();
    auto nextLook = started;  // of the counters, for the progress line and the losses
    // Of the signals, the time and the store: callbacks return many times in a burst of samples,
    // and a look at the signals is a system call.
    auto nextStopCheck = started;
    int status = 0;
    try {
        while (true) {
            const auto now = std::chrono::steady_clock::now();
            if (now >= nextStopCheck) {
                if (stopSignals.poll())
                    break;
                if (options.durationSeconds && now - started >= std::chrono::duration<double>(*options.durationSeconds))
                    break;
                if (store->failed())
                    break;
                nextStopCheck = now + kStopCheck;
            }
            recorder->runFor(kStopCheck);
            if (std::chrono::steady_clock::now() >= nextLook) {
                progress.update(counts());
                nextLook = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
            }
        }
    } catch (const std::exception& e) {
        progress.interrupt();
        std::cerr << "rangerec - callback failed: " << e.what() << std::endl;
        status = 1;
    }
    // The sources stop first, then the store writes what they queued.
    receiver.reset();
    const Counts last = counts();
    recorder.reset();
    store->finish();
    if (store->failed()) {
        progress.interrupt();
        std::cerr << "rangerec - cannot write " << options.out << ": " << store->failure() << std::endl;
        return 1;
    }
    Counts final = last;
    final.elapsed = std::chrono::nanoseconds(clock.now() - clock.start());
    final.objects = store->objects();
    final.samples = store->samples();
    final.pictures = store->pictures();
    try {
        writer->begin();
        writer->setMeta("ended", clock.now());
        writer->setMeta("droppedSamples", static_cast<std::int64_t>(last.droppedSamples));
        writer->setMeta("droppedPictures", static_cast<std::int64_t>(last.droppedPictures));
        writer->setMeta("skippedStates", static_cast<std::int64_t>(last.skippedStates));
        timespec cpu{};
        ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
        final.cpu = std::chrono::seconds(cpu.tv_sec) + std::chrono::nanoseconds(cpu.tv_nsec);
        writer->setMeta("cpuNanoseconds", static_cast<std::int64_t>(final.cpu.count()));
        writer->commit();
        store.reset();
        writer.reset();  // closes the file: the log is checkpointed into it and removed
        final.bytes = recording::fileBytes(options.out);
        progress.finish(final, options.out);
    } catch (const std::exception& e) {
        progress.interrupt();
        std::cerr << "rangerec - cannot finish " << options.out << ": " << e.what() << std::endl;
        return 1;
    }
    return status;
}
