// What the settings grids ask of the designer's main window (choose an object, open one)
// and of the frame of the edited object (its help page). The designer implements them;
// the library finds the main window through ui::MainWindow() and the frame through
// CMDIChildWnd::FrameOf. The grids pass kind and name: the designer makes the records.
#pragma once
#include <string>

class QWidget;

namespace tabulator {

class IDesignerWindow
{
public:
    // Shows the object chooser of the kind modally over `owner`, `name` preselected; 1
    // when an object was chosen, `name` then holding the first chosen object's name.
    virtual int ChooseObjectOfKind(QWidget* owner, int kind, std::string& name) = 0;
    // Lets the user choose an object of the kind (through the object or the substitution
    // chooser, as the designer's option says); 1 after writing the chosen name into
    // `name`, else 0 with `name` unchanged.
    virtual int ChooseObjectName(int kind, std::string& name) = 0;
    // Opens the object of that kind and name for editing.
    virtual void EditObjectNamed(int kind, const std::string& name) = 0;

protected:
    ~IDesignerWindow() = default;
};

// The frame of an edited object.
class IDesignerFrame
{
public:
    // Lets the user edit the object's help page reference; the frame writes changed values
    // into topic 2 of its property view itself.
    virtual void EditHelpPage() = 0;

protected:
    ~IDesignerFrame() = default;
};

// The main window when it implements the interface, else null.
IDesignerWindow* DesignerWindow();
// The frame holding `window` when it implements the interface, else null.
IDesignerFrame* DesignerFrame(QWidget* window);

}
