// The access-rights manager window.
#include "CDlgMain_p.h"

#include "CDlgCopy_p.h"
#include "CPageCommon_p.h"
#include "CPagePriviledgedRoles_p.h"
#include "gatehouse/Exports.h"
#include "gatehouse/LibraryFrame.h"

#include <quorcore/CTab.h>

#include <QEvent>
#include <text/Format.h>
#include <ui/MessageBoxStyles.h>

#include <QMenuBar>

// Shows two tabs with one live page at a time and runs two menu commands against it. CreatePage
// builds the page of the selected tab and hands it to the tab control; DestroyPage must undo that
// before another page is made, the window closes or the object goes. PlacePage keeps the page over
// the tab's area when the window or the current tab widget changes. Commands look at the page's
// type to learn whether its lists need reloading.
CDlgMain::CDlgMain(QWidget* parent, int type, const char* object)
    : CSizingDialog(169, parent), m_type(type), m_object(object ? object : "")
{
}

CDlgMain::~CDlgMain()
{
    // The tab control is a child widget and still exists here, so it can be told to drop the page
    // before the page dies.
    DestroyPage();
}

bool CDlgMain::OnInitDialog()
{
    m_tab = dynamic_cast<CTab*>(GetDlgItem(1057));
    // The menu bar takes the top of the window; the template's controls move below it.
    m_menu = new QMenuBar(this);
    QMenu* actions = m_menu->addMenu(QStringLiteral("&Действия"));
    actions->addAction(QStringLiteral("&Копирование набора прав"), this,
                       [this] { OnMenuCommand(CommandCopy); });
    actions->addAction(QStringLiteral("Удаление &мусора"), this,
                       [this] { OnMenuCommand(CommandGarbage); });
    const int height = m_menu->sizeHint().height();
    m_menu->setGeometry(0, 0, width(), height);
    if (m_tab)
        m_tab->move(m_tab->x(), m_tab->y() + height);
    setMinimumSize(width(), this->height() + height);
    resize(width(), this->height() + height);
    m_rcMargins.setTop(m_rcMargins.top() + height);
    CSizingDialog::OnInitDialog();
    if (m_tab) {
        m_tab->InsertItem(0, "Настройка прав");
        m_tab->InsertItem(1, "Привилегированные роли");
        m_tab->SetCurSel(0);
        for (int index = 0; index < m_tab->count(); ++index)
            m_tab->widget(index)->installEventFilter(this);
        // Connected after the tabs are filled and the first is selected; those steps could
        // otherwise build pages early. The first page is therefore made by the explicit CreatePage
        // below.
        QObject::connect(m_tab, &QTabWidget::currentChanged, this, [this] {
            DestroyPage();
            CreatePage();
        });
    }
    CreatePage();
    return true;
}

void CDlgMain::InitPanel()
{
    static_cast<CPanel*>(Root())->AddControl(m_tab, LinkNear, LinkNear, LinkFar, LinkFar);
}

void CDlgMain::SelectTab(int index)
{
    if (m_tab)
        m_tab->SetCurSel(index);
}

void CDlgMain::CreatePage()
{
    const int index = m_tab ? m_tab->GetCurSel() : -1;
    if (index == 0)
        m_page = std::make_unique<CPageCommon>(this, 0, m_type, m_object.c_str());
    else if (index == 1)
        m_page = std::make_unique<CPagePriviledgedRoles>(this);
    else {
        gatehouse::MessageBox("Invalid m_TabControl selected item!", this, nullptr, MB_ICONERROR);
        return;
    }
    // A page that cannot be created is dropped, leaving the tab empty and m_page null, which the
    // other methods check for.
    if (!m_page->Create(this)) {
        m_page.reset();
        return;
    }
    m_tab->SetChildDialog(m_page.get());
    PlacePage();
}

void CDlgMain::PlacePage()
{
    if (!m_page || !m_tab)
        return;
    m_page->setGeometry(m_tab->GetPageRect());
    m_page->show();
}

void CDlgMain::DestroyPage()
{
    if (!m_page)
        return;
    // Detached first, so the tab control does not keep a pointer to a deleted page.
    if (m_tab)
        m_tab->SetChildDialog(nullptr);
    m_page.reset();
}

void CDlgMain::resizeEvent(QResizeEvent* event)
{
    CSizingDialog::resizeEvent(event);
    // A resize can arrive before OnInitDialog has made the menu.
    if (m_menu)
        m_menu->setGeometry(0, 0, width(), m_menu->height());
    PlacePage();
    update();
}

bool CDlgMain::eventFilter(QObject* watched, QEvent* event)
{
    if ((event->type() == QEvent::Resize || event->type() == QEvent::Move) && m_tab &&
        watched == m_tab->currentWidget())
        PlacePage();
    return CSizingDialog::eventFilter(watched, event);
}

void CDlgMain::OnCancel()
{
    DestroyPage();
    CSizingDialog::OnCancel();
}

void CDlgMain::OnMenuCommand(std::uint32_t id)
{
    // Null while the roles tab is shown: copying is then refused, but garbage collection still
    // runs and just skips the reload.
    auto* common = dynamic_cast<CPageCommon*>(m_page.get());
    if (id == CommandCopy) {
        if (!common) {
            gatehouse::MessageBox(text::Format("Для исполнения команды переключитесь в закладку "
                                               "'%s'!",
                                               "Настройка прав"),
                                  this, nullptr, MB_ICONERROR);
            return;
        }
        bool registered = false;
        const bool copied = CopyPermissionsDialog(this, common->GetMode() == 0, registered);
        if (common->GetMode() == 1)
            common->ReloadPolicies();
        // Independent of copied: users may have been registered although the copy failed.
        if (registered)
            common->ReloadUsers();
        if (copied)
            common->ReloadFunctions();
    } else if (id == CommandGarbage) {
        if (xCollectGarbage(gatehouse::CurrentConnection(), this) && common)
            common->ReloadUsers();
    }
}
