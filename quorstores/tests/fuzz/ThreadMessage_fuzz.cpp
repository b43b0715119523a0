// The record a worker hands to the main thread through a pipe, read from any bytes: counts
// beyond the limits or past the end are refused before anything is allocated for them, and
// a record read writes out as bytes that read back to the same record.
#include <quorstores/CRookThreadMessage.h>

#include <archive/CArchiveException.h>
#include <archive/Reader.h>
#include <archive/Writer.h>

#include <cstdint>
#include <cstdlib>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CRookThreadMessage message;
    try {
        archive::Reader reader(std::span<const std::uint8_t>(data, size));
        message.Serialize(reader);
    } catch (const CArchiveException&) {
        return 0;
    }
    archive::Writer writer;
    message.Serialize(writer);
    CRookThreadMessage again;
    try {
        archive::Reader reader(writer.Bytes());
        again.Serialize(reader);
    } catch (const CArchiveException&) {
        std::abort();
    }
    if (again.m_strChannel != message.m_strChannel
        || again.m_strProcedure != message.m_strProcedure || again.m_data != message.m_data)
        std::abort();
    return 0;
}
