// Stored chart records as the options table may hold them: any bytes give a chart or the
// archive's error, and a chart read is written back into bytes that read the same.
#include "../../tools/SRGraph.h"

#include <archive/CArchiveException.h>
#include <archive/Reader.h>
#include <archive/Writer.h>

#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    SRGraph graph;
    try {
        archive::Reader reader(std::span(data, size));
        graph.Serialize(reader);
    } catch (const CArchiveException&) {
        return 0;
    }
    archive::Writer written;
    graph.Serialize(written, true);
    SRGraph again;
    archive::Reader reader(written.Bytes());
    again.Serialize(reader);
    archive::Writer rewritten;
    again.Serialize(rewritten, true);
    if (rewritten.Bytes() != written.Bytes())
        __builtin_trap();
    return 0;
}
