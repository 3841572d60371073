#pragma once
// Replays a recording: objects through the replay session, pictures through the sender, each at
// its recorded position on one clock. Seeking (and each new round of a loop) first brings every
// object to its state at the new position: objects that existed then are made or changed to their
// last state before it, the others withdrawn; then the events from there on follow on schedule.

#include "rangeprogram/stopsignals.h"
#include "recording/reader.h"
#include "tools/rangeplay/keyboard.h"
#include "tools/rangeplay/lookahead.h"
#include "tools/rangeplay/picturesender.h"
#include "tools/rangeplay/playclock.h"
#include "tools/rangeplay/replaysession.h"
#include "tools/rangeplay/schedulestats.h"

#include <chrono>
#include <cstdint>
#include <optional>

namespace rangeplay {

struct PlayRange {
    recording::Nanoseconds from = 0;  // recorder time of the first position played
    recording::Nanoseconds to = 0;    // events at or after it are not played
    double rate = 1.0;
    bool loop = false;
    recording::ClassSet classes = recording::kAllClasses;
    bool pictures = true;
    std::optional<std::chrono::duration<double>> duration;  // of the whole replay, on the wall clock
};

struct PlaySummary {
    std::uint64_t events = 0;
    std::uint64_t pictures = 0;
    std::uint64_t unsent = 0;   // pictures the socket refused
    ScheduleStats scheduleError;  // of every event and picture sent
    bool quit = false;          // by q or a stop signal
};

class Player {
public:
    // `sender` may be null (no pictures).
    Player(recording::Reader& reader, ReplaySession& session, PictureSender* sender, Keyboard& keyboard,
           const rangeprogram::StopSignals& stopSignals);

    // Called once the clock first runs: the Unix time (ns) at which the range's first position
    // is due. Lets the caller say when the replay began.
    using StartNotice = std::function<void(recording::Nanoseconds unixTime)>;
    PlaySummary play(const PlayRange& range, const StartNotice& started);

private:
    void seek(recording::Nanoseconds position, const PlayRange& range);
    bool handle(Key key, const PlayRange& range);  // false on Quit
    void showProgress(const PlayRange& range, bool force);

    recording::Reader& reader_;
    ReplaySession& session_;
    PictureSender* sender_;
    Keyboard& keyboard_;
    const rangeprogram::StopSignals& stopSignals_;

    Lookahead ahead_;
    std::optional<PlayClock> clock_;
    PlaySummary summary_;
    std::chrono::steady_clock::time_point lastProgress_{};
    bool progressShown_ = false;
};

}  // namespace rangeplay
