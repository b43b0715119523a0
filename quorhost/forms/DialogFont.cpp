// The dialog font of the application's settings.
#include "forms/DialogFont.h"

#include <controls/sChildStatusBar.h>
#include <interpreter/sCharToRect.h>
#include <shell/CLaunchpadApp.h>

#include <QWidget>

namespace forms {

// Gives the window the font described in the settings and returns the font in use; with an empty
// or unreadable description, the window's font and the caller's pointer stay as they are.
QFont CreateFontA(QWidget& window, std::unique_ptr<QFont>& font)
{
    sCharToRect::SetSize(&window);
    const std::string& description = CLaunchpadApp::s_FontDialog;
    if (description.empty())
        return window.font();
    auto made = std::make_unique<QFont>();
    if (!controls::FillLogFont(description.c_str(), *made))
        return window.font();
    font = std::move(made);
    window.setFont(*font);
    return *font;
}

}
