#pragma once
// Sends replayed pictures to the sight's group, one datagram each, as they were recorded.

#include "recording/groupaddress.h"

#include <netinet/in.h>

#include <string>

namespace rangeplay {

class PictureSender {
public:
    // Resolves the group and opens the socket (time to live 1: the range's own network, looped
    // back to this machine's receivers). Raises std::runtime_error saying why it cannot.
    explicit PictureSender(const recording::GroupAddress& group);
    ~PictureSender();
    PictureSender(const PictureSender&) = delete;
    PictureSender& operator=(const PictureSender&) = delete;

    // False when the datagram could not be sent (counted by the caller; the replay goes on).
    bool send(const std::string& datagram);

private:
    int fd_ = -1;
    sockaddr_in to_{};
};

}  // namespace rangeplay
