// A compiled help file, read through chmlib: its entries, their bytes, the file's title,
// default page, contents and index files, and extraction into a folder.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace help {

class ChmFile
{
public:
    ChmFile();
    ~ChmFile();
    ChmFile(const ChmFile&) = delete;
    ChmFile& operator=(const ChmFile&) = delete;

    // The path is a system text (code page 1251); false when it is no readable help file.
    bool Open(std::string_view path);
    void Close();
    bool IsOpen() const;

    // Every entry's name as the file holds it, in UTF-8 ("/pages/a.htm", folders end with "/"),
    // the system entries ("/#…", "/$…", "::…") included.
    std::vector<std::string> Entries() const;
    // The bytes of one entry, named as Entries() names it; the leading "/" may be left out.
    // Empty: no such entry, or one the file does not hold whole: its stated length reaches
    // beyond the file, or fewer bytes come than it states (`damage`, when given, says so;
    // it stays empty for an entry that is not there). No more memory is taken than the
    // bytes that come.
    std::optional<std::string> Read(std::string_view entry, std::string* damage = nullptr) const;

    // From the file's system record, else (contents and index) the first such entry.
    // Entry names are without the leading "/"; empty when the file names none.
    const std::string& Title() const;
    const std::string& DefaultPage() const;
    const std::string& ContentsFile() const;
    const std::string& IndexFile() const;

    // Writes every entry but the system ones into the folder (made when missing), with
    // its sub-folders. Nothing is written when an entry's name holds "..", is absolute or
    // holds a NUL: such a file is refused whole. False with `error` set on a failure.
    bool ExtractTo(std::string_view folder, std::string* error = nullptr) const;

    // False for the names extraction refuses.
    static bool IsSafeEntryName(std::string_view entry);
    // The entries of the file's own bookkeeping, which extraction skips.
    static bool IsSystemEntry(std::string_view entry);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

}
