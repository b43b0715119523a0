// Writes a file whole or not at all.
#pragma once
#include <string>
#include <string_view>

namespace quillset {

// The bytes go to a temporary file beside the target, which replaces the target only when
// every byte was written; on failure the target stays as it was. Unbuffered, so that a
// short write (a full disk, a file size limit) is seen at once and not lost in a flush.
bool WriteFileWhole(const std::string& path, std::string_view bytes);

}
