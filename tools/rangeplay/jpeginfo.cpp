#include "tools/rangeplay/jpeginfo.h"

namespace rangeplay {

std::optional<JpegSize> jpegSize(std::string_view data)
{
    const auto byte = [&data](std::size_t i) { return static_cast<unsigned char>(data[i]); };
    if (data.size() < 4 || byte(0) != 0xFF || byte(1) != 0xD8)
        return std::nullopt;
    std::size_t i = 2;
    while (i + 4 <= data.size()) {
        if (byte(i) != 0xFF)
            return std::nullopt;
        const unsigned char marker = byte(i + 1);
        if (marker == 0xFF) {  // fill byte
            ++i;
            continue;
        }
        if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
            i += 2;
            continue;
        }
        const std::size_t length = static_cast<std::size_t>(byte(i + 2)) << 8 | byte(i + 3);
        // Start of frame: every C0 to CF but DHT (C4), JPG (C8) and DAC (CC).
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
            if (length < 7 || i + 9 > data.size())
                return std::nullopt;
            const int height = byte(i + 5) << 8 | byte(i + 6);
            const int width = byte(i + 7) << 8 | byte(i + 8);
            if (width == 0 || height == 0)
                return std::nullopt;
            return JpegSize{width, height};
        }
        if (marker == 0xD9 || marker == 0xDA || length < 2)  // end of image, or scan data before a frame
            return std::nullopt;
        i += 2 + length;
    }
    return std::nullopt;
}

}  // namespace rangeplay
