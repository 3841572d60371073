#pragma once
// Runs the real session thread inside a test on a LocalRange: a private working directory with
// its own config.txt, standard output caught in a file that the test can read while the thread
// runs, message boxes recorded, and the range peers (execution manager, uutsim, rangemon) as
// real processes.

#include "stateblock/stateblock.h"
#include "rangelink/sessionthread.h"
#include "support/localrange.h"
#include "support/isolation.h"
#include "support/messageboxrecorder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace linktest {

using namespace std::chrono_literals;
using namespace vkrsim::test;

class SessionHarness : public ::testing::Test {
protected:
    void SetUp() override
    {
        range_ = std::make_unique<LocalRange>("Link");
        stateBlock.stopSession = false;
        stateBlock.panDegrees = 0;
        stateBlock.tiltDegrees = 0;
        output_ = &range_->captureConsole();
    }
    void TearDown() override
    {
        stateBlock.stopSession = true;
        if (thread_.joinable())
            thread_.join();
        range_.reset();
    }

    LocalRange& range() { return *range_; }
    // config.txt naming `execution` and the session SightBench, frame at 0, 0, 0.
    void writeConfigFor(const std::string& execution) { writeConfigFile(range_->folder(), execution, "SightBench"); }
    void writeConfig(const std::string& text) { range_->writeFile("config.txt", text); }

    // Join ORVA: the session thread, started as the dialog starts it.
    void join()
    {
        ended_ = false;
        thread_ = std::thread([this] {
            sessionThread(nullptr);
            ended_ = true;
        });
    }
    bool ended() const { return ended_; }
    // Resign: the running cycle finishes and the thread leaves; false when it did not end in time.
    bool resignAndWait(std::chrono::seconds timeout = 20s)
    {
        stateBlock.stopSession = true;
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (!ended_) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(10ms);
        }
        thread_.join();
        return true;
    }
    bool waitForConsole(const std::string& word, int times, std::chrono::milliseconds timeout = 20s)
    {
        return vkrsim::test::eventually([&] { return count(console(), word) >= times; }, timeout);
    }
    std::string console() const { return output_->text(); }

    vkrsim::test::MessageBoxRecorder boxes_;

private:
    std::unique_ptr<LocalRange> range_;
    ConsoleCapture* output_ = nullptr;  // owned by the range
    std::thread thread_;
    std::atomic<bool> ended_{false};
};

}  // namespace linktest
