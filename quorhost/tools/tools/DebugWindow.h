// The debugger window: an MDI child holding a coloured script text that the trace tree and
// the debugger's panes drop statements into, to edit, save and run them. With it the runtime's
// own templates of the editor kit's documents (debugger 316, plain text 317, rich text 320),
// whose windows show the application's menu merged with the template's.
#pragma once
#include <quillset/CColorEditDoc.h>
#include <quillset/CColorEditFrame.h>
#include <quillset/CEditDocument.h>
#include <quillset/CWordPadDoc.h>

#include <ui/WindowPlacement.h>

#include <QMenu>
#include <QPointer>

#include <memory>

class CLaunchpadApp;
class CMultiDocTemplateEx;
class QMenu;

namespace ui {
class CommandRouter;
}

namespace tools {

// The menu a document's window shows: the main frame's default menu copied once into the
// document's own menu, the template's items after its first; false when the main frame has
// no menu.
bool BuildMergedMenu(std::unique_ptr<QMenu>& menu, CDocument& document);
// The same with the template's items on the commands of `router` (a window of several
// views routes them to its active one).
bool BuildMergedMenu(std::unique_ptr<QMenu>& menu, CDocument& document,
                     ui::CommandRouter& router);
// The merged menu of a debugger, plain-text, rich-text or multi-chart document; null for
// other documents or while none can be built.
QMenu* DefaultMenuOf(CDocument* document);
// The main frame's menu bar shows the frame's document's merged menu while the frame is the
// active document window.
void ShowDefaultMenuWhenActive(CMDIChildWnd& frame);

class CRookDebugDoc : public CColorEditDoc
{
    Q_OBJECT

public:
    ~CRookDebugDoc() override;
    // An empty trace text ("Debug" its language), unchanged.
    bool OnNewDocument() override;
    // The merged menu, built on first use; null when the main frame has none.
    QMenu* GetDefaultMenu();
    // Forgets the merged menu, so the next use builds it from the main frame's menu again.
    void DestroyMenu() { m_menu.reset(); }

private:
    std::unique_ptr<QMenu> m_menu;
};

class CRookEditDocument : public CEditDocument
{
    Q_OBJECT

public:
    ~CRookEditDocument() override;
    QMenu* GetDefaultMenu();
    void DestroyMenu() { m_menu.reset(); }

private:
    std::unique_ptr<QMenu> m_menu;
};

class CRookWordPadDoc : public CWordPadDoc
{
    Q_OBJECT

public:
    ~CRookWordPadDoc() override;
    QMenu* GetDefaultMenu();
    void DestroyMenu() { m_menu.reset(); }

private:
    std::unique_ptr<QMenu> m_menu;
};

// The debugger window's frame: the code tool bar with the run commands, Esc closes the
// document, and closing it keeps its placement for the next window (written at exit).
class CDebugWndFrame : public CColorEditFrame
{
    Q_OBJECT

public:
    explicit CDebugWndFrame(QWidget* parent = nullptr);
    ~CDebugWndFrame() override;

    bool OnCreate() override;

    // The placement of the last debugger window closed (invalid: none yet).
    static ui::WindowPlacement& Placement();
    // Reads "PositionFrames"/"DebugFramePos"; a missing or damaged key leaves none.
    static void LoadPlacement();
    // Gives a new window the saved normal rectangle, maximised when the active child is.
    static void RestorePlacement(CDebugWndFrame& frame);
    // Writes the kept placement; nothing when no debugger window closed in this run.
    static void SavePlacement();

protected:
    void closeEvent(QCloseEvent* event) override;
};

// Templates 316, 317 and 320, each made once on its first call; the rich-text one is also
// installed as the editor kit's rich-text template.
CMultiDocTemplateEx* GetDebugDocTemplate();
CMultiDocTemplateEx* GetEditDocTemplate();
CMultiDocTemplateEx* GetWordPadDocTemplate();

// The editor windows at their positions in the application's template list, for the
// object's life: the debugger, the modal code editor, the rich-text editor (which the
// report kinds of the open commands open) and the text editor.
class EditorTemplates
{
public:
    explicit EditorTemplates(CLaunchpadApp& app);
    ~EditorTemplates();
    EditorTemplates(const EditorTemplates&) = delete;
    EditorTemplates& operator=(const EditorTemplates&) = delete;

private:
    CLaunchpadApp& m_app;
};

// Appends the text to the active debugger window or, when none is active or a new one is
// asked for, to a new one; an empty text only shows the window. Null without a template
// or when no window could be opened.
CRookDebugDoc* ShowTextInDebugWindow(const char* text, bool newWindow);
// Shows or hides every debugger window; with `destroyMenus` their menus are built again
// from the module's menu when next shown.
void ShowDebugWindows(bool show, bool destroyMenus);

}
