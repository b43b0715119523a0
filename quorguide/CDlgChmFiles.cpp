// The stored help files and the commands on them.
#include <quorguide/CDlgChmFiles.h>

#include <quorguide/CDlgLoadChmFile.h>
#include <quorguide/CListFilesChm.h>

#include "HelpSql_p.h"
#include "QuorGuideResources_p.h"

#include <quorcore/CPanel.h>

#include <text/Format.h>
#include <ui/DialogTemplate.h>
#include <ui/MessageBox.h>
#include <ui/MessageBoxStyles.h>
#include <ui/Resources.h>

namespace {

// Lists the stored help files and passes the commands on the selected one to the help assistant,
// which does the work on the database and folders. The constructor ties menu, tool bar and key
// commands to handlers; each handler takes the file name and developer id from the list through
// SelectedFile and does nothing without a selection. Loading and deleting refresh the list
// afterwards. The list is created during data exchange, because the base class needs it to finish
// its initialisation.
constexpr std::uint32_t DialogId = 7020;
constexpr std::uint32_t MenuId = 7050;
constexpr std::uint32_t AcceleratorsId = 7051;
constexpr std::uint32_t ToolBarId = 7040;
constexpr std::uint32_t NormalBitmapId = 7060;
constexpr std::uint32_t HotBitmapId = 7059;

constexpr const char* OtherDeveloper =
    "Файл помощи не может быть удален, так как создан другим разработчиком.";
constexpr const char* DeleteQuestion = "Файл %s будет удален из базы данных.";

}

// The assistant is a member and is constructed after the base class, so the base constructor may
// only store its address. It is first used in OnInitDialog.
CDlgChmFiles::CDlgChmFiles(CDatabase* database, CErrorHandler* errors, QWidget* parent)
    : CDlgBaseHelp(DialogId, MenuId, parent, &m_assistant), m_database(database),
      m_errors(errors), m_assistant(database, errors, nullptr)
{
    LoadAccelerators(AcceleratorsId);
    ui::CommandRouter& router = Router();
    router.OnCommand(LoadCommand, [this] { OnLoadFile(); });
    router.OnCommand(DeleteCommand, [this] { OnDeleteFile(); });
    router.OnCommand(WriteOutCommand,
                     [this] { IntoChosenFolder(&CRookHelpAssistant::InstallFile); });
    router.OnCommand(UnpackCommand,
                     [this] { IntoChosenFolder(&CRookHelpAssistant::UnpackFile); });
    router.OnCommand(ViewCommand, [this] { OnViewFile(); });
    router.OnCommand(AddContentsCommand, [this] { OnAddContents(); });
    router.OnCommand(RebuildCommand, [this] { OnRebuildContents(); });
    // These need a selected row; loading is left out because it must also work on an empty list.
    for (const std::uint32_t id : {WriteOutCommand, RebuildCommand, ViewCommand, DeleteCommand,
                                   UnpackCommand, AddContentsCommand})
        router.OnUpdate(id, [this](CCmdUI& state) {
            state.Enable(m_list && m_list->GetNextItem(-1, LVNI_SELECTED) >= 0);
        });
}

CDlgChmFiles::~CDlgChmFiles() = default;

CListFilesChm* CDlgChmFiles::List() const
{
    return m_list;
}

CListBase* CDlgChmFiles::GetMainList()
{
    return m_list;
}

void CDlgChmFiles::DoDataExchange(CDataExchange* pDX)
{
    // There is nothing to save back. On the way in, the list is created once and kept, so running
    // the dialog again neither makes a second list nor connects the double click twice.
    if (pDX->m_bSaveAndValidate)
        return;
    if (!m_list) {
        m_list = new CListFilesChm(m_database, m_errors, this);
        connect(m_list, &QAbstractItemView::doubleClicked, this,
                [this] { Router().Route(ViewCommand); });
    }
    ui::SubclassDlgItem(*m_list, *this, ListId);
    m_list->show();
}

// Ties the list to both the near and the far edges of the panel, so that it stretches when the
// dialog is resized.
void CDlgChmFiles::InitPanel()
{
    if (auto* panel = dynamic_cast<CPanel*>(m_pRoot.get()); panel && m_list)
        panel->AddControl(m_list, LinkNear, LinkNear, LinkFar, LinkFar);
}

bool CDlgChmFiles::OnInitDialog()
{
    // Success means that the main list exists, so m_list is used below without a test.
    if (!CDlgBaseHelp::OnInitDialog())
        return false;
    m_assistant.SetOwner(this);
    m_list->InitImageList();
    m_list->Init();
    m_list->ResetData(false, 0);
    CreateToolBar(ToolBarId, NormalBitmapId, HotBitmapId);
    m_list->setFocus();
    // False tells the dialog framework that the focus was already set here, so it does not move it
    // to the first control.
    return false;
}

// Takes the first selected row, reading the file name from column 0 and the developer id from
// column 2, so it depends on the list's column order. Without a selection the file is left
// untouched.
bool CDlgChmFiles::SelectedFile(TChmFile& file) const
{
    const int row = m_list ? m_list->GetNextItem(-1, LVNI_SELECTED) : -1;
    if (row < 0)
        return false;
    file.m_strFileName = m_list->GetItemText(row, 0);
    file.m_strDevID = m_list->GetItemText(row, 2);
    return true;
}

void CDlgChmFiles::OnLoadFile()
{
    CDlgLoadChmFile dialog(this);
    if (dialog.DoModal() != IDOK)
        return;
    static_cast<void>(
        m_assistant.LoadFile(dialog.m_strFilePath.c_str(), dialog.m_strDevID.c_str()));
    // The list is refreshed whatever the load answered, as its result is dropped.
    m_list->ResetData(true, m_list->GetItemCount());
}

void CDlgChmFiles::OnDeleteFile()
{
    TChmFile file;
    if (!SelectedFile(file))
        return;
    CSetResourceHandle resources(&quorguide::Resources());
    // Developer ids are GUIDs: braces and letter case do not make another developer.
    if (!quorguide::SameDeveloper(file.m_strDevID, CRookHelpAssistant::CurrentDeveloperId())) {
        ui::MessageBox(this, OtherDeveloper, nullptr, MB_OK);
        return;
    }
    // Asked only after the developer check, so nobody confirms a deletion that is then refused.
    // For "a.chm" the text reads "Файл a.chm будет удален из базы данных.", and any answer but OK
    // keeps the file.
    if (ui::MessageBox(this, text::Format(DeleteQuestion, file.m_strFileName.c_str()), nullptr,
                       MB_OKCANCEL | MB_ICONWARNING)
        != IDOK)
        return;
    static_cast<void>(
        m_assistant.DeleteStoredFile(file.m_strFileName.c_str(), file.m_strDevID.c_str()));
    m_list->ResetData(true, m_list->GetItemCount());
}

// Shared by writing out and unpacking, which differ only in the assistant's method passed as
// action. The selection is tested first, so the folder is not asked for when no file is selected.
void CDlgChmFiles::IntoChosenFolder(FolderAction action)
{
    TChmFile file;
    std::string folder;
    if (!SelectedFile(file) || !m_assistant.SelectFolder(folder))
        return;
    static_cast<void>((m_assistant.*action)(file.m_strFileName.c_str(),
                                            file.m_strDevID.c_str(), folder.c_str()));
}

void CDlgChmFiles::OnViewFile()
{
    TChmFile file;
    if (!SelectedFile(file))
        return;
    THelpRef reference{file.m_strFileName, file.m_strDevID, std::string(), std::string()};
    // Its steps tell what went wrong; the result code has no message of its own here.
    static_cast<void>(m_assistant.ShowHelpPage(reference, DisplayContents, nullptr, false));
}

void CDlgChmFiles::OnAddContents()
{
    TChmFile file;
    if (SelectedFile(file))
        static_cast<void>(m_assistant.AddFileContents(file));
}

void CDlgChmFiles::OnRebuildContents()
{
    // Takes no file: the selected row only enables the command and does not limit what is rebuilt.
    static_cast<void>(m_assistant.RebuildContents());
}
