/*
 * Drives a replay. play() starts one PlayClock at the range's first position and seeks there, then
 * loops. Each pass stops on a stop signal, the duration or Quit, and otherwise picks whichever of
 * the next event and the next picture was recorded earlier. It sends that item once the clock says
 * it is due, and until then reads ahead or waits on the keyboard for at most a slice. Keys pause,
 * seek and change the rate through handle(), which shares the clock and seek() with the loop.
 */
#include "tools/rangeplay/player.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <iostream>
#include <unordered_set>

namespace rangeplay {

namespace {

using Clock = std::chrono::steady_clock;

// The rates that + and - move between, slowest first.
constexpr std::array<double, 8> kRates = {0.1, 0.25, 0.5, 1, 2, 4, 8, 16};
// Ten seconds in nanoseconds, the distance of one press of Back or Forward.
constexpr recording::Nanoseconds kSeekStep = 10'000'000'000;
// The longest wait between two looks at the stop signals, the duration and the keys.
constexpr std::chrono::milliseconds kSlice{50};
constexpr std::chrono::milliseconds kProgressInterval{250};
// What is due this soon goes out now: a sleep that short would cost more than it keeps (a burst
// of a thousand objects recorded within a few milliseconds would fall behind by the sleeps).
constexpr std::chrono::microseconds kEarly{200};

recording::Nanoseconds unixNow()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace

double fasterRate(double rate)
{
    // Returns the first listed rate clearly above `rate`: 1 gives 2, 0.3 gives 0.5, and 16 stays
    // 16. The small margin treats a rate within rounding of a step as that step.
    for (double r : kRates)
        if (r > rate * 1.0001)
            return r;
    return kRates.back();
}

double slowerRate(double rate)
{
    // Mirrors fasterRate from the top: 1 gives 0.5, 0.3 gives 0.25, and 0.1 stays 0.1.
    for (auto it = kRates.rbegin(); it != kRates.rend(); ++it)
        if (*it < rate * 0.9999)
            return *it;
    return kRates.front();
}

Player::Player(recording::Reader& reader, ReplaySession& session, PictureSender* sender, Keyboard& keyboard,
               const rangeprogram::StopSignals& stopSignals)
    : reader_(reader), session_(session), sender_(sender), keyboard_(keyboard), stopSignals_(stopSignals)
{
}

void Player::seek(recording::Nanoseconds position, const PlayRange& range)
{
    // The scene as it was just before `position`, then the events from there.
    std::unordered_set<std::int64_t> alive;
    // Objects missing from `states` are withdrawn before the others are brought to their states,
    // so the session holds no object that did not exist at `position`.
    const auto states = reader_.stateAt(position, range.classes);
    for (const auto& state : states)
        alive.insert(state.object);
    session_.withdrawAllBut(alive);
    for (const auto& state : states)
        session_.apply(state);
    // Pictures are read ahead only when there is a sender and the range wants them.
    ahead_.restart(reader_, position, range.classes, sender_ && range.pictures);
    // The clock keeps its pause and its rate across the seek.
    clock_->restart(position, Clock::now());
}

bool Player::handle(Key key, const PlayRange& range)
{
    const auto now = Clock::now();
    switch (key) {
    case Key::None: break;
    case Key::Quit: return false;
    case Key::Pause:
        if (clock_->paused())
            clock_->resume(now);
        else
            clock_->pause(now);
        break;
    case Key::Back:
    case Key::Forward: {
        const recording::Nanoseconds step = key == Key::Back ? -kSeekStep : kSeekStep;
        // Seeks are clamped to the range: Back from 3 s past `from` lands on `from`.
        seek(std::clamp(clock_->position(now) + step, range.from, range.to), range);
        break;
    }
    case Key::Faster: clock_->setRate(fasterRate(clock_->rate()), now); break;
    case Key::Slower: clock_->setRate(slowerRate(clock_->rate()), now); break;
    }
    // Any key redraws the progress line at once, without waiting out the interval.
    if (key != Key::None)
        showProgress(range, true);
    return true;
}

void Player::showProgress(const PlayRange& range, bool force)
{
    // Worked out once per process; when stderr is not a terminal, no progress is written.
    static const bool terminal = ::isatty(STDERR_FILENO) == 1;
    const auto now = Clock::now();
    if (!terminal || (!force && now - lastProgress_ < kProgressInterval))
        return;
    lastProgress_ = now;
    const auto start = reader_.start();
    char line[160];
    // \r returns to the start of the line and \033[K clears what is left of a longer earlier line,
    // so the line is rewritten in place. The total is the range's end, or the recording's end if
    // that comes first.
    std::snprintf(line, sizeof line, "\r%.1f / %.1f s  rate %g  objects %zu%s\033[K",
                  static_cast<double>(clock_->position(now) - start) / 1e9,
                  static_cast<double>(std::min(range.to, reader_.end()) - start) / 1e9, clock_->rate(),
                  session_.objectCount(), clock_->paused() ? "  paused" : "");
    std::cerr << line << std::flush;
    progressShown_ = true;
}

PlaySummary Player::play(const PlayRange& range, const StartNotice& started)
{
    // Each call starts with a fresh summary and a new clock, so a Player can play more than once.
    summary_ = PlaySummary();
    const auto begun = Clock::now();
    clock_.emplace(range.from, range.rate, begun);
    seek(range.from, range);
    // The clock has just been set to `from`, so the Unix time now is when the first position is
    // due.
    if (started)
        started(unixNow());
    while (true) {
        if (stopSignals_.poll() != 0) {
            summary_.quit = true;
            break;
        }
        const auto now = Clock::now();
        // Measured on the wall clock from the start, with pauses and loop rounds included.
        if (range.duration && now - begun >= *range.duration)
            break;
        showProgress(range, false);
        if (clock_->paused()) {
            if (!handle(keyboard_.waitUntil(now + kSlice), range)) {
                summary_.quit = true;
                break;
            }
            continue;
        }
        const recording::ObjectEvent* nextEvent = ahead_.nextEvent();
        const recording::Picture* nextPicture = ahead_.nextPicture();
        // On equal times the event goes first.
        const bool eventFirst = nextEvent && (!nextPicture || nextEvent->received <= nextPicture->received);
        const std::optional<recording::Nanoseconds> next =
            eventFirst ? std::optional(nextEvent->received)
                       : nextPicture ? std::optional(nextPicture->received) : std::nullopt;
        if (!next || *next >= range.to) {
            if (!range.loop)
                break;
            // A round lasts as long as its stretch of the recording, even where it ends quietly
            // (or holds nothing at all).
            const auto roundEnd = clock_->due(range.to);
            if (now < roundEnd) {
                if (!handle(keyboard_.waitUntil(std::min(roundEnd, now + kSlice)), range)) {
                    summary_.quit = true;
                    break;
                }
                continue;
            }
            // A new round: the seek rebuilds the scene at `from` and restarts the clock there.
            seek(range.from, range);
            continue;
        }
        const auto due = clock_->due(*next);
        // While the next item is not yet due, reading further ahead comes before any wait. The
        // loop only waits once readMore() returns false.
        if (now + kEarly < due && ahead_.readMore())
            continue;
        if (now + kEarly < due) {
            // Waits until the item is due, but for at most a slice, so keys and stop signals are
            // still seen.
            const Key key = keyboard_.waitUntil(std::min(due, now + kSlice));
            if (!handle(key, range)) {
                summary_.quit = true;
                break;
            }
            continue;
        }
        if (eventFirst) {
            session_.apply(*nextEvent);
            ++summary_.events;
            ahead_.popEvent();
        } else {
            if (sender_->send(nextPicture->data))
                ++summary_.pictures;
            else
                ++summary_.unsent;
            ahead_.popPicture();
        }
        // Records the gap between the due time and the moment the item went out. ScheduleStats
        // counts early items by their size too.
        summary_.scheduleError.add(Clock::now() - due);
    }
    // Ends the progress line so that later output starts on a new one.
    if (progressShown_)
        std::cerr << '\n';
    return std::move(summary_);
}

}  // namespace rangeplay
