/*
 * Test helpers for the sight view. They write picture files and JPEG payloads, send multicast
 * pictures from a thread, hold a group membership socket on loopback, run the render loop on its
 * own thread, and read frames from the X server or from PNG files. Frames are RGB rows with origin
 * top left, while HUD points use 512 units with origin bottom left. atHud and the row reversals in
 * save and loadFrame convert between the two. PictureSender's thread reads its payload through
 * atomic shared_ptr loads, so setPayload may swap it while sends go on.
 */
#include "sightfixtures.h"

#include "codec/jpegcodec.h"
#include "sightview/sightviewthread.h"
#include "stateblock/stateblock.h"
#include "support/childprocess.h"

#include <osg/Image>
#include <osgDB/ReadFile>
#include <osgDB/WriteFile>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace sighttest {

void writeSquarePng(const std::string& path, int x0, int y0, int x1, int y1, Rgb c)
{
    osg::ref_ptr<osg::Image> image = new osg::Image;
    image->allocateImage(512, 512, 1, GL_RGBA, GL_UNSIGNED_BYTE);
    for (int y = 0; y < 512; ++y)
        for (int x = 0; x < 512; ++x) {
            unsigned char* p = image->data(x, y);
            // The square is half-open, so x0 == x1 or y0 == y1 covers no pixel.
            const bool inside = x >= x0 && x < x1 && y >= y0 && y < y1;
            p[0] = inside ? static_cast<unsigned char>(c.r) : 0;
            p[1] = inside ? static_cast<unsigned char>(c.g) : 0;
            p[2] = inside ? static_cast<unsigned char>(c.b) : 0;
            // Alpha 0 makes every pixel outside the square fully transparent, and those inside
            // fully opaque.
            p[3] = inside ? 255 : 0;
        }
    if (!osgDB::writeImageFile(*image, path))
        throw std::runtime_error("cannot write " + path);
}

// The square (0,0)-(0,0) is empty, so every pixel stays transparent.
void writeClearPng(const std::string& path) { writeSquarePng(path, 0, 0, 0, 0, Rgb{0, 0, 0}); }

std::vector<std::uint8_t> solidJpeg(Rgb c, int width, int height)
{
    codec::Image image;
    if (!image.reshape(width, height, 3))
        throw std::runtime_error("reshape failed");
    // Pixels are packed RGB triples, so stepping by 3 across sizeInBytes sets every pixel.
    for (std::size_t i = 0; i < image.sizeInBytes(); i += 3) {
        image.pixels()[i] = static_cast<std::uint8_t>(c.r);
        image.pixels()[i + 1] = static_cast<std::uint8_t>(c.g);
        image.pixels()[i + 2] = static_cast<std::uint8_t>(c.b);
    }
    // The JPEG is encoded into a temporary file named after the process id, read back whole and
    // then removed.
    const std::string path = (fs::temp_directory_path() / ("solid-" + std::to_string(::getpid()) + ".jpg")).string();
    if (!codec::writeJpegFile(image, path))
        throw std::runtime_error("cannot encode " + path);
    const std::string bytes = vkrsim::test::readFile(path);
    fs::remove(path);
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

std::vector<std::uint8_t> paddedJpeg(std::vector<std::uint8_t> jpeg, std::size_t size)
{
    // SOI, then a COM segment: marker (2 bytes) + length field (2 bytes, counts itself) + text.
    if (jpeg.size() + 4 > size || size - jpeg.size() > 65535 + 2)
        throw std::invalid_argument("cannot pad to that size");
    const std::size_t segment = size - jpeg.size();
    const std::size_t length = segment - 2;
    std::vector<std::uint8_t> com = {0xFF, 0xFE, static_cast<std::uint8_t>(length >> 8),
                                     static_cast<std::uint8_t>(length & 0xFF)};
    com.resize(segment, 'x');
    // Offset 2 places the segment right after the SOI marker, taken to be the first two bytes. The
    // vector is a by-value copy, so the caller's bytes stay as they were.
    jpeg.insert(jpeg.begin() + 2, com.begin(), com.end());
    return jpeg;
}

void writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    // Binary mode passes the bytes through unchanged, and opening truncates any existing file.
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

namespace {
sockaddr_in groupAddress(const std::string& group, unsigned short port)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    // inet_pton returns 1 only for a valid dotted-quad address; both 0 and -1 throw.
    if (::inet_pton(AF_INET, group.c_str(), &a.sin_addr) != 1)
        throw std::invalid_argument("bad address " + group);
    return a;
}
}  // namespace

PictureSender::PictureSender(std::string group, int intervalMs, unsigned short port)
    : group_(std::move(group)), port_(port), intervalMs_(intervalMs)
{
    socket_ = ::socket(AF_INET, SOCK_DGRAM, 0);
    // TTL 1 keeps datagrams to the local link, and IP_MULTICAST_IF sends them out through
    // loopback, the interface GroupMember joins on.
    const int ttl = 1;
    ::setsockopt(socket_, IPPROTO_IP, IP_MULTICAST_TTL, &ttl, sizeof ttl);
    in_addr lo{};
    lo.s_addr = htonl(INADDR_LOOPBACK);
    ::setsockopt(socket_, IPPROTO_IP, IP_MULTICAST_IF, &lo, sizeof lo);
    // The kernel may cap this send buffer request below 1 MiB.
    int big = 1 << 20;
    ::setsockopt(socket_, SOL_SOCKET, SO_SNDBUF, &big, sizeof big);
    // The thread starts last because run reads the socket and fields at once.
    thread_ = std::thread([this] { run(); });
}

PictureSender::~PictureSender()
{
    // run sees stop_ at most one interval later, so the join can wait up to intervalMs.
    stop_ = true;
    thread_.join();
    ::close(socket_);
}

void PictureSender::setPayload(std::vector<std::uint8_t> payload)
{
    // Each payload gets a new shared vector. A send already running keeps the previous one alive
    // through its own reference. The sender starts paused, and setting a payload also unpauses it.
    std::atomic_store(&payload_, std::make_shared<const std::vector<std::uint8_t>>(std::move(payload)));
    paused_ = false;
}

void PictureSender::pause() { paused_ = true; }
void PictureSender::resume() { paused_ = false; }

void PictureSender::run()
{
    const sockaddr_in to = groupAddress(group_, port_);
    while (!stop_) {
        // The loaded reference keeps this buffer alive through sendto even if setPayload replaces
        // it meanwhile.
        auto payload = std::atomic_load(&payload_);
        if (!paused_ && payload) {
            ::sendto(socket_, payload->data(), payload->size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
            // sent_ counts send attempts; the sendto result is not looked at.
            ++sent_;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(intervalMs_));
    }
}

GroupMember::GroupMember(const std::string& group)
{
    socket_ = ::socket(AF_INET, SOCK_DGRAM, 0);
    const int on = 1;
    ::setsockopt(socket_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    // SO_REUSEADDR lets more than one socket on this host bind port 2000. Binding to any address
    // lets datagrams sent to the group reach this socket.
    sockaddr_in any = groupAddress("0.0.0.0", 2000);
    ::bind(socket_, reinterpret_cast<const sockaddr*>(&any), sizeof any);
    ip_mreq m{};
    m.imr_multiaddr = groupAddress(group, 2000).sin_addr;
    m.imr_interface.s_addr = htonl(INADDR_LOOPBACK);
    // The join uses loopback, the same interface PictureSender sends through, and only this call's
    // failure throws.
    if (::setsockopt(socket_, IPPROTO_IP, IP_ADD_MEMBERSHIP, &m, sizeof m) != 0)
        throw std::runtime_error("cannot join " + group);
}

GroupMember::~GroupMember() { ::close(socket_); }

RenderThread::RenderThread()
    : thread_([this] {
          // sightViewThread's pointer result is kept as a number for result(); until the thread
          // returns, result_ stays ~0.
          result_ = static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(sightViewThread(nullptr)));
          // finished_ is stored after result_, and both are sequentially consistent atomics, so a
          // reader that sees finished also sees the result.
          finished_ = true;
      })
{
}

RenderThread::~RenderThread()
{
    // A test that failed before ending the loop must fail, not hang in the join.
    if (!finished_)
        stateBlock.stopRender = true;
    thread_.join();
}

Rgb Frame::at(int x, int y) const
{
    // Row-major, 3 bytes per pixel, with no bounds check. For example, (2, 1) in a 1000-wide frame
    // starts at byte (1000 + 2) * 3 = 3006.
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 3;
    return Rgb{pixels_[i], pixels_[i + 1], pixels_[i + 2]};
}

Rgb Frame::atHud(double u, double v) const
{
    const int x = static_cast<int>(u / 512.0 * width_);
    // v is flipped because the HUD origin is bottom left. On 1000 x 1000, (256, 512) gives x 500
    // and y 0, while v = 0 gives y 1000, which min clamps to 999.
    const int y = static_cast<int>((512.0 - v) / 512.0 * height_);
    return at(std::min(x, width_ - 1), std::min(y, height_ - 1));
}

bool Frame::save(const std::string& path) const
{
    osg::ref_ptr<osg::Image> image = new osg::Image;
    image->allocateImage(width_, height_, 1, GL_RGB, GL_UNSIGNED_BYTE);
    // Rows are copied in reverse order into the OSG image, and loadFrame reverses them back, so a
    // saved frame loads identical.
    for (int y = 0; y < height_; ++y)
        std::copy_n(&pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) * 3],
                    static_cast<std::size_t>(width_) * 3, image->data(0, height_ - 1 - y));
    return osgDB::writeImageFile(*image, path);
}

int Frame::differences(const Frame& other, int x0, int y0, int x1, int y1) const
{
    // Pixels must match exactly, and both frames must cover the rectangle since sizes are not
    // compared here.
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const Rgb a = at(x, y);
            const Rgb b = other.at(x, y);
            if (a.r != b.r || a.g != b.g || a.b != b.b)
                ++n;
        }
    return n;
}

int Frame::differencesOutside(const Frame& other, int tolerance, int x0, int y0, int x1, int y1) const
{
    if (other.width_ != width_ || other.height_ != height_)
        return width_ * height_;
    int n = 0;
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            if (x >= x0 && x < x1 && y >= y0 && y < y1)
                continue;
            const Rgb a = at(x, y);
            const Rgb b = other.at(x, y);
            if (std::abs(a.r - b.r) > tolerance || std::abs(a.g - b.g) > tolerance || std::abs(a.b - b.b) > tolerance)
                ++n;
        }
    return n;
}

Frame loadFrame(const std::string& path)
{
    Frame frame;
    osg::ref_ptr<osg::Image> image = osgDB::readImageFile(path);
    // Only 8-bit RGB images, the format save writes, are accepted. An RGBA PNG such as
    // writeSquarePng's gives an empty frame.
    if (!image || image->getPixelFormat() != GL_RGB || image->getDataType() != GL_UNSIGNED_BYTE)
        return frame;
    frame.width_ = image->s();
    frame.height_ = image->t();
    frame.pixels_.resize(static_cast<std::size_t>(frame.width_) * static_cast<std::size_t>(frame.height_) * 3);
    for (int y = 0; y < frame.height_; ++y)
        std::copy_n(image->data(0, frame.height_ - 1 - y), static_cast<std::size_t>(frame.width_) * 3,
                    &frame.pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(frame.width_) * 3]);
    return frame;
}

namespace {

struct DisplayCloser {
    // Closes the display when the handle leaves scope, on every return path.
    void operator()(Display* d) const { XCloseDisplay(d); }
};
using DisplayHandle = std::unique_ptr<Display, DisplayCloser>;

// The mapped 1000 x 1000 window under `parent` (the sight window, whether a window manager has
// put a frame around it or not), or 0.
Window findSightWindow(Display* display, Window parent, int depth = 0)
{
    Window root = 0;
    Window up = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    Window found = 0;
    // The search stops four levels below the starting window, and a failed XQueryTree finds
    // nothing.
    if (depth < 4 && XQueryTree(display, parent, &root, &up, &children, &count)) {
        for (unsigned int i = 0; i < count && !found; ++i) {
            XWindowAttributes a;
            // Windows that are not viewable, and everything under them, are skipped. The first
            // viewable 1000 x 1000 window found depth-first wins.
            if (!XGetWindowAttributes(display, children[i], &a) || a.map_state != IsViewable)
                continue;
            if (a.width == 1000 && a.height == 1000)
                found = children[i];
            else
                found = findSightWindow(display, children[i], depth + 1);
        }
        // XQueryTree's child list must be released with XFree.
        if (children)
            XFree(children);
    }
    return found;
}

Window findSightWindow(Display* display) { return findSightWindow(display, DefaultRootWindow(display)); }

}  // namespace

Frame captureSightWindow()
{
    Frame frame;
    DisplayHandle display(XOpenDisplay(nullptr));
    if (!display)
        return frame;
    const Window window = findSightWindow(display.get());
    if (!window)
        return frame;
    XImage* image = XGetImage(display.get(), window, 0, 0, 1000, 1000, AllPlanes, ZPixmap);
    if (!image)
        return frame;
    frame.width_ = 1000;
    frame.height_ = 1000;
    frame.pixels_.resize(1000u * 1000u * 3u);
    std::size_t i = 0;
    for (int y = 0; y < 1000; ++y)
        for (int x = 0; x < 1000; ++x) {
            const unsigned long p = XGetPixel(image, x, y);
            // The shifts fit a 24-bit layout with masks 0xFF0000, 0x00FF00 and 0x0000FF; pixel
            // 0x3366CC becomes (0x33, 0x66, 0xCC).
            frame.pixels_[i++] = static_cast<std::uint8_t>((p & image->red_mask) >> 16);
            frame.pixels_[i++] = static_cast<std::uint8_t>((p & image->green_mask) >> 8);
            frame.pixels_[i++] = static_cast<std::uint8_t>(p & image->blue_mask);
        }
    // The pixels are already copied into the frame, so the XImage can go.
    XDestroyImage(image);
    return frame;
}

bool sightWindowShown()
{
    DisplayHandle display(XOpenDisplay(nullptr));
    return display && findSightWindow(display.get()) != 0;
}

bool closeSightWindow()
{
    DisplayHandle display(XOpenDisplay(nullptr));
    if (!display)
        return false;
    const Window window = findSightWindow(display.get());
    if (!window)
        return false;
    // A WM_PROTOCOLS client message carrying WM_DELETE_WINDOW in format 32. True means only that
    // it was sent, not that the window closed.
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display.get(), "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display.get(), "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display.get(), window, False, NoEventMask, &event);
    // The flush pushes the event out before the display closes on return.
    XFlush(display.get());
    return true;
}

}  // namespace sighttest
