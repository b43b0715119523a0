// Feeds any bytes to the package readers: the header, the checksum, the segments' lengths
// and the first data segment. Every outcome must be a result, never a crash or a read past
// the bytes.
#include <quorbundler/PackItems.h>
#include <quorbundler/TPackageBuilder.h>

#include <archive/Reader.h>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TPackageImage image;
    image.OpenBytes({data, size});
    TFilePackageHeader header;
    if (!image.LoadHeader(header).IsOk())
        return 0;
    (void)image.VerifyChecksum();
    if (!image.FindSegments().IsOk())
        return 0;
    archive::Reader reader(image.Segment(0));
    TSegmentData0 segment;
    (void)LoadPackItem(reader, segment);
    return 0;
}
