// The help platform of the tests and benchmarks: extracts help files through chmlib, as the
// platform's help reader does.
#pragma once
#include <quorguide/HelpPlatform.h>

#include <chm_lib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace quorguidetest {

class ChmExtractor : public quorguide::HelpPlatform
{
public:
    bool ExtractAll(const std::string& helpFile, const std::string& folder) override
    {
        chmFile* file = chm_open(helpFile.c_str());
        if (!file)
            return false;
        struct Context
        {
            std::string folder;
            bool ok = true;
        } context{folder};
        chm_enumerate(
            file, CHM_ENUMERATE_NORMAL | CHM_ENUMERATE_FILES,
            [](chmFile* h, chmUnitInfo* unit, void* data) -> int {
                auto* c = static_cast<Context*>(data);
                const std::string name = unit->path;
                if (name.empty() || name.back() == '/')
                    return CHM_ENUMERATOR_CONTINUE;
                std::vector<unsigned char> bytes(unit->length);
                if (unit->length &&
                    chm_retrieve_object(h, unit, bytes.data(), 0, unit->length) !=
                        static_cast<LONGINT64>(unit->length)) {
                    c->ok = false;
                    return CHM_ENUMERATOR_FAILURE;
                }
                const std::filesystem::path target =
                    std::filesystem::path(c->folder) / name.substr(1);
                std::filesystem::create_directories(target.parent_path());
                std::ofstream(target, std::ios::binary)
                    .write(reinterpret_cast<const char*>(bytes.data()),
                           static_cast<std::streamsize>(bytes.size()));
                return CHM_ENUMERATOR_CONTINUE;
            },
            &context);
        chm_close(file);
        return context.ok;
    }
};

}
