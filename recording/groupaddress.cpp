/*
 * Splits "ADDR[:PORT]" at its last colon into host and port.
 */
#include "recording/groupaddress.h"

#include <cstdlib>

namespace recording {

std::optional<GroupAddress> parseGroupAddress(const std::string& text)
{
    GroupAddress group;
    const auto colon = text.rfind(':');
    group.host = text.substr(0, colon);
    if (colon != std::string::npos) {
        const std::string port = text.substr(colon + 1);
        // Over five digits fails before strtol, so "000080" is refused.
        if (port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos)
            return std::nullopt;
        const long value = std::strtol(port.c_str(), nullptr, 10);
        if (value < 1 || value > 65535)
            return std::nullopt;
        group.port = static_cast<unsigned short>(value);
    }
    if (group.host.empty())
        return std::nullopt;
    return group;
}

}  // namespace recording
