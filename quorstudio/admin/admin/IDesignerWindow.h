// What the repository administration asks of the designer's main window: choose, show and
// refresh objects, full-screen editing and an editor frame's icon. The designer's main
// window implements it; the library finds it through ui::MainWindow(), and tests put a
// fake main window of their own in its place.
#pragma once
#include <shelfwork/IDesignerWindow.h>
#include <stockroom/TObject.h>

class QIcon;
class QWidget;

namespace admin {

// The messages of OpenEditor.
enum EditorMessage : int { OpenExtSegment = 1039, OpenSubstitute = 1042 };

class IDesignerWindow
{
public:
    // Lets the user choose objects over `owner` and fills the array; true on OK.
    virtual bool ChooseObjects(QWidget* owner, TObjectArray& objects) = 0;
    // Opens and/or shows the object as the flags of shelfwork::ShowObjectFlags say; 1
    // when done, 0 when it was not opened.
    virtual int ShowObject(unsigned flags, const shelfwork::TOpenObjectParams& params) = 0;
    // Shows the object as the designer's settings say (modules in the object manager).
    virtual void ShowObjectOfKind(const TObject& object) = 0;
    // Refreshes the object manager, after applications or module copies changed.
    virtual void RefreshObjectManager() = 0;
    // Refreshes the substitution manager; `keepSelection` keeps its group selected.
    virtual void RefreshSubstitutionManager(bool keepSelection) = 0;
    // Shows an editing view full screen, until the frame gives it back.
    virtual void ShowFullScreen(QWidget* view) = 0;
    // Sets an editor frame's icon in the workbook's tabs.
    virtual void SetFrameIcon(QWidget* frame, const QIcon& icon) = 0;
    // Messages 1039 (an extra segment) and 1042 (a substitution object): opens the key's
    // editor in the mode of the message and flags, or brings the one showing it to the
    // front; 1 when an editor shows it.
    virtual int OpenEditor(int message, unsigned flags, const TESObject& key) = 0;
    // Message 1035 to the active editor window: it shows the section (segment code).
    virtual void ShowSectionInActiveEditor(int section) = 0;

protected:
    ~IDesignerWindow() = default;
};

// The main window when it implements the interface, else null.
IDesignerWindow* DesignerWindow();

}
