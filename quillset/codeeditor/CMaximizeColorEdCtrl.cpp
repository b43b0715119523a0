// The code editor field and its big dialog.
#include "quillset/CMaximizeColorEdCtrl.h"

#include "quillset/CColorEditCtrl.h"
#include "quillset/SECEditEx.h"

#include <ui/DialogTemplate.h>

#include <QTimer>

// Provides the code editor for a dialog field and for the larger dialog that edits the same
// content. The large dialog works on its own editor: CopyEdit fills it on the way in and writes
// back on the way out. The content comes from a source control, a string or a file, tried in that
// order.
CMaximizeColorEdCtrl::CMaximizeColorEdCtrl(QWidget* parent) : CMaximizeCtrl(parent) {}

CMaximizeColorEdCtrl::~CMaximizeColorEdCtrl() = default;

CColorEditCtrl* CMaximizeColorEdCtrl::GetEditControl() const
{
    return dynamic_cast<CColorEditCtrl*>(InnerControl());
}

QWidget* CMaximizeColorEdCtrl::CreateEditCtrl(std::uint32_t, const QRect& rect, QWidget* parent,
                                              int)
{
    auto* editor = new CColorEditCtrl(parent);
    // The extension must be set before Create, which passes it to the new model.
    editor->SetDefaultExt(m_strDefaultExt.c_str());
    if (!editor->Create()) {
        delete editor;
        return nullptr;
    }
    editor->setGeometry(rect);
    return editor;
}

CMaxEditDlg* CMaximizeColorEdCtrl::CreateMaxDlg(QWidget* parent)
{
    return new CMaxColorEditDlg(parent);
}

CMaxColorEditDlg::CMaxColorEditDlg(QWidget* parent) : CMaxEditDlg(parent)
{
    // The editor is looked up on every update, because it does not exist yet when the dialog is
    // constructed and may be absent.
    Router().OnUpdate(OverwritePaneId, [this](CCmdUI& state) {
        CColorEditCtrl* editor = GetEditControl();
        state.Enable(editor && editor->GetEdit() && editor->GetEdit()->GetOverStrike());
    });
}

CMaxColorEditDlg::~CMaxColorEditDlg() = default;

CColorEditCtrl* CMaxColorEditDlg::GetEditControl() const
{
    return dynamic_cast<CColorEditCtrl*>(Editor());
}

ui::CommandRouter* CMaxColorEditDlg::EditorRouter() const
{
    CColorEditCtrl* editor = GetEditControl();
    return editor ? &editor->Router() : nullptr;
}

bool CMaxColorEditDlg::InitControls()
{
    // The tool bar and editor are created only if missing, so a repeated call reuses them.
    if (!m_rebar && CreateReBar())
        AddToolBar(18261);
    CColorEditCtrl* editor = GetEditControl();
    if (!editor) {
        editor = new CColorEditCtrl(this);
        // The field's language, so the editor does not ask for one of its own.
        if (auto* source = dynamic_cast<CColorEditCtrl*>(m_source.data()))
            editor->SetDefaultExt(source->GetDefaultExt().c_str());
        if (!editor->Create()) {
            delete editor;
            return false;
        }
        m_editor = editor;
    }
    if (!ui::SubclassDlgItem(*editor, *this, EditorId))
        return false;
    // Chains the editor's router to the dialog's, which lets commands travel on from the editor to
    // the dialog.
    editor->Router().SetNext(&Router());
    return true;
}

// Returns false when there is no editor or when, with neither control nor string to write to, the
// file was not saved.
bool CMaxColorEditDlg::CopyEdit(bool toDialog)
{
    CColorEditCtrl* editor = GetEditControl();
    if (!editor)
        return false;
    auto* source = dynamic_cast<CColorEditCtrl*>(m_source.data());
    if (toDialog) {
        if (source) {
            editor->Copy(*source);
            m_strFileName = source->GetFileName();
        } else {
            if (m_styleFlags & ReadOnlyStyle)
                editor->SetReadOnly(true);
            if (m_text)
                editor->SetWindowText(*m_text);
            else if (!m_strFileName.empty())
                editor->OpenFile(m_strFileName.c_str(), true);
        }
        editor->SetFileName(m_strFileName.c_str(), false);
        // Clearing the flag after filling means that it later shows only what was changed in the
        // dialog.
        editor->SetModify(false);
        return true;
    }
    if (source) {
        // Both values are read before Copy, which overwrites the field's content and clears its
        // modified flag.
        const bool languageChanged = editor->GetCFGName() != source->GetCFGName();
        const bool wasModified = source->GetModify();
        source->Copy(*editor);
        source->SetFileName(editor->GetFileName().c_str(), false);
        if (languageChanged && source->Controller()) {
            // The call is put off to the event loop, by which time the field may have gone; the
            // guarded pointer and the controller are therefore checked again.
            QPointer<CColorEditCtrl> target = source;
            QTimer::singleShot(0, source, [target] {
                if (target && target->Controller())
                    target->Controller()->LanguageChanged();
            });
        }
        // The field's owner hears of the new value as of a user's change; a field changed
        // before the dialog opened stays changed.
        if (wasModified || editor->GetModify())
            source->SetModify(true);
    } else if (m_text) {
        *m_text = editor->GetWindowText();
    } else if (!editor->FileRequest(3, nullptr)) {
        // Cancelled or not written: the dialog stays open with the text.
        return false;
    }
    m_strFileName = editor->GetFileName();
    return true;
}

void CMaxColorEditDlg::OnCancel()
{
    // The file name is kept even when the dialog is cancelled, and is read before the base class
    // closes it.
    if (CColorEditCtrl* editor = GetEditControl())
        m_strFileName = editor->GetFileName();
    CMaxEditDlg::OnCancel();
}

void CMaxColorEditDlg::ReadDialogSize(quillset::MaxDialogPlacement& placement)
{
    placement = quillset::RememberedPlacement("EdColorRect");
}

void CMaxColorEditDlg::SaveDialogSize(const quillset::MaxDialogPlacement& placement)
{
    // RememberedPlacement returns a reference to the stored entry, so the assignment updates it in
    // place. The key must stay the same as in ReadDialogSize.
    quillset::RememberedPlacement("EdColorRect") = placement;
}
