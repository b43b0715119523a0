// The help manager: objects, their help links, and the commands on them.
#include <quorguide/CDlgManager.h>

#include <quorguide/CDlgAbout.h>
#include <quorguide/CDlgChmFiles.h>
#include <quorguide/CDlgContents.h>
#include <quorguide/HelpLists.h>
#include <quorguide/QuorGuide.h>

#include "HelpDialogs_p.h"

#include <quorcore/CPanel.h>

#include <ui/DialogTemplate.h>
#include <ui/MessageBoxStyles.h>

#include <QApplication>

namespace {

constexpr std::uint32_t DialogId = 130;
constexpr std::uint32_t MenuId = 131;
constexpr std::uint32_t AcceleratorsId = 136;
constexpr std::uint32_t ToolBarId = 7038;
constexpr std::uint32_t NormalBitmapId = 7047;
constexpr std::uint32_t HotBitmapId = 7048;

// The filter without its group conditions: each piece from "AND [id_Group]" up to the
// next ")" goes, since base objects have no group.
std::string WithoutGroups(std::string filter)
{
    static const std::string Group = "AND [id_Group]";
    for (std::size_t at = filter.find(Group); at != std::string::npos;
         at = filter.find(Group, at)) {
        const std::size_t close = filter.find(')', at);
        filter.erase(at, close == std::string::npos ? std::string::npos : close - at);
    }
    return filter;
}

}

CDlgManager::CDlgManager(CDatabase* database, CErrorHandler* errors, QWidget* parent,
                         int readOnly)
    : CDlgChoiceHelp(DialogId, MenuId, parent, &m_assistant, ListId, 0), m_database(database),
      m_errors(errors), m_assistant(database, errors, nullptr), m_readOnly(readOnly)
{
    LoadAccelerators(AcceleratorsId);
    ui::CommandRouter& router = Router();
    const auto selected = [this] { return m_list && m_list->GetSelectedCount() > 0; };
    router.OnCommand(SetLinkCommand, [this] { OnSetLink(); });
    router.OnCommand(RemoveLinkCommand, [this] { OnRemoveLink(); });
    router.OnCommand(ShowPageCommand, [this] { OnShowPage(); });
    router.OnCommand(ContentsCommand, [this] { OnContents(); });
    router.OnCommand(FilesCommand, [this] { OnFiles(); });
    router.OnCommand(AboutCommand, [this] { CDlgAbout(this).DoModal(); });
    for (const std::uint32_t id : {SetLinkCommand, RemoveLinkCommand})
        router.OnUpdate(id, [this, selected](CCmdUI& state) {
            state.Enable(!m_readOnly && selected());
        });
    router.OnUpdate(ShowPageCommand, [selected](CCmdUI& state) { state.Enable(selected()); });

    WireChoices({
        {BaseObjectsCommand, true, 0}, {SubstObjectsCommand, true, 1},
        {WithoutHelpCommand, false, 2}, {WithHelpCommand, false, 1},
        {AnyHelpCommand, false, 0},
    });
}

CDlgManager::~CDlgManager() = default;

CListBase* CDlgManager::GetMainList()
{
    return m_list;
}

quorguide::CListObjects* CDlgManager::List() const
{
    return m_list;
}

CComboTypes* CDlgManager::Types() const
{
    return m_types;
}

void CDlgManager::DoDataExchange(CDataExchange* pDX)
{
    if (pDX->m_bSaveAndValidate)
        return;
    if (!m_list) {
        m_list = new quorguide::CListObjects(m_database, m_errors, this);
        m_types = new CComboTypes(m_database, m_errors, this);
        // A double click links a page; with Shift it shows the linked one.
        connect(m_list, &QAbstractItemView::doubleClicked, this, [this] {
            const bool shift = QApplication::keyboardModifiers() & Qt::ShiftModifier;
            Router().Route(shift ? ShowPageCommand : SetLinkCommand);
        });
    }
    ui::SubclassDlgItem(*m_list, *this, ListId);
    ui::SubclassDlgItem(*m_types, *this, TypesId);
    ExchangeChoiceBoxes(m_list, 1, CategoryId, LinkId);
}

void CDlgManager::InitPanel()
{
    if (auto* panel = dynamic_cast<CPanel*>(m_pRoot.get()))
        quorguide::AnchorControls(*panel, *this, m_list);
}

bool CDlgManager::OnInitDialog()
{
    if (!CDlgChoiceHelp::OnInitDialog())
        return false;
    m_types->Init();
    m_categories->Fill();
    m_links->Fill();
    m_types->ResetData(m_objects.empty() ? 1 : m_objects.front().m_type);
    m_assistant.SetOwner(this);
    m_list->Init();
    m_category = !m_objects.empty() && m_objects.front().m_groupId != 0 ? 1 : 0;
    m_linkMode = 0;
    ApplyView();
    if (!m_objects.empty()) {
        std::string filter;
        if (m_assistant.BuildObjectFilter(m_objects, filter))
            m_list->SetFilter(filter.c_str(), true);
    }
    connect(m_types, &QComboBox::currentIndexChanged, this, [this] { ApplyView(); });
    CreateToolBar(ToolBarId, NormalBitmapId, HotBitmapId);
    m_list->setFocus();
    return false;
}

void CDlgManager::ApplyView()
{
    if (!m_list)
        return;
    const int type = m_types ? m_types->GetCurData() : -1;
    if (!m_list->GetFilter().empty() && m_category == 0)
        m_list->SetFilter(WithoutGroups(m_list->GetFilter()).c_str(), false);
    if (m_categories)
        m_categories->setCurrentIndex(m_category);
    if (m_links)
        m_links->setCurrentIndex(m_linkMode);
    m_list->SetView(m_category, type, m_linkMode);
    m_list->setFocus();
}

void CDlgManager::OnSetLink()
{
    std::vector<TESObject> objects;
    if (m_readOnly || !m_list->GetSelectedObjects(objects))
        return;
    CDlgContents contents(m_database, m_errors, CDlgContents::Choosing, 0, this);
    if (contents.DoModal() == IDOK) {
        const std::string text = m_list->GetItemText(m_list->GetNextItem(-1, LVNI_SELECTED), 0);
        m_assistant.SetLinks(objects, contents.Result());
        ApplyView();
        SelectObject(objects.front(), text);
    }
    m_list->setFocus();
}

void CDlgManager::OnRemoveLink()
{
    std::vector<TESObject> objects;
    if (m_readOnly || !m_list->GetSelectedObjects(objects))
        return;
    const std::string text = m_list->GetItemText(m_list->GetNextItem(-1, LVNI_SELECTED), 0);
    m_assistant.RemoveLinks(objects);
    ApplyView();
    SelectObject(objects.front(), text);
}

void CDlgManager::OnShowPage()
{
    const int row = m_list->GetNextItem(-1, LVNI_SELECTED);
    if (row >= 0) {
        // The link, the file and the developer follow the name (and the group).
        const int first = m_list->Category() == 1 ? 2 : 1;
        THelpRef page;
        page.m_strLink = m_list->GetItemText(row, first);
        page.m_strFileName = m_list->GetItemText(row, first + 1);
        page.m_strDevID = m_list->GetItemText(row, first + 2);
        quorguide::ShowPage(m_assistant, page);
    }
    m_list->setFocus();
}

void CDlgManager::OnContents()
{
    CDlgContents(m_database, m_errors, CDlgContents::Browsing, m_category, this).DoModal();
    m_list->setFocus();
}

void CDlgManager::OnFiles()
{
    CDlgChmFiles(m_database, m_errors, this).DoModal();
    m_list->setFocus();
}

int CDlgManager::SelectObject(const TESObject& object, const std::string& text)
{
    int found = -1;
    std::vector<TESObject> objects;
    for (;;) {
        if (m_list->GetSelectedObjects(objects) && objects.front().IsEqualES(object))
            return m_list->GetNextItem(-1, LVNI_SELECTED);
        found = m_list->Find(text.c_str(), 0, found, true, 1);
        if (found < 0)
            return -1;
    }
}

int CDlgManager::FindTopic(const THelpRef& reference)
{
    return m_list ? quorguide::FindPageRow(*m_list, m_list->Category() == 1 ? 2 : 1, reference)
                  : -1;
}
