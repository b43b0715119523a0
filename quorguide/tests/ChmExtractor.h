// The help platform of the tests and benchmarks: extracts help files through chmlib, as the
// platform's help reader does, and records what the help window is asked to show.
#pragma once
#include <quorguide/HelpPlatform.h>

#include <chm_lib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace quorguidetest {

// Unpacks a help file into real files on disk, while the calls that would drive a help window show
// nothing and are written to a list of requests in call order. A test sets the results of showing
// a topic and selecting a pane beforehand, then compares the list. Tracking keeps the callback it
// is given, so a test can call it later and play the part of a user moving between pages.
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
            // Carries a failed read out of the callback, since the result of chm_enumerate itself
            // is not looked at.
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
                // An empty entry skips the read and still produces an empty file.
                if (unit->length &&
                    chm_retrieve_object(h, unit, bytes.data(), 0, unit->length) !=
                        static_cast<LONGINT64>(unit->length)) {
                    c->ok = false;
                    return CHM_ENUMERATOR_FAILURE;
                }
                // Entry paths begin with '/', and joining an absolute path would discard the
                // folder, so the first character is dropped: "/sub/page.htm" lands in
                // folder/sub/page.htm.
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

    bool DisplayTopic(const std::string& address, QWidget*) override
    {
        requests.push_back("show " + address);
        return showWorks;
    }
    bool SelectPane(int pane) override
    {
        requests.push_back("pane " + std::to_string(pane));
        return paneWorks;
    }
    void CloseAll() override { requests.push_back("close"); }
    std::string LastError() override { return lastError; }
    bool TrackNavigation(const std::string& path,
                         std::function<void(const std::string&)> report) override
    {
        requests.push_back("track " + path);
        navigate = std::move(report);
        return true;
    }

    std::vector<std::string> requests;
    bool showWorks = true;
    bool paneWorks = true;
    std::string lastError;
    std::function<void(const std::string&)> navigate;
};

}
