// Paths, folder listings and file operations of the package builder, and the few text
// operations its other parts share. Paths are code page 1251 texts; a "\" of a stored path
// is taken as "/". No shell is involved: symbolic links are never followed, a delete is
// permanent, and copy and move ask the caller before they replace anything.
#pragma once
#include <compactor/TErrState.h>

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class TPath
{
public:
    enum class Operation { Move, Copy, Delete, Rename };
    // Asked with the path about to be replaced; false keeps it and fails the operation.
    using ReplaceQuestion = std::function<bool(const std::string& existing)>;

    TPath() = default;
    explicit TPath(std::string_view path);

    const std::string& Path() const { return m_strPath; }

    // The extension with its dot, name and extension, and the folder without a trailing "/".
    std::string Extension() const;
    std::string NameWithExtension() const;
    std::string Folder() const;

    TErrState FileExists() const;     // code 0, or 2
    TErrState FolderExists() const;   // code 0, or 2

    void ListFiles(std::vector<std::string>& list, const char* mask = nullptr) const;
    void ListFolders(std::vector<std::string>& list) const;
    void ListAll(std::vector<std::string>& list) const;

    // A folder or file handed to the desktop; code 2 with message 508 when it cannot.
    TErrState OpenInShell() const;

    TErrState ShellOperation(Operation operation, std::string_view destination,
                             const ReplaceQuestion& askReplace = {}) const;
    TErrState Delete() const;
    TErrState CopyTo(std::string_view destination, const ReplaceQuestion& askReplace) const;
    TErrState MoveTo(std::string_view destination, const ReplaceQuestion& askReplace) const;
    TErrState RenameTo(std::string_view newPath) const;

private:
    std::string ListedFolder() const;
    std::string m_strPath;
};

// Every entry of the folder matching the mask ("*.*" when null; case ignored), in the
// file system's order, files and folders as asked; not recursive.
void ListFolderEntries(std::vector<std::string>& list, const std::string& folder,
                       const char* mask, bool includeFiles, bool includeFolders);
// False for an empty path or one that does not exist; true for a path that is no folder
// (left alone); otherwise removes the folder with everything in it and says whether it went.
bool DeleteFolderTree(const std::string& path);

TErrState ShellErrorState(TPath::Operation operation);

class QWidget;
// The folder picker over the owner; true and the chosen folder when the user confirmed.
bool ChooseFolder(std::string& path, QWidget* owner, const std::string& title);

// Two upper-case digits per byte; false (bytes unchanged) for an odd length, a character
// outside "0123456789ABCDEF" counting 0.
bool HexToBytes(const std::string& text, std::vector<std::uint8_t>& bytes);
std::string BytesToHex(const std::uint8_t* bytes, std::size_t count);
// A new random GUID, 36 upper-case characters without braces.
std::string NewGuidText();
// The text after the first occurrence of the token and one more character.
std::string TextAfter(std::string_view text, std::string_view token);
// TextAfter applied while it gives a text: the last one.
std::string TextAfterLast(std::string_view text, std::string_view token);
// The system's message for an errno value, at most 1024 characters, in code page 1251.
std::string SystemErrorText(int code);
// "Exception : " and the exception's class name.
std::string ExceptionClassText(const std::exception& exception);
