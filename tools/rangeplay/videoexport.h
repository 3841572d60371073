#pragma once
// The recorded pictures as a Matroska video: each JPEG as it came (no decoding, no re-encoding),
// stamped with its receive time after the first exported picture; each shows until the next one,
// the last one as long as the one before it. Datagrams that are no JPEG file are left out.

#include "recording/reader.h"

#include <cstdint>
#include <string>

namespace rangeplay {

struct VideoSummary {
    std::uint64_t frames = 0;
    std::uint64_t skipped = 0;           // datagrams that are no JPEG file
    std::uint64_t otherSize = 0;         // frames of another size than the first (kept as they are)
    recording::Nanoseconds duration = 0;
};

// Writes the pictures received in [from, to) into `file`, which must not exist. Raises
// std::runtime_error saying why the video cannot be made.
VideoSummary exportVideo(recording::Reader& reader, recording::Nanoseconds from, recording::Nanoseconds to,
                         const std::string& file);

}  // namespace rangeplay
