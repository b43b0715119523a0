// The record of a Z procedure: its source, its compiled code and the objects the code
// refers to, which are stored apart in [CompiledData].
#pragma once
#include "stockroom/BRItemForm.h"
#include "stockroom/ResultCodes.h"

#include <cstdint>
#include <span>
#include <vector>

class BRZScriptForm : public BRItemForm
{
public:
    BRZScriptForm() { m_objectType = BRTypeZScript; }
    void Assign(const BRItemForm& source) override { AssignSameKind<BRZScriptForm>(source); }

    // The [CompiledData] image: the compiled code and the referenced objects; an empty
    // image when there is no compiled code. RM_READERROR when the archive fails.
    [[nodiscard]] RM_RETTYPE PackZCompiledData(std::vector<std::uint8_t>& image) const;
    // Reads compiled code and referenced objects; RM_READERROR for a short or malformed
    // image (an empty one too), the compiled part then holding what was read.
    [[nodiscard]] RM_RETTYPE UnPackZCompiledData(std::span<const std::uint8_t> image);
    void SerializeZCompiledData(archive::Writer& archive) const;
    void SerializeZCompiledData(archive::Reader& archive);

    // Kept in memory only: when 0, reading [ObjectData] skips the Z text, for programs
    // that only run the compiled code.
    int m_loadText = 1;
    std::string m_zText;
    std::vector<std::uint8_t> m_compiledCode;
    TObjectArray m_referencedObjects;
};
