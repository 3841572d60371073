#pragma once
// The size a JPEG file declares in its frame header, read without decoding it.

#include <optional>
#include <string_view>

namespace rangeplay {

struct JpegSize {
    int width = 0;
    int height = 0;
};

// std::nullopt when `data` is no JPEG file (no start-of-image marker) or has no frame header.
std::optional<JpegSize> jpegSize(std::string_view data);

}  // namespace rangeplay
