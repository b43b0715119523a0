// Paths of the archive container: the system's code page 1251 paths turned into paths for
// the OS, file attributes, and stored names turned into places below a target folder.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace compactor {

// UTF-8 for the OS; the backslashes of the system's paths become "/".
std::string OsPath(std::string_view path);

// The last component of a path, after its last "/" or "\".
std::string_view FileNameOf(std::string_view path);

enum class PathKind { Missing, File, Folder, Other };
PathKind KindOf(const std::string& osPath);

// The Windows attribute bits of a file: read-only when nobody may write it, hidden when
// its name begins with a dot, otherwise normal.
std::uint32_t AttributesOf(const std::string& osPath, std::string_view fileName);

// Gives a file its stored attributes; of them only read-only means something here.
void ApplyAttributes(const std::string& osPath, std::uint32_t attributes);

// The components of a stored name (separated by "\" or "/"), or false when the name would
// not name a place below the target folder: an absolute name, a drive, an empty or ".."
// component, or a zero byte (which would cut the path the OS sees).
bool SplitStoredName(std::string_view name, std::vector<std::string_view>& components);

}
