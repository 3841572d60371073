#include "stateblock/inputsignal.h"
#include "stateblock/stateblock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>

namespace {

// Runs first in this executable (gtest keeps file order): nothing has written the block yet.
TEST(StateBlock, EveryFieldStartsAtZero)
{
    EXPECT_EQ(stateBlock.panDegrees, 0);
    EXPECT_EQ(stateBlock.tiltDegrees, 0);
    for (double v : {double(stateBlock.uutX), double(stateBlock.uutY), double(stateBlock.uutZ),
                     double(stateBlock.uutPsi), double(stateBlock.uutTheta), double(stateBlock.uutPhi),
                     double(stateBlock.sightPsi), double(stateBlock.sightTheta), double(stateBlock.sightPhi)})
        EXPECT_EQ(v, 0.0);
    EXPECT_FALSE(stateBlock.stopSession);
    EXPECT_FALSE(stateBlock.stopRender);
}

// A reader never sees half of a double: every value read is one of the values written.
TEST(StateBlock, DoublesAreNeverTorn)
{
    const double a = 1234.5, b = -9.87654321e300;
    std::atomic<bool> done{false};
    std::thread writer([&] {
        for (int i = 0; i < 200000; ++i)
            stateBlock.uutX = (i & 1) ? a : b;
        done = true;
    });
    long torn = 0;
    while (!done) {
        const double v = stateBlock.uutX;
        if (v != a && v != b && v != 0.0)
            ++torn;
    }
    writer.join();
    EXPECT_EQ(torn, 0);
    stateBlock.uutX = 0.0;
}

struct CountingListener final : stateblock::InputListener {
    std::atomic<int> calls{0};
    void inputChanged() noexcept override { ++calls; }
};

// The operator's input reaches the one listener attached; a listener that was replaced and then
// detaches does not take its successor off; once detached, a listener hears nothing.
TEST(InputSignal, ReachesTheAttachedListenerUntilItDetaches)
{
    stateblock::InputSignal signal;
    CountingListener first, second;
    signal.raise();
    signal.attach(first);
    signal.raise();
    signal.attach(second);
    signal.raise();
    signal.detach(first);
    signal.raise();
    signal.detach(second);
    signal.raise();
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(second.calls, 2);
}

// A listener that detaches while other threads raise is never called afterwards: it may go.
TEST(InputSignal, DetachWaitsForRaisesInsideTheListener)
{
    stateblock::InputSignal signal;
    std::atomic<bool> stop{false};
    std::thread raiser([&] {
        while (!stop)
            signal.raise();
    });
    for (int round = 0; round < 200; ++round) {
        CountingListener listener;
        signal.attach(listener);
        while (listener.calls == 0)
            std::this_thread::yield();
        signal.detach(listener);
        const int seen = listener.calls;
        std::this_thread::sleep_for(std::chrono::microseconds(50));
        ASSERT_EQ(seen, listener.calls) << "round " << round;
    }
    stop = true;
    raiser.join();
}

}  // namespace
