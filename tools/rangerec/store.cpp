/*
 * Drains the event and picture queues into the writer on a thread of its own. A transaction opens
 * at the first record taken and is committed once it has stood open for kCommitInterval. The
 * constructor starts run(). finish(), which the destructor also calls, raises stop_ and joins;
 * run() then writes what was queued before the flag and commits. An exception from the writer ends
 * the thread and leaves its message in failure_, published through failed_.
 */
#include "tools/rangerec/store.h"

#include <exception>

namespace rangerec {

namespace {

// How long the thread rests when both queues are empty: short against the commit interval, long
// enough not to wake the processor for nothing.
constexpr std::chrono::milliseconds kIdle{10};
// Records written between two looks at the clock.
constexpr int kBatch = 64;

}  // namespace

Store::Store(recording::Writer& writer, EventQueue& events, PictureQueue& pictures)
    : writer_(writer), events_(events), pictures_(pictures), thread_(&Store::run, this)
{
}

Store::~Store() { finish(); }

void Store::finish()
{
    // Relaxed is enough here, because join() below orders everything the thread did before this
    // call returns.
    stop_.store(true, std::memory_order_relaxed);
    if (thread_.joinable())
        thread_.join();
}

// failure_ is only read after the acquire load in failed() has seen the release store, and that
// store is made after the text is written.
std::string Store::failure() const { return failed() ? failure_ : std::string(); }

void Store::run()
{
    try {
        while (true) {
            // Read before emptying the queues: whatever was queued before the stop is written.
            const bool stopping = stop_.load(std::memory_order_relaxed);
            writeQueued();
            if (stopping)
                break;
            // With no transaction open there is nothing to commit, so the thread only rests.
            if (!writer_.inTransaction())
                std::this_thread::sleep_for(kIdle);
            else if (std::chrono::steady_clock::now() - transactionStart_ >= kCommitInterval)
                writer_.commit();
            else
                std::this_thread::sleep_for(kIdle);
        }
        if (writer_.inTransaction())
            writer_.commit();
    } catch (const std::exception& e) {
        failure_ = e.what();
        failed_.store(true, std::memory_order_release);
    }
}

void Store::writeQueued()
{
    recording::ObjectEvent event;
    recording::Picture picture;
    for (bool more = true; more;) {
        more = false;
        // Each queue gives at most kBatch records per round, so neither starves the other and the
        // commit check below runs between rounds. more turns true only after a pop, so the loop
        // ends on the first round that takes nothing; 150 queued events go 64, 64, 22, then an
        // empty round.
        for (int i = 0; i < kBatch && events_.pop(event); ++i, more = true) {
            if (!writer_.inTransaction()) {
                writer_.begin();
                transactionStart_ = std::chrono::steady_clock::now();
            }
            writer_.add(event);
            if (event.kind == recording::EventKind::Discovery)
                objectCount_.fetch_add(1, std::memory_order_relaxed);
            sampleCount_.fetch_add(1, std::memory_order_relaxed);
        }
        for (int i = 0; i < kBatch && pictures_.pop(picture); ++i, more = true) {
            if (!writer_.inTransaction()) {
                writer_.begin();
                transactionStart_ = std::chrono::steady_clock::now();
            }
            writer_.add(picture);
            pictureCount_.fetch_add(1, std::memory_order_relaxed);
        }
        // Committing inside the loop keeps a long backlog from holding one transaction open past
        // the interval.
        if (writer_.inTransaction() && std::chrono::steady_clock::now() - transactionStart_ >= kCommitInterval)
            writer_.commit();
    }
}

}  // namespace rangerec
