// One serialisation of pack items: a writer when storing, a reader when loading, so that an
// item's Serialize names each field once for both directions.
#pragma once
#include <cstdint>
#include <string>

namespace archive {
class Reader;
class Writer;
}

class TPackArchive
{
public:
    explicit TPackArchive(archive::Writer& writer) : m_writer(&writer) {}
    explicit TPackArchive(archive::Reader& reader) : m_reader(&reader) {}

    bool IsStoring() const { return m_writer != nullptr; }
    bool IsLoading() const { return m_reader != nullptr; }
    archive::Writer& Writer() { return *m_writer; }
    archive::Reader& Reader() { return *m_reader; }

    // Stores the value or loads it into the variable; loading throws CArchiveException on
    // an image that ends early or holds a length past its end.
    void Int32(std::int32_t& value);
    void UInt32(std::uint32_t& value);
    void Double(double& value);
    void Text(std::string& value);

private:
    archive::Writer* m_writer = nullptr;
    archive::Reader* m_reader = nullptr;
};
