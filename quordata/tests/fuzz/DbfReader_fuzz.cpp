// Feeds any bytes to the DBF reader as a file: opened, every record of it read field by
// field in every form; it must neither read outside the file or the record nor claim memory
// the file does not justify.
#include <quordata/CDataBaseFile.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

namespace {

// One file of this process, written anew for each input.
const std::string& InputPath()
{
    static const std::string path = [] {
        const char* folder = std::getenv("TMPDIR");
        std::string name = std::string(folder && *folder ? folder : "/tmp") + "/dbf-fuzz-XXXXXX";
        const int descriptor = ::mkstemp(name.data());
        if (descriptor >= 0)
            ::close(descriptor);
        std::atexit([] { std::remove(InputPath().c_str()); });
        return name;
    }();
    return path;
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::FILE* out = std::fopen(InputPath().c_str(), "wb");
    if (!out)
        return 0;
    std::fwrite(data, 1, size, out);
    std::fclose(out);

    CDataBaseFile file;
    if (!file.Open(InputPath().c_str(), true))
        return 0;
    for (std::uint32_t record = 0; record < file.GetRecordCount(); ++record) {
        if (!file.Seek(static_cast<std::int32_t>(record)))
            break;
        file.IsDeleted();
        for (int field = 0; field < file.GetFieldCount(); ++field) {
            std::string text;
            std::int16_t small = 0;
            std::int32_t whole = 0;
            std::int64_t big = 0;
            double real = 0;
            GUID guid{};
            TIMESTAMP_STRUCT stamp{};
            file.GetValue(field, text);
            file.GetValue(field, small);
            file.GetValue(field, whole);
            file.GetValue(field, big);
            file.GetValue(field, real);
            file.GetValue(field, guid);
            file.GetValue(field, stamp);
        }
    }
    return 0;
}
