// The registered help platform, and the one over the platform's help reader and window.
#include <quorguide/HelpPlatform.h>

#include <help/ChmFile.h>
#include <help/HelpViewer.h>

namespace quorguide {
namespace {

HelpPlatform* registered = nullptr;

ViewerHelpPlatform& Viewer()
{
    static ViewerHelpPlatform viewer;
    return viewer;
}

// "<path>[>type]" of an address "<path>[::/<page>][>type]": the window it is shown in.
std::string WindowOf(const std::string& address)
{
    const std::size_t page = address.find("::");
    if (page == std::string::npos)
        return address;
    const std::size_t type = address.rfind('>');
    return address.substr(0, page) +
           (type != std::string::npos && type > page ? address.substr(type) : std::string());
}

}

bool ViewerHelpPlatform::ExtractAll(const std::string& helpFile, const std::string& folder)
{
    help::ChmFile file;
    return file.Open(helpFile) && file.ExtractTo(folder);
}

bool ViewerHelpPlatform::DisplayTopic(const std::string& address, QWidget*)
{
    // Help windows stand on their own beside the program's windows: the owner is not theirs.
    m_shown = help::Display(address) ? WindowOf(address) : std::string();
    return !m_shown.empty();
}

bool ViewerHelpPlatform::SelectPane(int pane)
{
    static constexpr help::Pane Panes[] = {help::Pane::Contents, help::Pane::Index,
                                           help::Pane::Search};
    if (pane < 0 || pane > 2 || m_shown.empty())
        return false;
    return help::Display(m_shown, Panes[pane]) != nullptr;
}

void ViewerHelpPlatform::CloseAll()
{
    // A pane is then selected only after a page is shown again.
    m_shown.clear();
    help::CloseAll();
}

std::string ViewerHelpPlatform::LastError()
{
    const help::LastError error = help::GetLastError();
    return error.code == help::NoError ? std::string() : error.description;
}

bool ViewerHelpPlatform::TrackNavigation(const std::string& path,
                                         std::function<void(const std::string& address)> report)
{
    return help::TrackNavigation(path, std::move(report));
}

void SetHelpPlatform(HelpPlatform* platform)
{
    registered = platform;
}

HelpPlatform* CurrentHelpPlatform()
{
    return registered ? registered : &Viewer();
}

}
