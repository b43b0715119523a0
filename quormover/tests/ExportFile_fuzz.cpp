// Feeds any bytes to the readers of the export library: as an export file to
// the header reader, as a header image, and as a saved selections image. Every
// outcome is a result.
#include <quormover/CExpSelectionStore.h>
#include <quormover/CImpManager.h>
#include <quormover/QuorMover.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// The file the bytes are written to, in a folder of this process removed at
// exit.
class WorkFile
{
public:
    WorkFile()
    {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/quormover-fuzz-XXXXXX";
        if (!::mkdtemp(pattern.data())) {
            std::perror("mkdtemp");
            std::abort();
        }
        m_folder = pattern;
        m_path = m_folder + "/input.qxe";
    }
    ~WorkFile()
    {
        std::error_code error;
        std::filesystem::remove_all(m_folder, error);
    }
    const std::string& Path() const { return m_path; }

private:
    std::string m_folder;
    std::string m_path;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static WorkFile file;
    {
        std::ofstream out(file.Path(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    ExpFileData header;
    (void)GetExpFileData(file.Path().c_str(), header);

    std::vector<std::uint8_t> bytes(data, data + size);
    ExpInOut io;
    CImpManager context(io);
    try {
        context.SerializeHeader(bytes, false);
    } catch (const std::exception&) {
    }
    CExpSelectionStore store;
    try {
        store.LoadImage(bytes);
    } catch (const std::exception&) {
    }
    return 0;
}
