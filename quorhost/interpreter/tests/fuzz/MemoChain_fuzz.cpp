// Fuzz target: any bytes as a memo buffer, walked, measured, cut, read and written; every
// step must stay inside the buffer.
#include <interpreter/sMemoSegments.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    // The first two bytes choose the segment and the limit; the rest is the buffer.
    const int number = data[0] % 8;
    const std::size_t limit = data[1];
    std::vector<std::uint8_t> bytes(data + 2, data + size);
    if (bytes.empty())
        return 0;
    sMemoSegments first(bytes.data(), bytes.size());
    first.LengSegments();
    for (int i = 0; i < 8; ++i) {
        sMemoSegments segment = first[i];
        if (!segment)
            break;
        std::string text;
        segment.NotEmpty(text, true, false);
        seg_fromMemo reader(segment);
        while (!reader.empty() && !reader.getStr().empty()) {
        }
    }
    sMemoWalk walk{limit, 0};
    for (sMemoSegments segment = first; segment; segment = segment.Next(walk)) {
    }
    const std::string content(limit % 40, 'x');
    std::uint16_t length = static_cast<std::uint16_t>(content.size());
    first.AddSegments(number, limit, content.data(), length);
    first.TestSegments(limit);
    first.Memos();
    sMemoSegments last = first[number];
    if (last) {
        seg_toMemo writer(last, limit);
        writer.copyStr("abc");
        writer.end_seg();
    }
    return 0;
}
