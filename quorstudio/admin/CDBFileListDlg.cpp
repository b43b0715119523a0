// The stored-file list and its dialog, shared by the picture and report lists.
#include "admin/CDBFileListDlg.h"

#include "DialogStatusBar_p.h"
#include "FileListResources_p.h"

#include <quillset/CDialogToolBar.h>
#include <quillset/MenuFunctions.h>
#include <quorcore/CErrorHandler.h>
#include <quorcore/CPanel.h>
#include <quorcore/DeveloperSettings.h>
#include <quordata/CDatabaseEx.h>
#include <text/CaseRules.h>
#include <ui/CommandRouter.h>
#include <ui/DialogTemplate.h>
#include <ui/IdleUpdate.h>
#include <ui/MenuResources.h>
#include <ui/MessageBox.h>
#include <ui/MessageBoxStyles.h>
#include <ui/QtText.h>
#include <ui/Resources.h>

#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QPushButton>
#include <QResizeEvent>

namespace {

constexpr int UpdateMs = 100;
constexpr std::uint32_t AcceleratorTable = 1173, ApplicationIcon = 1007;

}

void WarnNoRecordSelected(QWidget* owner)
{
    ui::MessageBox(owner, "Не выбрана запись!", "Предупреждение", MB_OK | MB_ICONWARNING);
}

CDBFileList::CDBFileList(CDatabaseEx* db, CErrorHandler* handler, QWidget* parent)
    : CListBase(db, handler, nullptr, nullptr, nullptr, parent), m_db(db)
{
}

CDBFileList::~CDBFileList() = default;

int CDBFileList::GetSelected(std::string& name, std::string& second) const
{
    const int row = GetNextItem(-1, LVNI_SELECTED | LVNI_FOCUSED);
    if (row < 0)
        return -1;
    name = GetItemText(row, 0);
    second = GetItemText(row, 1);
    return row;
}

bool CDBFileList::RemoveItem(const std::string& name, const std::string& second)
{
    const int row = FindRow(name, 1, second);
    return row >= 0 && DeleteItem(row);
}

int CDBFileList::FindRow(const std::string& name, int keyColumn, const std::string& key) const
{
    for (int row = 0; row < GetItemCount(); ++row)
        if (text::EqualNoCase(GetItemText(row, 0), name)
            && text::EqualNoCase(GetItemText(row, keyColumn), key))
            return row;
    return -1;
}

int CDBFileList::RestoreSelection()
{
    if (m_strSelectName.empty() && m_pOwner)
        m_pOwner->OnListFilled(m_strSelectName);
    if (m_strSelectName.empty())
        return CListBase::RestoreSelection();
    int found = -1;
    for (int row = 0; row < GetItemCount() && found < 0; ++row)
        if (GetItemText(row, 0) == m_strSelectName)
            found = row;
    m_strSelectName.clear();
    if (found < 0)
        return CListBase::RestoreSelection();
    SelectOnly(found);
    return found;
}

void CDBFileList::SelectOnly(int row)
{
    ClearSelection();
    if (row < 0 || row >= GetItemCount())
        return;
    SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    EnsureVisible(row);
}

void CDBFileList::SelectAfterRemoval(int index)
{
    const int count = GetItemCount();
    if (count > 0)
        SelectOnly(index < count ? index : count - 1);
}

bool CDBFileList::CheckDeveloperId()
{
    if (quorcore::IsGuidText(m_strDeveloperId))
        return true;
    ui::MessageBox(this,
                   "Идентификатор разработчика не задан или не является GUID: файлы не "
                   "добавлены.\nУкажите его в настройках разработчика.",
                   "Предупреждение", MB_OK | MB_ICONWARNING);
    return false;
}

void CDBFileList::ShowError(const std::exception& error)
{
    if (m_pErrorHandler)
        m_pErrorHandler->ErrMessageBox(error, this, nullptr, MB_ICONERROR);
    else
        ui::MessageBox(this, error.what(), nullptr, MB_OK | MB_ICONERROR);
}

std::vector<int> CDBFileList::SelectedRows() const
{
    std::vector<int> rows;
    for (int row = GetNextItem(-1, LVNI_SELECTED); row >= 0; row = GetNextItem(row, LVNI_SELECTED))
        rows.push_back(row);
    return rows;
}

CDBFileListDlg::CDBFileListDlg(std::uint32_t templateId, QWidget* parent, bool showEdit)
    : CSizingDialog(templateId, parent), m_bShowEdit(showEdit)
{
}

CDBFileListDlg::~CDBFileListDlg()
{
    ui::UnregisterIdleHandler(this);
}

void CDBFileListDlg::SetList(CDBFileList* list)
{
    m_pList = list;
    m_pList->hide();
    m_pList->SetOwnerDialog(this);
}

int CDBFileListDlg::DoModal()
{
    CSetResourceHandle resources(&admin::FileListResources());
    ui::RegisterIdleHandler(this, [this] { OnIdle(); });
    const int result = CSizingDialog::DoModal();
    ui::UnregisterIdleHandler(this);
    return result;
}

bool CDBFileListDlg::Create(QWidget* parent)
{
    CSetResourceHandle resources(&admin::FileListResources());
    return CSizingDialog::Create(parent);
}

bool CDBFileListDlg::OnInitDialog()
{
    m_pList->SubclassDlgItem(ListId, this);
    CSizingDialog::OnInitDialog();
    if (m_bManagement) {
        if (auto* ok = qobject_cast<QPushButton*>(GetDlgItem(IDOK))) {
            ok->setDefault(false);
            ok->setAutoDefault(false);
            ok->setEnabled(false);
        }
        if (auto* cancel = qobject_cast<QPushButton*>(GetDlgItem(IDCANCEL)))
            cancel->setDefault(true);
    }
    if (!m_strTitle.empty())
        setWindowTitle(ui::ToQString(m_strTitle));
    delete m_statusBar;
    m_statusBar = new CDlgStatusBar(this);
    m_statusBar->setSizeGripEnabled(false);
    ui::SetDialogItemId(*m_statusBar, static_cast<int>(StatusBarId));
    const std::uint32_t panes[] = {quorcore::ID_INDICATOR_LIST};
    m_statusBar->SetIndicators(panes, 1);
    PlaceStatusBar();
    m_statusBar->show();
    m_pList->m_strSelectName = m_strName;
    m_pList->Init();
    m_pList->ResetData(true, 1);
    if (QWidget* edit = GetDlgItem(EditId))
        edit->setVisible(m_bShowEdit);
    const QIcon icon = ui::LoadIcon(ApplicationIcon);
    if (!icon.isNull())
        setWindowIcon(icon);
    connect(m_pList->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { UpdateControls(); });
    connect(m_pList, &QAbstractItemView::doubleClicked, this, [this] { OnDoubleClick(); });
    UpdateControls();
    return true;
}

void CDBFileListDlg::InitPanel()
{
    if (!Root() || Root()->IsSplitter())
        return;
    auto* panel = static_cast<CPanel*>(Root());
    panel->AddControl(m_pList, LinkNear, LinkNear, LinkFar, LinkFar);
    // The buttons keep their distance to the right edge; 9108 is the picture dialog's.
    for (const int id : {static_cast<int>(IDOK), static_cast<int>(IDCANCEL), int(AddId),
                         int(UnloadId), int(DeleteId), int(EditId), 9108})
        if (QWidget* control = GetDlgItem(id))
            panel->AddControl(control, LinkNear, LinkFar, LinkNear, LinkFar);
}

void CDBFileListDlg::OnListFilled(std::string& name)
{
    if (name.empty() && !m_strName.empty())
        name = m_strName;
    const bool rows = HasRows();
    if (QWidget* ok = GetDlgItem(IDOK))
        ok->setEnabled(rows && !m_bManagement);
    for (const int id : {static_cast<int>(UnloadId), static_cast<int>(DeleteId)})
        if (QWidget* button = GetDlgItem(id))
            button->setEnabled(rows);
}

bool CDBFileListDlg::HasRows() const
{
    return m_pList && m_pList->GetItemCount() > 0;
}

void CDBFileListDlg::UpdateControls()
{
    const bool selected = m_pList && m_pList->GetNextItem(-1, LVNI_SELECTED) >= 0;
    if (QWidget* ok = GetDlgItem(IDOK))
        ok->setEnabled(selected && !m_bManagement);
    for (const int id : {static_cast<int>(UnloadId), static_cast<int>(DeleteId)})
        if (QWidget* button = GetDlgItem(id))
            button->setEnabled(selected);
    if (m_statusBar)
        OnUpdateStatusBar(&m_pList->Router(), m_statusBar);
}

void CDBFileListDlg::OnOK()
{
    if (m_pList->GetSelected(m_strName, m_strSecond) < 0) {
        WarnNoRecordSelected(this);
        return;
    }
    EndDialog(IDOK);
}

void CDBFileListDlg::OnCommand(int id)
{
    switch (id) {
    case AddId: m_pList->Add(); break;
    case DeleteId: OnDelete(); break;
    case UnloadId: OnUnload(); break;
    case EditId: m_pList->Edit(); break;
    default: m_pList->Router().Route(static_cast<std::uint32_t>(id)); break;
    }
    UpdateControls();
}

void CDBFileListDlg::OnDelete()
{
    std::string name, second;
    if (m_pList->GetSelected(name, second) < 0)
        return;
    if (ui::MessageBox(this, "Вы действительно хотите удалить запись?", "Вопрос",
                       MB_OKCANCEL | MB_ICONQUESTION)
        != IDOK)
        return;
    m_pList->Delete();
}

void CDBFileListDlg::OnUnload()
{
    std::string name, second;
    if (m_pList->GetSelected(name, second) < 0) {
        WarnNoRecordSelected(this);
        return;
    }
    m_pList->Unload();
}

void CDBFileListDlg::OnDoubleClick()
{
}

void CDBFileListDlg::GetToolTipText(std::uint32_t id, std::string& text)
{
    switch (id) {
    case IDCANCEL: text = "Закрыть"; break;
    case ListId: text = "Справочник"; break;
    case AddId: text = "Добавить запись в список"; break;
    case UnloadId: text = "Выгрузить запись в файл"; break;
    case DeleteId: text = "Удалить запись из списка"; break;
    case EditId: text = "Редактировать запись"; break;
    default: break;
    }
}

void CDBFileListDlg::keyPressEvent(QKeyEvent* event)
{
    std::vector<ui::Accelerator> table;
    {
        CSetResourceHandle resources(&admin::FileListResources());
        ui::LoadAccelerators(AcceleratorTable, table);
    }
    // A key whose button is hidden or off does what it does without the table.
    if (const std::uint32_t command = ui::AcceleratorCommand(table, *event)) {
        if (QWidget* button = GetDlgItem(static_cast<int>(command));
            button && button->isVisible() && button->isEnabled()) {
            SendCommand(static_cast<int>(command));
            return;
        }
    }
    CSizingDialog::keyPressEvent(event);
}

void CDBFileListDlg::OnIdle()
{
    if (!isVisible() || !isActiveWindow())
        return;
    if (admin::detail::UpdateDue(m_lastUpdate, UpdateMs))
        UpdateControls();
    PlaceStatusBar();
}

void CDBFileListDlg::resizeEvent(QResizeEvent* event)
{
    CSizingDialog::resizeEvent(event);
    PlaceStatusBar();
}

void CDBFileListDlg::PlaceStatusBar()
{
    admin::detail::PlaceDialogStatusBar(*this, m_statusBar);
}
