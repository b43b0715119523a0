// What the designer's own windows ask of its main frame beside the libraries' requests:
// progress, the protocol of the output window, the navigators and the editors' toolbars.
#pragma once
#include <string>

namespace quorstudio {

class IDesignerFrame
{
public:
    // Appends the text to the output window's messages, cleared first when `clear`.
    virtual void WriteOutput(const std::string& text, bool clear) = 0;
    // Reloads the navigator: the module tree too when `modules`, the page shown when `page`.
    virtual void ResetNavigator(bool modules, bool page) = 0;
    // Reloads the templates list.
    virtual void ResetTemplates() = 0;
    // The module code selected in the navigator.
    virtual std::string CurrentModule() = 0;
    // Shows (true) or hides the form editors' layout and controls toolbars.
    virtual void ShowEditorToolbars(bool show) = 0;

protected:
    ~IDesignerFrame() = default;
};

// The designer's main window, or null.
IDesignerFrame* DesignerFrame();

}
