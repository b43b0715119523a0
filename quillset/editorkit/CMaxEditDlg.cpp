// The big-editor dialog and its remembered rectangles.
#include "quillset/CMaxEditDlg.h"

#include "QuillsetResources_p.h"
#include "quillset/CMultiEditEx.h"

#include <profile/ApplicationProfile.h>
#include <profile/Profile.h>
#include <text/Format.h>
#include <ui/DialogTemplate.h>
#include <ui/IdleUpdate.h>
#include <ui/MessageBox.h>
#include <ui/QtText.h>
#include <ui/Resources.h>

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <QTimer>

#include <array>
#include <cstring>
#include <map>

namespace quillset {
namespace {

constexpr const char* Section = "MaxEditorsDlg";
// InitMaxDlg and ExitMaxDlg load and save every key here; CMaxEditDlg itself uses the first.
constexpr std::array<const char*, 5> Keys = {"EditorRect", "EdColorRect", "EdRTFRect",
                                             "ImageRect", "HTMLRect"};
// Beside each rectangle: 1 when the dialog was closed maximised.
std::string MaximizedKey(const char* key)
{
    return std::string(key) + "Max";
}

std::map<std::string, MaxDialogPlacement>& Placements()
{
    static std::map<std::string, MaxDialogPlacement> placements;
    return placements;
}

// The stored form: left, top, right, bottom, 32-bit each.
struct StoredRect
{
    std::int32_t left, top, right, bottom;
};
// The struct is stored as raw bytes with its sizeof, so a change of size would no longer match
// rectangles already saved.
static_assert(sizeof(StoredRect) == 16);

}

// An unknown key gets a default placement on first use. References into the map stay valid as
// further keys are added.
MaxDialogPlacement& RememberedPlacement(const char* key)
{
    return Placements()[key];
}

// Moves the rectangle onto the screen under its centre, shrinking it only if it is larger than
// that screen. Without any screen it comes back unchanged.
QRect ClampToScreen(const QRect& rect)
{
    QScreen* screen = QGuiApplication::screenAt(rect.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return rect;
    const QRect area = screen->availableGeometry();
    // With the size bounded first, the moves below can't push one edge out while bringing the
    // other in. On a screen 1920 wide, a rectangle at x 1800 and 400 wide ends up at x 1520.
    QRect fitted(rect.topLeft(), rect.size().boundedTo(area.size()));
    if (fitted.right() > area.right())
        fitted.moveRight(area.right());
    if (fitted.bottom() > area.bottom())
        fitted.moveBottom(area.bottom());
    if (fitted.left() < area.left())
        fitted.moveLeft(area.left());
    if (fitted.top() < area.top())
        fitted.moveTop(area.top());
    return fitted;
}

}

using quillset::MaxDialogPlacement;

// Fills the remembered placements from the profile and replaces what they held, so it belongs
// before the first dialog. A missing, empty or inverted rectangle gives the default placement, and
// its maximised mark isn't read.
void InitMaxDlg()
{
    const std::string file = profile::ApplicationProfileName();
    for (const char* key : quillset::Keys) {
        MaxDialogPlacement placement;
        quillset::StoredRect stored{};
        if (profile::GetStruct(quillset::Section, key, &stored, sizeof stored, file)
            && stored.right > stored.left && stored.bottom > stored.top) {
            // The stored right and bottom lie one past the last pixel, while QRect's corner is
            // inclusive: left 100 and right 500 give a width of 400.
            placement.rect = QRect(QPoint(stored.left, stored.top),
                                   QPoint(stored.right - 1, stored.bottom - 1));
            placement.maximized = profile::GetInt(quillset::Section,
                                                  quillset::MaximizedKey(key).c_str(), 0,
                                                  file)
                                  != 0;
        }
        quillset::RememberedPlacement(key) = placement;
    }
}

void ExitMaxDlg()
{
    const std::string file = profile::ApplicationProfileName();
    for (const char* key : quillset::Keys) {
        const MaxDialogPlacement& placement = quillset::RememberedPlacement(key);
        // A dialog never placed has nothing to write, so an earlier entry in the profile stays as
        // it is.
        if (placement.rect.isEmpty())
            continue;
        // Adds back the one that InitMaxDlg takes off, so a rectangle keeps its size from one
        // session to the next.
        const quillset::StoredRect stored{placement.rect.left(), placement.rect.top(),
                                          placement.rect.right() + 1,
                                          placement.rect.bottom() + 1};
        profile::WriteStruct(quillset::Section, key, &stored, sizeof stored, file);
        profile::WriteString(quillset::Section, quillset::MaximizedKey(key).c_str(),
                             placement.maximized ? "1" : "0", file);
    }
}

// Edits the string if text is given, otherwise the file named by fileName. Cancelling returns
// false and leaves both arguments as they were.
bool ShowEdit(std::string* text, std::string& fileName, const std::string& header)
{
    CMaxEditDlg dialog;
    dialog.SetHeader(header);
    dialog.SetExternData(text, fileName, 0, CMaxEditDlg::DefaultLimit);
    if (dialog.DoModal() != IDOK)
        return false;
    fileName = dialog.GetFileName();
    return true;
}

CMaxEditDlg::CMaxEditDlg(QWidget* parent, std::uint32_t templateId)
    : CDialog(templateId, parent), m_router(std::make_unique<ui::CommandRouter>(*this))
{
    // OnKickIdle measures from this timer, so it must be running before the first idle call.
    m_lastIdle.start();
    m_router->OnCommand(IDOK, [this] { SendCommand(IDOK); });
    m_router->OnCommand(IDCANCEL, [this] { SendCommand(IDCANCEL); });
    // OK is enabled only once the text has changed; CopyEdit clears the flag after loading, so the
    // dialog starts with it disabled.
    m_router->OnUpdate(IDOK, [this](CCmdUI& state) {
        const IEditBox* editor = EditBox();
        state.Enable(editor && editor->GetModify());
    });
    m_router->OnUpdate(PositionPaneId, [this](CCmdUI& state) {
        const IEditBox* editor = EditBox();
        if (!editor)
            return;
        int start = 0, end = 0;
        editor->GetSel(start, end);
        // The line is shown counting from one and the column from zero: a selection starting at 25
        // in a line that begins at 20 gives column 5.
        const int line = editor->LineFromChar(start);
        const int column = start - editor->LineIndex(line);
        CSetResourceHandle resources(&quillset::Resources());
        const std::string format = ui::LoadString(18401);
        state.SetText(text::Format(format.c_str(), static_cast<long>(line + 1),
                                   static_cast<long>(column)));
    });
    m_router->OnUpdate(ReadOnlyPaneId, [this](CCmdUI& state) {
        const IEditBox* editor = EditBox();
        state.Enable(editor && editor->IsReadOnly());
    });
    m_router->OnUpdate(OverwritePaneId, [](CCmdUI&) {});
}

CMaxEditDlg::~CMaxEditDlg()
{
    // The idle handler holds this pointer, so it has to go even if DoModal was left by an
    // exception.
    ui::UnregisterIdleHandler(this);
}

int CMaxEditDlg::DoModal()
{
    CSetResourceHandle resources(&quillset::Resources());
    // Registered just for the modal run, during which OnKickIdle keeps the bars and panes up to
    // date.
    ui::RegisterIdleHandler(this, [this] { OnKickIdle(); });
    const int result = CDialog::DoModal();
    ui::UnregisterIdleHandler(this);
    return result;
}

// Keeps the pointer and not a copy, so the string must outlive the dialog. To be called before
// DoModal, since OnInitDialog loads the text.
void CMaxEditDlg::SetExternData(std::string* text, const std::string& fileName,
                                std::uint32_t styleFlags, int limit)
{
    m_text = text;
    m_strFileName = fileName;
    m_styleFlags = styleFlags;
    m_limit = limit;
}

CMultiEditEx* CMaxEditDlg::GetEditControl() const
{
    return dynamic_cast<CMultiEditEx*>(m_editor.data());
}

IEditBox* CMaxEditDlg::EditBox() const
{
    return dynamic_cast<IEditBox*>(m_editor.data());
}

// Null until InitControls has created the editor, and then BarCommandTarget falls back to the
// dialog's own router.
ui::CommandRouter* CMaxEditDlg::EditorRouter() const
{
    CMultiEditEx* editor = GetEditControl();
    return editor ? &editor->Router() : nullptr;
}

// The editor comes first; InitControls links its router to the dialog's, which takes what the
// editor leaves.
ui::CommandRouter* CMaxEditDlg::BarCommandTarget()
{
    ui::CommandRouter* editor = EditorRouter();
    return editor ? editor : m_router.get();
}

CDialogToolBar* CMaxEditDlg::GetToolBar(std::uint32_t id) const
{
    for (CDialogToolBar* bar : m_toolBars)
        if (bar->GetDlgCtrlID() == id)
            return bar;
    return nullptr;
}

// The order matters: controls first, then the text, then the template's distances, and only after
// these the remembered size, whose resizing would spoil the measurements.
bool CMaxEditDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (!m_strHeader.empty())
        setWindowTitle(ui::ToQString(m_strHeader));
    InitControls();
    // Without a minimum in the template, the size the dialog opens with serves as the minimum.
    m_minWidth = minimumWidth() > 0 ? minimumWidth() : width();
    m_minHeight = minimumHeight() > 0 ? minimumHeight() : height();
    if (m_editor)
        m_editor->setFocus();
    CopyEdit(true);
    if (m_editor) {
        // The editor moves down to make room for the bar: a top of 10 and a bar 26 high give 40.
        // Layout works from these values from now on.
        m_editTop = m_editor->y();
        if (m_rebar)
            m_editTop += m_rebar->sizeHint().height() + 2 * 2;
        m_margin = m_editor->x();
        if (QWidget* pane = GetDlgItem(PositionPaneId))
            m_paneGap = pane->y() - (m_editor->y() + m_editor->height());
    }
    MaxDialogPlacement placement;
    ReadDialogSize(placement);
    // A remembered size that exceeds the minimum in neither direction is ignored, and the dialog
    // opens as the template has it.
    if (placement.rect.width() > m_minWidth || placement.rect.height() > m_minHeight) {
        // The frame counts: the whole window, its caption included, stays on the screen.
        (void)winId();
        const QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
        // The margins are added for the clamping and taken off again, because setGeometry takes
        // the area inside the frame.
        setGeometry(
            quillset::ClampToScreen(placement.rect.marginsAdded(frame)).marginsRemoved(frame));
        // Set after the normal geometry, so that leaving the maximised state returns to it.
        if (placement.maximized)
            setWindowState(windowState() | Qt::WindowMaximized);
    }
    Layout();
    UpdateDialogControls();
    // False tells the dialog that the focus has already been placed, here on the editor.
    return false;
}

bool CMaxEditDlg::CreateReBar()
{
    if (m_rebar)
        return true;
    m_rebar = new CDialogRebarCtrl(this);
    ui::SetDialogItemId(*m_rebar, 59396);
    m_rebar->setGeometry(0, 0, width(), m_rebar->sizeHint().height());
    m_rebar->show();
    return true;
}

// Needs CreateReBar first. The rebar is resized afterwards because its height hint may grow with
// the new bar.
bool CMaxEditDlg::AddToolBar(std::uint32_t id)
{
    if (!m_rebar)
        return false;
    CDialogToolBar* bar = CreateNewToolBar(id, m_rebar, 59392);
    if (!bar)
        return false;
    m_toolBars.push_back(bar);
    m_rebar->AddBar(bar, true);
    m_rebar->resize(width(), m_rebar->sizeHint().height());
    return true;
}

// Can run again: an existing rebar or editor is kept. It fails if the template's editor item can't
// be taken over.
bool CMaxEditDlg::InitControls()
{
    if (!m_rebar && CreateReBar())
        AddToolBar(18262);
    CMultiEditEx* editor = GetEditControl();
    if (!editor) {
        editor = new CMultiEditEx(this);
        m_editor = editor;
    }
    if (!ui::SubclassDlgItem(*editor, *this, EditorId))
        return false;
    editor->RegisterDropTarget();
    // Commands the editor doesn't handle go on to the dialog, among them OK, Cancel and the pane
    // updates.
    editor->Router().SetNext(m_router.get());
    return true;
}

// The editor fills the space between the bar and the panes. At 500 by 400 with margin 10, top 40,
// panes 20 high and gap 6, it becomes 480 by 324 and ends 6 above the panes.
void CMaxEditDlg::Layout()
{
    QWidget* editor = GetDlgItem(EditorId);
    if (!editor)
        editor = m_editor;
    if (!editor)
        return;
    QWidget* position = GetDlgItem(PositionPaneId);
    QWidget* overwrite = GetDlgItem(OverwritePaneId);
    QWidget* readOnly = GetDlgItem(ReadOnlyPaneId);
    int paneHeight = 0;
    for (QWidget* pane : {position, overwrite, readOnly})
        if (pane)
            paneHeight = std::max(paneHeight, pane->height());
    const int right = width() - m_margin;
    const int bottom = height() - m_margin;
    // The size stops at zero when the dialog is too small for its panes.
    editor->setGeometry(m_margin, m_editTop, std::max(0, right - m_margin),
                        std::max(0, bottom - paneHeight - m_paneGap - m_editTop));
    if (readOnly && position) {
        // One offset serves all three panes, so their spacing is kept: the read-only pane meets
        // the right margin and the position pane the bottom. Once they are in place the offset is
        // zero, so repeated calls don't drift.
        const QPoint offset(right - (readOnly->x() + readOnly->width()),
                            bottom - (position->y() + position->height()));
        for (QWidget* pane : {position, overwrite, readOnly})
            if (pane)
                pane->move(pane->pos() + offset);
    }
    if (m_rebar)
        m_rebar->setGeometry(0, 0, width(), m_rebar->sizeHint().height());
}

void CMaxEditDlg::resizeEvent(QResizeEvent* event)
{
    CDialog::resizeEvent(event);
    // Resize events can arrive before InitControls has made the editor, when there is nothing to
    // lay out.
    if (m_editor)
        Layout();
}

// Moves the text in (true) or out (false). The source control comes first, then the caller's
// string, then the file; false on the way out keeps the dialog open.
bool CMaxEditDlg::CopyEdit(bool toDialog)
{
    CMultiEditEx* editor = GetEditControl();
    if (!editor)
        return false;
    auto* source = dynamic_cast<CMultiEditEx*>(m_source.data());
    if (toDialog) {
        if (source) {
            editor->Copy(source);
        } else {
            if (m_styleFlags & ReadOnlyStyle)
                editor->SetReadOnly(true);
            // A given string wins over the file, even if it is empty; the file name is then just
            // recorded.
            if (m_text)
                editor->SetWindowText(*m_text);
            else if (!m_strFileName.empty())
                editor->OpenFile(m_strFileName);
            editor->LimitText(m_limit);
            editor->SetFileName(m_strFileName);
        }
        // Loading counts as a change to the editor; clearing the flag keeps OK disabled and lets
        // OnCancel close without a question.
        editor->SetModify(false);
        return true;
    }
    if (source) {
        // A field changed before the dialog opened stays changed, so that its owner
        // still writes it; the owner hears of the new value as of a user's change.
        const bool wasModified = source->GetModify();
        source->Copy(editor);
        if (wasModified || source->GetModify())
            source->SetModify(true);
    } else if (m_text) {
        *m_text = editor->GetWindowText();
    } else if (!editor->OnFileSave()) {
        // The text of a file goes back only as that file: a save cancelled or failed
        // leaves the dialog open.
        return false;
    }
    // The name may have changed during editing; ShowEdit hands it back to its caller.
    m_strFileName = editor->GetFileName();
    return true;
}

void CMaxEditDlg::OnOK()
{
    if (CopyEdit(false))
        CDialog::OnOK();
}

void CMaxEditDlg::OnCancel()
{
    // Closes without a question if there is nothing to lose: no editor, a read-only one or
    // unchanged text.
    const IEditBox* editor = EditBox();
    if (!editor || editor->IsReadOnly() || !editor->GetModify()) {
        CDialog::OnCancel();
        return;
    }
    CSetResourceHandle resources(&quillset::Resources());
    switch (ui::MessageBox(this, ui::LoadString(18553), nullptr,
                           MB_YESNOCANCEL | MB_ICONQUESTION)) {
    case IDYES:
        // Yes ends as OK, so the caller sees an accepted dialog. If the copy fails, the dialog
        // stays open, as it does for Cancel in the question.
        if (CopyEdit(false))
            CDialog::OnOK();
        break;
    case IDNO:
        CDialog::OnCancel();
        break;
    default:
        break;
    }
}

void CMaxEditDlg::done(int result)
{
    // The normal placement is kept, and whether the dialog was maximised, so that the
    // next one opens inside the screen.
    MaxDialogPlacement placement;
    placement.maximized = isMaximized();
    placement.rect = placement.maximized ? normalGeometry() : geometry();
    // If no normal geometry is known, the current one is kept, since ExitMaxDlg would skip an
    // empty rectangle.
    if (placement.rect.isEmpty())
        placement.rect = geometry();
    // Saved before the base class ends the dialog, while its geometry can still be read. Accepting
    // and cancelling both come through here.
    SaveDialogSize(placement);
    CDialog::done(result);
}

// Reads from memory; the profile itself is touched only in InitMaxDlg and ExitMaxDlg. Key and
// direction must match SaveDialogSize.
void CMaxEditDlg::ReadDialogSize(MaxDialogPlacement& placement)
{
    placement = quillset::RememberedPlacement("EditorRect");
}

void CMaxEditDlg::SaveDialogSize(const MaxDialogPlacement& placement)
{
    quillset::RememberedPlacement("EditorRect") = placement;
}

void CMaxEditDlg::OnKickIdle()
{
    // A hidden or inactive dialog is left alone until it is in front again.
    if (!isVisible() || !isActiveWindow())
        return;
    quillset::UpdateDialogBars(*this, true);
    // The bars are refreshed on every idle call, the other controls at most once in 100
    // milliseconds, as idle calls can come in quick succession.
    if (m_lastIdle.elapsed() < 100)
        return;
    m_lastIdle.restart();
    UpdateDialogControls();
}

// Asks the command target for the state of each direct child that has an item id. The editor is
// skipped, being the source of these states and not a control to be enabled or labelled.
void CMaxEditDlg::UpdateDialogControls()
{
    ui::CommandRouter* target = BarCommandTarget();
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        const int id = ui::DialogItemId(*child);
        if (id <= 0 || child == m_editor)
            continue;
        CDialogItemCmdUI state(*child, static_cast<std::uint32_t>(id));
        state.DoUpdate(*target, false);
    }
}
