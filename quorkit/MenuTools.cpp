// Menu tools over QMenu: commands as the actions' data.
#include "quorkit/MenuTools.h"

#include <ui/CommandRouter.h>
#include <ui/MenuResources.h>

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QPointer>
#include <QWidget>

namespace {

// Commands from here up are the window system's own.
constexpr std::uint32_t SystemCommands = 0xF000;

}

std::uint32_t MenuCommandOf(const QAction& action)
{
    if (action.isSeparator() || action.menu())
        return 0;
    bool number = false;
    const std::uint32_t command = action.data().toUInt(&number);
    return number ? command : 0;
}

void OnUpdateMenu(ui::CommandRouter* target, QMenu* menu)
{
    if (!target || !menu)
        return;
    for (QAction* action : menu->actions()) {
        if (action->isSeparator())
            continue;
        if (QMenu* sub = action->menu()) {
            const QList<QAction*> entries = sub->actions();
            if (!entries.isEmpty() && MenuCommandOf(*entries.front()))
                OnUpdateMenu(target, sub);
            continue;
        }
        const std::uint32_t command = MenuCommandOf(*action);
        if (command)
            target->UpdateCommand(command, command < SystemCommands);
    }
}

QMenu* FindMenu(QMenu* menu, std::uint32_t command, std::uint32_t* position)
{
    if (!menu)
        return nullptr;
    const QList<QAction*> entries = menu->actions();
    for (qsizetype index = 0; index < entries.size(); ++index) {
        QAction* action = entries[index];
        if (QMenu* sub = action->menu()) {
            if (QMenu* found = FindMenu(sub, command, position))
                return found;
            continue;
        }
        if (command && MenuCommandOf(*action) == command) {
            if (position)
                *position = static_cast<std::uint32_t>(index);
            return menu;
        }
    }
    return nullptr;
}

void InsertMenuA(QMenu* target, const QMenu* source, int position)
{
    if (!target || !source)
        return;
    const QList<QAction*> entries = source->actions();
    int at = position < 0 ? static_cast<int>(target->actions().size())
                          : std::min(position, static_cast<int>(target->actions().size()));
    for (QAction* entry : entries) {
        QAction* copy = nullptr;
        if (const QMenu* sub = entry->menu()) {
            // The sub-menu keeps its picture too: a bar item without it is lower, and the
            // bar would change its height when the copy is shown in place of the source.
            auto* menu = new QMenu(entry->text(), target);
            menu->setIcon(entry->icon());
            InsertMenuA(menu, sub, -1);
            copy = menu->menuAction();
            copy->setEnabled(entry->isEnabled());
        } else if (entry->isSeparator()) {
            copy = new QAction(target);
            copy->setSeparator(true);
        } else {
            copy = new QAction(entry->icon(), entry->text(), target);
            copy->setData(entry->data());
            copy->setShortcuts(entry->shortcuts());
            copy->setCheckable(entry->isCheckable());
            copy->setChecked(entry->isChecked());
            copy->setEnabled(entry->isEnabled());
            copy->setStatusTip(entry->statusTip());
            copy->setToolTip(entry->toolTip());
            // The copy runs the command as the entry does, as long as the entry lives.
            const QPointer<QAction> original(entry);
            QObject::connect(copy, &QAction::triggered, copy, [original] {
                if (original)
                    original->trigger();
            });
        }
        copy->setVisible(entry->isVisible());
        const QList<QAction*> now = target->actions();
        target->insertAction(at < now.size() ? now[at] : nullptr, copy);
        ++at;
    }
}

bool InsertMenuA(QMenu* target, std::uint32_t menuId, int position, ui::CommandRouter& router)
{
    std::vector<ui::MenuItem> items;
    if (!target || !ui::LoadMenuTemplate(menuId, items))
        return false;
    QMenu loaded;
    ui::BuildMenu(loaded, items, router);
    InsertMenuA(target, &loaded, position);
    return true;
}

bool SetMousePos(QWidget* window)
{
    if (!window)
        return false;
    const QRect rect = window->isWindow()
                           ? window->frameGeometry()
                           : QRect(window->mapToGlobal(QPoint(0, 0)), window->size());
    QCursor::setPos(rect.left() + rect.width() / 2, rect.top() + rect.height() / 2);
    return true;
}
