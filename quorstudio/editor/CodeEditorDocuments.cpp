// The code files' documents, their windows and template 1118; the designer's new and open
// commands enter the main frame's command table when the program loads.
#include "editor/CodeEditorDocuments.h"
#include "editor/CodeEditorViews.h"

#include "editor/CChildFrameResSettings.h"

#include <shell/CMainFrame.h>
#include <shell/FrameExtensions.h>

#include <quillset/CRookEditController.h>
#include <quillset/SECEditEx.h>
#include <ui/CommandRouter.h>
#include <ui/QtText.h>

#include <QFileDialog>
#include <QStyle>

namespace {

// Codes 57601 and 57603 are among those whose shortcuts CSimpleCodeEditorView clears, which leaves
// the keys to the frame.
constexpr std::uint32_t NewCommand = 57600;
constexpr std::uint32_t OpenCommand = 57601;
constexpr std::uint32_t SaveCommand = 57603;
constexpr std::uint32_t SaveAsCommand = 57604;

}

// The text of these documents lives in the view, not in the document, so opening, saving and the
// read-only state all go through this. Null when no code view is attached; callers must handle
// that.
CSimpleCodeEditorView* CSimpleCodeEditorDocument::FirstView() const
{
    for (QWidget* view : Views())
        if (auto* code = dynamic_cast<CSimpleCodeEditorView*>(view))
            return code;
    return nullptr;
}

// The document's own flag answers first. Otherwise the views are asked, because typing marks the
// editor's text and not the document.
bool CSimpleCodeEditorDocument::IsModified()
{
    if (CDocument::IsModified())
        return true;
    for (QWidget* view : Views())
        if (auto* segment = dynamic_cast<ui::ISegmentView*>(view);
            segment && segment->OnEditorNotify(ui::SegmentIsModified, 0) != 0) {
            // Copies the view's answer to the document, so the next call returns at the first
            // test.
            SetModifiedFlag(true);
            return true;
        }
    return false;
}

void CSimpleCodeEditorDocument::DeleteContents()
{
    // Passing false also lifts a read-only state left from an earlier listing.
    if (CSimpleCodeEditorView* view = FirstView())
        view->ShowText(std::string(), false);
}

bool CSimpleCodeEditorDocument::OnNewDocument()
{
    DeleteContents();
    SetModifiedFlag(false);
    return true;
}

bool CSimpleCodeEditorDocument::OnOpenDocument(const char* path)
{
    CSimpleCodeEditorView* view = FirstView();
    // Done before the path is checked, so a call with an empty path also leaves the text empty. It
    // makes the text writable again before the file is read into it.
    DeleteContents();
    // Changed while the file is read: a failed read leaves it so.
    SetModifiedFlag(true);
    if (!view || !path || !*path || !view->Text().ReadFile(path))
        return false;
    // The text's flag and the document's flag are separate, and IsModified looks at both, so both
    // are cleared after a good read.
    view->Text().SetModified(false);
    SetPathName(path);
    SetModifiedFlag(false);
    return true;
}

bool CSimpleCodeEditorDocument::OnSaveDocument(const char* path)
{
    CSimpleCodeEditorView* view = FirstView();
    if (!view)
        return false;
    // A read-only text counts as saved: the file is not written and the flags stay as they are.
    if (view->Text().GetReadOnly())
        return true;
    if (!view->Text().SaveFile(path))
        return false;
    // Reached only after the file was written; a failed save keeps both flags, so the changes
    // still count as unsaved.
    view->Text().SetModified(false);
    SetModifiedFlag(false);
    return true;
}

void CSimpleCodeEditorDocument::SetReadOnly(bool readOnly)
{
    CSimpleCodeEditorView* view = FirstView();
    if (!view)
        return;
    // The text and the controller each hold their own read-only state, so both are set; the text
    // is set even when there is no controller yet.
    view->Text().SetReadOnly(readOnly);
    if (SECEditController* controller = view->Controller())
        controller->SetReadOnly(readOnly);
}

bool CSimpleCodeEditorDocument::IsReadOnly() const
{
    CSimpleCodeEditorView* view = FirstView();
    return view && view->Text().GetReadOnly();
}

CSimpleCodeEditorChildFrame::CSimpleCodeEditorChildFrame(QWidget* parent)
    : CMDIChildWnd(parent), m_router(std::make_unique<ui::CommandRouter>(*this))
{
    setProperty(CMainFrame::MenuProperty, CSimpleCodeEditorDocument::TemplateId);
}

// Takes the router out of the main window's chain, then cuts its link to the view's router, and
// last removes the view from the document. This runs before QWidget deletes the child view, so
// none of the three is left pointing to it.
CSimpleCodeEditorChildFrame::~CSimpleCodeEditorChildFrame()
{
    quorstudio::UnfollowMainWindowRouter(*m_router);
    m_router->SetNext(nullptr);
    if (CDocument* document = GetActiveDocument())
        document->RemoveView(GetActiveView());
}

bool CSimpleCodeEditorChildFrame::OnCreate()
{
    // The active view must be set before this call; without a code view the frame is refused.
    auto* view = dynamic_cast<CSimpleCodeEditorView*>(GetActiveView());
    if (!view)
        return false;
    setWidget(view);
    setWindowIcon(style()->standardIcon(QStyle::SP_FileIcon));
    // A command this frame does not handle goes on to the view's own router.
    m_router->SetNext(&view->Router());
    m_router->OnCommand(SaveCommand, [this] {
        if (CDocument* document = GetActiveDocument())
            document->DoFileSave();
    });
    // Save as saves, as the code views do.
    m_router->OnCommand(SaveAsCommand, [this] {
        if (CDocument* document = GetActiveDocument())
            document->DoFileSave();
    });
    for (const std::uint32_t command : {SaveCommand, SaveAsCommand})
        m_router->OnUpdate(command, [](CCmdUI& state) { state.Enable(true); });
    m_router->OnCommand(FullScreenCommand, [this] {
        // The main window is looked up when the command runs, since the frame's top-level window
        // can change.
        if (auto* main = dynamic_cast<CMainFrame*>(window()))
            main->ShowFullScreen(GetActiveView());
    });
    m_router->OnUpdate(FullScreenCommand, [](CCmdUI& state) { state.Enable(true); });
    quorstudio::FollowMainWindowRouter(*this, *m_router);
    return true;
}

namespace quorstudio {

// Builds and registers the template at the first call and returns the same one afterwards. Static
// ownership keeps the pointer given to AddDocTemplate valid until the program ends.
CDocTemplate& CodeEditorTemplate()
{
    static const std::unique_ptr<CDocTemplate> made = [] {
        auto docTemplate = std::make_unique<CDocTemplate>(
            CSimpleCodeEditorDocument::TemplateId, [] { return new CSimpleCodeEditorDocument; },
            [] { return new CSimpleCodeEditorChildFrame; },
            [](CMDIChildWnd&, CDocument&) -> QWidget* { return new CSimpleCodeEditorView; });
        ui::AddDocTemplate(docTemplate.get());
        return docTemplate;
    }();
    return *made;
}

// Shows a listing read-only. If the path is already open, its window is read again and brought
// forward, since a new compile rewrites the same file; otherwise a window is opened. Returns null
// if the file can't be read or opened.
CSimpleCodeEditorDocument* ShowListingDocument(const std::string& path)
{
    CDocTemplate& docTemplate = CodeEditorTemplate();
    CDocument* match = nullptr;
    auto* document = docTemplate.MatchDocType(path.c_str(), match) == CDocTemplate::yesAlreadyOpen
                         ? dynamic_cast<CSimpleCodeEditorDocument*>(match)
                         : nullptr;
    if (document) {
        if (!document->OnOpenDocument(path.c_str()))
            return nullptr;
        document->UpdateAllViews();
        if (CMDIChildWnd* frame = CMDIChildWnd::FrameOf(document->FirstView()))
            frame->ActivateFrame();
    } else {
        document = dynamic_cast<CSimpleCodeEditorDocument*>(
            docTemplate.OpenDocumentFile(path.c_str()));
        if (!document)
            return nullptr;
    }
    // Comes last because opening goes through DeleteContents, which makes the text writable.
    document->SetReadOnly(true);
    return document;
}

namespace {

void OpenCodeFile(QWidget* owner)
{
    const QString chosen = QFileDialog::getOpenFileName(owner, {}, {}, {}, nullptr,
                                                        QFileDialog::DontUseNativeDialog);
    // An empty name means the dialog was cancelled.
    if (chosen.isEmpty())
        return;
    // Called for its effect: the template must be registered before the document is opened through
    // the general ui function.
    CodeEditorTemplate();
    ui::OpenDocumentFile(ui::FromQString(chosen).c_str());
}

// The initializer runs while the program loads and only hands over the function; the commands are
// added when that function is called with a frame.
[[maybe_unused]] const bool g_registered =
    AddFrameCommands([](CMainFrame& frame, ui::CommandRouter& router) {
        QWidget* owner = &frame;
        // The code files' windows open in the main window's document area.
        ui::SetDocumentArea(frame.DocumentArea());
        // A null path asks for a new, empty document instead of a file.
        router.OnCommand(NewCommand, [] { CodeEditorTemplate().OpenDocumentFile(nullptr); });
        router.OnCommand(OpenCommand, [owner] { OpenCodeFile(owner); });
        for (const std::uint32_t command : {NewCommand, OpenCommand})
            router.OnUpdate(command, [](CCmdUI& state) { state.Enable(true); });
    });

}

}
