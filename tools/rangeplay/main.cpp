// rangeplay: replays a recording of rangerec into an execution (objects and pictures on one
// clock, at a rate, from any position), or exports its pictures as a video or the states of one
// class as CSV. Everything runs on this one thread.

#include "rangeconfig/configurationfile.h"
#include "rangeconfig/ltpframe.h"
#include "rangeconfig/scenesettingsfile.h"
#include "recording/error.h"
#include "recording/reader.h"
#include "tools/rangeplay/csvexport.h"
#include "tools/rangeplay/keyboard.h"
#include "tools/rangeplay/options.h"
#include "tools/rangeplay/picturesender.h"
#include "tools/rangeplay/player.h"
#include "tools/rangeplay/replaysession.h"
#include "tools/rangeplay/usage.h"
#include "tools/rangeplay/videoexport.h"

#include <sys/stat.h>

#include <cstdio>
#include <exception>
#include <iostream>
#include <memory>

namespace {

using rangeplay::Options;

// Any successful stat counts, so a directory of that name counts too.
bool fileExists(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

// Formats a nanosecond count as seconds with `decimals` places: 1500000000 with 3 gives "1.500".
std::string seconds(recording::Nanoseconds ns, int decimals = 3)
{
    char text[48];
    std::snprintf(text, sizeof text, "%.*f", decimals, static_cast<double>(ns) / 1e9);
    return text;
}

// --group, else the group of SceneGeneratorconfig.xml in the working directory (the sight here
// listens there), else the one the pictures were recorded from.
std::optional<recording::GroupAddress> pictureGroup(const Options& options, recording::Reader& reader)
{
    if (options.group)
        return options.group;
    if (fileExists("SceneGeneratorconfig.xml")) {
        // A malformed file ends the process, as it ends the sight.
        const std::string group = rangeconfig::readSceneSettingsFile("SceneGeneratorconfig.xml").multicastAddress;
        // An empty multicastAddress falls through to the group stored in the recording's metadata.
        if (!group.empty())
            return recording::GroupAddress{group, recording::kPicturePort};
    }
    // This result may be empty; replay then stops with a usage error.
    return recording::parseGroupAddress(reader.meta("group"));
}

int exportVideo(const Options& options, recording::Reader& reader, recording::Nanoseconds from,
                recording::Nanoseconds to)
{
    const auto summary = rangeplay::exportVideo(reader, from, to, options.videoFile);
    std::cerr << "rangeplay - wrote " << summary.frames << " frames (" << seconds(summary.duration) << " s) to "
              << options.videoFile << std::endl;
    if (summary.skipped > 0)
        std::cerr << "rangeplay - left out " << summary.skipped << " datagrams that are no JPEG file" << std::endl;
    if (summary.otherSize > 0)
        std::cerr << "rangeplay - " << summary.otherSize
                  << " frames differ in size from the first; players may scale or refuse them" << std::endl;
    return 0;
}

int exportCsv(const Options& options, recording::Reader& reader, recording::Nanoseconds from,
              recording::Nanoseconds to)
{
    // The frame stays null unless config.txt exists in configDir, so CSV positions are geocentric
    // by default.
    rangeplay::FrameHandle frame;
    const std::string configFile = options.configDir + "/config.txt";
    if (fileExists(configFile)) {
        ConfigurationFile config;
        config.setFileName(configFile);
        config.read();
        frame = rangeconfig::setUpFrame(config);
    }
    const auto rows = rangeplay::exportCsv(reader, options.csvClass, from, to, frame, std::cout);
    std::cerr << "rangeplay - wrote " << rows << " states of " << recording::namesOf(options.csvClass).full
              << (frame ? " (positions in the frame of " + configFile + ")" : std::string(" (geocentric)"))
              << std::endl;
    // The exit status follows std::cout's state after writing: a failed write to standard output
    // gives 1, even though rows were counted.
    return std::cout ? 0 : 1;
}

int replay(const Options& options, recording::Reader& reader, recording::Nanoseconds from, recording::Nanoseconds to)
{
    std::optional<recording::GroupAddress> group;
    // A group is needed only when pictures are enabled and the recording holds some.
    if (options.pictures && reader.pictureCount() > 0) {
        group = pictureGroup(options, reader);
        if (!group) {
            std::cerr << "rangeplay - no picture group: give --group ADDR[:PORT] or --no-pictures\n"
                      << rangeplay::usageSynopsis;
            return 2;
        }
    }
    // Before the middleware starts its threads, so that none of them takes a stop signal.
    const rangeprogram::StopSignals stopSignals;
    // The sender stays null without a group, and the player gets that null pointer.
    std::unique_ptr<rangeplay::PictureSender> sender;
    if (group) {
        try {
            sender = std::make_unique<rangeplay::PictureSender>(*group);
        } catch (const std::exception& e) {
            std::cerr << "rangeplay - " << e.what() << std::endl;
            return 1;
        }
    }
    std::unique_ptr<rangeplay::ReplaySession> session;
    try {
        // Writers only for the classes the recording has and the replay keeps.
        recording::ClassSet classes{};
        // A class gets a writer only if the recording has an object of it and the options keep it.
        // For example, a recording of Platform objects alone gives only a Platform writer,
        // whatever else the options keep.
        for (const auto& [id, object] : reader.objects())
            classes[static_cast<std::size_t>(object.classId)] = options.classes[static_cast<std::size_t>(object.classId)];
        session = std::make_unique<rangeplay::ReplaySession>(options, classes);
    } catch (const std::exception& e) {
        std::cerr << "rangeplay - cannot join execution \"" << options.execution << "\": " << e.what() << std::endl;
        return 1;
    }
    rangeplay::Keyboard keyboard;
    // The player holds the reader, session, sender, keyboard and stop signals, all of which are
    // created before it.
    rangeplay::Player player(reader, *session, sender.get(), keyboard, stopSignals);
    rangeplay::PlayRange range;
    range.from = from;
    range.to = to;
    range.rate = options.rate;
    range.loop = options.loop;
    range.classes = options.classes;
    range.pictures = options.pictures;
    if (options.durationSeconds)
        range.duration = std::chrono::duration<double>(*options.durationSeconds);
    // The callback receives the Unix time at which the start position was scheduled, and prints
    // the opening line with it.
    const auto summary = player.play(range, [&](recording::Nanoseconds unixTime) {
        std::cerr << "rangeplay - replaying " << options.file << " into execution \"" << options.execution
                  << "\" at rate " << options.rate << " from " << seconds(from - reader.start()) << " s"
                  << (group ? ", pictures to " + group->text() : std::string()) << "; that position was due at "
                  << seconds(unixTime, 9) << " (Unix time)" << std::endl;
    });
    session.reset();  // withdraws the replayed objects
    std::cerr << "rangeplay - replayed " << summary.events << " events and " << summary.pictures
              << " pictures; schedule error median "
              << seconds(summary.scheduleError.quantile(0.5).count() * 1000, 2) << " ms, 99th percentile "
              << seconds(summary.scheduleError.quantile(0.99).count() * 1000, 2) << " ms" << std::endl;
    if (summary.unsent > 0)
        std::cerr << "rangeplay - " << summary.unsent << " pictures could not be sent" << std::endl;
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    const rangeplay::ParseResult parsed = rangeplay::parseOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (parsed.help) {
        std::cout << rangeplay::usageHelp;
        return 0;
    }
    if (!parsed.options) {
        std::cerr << "rangeplay - " << parsed.error << '\n' << rangeplay::usageSynopsis;
        return 2;
    }
    const Options& options = *parsed.options;
    try {
        recording::Reader reader(options.file);
        // The start offset is truncated to whole nanoseconds: --start 2.5 gives start +
        // 2500000000.
        const auto from = reader.start() + static_cast<recording::Nanoseconds>(options.startSeconds * 1e9);
        const auto to = options.endSeconds
                            ? reader.start() + static_cast<recording::Nanoseconds>(*options.endSeconds * 1e9)
                            : reader.end() + 1;
        // A start exactly at the end is accepted; only a start past the end is refused.
        if (from > reader.end()) {
            std::cerr << "rangeplay - --start " << options.startSeconds << " lies after the end of " << options.file
                      << " (" << seconds(reader.end() - reader.start(), 1) << " s)" << std::endl;
            return 1;
        }
        // Both export modes return here; only Replay falls through to replay.
        switch (options.mode) {
        case rangeplay::Mode::ExportVideo: return exportVideo(options, reader, from, to);
        case rangeplay::Mode::ExportCsv: return exportCsv(options, reader, from, to);
        case rangeplay::Mode::Replay: break;
        }
        return replay(options, reader, from, to);
    } catch (const std::exception& e) {
        std::cerr << "rangeplay - " << e.what() << std::endl;
        return 1;
    }
}
