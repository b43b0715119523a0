// Menu resources built into QMenus of a router's actions, and accelerator tables.
#include "ui/MenuResources.h"

#include "JsonResource_p.h"
#include "ui/QtText.h"
#include "ui/Resources.h"

#include <QAction>
#include <QJsonArray>
#include <QMenu>

namespace ui {
namespace {

constexpr char MenuWhat[] = "menu";
constexpr char AcceleratorsWhat[] = "accelerator table";

bool ParseMenuItems(const QJsonArray& array, std::vector<MenuItem>& items, QString& problem)
{
    for (const QJsonValue& value : array) {
        const QJsonObject object = value.toObject();
        MenuItem item;
        if (object.value(QStringLiteral("separator")).toBool()) {
            item.kind = MenuItem::Kind::Separator;
        } else if (object.contains(QStringLiteral("popup"))) {
            item.kind = MenuItem::Kind::Popup;
            item.text = object.value(QStringLiteral("popup")).toString();
            if (!ParseMenuItems(object.value(QStringLiteral("items")).toArray(), item.items,
                                problem))
                return false;
        } else {
            const QJsonValue id = object.value(QStringLiteral("id"));
            if (!id.isDouble() || id.toDouble() < 1) {
                problem = QStringLiteral("item %1 is no command, popup or separator")
                              .arg(items.size() + 1);
                return false;
            }
            item.id = static_cast<std::uint32_t>(id.toDouble());
            item.text = object.value(QStringLiteral("text")).toString();
        }
        items.push_back(std::move(item));
    }
    return true;
}

bool FlagOfName(const QString& name, std::uint8_t& flag)
{
    static const std::pair<const char16_t*, std::uint8_t> Flags[] = {
        {u"VIRTKEY", FVIRTKEY}, {u"NOINVERT", FNOINVERT}, {u"SHIFT", FSHIFT},
        {u"CONTROL", FCONTROL}, {u"ALT", FALT},
    };
    for (const auto& [text, value] : Flags)
        if (name == QStringView(text)) {
            flag = value;
            return true;
        }
    return false;
}

bool ParseAccelerator(const QJsonObject& object, Accelerator& entry)
{
    entry.flags = 0;
    for (const QJsonValue& flag : object.value(QStringLiteral("flags")).toArray()) {
        std::uint8_t bit = 0;
        if (!FlagOfName(flag.toString(), bit))
            return false;
        entry.flags |= bit;
    }
    const QJsonValue key = object.value(QStringLiteral("key"));
    if (key.isString()) {
        const std::string text = FromQString(key.toString());
        if (text.size() != 1)
            return false;
        entry.key = static_cast<unsigned char>(text[0]);
    } else if (key.isDouble() && key.toDouble() >= 1 && key.toDouble() <= 0xFFFF) {
        entry.key = static_cast<std::uint16_t>(key.toDouble());
    } else {
        return false;
    }
    const QJsonValue command = object.value(QStringLiteral("command"));
    if (!command.isDouble() || command.toDouble() < 1)
        return false;
    entry.command = static_cast<std::uint32_t>(command.toDouble());
    return true;
}

}

bool LoadMenuTemplate(std::uint32_t id, std::vector<MenuItem>& items)
{
    items.clear();
    QJsonObject root;
    if (!ReadJsonResource(ResourceKind::Menu, id, MenuWhat, root))
        return false;
    QString problem;
    if (ParseMenuItems(root.value(QStringLiteral("items")).toArray(), items, problem))
        return true;
    items.clear();
    WarnAboutResource(MenuWhat, id, problem);
    return false;
}

void BuildMenu(QMenu& menu, const std::vector<MenuItem>& items, CommandRouter& router)
{
    for (const MenuItem& item : items) {
        switch (item.kind) {
        case MenuItem::Kind::Separator:
            menu.addSeparator();
            break;
        case MenuItem::Kind::Popup:
            BuildMenu(*menu.addMenu(item.text), item.items, router);
            break;
        case MenuItem::Kind::Command: {
            QAction& action = router.Action(item.id);
            action.setText(item.text);
            std::string prompt;
            if (FindString(item.id, prompt)) {
                const QString text = ToQString(prompt);
                action.setStatusTip(text.section(QLatin1Char('\n'), 0, 0));
                action.setToolTip(text.section(QLatin1Char('\n'), 1));
            }
            menu.addAction(&action);
            break;
        }
        }
    }
}

bool LoadAccelerators(std::uint32_t id, std::vector<Accelerator>& table)
{
    table.clear();
    QJsonObject root;
    if (!ReadJsonResource(ResourceKind::Accelerators, id, AcceleratorsWhat, root))
        return false;
    const QJsonArray entries = root.value(QStringLiteral("entries")).toArray();
    for (const QJsonValue& value : entries) {
        Accelerator entry;
        if (!ParseAccelerator(value.toObject(), entry)) {
            WarnAboutResource(AcceleratorsWhat, id,
                              QStringLiteral("entry %1 has no known key, flags or command")
                                  .arg(table.size() + 1));
            table.clear();
            return false;
        }
        table.push_back(entry);
    }
    return true;
}

}
