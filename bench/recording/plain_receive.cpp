// The floor under receiving in the recorder benchmark: a plain Cyclone program, no middleware,
// that takes the execution's Platform samples as cheaply as the library allows (the state topics'
// QoS, a waitset on a read condition, loans taken 64 at a time, nothing done with them) until
// SIGTERM, then prints how many it took.
//   bench_recording_plain EXECUTION

#include "Platform.h"

#include <dds/dds.h>

#include <csignal>
#include <cstdlib>
#include <cstdio>
#include <string>

namespace {

volatile std::sig_atomic_t stopped = 0;

void stop(int) { stopped = 1; }

dds_entity_t check(dds_entity_t e, const char* what)
{
    if (e < 0) {
        std::fprintf(stderr, "bench_recording_plain - %s: %s\n", what, dds_strretcode(e));
        std::exit(1);
    }
    return e;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench_recording_plain EXECUTION\n");
        return 2;
    }
    // Before the library starts its threads, so that none of them takes the signal.
    std::signal(SIGTERM, stop);
    std::signal(SIGINT, stop);
    const dds_entity_t participant = check(dds_create_participant(DDS_DOMAIN_DEFAULT, nullptr, nullptr), "participant");
    dds_qos_t* q = dds_create_qos();
    dds_qset_partition1(q, argv[1]);
    const dds_entity_t subscriber = check(dds_create_subscriber(participant, q, nullptr), "subscriber");
    dds_delete_qos(q);
    const dds_entity_t topic = check(
        dds_create_topic(participant, &ORVA_Platform_IDL_Platform_desc, "ORVA_Platform", nullptr, nullptr), "topic");
    q = dds_create_qos();
    dds_qset_reliability(q, DDS_RELIABILITY_RELIABLE, DDS_SECS(1));
    dds_qset_durability(q, DDS_DURABILITY_TRANSIENT_LOCAL);
    dds_qset_history(q, DDS_HISTORY_KEEP_LAST, 1);
    const dds_entity_t reader = check(dds_create_reader(subscriber, topic, q, nullptr), "reader");
    dds_delete_qos(q);
    const dds_entity_t waitset = check(dds_create_waitset(participant), "waitset");
    check(dds_waitset_attach(waitset, check(dds_create_readcondition(reader, DDS_ANY_STATE), "condition"), 0),
          "attach");
    std::printf("receiving\n");
    std::fflush(stdout);
    long long taken = 0;
    constexpr int kBatch = 64;
    while (!stopped) {
        dds_waitset_wait(waitset, nullptr, 0, DDS_MSECS(10));
        for (dds_return_t n = kBatch; n == kBatch;) {
            void* samples[kBatch] = {nullptr};
            dds_sample_info_t infos[kBatch];
            n = dds_take(reader, samples, infos, kBatch, kBatch);
            if (n > 0) {
                taken += n;
                dds_return_loan(reader, samples, n);
            }
        }
    }
    dds_delete(participant);
    std::printf("took %lld samples\n", taken);
    return 0;
}
