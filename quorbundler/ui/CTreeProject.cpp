// The project tree: nodes and their pages, projects created, opened, re-read and saved.
#include "quorbundlerui/CTreeProject.h"

#include "BundlerUi_p.h"
#include "quorbundlerui/CListEx.h"
#include "quorbundlerui/CPageCommon.h"
#include "quorbundlerui/CQuorBundlerDlg.h"

#include <quorbundler/ProjectItems.h>
#include <quorbundler/TPath.h>
#include <quorcore/CErrorHandler.h>

#include <text/Format.h>
#include <ui/CWaitCursor.h>
#include <ui/CommandRouter.h>
#include <ui/MenuResources.h>
#include <ui/MessageBoxStyles.h>
#include <ui/QtText.h>
#include <ui/Resources.h>

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QTimer>

#include <algorithm>

CTreeProject::CTreeProject(QWidget* parent)
    : QTreeWidget(parent), m_router(std::make_unique<ui::CommandRouter>(*this))
{
    setHeaderHidden(true);
    setColumnCount(1);
    setIconSize(QSize(16, 16));
    connect(this, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current, QTreeWidgetItem* previous) {
                OnSelectionChanged(current, previous);
            });
    m_router->OnCommand(bundlerui::ID_TREE_REFRESH, [this] { Refresh(); });
    std::vector<ui::Accelerator> keys;
    CSetResourceHandle resources(&bundlerui::Resources());
    if (ui::LoadAccelerators(144, keys)) {
        // The keys reach the selected page's commands first, then the tree's.
        for (const ui::Accelerator& key : keys) {
            auto* action = new QAction(this);
            action->setShortcut(ui::KeySequenceOf(key.flags, key.key));
            action->setShortcutContext(Qt::WidgetShortcut);
            const std::uint32_t command = key.command;
            connect(action, &QAction::triggered, this, [this, command] {
                CPageCommon* page = SelectedPage();
                ui::CommandRouter& router = page ? page->Router() : *m_router;
                if (router.UpdateCommand(command, true) && router.Action(command).isEnabled())
                    router.Route(command);
            });
            addAction(action);
        }
    }
}

CTreeProject::~CTreeProject()
{
    m_bClearing = true;
    clear();
    m_pages.clear();
}

void CTreeProject::Init(CQuorBundlerDlg* mainWindow)
{
    m_pMainWindow = mainWindow;
    ShowEmpty();
}

void CTreeProject::ClearAll()
{
    if (CPageCommon* page = SelectedPage())
        page->DestroyPage();
    m_bClearing = true;
    clear();
    m_bClearing = false;
    m_pages.clear();
}

void CTreeProject::ShowEmpty()
{
    ClearAll();
    m_strProjectPath.clear();
    AddPage(std::make_unique<CPageEmptyTree>(m_pMainWindow), nullptr);
    setCurrentItem(topLevelItem(0));
}

CPageCommon* CTreeProject::AddPage(std::unique_ptr<CPageCommon> page, QTreeWidgetItem* parent)
{
    CPageCommon* added = page.get();
    m_pages.push_back(std::move(page));
    added->AddToTree(*this, parent);
    return added;
}

CPageCommon* CTreeProject::PageOf(QTreeWidgetItem* node) const
{
    if (!node)
        return nullptr;
    return reinterpret_cast<CPageCommon*>(node->data(0, Qt::UserRole).value<quintptr>());
}

CPageCommon* CTreeProject::SelectedPage() const
{
    return PageOf(currentItem());
}

void CTreeProject::DeleteNode(QTreeWidgetItem* node)
{
    if (!node)
        return;
    std::vector<QTreeWidgetItem*> doomed{node};
    for (std::size_t i = 0; i < doomed.size(); ++i)
        for (int child = 0; child < doomed[i]->childCount(); ++child)
            doomed.push_back(doomed[i]->child(child));
    for (QTreeWidgetItem* item : doomed)
        if (CPageCommon* page = PageOf(item))
            page->DestroyPage();
    m_bClearing = true;
    delete node;
    m_bClearing = false;
    std::erase_if(m_pages, [&](const auto& page) {
        return std::find(doomed.begin(), doomed.end(), page->Node()) != doomed.end();
    });
    if (CPageCommon* page = SelectedPage())
        page->ShowPage();
}

void CTreeProject::DeleteNodeLater(QTreeWidgetItem* node)
{
    CPageCommon* page = PageOf(node);
    QTimer::singleShot(0, this, [this, node, page] {
        // The tree may have been built anew meanwhile: only a node it still holds goes.
        const bool held = std::any_of(m_pages.begin(), m_pages.end(), [&](const auto& owned) {
            return owned.get() == page && owned->Node() == node;
        });
        if (held)
            DeleteNode(node);
    });
}

void CTreeProject::OnSelectionChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous)
{
    if (m_bClearing)
        return;
    if (CPageCommon* page = PageOf(previous)) {
        page->DestroyPage();
        previous->setIcon(0, bundlerui::TreeIcon(page->GetItem()->GetImage()));
    }
    if (CPageCommon* page = PageOf(current)) {
        current->setIcon(0, bundlerui::TreeIcon(page->GetItem()->GetSelectedImage()));
        page->Router().SetNext(m_router.get());
        page->ShowPage();
    }
}

std::string CTreeProject::GetProjectFolder() const
{
    return TPath(m_strProjectPath).Folder();
}

bool CTreeProject::NewProject(const std::string& location, const std::string& name)
{
    std::string path;
    const TErrState state = CreateProjectFiles(location, name, path);
    if (path.empty()) {
        m_pMainWindow->Errors().ErrMessageBox(state.m_text, this, nullptr, MB_ICONSTOP);
        return false;
    }
    if (!state.IsOk())
        m_pMainWindow->Errors().ErrMessageBox(state.m_text, this, nullptr, MB_ICONSTOP);
    CListFiles::ClearClipboard();
    m_strProjectPath = path;
    BuildTree();
    m_pMainWindow->AfterOpen(path);
    return true;
}

bool CTreeProject::OpenProject(const std::string& path)
{
    return Open(path, false);
}

bool CTreeProject::Open(const std::string& path, bool reread)
{
    const TErrState state = CheckProjectFile(path);
    if (!state.IsOk()) {
        m_pMainWindow->Errors().ErrMessageBox(state.m_text, this, nullptr, MB_ICONSTOP);
        return false;
    }
    m_strProjectPath = path;
    CListFiles::ClearClipboard();
    BuildTree();
    m_pMainWindow->AfterOpen(path);
    if (reread)
        return true;
    for (const auto& page : m_pages)
        if (const auto* login = dynamic_cast<const TProjectItemMasterLogin*>(page->GetItem());
            login && login->m_bPasswordUnreadable)
            m_pMainWindow->Errors().ErrMessageBox(
                "Пароль по умолчанию диалога «Соединение с сервером» сохранен в проекте другим "
                "пользователем и не расшифровывается вашим ключом. Он останется в проекте без "
                "изменений, пока не будет введен новый пароль.",
                this, nullptr, MB_ICONWARNING);
    return true;
}

void CTreeProject::BuildTree()
{
    {
        // The nodes of a large project are drawn once, when all of them are there.
        setUpdatesEnabled(false);
        ClearAll();
        const TErrState folders = EnsureProjectFolders(GetProjectFolder());
        if (!folders.IsOk())
            m_pMainWindow->Errors().ErrMessageBox(folders.m_text, this, nullptr, MB_ICONSTOP);
        AddPage(std::make_unique<CPageProject>(m_pMainWindow), nullptr);
        setUpdatesEnabled(true);
    }
    if (QTreeWidgetItem* root = topLevelItem(0)) {
        setCurrentItem(root);
        root->setExpanded(true);
    }
}

bool CTreeProject::SaveNode(QTreeWidgetItem* node)
{
    if (!node)
        return true;
    bool written = true;
    if (CPageCommon* page = PageOf(node))
        written = page->UpdateItem(true);
    for (int child = 0; child < node->childCount(); ++child)
        written = SaveNode(node->child(child)) && written;
    if (!written && node == topLevelItem(0))
        m_pMainWindow->Errors().ErrMessageBox(
            text::Format("Проект %s не сохранен: файл недоступен для записи",
                         m_strProjectPath.c_str()),
            this, nullptr, MB_ICONSTOP);
    return written;
}

void CTreeProject::Refresh()
{
    if (m_strProjectPath.empty())
        return;
    CWaitCursor wait;
    Open(m_strProjectPath, true);
}

std::vector<std::string> CTreeProject::Captions() const
{
    std::vector<std::string> out;
    std::vector<std::pair<QTreeWidgetItem*, int>> stack;
    for (int i = topLevelItemCount() - 1; i >= 0; --i)
        stack.emplace_back(topLevelItem(i), 0);
    while (!stack.empty()) {
        auto [node, level] = stack.back();
        stack.pop_back();
        out.push_back(std::string(static_cast<std::size_t>(level) * 2, ' ')
                      + ui::FromQString(node->text(0)));
        for (int i = node->childCount() - 1; i >= 0; --i)
            stack.emplace_back(node->child(i), level + 1);
    }
    return out;
}

void CTreeProject::contextMenuEvent(QContextMenuEvent* event)
{
    QTreeWidgetItem* node = itemAt(event->pos());
    if (node) {
        setCurrentItem(node);
        scrollToItem(node);
    }
    CPageCommon* page = SelectedPage();
    if (!page || !page->HasContextMenu())
        return;
    std::vector<ui::MenuItem> items;
    CSetResourceHandle resources(&bundlerui::Resources());
    if (!ui::LoadMenuTemplate(136, items) || items.size() < 6)
        return;
    QMenu menu(this);
    ui::BuildMenu(menu, items[5].items, page->Router());
    page->Router().UpdateCommands();
    menu.exec(event->globalPos());
}
