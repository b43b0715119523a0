// The application of the frame's tests on a repository clone: the first connection, the
// thread connection as the repository's, the resource manager, a main frame made, stored
// menus and procedures saved through the resource manager.
#pragma once
#include <frame/CLaunchpadFrameApp.h>
#include <frame/CChildFrame.h>
#include <frame/CMainFrame.h>
#include <stockroom/BRMenuForm.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class BRItemForm;

class FrameApp : public CLaunchpadFrameApp
{
public:
    FrameApp();
    ~FrameApp() override;

    static void ResetSettings();
    void Save(BRItemForm& form);
    // A stored menu of the items; `options` are its kind flags.
    void SaveMenu(const char* name, const std::vector<RIMenuItemForm>& items,
                  std::int32_t options = 0, const char* startProcedure = "",
                  const char* baseMenu = "");
    void SaveProcedure(const char* name, const char* text);
    // A PostgreSQL text run from outside the system's connections, and a value read so.
    static void Outside(std::string_view sql);
    static std::string OutsideValue(std::string_view sql);
    // Removes what the demo maker wrote: its module, pictures, application, developer,
    // every object and the log table.
    static void ClearDemo();
    // Makes the main frame and its bars.
    CMainFrame& MakeFrame();
    // Saves a browser item titled with its name over the query.
    void SaveBrowser(const char* name, const char* sql = "SELECT 1 AS id");
    // Saves a browser item titled with its name over the query and opens it; its frame
    // shown, or null.
    CChildFrame* OpenBrowserFrame(const char* name, const char* sql = "SELECT 1 AS id");

    std::unique_ptr<CMainFrame> frame;
};

RIMenuItemForm Item(std::int32_t kind, std::int32_t level, const char* caption,
                    const char* object = "", const char* identifier = "",
                    std::int32_t hotKey = 0, std::int32_t commandId = 0);
// The captions of a menu's entries, "-" for a separator and "[...]" around a sub-menu's.
std::vector<std::string> Captions(const QMenu* menu);

// The view a template makes for its frame: the child frame's own view, else the frame's
// widget.
template <class View>
QWidget* MakeView(CMDIChildWnd& frame, CDocument&)
{
    auto* view = new View;
    if (auto* child = dynamic_cast<CChildFrame*>(&frame))
        child->SetView(view);
    else
        frame.setWidget(view);
    return view;
}
