// Opens any bytes as a compiled help file and reads what a help window reads of it: its
// entries, the bytes of each, its system record, contents and index. Nothing may claim
// memory the bytes do not justify, whatever lengths the file's directory states.
#include <help/ChmFile.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The reader takes a path: the bytes stand in a memory file, named through /proc.
    static const int memoryFile = memfd_create("help-file", 0);
    if (memoryFile < 0 || ftruncate(memoryFile, 0) != 0
        || pwrite(memoryFile, data, size, 0) != static_cast<ssize_t>(size))
        std::abort();
    help::ChmFile file;
    if (!file.Open("/proc/self/fd/" + std::to_string(memoryFile)))
        return 0;
    for (const std::string& entry : file.Entries())
        file.Read(entry);
    for (const std::string* entry : {&file.ContentsFile(), &file.IndexFile(), &file.DefaultPage()})
        file.Read(*entry);
    return 0;
}
