#pragma once
// Which Platform is the UUT. Without a call sign ("ORVA.UUTcallSign" unset or empty) every
// Platform is taken in turn, as each pass always did; with one, only the first Platform of the
// pass that carries it. The operator is told once when the UUT goes missing and once when it
// appears. Session thread only.

#include <chrono>
#include <ostream>
#include <string>

namespace rangelink {

class UutChoice {
public:
    using Clock = std::chrono::steady_clock;
    // How long the UUT may be absent before it is said missing: at the start of a session the
    // objects of the range take a moment to be discovered.
    static constexpr Clock::duration kMissingAfter = std::chrono::seconds(1);

    UutChoice(std::string callSign, std::ostream& log, Clock::time_point start);

    // Whether a Platform of this call sign, met in the current pass, is the UUT.
    bool take(const std::string& callSign);
    // After each cycle of the session, with or without a pass: tells when the UUT went missing or
    // appeared.
    void endCycle(Clock::time_point now);

private:
    std::string callSign_;
    std::ostream& log_;
    bool takenThisCycle_ = false;
    // What the operator was told last: the lines alternate, one for each change.
    enum class Said { Nothing, Appeared, Missing } said_ = Said::Nothing;
    Clock::time_point lastSeen_;
};

}  // namespace rangelink
