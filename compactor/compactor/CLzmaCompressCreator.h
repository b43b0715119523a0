// The archive writer: collects files, folders, texts and byte arrays, then writes them into
// one archive file in one pass. Calling order: Create, any number of Add, AddFileStr and
// AddFileBin, DoArchive once, CloseArch. Paths and names are code page 1251 texts; "\"
// separates folder levels in entry names.
#pragma once
#include "CLzmaSimpleBase.h"

#include <cstdint>
#include <string_view>
#include <vector>

class CLzmaCompressCreator : public LibSupport::CLzmaSimpleBase
{
public:
    CLzmaCompressCreator();
    ~CLzmaCompressCreator() override;

    // Creates or truncates the archive file; nothing is written before DoArchive.
    TErrState Create(std::string_view path);
    // A file under its own name, or every file below a folder under the folder's name, a
    // backslash and its path below the folder. Files are read only by DoArchive.
    TErrState Add(std::string_view path);
    // The text's bytes up to its terminating zero (none for a null text); the text is copied.
    TErrState AddFileStr(std::string_view name, const char* text);
    // A copy of the bytes.
    TErrState AddFileBin(std::string_view name, const std::vector<std::uint8_t>& bytes);
    // Writes the archive; the file stays open, its position just behind the header. After a
    // failure the file holds an unfinished archive, which readers refuse.
    TErrState DoArchive();
    // The encoder's level for DoArchive: 0 (fastest) to 9, 5 unless set. Archives of every
    // level read alike.
    void SetLevel(int level) { m_level = level; }

private:
    int m_level = 5;
};
