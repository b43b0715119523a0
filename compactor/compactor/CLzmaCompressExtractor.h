// The archive reader: opens an archive, lists its entries and decompresses them into memory
// or into files below a folder. Entries are read on demand, so the archive stays open until
// CloseArch. Names and paths are code page 1251 texts; names are found whatever their case.
#pragma once
#include "CLzmaSimpleBase.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace compactor {
class EntrySink;
}

class CLzmaCompressExtractor : public LibSupport::CLzmaSimpleBase
{
public:
    CLzmaCompressExtractor();
    ~CLzmaCompressExtractor() override;

    // Checks the header and loads the file table. The map is not cleared first, so one
    // reader serves one archive.
    TErrState Open(std::string_view path);
    // Every entry name as stored, in key order.
    void GetFileNames(std::vector<std::string>& names) const;
    // 1 when an entry of that name exists, else 0; the name is not trimmed.
    int IsExistFile(std::string_view name) const;
    // The vector is left unchanged when the entry cannot be decoded.
    TErrState GetFileBin(std::string_view name, std::vector<std::uint8_t>& bytes);
    // Hands the entry's bytes to `part` piece by piece, in their order, as they are decoded;
    // on failure the pieces before the damage have been handed on. `part` answering false
    // stops the reading, with code 0.
    TErrState GetFileParts(std::string_view name,
                           const std::function<bool(const std::uint8_t*, std::size_t)>& part);
    // The entry's bytes, zero bytes included; the text is left unchanged on failure.
    TErrState GetFileStr(std::string_view name, std::string& text);
    // Writes the entry below the folder, in subfolders for the folder parts of its name.
    // A name that would lead outside the folder is refused. The file appears only when it
    // has been written whole.
    TErrState Unload(std::string_view name, std::string_view folder);
    // Unloads every entry in key order; the first failure stops it.
    TErrState UnloadAll(std::string_view folder);

private:
    TErrState Decode(std::string_view name, compactor::EntrySink& sink);
};
