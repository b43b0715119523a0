// Whole-file writes of the editors, on the platform's whole-file writer.
#include "WholeFile_p.h"

#include <folders/Folders.h>
#include <folders/WholeFile.h>

namespace quillset {

bool WriteFileWhole(const std::string& path, std::string_view bytes)
{
    return folders::WriteWholeFile(folders::ToOsPath(path), bytes);
}

}
