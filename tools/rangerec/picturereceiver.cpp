/*
 * Receives the picture group's datagrams on one socket and one thread. The constructor resolves
 * the group, sets up and binds the socket, joins the group and only then starts run; on any
 * failure it closes the socket and passes the exception on. run waits at most 100 ms per poll so
 * it sees stop_ soon, reads one datagram, stamps it with the clock, keeps the kernel's drop count
 * when one comes with it, and pushes the datagram to the queue or counts it as dropped. The
 * destructor sets stop_, joins the thread and only then closes the socket, so the thread never
 * reads a closed descriptor.
 */
#include "tools/rangerec/picturereceiver.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace rangerec {

namespace {

constexpr int kReceiveBuffer = 8 << 20;  // bytes asked for; the kernel may give less
// A UDP payload over IPv4 is always smaller than this, so no datagram is cut short.
constexpr std::size_t kLargestDatagram = 65536;

in_addr resolve(const std::string& host)
{
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    const int code = ::getaddrinfo(host.c_str(), nullptr, &hints, &found);
    if (code != 0)
        throw std::runtime_error("cannot resolve group \"" + host + "\": " + ::gai_strerror(code));
    // Only the first address found is used.
    const in_addr address = reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr;
    ::freeaddrinfo(found);
    if (!IN_MULTICAST(ntohl(address.s_addr)))
        throw std::runtime_error("\"" + host + "\" is not a multicast group");
    return address;
}

std::runtime_error systemError(const std::string& what)
{
    return std::runtime_error(what + ": " + std::strerror(errno));
}

}  // namespace

PictureReceiver::PictureReceiver(const recording::GroupAddress& group, const recording::RecordingClock& clock,
                                 PictureQueue& queue)
    : clock_(clock), queue_(queue)
{
    const in_addr address = resolve(group.host);
    fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0)
        throw systemError("socket");
    try {
        const int on = 1;
        // Only a failed bind or a failed membership stops the constructor; the other options are
        // set without a check.
        const int off = 0;
        ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &kReceiveBuffer, sizeof kReceiveBuffer);
        // The kernel's count of datagrams dropped for want of room comes with each datagram.
        ::setsockopt(fd_, SOL_SOCKET, SO_RXQ_OVFL, &on, sizeof on);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_port = htons(group.port);
        local.sin_addr = address;  // bound to the group: datagrams to this port of other addresses stay out
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0)
            throw systemError("bind to " + group.text());
        ip_mreq membership{};
        membership.imr_multiaddr = address;
        if (::setsockopt(fd_, IPPROTO_IP, IP_ADD_MEMBERSHIP, &membership, sizeof membership) != 0)
            throw systemError("cannot join group " + group.text());
        ::setsockopt(fd_, IPPROTO_IP, IP_MULTICAST_ALL, &off, sizeof off);
        // Started last, once the socket is ready; if the thread cannot start, the catch below
        // closes the socket.
        thread_ = std::thread(&PictureReceiver::run, this);
    } catch (...) {
        ::close(fd_);
        throw;
    }
}

PictureReceiver::~PictureReceiver()
{
    // Relaxed is enough: run needs only to see the flag eventually, and does so within one poll
    // timeout.
    stop_.store(true, std::memory_order_relaxed);
    if (thread_.joinable())
        thread_.join();
    ::close(fd_);
}

void PictureReceiver::run()
{
    std::vector<char> buffer(kLargestDatagram);
    // Room for exactly one control message, the 32-bit drop count.
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(std::uint32_t))];
    while (!stop_.load(std::memory_order_relaxed)) {
        pollfd p{fd_, POLLIN, 0};
        // A timeout, a signal or an error all go back to look at stop_.
        if (::poll(&p, 1, 100) != 1)
            continue;
        sockaddr_in sender{};
        iovec io{buffer.data(), buffer.size()};
        msghdr message{};
        message.msg_name = &sender;
        message.msg_namelen = sizeof sender;
        message.msg_iov = &io;
        message.msg_iovlen = 1;
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        // Poll said readable, yet MSG_DONTWAIT keeps a datagram that vanished meanwhile from
        // blocking the thread past a stop.
        const ssize_t n = ::recvmsg(fd_, &message, MSG_DONTWAIT);
        if (n < 0)
            continue;
        recording::Picture picture;
        // The time is taken when the datagram is read, not when the kernel received it.
        picture.received = clock_.now();
        for (cmsghdr* c = CMSG_FIRSTHDR(&message); c; c = CMSG_NXTHDR(&message, c))
            if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SO_RXQ_OVFL) {
                std::uint32_t count = 0;
                std::memcpy(&count, CMSG_DATA(c), sizeof count);
                // The kernel sends a running total for the socket, so it replaces the stored value
                // instead of adding to it.
                kernelDropped_.store(count, std::memory_order_relaxed);
            }
        char host[INET_ADDRSTRLEN] = {};
        ::inet_ntop(AF_INET, &sender.sin_addr, host, sizeof host);
        picture.sender = std::string(host) + ":" + std::to_string(ntohs(sender.sin_port));
        // Only the n bytes received are copied; the buffer is reused for the next datagram.
        picture.data.assign(buffer.data(), static_cast<std::size_t>(n));
        // A full queue loses the picture at once; this thread never waits for the store.
        if (queue_.push(std::move(picture)))
            queued_.fetch_add(1, std::memory_order_relaxed);
        else
            dropped_.fetch_add(1, std::memory_order_relaxed);
    }
}

}  // namespace rangerec
