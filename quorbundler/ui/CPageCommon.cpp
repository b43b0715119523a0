// The page framework and the pages of the project, header, options, wizard, scenario,
// file and bulk-copy group nodes.
#include "quorbundlerui/CPageCommon.h"

#include "BundlerUi_p.h"
#include "quorbundlerui/BundlerDialogs.h"
#include "quorbundlerui/CListEx.h"
#include "quorbundlerui/CQuorBundlerDlg.h"
#include "quorbundlerui/CTreeProject.h"

#include <quorbundler/TPath.h>
#include <quorbundler/TableUnload.h>
#include <quorcore/CBrowserEdit.h>
#include <quorcore/CErrorHandler.h>
#include <quorcore/CPanel.h>
#include <quorcore/CSplitter.h>
#include <quordata/CLoginDlg.h>
#include <quormover/Installation.h>

#include <text/CaseRules.h>
#include <text/Format.h>
#include <ui/CommandRouter.h>
#include <ui/DialogTemplate.h>
#include <ui/MessageBoxStyles.h>
#include <ui/QtText.h>
#include <ui/Resources.h>
#include <waypoint/ProfilePaths.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFontDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QTabBar>
#include <QTreeWidget>

#include <cstring>

namespace {

constexpr const char* BadFolderNode =
    "В имени недопустимо использование запятых и кавычек! \r\nУзел %s не добавлен в проект!";

// Gives null for a page that is not in a tree yet. ShowPage checks for that; the callers that use
// the result directly need m_pTree to be set first.
CQuorBundlerDlg* MainOf(const CTreeProject* tree)
{
    return tree ? tree->MainWindow() : nullptr;
}

}

namespace bundlerui {

// With 120 rows, the current one at 5 and 3 selected, a multi-selection list gives "120 : 5 : 3"
// and a single-selection list "120 : 5", where the selected count is dropped.
std::string ListPositionText(int count, int current, int selected, bool multiSelection)
{
    return multiSelection ? text::Format("%d : %d : %d", count, current, selected)
                          : text::Format("%d : %d", count, current);
}

bool IsFolderNameAllowed(const std::string& name)
{
    // Refuses the apostrophe, the comma and the double quote at any position, so "a,b" fails while
    // "a b" passes. An empty name passes too, as nothing is found in it.
    return name.find_first_of("',\"") == std::string::npos;
}

}

// The framework.

CPageCommon::CPageCommon(std::uint32_t templateId, QWidget* parent)
    : CSizingDialog(templateId, parent), m_router(std::make_unique<ui::CommandRouter>(*this))
{
    // A page object is cheap and lives without controls: AddToTree gives it a node, ShowPage
    // creates its controls, and DestroyPage removes them again while the item keeps the values.
    // Until ShowPage the widget stays hidden.
    m_bDrawFrames = false;
    m_rcMargins = QMargins(0, 0, 0, 0);
    hide();
}

// Defined where ui::CommandRouter is a complete type, which the deleter of the unique_ptr m_router
// needs.
CPageCommon::~CPageCommon() = default;

bool CPageCommon::OnInitDialog()
{
    CSizingDialog::OnInitDialog();
    setSizeGripEnabled(false);
    // The page takes whatever geometry its place in the main window has, so it must be able to
    // shrink below the size of its template.
    setMinimumSize(0, 0);
    return true;
}

std::string CPageCommon::ProjectFolder() const
{
    return m_pTree ? m_pTree->GetProjectFolder() : std::string();
}

void CPageCommon::InsertNode(CTreeProject& tree, QTreeWidgetItem* parent)
{
    m_pTree = &tree;
    auto* node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(&tree);
    node->setText(0, ui::ToQString(GetItem()->GetCaption()));
    node->setIcon(0, bundlerui::TreeIcon(GetItem()->GetImage()));
    // The node carries the page's address as a plain number. It is stored from a CPageCommon
    // pointer, so it has to be cast back to CPageCommon and not straight to a derived page. The
    // node does not own the page through this value.
    node->setData(0, Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(this)));
    m_pNode = node;
}

void CPageCommon::AddToTree(CTreeProject& tree, QTreeWidgetItem* parent)
{
    m_pTree = &tree;
    if (IPackItem* pack = GetItem()->GetPackItem()) {
        // The item is pointed at the project file and read before InsertNode, because InsertNode
        // takes the caption and the image from the item.
        pack->SetFileName(tree.ProjectPath());
        UpdateItem(false);
    }
    InsertNode(tree, parent);
}

// Moves data between the item and its file, passing through the controls when they exist. An item
// with no pack item has nothing to store and counts as success. Without a window the item already
// holds the latest values, since DestroyPage has copied them in, so a save writes it as it is.
bool CPageCommon::UpdateItem(bool save)
{
    IPackItem* pack = GetItem()->GetPackItem();
    if (!pack)
        return true;
    if (save) {
        if (m_bHasWindow) {
            // Lists are copied separately from the plain fields: the Exchange methods of the list
            // pages do not write the list rows to the item, so both calls are needed before
            // writing.
            SaveLists();
            Exchange(true);
        }
        return pack->WriteToFile();
    }
    pack->ReadFromFile();
    if (m_bHasWindow)
        Exchange(false);
    return true;
}

std::string CPageCommon::OnUpdateListPosition()
{
    auto* list = dynamic_cast<CListEx*>(GetList());
    return list && m_bHasWindow ? list->PositionText() : std::string();
}

std::string CPageCommon::OnUpdateNodeName() const
{
    return m_pNode ? ui::FromQString(m_pNode->text(0)) : std::string();
}

// Creates the controls on demand and puts the page where the main window has control 1005. A
// second call while the window exists does nothing, and a page outside a tree, or one whose Create
// fails, stays without a window.
void CPageCommon::ShowPage()
{
    if (m_bHasWindow)
        return;
    CQuorBundlerDlg* main = MainOf(m_pTree);
    if (!main)
        return;
    // The guard is a local object, so it is still in force when Create runs below.
    CSetResourceHandle resources(&bundlerui::Resources());
    if (!Create(main))
        return;
    m_bHasWindow = true;
    QWidget* place = main->GetDlgItem(1005);
    auto* root = dynamic_cast<CSplitter*>(main->Root());
    if (place && root)
        if (CPanel* panel = root->GetPanel(2, PanelSecond)) {
            panel->ReplaceMainControl(*place, *this);
            setGeometry(place->geometry());
        }
    // The item must reach the controls before UpdateStates runs. On several pages UpdateStates
    // starts with Exchange(true), which would otherwise copy the still unfilled controls over the
    // values in the item.
    Exchange(false);
    UpdateStates();
    show();
    raise();
}

void CPageCommon::DestroyPage()
{
    if (!m_bHasWindow)
        return;
    // Both calls read the controls, so they have to come before the deletion below. Clearing
    // m_bHasWindow next makes GetList of the list pages return null, and lets ShowPage build the
    // page anew later.
    SaveLists();
    Exchange(true);
    m_bHasWindow = false;
    hide();
    // The controls go; a dialog this page owns (one running now) stays.
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!child->isWindow())
            delete child;
    m_pRoot.reset();
}

// Copies one text between an item field and whatever kind of control has this id: line edit,
// multi-line edit or combo box. If the control is missing or of another kind, neither side
// changes, so a saved value is not wiped.
void CPageCommon::ExchangeText(int id, std::string& value, bool save)
{
    QWidget* control = GetDlgItem(id);
    if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        // An equal text is not set again, because setText would move the cursor to the end and
        // drop the undo history.
        if (save)
            value = ui::FromQString(edit->text());
        else if (ui::FromQString(edit->text()) != value)
            edit->setText(ui::ToQString(value));
    } else if (auto* text = qobject_cast<QPlainTextEdit*>(control)) {
        // The item keeps CR LF between lines, as the project file's text keys hold them.
        if (save) {
            std::string lines;
            // The control separates lines with LF alone, so "a\nb" is stored as "a\r\nb".
            for (const char c : ui::FromQString(text->toPlainText()))
                lines += c == '\n' ? std::string("\r\n") : std::string(1, c);
            value = lines;
        } else {
            const QString shown = ui::ToDisplayText(value);
            if (text->toPlainText() != shown)
                text->setPlainText(shown);
        }
    } else if (auto* box = qobject_cast<QComboBox*>(control)) {
        if (save) {
            value = ui::FromQString(box->currentText());
        } else {
            // The value is looked up as a whole, case-sensitive entry. A value that is not in the
            // list can be shown only by an editable box; another box keeps its current selection.
            const int index = box->findText(ui::ToQString(value), Qt::MatchExactly);
            if (index >= 0)
                box->setCurrentIndex(index);
            else if (box->isEditable())
                box->setEditText(ui::ToQString(value));
        }
    }
}

void CPageCommon::ExchangeInt(int id, std::int32_t& value, bool save)
{
    // The text starts as the present number, so when the control is missing it converts back to
    // the same value. On save, atoi takes the leading digits: "12abc" gives 12, and an empty field
    // gives 0.
    std::string text = std::to_string(value);
    ExchangeText(id, text, save);
    if (save)
        value = static_cast<std::int32_t>(std::atoi(text.c_str()));
}

void CPageCommon::ExchangeCheck(int id, std::int32_t& value, bool save)
{
    // QAbstractButton covers check boxes and radio buttons alike. Any non-zero value shows as
    // checked, so a stored 5 becomes 1 at the next save.
    auto* box = qobject_cast<QAbstractButton*>(GetDlgItem(id));
    if (!box)
        return;
    if (save)
        value = box->isChecked() ? 1 : 0;
    else
        box->setChecked(value != 0);
}

void CPageCommon::InitBrowseField(int fieldId, int buttonId)
{
    if (auto* field = dynamic_cast<CBrowserEdit*>(GetDlgItem(fieldId)))
        field->Init(this, buttonId, 17);
}

void CPageCommon::EnableControl(int id, bool enable)
{
    if (QWidget* control = GetDlgItem(id))
        control->setEnabled(enable);
}

// The project, header and options pages.

void CPageProject::AddToTree(CTreeProject& tree, QTreeWidgetItem* parent)
{
    // The base call comes first because it sets m_pNode, the parent of the pages added below.
    // Their order here is their order in the tree.
    CPageCommon::AddToTree(tree, parent);
    QWidget* main = tree.MainWindow();
    const std::string folder = tree.GetProjectFolder();
    tree.AddPage(std::make_unique<CPageHeader>(main), m_pNode);
    tree.AddPage(std::make_unique<CPageOptions>(main), m_pNode);
    tree.AddPage(std::make_unique<CPageMaster>(main), m_pNode);
    tree.AddPage(std::make_unique<CPageScenary>(main), m_pNode);
    tree.AddPage(std::make_unique<CPageBcp>(main, folder + "/BCP"), m_pNode);
    tree.AddPage(std::make_unique<CPageFiles>(main, 1, true, folder + "/Scripts"), m_pNode);
    tree.AddPage(std::make_unique<CPageFiles>(main, 2, true, folder + "/Other"), m_pNode);
}

void CPageProject::Exchange(bool save)
{
    // The version is only shown. Text typed into its control never gets into the item, and the
    // package version of the header page is handled the same way.
    if (!save)
        ExchangeInt(15002, m_item.m_nVersion, false);
    ExchangeText(1003, m_item.m_strComment, save);
}

bool CPageHeader::OnInitDialog()
{
    CPageItem::OnInitDialog();
    // These two values are taken from the installation each time the controls are created,
    // replacing what was read from the project. ShowPage calls Exchange(false) after this, so the
    // new values are the ones shown.
    m_item.m_strDevId = quormover::InstallationDevId();
    m_item.m_strCompanyName = quormover::InstallationCompany();
    return true;
}

void CPageHeader::Exchange(bool save)
{
    ExchangeText(15018, m_item.m_strDevId, save);
    ExchangeText(15020, m_item.m_strCompanyName, save);
    if (!save)
        ExchangeInt(15009, m_item.m_nPackageVersion, false);
    ExchangeText(15019, m_item.m_strComment, save);
    ExchangeCheck(15010, m_item.m_bIsSystem, save);
    ExchangeText(15021, m_item.m_strRepVerOld, save);
    ExchangeText(1004, m_item.m_strRepVerNew, save);
}

void CPageHeader::UpdateStates()
{
    // Reading the controls first makes the enabling follow the check box as it is now, not as it
    // was when last saved. The same first step is used by the other pages whose states depend on
    // their fields.
    Exchange(true);
    EnableControl(15021, m_item.m_bIsSystem != 0);
    EnableControl(1004, m_item.m_bIsSystem != 0);
}

CPageOptions::CPageOptions(QWidget* parent) : CPageItem(19013, parent)
{
}

CPageOptions::~CPageOptions() = default;

bool CPageOptions::OnInitDialog()
{
    // InitPanel leaves the list out while m_list is null, so the list is made and tied to control
    // 1010 before the base initialisation.
    m_list = new CListCheckApps(this, &m_item.m_apps);
    ui::SubclassDlgItem(*m_list, *this, 1010);
    CPageItem::OnInitDialog();
    m_list->Init();
    m_list->UpdateRows(false);
    m_router->SetNext(nullptr);
    return true;
}

void CPageOptions::InitPanel()
{
    if (auto* panel = dynamic_cast<CPanel*>(Root()); panel && m_list)
        panel->AddControl(m_list, LinkNear, LinkNear, LinkFar, LinkFar);
}

void CPageOptions::SaveLists()
{
    if (m_list)
        m_list->UpdateRows(true);
}

QTreeWidget* CPageOptions::GetList()
{
    return m_bHasWindow ? m_list : nullptr;
}

void CPageOptions::Exchange(bool save)
{
    ExchangeCheck(15004, m_item.m_bAdmPerm, save);
    ExchangeCheck(15008, m_item.m_bRunConsole, save);
    ExchangeCheck(15007, m_item.m_bCheckRepVer, save);
    ExchangeText(15020, m_item.m_strRepVer, save);
    ExchangeCheck(15003, m_item.m_bCheckNoUsers, save);
    ExchangeCheck(15006, m_item.m_bSavePerm, save);
    ExchangeCheck(19044, m_item.m_bCheckApps, save);
    // Loading refreshes the rows, but saving does not collect them: that is the work of SaveLists.
    // UpdateStates can therefore call Exchange(true) without touching the stored applications.
    if (!save && m_list)
        m_list->UpdateRows(false);
}

void CPageOptions::UpdateStates()
{
    Exchange(true);
    EnableControl(1010, m_item.m_bCheckApps != 0);
    EnableControl(15020, m_item.m_bCheckRepVer != 0);
}

// The wizard pages.

namespace {

// A file of the project's "Other" chosen into `field` (relative to the project folder).
bool ChooseOtherFile(CPageCommon& page, std::string& field, const char* mask)
{
    // The page must already be in a tree, since its project folder is taken without a check. On
    // cancel the field keeps its old value and the caller has nothing to refresh.
    CDlgChooseFile chooser(page.Tree()->GetProjectFolder() + "/Other", mask, &page);
    if (chooser.DoModal() != IDOK)
        return false;
    field = chooser.m_strResult;
    return true;
}

}

CPageMaster::CPageMaster(QWidget* parent) : CPageItem(19011, parent)
{
}

bool CPageMaster::OnInitDialog()
{
    CPageItem::OnInitDialog();
    InitBrowseField(19052, 19015);
    return true;
}

void CPageMaster::OnCommand(int id)
{
    if (id != 19015)
        return;
    // The typed values go into the item before the choice, because the Exchange(false) after it
    // rewrites every field from the item. Without this step, edits not yet saved would be lost.
    Exchange(true);
    if (ChooseOtherFile(*this, m_item.m_strImageFile, "*.bmp;*.jpg"))
        Exchange(false);
}

void CPageMaster::AddToTree(CTreeProject& tree, QTreeWidgetItem* parent)
{
    // As on the project page, the wizard's own node must exist before its five step pages can be
    // placed under it.
    CPageCommon::AddToTree(tree, parent);
    QWidget* main = tree.MainWindow();
    tree.AddPage(std::make_unique<CPageMasterBegin>(main), m_pNode);
    tree.AddPage(std::make_unique<CPageMasterLicense>(main), m_pNode);
    tree.AddPage(std::make_unique<CPageMasterLogin>(main), m_pNode);
    tree.AddPage(std::make_unique<CPageMasterDatabase>(main), m_pNode);
    tree.AddPage(std::make_unique<CPageMasterFinish>(main), m_pNode);
}

void CPageMaster::Exchange(bool save)
{
    ExchangeCheck(1020, m_item.m_bUseSplash, save);
    ExchangeText(19052, m_item.m_strImageFile, save);
}

void CPageMaster::UpdateStates()
{
    Exchange(true);
    EnableControl(19015, m_item.m_bUseSplash != 0);
    EnableControl(19052, m_item.m_bUseSplash != 0);
}

template <class TItem>
CPageItemMasterCommon<TItem>::CPageItemMasterCommon(std::uint32_t templateId, QWidget* parent)
    : CPageItem<TItem>(templateId, parent)
{
}

template <class TItem>
bool CPageItemMasterCommon<TItem>::OnInitDialog()
{
    CPageItem<TItem>::OnInitDialog();
    // The base class depends on TItem, so its members are not found by plain name lookup here;
    // "this->" delays the lookup until the template is instantiated.
    this->InitBrowseField(1041, 1042);
    return true;
}

template <class TItem>
void CPageItemMasterCommon<TItem>::OnCommand(int id)
{
    if (id == 1042)
        ChooseFile(1041, this->m_item.m_strHelpFile, "*.txt");
}

template <class TItem>
void CPageItemMasterCommon<TItem>::ChooseFile(int fieldId, std::string& field, const char* mask)
{
    (void)fieldId;
    // Exchange is virtual, so this also saves and later reloads the fields that a derived page
    // adds. The field passed in must belong to m_item, otherwise the reload would not show the
    // chosen file.
    this->Exchange(true);
    if (ChooseOtherFile(*this, field, mask))
        this->Exchange(false);
}

template <class TItem>
void CPageItemMasterCommon<TItem>::Exchange(bool save)
{
    this->ExchangeText(1040, this->m_item.m_strTitle, save);
    this->ExchangeText(1003, this->m_item.m_strComment, save);
    this->ExchangeText(1041, this->m_item.m_strHelpFile, save);
}

void CPageMasterBegin::Exchange(bool save)
{
    CPageItemMasterCommon::Exchange(save);
    ExchangeCheck(15000, m_item.m_bUseDlg, save);
}

CPageMasterLicense::CPageMasterLicense(QWidget* parent) : CPageItemMasterCommon(19009, parent)
{
}

bool CPageMasterLicense::OnInitDialog()
{
    CPageItemMasterCommon::OnInitDialog();
    InitBrowseField(19055, 19022);
    return true;
}

// The page handles its own button and passes other ids to the common class; without that call the
// help file button 1042 would stop working here.
void CPageMasterLicense::OnCommand(int id)
{
    if (id == 19022)
        ChooseFile(19055, m_item.m_strLicText, "*.txt");
    else
        CPageItemMasterCommon::OnCommand(id);
}

void CPageMasterLicense::Exchange(bool save)
{
    CPageItemMasterCommon::Exchange(save);
    ExchangeCheck(15000, m_item.m_bUseDlg, save);
    ExchangeText(19055, m_item.m_strLicText, save);
}

void CPageMasterLogin::Exchange(bool save)
{
    CPageItemMasterCommon::Exchange(save);
    // The driver names have to be in the box before ExchangeText looks up the stored one. The
    // check for an empty box keeps repeated loads from adding the same drivers again.
    if (!save)
        if (auto* box = qobject_cast<QComboBox*>(GetDlgItem(1015)); box && box->count() == 0) {
            for (const char* prefix : {"SQL Native", "SQL Server", "ODBC Driver 11 for SQL Server",
                                       "PostgreSQL"})
                _AddODBCDriversList(box, prefix);
        }
    ExchangeText(1015, m_item.m_strODBC, save);
    ExchangeText(19037, m_item.m_strServer, save);
    ExchangeText(19038, m_item.m_strUser, save);
    ExchangeText(19039, m_item.m_strPassword, save);
    ExchangeCheck(19040, m_item.m_bTrusted, save);
}

void CPageMasterDatabase::Exchange(bool save)
{
    CPageItemMasterCommon::Exchange(save);
    // The position in this array is the stored install type: 1026 is 0, 1027 is 1 and 1039 is 2.
    // Changing the order would change the meaning of saved projects. If no button is checked on
    // save, the old type stays.
    const int ids[] = {1026, 1027, 1039};
    for (int type = 0; type < 3; ++type) {
        auto* radio = qobject_cast<QRadioButton*>(GetDlgItem(ids[type]));
        if (!radio)
            continue;
        if (save && radio->isChecked())
            m_item.m_nInstallType = type;
        else if (!save)
            radio->setChecked(m_item.m_nInstallType == type);
    }
    ExchangeText(19031, m_item.m_strDbName, save);
    ExchangeText(19056, m_item.m_strDbNameTemp, save);
    ExchangeText(19033, m_item.m_strDbFile, save);
    ExchangeText(15024, m_item.m_strDbTrans, save);
}

void CPageMasterDatabase::UpdateStates()
{
    Exchange(true);
    // Types 0 and 2 open the fields 19033 and 15024, and type 2 also opens 19056. With type 1 all
    // three are disabled, though their texts stay in the item.
    const bool creates = m_item.m_nInstallType == 0 || m_item.m_nInstallType == 2;
    EnableControl(19033, creates);
    EnableControl(15024, creates);
    EnableControl(19056, m_item.m_nInstallType == 2);
}

// The template bodies are in this source file, so other translation units can link only to the
// item types instantiated here. A wizard page with a new item type needs its own line.
template class CPageItemMasterCommon<TProjectItemMasterBegin>;
template class CPageItemMasterCommon<TProjectItemMasterLicense>;
template class CPageItemMasterCommon<TProjectItemMasterLogin>;
template class CPageItemMasterCommon<TProjectItemMasterDatabase>;
template class CPageItemMasterCommon<TProjectItemMasterFinish>;

// The scenario page: the text with its font, and the variables, on two tabs.

class CTabCtlex : public QTabBar
{
public:
    explicit CTabCtlex(QWidget* parent) : QTabBar(parent) {}
    // The tab page shown over the control.
    QWidget* m_pShown = nullptr;
};

namespace {

// A tab of the scenario page: its controls stretch with it, no key closes it.
class CPageScenaryTab : public CSizingDialog
{
public:
    CPageScenaryTab(std::uint32_t templateId, QWidget* parent, std::function<void(int)> command)
        : CSizingDialog(templateId, parent), m_command(std::move(command))
    {
        m_bDrawFrames = false;
        m_rcMargins = QMargins(0, 0, 0, 0);
    }
    // Called by InitPanel to place the tab's controls, so it has to be set between construction
    // and Create. An empty one is simply skipped.
    std::function<void(CPanel&)> m_layout;

protected:
    bool OnInitDialog() override
    {
        CSizingDialog::OnInitDialog();
        setSizeGripEnabled(false);
        setMinimumSize(0, 0);
        return true;
    }
    void InitPanel() override
    {
        if (auto* panel = dynamic_cast<CPanel*>(Root()); panel && m_layout)
            m_layout(*panel);
    }
    void OnOK() override {}
    void OnCancel() override {}
    // The callback is called without a check, and an empty std::function would throw. A tab with
    // no commands of its own therefore passes a lambda that does nothing.
    void OnCommand(int id) override { m_command(id); }

private:
    std::function<void(int)> m_command;
};

}

CPageScenary::CPageScenary(QWidget* parent) : CPageItem(19004, parent)
{
}

CPageScenary::~CPageScenary() = default;

void CPageScenary::AddToTree(CTreeProject& tree, QTreeWidgetItem* parent)
{
    // The base call reads the item at once, so the path of the scenario text must be set before
    // it.
    m_item.m_strScenaryFile = tree.GetProjectFolder() + "/Scenary.txt";
    CPageCommon::AddToTree(tree, parent);
}

bool CPageScenary::OnInitDialog()
{
    m_tab = new CTabCtlex(this);
    ui::SubclassDlgItem(*m_tab, *this, 19047);
    CPageItem::OnInitDialog();
    m_tab->addTab(QStringLiteral("Сценарий"));
    m_tab->addTab(QStringLiteral("Переменные"));

    auto* scenary = new CPageScenaryTab(19018, this, [this](int id) {
        if (id == 1008)
            ChooseFont();
    });
    // The lambda is kept in the very tab whose pointer it captures, so the pointer cannot outlive
    // the tab.
    scenary->m_layout = [scenary](CPanel& panel) {
        if (QWidget* editor = scenary->GetDlgItem(15001))
            panel.AddControl(editor, LinkNear, LinkNear, LinkFar, LinkFar);
        if (QWidget* button = scenary->GetDlgItem(1008))
            panel.AddControl(button, LinkNear, LinkFar, LinkNear, LinkFar);
    };
    scenary->Create(this);
    m_tabScenary = scenary;
    m_editor = qobject_cast<QPlainTextEdit*>(scenary->GetDlgItem(15001));
    if (auto* interval = qobject_cast<QLineEdit*>(scenary->GetDlgItem(15002)))
        interval->setMaxLength(2);
    if (auto* button = qobject_cast<QPushButton*>(scenary->GetDlgItem(1008))) {
        button->setFixedSize(28, 28);
        button->setIcon(QIcon(bundlerui::TreeImage(5)));
    }

    auto* vars = new CPageScenaryTab(19017, this, [](int) {});
    m_vars = new CListVars(vars, &m_item.m_vars);
    vars->m_layout = [this](CPanel& panel) {
        panel.AddControl(m_vars, LinkNear, LinkNear, LinkFar, LinkFar);
    };
    vars->Create(this);
    // Control 1021 exists only once the tab has been created, so the list takes it over here.
    // FixControls follows, to arrange the panel with the list in place.
    ui::SubclassDlgItem(*m_vars, *vars, 1021);
    vars->Root()->FixControls(vars, vars->PanelRect());
    m_vars->Init();
    m_tabVars = vars;
    // Connected after both tab pages are made, because SelectTab ignores calls while either is
    // missing. The first addTab had already made tab 0 current with nobody listening, so
    // SelectTab(0) below does the first showing and hiding.
    connect(m_tab, &QTabBar::currentChanged, this, [this](int index) { SelectTab(index); });
    PlaceTabs();
    SelectTab(0);
    return true;
}

void CPageScenary::InitPanel()
{
    auto* panel = dynamic_cast<CPanel*>(Root());
    if (!panel)
        return;
    if (m_tab)
        panel->AddControl(m_tab, LinkNear, LinkNear, LinkNear, LinkFar);
    if (QWidget* place = GetDlgItem(1007))
        panel->AddControl(place, LinkNear, LinkNear, LinkFar, LinkFar);
}

// The tab pages are not part of this page's panel. The panel moves and sizes control 1007, and
// both tab pages copy its geometry. A resize that comes before they exist is ignored.
void CPageScenary::PlaceTabs()
{
    QWidget* place = GetDlgItem(1007);
    if (!place || !m_tabScenary || !m_tabVars)
        return;
    m_tabScenary->setGeometry(place->geometry());
    m_tabVars->setGeometry(place->geometry());
}

void CPageScenary::resizeEvent(QResizeEvent* event)
{
    // The base class handles the resize first, so that PlaceTabs copies the new geometry of
    // control 1007 and not the old one.
    CPageItem::resizeEvent(event);
    PlaceTabs();
}

void CPageScenary::SelectTab(int index)
{
    // QTabBar reports -1 when it has no current tab; this and other unknown indexes leave the
    // shown page alone.
    if (index < 0 || index > 1 || !m_tabScenary || !m_tabVars)
        return;
    // setCurrentIndex emits currentChanged, which calls this method again. In that inner call the
    // index already matches, so the nesting stops after one level; the outer call then repeats the
    // same showing and hiding.
    if (m_tab->currentIndex() != index)
        m_tab->setCurrentIndex(index);
    QWidget* shown = index == 0 ? m_tabScenary : m_tabVars;
    QWidget* hidden = index == 0 ? m_tabVars : m_tabScenary;
    hidden->hide();
    shown->show();
    shown->raise();
    m_tab->m_pShown = shown;
}

QTreeWidget* CPageScenary::GetList()
{
    // The variables list is the page's list only while its tab is in front. SaveLists does not
    // look at the tab, so the variables are stored even when they are hidden.
    return m_bHasWindow && m_tab && m_tab->currentIndex() == 1 ? m_vars : nullptr;
}

void CPageScenary::SaveLists()
{
    if (m_vars)
        m_vars->UpdateRows(true);
}

void CPageScenary::Exchange(bool save)
{
    if (!m_tabScenary)
        return;
    // Controls 15001 and 15002 were created on the scenario tab, so they are reached through the
    // tab and not through this page. The cast holds because OnInitDialog stores nothing but a
    // CPageScenaryTab in this member.
    auto* tab = static_cast<CPageScenaryTab*>(m_tabScenary);
    if (m_editor) {
        std::string text = m_item.m_strText;
        if (save) {
            text.clear();
            for (const char c : ui::FromQString(m_editor->toPlainText()))
                text += c == '\n' ? std::string("\r\n") : std::string(1, c);
            m_item.m_strText = text;
        } else {
            m_editor->setPlainText(ui::ToDisplayText(text));
        }
    }
    if (auto* interval = qobject_cast<QLineEdit*>(tab->GetDlgItem(15002))) {
        if (save)
            m_item.m_nCount = std::atoi(ui::FromQString(interval->text()).c_str());
        else
            interval->setText(QString::number(m_item.m_nCount));
    }
    // The font goes one way here, from the item to the editor. ChooseFont writes a new font into
    // the item itself, so a save has nothing to collect from the editor.
    if (!save) {
        ApplyFont();
        if (m_vars)
            m_vars->UpdateRows(false);
    }
}

void CPageScenary::ApplyFont()
{
    if (m_editor)
        m_editor->setFont(bundlerui::FontFromRecord(m_item.m_font, m_editor->font()));
}

void CPageScenary::ChooseFont()
{
    bool chosen = false;
    const QFont start = bundlerui::FontFromRecord(m_item.m_font, m_editor ? m_editor->font()
                                                                          : font());
    const QFont picked = QFontDialog::getFont(&chosen, start, this);
    if (!chosen)
        return;
    m_item.m_font = bundlerui::RecordFromFont(picked);
    ApplyFont();
}

// Folder items and pages.

void TProjectItemDir::SetFolder(const std::string& folder, bool nameAsCaption)
{
    m_strFolder = TPath(folder).Path();
    // The folder's own name becomes the caption, so ".../Other/Docs" gives "Docs". It is taken
    // with the extension, which keeps a name such as "v1.2" whole. Without the flag the caption
    // stays fixed.
    if (nameAsCaption)
        m_strCaption = TPath(m_strFolder).NameWithExtension();
}

CPageFolder::CPageFolder(std::uint32_t templateId, QWidget* parent, bool canAdd, bool canChange)
    : CPageCommon(templateId, parent), m_bCanAdd(canAdd), m_bCanChange(canChange)
{
    // Commands are registered only where the folder allows them. The top folders can get new
    // children but cannot be renamed or deleted; the file sub-folders take all three commands, and
    // a bulk-copy group takes rename and delete.
    if (m_bCanAdd)
        m_router->OnCommand(bundlerui::ID_TREE_ADD, [this] { AddFolder(); });
    if (m_bCanChange) {
        m_router->OnCommand(bundlerui::ID_TREE_RENAME, [this] { RenameFolder(); });
        m_router->OnCommand(bundlerui::ID_TREE_DELETE, [this] { DeleteFolder(); });
    }
}

bool CPageFolder::HasFiles() const
{
    std::vector<std::string> entries;
    // Sub-folders are counted along with files, so a folder that holds just one empty sub-folder
    // is not treated as empty.
    ListFolderEntries(entries, Folder(), nullptr, true, true);
    return !entries.empty();
}

void CPageFolder::AddFolder()
{
    if (!m_pTree)
        return;
    CDlgNewFolder dialog(Folder(), this);
    if (dialog.DoModal() != IDOK || !dialog.m_bSuccess)
        return;
    std::unique_ptr<CPageCommon> page = MakeChildPage(Folder() + "/" + dialog.m_strName);
    if (!page)
        return;
    CPageCommon* added = m_pTree->AddPage(std::move(page), m_pNode);
    m_pNode->setExpanded(true);
    m_pTree->setCurrentItem(added->Node());
    // The new page is saved at once. For a bulk-copy group this writes its bcp.ini, and
    // NodeFolders would pass over the folder at the next opening of the project without that file.
    added->UpdateItem(true);
}

void CPageFolder::RenameFolder()
{
    if (!m_pTree)
        return;
    const std::string parentFolder = TPath(Folder()).Folder();
    CDlgNewFolder dialog(parentFolder, this, Folder());
    if (dialog.DoModal() != IDOK || !dialog.m_bSuccess)
        return;
    // The controls are dropped before the path changes, because the file list was built for the
    // old folder; ShowPage at the end builds it for the new one. The dialog above is still alive
    // as a child of this page, and DestroyPage spares it because it is a window.
    DestroyPage();
    SetFolderPath(parentFolder + "/" + dialog.m_strName);
    m_pNode->setText(0, ui::ToQString(GetItem()->GetCaption()));
    // A renamed folder's sub-folders have new paths: their nodes are made again.
    while (m_pNode->childCount() > 0)
        m_pTree->DeleteNode(m_pNode->child(0));
    AddChildNodes();
    m_pTree->setCurrentItem(m_pNode);
    ShowPage();
}

void CPageFolder::DeleteFolder()
{
    if (!m_pTree)
        return;
    CQuorBundlerDlg* main = MainOf(m_pTree);
    // HasFiles runs first, so an empty folder is deleted without a question. For a bulk-copy group
    // its override does not count the settings file.
    if (HasFiles()
        && main->Errors().ErrMessageBox("Папка не пуста. Продолжить? ", this, nullptr,
                                        MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    const bool deleted = DeleteFolderTree(Folder());
    // The selection goes to the parent before the node is removed. This method is still running in
    // the page of that node, so the removal is left to DeleteNodeLater. If the folder could not be
    // deleted, its node stays in the tree.
    m_pTree->setCurrentItem(m_pNode->parent());
    if (deleted)
        m_pTree->DeleteNodeLater(m_pNode);
}

namespace {

// The sub-folders of `folder` that a node may stand for; the others are reported once.
std::vector<std::string> NodeFolders(const std::string& folder, QWidget* owner,
                                     CErrorHandler& errors, bool needsSettings)
{
    // A node's folder is a folder: its entries are listed as they are, each one already
    // the folder's path, "/" and the name.
    std::vector<std::string> paths;
    ListFolderEntries(paths, folder, nullptr, false, true);
    std::vector<std::string> allowed;
    for (const std::string& path : paths) {
        const std::string name = path.substr(path.find_last_of('/') + 1);
        // Tested before the name, so a folder that is not a group is passed over silently and does
        // not cause a message about its name.
        if (needsSettings && !TPath(path + "/bcp.ini").FileExists().IsOk())
            continue;
        // One bad name costs only its own node: it is reported and the loop goes on with the rest.
        if (!bundlerui::IsFolderNameAllowed(name)) {
            errors.ErrMessageBox(text::Format(BadFolderNode, name.c_str()), owner, nullptr,
                                 MB_ICONERROR);
            continue;
        }
        allowed.push_back(path);
    }
    return allowed;
}

}

CPageFiles::CPageFiles(QWidget* parent, int kind, bool top, const std::string& folder)
    : CPageFolder(19019, parent, true, !top), m_nKind(kind),
      m_item(top ? (kind == 1 ? "Защищенные скрипты" : "Прочие файлы ") : std::string(),
             top ? (kind == 1 ? 7 : 8) : 8, top && kind == 1 ? 7 : 9)
{
    // A top folder keeps the caption chosen by its kind, while a sub-folder starts with an empty
    // caption and takes the folder's name here.
    m_item.SetFolder(folder, !top);
}

CPageFiles::~CPageFiles() = default;

void CPageFiles::AddToTree(CTreeProject& tree, QTreeWidgetItem* parent)
{
    CPageCommon::AddToTree(tree, parent);
    AddChildNodes();
}

// Kept apart from AddToTree so that RenameFolder can rebuild the children without inserting this
// page's own node twice. Each child page adds its own children in turn, so nested folders are
// followed to the bottom.
void CPageFiles::AddChildNodes()
{
    for (const std::string& folder :
         NodeFolders(Folder(), m_pTree, MainOf(m_pTree)->Errors(), false))
        m_pTree->AddPage(MakeChildPage(folder), m_pNode);
}

std::unique_ptr<CPageCommon> CPageFiles::MakeChildPage(const std::string& folder)
{
    // Children keep the kind of their top folder but are not top themselves, which is what makes
    // them open to rename and delete.
    return std::make_unique<CPageFiles>(parentWidget(), m_nKind, false, folder);
}

void CPageFiles::SetFolderPath(const std::string& folder)
{
    m_item.SetFolder(folder, true);
}

bool CPageFiles::OnInitDialog()
{
    m_list = new CListFiles(this, m_nKind, Folder());
    ui::SubclassDlgItem(*m_list, *this, 23000);
    CPageCommon::OnInitDialog();
    m_list->Init();
    m_list->Refresh(false);
    return true;
}

void CPageFiles::InitPanel()
{
    auto* panel = dynamic_cast<CPanel*>(Root());
    if (!panel)
        return;
    if (QWidget* path = GetDlgItem(1025))
        panel->AddControl(path, LinkNear, LinkNear, LinkNear, LinkFar);
    if (m_list)
        panel->AddControl(m_list, LinkNear, LinkNear, LinkFar, LinkFar);
}

QTreeWidget* CPageFiles::GetList()
{
    return m_bHasWindow ? m_list : nullptr;
}

void CPageFiles::RefreshFiles()
{
    if (m_list && m_bHasWindow)
        m_list->Refresh(true);
}

void CPageFiles::UpdateStates()
{
    if (!m_list)
        return;
    // The path starts from the name of the project folder. It is a local text passed with save
    // off, so it is shown in control 1025 and never stored.
    std::string line = m_list->GetSelectedRelativePath(TPath(ProjectFolder()).NameWithExtension());
    ExchangeText(1025, line, false);
}

CPageBcp::CPageBcp(QWidget* parent, const std::string& folder)
    : CPageFolder(19014, parent, true, false), m_item("Группы файлов BCP", 6, 6)
{
    m_item.SetFolder(folder, false);
}

void CPageBcp::AddToTree(CTreeProject& tree, QTreeWidgetItem* parent)
{
    CPageCommon::AddToTree(tree, parent);
    // Here the settings file is required: a sub-folder of BCP without bcp.ini gets no node.
    for (const std::string& folder :
         NodeFolders(Folder(), &tree, MainOf(&tree)->Errors(), true))
        tree.AddPage(MakeChildPage(folder), m_pNode);
}

std::unique_ptr<CPageCommon> CPageBcp::MakeChildPage(const std::string& folder)
{
    return std::make_unique<CPageBcpNode>(parentWidget(), folder);
}

void CPageBcp::SetFolderPath(const std::string& folder)
{
    m_item.SetFolder(folder, false);
}

bool CPageBcp::OnInitDialog()
{
    CPageCommon::OnInitDialog();
    UpdateStates();
    return true;
}

void CPageBcp::OnCommand(int id)
{
    if (id == 1022)
        AddFolder();
}

void CPageBcp::UpdateStates()
{
    // Controls 1022 and 1023 appear only while the node has no groups under it. Button 1022 starts
    // the same AddFolder as the tree command.
    const bool empty = m_pNode && m_pNode->childCount() == 0;
    for (const int id : {1022, 1023})
        if (QWidget* control = GetDlgItem(id))
            control->setVisible(empty);
}

void TProjectItemBcpGroup::SetGroupFolder(const std::string& folder)
{
    // SetFolder must come first, as the settings path is built from the folder it stores. For
    // ".../BCP/Users" the caption is "Users" and the file ".../BCP/Users/bcp.ini"; after a rename
    // both follow the new folder.
    SetFolder(folder, true);
    SetFileName(Folder() + "/bcp.ini");
}

CPageBcpNode::CPageBcpNode(QWidget* parent, const std::string& folder)
    : CPageFolder(15006, parent, false, true)
{
    m_item.SetGroupFolder(folder);
}

CPageBcpNode::~CPageBcpNode() = default;

void CPageBcpNode::AddToTree(CTreeProject& tree, QTreeWidgetItem* parent)
{
    // The base version is not used because it would point the item at the project file. A group
    // reads its own bcp.ini, whose path the constructor has already set.
    m_pTree = &tree;
    UpdateItem(false);
    InsertNode(tree, parent);
}

void CPageBcpNode::SetFolderPath(const std::string& folder)
{
    m_item.SetGroupFolder(folder);
}

bool CPageBcpNode::HasFiles() const
{
    std::vector<std::string> entries;
    ListFolderEntries(entries, Folder(), nullptr, true, true);
    // A lone bcp.ini, in any letter case, does not count, since it belongs to the group itself.
    // One other file, or two entries of any kind, make the group non-empty.
    return entries.size() > 1
        || (entries.size() == 1
            && !text::EqualNoCase(TPath(entries.front()).NameWithExtension(), "bcp.ini"));
}

bool CPageBcpNode::OnInitDialog()
{
    m_list = new CListFiles(this, 0, Folder());
    ui::SubclassDlgItem(*m_list, *this, 23000);
    CPageCommon::OnInitDialog();
    m_list->Init();
    m_list->Refresh(false);
    return true;
}

void CPageBcpNode::InitPanel()
{
    if (auto* panel = dynamic_cast<CPanel*>(Root()); panel && m_list)
        panel->AddControl(m_list, LinkNear, LinkNear, LinkFar, LinkFar);
}

QTreeWidget* CPageBcpNode::GetList()
{
    return m_bHasWindow ? m_list : nullptr;
}

void CPageBcpNode::RefreshFiles()
{
    if (m_list && m_bHasWindow)
        m_list->Refresh(true);
}

void CPageBcpNode::Exchange(bool save)
{
    ExchangeText(15002, m_item.m_strSchema, save);
    // The text is edited in a copy, so a refused one never reaches the item, which keeps its last
    // accepted value. An unchanged text is not checked again, which spares the user a message at
    // every save.
    std::string with = m_item.m_strWith;
    ExchangeText(19048, with, save);
    if (save && with != m_item.m_strWith) {
        // The WITH text becomes COPY's options of the unload and the installer: one they
        // cannot carry is not taken (an empty one is COPY's defaults).
        std::string normalized;
        if (const std::string fault = CopyOptionsFault(with, normalized); !fault.empty())
            MainOf(m_pTree)->Errors().ErrMessageBox(
                text::Format("Группа \"%s\": секция WITH \"%s\" не принята: параметры COPY %s",
                             m_item.GetCaption().c_str(), with.c_str(), fault.c_str()),
                this, nullptr, MB_ICONERROR);
        else
            m_item.m_strWith = with;
    }
    // As with the install type, the position in the array is the stored action: 19001 is 0, 19002
    // is 1 and 19003 is 2.
    const int ids[] = {19001, 19002, 19003};
    for (int action = 0; action < 3; ++action)
        if (auto* radio = qobject_cast<QRadioButton*>(GetDlgItem(ids[action]))) {
            if (save && radio->isChecked())
                m_item.m_nBeforeIns = action;
            else if (!save)
                radio->setChecked(m_item.m_nBeforeIns == action);
        }
}
