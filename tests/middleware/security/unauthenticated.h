#pragma once
// The participants a secure process reported as not authenticated in time, each with the number of
// times it was reported. Other secure tests of the suite may run beside a test on the same network
// with authorities of their own, so their participants can be among these; what must hold for every
// one is that it is reported once.

#include <map>
#include <regex>
#include <string>

namespace vkrsim::test {

inline std::map<std::string, int> unauthenticatedParticipants(const std::string& log)
{
    static const std::regex line(R"(Security - participant (\S+) .*not authenticated within 10 s)");
    std::map<std::string, int> reported;
    for (std::sregex_iterator it(log.begin(), log.end(), line), end; it != end; ++it)
        ++reported[(*it)[1].str()];
    return reported;
}

}  // namespace vkrsim::test
