// Stored menus built into QMenus, menu texts applied to menus, and key texts.
#include "frame/sUtilMenu.h"

#include "frame/CLaunchpadFrameApp.h"
#include "frame/CMainFrame.h"
#include "TextItems_p.h"

#include <interpreter/sException.h>
#include <interpreter/sSqlManager.h>
#include <interpreter/sStatement.h>
#include <interpreter/sUtil.h>
#include <quorkit/CHotKeyArray.h>
#include <quorkit/MenuTools.h>
#include <quorstores/StoredImages.h>
#include <quorstores/sBitmap.h>
#include <shell/CBRItem.h>
#include <shell/ObjectCache.h>
#include <shell/StoredPictures.h>
#include <text/CaseRules.h>
#include <text/Format.h>
#include <ui/CommandRouter.h>
#include <ui/HotKeyText.h>
#include <ui/MenuResources.h>
#include <ui/QtText.h>

#include <QAction>
#include <QMenu>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Flags of a menu text's entry.
constexpr std::uint32_t AnchorIsPath = 0x10;
// Read only when the path flag is not set. With neither flag the anchor is a caption, or the end
// of the menu when it is empty.
constexpr std::uint32_t AnchorIsCommand = 0x20;
constexpr std::uint32_t SeparatorAfterAnchor = 0x1;
constexpr std::uint32_t AsSubMenu = 0x2;
// Tested before the sub-menu flag, which is tested before the separator flag, so only the first of
// the three that is set takes effect.
constexpr std::uint32_t ReplaceAll = 0x4;
constexpr std::uint32_t SeparatorAtEnd = 0x8;
constexpr std::uint32_t NoFormArgument = 0x40;

// Walk flags.
constexpr std::uint32_t KeepIds = 0x1;
// Set from bit 8 of a menu's own flags and handed down the walk, so menus referenced from a
// flagged menu inherit it.
constexpr std::uint32_t ItemFlag = 0x8;

// Kinds of stored menu items.
constexpr std::int32_t ReferenceKind = 7;
constexpr std::int32_t SeparatorKind = 8;
constexpr std::int32_t SubMenuKind = 9;

// The stored menus being walked or built now, innermost last: a menu that names one of
// them again, directly or through others, would never end.
std::vector<const CBRMenu*>& MenusInProgress()
{
    // One list serves all builds, since a build can start another through a parent, a reference or
    // a start text. Nothing locks it, so menus must be built on one thread.
    static std::vector<const CBRMenu*> menus;
    return menus;
}

// Entry and removal follow the scope, so the list is restored on each early return and when an
// exception passes. Removal takes the last entry, which is right only while guards are strictly
// nested.
class InProgress
{
public:
    explicit InProgress(const CBRMenu* menu) { MenusInProgress().push_back(menu); }
    ~InProgress() { MenusInProgress().pop_back(); }
    static bool Contains(const CBRMenu* menu)
    {
        const auto& menus = MenusInProgress();
        return std::find(menus.begin(), menus.end(), menu) != menus.end();
    }
};

// What stays the same during the walk of one menu. It holds references, so it must not outlive the
// build; actions keep the application pointer instead.
struct Walk
{
    CLaunchpadFrameApp& app;
    const CBRMenu& menu;
    bool linked;
    CHotKeyArray* view;
};

std::string CaptionOf(const RIMenuItemForm& item)
{
    return sUtilMenu::MnemonicCaption(item.m_caption);
}

// The item's picture from the picture store, kept in the application's picture map.
const QPixmap* PictureOf(const RIMenuItemForm& item, const CBRMenu& menu, bool sixteenColours)
{
    if (item.m_icon.empty())
        return nullptr;
    // The application's picture map remembers a missing picture too, so it is asked once.
    sBitmap* bitmap = ::LoadBitmapFromDB(item.m_icon.c_str(), nullptr, true,
                                         menu.m_strDeveloperId.c_str());
    if (!bitmap || bitmap->Bitmap().isNull())
        return nullptr;
    // The pointer leads into the sBitmap, so callers copy the picture into an icon at once.
    return sixteenColours ? &bitmap->GetBMP16() : &bitmap->Bitmap();
}

// The command record and id of an item; 0 when the menu has no items.
int PrepareItem(const Walk& walk, const RIMenuItemForm& item, std::uint32_t flags,
                std::uint32_t& id, std::string& caption)
{
    if (walk.menu.m_items.empty())
        return 0;
    // A fresh id comes from the application unless the menu keeps its own. Kept ids must differ
    // between menus in use together, because the record below replaces one already stored under
    // the same id.
    id = (flags & KeepIds) ? static_cast<std::uint32_t>(item.m_commandId)
                           : walk.app.FreeCommandId();
    caption = CaptionOf(item);
    CMenuItemData data;
    data.m_strObjectName = item.m_objectName;
    // With fresh ids the command follows from the low three bits of the kind: kind 3 gives 33025,
    // and 33035 in a linked window. With kept ids it is 0xFFFF whatever the kind.
    data.m_nCommand = (flags & KeepIds)
                          ? 0xFFFF
                          : 33022 + static_cast<std::uint32_t>(item.m_itemKind & 7)
                                + (walk.linked ? 10 : 0);
    // FindByNameAndCmd cuts this text at the delimiter to compare the caption, so the caption must
    // come first.
    data.m_strItemText = caption + MenuNameDelimiter + item.m_identifier;
    data.m_bFlag = (flags & ItemFlag) != 0;
    data.m_strExtra = item.m_hint;
    walk.app.MenuItems()[id] = std::move(data);
    return 1;
}

QAction* NewAction(const Walk& walk, QMenu& target, const QString& text, std::uint32_t id)
{
    auto* action = new QAction(text, &target);
    action->setData(id);
    CLaunchpadFrameApp* app = &walk.app;
    // The action is also the context of the connection, so both end together. The application
    // pointer and the id are captured by value because the Walk is gone when the user picks the
    // item.
    QObject::connect(action, &QAction::triggered, action, [app, id] { app->MenuCommand(id); });
    return action;
}

// Turns the flat item list into nested menus by level. The index is shared with the inner calls:
// each call consumes the items of its own level and the outer one goes on behind them.
int WalkItems(const Walk& walk, QMenu& target, std::size_t& index, std::uint32_t flags,
              int level, bool add, bool sixteenColours)
{
    if (walk.menu.m_menuFlags & 0x8)
        flags |= ItemFlag;
    const std::vector<RIMenuItemForm>& items = walk.menu.m_items;
    for (; index < items.size(); ++index) {
        const RIMenuItemForm& item = items[index];
        if (item.m_level < level) {
            // Steps back because the caller's loop advances before it looks. With levels 0 (a
            // sub-menu), 1, 0 the inner call stops at index 2 and returns 1, and the outer loop
            // then takes item 2.
            --index;
            return 1;
        }
        if (item.m_itemKind == ReferenceKind) {
            const std::uint32_t reload = CLaunchpadApp::m_flags & CLaunchpadApp::ReloadFlag;
            // The reload flag is off while the referenced menu is fetched and built, and put back
            // afterwards.
            CLaunchpadApp::m_flags &= ~CLaunchpadApp::ReloadFlag;
            auto* other = dynamic_cast<CBRMenu*>(
                walk.app.GetResourceItem(5, item.m_caption.c_str()));
            // A menu that refers back to one being built is noted in the debug output and left
            // out; the rest of the list is still placed.
            if (other && InProgress::Contains(other)) {
                walk.app.PutInDebug(text::Format("MENU %s: the menu %s is already being built",
                                                 walk.menu.m_strName.c_str(),
                                                 item.m_caption.c_str()),
                                    0, 0);
            } else if (other) {
                const InProgress guard(other);
                const Walk inner{walk.app, *other, walk.linked, walk.view};
                std::size_t first = 0;
                // The referenced items go into the same target, in place of the reference, with an
                // index of their own from 0. The flags are passed on, so the outer menu decides
                // whether ids are kept.
                WalkItems(inner, target, first, flags, 0, true, true);
            }
            CLaunchpadApp::m_flags |= reload;
            continue;
        }
        std::uint32_t id = 0;
        std::string caption;
        if (!PrepareItem(walk, item, flags, id, caption))
            return 1;
        const std::string key = sUtilMenu::HotKeyText(static_cast<std::uint32_t>(item.m_hotKey));
        // Qt shows the part after the tab as the key text. Items at the top level of the menu
        // being built go without it, but their key is still registered below.
        if (!key.empty() && (item.m_level > 0 || add))
            caption += '\t' + key;
        const QString text = ui::ToQString(caption);
        const QPixmap* picture = PictureOf(item, walk.menu, sixteenColours);
        if (item.m_itemKind == SeparatorKind) {
            // A separator gets an id and a record like other items, so a search by command can
            // find it. It registers no key and does not change the level.
            QAction* separator = NewAction(walk, target, text, id);
            separator->setSeparator(true);
            target.addAction(separator);
            continue;
        }
        if (item.m_itemKind == SubMenuKind) {
            auto* popup = new QMenu(text, &target);
            // A sub-menu carries its id on its menu action, where CommandOf finds it; no trigger
            // is connected to it.
            popup->menuAction()->setData(id);
            if (picture)
                popup->setIcon(QIcon(*picture));
            ++index;
            WalkItems(walk, *popup, index, flags, level + 1, add, true);
            target.addMenu(popup);
        } else {
            QAction* action = NewAction(walk, target, text, id);
            if (picture)
                action->setIcon(QIcon(*picture));
            target.addAction(action);
        }
        // The level follows the last item placed. An item below it ends this call, so in the
        // stored list deeper items have to follow a sub-menu item.
        level = item.m_level;
        if (item.m_hotKey != 0)
            walk.app.AddKey(static_cast<std::uint32_t>(item.m_hotKey), id, walk.view);
    }
    return 1;
}

// The stored menu's build when it is still the cached one after its start text ran.
bool StillCached(CLaunchpadFrameApp& app, const CBRMenu* menu)
{
    return app.Cache().FindByName(5, menu->m_strName) == menu;
}

}

std::string sUtilMenu::HotKeyText(std::uint32_t hotKey)
{
    return ui::HotKeyText(hotKey);
}

std::uint32_t sUtilMenu::CommandOf(const QMenu* menu, int position)
{
    if (!menu || position < 0 || position >= menu->actions().size())
        return 0;
    bool ok = false;
    // An action whose data is not a number counts as having no command.
    const std::uint32_t id = menu->actions().at(position)->data().toUInt(&ok);
    return ok ? id : 0;
}

// A search has two modes: with a command other than 0 the caption is ignored, with 0 the caption
// decides. The two reference parameters are written only on a hit, so a failed search leaves them
// as they were.
int sUtilMenu::FindByNameAndCmd(QMenu*& menu, const char* caption, std::uint32_t& command)
{
    if (!menu)
        return 0;
    const std::string wanted = caption ? caption : "";
    const QList<QAction*> actions = menu->actions();
    CLaunchpadFrameApp* app = CLaunchpadFrameApp::App();
    for (int position = 0; position < actions.size(); ++position) {
        QAction* action = actions.at(position);
        const std::uint32_t id = CommandOf(menu, position);
        bool found = false;
        if (command != 0) {
            found = id == command;
        } else if (!action->isSeparator()) {
            std::string text = ui::FromQString(action->text());
            // The key text after the tab is not part of the caption: "Open" and a tab and "Ctrl+O"
            // compares as "Open".
            text = text.substr(0, text.find('\t'));
            found = text::EqualNoCase(text, wanted);
            // The shown text may differ from the caption in the command record, so the record is
            // tried as well.
            if (!found && app && id) {
                const auto record = app->MenuItems().find(id);
                if (record != app->MenuItems().end()) {
                    const std::string& item = record->second.m_strItemText;
                    found = text::EqualNoCase(item.substr(0, item.find(MenuNameDelimiter)),
                                              wanted);
                }
            }
        }
        if (found) {
            command = id;
            return position;
        }
        if (QMenu* sub = action->menu()) {
            // Searched through a copy, so the caller's pointer moves to the sub-menu only when the
            // item is in it. An item itself is tested before the contents of its sub-menu.
            QMenu* inner = sub;
            const int at = FindByNameAndCmd(inner, caption, command);
            if (at >= 0) {
                menu = inner;
                return at;
            }
        }
    }
    return -1;
}

QMenu* sUtilMenu::sAppendMenu(QMenu* source, QMenu* target, bool always, int position)
{
    if (!source || !target || source->actions().isEmpty())
        return nullptr;
    if (!always) {
        std::uint32_t first = CommandOf(source, 0);
        QMenu* holder = target;
        // Only a hit in the target itself counts as already present, not one in a sub-menu. A
        // first item without a command skips the test, since 0 would start a search by caption.
        if (first != 0 && FindByNameAndCmd(holder, "", first) >= 0 && holder == target)
            return target;
    }
    InsertMenuA(target, source, position);
    return target;
}

bool sUtilMenu::AddSubMenu(QMenu* subMenu, QMenu* menu, int position)
{
    if (!subMenu || !menu || position < 0 || position >= menu->actions().size())
        return false;
    QAction* item = menu->actions().at(position);
    if (item->menu())
        return true;
    // The window flags are passed along because setParent without them would clear them and turn
    // the pop-up into a plain child widget.
    subMenu->setParent(menu, subMenu->windowFlags());
    subMenu->setTitle(item->text());
    subMenu->menuAction()->setData(item->data());
    // Inserting before the old item and then removing it puts the sub-menu at the same position,
    // with the same title and command.
    menu->insertMenu(item, subMenu);
    menu->removeAction(item);
    return true;
}

CBRMenu* sUtilMenu::GetMenuByName(QMenu* target, const char* name, int form, bool noCommands,
                                  CBRMenu* menu, CHotKeyArray* view, std::uint32_t options)
{
    CLaunchpadFrameApp* app = CLaunchpadFrameApp::App();
    if (!app || !target)
        return nullptr;
    if (!menu) {
        if (!name || !*name)
            return nullptr;
        menu = dynamic_cast<CBRMenu*>(app->GetResourceItem(5, name));
        if (!menu)
            return nullptr;
    }
    sSqlManager* active = app->GetActiveConnect();
    // Checked before the menu is entered in the list of builds, so nothing has been built when
    // this throws.
    if (active && (active->GetMode() & 0x400))
        throw sException(-100, menu->m_strName);
    if (InProgress::Contains(menu)) {
        app->PutInDebug(text::Format("MENU %s: the menu is already being built",
                                     menu->m_strName.c_str()),
                        0, 0);
        return nullptr;
    }
    // Covers the parent, the start text and the walk, the three ways by which this menu could be
    // asked for again.
    const InProgress guard(menu);
    std::uint32_t flags = 0;
    if (menu->m_menuFlags & 0x4)
        flags |= KeepIds;
    if (menu->m_menuFlags & 0x8)
        flags |= ItemFlag;

    std::unique_ptr<QMenu> popup;
    QMenu* into = target;
    // Matters only with a parent menu. Kind 1 gathers the parent's and its own items in a pop-up
    // and appends them to the target; kind 2 makes that pop-up the drop-down of the target's first
    // item; otherwise both go straight into the target.
    const int kind = menu->m_menuFlags & 0x3;
    if (!menu->m_strParent.empty()) {
        if (kind == 1 || kind == 2) {
            popup = std::make_unique<QMenu>();
            into = popup.get();
        }
        // The parent goes in first, so its items stand before this menu's. Its start text is not
        // run, and if it cannot be built the whole build fails.
        if (!GetMenuByName(into, menu->m_strParent.c_str(), form, true, nullptr, view, options))
            return nullptr;
    }
    if (!noCommands) {
        CMainFrame* frame = app->GetMainFrame();
        // Runs before the walk because it may end the application or replace the cached menu; in
        // both cases the menu is returned without its own items being placed.
        const int result = frame ? frame->RunStartText(menu->m_strTitle, form != 0) : 0;
        if (result == 8009 && !(CLaunchpadApp::m_flags & 0x100000)) {
            CLaunchpadApp::SetExit();
            return menu;
        }
        if (!StillCached(*app, menu))
            return menu;
    }
    const Walk walk{*app, *menu, form != 0, view};
    std::size_t index = 0;
    // At the top level key texts are left out and pictures keep their full colours; sub-menus and
    // referenced menus use the 16-colour pictures.
    WalkItems(walk, *into, index, flags, 0, false, false);
    if (popup) {
        if (kind == 1) {
            // The copies run the pop-up's actions, so the target keeps it.
            sAppendMenu(popup.get(), target, true, -1);
            popup.release()->setParent(target, Qt::Popup);
        } else if (AddSubMenu(popup.get(), target, 0)) {
            (void)popup.release();
        }
    }
    return menu;
}

void sUtilMenu::ContextMenu(QWidget* window, std::uint32_t menuId, const QPoint& point,
                            ui::CommandRouter& owner, const char* text, std::int32_t value)
{
    CLaunchpadFrameApp* app = CLaunchpadFrameApp::App();
    if (!app || app->IsTerminalMode())
        return;
    if (window) {
        window->window()->activateWindow();
        window->setFocus();
    }
    std::vector<ui::MenuItem> items;
    if (!ui::LoadMenuTemplate(menuId, items) || items.empty())
        return;
    QMenu menu;
    const ui::MenuItem& first = items.front();
    // The template's first pop-up is the menu to show; a template that does not start with one is
    // shown whole.
    ui::BuildMenu(menu, first.kind == ui::MenuItem::Kind::Popup ? first.items : items, owner);
    if (menuId == 129)
        CLaunchpadFrameApp::SetCheckBitmaps(&menu);
    std::vector<QMenu*> made;
    ParsingAddMenu(&menu, text, value, &made);
    // Runs after the menu text is applied and before the menu opens, so the states are settled by
    // the time the user sees them.
    owner.UpdateCommands();
    menu.exec(point);
    // A chosen command has run by now: the stored commands the text added go again.
    app->ForgetStoredCommands(&menu);
    // Deleted only now, because the copied items run the actions of these pop-ups. Those that
    // became sub-menus were taken out of the array and belong to the menu.
    for (QMenu* popup : made)
        delete popup;
}

bool sUtilMenu::ParsingAddMenu(QMenu* menu, const char* text, std::int32_t value,
                               std::vector<QMenu*>* made)
{
    CLaunchpadFrameApp* app = CLaunchpadFrameApp::App();
    if (!menu || !text || !*text || !app)
        return false;
    sSqlManager* connection = app->GetActiveConnect();
    std::string whole = text;
    if (connection) {
        // The value is set as _MENUITEM before the substitution, so the menu text can refer to it.
        // Without a connection the text is used as written.
        connection->put_aAlias(std::to_string(value).c_str(), "_MENUITEM", 777, 1, 0);
        sStatement substituted(text, connection);
        substituted.subst();
        whole = substituted.getString();
    }
    std::size_t start = whole.front() == '!' ? 1 : 0;
    std::string rest = whole.substr(start);
    while (!rest.empty()) {
        const std::vector<std::string> parts = frame::SplitItems(rest, ';', 2);
        rest = parts[1];
        std::vector<std::string> fields = frame::SplitItems(parts[0], ',', 3);
        std::string name = fields[0];
        // A leading "ARM " in any case is dropped: "ARM Reports" names the menu "Reports".
        if (name.size() > 4 && text::EqualNoCase(name.substr(0, 4), "ARM "))
            name = name.substr(4);
        const std::string& anchor = fields[1];
        // Base 0 accepts decimal and hexadecimal: 18 and 0x12 both mean a path anchor with a
        // sub-menu. An empty field gives 0.
        const std::uint32_t flags =
            static_cast<std::uint32_t>(std::strtoul(fields[2].c_str(), nullptr, 0));
        if (name.empty())
            continue;

        QMenu* holder = menu;
        int position = -1;
        // The steps but the last go down through sub-menus, the last is a position. "2:0:5" opens
        // the sub-menu of item 2, then that of its item 0, and anchors at item 5 there. A step
        // that leads to no sub-menu drops the entry.
        if (flags & AnchorIsPath) {
            std::vector<int> steps;
            for (std::size_t from = 0;;) {
                const std::size_t colon = anchor.find(':', from);
                steps.push_back(std::atoi(anchor.substr(from, colon - from).c_str()));
                if (colon == std::string::npos)
                    break;
                from = colon + 1;
            }
            for (std::size_t step = 0; step + 1 < steps.size() && holder; ++step) {
                const QList<QAction*> actions = holder->actions();
                holder = steps[step] >= 0 && steps[step] < actions.size()
                             ? actions.at(steps[step])->menu()
                             : nullptr;
            }
            // A position past the end is pulled back to the last item: 5 in a menu of four gives
            // 3. In an empty menu this yields -1, which the next test turns into 0.
            if (holder)
                position = std::min(steps.back(),
                                    static_cast<int>(holder->actions().size()) - 1);
            if (holder && position < 0 && holder->actions().isEmpty())
                position = 0;
        } else if (flags & AnchorIsCommand) {
            std::uint32_t command =
                static_cast<std::uint32_t>(std::strtoul(anchor.c_str(), nullptr, 0));
            // Command 0 must not reach the search, which would take it as a search for an empty
            // caption.
            position = command ? FindByNameAndCmd(holder, "", command) : -1;
        } else if (anchor.empty()) {
            holder->addSeparator();
            position = static_cast<int>(holder->actions().size());
        } else {
            std::uint32_t command = 0;
            position = FindByNameAndCmd(holder, anchor.c_str(), command);
        }
        // An anchor that is not found costs only this entry; the loop goes on with the next.
        if (!holder || position < 0)
            continue;

        // The copies placed below run the pop-up's actions: it lives as long as the
        // array that keeps it, or else as the menu.
        auto* popup = made ? new QMenu : new QMenu(menu);
        if (made)
            made->push_back(popup);
        if (!GetMenuByName(popup, name.c_str(), (flags & NoFormArgument) ? 0 : 1, true,
                           nullptr, nullptr, 1))
            continue;
        if (flags & ReplaceAll) {
            // The old items go only after the new menu has been built, so a failed build leaves
            // the holder as it was. The anchor's position has no effect here, only the menu it was
            // found in.
            holder->clear();
            sAppendMenu(popup, holder, true, -1);
        } else if (flags & AsSubMenu) {
            AddSubMenu(popup, holder, position);
            // The sub-menu now belongs to the holder; left in the array it would be deleted a
            // second time.
            if (made)
                made->erase(std::find(made->begin(), made->end(), popup));
        } else if (flags & SeparatorAfterAnchor) {
            QAction* separator = new QAction(holder);
            separator->setSeparator(true);
            const QList<QAction*> actions = holder->actions();
            // Null means the anchor is the last item, and the separator is then appended. With an
            // anchor at 3 the separator lands at 4 and the new items start at 5.
            QAction* before = position + 1 < actions.size() ? actions.at(position + 1) : nullptr;
            holder->insertAction(before, separator);
            sAppendMenu(popup, holder, true, position + 2);
        } else {
            // Without placement flags the new items take the anchor's position and push it behind
            // them.
            sAppendMenu(popup, holder, true, position);
        }
        if (flags & SeparatorAtEnd)
            holder->addSeparator();
    }
    return true;
}

std::string sUtilMenu::MnemonicCaption(std::string caption)
{
    const std::size_t first = caption.find('~');
    if (first != std::string::npos) {
        // "~F~ile" becomes "&File", and so does "~File". A third "~" stays in the text.
        caption[first] = '&';
        const std::size_t second = caption.find('~', first + 1);
        if (second != std::string::npos)
            caption.erase(second, 1);
    }
    return caption;
}
