/*
 * Sends each picture as one UDP datagram over IPv4 to the resolved group address and port, using a
 * socket opened once in the constructor and closed in the destructor.
 */
#include "tools/rangeplay/picturesender.h"

#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace rangeplay {

PictureSender::PictureSender(const recording::GroupAddress& group)
{
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    const int code = ::getaddrinfo(group.host.c_str(), nullptr, &hints, &found);
    if (code != 0)
        throw std::runtime_error("cannot resolve group \"" + group.host + "\": " + ::gai_strerror(code));
    // The first address found is used. The port is set afterwards, because the lookup was given no
    // service.
    to_ = *reinterpret_cast<sockaddr_in*>(found->ai_addr);
    ::freeaddrinfo(found);
    to_.sin_port = htons(group.port);
    fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0)
        throw std::runtime_error(std::string("socket: ") + std::strerror(errno));
    const unsigned char ttl = 1;
    const unsigned char loop = 1;
    ::setsockopt(fd_, IPPROTO_IP, IP_MULTICAST_TTL, &ttl, sizeof ttl);
    ::setsockopt(fd_, IPPROTO_IP, IP_MULTICAST_LOOP, &loop, sizeof loop);
}

PictureSender::~PictureSender() { ::close(fd_); }

bool PictureSender::send(const std::string& datagram)
{
    // True only when the whole datagram went out in one call.
    return ::sendto(fd_, datagram.data(), datagram.size(), 0, reinterpret_cast<const sockaddr*>(&to_), sizeof to_) ==
           static_cast<ssize_t>(datagram.size());
}

}  // namespace rangeplay
