#pragma once
// The sight's picture group as the recorder and the player take it: "ADDR[:PORT]", ADDR a host
// name or dotted IPv4 group, PORT 2000 unless given.

#include <optional>
#include <string>

namespace recording {

constexpr unsigned short kPicturePort = 2000;

struct GroupAddress {
    std::string host;
    unsigned short port = kPicturePort;

    std::string text() const { return host + ":" + std::to_string(port); }
};

// std::nullopt for an empty host or a port that is not a whole number from 1 to 65535.
std::optional<GroupAddress> parseGroupAddress(const std::string& text);

}  // namespace recording
