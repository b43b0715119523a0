// The help platform of the tests: extracts help files through the platform's help reader,
// as the program does, and records what the help window is asked to show.
#pragma once
#include <quorguide/HelpPlatform.h>

#include <functional>
#include <string>
#include <vector>

namespace quorguidetest {

class RecordingHelpPlatform : public quorguide::ViewerHelpPlatform
{
public:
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
