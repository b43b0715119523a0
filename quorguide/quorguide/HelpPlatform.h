// What the help module needs of the help-file reader and the help window, behind one
// interface. The one over the platform's help reader and window is registered unless a
// caller puts another in its place (the tests record what the window is asked).
#pragma once
#include <functional>
#include <string>

class QWidget;

namespace quorguide {

class HelpPlatform
{
public:
    virtual ~HelpPlatform() = default;
    // Writes every file of the help file at `helpFile` into `folder`, keeping its
    // sub-folders; false when the file cannot be read or a file cannot be written.
    virtual bool ExtractAll(const std::string& helpFile, const std::string& folder) = 0;

    // Shows the page of an address ("path::/link", or the path alone for the file's own
    // start page) in the help window, owned by `owner`; false when no window shows it.
    virtual bool DisplayTopic(const std::string& address, QWidget* owner) = 0;
    // Selects the navigation pane of the shown window: 0 contents, 1 index, 2 search.
    virtual bool SelectPane(int pane) = 0;
    // Closes every help window of the process.
    virtual void CloseAll() = 0;
    // The text of the last request's failure; empty when it reported none.
    virtual std::string LastError() = 0;
    // From now on each page the shown window of `path` opens is reported with its address;
    // false when no window of that file is shown.
    virtual bool TrackNavigation(const std::string& path,
                                 std::function<void(const std::string& address)> report) = 0;
};

// The help platform over the platform's help-file reader and help window. Addresses,
// paths and texts are code page 1251; the window shown last is the one SelectPane works on.
class ViewerHelpPlatform : public HelpPlatform
{
public:
    bool ExtractAll(const std::string& helpFile, const std::string& folder) override;
    bool DisplayTopic(const std::string& address, QWidget* owner) override;
    bool SelectPane(int pane) override;
    void CloseAll() override;
    std::string LastError() override;
    bool TrackNavigation(const std::string& path,
                         std::function<void(const std::string& address)> report) override;

private:
    std::string m_shown;   // the help file and window type of the last shown address
};

// The caller keeps it alive while it is registered; null puts the viewer's back.
void SetHelpPlatform(HelpPlatform* platform);
// Never null: the registered platform, else the one over the viewer.
HelpPlatform* CurrentHelpPlatform();

}
