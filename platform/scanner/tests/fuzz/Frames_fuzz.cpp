// Frames as a device may send them: the first bytes give each frame's format, depth, pixels
// and bytes a line and lines, the rest its samples. Any frames give a picture or none, and a
// picture never reads past what the frames hold.
#include <scanner/Twain.h>

#include <cstdint>
#include <algorithm>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<scanner::Frame> frames;
    std::size_t at = 0;
    while (frames.size() < 3 && size - at >= 9) {
        scanner::Frame frame;
        frame.format = static_cast<scanner::FrameFormat>(data[at] % 5);
        const int depths[] = {1, 8, 16, 4};
        frame.depth = depths[data[at + 1] % 4];
        std::uint16_t pixels, bytesPerLine;
        std::int16_t lines;
        std::memcpy(&pixels, data + at + 2, 2);
        std::memcpy(&bytesPerLine, data + at + 4, 2);
        std::memcpy(&lines, data + at + 6, 2);
        frame.pixelsPerLine = pixels;
        frame.bytesPerLine = bytesPerLine;
        frame.lines = lines;
        const std::size_t length = std::min<std::size_t>(data[at + 8] * 64u, size - at - 9);
        frame.bytes.assign(data + at + 9, data + at + 9 + length);
        at += 9 + length;
        frames.push_back(std::move(frame));
    }
    const QImage image = scanner::FramesImage(frames);
    if (!image.isNull() && image.width() <= 0)
        __builtin_trap();
    return 0;
}
