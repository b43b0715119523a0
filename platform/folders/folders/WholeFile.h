// Files written whole: the bytes go into a new file beside the target, are flushed to the
// disk and only then take the target's name, so a reader finds the old file or the new one,
// never a part. A write that fails (a full disk, a size limit, a read-only folder) leaves
// the old file as it was.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace folders {

class WholeFile
{
public:
    // Starts the new content of `osPath` (a path as the OS takes it, see ToOsPath): a
    // temporary file in the target's folder (a link's target's), with the old file's
    // permissions, or those of any new file.
    explicit WholeFile(std::string osPath);
    // Removes the temporary file unless it was committed.
    ~WholeFile();
    WholeFile(const WholeFile&) = delete;
    WholeFile& operator=(const WholeFile&) = delete;

    // False when no temporary file could be made; every later call then fails.
    bool IsOpen() const { return m_descriptor >= 0; }
    // The temporary file, for a writer that opens it itself; it must close it before Commit.
    const std::string& OsTemporaryPath() const { return m_temporary; }
    // Appends; false once any write has failed.
    bool Write(std::string_view bytes);
    // The modification time the new file gets, in seconds since the epoch.
    void SetModificationTime(std::int64_t seconds);
    // Flushes the file to the disk and gives it the target's name; false, the old file
    // untouched, when a write, the flush or the rename failed.
    [[nodiscard]] bool Commit();
    // The errno of the first failure; 0 while nothing failed.
    int Error() const { return m_error; }

private:
    void Fail(int error);

    std::string m_target;
    std::string m_temporary;
    int m_descriptor = -1;
    int m_error = 0;
    bool m_timeSet = false;
    std::int64_t m_modificationTime = 0;
};

// Writes `bytes` as the whole new content of `osPath`; false, the old file untouched, when
// anything failed.
[[nodiscard]] bool WriteWholeFile(const std::string& osPath, std::string_view bytes);

}
