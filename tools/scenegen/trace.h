#pragma once
// Latency tracing (--trace FILE), off unless asked for. Each picture then carries its serial number
// as a row of blocks along its bottom edge, which a watcher of the sight window reads back from
// the panel, and gets one line in FILE with the times of its making, so a benchmark can follow an
// operator's move from the hand to the window. The marker is all it changes in the picture.

#include "tools/scenegen/view.h"

#include <cstdint>
#include <fstream>
#include <string>

namespace scenegen {

// The marker: kMarkerBlocks squares of kMarkerBlock pixels from the picture's bottom-left corner
// rightwards, on the JPEG's 16-pixel grid so the encoder keeps their edges: white and black (the
// two levels), then the serial's low kMarkerBits bits, least significant first (white for 1),
// then their parity (white for an odd count of ones).
inline constexpr int kMarkerBlock = 16;
inline constexpr int kMarkerBits = 10;
inline constexpr int kMarkerBlocks = 2 + kMarkerBits + 1;

// Draws the marker of `serial` into an RGB picture whose rows run bottom to top. A picture too
// small for it is left as it is.
void drawMarker(std::uint8_t* rgb, int width, int height, std::uint64_t serial);

// The serial's low bits from the brightness of each block, in the marker's order (any scale,
// inverted or not, as the panel's colours make it); -1 when the levels hold no marker.
int readMarker(const double (&levels)[kMarkerBlocks]);

// One picture's making; times in nanoseconds of CLOCK_MONOTONIC, one clock for every process of
// the machine.
struct PictureTrace {
    std::uint64_t serial = 0;
    std::int64_t viewArrived = 0;  // the followed view last changed (0: none followed yet)
    std::int64_t renderStart = 0;
    std::int64_t renderEnd = 0;    // read back
    std::int64_t encodeEnd = 0;
    std::int64_t sent = 0;         // just before the datagram is handed to the system
    std::size_t bytes = 0;
    View view;                     // as rendered
};

// One line per picture:
//   serial viewArrived renderStart renderEnd encodeEnd sent bytes eyeX eyeY eyeZ heading elevation
class TraceFile {
public:
    // Raises std::runtime_error when the file cannot be made.
    explicit TraceFile(const std::string& path);
    void write(const PictureTrace& t);

private:
    std::ofstream out_;
};

// CLOCK_MONOTONIC now, in nanoseconds.
std::int64_t monotonicNs();

}  // namespace scenegen
