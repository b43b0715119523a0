// The debugger window, its placement, and the runtime's templates of the editor documents
// with their merged menus.
#include "tools/DebugWindow.h"

#include "ToolsResources_p.h"
#include "tools/CMultiChart.h"
#include "tools/CodeController.h"
#include "tools/ModalCodeEditor.h"

#include <frame/CMainFrame.h>
#include <profile/ApplicationProfile.h>
#include <profile/Profile.h>
#include <shell/CLaunchpadApp.h>
#include <quillset/CEditDocument.h>
#include <quillset/CMultiEditEx.h>
#include <quillset/CMultiDocTemplateEx.h>
#include <quillset/SECEditView.h>
#include <quillset/CWordPadFrame.h>
#include <quillset/CWordPadView.h>
#include <quillset/EditorCollection.h>
#include <quorkit/CToolBarTrueColor.h>
#include <ui/AcceleratorFlags.h>
#include <ui/MenuResources.h>
#include <ui/Resources.h>

#include <QCloseEvent>
#include <QMdiArea>
#include <QMenu>
#include <QStyle>

namespace tools {

namespace {

constexpr const char* PlacementSection = "PositionFrames";
constexpr const char* PlacementKey = "DebugFramePos";

// Found by way of the document area's top-level window, so the result is null both when there is
// no area and when the area sits in a window of another class. Callers test for null.
CMainFrame* MainFrame()
{
    QMdiArea* area = ui::DocumentArea();
    return area ? dynamic_cast<CMainFrame*>(area->window()) : nullptr;
}

// The commands of the document's view, which its template's menu items run: the kit's
// code, text and rich-text views have routers of their own, chained to their frames and on
// to the main frame. Null before the view is made.
ui::CommandRouter* ViewRouterOf(const CDocument& document)
{
    if (document.Views().empty())
        return nullptr;
    // Only the first view counts; further views of the same document do not change which router
    // its menu runs on.
    QWidget* view = document.Views().front();
    if (auto* code = dynamic_cast<SECEditView*>(view))
        return &code->Router();
    if (auto* text = dynamic_cast<CMultiEditEx*>(view))
        return &text->Router();
    if (auto* rich = dynamic_cast<CWordPadView*>(view))
        return &rich->Router();
    return nullptr;
}

// The template's own menu (its resource id) on the view's commands, inserted after the
// first item of the merged menu.
void AddTemplateItems(QMenu& menu, const CDocument& document, ui::CommandRouter& router)
{
    CDocTemplate* docTemplate = document.GetDocTemplate();
    if (!docTemplate)
        return;
    std::vector<ui::MenuItem> items;
    {
        // The template's menu is looked up in the tools' own resources, so that module is made
        // current just for the load. The previous one is put back before the result is tested;
        // returning early on failure without that would leave later resource lookups on the wrong
        // module.
        ui::ResourceModule* previous = ui::CurrentResourceModule();
        ui::SetCurrentResourceModule(&Resources());
        const bool loaded = ui::LoadMenuTemplate(docTemplate->GetResourceId(), items);
        ui::SetCurrentResourceModule(previous);
        if (!loaded)
            return;
    }
    QMenu own;
    ui::BuildMenu(own, items, router);
    // Taken once, before anything is inserted, so each insertion lands ahead of the same action
    // and the template's order is kept. With main items File, Edit, Help and template items A, B
    // the result is File, A, B, Edit, Help. With a single main item it is null, and Qt then
    // appends.
    QAction* before = menu.actions().size() > 1 ? menu.actions().at(1) : nullptr;
    for (QAction* action : own.actions()) {
        if (QMenu* popup = action->menu()) {
            // The submenu is remade as a child of the merged menu, because the local menu it came
            // from ends with this function. Its actions are shared, not copied, so they still run
            // on the view's router.
            auto* copy = new QMenu(popup->title(), &menu);
            copy->addActions(popup->actions());
            menu.insertMenu(before, copy);
        } else {
            menu.insertAction(before, action);
        }
    }
}

// Builds the menu on first use and keeps it in the document's own pointer. A failed build leaves
// that pointer null, so asking too early, for instance before the view exists, does no harm: the
// next call tries again.
template <class Document>
QMenu* MergedMenu(std::unique_ptr<QMenu>& menu, Document& document)
{
    if (!menu && !BuildMergedMenu(menu, document))
        return nullptr;
    return menu.get();
}

}

bool BuildMergedMenu(std::unique_ptr<QMenu>& menu, CDocument& document)
{
    ui::CommandRouter* router = ViewRouterOf(document);
    return router && BuildMergedMenu(menu, document, *router);
}

bool BuildMergedMenu(std::unique_ptr<QMenu>& menu, CDocument& document,
                     ui::CommandRouter& router)
{
    // Everything that can fail is checked before the caller's pointer is touched, so on false an
    // earlier menu is still in place.
    CMainFrame* frame = MainFrame();
    QMenu* main = frame ? frame->GetMenu() : nullptr;
    if (!main || main->actions().isEmpty())
        return false;
    menu = std::make_unique<QMenu>();
    // The actions are the main menu's own, shared with it and still owned there. The list is a
    // snapshot: top-level items added to the main menu later do not show up in a menu already
    // built.
    menu->addActions(main->actions());
    // Has no result to check: if the template or its menu resource is not found, the merged menu
    // is simply the main menu's items and still counts as built.
    AddTemplateItems(*menu, document, router);
    return true;
}

// Accepts null, since a dynamic_cast of a null pointer gives null; a frame without a document
// therefore ends up with no default menu, as does a document of any other type.
QMenu* DefaultMenuOf(CDocument* document)
{
    if (auto* code = dynamic_cast<CRookDebugDoc*>(document))
        return code->GetDefaultMenu();
    if (auto* text = dynamic_cast<CRookEditDocument*>(document))
        return text->GetDefaultMenu();
    if (auto* rich = dynamic_cast<CRookWordPadDoc*>(document))
        return rich->GetDefaultMenu();
    if (auto* charts = dynamic_cast<CMultiChartDocument*>(document))
        return charts->GetDefaultMenu();
    return nullptr;
}

// Call it once for each frame, when the document area already exists; without an area no
// connection is made. The frame is the connection's context object, so Qt drops the connection
// when the frame is destroyed and the captured pointer cannot outlive it.
void ShowDefaultMenuWhenActive(CMDIChildWnd& frame)
{
    QMdiArea* area = ui::DocumentArea();
    if (!area)
        return;
    QObject::connect(area, &QMdiArea::subWindowActivated, &frame,
                     [window = &frame](QMdiSubWindow* active) {
                         // The signal reaches every connected frame at each activation, and with
                         // null when no sub-window is active; only the frame that became active
                         // goes on.
                         if (active != window)
                             return;
                         // The menu is fetched at activation, not at connection, because the frame
                         // is hooked up before its view and document are attached. Without a menu
                         // the main frame is left showing what it had.
                         if (CMainFrame* main = MainFrame())
                             if (QMenu* menu = DefaultMenuOf(window->GetActiveDocument()))
                                 main->ShowWindowMenu(menu);
                     });
}

CRookDebugDoc::~CRookDebugDoc() = default;

bool CRookDebugDoc::OnNewDocument()
{
    GetEdit().SetDefaultExt("Debug");
    GetEdit().SetModified(false);
    return CColorEditDoc::OnNewDocument();
}

QMenu* CRookDebugDoc::GetDefaultMenu()
{
    return MergedMenu(m_menu, *this);
}

CRookEditDocument::~CRookEditDocument() = default;

QMenu* CRookEditDocument::GetDefaultMenu()
{
    return MergedMenu(m_menu, *this);
}

CRookWordPadDoc::~CRookWordPadDoc() = default;

QMenu* CRookWordPadDoc::GetDefaultMenu()
{
    return MergedMenu(m_menu, *this);
}

CDebugWndFrame::CDebugWndFrame(QWidget* parent) : CColorEditFrame(parent)
{
    Router().OnCommand(FileCloseCommand, [this] {
        if (CDocument* document = GetActiveDocument())
            document->OnFileClose();
    });
    // With FVIRTKEY, 0x1B is the virtual key code of Escape, which closes the document through the
    // same command handler.
    const std::vector<ui::Accelerator> keys{{FVIRTKEY, 0x1B, FileCloseCommand}};
    Router().SetAccelerators(keys);
    // Limits the key to focus inside the widget that holds the action, so Escape pressed elsewhere
    // in the main window does not close this document.
    Router().Action(FileCloseCommand).setShortcutContext(Qt::WidgetWithChildrenShortcut);
    ShowDefaultMenuWhenActive(*this);
}

CDebugWndFrame::~CDebugWndFrame() = default;

bool CDebugWndFrame::OnCreate()
{
    // The base class goes first, as the view and the toolbar used below are looked up only after
    // it has succeeded.
    if (!CColorEditFrame::OnCreate())
        return false;
    // The run commands of the code view after the editing buttons.
    auto* view = dynamic_cast<SECEditView*>(GetActiveView());
    if (!view || !ToolBar())
        return false;
    ToolBar()->addSeparator();
    const struct
    {
        std::uint32_t command;
        QStyle::StandardPixmap icon;
    } runs[] = {{ID_RUN_CURRENT, QStyle::SP_MediaSeekForward},
                {ID_RUN_TO_END, QStyle::SP_MediaPlay},
                {ID_BROWSE, QStyle::SP_FileDialogListView}};
    for (const auto& run : runs) {
        // The button is the view router's own action, so its enabled state and handler stay those
        // of the view. An icon already set is kept; the style's standard icon only fills a gap.
        QAction& action = view->Router().Action(run.command);
        if (action.icon().isNull())
            action.setIcon(style()->standardIcon(run.icon));
        ToolBar()->addAction(&action);
    }
    return true;
}

// One placement shared by all debugger frames. A length of 0 means nothing is remembered;
// restoring and saving both require the length to equal the full structure size.
ui::WindowPlacement& CDebugWndFrame::Placement()
{
    static ui::WindowPlacement placement{.length = 0};
    return placement;
}

void CDebugWndFrame::LoadPlacement()
{
    ui::WindowPlacement& placement = Placement();
    // Reset before reading, so that a missing or unreadable profile entry leaves length 0 and not
    // an older placement.
    placement = ui::WindowPlacement{.length = 0};
    std::array<std::uint8_t, ui::WindowPlacement::Size> bytes{};
    if (profile::GetStruct(PlacementSection, PlacementKey, bytes.data(), bytes.size(),
                           profile::ApplicationProfileName()))
        placement.FromBytes(bytes);
}

void CDebugWndFrame::RestorePlacement(CDebugWndFrame& frame)
{
    // A copy, so the show state adjusted below affects this frame only and not the remembered
    // placement.
    ui::WindowPlacement placement = Placement();
    if (placement.length != static_cast<std::int32_t>(ui::WindowPlacement::Size))
        return;
    // A different active window decides between maximized and normal: a placement stored as
    // maximized opens normal beside a normal window. If no window is active, or this frame already
    // is, the stored state stands.
    if (QMdiArea* area = frame.mdiArea())
        if (QMdiSubWindow* active = area->activeSubWindow(); active && active != &frame)
            placement.showCmd = active->isMaximized() ? ui::WindowPlacement::ShowMaximized
                                                      : ui::WindowPlacement::ShowNormal;
    ui::SetWindowPlacement(frame, placement);
}

// Writes what the last accepted close remembered; frames still open contribute nothing. With
// nothing remembered, the profile entry is left as it was.
void CDebugWndFrame::SavePlacement()
{
    const ui::WindowPlacement& placement = Placement();
    if (placement.length != static_cast<std::int32_t>(ui::WindowPlacement::Size))
        return;
    const auto bytes = placement.ToBytes();
    profile::WriteStruct(PlacementSection, PlacementKey, bytes.data(), bytes.size(),
                         profile::ApplicationProfileName());
}

void CDebugWndFrame::closeEvent(QCloseEvent* event)
{
    // Read before the base class handles the event, while the window still has its geometry. It is
    // stored only if the close is accepted, so a cancelled close changes nothing, and the last
    // frame closed wins.
    ui::WindowPlacement placement = ui::GetWindowPlacement(*this);
    placement.flags = 3;
    CColorEditFrame::closeEvent(event);
    if (event->isAccepted())
        Placement() = placement;
}

// Made on the first call and kept until the program ends; callers get a plain pointer and must not
// delete it. The three functions passed in create the document, the frame and the view.
CMultiDocTemplateEx* GetDebugDocTemplate()
{
    static std::unique_ptr<CMultiDocTemplateEx> debug;
    if (!debug) {
        debug = std::make_unique<CMultiDocTemplateEx>(
            316, [] { return new CRookDebugDoc; }, [] { return new CDebugWndFrame; },
            [](CMDIChildWnd& frame, CDocument& document) -> QWidget* {
                auto* code = dynamic_cast<CColorEditDoc*>(&document);
                auto* editorFrame = dynamic_cast<CMDIChildFrameEx*>(&frame);
                if (!code || !editorFrame)
                    return nullptr;
                auto* view = new CRookColorEditView(*code);
                if (!view->Create()) {
                    // The frame has not been given the view yet, so it must be freed here.
                    delete view;
                    return nullptr;
                }
                editorFrame->SetView(view);
                return view;
            });
        // Loaded together with the template, hence before any debugger window can be opened from
        // it and placed.
        CDebugWndFrame::LoadPlacement();
    }
    return debug.get();
}

CMultiDocTemplateEx* GetEditDocTemplate()
{
    static std::unique_ptr<CMultiDocTemplateEx> edit;
    if (!edit)
        edit = std::make_unique<CMultiDocTemplateEx>(
            317, [] { return new CRookEditDocument; },
            [] {
                auto* frame = new CEditFrame;
                // The debugger frame connects itself in its constructor; this frame type is
                // connected here, by the function that creates it.
                ShowDefaultMenuWhenActive(*frame);
                return frame;
            },
            [](CMDIChildWnd& frame, CDocument& document) -> QWidget* {
                auto* text = dynamic_cast<CEditDocument*>(&document);
                auto* editorFrame = dynamic_cast<CMDIChildFrameEx*>(&frame);
                if (!text || !editorFrame)
                    return nullptr;
                auto* view = new CEditViewEx(*text);
                editorFrame->SetView(view);
                return view;
            });
    return edit.get();
}

CMultiDocTemplateEx* GetWordPadDocTemplate()
{
    static std::unique_ptr<CMultiDocTemplateEx> wordPad;
    if (!wordPad) {
        wordPad = std::make_unique<CMultiDocTemplateEx>(
            320, [] { return new CRookWordPadDoc; },
            [] {
                auto* frame = new CWordPadFrame;
                ShowDefaultMenuWhenActive(*frame);
                return frame;
            },
            [](CMDIChildWnd& frame, CDocument&) -> QWidget* {
                auto* editorFrame = dynamic_cast<CMDIChildFrameEx*>(&frame);
                if (!editorFrame)
                    return nullptr;
                auto* view = new CWordPadView;
                editorFrame->SetView(view);
                return view;
            });
        SetTemplateRTF(wordPad.get());
    }
    return wordPad.get();
}

// Also creates any template that does not exist yet, and with the debugger template loads the
// saved placement. The application is used again in the destructor, so it must outlive this
// object.
EditorTemplates::EditorTemplates(CLaunchpadApp& app) : m_app(app)
{
    m_app.SetDocTemplate(CLaunchpadApp::DebuggerTemplate, GetDebugDocTemplate());
    m_app.SetDocTemplate(CLaunchpadApp::ModalCodeEditTemplate, &GetModalCodeEditDocTemplate());
    m_app.SetDocTemplate(CLaunchpadApp::RichTextTemplate, GetWordPadDocTemplate());
    m_app.SetDocTemplate(CLaunchpadApp::TextEditTemplate, GetEditDocTemplate());
}

EditorTemplates::~EditorTemplates()
{
    // Must list the same positions as the constructor, or the application would keep a pointer to
    // a template after this object is gone.
    for (int position : {CLaunchpadApp::DebuggerTemplate, CLaunchpadApp::ModalCodeEditTemplate,
                         CLaunchpadApp::RichTextTemplate, CLaunchpadApp::TextEditTemplate})
        m_app.SetDocTemplate(position, nullptr);
}

CRookDebugDoc* ShowTextInDebugWindow(const char* text, bool newWindow)
{
    CMultiDocTemplateEx* debug = GetDebugDocTemplate();
    if (!debug)
        return nullptr;
    CRookDebugDoc* target = nullptr;
    // Only the active sub-window is reused. If a text editor is active, a new debugger window
    // opens even though another one may be open behind it.
    if (!newWindow)
        if (QMdiArea* area = ui::DocumentArea())
            if (auto* frame = dynamic_cast<CDebugWndFrame*>(area->activeSubWindow()))
                target = dynamic_cast<CRookDebugDoc*>(frame->GetActiveDocument());
    if (!target) {
        target = dynamic_cast<CRookDebugDoc*>(debug->OpenDocumentFile(nullptr, true));
        if (!target)
            return nullptr;
        // Placement is applied to newly opened windows only; a reused one stays where the user has
        // it.
        if (!target->Views().empty())
            if (auto* frame = dynamic_cast<CDebugWndFrame*>(
                    CMDIChildWnd::FrameOf(target->Views().front())))
                CDebugWndFrame::RestorePlacement(*frame);
    }
    target->AddText(text);
    return target;
}

void ShowDebugWindows(bool show, bool destroyMenus)
{
    CMultiDocTemplateEx* debug = GetDebugDocTemplate();
    if (!debug)
        return;
    // Hiding closes nothing: the documents stay in the template's list, and a later call with show
    // set brings their frames back. Documents without a view or frame are passed over.
    for (CDocument* document : debug->Documents()) {
        if (document->Views().empty())
            continue;
        CMDIChildWnd* frame = CMDIChildWnd::FrameOf(document->Views().front());
        if (!frame)
            continue;
        // Done before the frame is activated, since activation can make the handler from
        // ShowDefaultMenuWhenActive ask the document for its menu.
        if (destroyMenus)
            if (auto* code = dynamic_cast<CRookDebugDoc*>(document))
                code->DestroyMenu();
        if (show)
            frame->ActivateFrame(5);
        else
            frame->hide();
    }
}

}
