// Writes a file whole or not at all.
#pragma once
#include <string>
#include <string_view>

namespace quillset {

// The bytes go to a temporary file beside the target (a path in code page 1251), flushed to
// the disk, which replaces the target only when every byte was written; on failure the
// target stays as it was.
bool WriteFileWhole(const std::string& path, std::string_view bytes);

}
