// The import dialog.
#include "quormover/CDlgImport.h"

#include "quormover/CImpManager.h"

#include "MoverResources_p.h"
#include "Texts_p.h"

#include <quillset/CFileDialogEx.h>
#include <quorcore/CBrowserEdit.h>
#include <ui/DialogTemplate.h>
#include <ui/IdleUpdate.h>
#include <ui/MessageBoxStyles.h>
#include <ui/QtText.h>
#include <ui/Resources.h>

#include <QPlainTextEdit>

namespace {

constexpr int BrowseButtonWidth = 17;

}

// The dialog holds a reference to the context and edits its header fields in place, so the context
// must outlive the dialog. OnBrowse fills those fields from the chosen file, and UpdateData then
// carries them to the controls through DoDataExchange.
quormover::CDlgImport::CDlgImport(CImpManager& context)
    : CDialogToolTip(TemplateId, context.InOut().m_pParentWnd), m_context(context),
      m_pathEdit(std::make_unique<CBrowserEdit>())
{
}

quormover::CDlgImport::~CDlgImport()
{
    // DoModal unregisters on a normal return. This call covers an exception that leaves DoModal
    // early, since the handler captures this.
    ui::UnregisterIdleHandler(this);
}

int quormover::CDlgImport::DoModal()
{
    CSetResourceHandle resources(&quormover::Resources());
    ui::RegisterIdleHandler(this, [this] { UpdateControls(); });
    const int result = CDialogToolTip::DoModal();
    ui::UnregisterIdleHandler(this);
    return result;
}

void quormover::CDlgImport::DoDataExchange(CDataExchange* pDX)
{
    CDialogToolTip::DoDataExchange(pDX);
    if (!pDX->m_bSaveAndValidate) {
        // OnBrowse calls UpdateData(false) and so comes here again after the first exchange. The
        // comparison keeps a control that is already in place from being subclassed twice.
        if (ui::DialogItem(*this, PathId) != m_pathEdit.get())
            ui::SubclassDlgItem(*m_pathEdit, *this, PathId);
        if (!m_commentEdit) {
            m_commentEdit = new QPlainTextEdit(this);
            m_commentEdit->setReadOnly(true);
            m_commentEdit->setTabChangesFocus(true);
        }
        if (ui::DialogItem(*this, CommentId) != m_commentEdit)
            ui::SubclassDlgItem(*m_commentEdit, *this, CommentId);
    }
    DDX_Text(pDX, PathId, m_strPath);
    DDX_Text(pDX, DevIdId, m_context.m_strDevID);
    DDX_Text(pDX, CompanyId, m_context.m_strCompany);
    DDX_Text(pDX, FileVersionId, m_context.m_strFileVersion);
    DDX_Text(pDX, RepositoryVersionId, m_context.m_strRepositoryVersion);
    // The comment is shown only: the context keeps the header's own text.
    if (!pDX->m_bSaveAndValidate)
        m_commentEdit->setPlainText(ui::ToDisplayText(m_context.m_strComment));
}

bool quormover::CDlgImport::OnInitDialog()
{
    CDialogToolTip::OnInitDialog();
    // A typed path would bypass OnBrowse and leave the header fields unread, so the path can only
    // be picked.
    m_pathEdit->setReadOnly(true);
    m_pathEdit->Init(this, BrowseId, BrowseButtonWidth);
    UpdateControls();
    return true;
}

void quormover::CDlgImport::UpdateControls()
{
    if (QWidget* ok = GetDlgItem(IDOK)) {
        const bool chosen = !m_pathEdit->text().isEmpty();
        // This runs on idle, so the state is compared first and the button is touched only on a
        // change.
        if (ok->isEnabled() != chosen)
            ok->setEnabled(chosen);
    }
}

void quormover::CDlgImport::OnCommand(int id)
{
    if (id == BrowseId)
        OnBrowse();
}

void quormover::CDlgImport::OnBrowse()
{
    CFileDialogEx dialog(true, "*.qxe", "QuorMover.qxe", quormover::LoadString(18440).c_str(),
                         this);
    if (dialog.DoModal() != IDOK)
        return;
    m_strPath = dialog.GetPathName();
    // The header is read before UpdateData(false), because that call copies the context's fields
    // to the screen. The false argument lets a read failure show its message.
    m_context.ReadExpFileHeader(m_strPath.c_str(), false);
    UpdateData(false);
    UpdateControls();
}

void quormover::CDlgImport::GetToolTipText(std::uint32_t id, std::string& text)
{
    // A control's id doubles as the number of its tip text. IDOK is the exception and has a number
    // of its own.
    text = quormover::LoadString(id == IDOK ? OkTipId : id);
}
