// What the menu designer asks of the designer's main window: choose objects, reports and
// pictures, and open objects. The designer's main window implements it; the library finds
// it through ui::MainWindow().
#pragma once
#include <string>

class QWidget;
class TObject;

namespace dropline {

class IDesignerWindow
{
public:
    // Chooses an object of the kind in `object`, starting at its name; on 1 (chosen) the
    // chosen name is in `object`.
    virtual int ChooseObjectOfKind(QWidget* owner, TObject& object) = 0;
    // Opens the object in its editor, or activates the window already showing it; true
    // when an editor shows it.
    virtual bool OpenObject(const TObject& object) = 0;
    // Chooses a stored picture of the developer, starting at `current`; non-zero when one
    // was chosen, its name then in `chosen`.
    virtual int ChoosePicture(QWidget* owner, const std::string& developerId,
                              const std::string& current, std::string& chosen)
        = 0;
    // Chooses a report, starting at `current`; non-zero when one was chosen.
    virtual int ChooseReport(QWidget* owner, const std::string& current, std::string& chosen) = 0;

protected:
    ~IDesignerWindow() = default;
};

// The main window when it implements the interface, else null.
IDesignerWindow* DesignerWindow();

}
