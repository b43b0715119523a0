// The [CompiledData] image of a Z procedure.
#include "stockroom/BRZScriptForm.h"

#include "StoredParts.h"

#include <archive/Reader.h>
#include <archive/Writer.h>

// Packs and unpacks a Z procedure's compiled part as code size, code bytes and referenced objects.
// Both SerializeZCompiledData overloads must keep this order, because the reader needs the size to
// know where the code ends.
RM_RETTYPE BRZScriptForm::PackZCompiledData(std::vector<std::uint8_t>& image) const
{
    image.clear();
    // Without code the image stays empty and the result is RM_OK; the referenced objects are not
    // stored either.
    if (m_compiledCode.empty())
        return RM_OK;
    return stockroom::RunArchive([&] {
        archive::Writer archive;
        SerializeZCompiledData(archive);
        image = archive.TakeBytes();
    });
}

RM_RETTYPE BRZScriptForm::UnPackZCompiledData(std::span<const std::uint8_t> image)
{
    return stockroom::RunArchive([&] {
        archive::Reader archive(image);
        SerializeZCompiledData(archive);
    });
}

void BRZScriptForm::SerializeZCompiledData(archive::Writer& archive) const
{
    archive.WriteCount(m_compiledCode.size());
    archive.WriteBytes(m_compiledCode);
    m_referencedObjects.Serialize(archive);
}

void BRZScriptForm::SerializeZCompiledData(archive::Reader& archive)
{
    const std::uint32_t size = archive.ReadCount();
    m_compiledCode = archive.ReadBytes(size);
    m_referencedObjects.Serialize(archive);
}
