// Menu resources built into QMenus of a router's actions, and accelerator tables.
#include "ui/MenuResources.h"

#include "JsonResource_p.h"
#include "ui/QtText.h"
#include "ui/Resources.h"

#include <QAction>
#include <QJsonArray>
#include <QMenu>

#include <algorithm>

namespace ui {
namespace {

// Reads menus and accelerator tables from JSON into plain structs, and builds QMenus from the menu
// structs. LoadMenu and ParseMenuItems call each other: the parser loads included menus, while the
// loader fetches a base menu and merges the menu's own items into it. Both pass on a depth that
// ends loops. A load that fails leaves its output empty and logs a warning, so callers do not see
// half a menu or table.
constexpr char MenuWhat[] = "menu";
constexpr char AcceleratorsWhat[] = "accelerator table";

// Menus that build on or include others, followed this deep at most: a deeper chain is a
// loop.
constexpr int DeepestMenu = 8;

bool LoadMenu(std::uint32_t id, std::vector<MenuItem>& items, int depth);

// On failure the list may already hold the items before the bad one, and problem says what was
// wrong; LoadMenu therefore parses into a list of its own.
bool ParseMenuItems(const QJsonArray& array, std::vector<MenuItem>& items, QString& problem,
                    int depth)
{
    for (const QJsonValue& value : array) {
        const QJsonObject object = value.toObject();
        MenuItem item;
        if (object.contains(QStringLiteral("include"))) {
            const QJsonValue included = object.value(QStringLiteral("include"));
            std::vector<MenuItem> more;
            // An id that is missing, no number or below 1 is refused before the conversion to
            // unsigned.
            if (!included.isDouble() || included.toDouble() < 1
                || !LoadMenu(static_cast<std::uint32_t>(included.toDouble()), more, depth + 1)) {
                problem = QStringLiteral("item %1 includes no menu that can be read")
                              .arg(items.size() + 1);
                return false;
            }
            // Included items are spliced in at this place and level, not as a submenu.
            for (MenuItem& added : more)
                items.push_back(std::move(added));
            continue;
        }
        if (object.value(QStringLiteral("separator")).toBool()) {
            item.kind = MenuItem::Kind::Separator;
        } else if (object.contains(QStringLiteral("popup"))) {
            item.kind = MenuItem::Kind::Popup;
            item.text = object.value(QStringLiteral("popup")).toString();
            // Depth is passed on unchanged: popups nested within one resource do not count, only
            // steps to another menu do.
            if (!ParseMenuItems(object.value(QStringLiteral("items")).toArray(), item.items,
                                problem, depth))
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
    // Names must match exactly, including case; an unknown one makes the entry fail and with it
    // the whole table.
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
    // Missing flags read as an empty array and leave the value at 0.
    for (const QJsonValue& flag : object.value(QStringLiteral("flags")).toArray()) {
        std::uint8_t bit = 0;
        if (!FlagOfName(flag.toString(), bit))
            return false;
        entry.flags |= bit;
    }
    const QJsonValue key = object.value(QStringLiteral("key"));
    if (key.isString()) {
        const std::string text = FromQString(key.toString());
        // A text key must be a single byte after conversion: "S" gives 83, while "F5" is refused.
        // Other keys are written as numbers from 1 to 0xFFFF.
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

bool LoadMenu(std::uint32_t id, std::vector<MenuItem>& items, int depth)
{
    items.clear();
    // The outermost menu has depth 0, so depth 8 still loads and 9 is refused.
    if (depth > DeepestMenu) {
        WarnAboutResource(MenuWhat, id, QStringLiteral("builds on or includes itself"));
        return false;
    }
    QJsonObject root;
    if (!ReadJsonResource(ResourceKind::Menu, id, MenuWhat, root))
        return false;
    QString problem;
    std::vector<MenuItem> own;
    if (ParseMenuItems(root.value(QStringLiteral("items")).toArray(), own, problem, depth)) {
        const QJsonValue base = root.value(QStringLiteral("base"));
        if (base.isUndefined()) {
            items = std::move(own);
            return true;
        }
        // The base is loaded straight into items, which is why the menu's own entries were parsed
        // into a separate list.
        if (base.isDouble() && base.toDouble() >= 1
            && LoadMenu(static_cast<std::uint32_t>(base.toDouble()), items, depth + 1)) {
            MergeMenu(items, own);
            return true;
        }
        problem = QStringLiteral("its base menu cannot be read");
    }
    items.clear();
    WarnAboutResource(MenuWhat, id, problem);
    return false;
}

QString TitleOf(const MenuItem& item)
{
    // Without the mnemonic marks, "&File" and "File" count as the same popup when menus are
    // merged.
    return QString(item.text).remove(QLatin1Char('&'));
}

bool HoldsCommand(const std::vector<MenuItem>& items, std::uint32_t id)
{
    return std::any_of(items.begin(), items.end(), [id](const MenuItem& item) {
        return item.kind == MenuItem::Kind::Command && item.id == id;
    });
}

void MergePopup(std::vector<MenuItem>& base, const std::vector<MenuItem>& own)
{
    std::vector<MenuItem> added;
    // A command the base popup already holds is dropped, so the base's text and place for it
    // stand. Separators and nested popups are added as they are.
    for (const MenuItem& item : own)
        if (item.kind != MenuItem::Kind::Command || !HoldsCommand(base, item.id))
            added.push_back(item);
    const auto isSeparator = [](const MenuItem& item) {
        return item.kind == MenuItem::Kind::Separator;
    };
    // Also true for an empty list, so front() and back() below have an element to look at.
    if (std::all_of(added.begin(), added.end(), isSeparator))
        return;
    // Separators at the ends of the added items choose the place. With a base of New, separator,
    // Exit, adding "Open, separator" goes to the front, "separator, Options" to the end, and a
    // plain "Open" before the first separator, giving New, Open, separator, Exit. Without a
    // separator in the base, plain items go to the end.
    auto at = base.end();
    if (isSeparator(added.back()))
        at = base.begin();
    else if (!isSeparator(added.front()))
        at = std::find_if(base.begin(), base.end(), isSeparator);
    base.insert(at, added.begin(), added.end());
}

}

bool LoadMenuTemplate(std::uint32_t id, std::vector<MenuItem>& items)
{
    return LoadMenu(id, items, 0);
}

void MergeMenu(std::vector<MenuItem>& base, const std::vector<MenuItem>& own)
{
    // Where the next unmatched popup goes: right after the last one matched or inserted. Merging
    // File, View into File, Edit, Help matches File at 0, sets this to 1 and gives File, View,
    // Edit, Help.
    std::size_t place = 0;
    for (const MenuItem& item : own) {
        if (item.kind != MenuItem::Kind::Popup) {
            // Commands and separators at the top level are appended at the end without a check for
            // duplicates.
            base.push_back(item);
            continue;
        }
        const auto same = std::find_if(base.begin(), base.end(), [&](const MenuItem& held) {
            return held.kind == MenuItem::Kind::Popup && TitleOf(held) == TitleOf(item);
        });
        if (same != base.end()) {
            MergePopup(same->items, item.items);
            place = static_cast<std::size_t>(same - base.begin()) + 1;
            continue;
        }
        base.insert(base.begin() + static_cast<std::ptrdiff_t>(place), item);
        ++place;
    }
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
            // The action belongs to the router and the menu just shows it, so building another
            // menu with the same id on that router changes the text here too.
            QAction& action = router.Action(item.id);
            action.setText(item.text);
            std::string prompt;
            if (FindString(item.id, prompt)) {
                const QString text = ToQString(prompt);
                // The first line of the string is the status text and the rest the tool tip: "Open
                // a file\nOpen" gives "Open a file" and "Open". Without a newline the tool tip is
                // set empty, and Qt falls back on the action's text.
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
            // One bad entry rejects the table, including the entries read before it.
            table.clear();
            return false;
        }
        table.push_back(entry);
    }
    return true;
}

}
