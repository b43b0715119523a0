// The document of an MDI report window and the menu it gives its frame.
#include <quorprintout/CCRReportDoc.h>

#include "QuorPrintoutResources_p.h"

#include <ui/MainWindow.h>
#include <ui/MenuResources.h>
#include <ui/Resources.h>

#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace {

constexpr std::uint32_t ReportMenuId = 7007;

// Copies the items of a menu: the same command actions, sub-menus copied as menus of
// their own, so the copy can change without changing the main window's menu.
void CopyItems(const QList<QAction*>& items, QMenu& into)
{
    for (QAction* item : items) {
        if (QMenu* popup = item->menu()) {
            QMenu* copy = into.addMenu(popup->title());
            CopyItems(popup->actions(), *copy);
        } else {
            into.addAction(item);
        }
    }
}

QMenuBar* MainMenuBar()
{
    auto* mainWindow = qobject_cast<QMainWindow*>(ui::MainWindow());
    return mainWindow ? qobject_cast<QMenuBar*>(mainWindow->menuWidget()) : nullptr;
}

}

CCRReportDoc::CCRReportDoc() = default;

CCRReportDoc::~CCRReportDoc() = default;

QMenu* CCRReportDoc::GetDefaultMenu(ui::CommandRouter& router)
{
    if (m_menu)
        return m_menu.get();
    QMenuBar* mainMenu = MainMenuBar();
    if (!mainMenu || mainMenu->actions().isEmpty())
        return nullptr;
    m_menu = std::make_unique<QMenu>();
    CopyItems(mainMenu->actions(), *m_menu);

    CSetResourceHandle resources(&quorprintout::Resources());
    std::vector<ui::MenuItem> items;
    if (ui::LoadMenuTemplate(ReportMenuId, items)) {
        QMenu shared;
        ui::BuildMenu(shared, items, router);
        QList<QAction*> existing = m_menu->actions();
        QAction* before = existing.size() > 1 ? existing[1] : nullptr;
        for (QAction* item : shared.actions()) {
            if (QMenu* popup = item->menu()) {
                // The built popups belong to `shared`: give them to the document's menu.
                popup->setParent(m_menu.get(), popup->windowFlags());
                m_menu->insertMenu(before, popup);
            } else {
                m_menu->insertAction(before, item);
            }
        }
    }
    return m_menu.get();
}

bool CCRReportDoc::SaveModified()
{
    return true;
}

bool CCRReportDoc::DoSave(const char*, bool)
{
    return true;
}

bool CCRReportDoc::OnSaveDocument(const char*)
{
    return true;
}
