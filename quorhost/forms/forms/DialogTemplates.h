// The document templates of the dialog form windows: the search dialog and the edit dialog,
// each a dialog document in its frame with the dialog form as its view. The program puts
// them at their template positions at start-up.
#pragma once
#include <memory>

class CLaunchpadApp;
class sDocTemplate;

namespace forms {

class DialogTemplates
{
public:
    // Puts both templates at their positions of the application; the destructor takes them
    // away again while they are still there.
    explicit DialogTemplates(CLaunchpadApp& app);
    ~DialogTemplates();
    DialogTemplates(const DialogTemplates&) = delete;
    DialogTemplates& operator=(const DialogTemplates&) = delete;

private:
    CLaunchpadApp& m_app;
    std::unique_ptr<sDocTemplate> m_search;
    std::unique_ptr<sDocTemplate> m_edit;
};

}
