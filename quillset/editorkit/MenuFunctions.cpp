// The library's colour menu and the status bar's update pass.
#include "quillset/MenuFunctions.h"

#include "EditorMenus_p.h"
#include "QuillsetResources_p.h"

#include <ui/CStatusBar.h>
#include <ui/MenuResources.h>
#include <ui/Resources.h>

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>

namespace {

// The window system's default palette of 20 colours.
constexpr COLORREF DefaultPalette[20] = {
    RGB(0, 0, 0),       RGB(128, 0, 0),     RGB(0, 128, 0),     RGB(128, 128, 0),
    RGB(0, 0, 128),     RGB(128, 0, 128),   RGB(0, 128, 128),   RGB(192, 192, 192),
    RGB(192, 220, 192), RGB(166, 202, 240), RGB(255, 251, 240), RGB(160, 160, 164),
    RGB(128, 128, 128), RGB(255, 0, 0),     RGB(0, 255, 0),     RGB(255, 255, 0),
    RGB(0, 0, 255),     RGB(255, 0, 255),   RGB(0, 255, 255),   RGB(255, 255, 255),
};

// The palette entry of each command from 18340 on; grey comes before silver.
constexpr int PaletteEntries[16] = {0, 1, 2, 3, 4, 5, 6, 12, 7, 13, 14, 15, 16, 17, 18, 19};

}

CColorMenu::CColorMenu(QWidget* parent)
    : quorkit::CColorMenu(parent, FirstCommand, LastCommand, quillset::Resources(), GetColor)
{
}

CColorMenu::~CColorMenu() = default;

COLORREF CColorMenu::GetColor(std::uint32_t id)
{
    if (id >= FirstCommand && id < AutomaticCommand)
        return DefaultPalette[PaletteEntries[id - FirstCommand]];
    return GetSysColor(COLOR_WINDOWTEXT);
}

std::uint32_t CColorMenu::CommandOf(const QAction* action)
{
    return CommandInRange(action, FirstCommand, LastCommand);
}

CStatusCmdUI::CStatusCmdUI(CStatusBar& bar, std::uint32_t id, int index, int count)
    : CCmdUI(id), m_bar(bar)
{
    m_nIndex = index;
    m_nIndexMax = count;
}

void CStatusCmdUI::Enable(bool on)
{
    CCmdUI::Enable(on);
    const std::uint32_t style = m_bar.GetPaneStyle(m_nIndex) & ~SBPS_DISABLED;
    m_bar.SetPaneStyle(m_nIndex, on ? style : style | SBPS_DISABLED);
}

void CStatusCmdUI::SetCheck(int check)
{
    const std::uint32_t style = m_bar.GetPaneStyle(m_nIndex) & ~SBPS_POPOUT;
    m_bar.SetPaneStyle(m_nIndex, check ? style | SBPS_POPOUT : style);
}

void CStatusCmdUI::SetText(std::string_view text)
{
    m_bar.SetPaneText(m_nIndex, std::string(text));
}

void OnUpdateStatusBar(ui::CommandRouter* target, CStatusBar* bar)
{
    if (!bar)
        bar = ui::MessageBar();
    if (!bar || !target)
        return;
    const int count = bar->GetCount();
    for (int i = 0; i < count; ++i) {
        CStatusCmdUI state(*bar, bar->GetItemID(i), i, count);
        state.DoUpdate(*target, false);
    }
}

bool quillset::RouteAcceleratorKey(const std::vector<ui::Accelerator>& table,
                                   ui::CommandRouter& router, const QKeyEvent& event)
{
    const std::uint32_t command = ui::AcceleratorCommand(table, event);
    if (!command)
        return false;
    router.UpdateCommand(command, false);
    if (router.Action(command).isEnabled())
        router.Route(command);
    return true;
}

void quillset::PopUpContextMenu(QWidget& owner, std::uint32_t menuId, ui::CommandRouter& router,
                                const QContextMenuEvent& event)
{
    CSetResourceHandle resources(&quillset::Resources());
    std::vector<ui::MenuItem> items;
    if (!ui::LoadMenuTemplate(menuId, items) || items.empty())
        return;
    QMenu popup(&owner);
    ui::BuildMenu(popup, items.front().items, router);
    OnUpdateMenu(&router, &popup);
    const QPoint at = event.reason() == QContextMenuEvent::Keyboard
                          ? owner.mapToGlobal(QPoint(5, 5))
                          : event.globalPos();
    popup.exec(at);
}
