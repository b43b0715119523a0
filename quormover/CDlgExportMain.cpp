// The export wizard and its page collection.
#include "quormover/CDlgExportMain.h"

#include "quormover/CExpManager.h"
#include "quormover/ExportPages.h"

#include "MoverResources_p.h"

#include <text/Format.h>
#include <ui/CStatusBar.h>
#include <ui/DialogTemplate.h>
#include <ui/IdleUpdate.h>
#include <ui/MessageBoxStyles.h>
#include <ui/QtText.h>
#include <ui/Resources.h>

#include <QKeyEvent>
#include <QListWidget>


namespace {

constexpr const char* SettingsSection = "DlgExport";
constexpr const char* PageKey = "DlgExportSelPage";
constexpr int SettingLength = 2048;
constexpr int PageNameRowHeight = 20;
// The order must match the order in which CreatePages adds the pages, because a row's number in
// the page list is used as the index of its page.
constexpr std::uint32_t PageNameIds[] = {27001, 27002, 27003, 27004, 27005};

}

// The pages.

CDlgPageCommon::CDlgPageCommon(std::uint32_t templateId, CExpManager* context)
    : CDialog(templateId, nullptr), m_pContext(context)
{
}

CDlgPageCommon::~CDlgPageCommon() = default;

// A page that does not override this leaves the text alone. ContinueModal passes empty strings, so
// its pane is then blank.
void CDlgPageCommon::GetPaneText(std::string&) {}

void CDlgPageCommon::GetPageTitle(std::string&) {}

// Qt hands an ignored key event to the parent widget. Accepting Enter stops it here, before it can
// reach the wizard and press a default button there.
void CDlgPageCommon::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter inside a page runs the page's OK, which does nothing.
        event->accept();
        return;
    default:
        // Escape and the rest go on to the wizard.
        event->ignore();
    }
}

// The collection.

CArrayPages::CArrayPages(CExpManager* context) : m_pContext(context) {}

CArrayPages::~CArrayPages() = default;

// Gives null for an index out of range, including the -1 that CurrentPage returns when nothing is
// selected. The callers rely on this instead of checking for themselves.
CDlgPageCommon* CArrayPages::Page(int i) const
{
    return InRange(i) ? GetAt(static_cast<std::size_t>(i)) : nullptr;
}

// Adds all five pages, then builds them one by one on the frame's rectangle. InitPage runs last
// since it needs the page's controls. If the third page fails, the first two stay built and the
// rest are never created; the collection still owns all five until DeletePages.
bool CArrayPages::CreatePages(QWidget* parent, const QRect& rect)
{
    Add(std::make_unique<CDlgPageHeader>(m_pContext));
    Add(std::make_unique<CDlgPageOptions>(m_pContext));
    Add(std::make_unique<CDlgPageInstallObjects>(m_pContext));
    Add(std::make_unique<CDlgPageDeleteObjects>(m_pContext));
    Add(std::make_unique<CDlgPageExtended>(m_pContext));
    for (const auto& page : *this) {
        if (!page->Create(parent))
            return false;
        page->hide();
        page->setFixedSize(rect.size());
        page->move(rect.topLeft());
        page->InitPage();
    }
    return true;
}

// Hiding all pages first leaves at most one visible; an invalid index leaves none.
void CArrayPages::ShowPage(int i)
{
    for (const auto& page : *this)
        page->hide();
    if (CDlgPageCommon* page = Page(i))
        page->show();
}

bool CArrayPages::UpdateData(bool saveAndValidate)
{
    bool done = true;
    // The call stands left of && so that it is made for every page: when the second page fails,
    // the other pages still exchange their data and only the result turns false.
    for (const auto& page : *this)
        done = page->UpdateData(saveAndValidate) && done;
    return done;
}

void CArrayPages::UpdateControls()
{
    for (const auto& page : *this)
        page->UpdateControls();
}

void CArrayPages::Clear()
{
    for (const auto& page : *this)
        page->ClearPage();
}

void CArrayPages::SaveSettings()
{
    for (const auto& page : *this)
        page->SaveSettings();
}

void CArrayPages::LoadSettings()
{
    // The selections are loaded before the pages, so that a page's LoadSettings finds them in the
    // context.
    m_pContext->m_selections.Load();
    for (const auto& page : *this)
        page->LoadSettings();
}

// The reverse order of LoadSettings: the pages first write to the context, then the selections are
// saved with what they wrote.
void CArrayPages::Apply()
{
    for (const auto& page : *this)
        page->ApplyToContext();
    m_pContext->m_selections.Save();
}

void CArrayPages::GetPaneText(int i, std::string& text)
{
    if (CDlgPageCommon* page = Page(i))
        page->GetPaneText(text);
}

void CArrayPages::GetPageTitle(int i, std::string& text)
{
    if (CDlgPageCommon* page = Page(i))
        page->GetPageTitle(text);
}

// The wizard.

CDlgExportMain::CDlgExportMain(CExpManager& context)
    : CDialog(TemplateId, context.InOut().m_pParentWnd), m_pages(&context), m_context(context)
{
}

CDlgExportMain::~CDlgExportMain()
{
    // Goes first because the handler runs ContinueModal, which walks the pages deleted next.
    ui::UnregisterIdleHandler(this);
    // The pages are the dialog's children: they go before the dialog does.
    m_pages.DeletePages();
}

// The handler is active only around the modal loop, where it refreshes the pages and the status
// bar in idle time.
int CDlgExportMain::DoModal()
{
    CSetResourceHandle resources(&quormover::Resources());
    ui::RegisterIdleHandler(this, [this] { ContinueModal(); });
    const int result = CDialog::DoModal();
    ui::UnregisterIdleHandler(this);
    return result;
}

bool CDlgExportMain::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Made and connected once; a further run of the dialog only refills it, so a row change never
    // calls ShowPage twice.
    if (!m_pageList) {
        m_pageList = new QListWidget(this);
        m_pageList->setSelectionMode(QAbstractItemView::SingleSelection);
        m_pageList->setUniformItemSizes(true);
        connect(m_pageList, &QListWidget::currentRowChanged, this,
                [this](int row) { m_pages.ShowPage(row); });
    }
    ui::SubclassDlgItem(*m_pageList, *this, PageListId);
    m_pageList->clear();
    for (const std::uint32_t id : PageNameIds) {
        // Passing the list to the constructor appends the item and makes the list its owner.
        auto* item = new QListWidgetItem(ui::ToQString(quormover::LoadString(id)), m_pageList);
        item->setSizeHint(QSize(0, PageNameRowHeight));
    }

    QRect frame;
    if (QWidget* bounds = GetDlgItem(FrameId))
        frame = bounds->geometry();
    // Without this a second run would add five more pages behind the old ones, and the rows would
    // still show the old ones.
    m_pages.DeletePages();
    if (!m_pages.CreatePages(this, frame)) {
        // Ends as cancelled once the modal loop runs; nothing is loaded.
        QMetaObject::invokeMethod(this, [this] { EndDialog(IDCANCEL); }, Qt::QueuedConnection);
        return false;
    }
    m_pages.LoadSettings();

    int page = quormover::SettingNumber(
        m_context.ReadSetting(SettingsSection, PageKey, SettingLength));
    // A stored number that fits no row opens the first page, for instance the -1 that OnOK writes
    // when no row was selected.
    if (page < 0 || page >= m_pageList->count())
        page = 0;
    SelectPage(page);

    delete m_statusBar;
    m_statusBar = new CStatusBar(this);
    const std::uint32_t ids[] = {LinePaneId, MessagePaneId};
    m_statusBar->SetIndicators(ids, 2);
    m_statusBar->SetPaneStyle(0, SBPS_NORMAL);
    m_statusBar->SetPaneStyle(1, SBPS_STRETCH);
    m_statusBar->setSizeGripEnabled(false);
    constexpr int barHeight = 20;
    m_statusBar->setGeometry(0, height() - barHeight, width(), barHeight);
    m_statusBar->show();
    ContinueModal();
    return true;
}

// Setting the row shows the page through currentRowChanged, but Qt sends that signal only when the
// row really changes. The direct call covers the case where the row was already current.
void CDlgExportMain::SelectPage(int i)
{
    if (m_pageList && i >= 0 && i < m_pageList->count())
        m_pageList->setCurrentRow(i);
    m_pages.ShowPage(i);
}

// Goes by the selected row, not the current one, and gives -1 when there is no list or no
// selection.
int CDlgExportMain::CurrentPage() const
{
    if (!m_pageList)
        return -1;
    const QList<QListWidgetItem*> selected = m_pageList->selectedItems();
    return selected.isEmpty() ? -1 : m_pageList->row(selected.front());
}

void CDlgExportMain::ContinueModal()
{
    if (!isVisible())
        return;
    // Reads the controls into the pages first, so that UpdateControls works with what the user has
    // entered by now.
    m_pages.UpdateData(true);
    m_pages.UpdateControls();
    if (m_statusBar) {
        const int page = CurrentPage();
        std::string line;
        std::string title;
        m_pages.GetPaneText(page, line);
        m_pages.GetPageTitle(page, title);
        m_statusBar->SetPaneText(0, line);
        m_statusBar->SetPaneText(1, title);
    }
}

void CDlgExportMain::OnCommand(int id)
{
    // Clears every page, not only the one shown. Other ids are ignored here.
    if (id == ClearId)
        m_pages.Clear();
}

void CDlgExportMain::OnOK()
{
    // Reads the controls once more, because input since the last idle turn may not have reached
    // the pages yet. The settings and the context below are written from these values.
    m_pages.UpdateData(true);
    m_pages.SaveSettings();
    m_context.WriteSetting(SettingsSection, PageKey,
                           text::Format("%d", CurrentPage()).c_str());
    // Must come before the dialog closes: whoever called DoModal finds the choices in the context
    // as soon as it returns.
    m_pages.Apply();
    CDialog::OnOK();
}
