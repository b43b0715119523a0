// The object editor's window: the splitters, the table of segment views, the switch of
// segments, the window's placement and the list's width in the profile.
#include "editor/CChildFrameResSettings.h"

#include "editor/CResSettingsDoc.h"
#include "editor/CBrowserDesignerView.h"
#include "editor/CHintDesignerView.h"
#include "editor/CResSettingsView.h"
#include "editor/CRookFormEditorView.h"
#include "editor/CViewModuleIcon.h"
#include "editor/CSegmentListView.h"
#include "editor/CodeEditorViews.h"
#include "EditorResources_p.h"

#include <shell/CMainFrame.h>
#include <shell/CRookDesignerApp.h>
#include <shell/ObjectLocator.h>
#include <shell/SegmentTables.h>

#include <dropline/CMenuFormDesignerView.h>
#include <quorcore/CConfigProfile.h>
#include <quordata/CDatabaseEx.h>
#include <quorguide/QuorGuide.h>
#include <shelfwork/CProjectManager.h>
#include <shelfwork/ObjectSearchData.h>
#include <stockroom/BRItemForm.h>
#include <stockroom/BRType.h>
#include <stockroom/TObject.h>
#include <ui/CommandRouter.h>
#include <ui/MainWindow.h>
#include <ui/MessageBox.h>
#include <ui/QtText.h>
#include <ui/WindowPlacement.h>

#include <QApplication>
#include <QCloseEvent>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QStyle>
#include <QTimer>

#include <map>

namespace {

// The segment that shows a dialog's or browser's query directive.
constexpr int QueryDirectiveSegment = 29;

// These strings are the section and keys under which values are stored in the profile, so a
// changed spelling would leave earlier saved values unread.
constexpr const char* FrameSection = "CChildFrameResSettings";
constexpr const char* PlacementKey = "Window_Placenent";
constexpr const char* WidthKey = "CChildFrameResSettings_SegmentListWidth";
constexpr int DefaultListWidth = SegmentSplit::DefaultListWidth;

using RowKey = std::pair<int, std::int32_t>;

// The map sits inside the function so that it is built on first use, which lets a row be
// registered even during static initialisation. The key pairs a segment code with an object kind,
// and kind 0 stands for any kind without a row of its own.
std::map<RowKey, CChildFrameResSettings::SegmentViewRow>& Rows()
{
    static std::map<RowKey, CChildFrameResSettings::SegmentViewRow> rows;
    return rows;
}

// The editors this library brings: the code texts, the properties, the dialog and menu
// canvases, the module icon.
void AddStandardRows()
{
    // The standard rows go in once. A second pass would overwrite rows that RegisterSegmentView
    // has put under the same keys.
    static bool added = false;
    if (added)
        return;
    added = true;
    auto& rows = Rows();
    // Each of these codes gets two rows: the plain code editor for kind 0 and the ZScript editor
    // for BRTypeZScript. FindSegmentView tries the exact kind first, so code 11 of a ZScript
    // object opens CSimpleZCodeEditorView and code 11 of a dialog opens CSimpleCodeEditorForm.
    for (int code : {1, 2, 3, 4, 11, 12, 13, 15, 16, 17, 18, 19, 20, 23, 24, 25, 26, 27, 28, 29,
                     31}) {
        rows[{code, 0}] = {[](CResSettingsDoc& document, QWidget* parent) -> QWidget* {
                               return new CSimpleCodeEditorForm(document, parent);
                           },
                           {}, 1110};
        rows[{code, BRTypeZScript}] = {[](CResSettingsDoc& document, QWidget* parent) -> QWidget* {
                                           return new CSimpleZCodeEditorView(document, parent);
                                       },
                                       {}, 7017};
    }
    rows[{33, 0}] = {[](CResSettingsDoc& document, QWidget* parent) -> QWidget* {
                         return new CResSettingsView(document, parent);
                     },
                     {}, 1008};
    // Code 32 has standard rows for dialog, browser and menu but none for kind 0. For another kind
    // the lookup finds nothing unless a row was registered.
    rows[{32, BRTypeDialog}] = {[](CResSettingsDoc& document, QWidget* parent) -> QWidget* {
                                    return new CRookFormEditorView(document, parent);
                                },
                                {}, 1111};
    rows[{30, 0}] = {[](CResSettingsDoc& document, QWidget* parent) -> QWidget* {
                         return new CHintDesignerView(document, parent);
                     },
                     {}, 1116};
    rows[{32, BRTypeBrowser}] = {[](CResSettingsDoc& document, QWidget* parent) -> QWidget* {
                                     return new CBrowserDesignerView(document, parent);
                                 },
                                 {}, CBrowserDesignerView::FrameMenu};
    rows[{35, 0}] = {[](CResSettingsDoc& document, QWidget* parent) -> QWidget* {
                         return new CViewModuleIcon(document, parent);
                     },
                     {}, 1008};
    rows[{32, BRTypeMenu}] = {[](CResSettingsDoc& document, QWidget* parent) -> QWidget* {
                                  auto* canvas = new CMenuFormDesignerView(&document, parent);
                                  // The canvas is given the database only when there is an
                                  // application object; without one it is returned without Init
                                  // having been called.
                                  if (CRookDesignerApp* app = CRookDesignerApp::App())
                                      canvas->Init(app->GetDatabase());
                                  return canvas;
                              },
                              {}, 1107};
}

CConfigProfile* Profile()
{
    // The result is null when there is no application object, so callers test it and fall back to
    // defaults or skip the writing.
    CRookDesignerApp* app = CRookDesignerApp::App();
    return app ? app->GetConfigProfile() : nullptr;
}

// The kinds with stored records have an editor here (and a frame icon).
bool HasFrameIcon(std::int32_t kind)
{
    // Support is decided by trying to create an unnamed form for the kind, so the set of supported
    // kinds is kept by the project manager and not repeated here.
    return CProjectManager::CreateResourceForm(BRType(kind), "") != nullptr;
}

QIcon FrameIcon(std::int32_t kind, const QStyle& style)
{
    switch (kind) {
    case BRTypeDialog: return style.standardIcon(QStyle::SP_TitleBarNormalButton);
    case BRTypeBrowser: return style.standardIcon(QStyle::SP_FileDialogDetailedView);
    case BRTypeMDI: return style.standardIcon(QStyle::SP_DesktopIcon);
    case BRTypeProc: return style.standardIcon(QStyle::SP_FileIcon);
    case BRTypeMenu: return style.standardIcon(QStyle::SP_FileDialogListView);
    case BRTypeModule: return style.standardIcon(QStyle::SP_DirIcon);
    default: return style.standardIcon(QStyle::SP_FileDialogContentsView);
    }
}

}

namespace quorstudio {

namespace {

// The router of the window that follows the main window's.
ui::CommandRouter* g_routed = nullptr;

}

// Links the window's router behind the main window's while the window is active. The lambda holds
// the router by reference, so the router's owner has to call UnfollowMainWindowRouter before
// destroying it.
void FollowMainWindowRouter(QMdiSubWindow& frame, ui::CommandRouter& router)
{
    QObject::connect(&frame, &QMdiSubWindow::windowStateChanged, &frame,
                     [&router](Qt::WindowStates before, Qt::WindowStates now) {
                         ui::CommandRouter* main = ui::MainWindowRouter();
                         if (!main)
                             return;
                         if (now & Qt::WindowActive) {
                             main->SetNext(&router);
                             // g_routed remembers whose router is linked. If window B becomes
                             // active before window A reports its loss of activation, g_routed is
                             // already B's router, so A's late signal fails the test below and
                             // leaves B's link in place.
                             g_routed = &router;
                         } else if ((before & Qt::WindowActive) && g_routed == &router) {
                             main->SetNext(nullptr);
                             g_routed = nullptr;
                         }
                     });
}

void UnfollowMainWindowRouter(ui::CommandRouter& router)
{
    // Only the router that is linked now may cut the link. Closing a background window therefore
    // doesn't take the commands away from the active one.
    if (g_routed != &router)
        return;
    if (ui::CommandRouter* main = ui::MainWindowRouter())
        main->SetNext(nullptr);
    g_routed = nullptr;
}

}

void CChildFrameResSettings::RegisterSegmentView(int code, std::int32_t kind, SegmentViewRow row)
{
    // The standard rows must be in place first, so that a registered row replaces the standard one
    // under the same key and isn't overwritten by it later.
    AddStandardRows();
    Rows()[{code, kind}] = std::move(row);
}

// Looks for the exact kind, then for kind 0. With the standard rows, code 30 of a dialog has no
// row of its own and falls back to the hint designer. The returned pointer stays valid when other
// rows are added, because map nodes don't move.
const CChildFrameResSettings::SegmentViewRow* CChildFrameResSettings::FindSegmentView(
    int code, std::int32_t kind)
{
    AddStandardRows();
    const auto& rows = Rows();
    auto found = rows.find({code, kind});
    if (found == rows.end())
        found = rows.find({code, 0});
    // A row without an upper factory counts as no editor. If such a row is registered for an exact
    // kind it also hides the kind 0 row, since the fallback is tried only when the key is absent.
    return found == rows.end() || !found->second.upper ? nullptr : &found->second;
}

CChildFrameResSettings::CChildFrameResSettings(CResSettingsDoc& document, QWidget* parent)
    : CMDIChildWnd(parent), m_document(document),
      m_router(std::make_unique<ui::CommandRouter>(*this))
{
    SetDocument(&document);
    // The window owns the document and deletes it in its destructor, so the document must not
    // delete itself when its views are removed, as happens at each segment switch.
    document.m_bAutoDelete = false;
    const SegmentSplit split = MakeSegmentSplit(this, document, [this](int code) {
        SwitchSegment(code);
    });
    m_outer = split.splitter;
    m_segmentList = split.list;
    // Until the first segment is chosen the placeholder stands in as the active view, so code that
    // uses m_activeView has a widget to work with.
    m_activeView = split.placeholder;
    setWidget(m_outer);
    SetActiveView(m_activeView);
    document.AddView(m_segmentList);
    ui::TrackWindowPlacement(*this);

    m_router->OnCommand(CResSettingsDoc::SaveCommand, [this] {
        m_document.OnSaveCommand();
        if (m_activeView)
            m_activeView->setFocus();
    });
    m_router->OnUpdate(CResSettingsDoc::SaveCommand,
                       [this](CCmdUI& state) { state.Enable(m_document.CanSave()); });
    m_router->OnCommand(CResSettingsDoc::SaveAsCommand, [this] { m_document.OnSaveAsCommand(); });
    m_router->OnUpdate(CResSettingsDoc::SaveAsCommand,
                       [this](CCmdUI& state) { state.Enable(m_document.CanSaveAs()); });
    // The query directive built from the runtime's description, then shown.
    m_router->OnCommand(CResSettingsDoc::QueryDirectiveCommand, [this] {
        m_document.BuildQueryDirective();
        // The segment is selected from the event loop, after the command handler has returned.
        // Giving this window as the context cancels the call if the window is destroyed first.
        QTimer::singleShot(0, this, [this] { SelectSegment(QueryDirectiveSegment); });
    });
    m_router->OnUpdate(CResSettingsDoc::QueryDirectiveCommand, [this](CCmdUI& state) {
        state.Enable(m_document.CanBuildQueryDirective());
    });
    // The framework's own save command is routed here and never offered.
    m_router->OnCommand(CResSettingsDoc::FileSaveCommand, [this] { m_document.OnSaveCommand(); });
    m_router->OnUpdate(CResSettingsDoc::FileSaveCommand, [](CCmdUI& state) { state.Enable(false); });
    // The main window's commands reach the active editor window only.
    quorstudio::FollowMainWindowRouter(*this, *m_router);
    connect(&document, &CDocument::TitleChanged, this,
            [this] { setWindowTitle(ui::ToQString(m_document.GetTitle())); });
}

// Tears down in dependency order: command links, view registrations, views, then the document.
// Left to the base class, the child widgets would be destroyed only after this body, when the
// document is already gone.
CChildFrameResSettings::~CChildFrameResSettings()
{
    quorstudio::UnfollowMainWindowRouter(*m_router);
    // The chain may still lead to the active view's own router, which is destroyed along with the
    // view below.
    m_router->SetNext(nullptr);
    // The views go before the document they show, and the document with the window.
    m_document.RemoveView(m_segmentList);
    m_document.RemoveView(m_activeView);
    m_document.RemoveView(m_lowerView);
    if (m_inner) {
        delete m_inner;   // with the views inside it
    } else {
        delete m_activeView;
    }
    delete m_segmentList;
    m_inner = nullptr;
    m_activeView = m_lowerView = nullptr;
    m_segmentList = nullptr;
    SetDocument(nullptr);
    delete &m_document;
}

// Returns 0 for a kind that has no form and leaves the window unchanged, with m_kind not set.
// Otherwise it sets the icon, reads the list width saved for that kind, fills the list and returns
// 1.
int CChildFrameResSettings::InitForKind(std::int32_t kind, const std::string&)
{
    if (!HasFrameIcon(kind))
        return 0;
    m_kind = kind;
    setWindowIcon(FrameIcon(kind, *style()));
    const CConfigProfile* profile = Profile();
    const int width = profile ? profile->ReadResourceProfileLong(quorstudio::ObjectTypeName(kind),
                                                                 WidthKey, DefaultListWidth)
                              : DefaultListWidth;
    // A stored width of zero or less would hide the list, so the default replaces it.
    m_listWidth = width > 0 ? width : DefaultListWidth;
    ApplyListWidth();
    m_segmentList->InitSegmentList();
    return 1;
}

// Only the maximized state is applied from the stored placement. The result tells whether a
// readable placement was found, so it is true for a normal window as well.
bool CChildFrameResSettings::RestorePlacement()
{
    const CConfigProfile* profile = Profile();
    std::vector<std::uint8_t> bytes;
    if (!profile || !profile->ReadResourceProfileStruct(FrameSection, PlacementKey, bytes))
        return false;
    ui::WindowPlacement placement;
    if (!placement.FromBytes(bytes))
        return false;
    if (placement.showCmd == ui::WindowPlacement::ShowMaximized)
        showMaximized();
    return true;
}

void CChildFrameResSettings::ApplyListWidth()
{
    // Before layout the splitter can be narrower than the list, so the editor is counted as at
    // least 300 wide. With a list of 200, a splitter 100 wide gives sizes 200 and 300, and one
    // 1000 wide gives 200 and 800.
    const int total = std::max(m_outer->width(), m_listWidth + 300);
    m_outer->setSizes({m_listWidth, total - m_listWidth});
}

void CChildFrameResSettings::showEvent(QShowEvent* event)
{
    CMDIChildWnd::showEvent(event);
    if (!m_shown) {
        // Sizes set before the first show were worked out from a provisional width, so they are
        // applied again once. Later shows keep what the user has dragged.
        m_shown = true;
        ApplyListWidth();
    }
}

std::uint32_t CChildFrameResSettings::MenuResource() const
{
    const QVariant menu = property(CMainFrame::MenuProperty);
    return menu.isValid() ? menu.toUInt() : PlainMenu;
}

void CChildFrameResSettings::SetMenuResource(std::uint32_t menu)
{
    // The property is set before UpdateMenu is called, so that the new value is there when the
    // main window refreshes its menu.
    setProperty(CMainFrame::MenuProperty, menu);
    if (CRookDesignerApp* app = CRookDesignerApp::App(); app && app->MainFrame())
        app->MainFrame()->UpdateMenu();
}

// Sends a notification to the upper view and then the lower one. Null views and those that don't
// implement ISegmentView are skipped. The answer is that of the last view reached, so the lower
// view's replaces the upper's, and it is 0 when no view answers.
int CChildFrameResSettings::RelayToViews(std::uint32_t code, std::intptr_t data)
{
    int answer = 0;
    for (QWidget* view : {m_activeView, m_lowerView}) {
        if (auto* segment = dynamic_cast<ui::ISegmentView*>(view))
            answer = segment->OnEditorNotify(code, data);
    }
    return answer;
}

// Moves the window to another segment in a fixed order: the old views store their contents, the
// document's state is noted, the views are replaced, and the new ones load. Storing has to come
// first, because ReplaceViews discards the old editors.
void CChildFrameResSettings::SwitchSegment(int code)
{
    RelayToViews(ui::SegmentStore, 0);
    m_document.m_bViewsModified = m_document.IsModified() ? 1 : 0;
    const std::int32_t kind = m_document.SegmentObjectKind();
    // Without a row the present views stay in the window and the menu becomes the plain one.
    const SegmentViewRow* row = FindSegmentView(code, kind);
    if (row)
        ReplaceViews(*row);
    SetMenuResource(row ? row->menu : PlainMenu);
    RelayToViews(ui::SegmentLoad, GetSegmentStorageKey(kind, code));
}

void CChildFrameResSettings::DropViews()
{
    // The active view is told it is no longer so while it is still in the window.
    SetActiveView(nullptr);
    for (QWidget* view : {m_activeView, m_lowerView}) {
        if (!view)
            continue;
        m_document.RemoveView(view);
        view->hide();
        view->setParent(nullptr);
        // Deletion waits for the event loop, so a switch started from inside an old view's handler
        // can still return through it. Until then m_router may point at the old view's router, so
        // RouteToView must run before control gets back to the loop.
        view->deleteLater();
    }
    // The views have already been taken out of the inner splitter, so it goes separately and
    // doesn't delete them a second time.
    if (m_inner) {
        m_inner->hide();
        m_inner->setParent(nullptr);
        m_inner->deleteLater();
        m_inner = nullptr;
    }
    m_activeView = nullptr;
    m_lowerView = nullptr;
}

void CChildFrameResSettings::AdoptView(QWidget* view)
{
    m_document.AddView(view);
    // Any editor's change marks the document.
    if (auto* editor = dynamic_cast<SECEditView*>(view)) {
        if (SECEditEx* model = editor->GetEdit())
            connect(model, &SECEdit::ModifiedChanged, this, [this](bool modified) {
                // Only a change to modified is passed on. An editor that becomes unmodified says
                // nothing about the other segments, so it must not clear the document's flag.
                if (modified)
                    m_document.SetModifiedFlag(true);
            });
    }
}

void CChildFrameResSettings::ReplaceViews(const SegmentViewRow& row)
{
    // The width the user has dragged is picked up before the views go. While the splitter is
    // hidden its sizes aren't the user's, so the earlier width is kept.
    if (m_outer->isVisible() && !m_outer->sizes().isEmpty())
        m_listWidth = m_outer->sizes().front();
    DropViews();
    if (row.lower) {
        m_inner = new QSplitter(Qt::Vertical);
        m_inner->setFrameShape(QFrame::Box);
        m_activeView = row.upper(m_document, m_inner);
        m_lowerView = row.lower(m_document, m_inner);
        m_inner->addWidget(m_activeView);
        m_inner->addWidget(m_lowerView);
        // The two views share the height, with at least 20 for the upper one. A height of 500
        // gives 250 and 250, a height of 30 gives 20 and 10, and a height of 10 gives 20 and 0.
        const int half = std::max(20, m_outer->height() / 2);
        m_inner->setSizes({half, std::max(0, m_outer->height() - half)});
        m_outer->addWidget(m_inner);
        AdoptView(m_activeView);
        AdoptView(m_lowerView);
    } else {
        m_activeView = row.upper(m_document, m_outer);
        m_outer->addWidget(m_activeView);
        AdoptView(m_activeView);
    }
    // The list keeps its width; the editor takes what the window gains.
    m_outer->setStretchFactor(0, 0);
    m_outer->setStretchFactor(1, 1);
    ApplyListWidth();
    SetActiveView(m_activeView);
    // This replaces the link to the dropped view's router with one to the new active view's.
    RouteToView();
    m_segmentList->FillSegments();
}

// Extends the command chain from the main window through this window to the upper view's router.
// The lower view isn't linked. A view of none of the tested types ends the chain at this window.
void CChildFrameResSettings::RouteToView()
{
    ui::CommandRouter* next = nullptr;
    if (auto* editor = dynamic_cast<SECEditView*>(m_activeView))
        next = &editor->Router();
    else if (auto* form = dynamic_cast<CFormEditorView*>(m_activeView))
        next = form->Router();
    else if (auto* canvas = dynamic_cast<CMenuFormDesignerView*>(m_activeView))
        next = &canvas->Router();
    else if (auto* grid = dynamic_cast<CHintDesignerView*>(m_activeView))
        next = &grid->Router();
    else if (auto* list = dynamic_cast<CBrowserDesignerView*>(m_activeView))
        next = &list->Router();
    m_router->SetNext(next);
}

void CChildFrameResSettings::SelectSegment(int code)
{
    m_segmentList->SelectSegment(code);
}

// Shows a search hit and returns 0 only when the user answers No. Section 0 names no segment, so
// there is nothing to open and the result is 1.
int CChildFrameResSettings::GoToPlace(const OS_RETURN_DATA& hit)
{
    if (hit.m_nSection == 0)
        return 1;
    SelectSegment(hit.m_nSection);
    // The question comes after the segment has been selected and only for a modified document.
    // Answering No leaves that segment selected but the hit unmarked.
    if (m_document.IsModified()
        && ui::MessageBox(this, quorstudio::EditorString(1009), nullptr,
                          MB_YESNO | MB_ICONQUESTION)
               == IDNO)
        return 0;
    // The hit travels as an address in the integer argument, and the caller owns it, so a view may
    // use it only during the call.
    if (!hit.m_strSearchText.empty())
        RelayToViews(ui::SegmentShowHit, reinterpret_cast<std::intptr_t>(&hit));
    return 1;
}

void CChildFrameResSettings::GetQueryFieldNames(std::vector<std::string>& names)
{
    m_document.QueryFieldNames(names);
}

void CChildFrameResSettings::EditHelpPage()
{
    BRItemForm* form = m_document.m_pForm.get();
    CRookDesignerApp* app = CRookDesignerApp::App();
    if (!form || !app)
        return;
    std::vector<TESObject> objects{
        TESObject(form->m_objectType, -1, form->m_objectName,
                  m_document.m_nOpenMode == 2 ? form->m_groupId : 0)};
    if (CMainFrame* frame = app->MainFrame())
        frame->OpenHelpManager(objects);
    // Copies are handed to GetHelpRef, so the form keeps its own values unless the call succeeds
    // and at least one of the two differs. The shown properties are refreshed only if the
    // properties view is the active one.
    std::string link = form->m_helpPage;
    std::string file = form->m_helpFile;
    if (GetHelpRef(app->GetDatabase(), form->m_objectName, form->m_objectType, form->m_groupId,
                   link, file)
        && (link != form->m_helpPage || file != form->m_helpFile) && m_activeView) {
        form->m_helpPage = link;
        form->m_helpFile = file;
        if (auto* properties = dynamic_cast<CResSettingsView*>(m_activeView))
            properties->ShowHelpReference();
    }
}

void CChildFrameResSettings::closeEvent(QCloseEvent* event)
{
    // Placement, sizes and kind are taken while the window is still open, since closing can change
    // or hide what they describe.
    const ui::WindowPlacement placement = ui::GetWindowPlacement(*this);
    const QList<int> sizes = m_outer->sizes();
    const std::int32_t kind = m_kind;
    CMDIChildWnd::closeEvent(event);
    // When the close is refused the window lives on, and nothing is written.
    if (!event->isAccepted())
        return;
    if (CConfigProfile* profile = Profile()) {
        const auto bytes = placement.ToBytes();
        profile->WriteResourceProfileStruct(FrameSection, PlacementKey,
                                            std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
        // The placement is shared by all kinds, while the list width is stored under the name of
        // each kind. Kind 0 means InitForKind has not set one, so there is no section to write to.
        if (kind != 0 && !sizes.isEmpty())
            profile->WriteResourceProfileLong(quorstudio::ObjectTypeName(kind), WidthKey,
                                              sizes.front());
    }
}

int CChildFrameResSettings::EditedOpenMode() const
{
    return m_document.m_nOpenMode;
}

// Describes the edited object for callers. Without a form the name is empty and the group is 0.
TESObject CChildFrameResSettings::EditedObject() const
{
    const std::string name = m_document.m_pForm ? m_document.m_pForm->m_objectName : std::string();
    // A substitution object's document keeps its group in the record.
    const int mode = m_document.m_nOpenMode;
    const bool substitute = mode == quorstudio::ModeSubstitute
                            || mode == quorstudio::ModeSubstituteArchived
                            || mode == quorstudio::ModeSubstituteOtherSource
                            || mode == quorstudio::ModeSubstituteArchivedOther;
    // The group is filled in for the four substitute modes only; in any other mode it is 0 even if
    // the form holds one.
    return TESObject(m_document.SegmentObjectKind(), -1, name,
                     substitute && m_document.m_pForm ? m_document.m_pForm->m_groupId : 0);
}

bool CChildFrameResSettings::SaveModifiedForRun()
{
    return m_document.SaveModified();
}
