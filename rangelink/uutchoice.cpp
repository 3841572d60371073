#include "rangelink/uutchoice.h"

#include <utility>

namespace rangelink {

UutChoice::UutChoice(std::string callSign, std::ostream& log, Clock::time_point start)
    : callSign_(std::move(callSign)), log_(log), lastSeen_(start)
{
}

bool UutChoice::take(const std::string& callSign)
{
    if (callSign_.empty())
        return true;
    // Two Platforms of the same call sign: the one discovered first stays the UUT, so the view
    // does not jump between them.
    if (takenThisCycle_ || callSign != callSign_)
        return false;
    takenThisCycle_ = true;
    return true;
}

void UutChoice::endCycle(Clock::time_point now)
{
    if (callSign_.empty())
        return;
    const bool seen = takenThisCycle_;
    takenThisCycle_ = false;
    if (seen) {
        lastSeen_ = now;
        if (said_ != Said::Appeared)
            log_ << "Session - UUT " << callSign_ << " appeared; the view follows it" << std::endl;
        said_ = Said::Appeared;
    } else if (said_ != Said::Missing && now - lastSeen_ >= kMissingAfter) {
        log_ << "Session - UUT " << callSign_
             << " missing: no Platform of that call sign; the view keeps its last value" << std::endl;
        said_ = Said::Missing;
    }
}

}  // namespace rangelink
