// The modal code editor: its document, frame and template, the placement kept in the
// settings file, and the modal edit of a text or of a code field's editor.
#include "tools/ModalCodeEditor.h"

#include "ToolsResources_p.h"
#include "tools/CodeController.h"

#include <interpreter/sRuntimeHost.h>
#include <profile/ApplicationProfile.h>
#include <profile/Profile.h>
#include <quillset/CColorEditCtrl.h>
#include <quillset/CMultiDocTemplateEx.h>
#include <quillset/SECEditEx.h>
#include <text/CaseRules.h>
#include <text/Format.h>
#include <ui/MenuResources.h>
#include <ui/MessageBox.h>
#include <ui/MessageBoxStyles.h>
#include <ui/Resources.h>

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QMainWindow>
#include <QMdiArea>
#include <QToolBar>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTimer>

#include <memory>
#include <vector>

namespace tools {

namespace {

// The template's first use reads the placement under this section and key, and SavePlacement
// writes it there; both must use the same pair or the saved placement is not found.
constexpr const char* PlacementSection = "PositionFrames";
constexpr const char* PlacementKey = "ColorModalFramePos";

// The tools' own resource module is made current for this one lookup and the earlier one is put
// back, so the caller goes on with the module it had. The constructor and OnCreate of the frame do
// the same around their loads.
std::string ToolsString(std::uint32_t id)
{
    ui::ResourceModule* previous = ui::CurrentResourceModule();
    ui::SetCurrentResourceModule(&Resources());
    std::string text = ui::LoadString(id);
    ui::SetCurrentResourceModule(previous);
    return text;
}

// The resource text serves as the format and receives the document title, so it must fit exactly
// one text argument.
std::string ChangedQuestion(const CDocument& document)
{
    return text::Format(ToolsString(9652).c_str(), document.GetTitle().c_str());
}

// Null when the view stands in no frame of this kind; callers test for it.
CColorEditFrameModal* ModalFrameOf(QWidget* view)
{
    return dynamic_cast<CColorEditFrameModal*>(CMDIChildWnd::FrameOf(view));
}

CRookColorEditView* FirstView(CDocument& document)
{
    for (QWidget* view : document.Views())
        if (auto* code = dynamic_cast<CRookColorEditView*>(view))
            return code;
    return nullptr;
}

// Records 3 for a maximized, 2 for a minimized and 1 for a normal frame. Right and bottom are left
// plus width and top plus height: left 10 and width 200 give 210, one more than QRect::right()
// would. Apply subtracts them again on that footing.
FramePlacement Capture(const QMdiSubWindow& frame)
{
    FramePlacement placement;
    placement.length = 44;
    placement.showCmd = frame.isMaximized() ? 3 : frame.isMinimized() ? 2 : 1;
    // For a maximized or minimized frame the restored rectangle is taken, so the size the user
    // chose is not replaced by that of the whole area.
    const QRect normal = frame.isMaximized() || frame.isMinimized() ? frame.normalGeometry()
                                                                    : frame.geometry();
    placement.normal[0] = normal.left();
    placement.normal[1] = normal.top();
    placement.normal[2] = normal.left() + normal.width();
    placement.normal[3] = normal.top() + normal.height();
    return placement;
}

void Apply(const FramePlacement& placement, QMdiSubWindow& frame)
{
    const QRect normal(placement.normal[0], placement.normal[1],
                       placement.normal[2] - placement.normal[0],
                       placement.normal[3] - placement.normal[1]);
    // An empty or inverted rectangle is not applied, and the frame keeps the geometry it has.
    if (normal.width() > 0 && normal.height() > 0)
        frame.setGeometry(normal);
    // The geometry is set first, so a maximized frame has a normal size to return to. Any value
    // other than 3 is a plain show, so an editor left minimized is not opened minimized.
    if (placement.showCmd == 3)
        frame.showMaximized();
    else
        frame.show();
}

}

// One placement for the whole program: filled when the template is made, renewed by EditCodeMDI
// after an edit and written out by SavePlacement.
FramePlacement& ModalEditorPlacement()
{
    static FramePlacement placement;
    return placement;
}

bool CRookColorEditDocModal::OnNewDocument()
{
    if (!CDocument::OnNewDocument())
        return false;
    GetEdit().Init();
    return true;
}

bool CRookColorEditDocModal::OnSaveDocument(const char* path)
{
    // Saving into a file is no save of the text to its owner: the changed flag stays.
    const bool changed = GetEdit().IsModified();
    if (!CColorEditDoc::OnSaveDocument(path))
        return false;
    GetEdit().SetModified(changed);
    return true;
}

bool CRookColorEditDocModal::FileOpenCurDoc()
{
    if (!CMDIDocEx::FileOpenCurDoc())
        return false;
    // Text loaded from a file is a change to the text being edited, so both flags are raised. The
    // save command then becomes available and closing asks its question.
    GetEdit().SetModified(true);
    SetModifiedFlag(true);
    return true;
}

bool CRookColorEditDocModal::IsModalRunning() const
{
    for (QWidget* view : Views())
        if (CColorEditFrameModal* frame = ModalFrameOf(view); frame && frame->IsModalRunning())
            return true;
    return false;
}

// While the modal loop runs this never agrees to a close; it turns the user's answer into a result
// for the loop instead. Yes ends it with 1, No with 2, and Cancel lets the editing go on. An
// unchanged text ends it with 2 without a question. Outside the loop an unchanged document may
// close at once, and a changed one is left to the base class.
bool CRookColorEditDocModal::SaveModified()
{
    if (!IsModalRunning())
        return GetEdit().IsModified() ? CColorEditDoc::SaveModified() : true;
    CColorEditFrameModal* frame = Views().empty() ? nullptr : ModalFrameOf(Views().front());
    if (!frame)
        return false;
    if (!GetEdit().IsModified()) {
        frame->EndModalLoop(2);
        return false;
    }
    switch (ui::AppMessageBox(ChangedQuestion(*this), MB_YESNOCANCEL | MB_ICONQUESTION)) {
    case IDYES: frame->EndModalLoop(1); break;
    case IDNO: frame->EndModalLoop(2); break;
    default: break;
    }
    return false;
}

// During a modal edit EditCodeMDI still needs the document, so the loop is only told to end with
// -1 and the frame is closed there afterwards. The base class closes the document only if no loop
// was running.
void CRookColorEditDocModal::OnCloseDocument()
{
    bool ended = false;
    for (QWidget* view : Views())
        if (CColorEditFrameModal* frame = ModalFrameOf(view); frame && frame->IsModalRunning()) {
            frame->EndModalLoop(-1);
            ended = true;
        }
    if (!ended)
        CDocument::OnCloseDocument();
}

void CRookColorEditDocModal::SavePlacement()
{
    const FramePlacement& placement = ModalEditorPlacement();
    // A placement that was never filled is not written, so it cannot replace one already in the
    // settings.
    if (placement.IsValid())
        profile::WriteStruct(PlacementSection, PlacementKey, &placement, sizeof placement,
                             profile::ApplicationProfileName());
}

CColorEditFrameModal::CColorEditFrameModal(QWidget* parent) : CColorEditFrame(parent)
{
    setWindowFlags(windowFlags() & ~Qt::WindowMinimizeButtonHint);
    // Command 1 accepts the text and command 2 closes the editor. The close box takes the same
    // route, as closeEvent sends command 2.
    Router().OnCommand(1, [this] { OnSave(); });
    Router().OnUpdate(1, [this](CCmdUI& ui) {
        // Saving is offered only for a text that can be edited and has been changed.
        auto* document = dynamic_cast<CColorEditDoc*>(GetActiveDocument());
        ui.Enable(document && !document->GetEdit().GetReadOnly()
                  && document->GetEdit().IsModified());
    });
    Router().OnCommand(2, [this] { OnCloseCommand(); });
    std::vector<ui::Accelerator> keys;
    {
        ui::ResourceModule* previous = ui::CurrentResourceModule();
        ui::SetCurrentResourceModule(&Resources());
        ui::LoadAccelerators(325, keys);
        ui::SetCurrentResourceModule(previous);
    }
    Router().SetAccelerators(keys);
    // Limits the keys to the time when the focus is in this frame or its children, so they do not
    // act in the other windows of the program.
    for (const ui::Accelerator& key : keys)
        Router().Action(key.command).setShortcutContext(Qt::WidgetWithChildrenShortcut);
}

CColorEditFrameModal::~CColorEditFrameModal() = default;

bool CColorEditFrameModal::OnCreate()
{
    if (!CColorEditFrame::OnCreate())
        return false;
    // The frame's menu, above the editor, on the frame's and the view's commands.
    std::vector<ui::MenuItem> items;
    {
        ui::ResourceModule* previous = ui::CurrentResourceModule();
        ui::SetCurrentResourceModule(&Resources());
        ui::LoadMenuTemplate(321, items);
        ui::SetCurrentResourceModule(previous);
    }
    // With no router or no loaded items the frame is still created, just without a menu.
    if (ui::CommandRouter* commands = ViewRouter(); commands && !items.empty()) {
        auto* bar = new QMenuBar(&Client());
        for (const ui::MenuItem& item : items) {
            QMenu* popup = bar->addMenu(item.text);
            ui::BuildMenu(*popup, item.items, *commands);
            // The commands' states are refreshed each time a menu is about to open, so the save
            // entry follows the current state of the text.
            QObject::connect(popup, &QMenu::aboutToShow, this,
                             [commands] { commands->UpdateCommands(); });
        }
        Client().setMenuBar(bar);
    }
    return true;
}

// Holds the caller in a nested event loop until EndModalLoop gives a result. m_loop points to a
// local object, so it is cleared before the return; it also tells the other methods whether an
// edit is running.
int CColorEditFrameModal::RunModalLoop()
{
    QEventLoop loop;
    m_loop = &loop;
    m_ending = false;
    const int result = loop.exec();
    m_loop = nullptr;
    m_ending = false;
    return result;
}

// Does nothing without a running loop. Exit only asks the loop to stop, so the code after the call
// still runs to its end.
void CColorEditFrameModal::EndModalLoop(int result)
{
    // The first end given counts; the loop leaves at its next turn.
    if (m_loop && !m_ending) {
        m_ending = true;
        m_loop->exit(result);
    }
}

void CColorEditFrameModal::OnSave()
{
    // In a modal edit the frame stays open, and EditCodeMDI copies the text back on result 1.
    // Otherwise the close waits for the next turn of the event loop, so the frame is not closed
    // within its own command; with the frame as context the call is dropped if the frame is gone
    // by then.
    if (m_loop)
        EndModalLoop(1);
    else
        QTimer::singleShot(0, this, [this] { close(); });
}

void CColorEditFrameModal::OnCloseCommand()
{
    if (!m_loop) {
        QTimer::singleShot(0, this, [this] { close(); });
        return;
    }
    // The returned value is not needed: during the loop SaveModified acts by ending it.
    if (CDocument* document = GetActiveDocument())
        document->SaveModified();
}

void CColorEditFrameModal::closeEvent(QCloseEvent* event)
{
    // The frame must outlive the loop, since its placement and text are read afterwards. The event
    // is therefore refused and command 2 follows on a later turn, where the question may be asked.
    // When EditCodeMDI closes the frame itself, m_loop is null and the close goes through.
    if (m_loop) {
        event->ignore();
        QTimer::singleShot(0, this, [this] { Router().Route(2); });
        return;
    }
    CColorEditFrame::closeEvent(event);
}

// The template is made at the first call and shared from then on; the saved placement is read at
// the same moment, so it is ready before the first frame is shown.
CMultiDocTemplateEx& GetModalCodeEditDocTemplate()
{
    static std::unique_ptr<CMultiDocTemplateEx> modal;
    if (!modal) {
        modal = std::make_unique<CMultiDocTemplateEx>(
            321, [] { return new CRookColorEditDocModal; },
            [] { return new CColorEditFrameModal; },
            [](CMDIChildWnd& frame, CDocument& document) -> QWidget* {
                auto* code = dynamic_cast<CColorEditDoc*>(&document);
                auto* editorFrame = dynamic_cast<CMDIChildFrameEx*>(&frame);
                if (!code || !editorFrame)
                    return nullptr;
                auto* view = new CRookColorEditView(*code);
                view->setProperty("quorModalCode", true);
                // Until SetView takes the view to the frame it is held only here, so a failed
                // Create must delete it.
                if (!view->Create()) {
                    delete view;
                    return nullptr;
                }
                editorFrame->SetView(view);
                return view;
            });
        FramePlacement& placement = ModalEditorPlacement();
        // The defaults are set before the read and again if it fails, so a partly filled structure
        // is never used. EditCodeMDI then finds no valid placement and chooses a size of its own.
        placement = FramePlacement{};
        if (!profile::GetStruct(PlacementSection, PlacementKey, &placement, sizeof placement,
                                profile::ApplicationProfileName()))
            placement = FramePlacement{};
    }
    return *modal;
}

// Serves both directions, from the control into the modal editor and back. The target is made
// editable first so that its text can be replaced, and takes over the source's read-only state
// only after the text and the line marks. Last, the undo buffers and the changed flag are cleared,
// so the copy itself is neither undone nor counted as an edit.
void CopyEditorState(const SECEditEx& source, SECEditEx& target)
{
    target.SetLangPtr(source.GetLangPtr());
    target.SetSyntaxColoring(source.GetSyntaxColoring());
    target.SetReadOnly(false);
    target.SetEditText(source.GetEditText());
    // The marks belong to lines and can be set only once the text is in place. Each of the 32
    // flags is cleared first, so no mark of the old text remains; a text of 1000 lines takes 32000
    // queries.
    for (int flag = 0; flag < 32; ++flag) {
        target.DeleteAllItemDataFlag(flag);
        for (int line = 0; line < source.GetLineCount(); ++line)
            if (source.GetItemDataFlag(line, flag))
                target.SetItemDataFlag(line, flag, true);
    }
    target.SetOverStrike(source.GetOverStrike());
    target.SetReadOnly(source.GetReadOnly());
    target.FreeUndoBuffers();
    target.SetModified(false);
}

namespace {

// While the editor runs modally inside the main window, the rest of it waits: the other
// windows of the document area, the main window's tool bars and the program's modeless
// windows are disabled (and enabled again after), the main window itself enabled.
class EditorModality
{
public:
    explicit EditorModality(QMdiSubWindow& editor)
    {
        if (QMdiArea* area = editor.mdiArea())
            for (QMdiSubWindow* other : area->subWindowList())
                if (other != &editor)
                    Disable(other);
        QWidget* main = editor.window();
        m_main = main;
        m_mainWasEnabled = main->isEnabled();
        for (QToolBar* bar : main->findChildren<QToolBar*>(Qt::FindDirectChildrenOnly))
            Disable(bar);
        // Hidden windows, popups and any window that contains the editor are left alone; disabling
        // one that contains it would disable the editor too.
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window != main && window->isVisible() && !(window->windowType() == Qt::Popup)
                && !window->isAncestorOf(&editor))
                Disable(window);
        // A child of a disabled window gets no input in Qt, so the main window must be enabled
        // even if it was not before. Its earlier state is kept for Restore.
        main->setEnabled(true);
        // A widget still holding the mouse would go on receiving the clicks meant for the editor.
        if (QWidget* grabber = QWidget::mouseGrabber())
            grabber->releaseMouse();
    }
    ~EditorModality() { Restore(); }
    EditorModality(const EditorModality&) = delete;
    EditorModality& operator=(const EditorModality&) = delete;

    // Enables only the windows that Disable switched off. The list is emptied and m_main cleared,
    // so the destructor's call after an explicit one does nothing.
    void Restore()
    {
        for (const QPointer<QWidget>& window : m_disabled)
            if (window)
                window->setEnabled(true);
        m_disabled.clear();
        if (m_main)
            m_main->setEnabled(m_mainWasEnabled);
        m_main = nullptr;
    }

private:
    void Disable(QWidget* window)
    {
        // A window switched off by itself stays so; one off only with a disabled parent
        // is switched off and on again.
        if (window->testAttribute(Qt::WA_ForceDisabled))
            return;
        window->setEnabled(false);
        m_disabled.emplace_back(window);
    }

    // Guarded pointers, because a window may be destroyed while the edit runs; Restore then finds
    // null and passes it over.
    std::vector<QPointer<QWidget>> m_disabled;
    QPointer<QWidget> m_main;
    bool m_mainWasEnabled = true;
};

}

// Edits the content of the control if one is given, otherwise the text. Returns 1 when the edit
// was accepted and copied back, 2 when it was dropped, 3 when the editor could not be set up and
// -1 when the document was closed from outside. The call returns only after the modal loop has
// ended.
int EditCodeMDI(const char* title, const char* extension, std::string* text, bool readOnly,
                CColorEditCtrl* control)
{
    CMultiDocTemplateEx& modal = GetModalCodeEditDocTemplate();
    auto* document = dynamic_cast<CRookColorEditDocModal*>(modal.CreateNewDocument());
    if (!document)
        return 3;
    const bool autoDelete = document->m_bAutoDelete;
    // Automatic deletion is off while the frame is made, so a failure there leaves the document to
    // the branch below, which removes it from the template and deletes it. The earlier setting is
    // put back at once.
    document->m_bAutoDelete = false;
    QPointer<CMDIChildWnd> frame = modal.CreateNewFrame(document);
    document->m_bAutoDelete = autoDelete;
    auto* modalFrame = dynamic_cast<CColorEditFrameModal*>(frame.data());
    if (!modalFrame) {
        delete frame.data();
        modal.RemoveDocument(document);
        delete document;
        return 3;
    }
    document->DeleteContents();
    document->GetEdit().SetDefaultExt(extension);
    if (!document->OnNewDocument()) {
        frame->close();
        return 3;
    }
    document->SetTitle(title ? title : "");
    modal.InitialUpdateFrame(frame, document);
    CRookColorEditView* view = FirstView(*document);
    if (control) {
        if (!view || !control->GetEdit()) {
            // No loop is running yet, so this goes straight to the base class and really closes
            // the document.
            document->OnCloseDocument();
            return 3;
        }
        CopyEditorState(*control->GetEdit(), document->GetEdit());
        int line = 0, column = 0;
        if (control->Controller() && view->Controller()) {
            // The user continues at the line and column where the caret stood in the field.
            control->Controller()->GetCaret(line, column);
            view->Controller()->MoveCaret(line, column);
        }
    } else if (text) {
        document->GetEdit().SetEditText(*text);
        document->GetEdit().SetReadOnly(readOnly);
        // Filling in the text must not count as an edit: undo starts from here, and both changed
        // flags are down until the user types.
        document->GetEdit().FreeUndoBuffers();
        document->GetEdit().SetModified(false);
        document->SetModifiedFlag(false);
    }

    EditorModality modality(*frame);
    // The editor is the window the user works in, even when the main window was disabled
    // while it was made.
    if (QMdiArea* area = frame->mdiArea(); area && area->activeSubWindow() != frame)
        area->setActiveSubWindow(frame);
    FramePlacement& placement = ModalEditorPlacement();
    if (!placement.IsValid()) {
        // No placement yet: most of the document area.
        if (QMdiArea* area = frame->mdiArea()) {
            const QSize room = area->viewport()->size();
            // A margin of one sixteenth is left at the top and left: an area of 1600 by 800 gives
            // a frame at 100, 50 of 1400 by 700.
            frame->setGeometry(room.width() / 16, room.height() / 16, room.width() * 7 / 8,
                               room.height() * 7 / 8);
        }
    } else {
        // A copy is changed, so the shared placement keeps its own state. If another window is
        // still the active one, its state decides: 3 maximizes the editor, and 5 is a plain show
        // in Apply.
        FramePlacement shown = placement;
        if (QMdiArea* area = frame->mdiArea(); area && area->activeSubWindow()
                                                && area->activeSubWindow() != frame)
            shown.showCmd = area->activeSubWindow()->isMaximized() ? 3 : 5;
        Apply(shown, *frame);
    }
    // The value returned here goes back to ClrModal at the end, so each path from here on must
    // reach that call.
    const std::uint32_t wasModal = sRuntimeHost::SetModal();
    int result = modalFrame->RunModalLoop();

    // The guarded pointer is tested because the frame may have gone during the loop. The placement
    // is kept whatever the result, so the next edit opens where this one ended.
    if (frame) {
        placement = Capture(*frame);
        frame->hide();
    }
    if (result == 2 && document->GetEdit().IsModified()) {
        result = ui::AppMessageBox(ChangedQuestion(*document), MB_OKCANCEL | MB_ICONQUESTION)
                         == IDOK
                     ? 1
                     : 2;
    }
    if (result == 1) {
        if (control && control->GetEdit()) {
            int line = 0, column = 0;
            if (view && view->Controller())
                view->Controller()->GetCaret(line, column);
            // CopyEditorState also carries over the read-only state, so the control's own is
            // remembered and put back.
            const bool controlReadOnly = control->GetEdit()->GetReadOnly();
            CopyEditorState(document->GetEdit(), *control->GetEdit());
            control->GetEdit()->SetReadOnly(controlReadOnly);
            if (control->Controller())
                control->Controller()->MoveCaret(line, column);
            // Must follow the copy, which clears the changed flag; only then does the control know
            // that its content is new.
            control->SetModify(true);
        } else if (text) {
            *text = document->GetEdit().GetEditText();
        }
    }
    if (result != -1) {
        // The answer has been given, so both flags are cleared and SaveModified, now outside the
        // loop, lets the frame close without another question.
        document->SetModifiedFlag(false);
        document->GetEdit().SetModified(false);
        if (frame)
            frame->close();
    } else if (frame) {
        // Closed from outside: the document goes without a question.
        document->GetEdit().SetModified(false);
        document->SetModifiedFlag(false);
        frame->close();
    }
    // Restored here rather than by the destructor, so the other windows are enabled before the
    // host's modal state is given back.
    modality.Restore();
    sRuntimeHost::ClrModal(wasModal);
    return result;
}

}
