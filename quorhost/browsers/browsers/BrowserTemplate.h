// The document template of the browser windows: a browser document in its child frame with
// the browser view. The program puts it at its template position at start-up, so that the
// BROWSER statement, menu items and look-ups open browser windows.
#pragma once
#include <memory>

class CLaunchpadApp;
class sDocTemplate;

namespace browsers {

class BrowserTemplate
{
public:
    explicit BrowserTemplate(CLaunchpadApp& app);
    ~BrowserTemplate();
    BrowserTemplate(const BrowserTemplate&) = delete;
    BrowserTemplate& operator=(const BrowserTemplate&) = delete;

    sDocTemplate& Template() { return *m_template; }

private:
    CLaunchpadApp& m_app;
    std::unique_ptr<sDocTemplate> m_template;
};

}
