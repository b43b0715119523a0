// The choice of a help file to store and of the developer id it goes under.
#include <quorguide/CDlgLoadChmFile.h>

#include <quorguide/CRookHelpAssistant.h>

#include "QuorGuideResources_p.h"

#include <quillset/CFileDialogEx.h>
#include <quorcore/CBrowserEdit.h>

#include <ui/DialogTemplate.h>
#include <ui/IdleUpdate.h>
#include <ui/MessageBoxStyles.h>
#include <ui/QtText.h>
#include <ui/Resources.h>

#include <QIcon>
#include <QLineEdit>

namespace {

constexpr std::uint32_t DialogId = 7022;
constexpr std::uint32_t IconId = 7008;
constexpr int BrowseButtonWidth = 17;

std::string EditText(const QWidget* control)
{
    const auto* edit = qobject_cast<const QLineEdit*>(control);
    return edit ? ui::FromQString(edit->text()) : std::string();
}

}

CDlgLoadChmFile::CDlgLoadChmFile(QWidget* parent) : CDialogToolTip(DialogId, parent) {}

CDlgLoadChmFile::~CDlgLoadChmFile()
{
    ui::UnregisterIdleHandler(this);
}

CBrowserEdit* CDlgLoadChmFile::Browser() const
{
    return m_browser;
}

int CDlgLoadChmFile::DoModal()
{
    CSetResourceHandle resources(&quorguide::Resources());
    ui::RegisterIdleHandler(this, [this] { OnKickIdle(); });
    const int result = CDialogToolTip::DoModal();
    ui::UnregisterIdleHandler(this);
    return result;
}

void CDlgLoadChmFile::DoDataExchange(CDataExchange* pDX)
{
    if (!pDX->m_bSaveAndValidate) {
        if (!m_browser)
            m_browser = new CBrowserEdit(this);
        ui::SubclassDlgItem(*m_browser, *this, FileEditId);
    }
    DDX_Text(pDX, DeveloperEditId, m_strDevID);
    DDX_Text(pDX, FileEditId, m_strFilePath);
}

bool CDlgLoadChmFile::OnInitDialog()
{
    CDialogToolTip::OnInitDialog();
    setWindowIcon(ui::LoadIcon(IconId));
    m_browser->Init(this, BrowseButtonId, BrowseButtonWidth);
    m_strDevID = CRookHelpAssistant::CurrentDeveloperId();
    UpdateData(false);
    OnKickIdle();
    return true;
}

void CDlgLoadChmFile::OnKickIdle()
{
    if (!m_browser)
        return;
    m_strDevID = EditText(GetDlgItem(DeveloperEditId));
    m_strFilePath = EditText(m_browser);
    if (QWidget* ok = GetDlgItem(IDOK))
        ok->setEnabled(!m_strDevID.empty() && !m_strFilePath.empty());
}

void CDlgLoadChmFile::OnCommand(int id)
{
    if (id == BrowseButtonId)
        OnBrowse();
    else
        CDialogToolTip::OnCommand(id);
}

void CDlgLoadChmFile::OnBrowse()
{
    CFileDialogEx dialog(true, nullptr, nullptr, "Файлы помощи (*.chm)|*.chm||", this);
    // An open dialog takes only a file that exists; it has no read-only box.
    dialog.setSizeGripEnabled(true);
    if (dialog.DoModal() != IDOK)
        return;
    m_strFilePath = dialog.GetPathName();
    if (m_browser)
        m_browser->setText(ui::ToQString(m_strFilePath));
}

void CDlgLoadChmFile::GetToolTipText(std::uint32_t id, std::string& text)
{
    switch (id) {
    case IDOK:
        text = "Загрузить chm файл";
        break;
    case IDCANCEL:
        text = "Отмена загрузки chm файла";
        break;
    case DeveloperEditId:
        text = "Идентификатор разработчика";
        break;
    case FileEditId:
        text = "Выбор chm файла";
        break;
    default:
        break;
    }
}
