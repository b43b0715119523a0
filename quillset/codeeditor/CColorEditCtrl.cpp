// The code editor control.
#include "quillset/CColorEditCtrl.h"

#include "EditSurface_p.h"
#include "ModelEngine_p.h"
#include "QuillsetResources_p.h"
#include "quillset/CFileDialogEx.h"
#include "quillset/SECEditCtrlPrinter.h"
#include "quillset/SECEditEx.h"

#include <text/Format.h>
#include <ui/CWaitCursor.h>
#include <ui/CommandRouter.h>
#include <ui/Documents.h>
#include <ui/MessageBox.h>
#include <ui/QtText.h>
#include <ui/Resources.h>

#include <QFileDialog>
#include <QTimer>
#include <QVBoxLayout>

using quillset::detail::EditSurface;

// Wraps a text model, its drawing surface, a command router and a controller into one widget that
// behaves like a classic edit control. Create builds the four in dependency order, and the calls
// that go through the controller need it to have succeeded. Text and modified-flag changes in the
// model are turned into one delayed notice to the owner, unless m_settingText marks them as made
// by the program. Offsets used by callers are converted to the model's line and column pairs on
// the way in and out.
CColorEditCtrl::CColorEditCtrl(QWidget* parent) : QWidget(parent) {}

CColorEditCtrl::~CColorEditCtrl()
{
    // The controller refers to the surface, model and router, so it goes first. The surface refers
    // to the model and is deleted here, because QWidget would delete its children only after the
    // members, m_edit among them, are gone.
    m_controller.reset();
    delete m_surface;
}

// The order matters: the surface is built on the model, and the controller takes references to
// surface, model and router.
bool CColorEditCtrl::Create()
{
    if (!CreateNewEdit())
        return false;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_surface = new EditSurface(*m_edit, this);
    layout->addWidget(m_surface);
    setFocusProxy(m_surface);
    m_router = std::make_unique<ui::CommandRouter>(*this);
    return CreateController();
}

bool CColorEditCtrl::CreateNewEdit()
{
    // A model already in place is kept and its signals are not connected a second time.
    if (m_edit)
        return true;
    m_edit = std::make_unique<SECEditEx>();
    // The extension is handed over at this point, so code that creates the control sets it before
    // calling Create.
    m_edit->SetDefaultExt(m_strDefaultExt.c_str());
    m_edit->Init(true);
    connect(m_edit.get(), &SECEdit::TextChanged, this, [this] {
        if (!m_settingText)
            ScheduleNotice();
    });
    // Only turning the flag on is a change worth telling; clearing it stays silent.
    connect(m_edit.get(), &SECEdit::ModifiedChanged, this, [this](bool modified) {
        if (modified && !m_settingText)
            ScheduleNotice();
    });
    return true;
}

bool CColorEditCtrl::CreateController()
{
    SetController(std::make_unique<CRookEditController>(*m_surface, *m_edit, *m_router));
    return m_controller != nullptr;
}

void CColorEditCtrl::SetController(std::unique_ptr<CRookEditController> controller)
{
    m_controller = std::move(controller);
    if (m_controller)
        m_controller->SetWindow(this);
}

void CColorEditCtrl::ScheduleNotice()
{
    // One notice per change, posted as the window system posts EN_UPDATE: a typed
    // character that also turns the modified flag on still gives one.
    if (m_noticePending)
        return;
    m_noticePending = true;
    // The flag is cleared before the notice goes out, so a change made by whoever receives it
    // schedules another. Three edits within one event handler give a single notice. With the
    // control as context, the timer does not fire after the control is destroyed.
    QTimer::singleShot(0, this, [this] {
        m_noticePending = false;
        NotifyChange();
    });
}

void CColorEditCtrl::SetFileName(const char* name, bool chooseLanguage)
{
    m_strFileName = name ? name : "";
    if (chooseLanguage && m_edit) {
        m_edit->SetFileNameExt(m_strFileName.c_str());
        m_edit->ReadCfgExt(false);
    }
}

std::string CColorEditCtrl::GetCFGName() const
{
    return m_edit ? m_edit->GetLangId() : std::string();
}

// The text is copied first so that the source's caret position exists here. Clearing the undo
// buffers and the modified flag comes last, so the copy itself is neither undoable nor counted as
// an edit.
void CColorEditCtrl::Copy(CColorEditCtrl& source)
{
    if (!m_edit || !source.m_edit)
        return;
    m_edit->Copy(source.m_edit.get());
    int line = 0, column = 0;
    source.m_controller->GetCaret(line, column);
    m_controller->MoveCaret(line, column);
    // Scrolling is relative: with the source's first visible line at 40 and this one at 25, it
    // scrolls by 15.
    m_controller->LineScroll(source.m_controller->FirstVisibleLine()
                             - m_controller->FirstVisibleLine());
    SetReadOnly(source.IsReadOnly());
    m_edit->FreeUndoBuffers();
    m_edit->SetModified(false);
}

// A file read into the control counts as a change of its value, so success leaves the text
// modified and notifies the owner. A read-only control refuses, and the second argument is
// ignored.
bool CColorEditCtrl::OpenFile(const char* path, bool)
{
    if (!path || !*path || !m_edit || m_edit->GetReadOnly())
        return false;
    if (!m_edit->ReadFile(path))
        return false;
    SetFileName(path, false);
    m_edit->SetModified(true);
    ScheduleNotice();
    return true;
}

bool CColorEditCtrl::SaveFile(const char* path)
{
    // A null or empty path falls back to the remembered name, which is replaced only after a
    // successful write.
    std::string target = path && *path ? path : m_strFileName;
    if (target.empty() || !m_edit)
        return false;
    const bool modified = m_edit->IsModified();
    CWaitCursor wait;
    if (!m_edit->SaveFile(target.c_str()))
        return false;
    // The flag is put back as it was before the write, so saving to a file does not hide from the
    // owner that the value changed.
    m_edit->SetModified(modified);
    m_strFileName = target;
    return true;
}

std::string CColorEditCtrl::GetFilterFiles(bool save)
{
    CSetResourceHandle resources(&quillset::Resources());
    m_strFilter = ui::LoadString(save ? 18501 : 18521);
    return m_strFilter;
}

// Replaces the text without a new notice, and works on a read-only control by lifting that state
// for the moment of the change. The caret returns to the start while m_settingText is still on.
void CColorEditCtrl::SetWindowText(const std::string& text)
{
    if (!m_edit)
        return;
    m_settingText = true;
    const bool readOnly = m_edit->GetReadOnly();
    m_edit->SetReadOnly(false);
    m_edit->SetEditText(text);
    m_edit->SetReadOnly(readOnly);
    m_controller->MoveCaret(0, 0);
    m_settingText = false;
}

std::string CColorEditCtrl::GetWindowText() const
{
    return m_edit ? m_edit->GetEditText() : std::string();
}

int CColorEditCtrl::GetWindowTextLength() const
{
    return m_edit ? m_edit->GetTextLength() : 0;
}

// Without a selection both ends are the caret's offset.
void CColorEditCtrl::GetSel(int& start, int& end) const
{
    int l1 = 0, c1 = 0, l2 = 0, c2 = 0;
    if (m_controller->GetSel(l1, c1, l2, c2)) {
        start = m_edit->LineIndex(l1, c1);
        end = m_edit->LineIndex(l2, c2);
        return;
    }
    m_controller->GetCaret(l1, c1);
    start = end = m_edit->LineIndex(l1, c1);
}

void CColorEditCtrl::SetSel(int start, int end)
{
    int l1 = 0, c1 = 0, l2 = 0, c2 = 0;
    m_edit->PositionOf(start, l1, c1);
    // A negative end means the end of the text, expressed as a column far beyond any real line on
    // the last line; SetSel(0, -1) therefore selects everything.
    m_edit->PositionOf(end < 0 ? m_edit->LineIndex(m_edit->GetLastLine(), 1 << 30) : end, l2, c2);
    m_controller->SetSel(l1, c1, l2, c2);
}

bool CColorEditCtrl::GetModify() const
{
    return m_edit && m_edit->IsModified();
}

void CColorEditCtrl::SetModify(bool modified)
{
    if (!m_edit)
        return;
    // The signal is muted and the notice scheduled by hand below, so setting the flag notifies the
    // owner even when it was already on.
    m_settingText = true;
    m_edit->SetModified(modified);
    m_settingText = false;
    if (modified)
        ScheduleNotice();
}

bool CColorEditCtrl::IsReadOnly() const
{
    return m_edit && m_edit->GetReadOnly();
}

void CColorEditCtrl::SetReadOnly(bool readOnly)
{
    if (m_edit)
        m_edit->SetReadOnly(readOnly);
}

bool CColorEditCtrl::CanUndo() const
{
    return m_edit && m_edit->CanUndo();
}

bool CColorEditCtrl::Undo()
{
    if (!CanUndo())
        return false;
    m_edit->Undo();
    return true;
}

int CColorEditCtrl::GetLineCount() const
{
    return m_edit ? m_edit->GetLineCount() : 0;
}

int CColorEditCtrl::LineIndex(int line) const
{
    return m_edit->LineIndex(line, 0);
}

int CColorEditCtrl::LineFromChar(int offset) const
{
    int line = 0, column = 0;
    m_edit->PositionOf(offset, line, column);
    return line;
}

void CColorEditCtrl::Cut()
{
    m_controller->EditCut();
}

void CColorEditCtrl::Copy()
{
    m_controller->EditCopy();
}

void CColorEditCtrl::Paste()
{
    m_controller->EditPaste();
}

// An empty control needs no question. Otherwise any answer but Yes keeps the text.
bool CColorEditCtrl::MayReplaceText(const std::string& file)
{
    if (!m_edit || m_edit->GetTextLength() == 0)
        return true;
    CSetResourceHandle resources(&quillset::Resources());
    return ui::MessageBox(this, text::Format(ui::LoadString(18581).c_str(), file.c_str()),
                          nullptr, MB_YESNO | MB_ICONQUESTION)
           == IDYES;
}

// Returns 1 when the request was carried out and 0 when it failed, was cancelled or has an unknown
// code. The path argument matters only for code 0; codes 2 and 3 both ask for a name.
int CColorEditCtrl::FileRequest(int code, const char* path)
{
    switch (code) {
    case 0:
        return OpenFile(path, true) ? 1 : 0;
    case 1: {
        const QString chosen = QFileDialog::getOpenFileName(
            this, QString(), QString(), ui::QtFilterOf(GetFilterFiles(false)), nullptr,
            QFileDialog::DontUseNativeDialog);
        return !chosen.isEmpty() && OpenFile(ui::FromQString(chosen).c_str(), true) ? 1 : 0;
    }
    case 2:
    case 3: {
        CFileDialogEx dialog(false, nullptr, m_strFileName.c_str(),
                             GetFilterFiles(true).c_str(), this);
        if (dialog.DoModal() != IDOK)
            return 0;
        const std::string path = dialog.GetPathName();
        if (SaveFile(path.c_str()))
            return 1;
        // A write that failed is told; a save the user declined at the encoding question
        // is not.
        if (m_edit && !m_edit->WasSaveDeclined()) {
            CSetResourceHandle resources(&quillset::Resources());
            ui::MessageBox(this, text::Format(ui::LoadString(18197).c_str(), path.c_str()),
                           nullptr, MB_OK | MB_ICONEXCLAMATION);
        }
        return 0;
    }
    case 4:
        SECEditCtrlPrinter(this).Print(false);
        return 1;
    default:
        return 0;
    }
}

bool CColorEditCtrl::OpenCloseExtWindow(bool, int*)
{
    return true;
}
