// Stored menus built into menus: the workstation switch giving the frame its menu, item
// texts and hot-key captions, fixed and free command ids, menus that refer to each other,
// menu texts placing stored menus by caption, command and path, the update of stored
// commands, and menus taken apart again.
#include "FrameApp.h"

#include "../FrameResources_p.h"

#include <frame/sUtilMenu.h>
#include <interpreter/sSqlManager.h>
#include <quorkit/CHotKeyArray.h>
#include <shell/CBRItem.h>
#include <shell/sXFunction.h>
#include <testing/HotKeyTexts.h>
#include <ui/AcceleratorFlags.h>
#include <ui/CommandRouter.h>
#include <ui/QtText.h>
#include <ui/Resources.h>

#include <QAction>
#include <QMenu>
#include <QApplication>
#include <QMenuBar>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Each modifier is a pair of bits above the low byte that holds the key, so a hot key is a plain
// "or" of the two: Ctrl | F5 is 0x374.
constexpr std::int32_t Ctrl = 0x300;
constexpr std::int32_t Alt = 0xC00;
constexpr std::int32_t Shift = 0x3000;
constexpr std::int32_t F5 = 0x74;

// The test framework builds a new fixture for each test, so stored menus, command records and hot
// keys held by the application object do not carry over from one test to the next.
class Menus : public ::testing::Test
{
protected:
    // The command map's record of the action at a path of positions.
    static QAction* At(QMenu* menu, std::initializer_list<int> path)
    {
        QAction* action = nullptr;
        // Each position but the last must name a sub-menu, because the next round reads the menu
        // taken from it: {2, 0} is the first item of the third popup. An empty path gives null.
        for (int position : path) {
            action = menu->actions().at(position);
            menu = action->menu();
        }
        return action;
    }
    // The command id travels in the action's data; an action without data gives 0.
    std::uint32_t IdOf(const QAction* action) { return action->data().toUInt(); }

    FrameApp app;
};

TEST(HotKeyText, ModifiersInOrderAndTheKeysName)
{
    for (const testsupport::HotKeyTextCase& c : testsupport::HotKeyTextCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(sUtilMenu::HotKeyText(c.hotKey), c.text);
    }
}

TEST_F(Menus, TheWorkstationSwitchGivesTheFrameTheStoredMenu)
{
    // Both menus have to be stored before doARM builds the frame's menu, since the second names
    // this one by its caption.
    app.SaveMenu("Справочники", {Item(2, 0, "Товары", "ДлгТовары", "tovar"),
                                 Item(4, 0, "Склад", "ОкноСклад", "sklad")});
    // The second argument is the level: a row goes into the nearest popup above it that is one
    // level up. "Сводный" at level 2 thus lands in "Отчёты", and the next row at level 1 is back
    // in "Документы". The row of kind 7 makes no popup of its own; the two items of the stored
    // menu it names take its place.
    app.SaveMenu("Главное", {
        Item(9, 0, "~Документы"),
        Item(5, 1, "Сч~ета", "ПроцСчета", "schet", Ctrl | F5),
        Item(8, 1, ""),
        Item(9, 1, "Отчёты"),
        Item(3, 2, "Сводный", "Отчёт1", "svod"),
        Item(7, 1, "Справочники"),
        Item(9, 0, "Сервис"),
        Item(1, 1, "Клиенты", "Клиенты", "", Alt | 'K'),
        Item(5, 0, "Выход", "ПроцВыход", "", Shift | F5),
    });
    CMainFrame& frame = app.MakeFrame();
    frame.resize(640, 420);
    frame.show();
    // The result 0 does not prove that the menu was found, as a missing name gives 0 too; the
    // captions below do that.
    EXPECT_EQ(app.doARM("Главное"), 0);
    EXPECT_EQ(app.m_strCurrentARM, "Главное");

    using Texts = std::vector<std::string>;
    QMenu* menu = frame.GetMenu();
    // Captions writes a popup in brackets and a separator as "-". The frame's own two popups come
    // first, so the stored rows start at position 2, and the help popup stays last.
    EXPECT_EQ(Captions(menu),
              (Texts{"[&Файл]", "[&Окно]", "[&Документы]", "[Сервис]", "Выход", "[&Помощь]"}));
    EXPECT_EQ(Captions(At(menu, {2})->menu()),
              (Texts{"Сч&ета\tCtrl+F5", "-", "[Отчёты]", "Товары", "Склад"}));
    EXPECT_EQ(Captions(At(menu, {2, 2})->menu()), (Texts{"Сводный"}));
    EXPECT_EQ(Captions(At(menu, {3})->menu()), (Texts{"Клиенты\tAlt+K"}));
    // The menu bar shows the frame menu.
    EXPECT_EQ(frame.menuBar()->actions().size(), menu->actions().size());

    // The lookup with at() throws when the id has no record, so these lines also check that
    // building the menu registered the command.
    const CMenuItemData& bills = app.MenuItems().at(IdOf(At(menu, {2, 0})));
    EXPECT_EQ(bills.m_strObjectName, "ПроцСчета");
    // The row's kind decides this number: kind 5 gives 33027, and the lines below show 33024 for
    // kind 2, 33025 for kind 3 and 33023 for kind 1.
    EXPECT_EQ(bills.m_nCommand, 33027u);
    // The record keeps the caption, its "~" already turned into "&", and after the \x05 the row's
    // fifth argument.
    EXPECT_EQ(bills.m_strItemText, "Сч&ета\x05schet");
    EXPECT_EQ(app.MenuItems().at(IdOf(At(menu, {2, 3}))).m_nCommand, 33024u);
    EXPECT_EQ(app.MenuItems().at(IdOf(At(menu, {2, 2, 0}))).m_nCommand, 33025u);
    EXPECT_EQ(app.MenuItems().at(IdOf(At(menu, {3, 0}))).m_nCommand, 33023u);
    // Hot keys work on every level, the top level's too, though it shows no key text.
    EXPECT_EQ(app.HotKeys().FindCommand(F5, FCONTROL), IdOf(At(menu, {2, 0})));
    // F5 is used twice with different modifiers, so the lookup has to compare both key and
    // modifier to tell the two commands apart.
    EXPECT_EQ(app.HotKeys().FindCommand(F5, FSHIFT), IdOf(At(menu, {4})));

    frame.menuBar()->setActiveAction(At(menu, {2}));
    // popup() returns at once, unlike exec(), so the pictures can be taken while the menu is open.
    // The menu is a window of its own and does not appear in the frame's picture, hence a second
    // one.
    At(menu, {2})->menu()->popup(frame.mapToGlobal(QPoint(80, 40)));
    EXPECT_TRUE(frame.grab().save(QStringLiteral(QUOR_TEST_PICTURES "/CMainFrame.png")));
    EXPECT_TRUE(At(menu, {2})->menu()->grab().save(
        QStringLiteral(QUOR_TEST_PICTURES "/CMainFrame-menu.png")));
    At(menu, {2})->menu()->hide();
}

TEST_F(Menus, AMenuCompiledFromTextIsTheFramesMenuLikeAStoredOne)
{
    // The item with an empty caption and CMD 0 becomes the separator, and the second S opens
    // inside the first, which puts "Отчёты" at {2, 3}.
    EXPECT_EQ(sXFunction::CompileMenu(app.GetFirstConnect(),
                                      "C, Сервис, {M, Сервис; S, ~Документы; I, Счета, BROWSER "
                                      "Счета; I,,CMD 0; I, Клиент, DIALOG Клиент EDIT; "
                                      "S, Отчёты; I, Сводный, REPORT Свод}"),
              -221);
    CMainFrame& frame = app.MakeFrame();
    frame.resize(640, 420);
    frame.show();
    EXPECT_EQ(app.doARM("Сервис"), 0);
    using Texts = std::vector<std::string>;
    QMenu* menu = frame.GetMenu();
    EXPECT_EQ(Captions(menu), (Texts{"[&Файл]", "[&Окно]", "[&Документы]", "[&Помощь]"}));
    EXPECT_EQ(Captions(At(menu, {2})->menu()), (Texts{"Счета", "-", "Клиент", "[Отчёты]"}));
    EXPECT_EQ(Captions(At(menu, {2, 3})->menu()), (Texts{"Сводный"}));
    // The word BROWSER leads to the same command number as a stored row of kind 1 in the test
    // above.
    EXPECT_EQ(app.MenuItems().at(IdOf(At(menu, {2, 0}))).m_nCommand, 33023u);
    const CMenuItemData& edit = app.MenuItems().at(IdOf(At(menu, {2, 2})));
    // The words around the object's name end up in the command number, so the record's object name
    // is "Клиент" alone.
    EXPECT_EQ(edit.m_nCommand, 33028u);
    EXPECT_EQ(edit.m_strObjectName, "Клиент");

    frame.menuBar()->setActiveAction(At(menu, {2}));
    At(menu, {2})->menu()->popup(frame.mapToGlobal(QPoint(80, 40)));
    EXPECT_TRUE(At(menu, {2})->menu()->grab().save(
        QStringLiteral(QUOR_TEST_PICTURES "/compiled-menu.png")));
    EXPECT_TRUE(frame.grab().save(QStringLiteral(QUOR_TEST_PICTURES "/compiled-menu-frame.png")));
    At(menu, {2})->menu()->hide();
}

TEST_F(Menus, AMissingMenuGivesTheDefaultMenuBack)
{
    CMainFrame& frame = app.MakeFrame();
    EXPECT_EQ(app.doARM("Нет такого"), 0);
    EXPECT_EQ(Captions(frame.GetMenu()),
              (std::vector<std::string>{"[&Файл]", "[&Окно]", "[&Помощь]"}));
    // With no stored rows placed, no command may be left registered.
    EXPECT_TRUE(app.MenuItems().empty());
}

TEST_F(Menus, FixedIdsAndFreeIds)
{
    app.MakeFrame();
    CBRMenu fixed;
    fixed.m_strName = "Фикс";
    fixed.m_menuFlags = 0x4;
    fixed.m_items = {Item(0, 0, "Первый", "a", "", 0, 40001),
                     Item(0, 0, "Второй", "b", "", 0, 40002)};
    QMenu fixedMenu;
    // The menu comes from the object passed in, with no name to look up, and the same pointer
    // comes back.
    ASSERT_EQ(sUtilMenu::GetMenuByName(&fixedMenu, nullptr, 0, true, &fixed, nullptr, 0), &fixed);
    EXPECT_EQ(IdOf(fixedMenu.actions().at(0)), 40001u);
    // The record is found under the fixed id 40002, while its command number is 0xFFFF.
    EXPECT_EQ(app.MenuItems().at(40002).m_nCommand, 0xFFFFu);

    // Two menus one after the other take distinct ids, the second after the first's.
    app.MenuItems()[33040] = CMenuItemData{"taken", 33027, "", false, ""};
    // The record put in above belongs to no menu; its key in the map is enough to make the
    // numbering step over it, from 33039 to 33041.
    app.SaveMenu("Раз", {Item(0, 0, "А", "x"), Item(0, 0, "Б", "y")});
    app.SaveMenu("Два", {Item(0, 0, "В", "z")});
    QMenu one;
    QMenu two;
    ASSERT_TRUE(sUtilMenu::GetMenuByName(&one, "Раз", 0, true, nullptr, nullptr, 0));
    // The third argument is 1 here and 0 for the first menu; it marks the menu of a linked window.
    ASSERT_TRUE(sUtilMenu::GetMenuByName(&two, "Два", 1, true, nullptr, nullptr, 0));
    EXPECT_EQ(IdOf(one.actions().at(0)), 33039u);
    EXPECT_EQ(IdOf(one.actions().at(1)), 33041u);   // 33040 is taken
    EXPECT_EQ(IdOf(two.actions().at(0)), 33042u);
    // A menu built for a linked window has the linked commands.
    EXPECT_EQ(app.MenuItems().at(33042).m_nCommand, 33032u);
}

TEST_F(Menus, CaptionsAndHotKeys)
{
    struct Case
    {
        const char* caption;
        std::int32_t level;
        std::int32_t hotKey;
        const char* shown;
    };
    // Captions mark the underlined letter with "~", and the key text follows a tab. The last row
    // has a modifier but no key, so nothing is added to its caption.
    const Case cases[] = {
        {"~Файл", 1, 0, "&Файл"},
        {"Ф~ай~л", 1, 0, "Ф&айл"},               // a second "~" goes
        {"Печать", 1, Ctrl | 'P', "Печать\tCtrl+P"},
        {"Без ключа", 1, Ctrl, "Без ключа"},
    };
    // The cases sit at level 1 under this popup because items at the top level show no key text.
    // Case number n is then item n of the popup.
    std::vector<RIMenuItemForm> items{Item(9, 0, "Группа")};
    for (const Case& c : cases)
        items.push_back(Item(0, c.level, c.caption, "p", "", c.hotKey));
    app.SaveMenu("Подписи", items);
    app.MakeFrame();
    QMenu menu;
    ASSERT_TRUE(sUtilMenu::GetMenuByName(&menu, "Подписи", 0, true, nullptr, nullptr, 0));
    QMenu* group = menu.actions().at(0)->menu();
    ASSERT_NE(group, nullptr);
    for (std::size_t index = 0; index < std::size(cases); ++index) {
        SCOPED_TRACE(cases[index].caption);
        EXPECT_EQ(ui::FromQString(group->actions().at(static_cast<int>(index))->text()),
                  cases[index].shown);
    }
}

TEST_F(Menus, MenusThatReferToEachOtherInsertEachOnceWithATraceLine)
{
    // Building goes: "Из альфы", then the rows of "Бета", "Из беты", and there the reference back
    // to "Альфа", which is still being built and is left out.
    app.SaveMenu("Альфа", {Item(0, 0, "Из альфы", "a"), Item(7, 0, "Бета")});
    app.SaveMenu("Бета", {Item(0, 0, "Из беты", "b"), Item(7, 0, "Альфа")});
    app.MakeFrame();
    CLaunchpadApp::m_flags |= 0x40;
    QMenu menu;
    ASSERT_TRUE(sUtilMenu::GetMenuByName(&menu, "Альфа", 0, true, nullptr, nullptr, 0));
    EXPECT_EQ(Captions(&menu), (std::vector<std::string>{"Из альфы", "Из беты"}));
    int cycleLines = 0;
    // The comparison adds 1 for a matching line and 0 for any other.
    for (const std::string& line : app.TraceLines())
        cycleLines += line.find("is already being built") != std::string::npos;
    EXPECT_EQ(cycleLines, 1);
}

TEST_F(Menus, MenuTextsPlaceStoredMenus)
{
    app.SaveMenu("Вставка", {Item(0, 0, "Новый", "n")});
    app.MakeFrame();
    // A menu of File (Open, Save, a sub-menu Export with Excel and Word) and Edit.
    const auto base = [this](QMenu& menu) {
        app.Commands();
        menu.clear();
        menu.addAction(QStringLiteral("Открыть"))->setData(57601);
        menu.addAction(QStringLiteral("Сохранить"))->setData(57603);
        auto* exportMenu = menu.addMenu(QStringLiteral("Экспорт"));
        exportMenu->addAction(QStringLiteral("Excel"))->setData(57607);
        exportMenu->addAction(QStringLiteral("Word"))->setData(57608);
    };
    struct Case
    {
        const char* text;
        std::vector<std::string> top;
        std::vector<std::string> exportItems;
    };
    // A text is a name, a place and flags, and the word ARM before the name may be left out. An
    // empty place means the end, after a separator. A caption is matched without regard to case;
    // the new items go before it with 0 and after it with 1. 57608 with 0x20 finds "Word" by its
    // command, and 2:0 with 0x10 follows positions, third item and then its first. Flag 4 replaces
    // the whole menu, and flag 2 turns the item found into a popup.
    const std::vector<Case> cases = {
        {"Вставка, , 0", {"Открыть", "Сохранить", "[Экспорт]", "-", "Новый"}, {"Excel", "Word"}},
        {"Вставка,Сохранить,0", {"Открыть", "Новый", "Сохранить", "[Экспорт]"}, {"Excel", "Word"}},
        {"ARM Вставка,сохранить,1", {"Открыть", "Сохранить", "-", "Новый", "[Экспорт]"},
         {"Excel", "Word"}},
        {"Вставка,57608,0x20", {"Открыть", "Сохранить", "[Экспорт]"}, {"Excel", "Новый", "Word"}},
        {"Вставка,2:0,0x10", {"Открыть", "Сохранить", "[Экспорт]"}, {"Новый", "Excel", "Word"}},
        {"Вставка,Открыть,4", {"Новый"}, {}},
        {"Вставка,Открыть,8", {"Новый", "Открыть", "Сохранить", "[Экспорт]", "-"},
         {"Excel", "Word"}},
        {"Вставка,Нет такого,0", {"Открыть", "Сохранить", "[Экспорт]"}, {"Excel", "Word"}},
        {"Вставка,Открыть,2", {"[Открыть]", "Сохранить", "[Экспорт]"}, {"Excel", "Word"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        QMenu menu;
        // Each case starts from a newly filled menu, since the text changes the menu in place.
        base(menu);
        std::vector<QMenu*> made;
        // A place that is not found still gives true and leaves the menu as it was.
        EXPECT_TRUE(sUtilMenu::ParsingAddMenu(&menu, c.text, 7, &made));
        EXPECT_EQ(Captions(&menu), c.top);
        // With flag 4 the sub-menu is gone, so no action matches and the empty list of that case
        // is not compared.
        for (QAction* action : menu.actions()) {
            if (action->text() == QStringLiteral("Экспорт")) {
                EXPECT_EQ(Captions(action->menu()), c.exportItems);
            }
        }
        // Popups reported in the list belong to the caller, who deletes them once the menu has
        // been read.
        for (QMenu* popup : made)
            delete popup;
    }
    // The number passed as the third argument can be read afterwards as the text of this variable.
    EXPECT_STREQ(app.GetText("_MENUITEM", nullptr), "7");
    QMenu menu;
    EXPECT_FALSE(sUtilMenu::ParsingAddMenu(&menu, "", 0, nullptr));
}

TEST_F(Menus, TheHelpPopupComesOnceAndFitsTheModulesHelpFile)
{
    CMainFrame& frame = app.MakeFrame();
    using Texts = std::vector<std::string>;
    const Texts withoutFile{"О разработчике", "Запрос разработчику", "&О программе..."};
    struct Case { const char* helpFile; Texts items; };
    // A help file name of one blank counts as no file.
    const Case cases[] = {
        {"", withoutFile},
        {" ", withoutFile},
        {"app.chm", {"Содержание", "Поиск...", "&Указатель...", "-", "О разработчике",
                     "Запрос разработчику", "&О программе..."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.helpFile);
        // Loading the default menu drops the help popup of the case before; otherwise the old one
        // would stay and hide the effect of the new file name.
        frame.LoadDefaultMenu();
        app.SetModuleHelp("", c.helpFile, "");
        app.AppendHelpMenu(frame.GetMenu());
        // The second call must find the popup already there and add nothing.
        app.AppendHelpMenu(frame.GetMenu());
        EXPECT_EQ(Captions(frame.GetMenu()), (Texts{"[&Файл]", "[&Окно]", "[&Помощь]"}));
        EXPECT_EQ(Captions(frame.GetMenu()->actions().back()->menu()), c.items);
    }
    app.m_bTerminalMode = true;
    frame.LoadDefaultMenu();
    app.AppendHelpMenu(frame.GetMenu());
    EXPECT_EQ(Captions(frame.GetMenu()), (Texts{"[&Файл]", "[&Окно]"}));
}

TEST_F(Menus, TheReturnCommandBringsTheFirstWorkstationBack)
{
    app.SaveMenu("Старт", {Item(5, 0, "Начальный", "p")});
    app.SaveMenu("Склад", {Item(5, 0, "Складской", "p")});
    CMainFrame& frame = app.MakeFrame();
    ASSERT_EQ(app.doARM("Старт"), 0);
    // The third part is the caption of the command that leads back, and the part in braces is a
    // script that has run by the time the first workstation is back.
    ASSERT_EQ(app.doARM("Склад, , \"~Назад\", {ALIAS вернулись = 1}"), 0);
    using Texts = std::vector<std::string>;
    EXPECT_EQ(Captions(frame.GetMenu()),
              (Texts{"[&Файл]", "[&Окно]", "Складской", "[&Помощь]"}));
    QMenu* file = frame.GetMenu()->actions().front()->menu();
    EXPECT_EQ(Captions(file).back(), "Назад");
    // A disabled action ignores trigger(), so the update that enables the command has to come
    // first.
    frame.Router().UpdateCommands();
    QAction* back = file->actions().back();
    EXPECT_TRUE(back->isEnabled());
    back->trigger();
    EXPECT_EQ(Captions(frame.GetMenu()), (Texts{"[&Файл]", "[&Окно]", "Начальный", "[&Помощь]"}));
    EXPECT_EQ(app.m_strCurrentARM, "Старт");
    EXPECT_STREQ(app.GetText("ВЕРНУЛИСЬ", nullptr), "1");
    frame.Router().UpdateCommands();
    // The command is asked for by its id, because the action held above belonged to the menu that
    // has been replaced. Back at the first workstation there is nothing to return to.
    EXPECT_FALSE(frame.Router().Action(CLaunchpadFrameApp::ID_COME_BACK).isEnabled());
}

TEST_F(Menus, AContextMenuIsTheResourcesFirstPopupWithTheMenuText)
{
    app.SaveMenu("Вставка", {Item(5, 0, "Новый", "n")});
    CMainFrame& frame = app.MakeFrame();
    frame.show();
    // Before "::" only namespaces and types are looked up, so this is the namespace frame and not
    // the local variable. The object stays alive over both calls, which load menu 128.
    CSetResourceHandle resources(&frame::Resources());
    std::vector<std::string> shown;
    const auto closeThePopup = [&shown] {
        // ContextMenu does not return until the menu is closed, so the closing is queued
        // beforehand and runs from the menu's own event loop.
        QTimer::singleShot(0, [&shown] {
            auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!popup)
                return;
            // The captions are copied out before the close, as the menu does not outlive the call
            // that shows it.
            shown = Captions(popup);
            popup->close();
        });
    };
    closeThePopup();
    sUtilMenu::ContextMenu(&frame, 128, frame.mapToGlobal(QPoint(50, 50)), frame.Router(),
                           "Вставка, , 0", 3);
    EXPECT_EQ(shown,
              (std::vector<std::string>{"&Закрыть все окна", "-", "В&ыход", "-", "Новый"}));
    // The stored command lived while the menu was open.
    EXPECT_TRUE(app.MenuItems().empty());

    // Emptied so that the last check cannot pass or fail on the captions of the first call.
    shown.clear();
    app.m_bTerminalMode = true;
    closeThePopup();
    sUtilMenu::ContextMenu(&frame, 128, QPoint(50, 50), frame.Router(), "Вставка, , 0", 3);
    // In terminal mode no menu opens and nothing has run the queued timer yet; it has to fire
    // here, find no popup and leave the list empty.
    QCoreApplication::processEvents();
    EXPECT_TRUE(shown.empty());
}

TEST_F(Menus, AppendMenuWithoutAlwaysSkipsAMenuThatHoldsTheFirstCommand)
{
    QMenu source;
    source.addAction(QStringLiteral("Один"))->setData(100);
    source.addAction(QStringLiteral("Два"))->setData(101);
    QMenu target;
    target.addAction(QStringLiteral("Уже есть"))->setData(100);
    // The target is returned even when nothing was added; only an empty source gives null.
    EXPECT_EQ(sUtilMenu::sAppendMenu(&source, &target, false, -1), &target);
    EXPECT_EQ(target.actions().size(), 1);
    // With the third argument true, the command 100 may stand in the menu twice: one item plus two
    // makes three.
    EXPECT_EQ(sUtilMenu::sAppendMenu(&source, &target, true, -1), &target);
    EXPECT_EQ(target.actions().size(), 3);
    QMenu empty;
    EXPECT_EQ(sUtilMenu::sAppendMenu(&empty, &target, true, -1), nullptr);
}

TEST_F(Menus, DestroyMenuForgetsTheCommandsAndHotKeysOfEveryLevel)
{
    app.SaveMenu("Слои", {Item(9, 0, "Верх"), Item(0, 1, "Один", "a", "", Ctrl | 'A'),
                          Item(9, 1, "Ниже"), Item(0, 2, "Два", "b", "", Ctrl | 'B'),
                          Item(0, 0, "Рядом", "c")});
    app.MakeFrame();
    QMenu menu;
    ASSERT_TRUE(sUtilMenu::GetMenuByName(&menu, "Слои", 0, true, nullptr, nullptr, 0));
    const std::size_t made = app.MenuItems().size();
    // Of the five rows only three are commands, so the popups have records as well.
    EXPECT_GE(made, 5u);
    // This record belongs to no item of the menu and must be the one left after the menu is
    // destroyed.
    app.MenuItems()[34000] = CMenuItemData{"other", 33027, "Чужой", false, ""};
    // Shows that the key was registered, so that the 0 found later means it was removed.
    EXPECT_NE(app.HotKeys().FindCommand('B', FCONTROL), 0u);
    app.DestroyMenu(&menu);
    EXPECT_EQ(app.MenuItems().size(), 1u);
    EXPECT_EQ(app.MenuItems().count(34000), 1u);
    EXPECT_EQ(app.HotKeys().FindCommand('A', FCONTROL), 0u);
    EXPECT_EQ(app.HotKeys().FindCommand('B', FCONTROL), 0u);
    EXPECT_TRUE(menu.actions().isEmpty());
}

TEST_F(Menus, TheUpdateOfStoredCommands)
{
    app.MakeFrame();
    app.FixedVariables();
    // The "@" case below puts this value in place of the word КТО in its caption.
    app.GetFirstConnect()->put_aAlias("Иванов", "КТО", 777, 1, 0);
    struct Case
    {
        const char* itemText;
        bool enabled;
        const char* shown;   // null: the text stays
        int checked;         // -1: not checkable
    };
    // A leading "!" disables the item, ">1" and ">0" set its check mark, and "@" fills in a
    // variable. Two literals are split after \x05 because a hex escape takes in every hex digit
    // that follows, and "c" and "b" are such digits.
    const Case cases[] = {
        {"Просто\x05just", true, nullptr, -1},
        {"!Серый\x05grey", false, "Серый", -1},
        {">1Отмечен\x05mark", true, "Отмечен", 1},
        {">0Снят\x05" "clear", true, "Снят", 0},
        {"@Пользователь КТО\x05who", true, "Пользователь Иванов", -1},
        {"Запрещён\x05" "banned", false, nullptr, -1},
        {"~За&прет два", false, nullptr, -1},
    };
    // A command is matched by the part after \x05 or, when there is none, by its caption without
    // "~" and "&".
    app.DisabledCommands() = {"banned", "Запрет два"};
    std::uint32_t id = FirstMenuCommand;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.itemText);
        app.MenuItems()[id] = CMenuItemData{"p", 33027, c.itemText, false, ""};
        // The starting text differs from every caption in the table, so an untouched text can be
        // told from a rewritten one.
        QAction action(QStringLiteral("было"));
        CCmdUI state(id, action);
        EXPECT_EQ(app.OnUpdateRange(&state, false, FirstMenuCommand, LastMenuCommand),
                  c.enabled ? 1 : 0);
        EXPECT_EQ(action.isEnabled(), c.enabled);
        EXPECT_EQ(ui::FromQString(action.text()), c.shown ? c.shown : "было");
        if (c.checked >= 0) {
            EXPECT_EQ(action.isChecked(), c.checked == 1);
        }
        ++id;
    }
    // Outside the range, and without a record, a command stays enabled as it is.
    QAction other(QStringLiteral("прочее"));
    CCmdUI outside(100, other);
    EXPECT_EQ(app.OnUpdateRange(&outside, false, FirstMenuCommand, LastMenuCommand), 1);
    // While the run ends, nothing is enabled.
    CLaunchpadApp::SetExit();
    QAction last(QStringLiteral("конец"));
    // This is the id of the first case, whose record is still in the map and which was enabled
    // above; only the end of the run makes the difference.
    CCmdUI ending(FirstMenuCommand, last);
    EXPECT_EQ(app.OnUpdateRange(&ending, false, FirstMenuCommand, LastMenuCommand), 0);
    EXPECT_FALSE(last.isEnabled());
}

}
