// What the object management library asks of the designer's main window: choose, open,
// show and refresh objects, and the settings for new objects. The designer's main window
// implements it; the library finds it through ui::MainWindow().
#pragma once
#include <stockroom/TObject.h>

#include <cstdint>
#include <string>
#include <vector>

class QWidget;
class TObjectBrowser;
class TObjectSubst;

namespace shelfwork {

// What the designer is asked to show or open.
struct TOpenObjectParams
{
    std::string m_strModuleCode;
    std::string m_strObjectName;
    std::int32_t m_nObjectType = BRTypeNone;
    std::int32_t m_nGroupId = 0;          // 0: the base object
    std::int32_t m_nReplacementId = 0;
    // The section (segment code) the opened editor shows; 0: the one it shows anyway.
    std::int32_t m_nSection = 0;
};

// Flags of ShowObject.
enum ShowObjectFlags : unsigned {
    ShowOpenAndSelect = 0x1,
    ShowOpenEditor = 0x2,
    ShowSelectInNavigator = 0x4,
    ShowTemplate = 0x10000,
};

class IDesignerWindow
{
public:
    // Shows the template, module or object chooser modally over `owner` and puts the
    // chosen objects into the record; 1 for OK, 2 for Cancel.
    virtual int ChooseObjects(QWidget* owner, TObjectBrowser& request) = 0;
    // Whether the object (kind 11: the module of that code) is stored.
    virtual bool ObjectExists(const TObject& object) = 0;
    // Opens the object in its editor, or activates the window already showing it; true
    // when an editor shows it.
    virtual bool OpenObject(const TObject& object) = 0;
    // Opens the object template in its editor.
    virtual bool OpenTemplate(const TObject& object) = 0;
    // Compiles the listed Z procedures.
    virtual void CompileZProcedures(const std::vector<TObjectSubst>& objects) = 0;
    // Opens or selects an object as the flags say; with ShowSelectInNavigator alone,
    // 0 when the object is not found there.
    virtual int ShowObject(unsigned flags, const TOpenObjectParams& params) = 0;
    // Refreshes the navigators: with `moduleTree` also the module tree, with `objectPage`
    // also the object page shown.
    virtual void RefreshNavigators(bool moduleTree, bool objectPage) = 0;
    virtual void RefreshTemplates(bool moduleTree, bool objectPage) = 0;
    // Opens the substitution object's editor, and refreshes the substitution manager.
    virtual void OpenSubstituteObject(const TESObject& object) = 0;
    virtual void RefreshSubstitutionManager() = 0;
    // Shows an automatic backup copy (by its backup id) in a window of its kind: of a base
    // object (m_value), of a substitution object or of an extra segment (m_backup).
    virtual void ShowObjectBackup(const TObjectBkp& copy) = 0;
    virtual void ShowSubstituteBackup(const TESObjectBkp& copy) = 0;
    virtual void ShowExtSegmentBackup(const TESObjectBkp& copy) = 0;
    // Opens the help manager for the objects when all are dialogs, browsers or modules.
    virtual void OpenHelpManager(const std::vector<TESObject>& objects) = 0;
    // Opens a graph window for each object.
    virtual void ShowObjectGraphs(const TObjectArray& objects) = 0;
    // The application selector's current text, and whether it is one of its two pseudo
    // entries ("all objects", "free objects").
    virtual void GetApplicationSelection(std::string& text, bool& pseudoEntry) = 0;

    // New objects carry this developer id in [DevId] (empty: none) and are created with
    // the protection flag cleared when NewObjectsUnprotected.
    virtual std::string NewObjectDeveloperId() = 0;
    virtual bool NewObjectsUnprotected() = 0;

protected:
    ~IDesignerWindow() = default;
};

// The main window when it implements the interface, else null.
IDesignerWindow* DesignerWindow();

// The requests as the library sends them: without a designer window the choice answers
// Cancel (2) and the others 0 or nothing.
int DesignerChooseObjects(QWidget* owner, TObjectBrowser& request);
bool DesignerOpenObject(const TObject& object);
int DesignerShowObject(unsigned flags, const TOpenObjectParams& params);
void DesignerRefreshNavigators(bool moduleTree, bool objectPage);
void DesignerRefreshTemplates(bool moduleTree, bool objectPage);

// Runs the request later, from the event loop, when the designer window still exists:
// for requests that must not run inside the handler that asks for them.
void PostToDesigner(void (*request)(IDesignerWindow&));

}
