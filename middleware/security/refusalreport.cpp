#include "middleware/security/refusalreport_p.h"

#include "middleware/security/refusals_p.h"

#include <dds/dds.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <thread>

namespace ORVA::Middleware::security {

namespace {

// Set while a run time starts its participant on this thread; the library reports a local
// validation failure synchronously, on the thread that asked.
thread_local std::string* startErrors = nullptr;

// Keys said already: open addressing over atomic slots, so the library's threads share it
// without a lock. Zero marks a free slot. Static storage of trivially destructible atomics: it
// outlives every thread that may still log at exit.
class SaidOnce {
public:
    // True the first time `key` comes. When every slot is taken, true again: a refusal is said
    // more than once rather than lost.
    bool first(std::uint64_t key) noexcept
    {
        if (key == 0)
            key = 1;
        for (std::size_t probe = 0; probe < kSlots; ++probe) {
            auto& slot = slots_[(key + probe) % kSlots];
            std::uint64_t seen = slot.load(std::memory_order_relaxed);
            if (seen == 0 && slot.compare_exchange_strong(seen, key, std::memory_order_relaxed))
                return true;
            if (seen == key)
                return false;
        }
        return true;
    }

private:
    static constexpr std::size_t kSlots = 4096;
    std::array<std::atomic<std::uint64_t>, kSlots> slots_{};
};

SaidOnce said;

std::uint64_t hashOf(std::initializer_list<std::string_view> parts)
{
    std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
    for (std::string_view part : parts) {
        for (unsigned char c : part)
            hash = (hash ^ c) * 1099511628211ull;
        hash = (hash ^ 0xff) * 1099511628211ull;
    }
    return hash;
}

void write(const std::string& line)
{
    // One call per line: lines of several threads do not interleave.
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

using Clock = std::chrono::steady_clock;

// Every participant discovered, with what its discovery told of it, for naming it when it is
// refused later, maybe on another thread. And the library says why a handshake failed only on the
// side that answers it; the side that asked hears nothing: secure participants discovered and not
// authenticated in time are told here, on both sides. Slots are claimed once and never freed (a
// process meets a few hundred participants at most; beyond the table's size they go unnamed and
// unwatched), so the library's threads and the watcher share them without a lock: the texts of a
// slot are written before its key is published and never again.
class Participants {
public:
    static constexpr auto kLimit = std::chrono::seconds(10);

    void discovered(const DiscoveredParticipant& participant, Clock::time_point now) noexcept
    {
        const int watch = participant.secure ? Pending : Unwatched;
        const std::uint64_t key = keyOf(participant.prefix);
        for (std::size_t probe = 0; probe < kSlots; ++probe) {
            Slot& slot = slots_[(key + probe) % kSlots];
            std::uint64_t seen = slot.key.load(std::memory_order_acquire);
            if (seen == 0 && slot.key.compare_exchange_strong(seen, kFilling, std::memory_order_acquire)) {
                copy(slot.prefix, participant.prefix);
                copy(slot.description, participant.description);
                slot.since.store(now.time_since_epoch().count(), std::memory_order_relaxed);
                slot.state.store(watch, std::memory_order_relaxed);
                slot.key.store(key, std::memory_order_release);
                return;
            }
            if (seen == key && participant.prefix == slot.prefix.data()) {
                // Back after it was gone (a lease ran out): watched again.
                int gone = Gone;
                slot.since.store(now.time_since_epoch().count(), std::memory_order_relaxed);
                slot.state.compare_exchange_strong(gone, watch, std::memory_order_relaxed);
                return;
            }
        }
    }

    void authenticated(const std::string& prefix, Clock::time_point now)
    {
        Slot* slot = find(prefix);
        if (slot && slot->state.exchange(Authenticated, std::memory_order_relaxed) == Overdue) {
            const double seconds =
                std::chrono::duration<double>(now.time_since_epoch() -
                                              Clock::duration(slot->since.load(std::memory_order_relaxed)))
                    .count();
            char text[32];
            std::snprintf(text, sizeof text, "%.1f", seconds);
            write("Security - participant " + named(*slot) + " authenticated after all, " + text +
                  " s after it was discovered\n");
        }
    }

    // "prefix (what discovery told)", or the prefix alone.
    std::string named(const std::string& prefix)
    {
        const Slot* slot = find(prefix);
        return slot ? named(*slot) : prefix;
    }

    // An overdue participant stays overdue while it comes and goes: it is told once.
    void gone(const std::string& prefix) noexcept
    {
        Slot* slot = find(prefix);
        if (!slot)
            return;
        int state = slot->state.load(std::memory_order_relaxed);
        while (state != Overdue && state != Unwatched &&
               !slot->state.compare_exchange_weak(state, Gone, std::memory_order_relaxed)) {
        }
    }

    // Tells each participant pending for longer than the limit, once.
    void check(Clock::time_point now)
    {
        for (Slot& slot : slots_) {
            if (slot.key.load(std::memory_order_acquire) <= kFilling)
                continue;
            int pending = Pending;
            if (now.time_since_epoch() - Clock::duration(slot.since.load(std::memory_order_relaxed)) > kLimit &&
                slot.state.compare_exchange_strong(pending, Overdue, std::memory_order_relaxed))
                write("Security - participant " + named(slot) +
                      " not authenticated within 10 s (one side refuses the other's certificate, or the "
                      "handshake does not get through)\n");
        }
    }

private:
    enum State : int { Pending, Authenticated, Gone, Overdue, Unwatched };
    static constexpr std::size_t kSlots = 1024;
    static constexpr std::uint64_t kFilling = 1;

    struct Slot {
        std::atomic<std::uint64_t> key{0};  // 0 free, kFilling while being written, else the prefix's hash
        std::atomic<Clock::rep> since{0};   // when it was discovered
        std::atomic<int> state{Gone};
        std::array<char, 40> prefix{};
        std::array<char, 120> description{};
    };

    static std::uint64_t keyOf(std::string_view prefix)
    {
        const std::uint64_t key = hashOf({prefix});
        return key <= kFilling ? key + 2 : key;
    }

    template <std::size_t N>
    static void copy(std::array<char, N>& to, const std::string& from) noexcept
    {
        const std::size_t n = std::min(from.size(), N - 1);
        from.copy(to.data(), n);
        to[n] = '\0';
    }

    static std::string named(const Slot& slot)
    {
        std::string name = slot.prefix.data();
        if (slot.description[0])
            name += " (" + std::string(slot.description.data()) + ")";
        return name;
    }

    Slot* find(const std::string& prefix) noexcept
    {
        const std::uint64_t key = keyOf(prefix);
        for (std::size_t probe = 0; probe < kSlots; ++probe) {
            Slot& slot = slots_[(key + probe) % kSlots];
            const std::uint64_t seen = slot.key.load(std::memory_order_acquire);
            if (seen == 0)
                return nullptr;
            if (seen == key && prefix == slot.prefix.data())
                return &slot;
        }
        return nullptr;
    }

    std::array<Slot, kSlots> slots_;
};

Participants participants;

void say(Refusal refusal)
{
    if (!said.first(hashOf({refusal.peer, refusal.reason})))
        return;
    if (refusal.byPrefix)
        refusal.identity = participants.named(refusal.peer);
    write("Security - refused participant " + refusal.identity + ": " + refusal.reason + "\n");
}

// As the library's own sink writes it: its header (time, domain, thread), then the message.
void writeAsLibrary(const dds_log_data_t* data)
{
    std::string line(data->message - data->hdrsize, data->hdrsize + data->size);
    if (line.empty() || line.back() != '\n')
        line += '\n';
    write(line);
}

void logSink(void*, const dds_log_data_t* data)
{
    try {
        const std::string_view message(data->message, data->size);
        if (startErrors && (data->priority & (DDS_LC_ERROR | DDS_LC_FATAL))) {
            std::string text(message);
            for (char& c : text)
                if (c == '\n')
                    c = ' ';
            *startErrors += (startErrors->empty() ? "" : "; ") + text;
            return;
        }
        if (const auto refusal = refusalInLog(message)) {
            say(*refusal);
            return;
        }
        if (!isStartupNoise(message))
            writeAsLibrary(data);
    } catch (...) {
        // Out of memory in a library thread: the line is lost, the thread goes on.
    }
}

void traceSink(void*, const dds_log_data_t* data)
{
    if (!(data->priority & DDS_LC_DISCOVERY))
        return;
    try {
        const std::string_view message(data->message, data->size);
        if (const auto participant = discoveredIn(message))
            participants.discovered(*participant, Clock::now());
        else if (const auto refusal = refusalInDiscovery(message))
            say(*refusal);
        else if (const auto prefix = authenticatedIn(message))
            participants.authenticated(*prefix, Clock::now());
        else if (const auto left = goneIn(message))
            participants.gone(*left);
    } catch (...) {
    }
}

}  // namespace

void installRefusalReport()
{
    static const bool installed = [] {
        dds_set_log_sink(logSink, nullptr);
        dds_set_trace_sink(traceSink, nullptr);
        // Runs as long as the process: it touches only the table, which is never destroyed.
        std::thread([] {
            while (true) {
                std::this_thread::sleep_for(std::chrono::seconds(1));
                try {
                    participants.check(Clock::now());
                } catch (...) {
                    // Out of memory for a line: told at the next look.
                }
            }
        }).detach();
        return true;
    }();
    (void)installed;
}

const char* discoveryTracing()
{
    return "<CycloneDDS><Domain id=\"any\"><Tracing><Category>discovery</Category>"
           "<OutputFile>/dev/null</OutputFile></Tracing></Domain></CycloneDDS>";
}

KeptErrors::KeptErrors() : saved_(startErrors) { startErrors = &text_; }

KeptErrors::~KeptErrors() { startErrors = saved_; }

}  // namespace ORVA::Middleware::security
