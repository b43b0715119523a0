// Feeds any bytes to the backup file reader as a whole file and its six tables: it must
// neither read outside them nor claim memory they do not justify, and every failure is the
// reader's own signal.
#include <admin/CExportFile.h>
#include <admin/CTableArc.h>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CBackupFile file;
    try {
        std::string comment;
        file.OpenBytes(std::vector<std::uint8_t>(data, data + size), &comment);
        for (int block = 0; block < BackupTableCount; ++block) {
            CTableArc table(nullptr, BackupTableCount);
            table.ReadFromFile(file);
        }
    } catch (const CExportFile::Failure&) {
    }
    return 0;
}
