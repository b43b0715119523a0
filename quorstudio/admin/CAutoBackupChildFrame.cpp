// The automatic backups window: its tabs, their lists loaded on first visit, and the
// active tab and placement kept in the profile.
#include "admin/CAutoBackupChildFrame.h"

#include "admin/CListAutoBkpModules.h"

#include <quorcore/CConfigProfile.h>
#include <shelfwork/CListAutoBkp.h>
#include <shelfwork/LibraryFrame.h>
#include <ui/QtText.h>
#include <ui/WindowPlacement.h>

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabWidget>
#include <QVBoxLayout>

namespace admin {

namespace {

constexpr char Section[] = "CAutoBackupChildFrame";
constexpr char ActiveKey[] = "AutoBackupActiveList";
constexpr char PlacementKey[] = "Window_Placenent";
constexpr const char* TabLabels[] = {"Базовые Объекты", "Объекты Замещения", "Доп. Сегменты",
                                     "Модули"};

// A tab's page: the list fills it.
QWidget* Page(CListAutoBkp& list)
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(&list);
    return page;
}

}

CAutoBackupChildFrame::CAutoBackupChildFrame(QWidget* parent)
    : QWidget(parent), m_tabs(new QTabWidget(this)), m_baseObjects(new CListAutoBkpBaseObjects),
      m_substObjects(new CListAutoBkpSubstObjects), m_extSegments(new CListAutobackupExtSegments),
      m_modules(new CListAutoBkpModules)
{
    setWindowTitle(QStringLiteral("Менеджер Архива"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tabs);
    for (int n = 0; n < TabCount; ++n) {
        CListAutoBkp* list = List(n);
        m_tabs->addTab(Page(*list), ui::ToQString(TabLabels[n]));
        list->Init();
        list->InitMenu();
    }
    int active = 0;
    if (CConfigProfile* profile = GetAppConfigProfile())
        active = profile->ReadResourceProfileLong(Section, ActiveKey, 0);
    if (active < 0 || active >= TabCount)
        active = 0;
    m_tabs->setCurrentIndex(active);
    InitTabList(active);
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int n) { InitTabList(n); });
}

CAutoBackupChildFrame::~CAutoBackupChildFrame()
{
    StoreState();
}

CListAutoBkp* CAutoBackupChildFrame::List(int n) const
{
    switch (n) {
    case 0:
        return m_baseObjects;
    case 1:
        return m_substObjects;
    case 2:
        return m_extSegments;
    case 3:
        return m_modules;
    default:
        return nullptr;
    }
}

void CAutoBackupChildFrame::InitTabList(int n)
{
    CListAutoBkp* list = List(n);
    if (!list || IsTabInitialized(n))
        return;
    list->InitProfileParams("");
    m_initialized |= 1u << n;
}

bool CAutoBackupChildFrame::IsTabInitialized(int n) const
{
    return n >= 0 && n < 32 && (m_initialized & (1u << n)) != 0;
}

void CAutoBackupChildFrame::ResetTabInitialized(int n)
{
    if (n >= 0 && n < 32)
        m_initialized &= ~(1u << n);
}

bool CAutoBackupChildFrame::RestoreWindowPlacement(QMdiSubWindow& window)
{
    CConfigProfile* profile = GetAppConfigProfile();
    std::vector<std::uint8_t> bytes;
    ui::WindowPlacement placement;
    if (!profile || !profile->ReadResourceProfileStruct(Section, PlacementKey, bytes)
        || !placement.FromBytes(bytes))
        return false;
    ui::SetWindowPlacement(window, placement);
    if (placement.showCmd == ui::WindowPlacement::ShowMaximized)
        window.showMaximized();
    return true;
}

void CAutoBackupChildFrame::StoreState()
{
    if (m_stored)
        return;
    m_stored = true;
    CConfigProfile* profile = GetAppConfigProfile();
    if (!profile)
        return;
    if (auto* window = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        const auto bytes = ui::GetWindowPlacement(*window).ToBytes();
        profile->WriteResourceProfileStruct(Section, PlacementKey, {bytes.begin(), bytes.end()});
    }
    const int active = m_tabs->currentIndex();
    profile->WriteResourceProfileLong(Section, ActiveKey, active < 0 ? 0 : active);
}

}
