// The contents of the stored help files, to choose a page from or to look through.
#include <quorguide/CDlgContents.h>

#include <quorguide/CDlgAbout.h>
#include <quorguide/HelpLists.h>
#include <quorguide/QuorGuide.h>

#include "HelpDialogs_p.h"
#include "QuorGuideResources_p.h"

#include <quorcore/CPanel.h>

#include <ui/DialogTemplate.h>
#include <ui/MessageBox.h>
#include <ui/MessageBoxStyles.h>
#include <ui/QtText.h>
#include <ui/Resources.h>

#include <QApplication>

namespace {

constexpr std::uint32_t DialogId = 132;
constexpr std::uint32_t MenuId = 7019;
constexpr std::uint32_t AcceleratorsId = 137;
constexpr std::uint32_t ToolBarId = 7039;
constexpr std::uint32_t NormalBitmapId = 7044;
constexpr std::uint32_t HotBitmapId = 7045;

}

CDlgContents::CDlgContents(CDatabase* database, CErrorHandler* errors, int mode, int category,
                           QWidget* parent)
    : CDlgChoiceHelp(DialogId, MenuId, parent, &m_assistant, ListId, category), m_mode(mode),
      m_database(database), m_errors(errors),
      m_assistant(database, errors, nullptr)
{
    LoadAccelerators(AcceleratorsId);
    ui::CommandRouter& router = Router();
    router.OnCommand(TakeCommand, [this] { OnTake(); });
    router.OnCommand(ShowPageCommand, [this] { OnShowPage(); });
    router.OnCommand(ClearCommand, [this] { OnClear(); });
    router.OnCommand(AboutCommand, [this] { CDlgAbout(this).DoModal(); });
    const auto selected = [this] { return m_list && m_list->GetSelectedCount() > 0; };
    router.OnUpdate(TakeCommand, [this, selected](CCmdUI& state) {
        state.Enable(m_mode == Choosing && selected());
    });
    router.OnUpdate(ClearCommand, [this, selected](CCmdUI& state) {
        state.Enable(m_mode == Browsing && selected());
    });
    router.OnUpdate(ShowPageCommand, [selected](CCmdUI& state) { state.Enable(selected()); });

    WireChoices({
        {BaseObjectsCommand, true, 0}, {SubstObjectsCommand, true, 1},
        {LinkedCommand, false, 1}, {NotLinkedCommand, false, 2}, {AnyLinkCommand, false, 0},
    });
}

CDlgContents::~CDlgContents() = default;

CListBase* CDlgContents::GetMainList()
{
    return m_list;
}

CListContents* CDlgContents::List() const
{
    return m_list;
}

CComboHelpFiles* CDlgContents::Files() const
{
    return m_files;
}

void CDlgContents::DoDataExchange(CDataExchange* pDX)
{
    if (pDX->m_bSaveAndValidate)
        return;
    if (!m_list) {
        m_list = new CListContents(m_database, m_errors, this);
        m_files = new CComboHelpFiles(m_database, m_errors, this);
        // A double click takes the page, in either mode; with Shift it shows the page.
        connect(m_list, &QAbstractItemView::doubleClicked, this, [this] {
            if (QApplication::keyboardModifiers() & Qt::ShiftModifier)
                Router().Route(ShowPageCommand);
            else
                OnTake();
        });
        connect(m_files, &QComboBox::activated, this, [this] { ApplyView(); });
    }
    ui::SubclassDlgItem(*m_list, *this, ListId);
    ui::SubclassDlgItem(*m_files, *this, FilesId);
    ExchangeChoiceBoxes(m_list, 2, CategoryId, LinkId);
}

void CDlgContents::InitPanel()
{
    if (auto* panel = dynamic_cast<CPanel*>(m_pRoot.get()))
        quorguide::AnchorControls(*panel, *this, m_list);
}

bool CDlgContents::OnInitDialog()
{
    if (!CDlgChoiceHelp::OnInitDialog())
        return false;
    m_list->SetSingleSelection(true);
    m_files->Init();
    m_files->ResetData(0);
    m_categories->Fill();
    m_categories->setCurrentIndex(m_category);
    m_links->Fill();
    m_assistant.SetOwner(this);
    m_list->Init();
    m_linkMode = 0;
    m_list->SetView(nullptr, m_linkMode, m_category);
    CreateToolBar(ToolBarId, NormalBitmapId, HotBitmapId);
    m_list->setFocus();
    return false;
}

void CDlgContents::ApplyView()
{
    if (!m_list)
        return;
    const int index = m_files ? m_files->currentIndex() : -1;
    const std::string file = index > 0 ? ui::FromQString(m_files->itemText(index)) : "";
    if (m_categories)
        m_categories->setCurrentIndex(m_category);
    if (m_links)
        m_links->setCurrentIndex(m_linkMode);
    m_list->SetView(index > 0 ? file.c_str() : nullptr, m_linkMode, m_category);
    m_list->setFocus();
}

void CDlgContents::OnTake()
{
    THelpRef page;
    if (!m_list || !m_list->GetSelectedTopic(page))
        return;
    m_result = page;
    EndDialog(IDOK);
}

void CDlgContents::OnShowPage()
{
    THelpRef page;
    if (m_list && m_list->GetSelectedTopic(page))
        // The developer id comes from the stored files (the user chooses among several).
        quorguide::ShowPage(m_assistant, page);
    if (m_list)
        m_list->setFocus();
}

void CDlgContents::OnClear()
{
    if (!m_files || !m_list)
        return;
    if (m_files->GetCurData() <= 0) {
        CSetResourceHandle resources(&quorguide::Resources());
        ui::AppMessageBox("Необходимо выбрать отдельный файл помощи.",
                          MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    const std::string file = ui::FromQString(m_files->currentText());
    if (m_assistant.ClearContents(file.c_str())) {
        m_files->ResetData(0);
        ApplyView();
    }
}

int CDlgContents::FindTopic(const THelpRef& reference)
{
    return m_list ? quorguide::FindPageRow(*m_list, 1, reference) : -1;
}
