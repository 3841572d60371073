/*
 * Writes a picture's serial as a strip of black and white blocks, reads it back from measured
 * block brightness, and writes one timing line per picture with times from monotonicNs. drawMarker
 * and readMarker share one layout: a white reference, a black reference, ten serial bits and a
 * parity block, so any change to one must be made in the other.
 */
#include "tools/scenegen/trace.h"

#include <time.h>

#include <cstdio>
#include <stdexcept>

namespace scenegen {

void drawMarker(std::uint8_t* rgb, int width, int height, std::uint64_t serial)
{
    if (width < kMarkerBlocks * kMarkerBlock || height < kMarkerBlock)
        return;
    // Block 0 is the white reference and block 1 the black one; the aggregate initialiser zeroes
    // the rest before they are set below.
    bool white[kMarkerBlocks] = {true, false};
    int ones = 0;
    for (int b = 0; b < kMarkerBits; ++b) {
        // For serial 5 (binary 101), blocks 2 and 4 are white, ones is 2, and the parity block 12
        // stays black.
        white[2 + b] = (serial >> b) & 1u;
        ones += white[2 + b];
    }
    white[kMarkerBlocks - 1] = ones % 2 == 1;
    for (int row = 0; row < kMarkerBlock; ++row) {
        // Row 0 is the picture's bottom row because rows run bottom to top, so the marker fills
        // the bottom 16 rows; each pixel takes three bytes.
        std::uint8_t* line = rgb + static_cast<std::size_t>(row) * static_cast<std::size_t>(width) * 3u;
        for (int x = 0; x < kMarkerBlocks * kMarkerBlock; ++x) {
            const std::uint8_t v = white[x / kMarkerBlock] ? 255 : 0;
            line[3 * x] = line[3 * x + 1] = line[3 * x + 2] = v;
        }
    }
}

int readMarker(const double (&levels)[kMarkerBlocks])
{
    const double on = levels[0], off = levels[1];
    // A picture without the marker rarely shows two such levels side by side, and then
    // seldom with a matching parity.
    constexpr double kLeast = 40.0;
    // The two reference blocks must differ by at least 40 in either direction, or the levels are
    // taken as holding no marker.
    if (on - off < kLeast && off - on < kLeast)
        return -1;
    const double middle = (on + off) / 2;
    // A block counts as a one when it lies on the same side of the midpoint as the white
    // reference, so an inverted panel reads the same serial.
    auto isOn = [&](double level) { return (level > middle) == (on > middle); };
    int serial = 0, ones = 0;
    for (int b = 0; b < kMarkerBits; ++b) {
        if (isOn(levels[2 + b])) {
            serial |= 1 << b;
            ++ones;
        }
    }
    // A parity mismatch rejects the whole reading.
    return isOn(levels[kMarkerBlocks - 1]) == (ones % 2 == 1) ? serial : -1;
}

TraceFile::TraceFile(const std::string& path) : out_(path, std::ios::trunc)
{
    if (!out_)
        throw std::runtime_error("cannot write the trace file \"" + path + "\"");
}

void TraceFile::write(const PictureTrace& t)
{
    char line[400];
    std::snprintf(line, sizeof line, "%llu %lld %lld %lld %lld %lld %zu %.17g %.17g %.17g %.17g %.17g\n",
                  static_cast<unsigned long long>(t.serial), static_cast<long long>(t.viewArrived),
                  static_cast<long long>(t.renderStart), static_cast<long long>(t.renderEnd),
                  static_cast<long long>(t.encodeEnd), static_cast<long long>(t.sent), t.bytes, t.view.eye[0],
                  t.view.eye[1], t.view.eye[2], t.view.heading, t.view.elevation);
    out_ << line;
}

std::int64_t monotonicNs()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

}  // namespace scenegen
