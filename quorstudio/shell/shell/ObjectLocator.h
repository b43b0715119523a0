// Opening and locating objects for the main frame: the open modes of the editors, the
// open requests of the designer's windows, the object shown in the object manager or the
// substitution manager, the object choices, and the object context rules between them.
#pragma once
#include <stockroom/TObject.h>

#include <functional>
#include <memory>
#include <string>

class CMainFrame;
class CRookDesignerApp;
class QMdiSubWindow;
class QWidget;
class TObjectBrowser;
struct OS_RETURN_DATA;
struct TObjectLocation;

namespace ui {
class CommandRouter;
}

namespace quorstudio {

// The messages that open an object's editor.
enum OpenMessage : int { OpenObjectMessage = 1028, OpenExtSegmentMessage = 1039,
                         OpenSubstituteMessage = 1042 };
// Their flags.
enum OpenFlag : unsigned {
    OpenArchived = 0x1,
    OpenOtherSource = 0x4,
    OpenTemplate = 0x8,
    OpenCompileList = 0x10,
    OpenCompileText = 0x20,
    OpenCompileAll = 0x40,
    OpenArchivedOther = 0x80,
};
// The open modes of the object, substitution object and extra segment documents.
enum OpenMode : int {
    ModeNone = 0,
    ModeObject = 1, ModeSubstitute = 2, ModeArchived = 3, ModeOtherSource = 4,
    ModeSubstituteArchived = 5, ModeSubstituteOtherSource = 6,
    ModeExtSegmentArchived = 7, ModeExtSegment = 8, ModeExtSegmentOtherSource = 9,
    ModeTemplate = 10, ModeArchivedOther = 11, ModeSubstituteArchivedOther = 12,
    ModeExtSegmentArchivedOther = 13,
};

// The open mode of a message's editor for the flags, tested in the order 1, 4, 8, 0x80;
// ModeNone when the message takes no such flag.
int OpenModeOf(int message, unsigned flags);

// The key of an open editor: what the child frame of an object, substitution object or
// extra segment document answers.
class IEditedObject
{
public:
    // The document's open mode.
    virtual int EditedOpenMode() const = 0;
    // Type and name; the group of a substitution object, base and extra segment types
    // (m_first, m_second) and replacement id (m_value) of an extra segment.
    virtual TESObject EditedObject() const = 0;
    // The save question as on closing: false when the user cancels or the save fails.
    virtual bool SaveModifiedForRun() = 0;
    // Shows the place of a search hit (its segment, and its text in the segment's view);
    // 0 when the user declines or the editor has no places.
    virtual int GoToPlace(const OS_RETURN_DATA&) { return 0; }
    // Shows the section (segment code) in the editor, the first one when it has none such.
    virtual void ShowSection(int) {}

protected:
    ~IEditedObject() = default;
};

// The editor a child window of the document area is (or holds), or null.
IEditedObject* EditedObjectOf(QMdiSubWindow* child);

// Opens the editor of the key in the open mode, or brings the one that shows it to the
// front; true when an editor shows it. The object editing frames register it.
using EditorOpener = std::function<bool(const TESObject& key, int openMode)>;
// Message 1038: the graph building dialog for the objects (none: an empty list), then a
// graph window per chosen object; 1 opened, 0 the links could not be read, -1 cancelled
// or nothing chosen. The graph windows register it.
using GraphsOpener = std::function<int(const TObjectArray* objects)>;

// What the repository administration adds to the shell: the substitution manager and the
// choices of substitution objects. Without it, those places show nothing and those
// choices answer 0.
class IAdministration
{
public:
    // Shows the substitution manager, selects the object of a location of kind 1 or 2 in
    // its tree, clears the group list's selection and empties its list of roles.
    virtual void SelectInSubstitutionManager(const TObjectLocation& location) = 0;
    virtual void SelectGroup(int groupId) = 0;
    virtual void FocusSubstitutionManager() = 0;
    // The object focused in the substitution manager; false without one.
    virtual bool GetFocusedSubstitute(TObjectLocation& location) = 0;
    // Context 1: the substitution version of the key chosen (false when cancelled or
    // there is none); `chosen` gets its group.
    virtual bool ChooseSubstituteVersion(const TObject& key, TESObject& chosen) = 0;
    // The substitution object of the key's type chosen over the owner; 1 with the name
    // put into the key.
    virtual int ChooseSubstitute(QWidget* owner, TObject& key) = 0;
    // Reads the substitution manager's lists again; `keepSelection` keeps its group.
    virtual void RefreshSubstitutionManager(bool keepSelection) = 0;

protected:
    ~IAdministration() = default;
};

class ObjectLocator
{
public:
    ObjectLocator(CMainFrame& frame, CRookDesignerApp& app);
    ~ObjectLocator();

    void SetEditorOpener(EditorOpener opener) { m_opener = std::move(opener); }
    // The opener every locator starts with: the editor library's, which registers it when
    // the program loads.
    static void SetDefaultEditorOpener(EditorOpener opener);
    static void SetGraphsOpener(GraphsOpener opener);
    // Message 1038 and command 41026 (no objects); -1 without graph windows.
    int ShowGraphs(const TObjectArray* objects);
    // The opener of the extra-segment editor (message 1039), which the repository
    // administration registers when the program loads; without it 1039 opens nothing.
    static void SetExtSegmentOpener(EditorOpener opener);
    // The opener of the substitution object's editor (message 1042), which the repository
    // administration registers when the program loads; without it 1042 goes to the default
    // opener, which opens no substitution object.
    static void SetSubstituteOpener(EditorOpener opener);
    void SetAdministration(IAdministration* administration) { m_administration = administration; }
    IAdministration* Administration() const { return m_administration; }

    // Messages 1028, 1039, 1042: the key's editor in the mode of the message and flags; for
    // the other database's modes the key is a TESObjectDSN or TESObjectBkpDSN.
    // 1028 with flag 64 compiles every Z procedure instead; reports are refused. Flags 16
    // and 32 carry a list or a text instead of a key (the main frame's CompileZProcedures,
    // CompileZText below) and open nothing here.
    int Open(int message, unsigned flags, const TESObject& key);
    // Message 1028 with flag 32: the source compiled under the name "0" on the repository's
    // connection, nothing kept; the library's messages in the protocol. 1 when it compiled.
    int CompileZText(const std::string& source);
    // Message 1035: open (action bits 1 or 2) and locate (bits 1 or 4) the object of the
    // module, as a template with bit 0x10000.
    int OpenRequest(unsigned action, const std::string& module, const TESObject& key,
                    const std::string& dataSource);
    // Message 1035 with a search hit: the request above for the hit's object, then, when
    // it opened, the editor showing it goes to the hit's place.
    int OpenHit(unsigned action, const OS_RETURN_DATA& hit);

    // Shows the object where the location says: kind 0 the object manager, kinds 1 and 2
    // the substitution manager.
    void ShowObjectInManager(const TObjectLocation& location);
    // Command 41209 and its update.
    void ShowInOtherManager();
    bool CanShowInOtherManager() const;

    // Message 1026: the template, module or object choice; the dialog's result.
    int ChooseObjects(QWidget* owner, TObjectBrowser& request);
    // Message 1052: a referenced object chosen by the context; 1 with the name in `key`.
    int ChooseReferenced(QWidget* owner, TObject& key);
    // The popup of menu 1188 at the cursor: 41200 a base object, 41201 a substitution
    // object; 0 when it closed without a choice.
    static std::uint32_t ChooseObjectCategory(QWidget* owner);
    // Message 1053: the object opened in the current context.
    int OpenInContext(const TObject& key);
    // The object opened as the runtime's user gets it (the runtime asked for its user when
    // `userName` is empty): its substitution version when the user has one, else the
    // base object.
    void OpenInRuntimeContext(const TObject& key, std::string userName);
    // Message 1054: a graph node's object opened as its category says (0 and 2 the base
    // object, 1 and 3 the substitution object of its group); 0.
    int OpenGraphNode(const TObjectGraph* node);
    // Message 1055: the extra segment at `index` of the node's list, for every user when
    // its flag says so, else for the node's user; 0.
    int OpenGraphExtraSegment(const TObjectGraph* node, int index);
    // Message 1058: the object manager's current module, and whether it is no single one.
    bool CurrentModule(std::string& text, bool& pseudoEntry) const;

    // The group of the key's substitution object given to the user (or to every user);
    // 0 without one, -1 after a database error (shown).
    int RuntimeUserGroup(const TObject& key, const std::string& userName);

    // The active editor of the frame that holds the focus (else the active child), or null.
    IEditedObject* ActiveEditor() const;

    void RegisterCommands(ui::CommandRouter& router);

private:
    void ToObjectManager(const TObjectLocation& location, bool applyContext);
    void ToSubstitutionManager(TObjectLocation location, bool applyContext);
    int ChooseBase(QWidget* owner, TObject& key);
    // The runtime's user name, the runtime started when needed after the question; false
    // when cancelled or not answered.
    bool AskRuntimeUser(std::string& userName);

    CMainFrame& m_frame;
    CRookDesignerApp& m_app;
    EditorOpener m_opener;
    IAdministration* m_administration = nullptr;
};

}
