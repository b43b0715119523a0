// The menu customisation and the menu tools: the check-box tree of a menu's commands with
// pictures, the chosen texts in menu order, toolbars built from menus, the update pass
// over a menu, finding a command's menu, deep copies of entries and the cursor's place.
#include <quorkit/CCustomizeMenuTreeDlg.h>
#include <quorkit/CToolBarTrueColor.h>
#include <quorkit/MenuTools.h>

#include <testing/ModalDriver.h>
#include <ui/CommandRouter.h>
#include <ui/DialogTemplate.h>
#include <ui/QtText.h>

#include <QAction>
#include <QCursor>
#include <QDir>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// One flat colour, so that a single pixel is enough to recognise the picture in a copy.
QIcon Picture(QColor color)
{
    QPixmap picture(16, 16);
    picture.fill(color);
    return QIcon(picture);
}

// A frame's menu of router actions: "Файл" (left out from position 1), "Правка" with two
// commands with pictures, a separator and one without, a sub-menu whose commands have no
// pictures, and a sub-menu two levels deep with one command with a picture.
class MenuFixture : public ::testing::Test
{
public:
    // Positions the tests rely on: at the top 0 is "Файл", 1 is "Правка" and 2 is command 206.
    // Inside "Правка" 201 is at 0, 202 at 1, the separator at 2, 203 at 3, "Пустое" at 4 and "Ещё"
    // at 5. A new entry in between shifts the indexes used below.
    void SetUp() override
    {
        QMenu* file = m_menu.addMenu(QStringLiteral("&Файл"));
        Command(*file, 100, QStringLiteral("&Открыть"), Qt::red);
        QMenu* edit = m_menu.addMenu(QStringLiteral("&Правка"));
        Command(*edit, 201, QStringLiteral("&Копировать\tCtrl+C"), Qt::green);
        Command(*edit, 202, QStringLiteral("Вст&авить"), Qt::blue);
        edit->addSeparator();
        Command(*edit, 203, QStringLiteral("Без картинки"), QColor());
        QMenu* plain = edit->addMenu(QStringLiteral("Пустое"));
        Command(*plain, 204, QStringLiteral("Тоже без"), QColor());
        QMenu* more = edit->addMenu(QStringLiteral("Ещё"));
        QMenu* deeper = more->addMenu(QStringLiteral("Глубже"));
        Command(*deeper, 205, QStringLiteral("Найти"), Qt::yellow);
        // The text carries a control character, so the tree shows it as "Справка" only if the text
        // is cut there.
        Command(m_menu, 206, QStringLiteral("&Справка\x05x"), Qt::cyan);
    }
    // An invalid colour stands for a command without a picture. The action belongs to the router's
    // command number, so a test can reach the menu's own entry through m_router.Action(id).
    void Command(QMenu& menu, std::uint32_t id, const QString& text, QColor color)
    {
        QAction& action = m_router.Action(id);
        action.setText(text);
        if (color.isValid())
            action.setIcon(Picture(color));
        menu.addAction(&action);
    }
    // The iterator goes depth first with a parent before its children, so the list reads like the
    // tree from top to bottom, collapsed branches included.
    static std::vector<std::string> NodeTexts(QTreeWidget& tree)
    {
        std::vector<std::string> texts;
        for (QTreeWidgetItemIterator it(&tree); *it; ++it)
            texts.push_back(ui::FromQString((*it)->text(0)));
        return texts;
    }

    // The order of these members matters: the router is constructed with the frame, so the frame
    // comes first, and on destruction the menu goes before the router whose actions it shows.
    QMainWindow m_frame;
    ui::CommandRouter m_router{m_frame};
    QMenu m_menu;
};

TEST(CCustomizeMenuTreeDlg, TextsAreCleaned)
{
    // Text is cut at a tab, a line break or the characters 4 and 6. The first ampersand alone is
    // dropped: "A&&B" becomes "A&B", and "Вст&ав&ить" keeps its second one.
    struct Case { const char* text; const char* clean; };
    for (const Case& c : {Case{"&Копировать\tCtrl+C", "Копировать"}, Case{"A&&B", "A&B"},
                          Case{"Строка\nвторая", "Строка"}, Case{"x\x04y", "x"},
                          Case{"x\x06y", "x"}, Case{"Вст&ав&ить", "Встав&ить"},
                          Case{"Без&", "Без"}, Case{"", ""}}) {
        std::string text = c.text;
        CCustomizeMenuTreeDlg::ConvertString(text);
        EXPECT_EQ(text, c.clean) << c.text;
    }
    // The search is case-sensitive, and a null list counts as one that holds nothing.
    const std::vector<std::string> list = {"a", "b"};
    EXPECT_TRUE(CCustomizeMenuTreeDlg::StringInArray(&list, "b"));
    EXPECT_FALSE(CCustomizeMenuTreeDlg::StringInArray(&list, "B"));
    EXPECT_FALSE(CCustomizeMenuTreeDlg::StringInArray(nullptr, "a"));
}

TEST_F(MenuFixture, TheTreeShowsCommandsWithPicturesAndOkGivesTheCheckedOnes)
{
    // The dialog reads its initial checks from this list and writes the result back into it, so
    // the list must outlive the dialog. The second text matches no command and is gone after OK.
    std::vector<std::string> chosen = {"Вставить", "Нет такого"};
    testsupport::ModalDriver driver;
    // The handler must be registered before DoModal, which does not return until the handler has
    // closed the dialog.
    driver.HandleDialog<CCustomizeMenuTreeDlg>([](CCustomizeMenuTreeDlg& dialog) {
        auto* tree = qobject_cast<QTreeWidget*>(ui::DialogItem(dialog, 1159));
        ASSERT_TRUE(tree);
        // "Файл" is missing because the dialog starts at position 1. Command 203 and the sub-menu
        // "Пустое" are missing for want of pictures, while "Ещё" and "Глубже" stay because command
        // 205 below them has one.
        EXPECT_EQ(NodeTexts(*tree), (std::vector<std::string>{"Правка", "Копировать",
                                                              "Вставить", "Ещё", "Глубже",
                                                              "Найти", "Справка"}));
        QTreeWidgetItem* edit = tree->topLevelItem(0);
        EXPECT_TRUE(edit->isExpanded());
        // Nodes for sub-menus have no check box; only commands can be chosen.
        EXPECT_FALSE(edit->flags() & Qt::ItemIsUserCheckable);
        EXPECT_EQ(edit->child(0)->checkState(0), Qt::Unchecked);
        EXPECT_EQ(edit->child(1)->checkState(0), Qt::Checked);
        // The path is "Ещё", "Глубже", "Найти". "Ещё" is child 2 here although it is entry 5 of
        // the menu, because the skipped entries leave no node.
        QTreeWidgetItem* find = edit->child(2)->child(0)->child(0);
        find->setCheckState(0, Qt::Checked);
        tree->topLevelItem(1)->setCheckState(0, Qt::Checked);
        // The buttons and the tree follow the frame's size.
        auto* ok = qobject_cast<QPushButton*>(ui::DialogItem(dialog, 1));
        // Position and size are kept before the resize, so that the checks compare the shift
        // itself: 60 to the right and 40 down for the button, the same growth for the tree.
        const QPoint okAt = ok->pos();
        const QSize treeSize = tree->size();
        dialog.resize(dialog.width() + 60, dialog.height() + 40);
        EXPECT_EQ(ok->pos(), okAt + QPoint(60, 40));
        EXPECT_EQ(tree->size(), treeSize + QSize(60, 40));
        ASSERT_TRUE(QDir().mkpath(QStringLiteral(QUOR_TEST_PICTURES)));
        EXPECT_TRUE(dialog.grab().save(
            QStringLiteral(QUOR_TEST_PICTURES "/CCustomizeMenuTreeDlg.png")));
        ok->click();
    });
    CCustomizeMenuTreeDlg dialog(&m_frame, m_menu, chosen, 1);
    EXPECT_EQ(dialog.DoModal(), IDOK);
    // The result is in menu order, whatever the order of checking: 202, then 205, then 206.
    EXPECT_EQ(chosen, (std::vector<std::string>{"Вставить", "Найти", "Справка"}));

    // Cancel keeps the list; an empty list starts with every box cleared.
    std::vector<std::string> none;
    driver.HandleDialog<CCustomizeMenuTreeDlg>([](CCustomizeMenuTreeDlg& dialog) {
        auto* tree = qobject_cast<QTreeWidget*>(ui::DialogItem(dialog, 1159));
        // Ticks every box before cancelling, so that a list written back by mistake would show up
        // as not empty.
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            if ((*it)->flags() & Qt::ItemIsUserCheckable) {
                EXPECT_EQ((*it)->checkState(0), Qt::Unchecked);
                (*it)->setCheckState(0, Qt::Checked);
            }
        dialog.reject();
    });
    // Position 0 takes in "Файл" as well, so its command is among the boxes looked at.
    CCustomizeMenuTreeDlg cancelled(&m_frame, m_menu, none, 0);
    EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
    EXPECT_TRUE(none.empty());
}

TEST_F(MenuFixture, ToolbarsAreBuiltFromTheCommandsWithPictures)
{
    CToolBarTrueColor toolbar(&m_frame, &m_router);
    // A button from before, to see that building without appending clears the toolbar: 999 is not
    // among the commands below.
    toolbar.AddButton(999, -1);
    // A null list stands for all commands with pictures, from position 0 through the nested
    // sub-menus.
    ASSERT_TRUE(CCustomizeMenuTreeDlg::BuildToolbar(m_menu, nullptr, toolbar, 0, false));
    std::vector<std::uint32_t> commands;
    for (int i = 0; i < toolbar.GetButtonCount(); ++i)
        commands.push_back(toolbar.GetButtonCommand(i));
    EXPECT_EQ(commands, (std::vector<std::uint32_t>{100, 201, 202, 205, 206}));
    EXPECT_EQ(toolbar.NormalImages().size(), 5u);

    // Listed against the menu's order on purpose: the buttons still come as 201, 205. With true as
    // the last argument they go after the five buttons already there.
    const std::vector<std::string> list = {"Найти", "Копировать"};
    ASSERT_TRUE(CCustomizeMenuTreeDlg::BuildToolbar(m_menu, &list, toolbar, 1, true));
    commands.clear();
    for (int i = 0; i < toolbar.GetButtonCount(); ++i)
        commands.push_back(toolbar.GetButtonCommand(i));
    EXPECT_EQ(commands, (std::vector<std::uint32_t>{100, 201, 202, 205, 206, 201, 205}));
}

TEST_F(MenuFixture, TheUpdatePassRunsTheHandlersOfTheMenusCommands)
{
    // An empty handler is enough: its presence is what enables command 201, while 100, which has
    // none, is disabled.
    m_router.OnCommand(201, [] {});
    m_router.OnUpdate(202, [](CCmdUI& state) { state.SetCheck(1); });
    // This command has no handler either, so the check at the end shows that its number alone
    // exempts it from being disabled.
    QAction& system = m_router.Action(0xF060);
    system.setText(QStringLiteral("Закрыть"));
    m_menu.addAction(&system);
    OnUpdateMenu(&m_router, &m_menu);
    EXPECT_TRUE(m_router.Action(201).isEnabled());
    EXPECT_FALSE(m_router.Action(100).isEnabled());
    EXPECT_FALSE(m_router.Action(202).isEnabled());   // an update handler alone enables nothing
    EXPECT_TRUE(m_router.Action(202).isChecked());
    // A sub-menu whose first entry is a sub-menu is left to its own update pass.
    EXPECT_TRUE(m_router.Action(205).isEnabled());
    // Entry 1 is "Правка" and its entry 5 is "Ещё", whose first entry is "Глубже". Passing that
    // last menu directly reaches command 205, which then goes disabled.
    QMenu* more = m_menu.actions()[1]->menu()->actions()[5]->menu();
    OnUpdateMenu(&m_router, more->actions()[0]->menu());
    EXPECT_FALSE(m_router.Action(205).isEnabled());
    EXPECT_TRUE(system.isEnabled());                  // the system's range keeps its state
}

TEST_F(MenuFixture, FindMenuGivesTheSubMenuAndThePosition)
{
    // Starts at a value no entry has, so that the 0 expected next must have been written by the
    // search.
    std::uint32_t position = 99;
    QMenu* found = FindMenu(&m_menu, 205, &position);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->title(), QStringLiteral("Глубже"));
    EXPECT_EQ(position, 0u);
    found = FindMenu(&m_menu, 203, &position);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->title(), QStringLiteral("&Правка"));
    // Separators count as positions: 201, 202, the separator, then 203 at 3.
    EXPECT_EQ(position, 3u);
    // A command on the top level gives the menu that was searched, and the position may be left
    // out with a null pointer.
    EXPECT_EQ(FindMenu(&m_menu, 206, nullptr), &m_menu);
    EXPECT_EQ(FindMenu(&m_menu, 777, &position), nullptr);
}

TEST_F(MenuFixture, CopiesOfEntriesAreDeepAndRunTheirCommands)
{
    int ran = 0;
    m_router.OnCommand(205, [&ran] { ++ran; });
    // A sub-menu's picture and state are copied as a command's are.
    m_menu.actions()[0]->setIcon(Picture(Qt::magenta));
    // Changed before the copies are made, since the copies are expected to carry the picture of
    // "Файл" and the disabled state of "Правка".
    m_menu.actions()[1]->setEnabled(false);
    // A position past the end and -1 both append, so the three copies stand at 3, 4 and 5 after
    // the target's own entries.
    for (int position : {100, -1}) {
        QMenu target;
        target.addAction(QStringLiteral("a"));
        target.addAction(QStringLiteral("b"));
        target.addAction(QStringLiteral("c"));
        InsertMenuA(&target, &m_menu, position);
        const QList<QAction*> entries = target.actions();
        ASSERT_EQ(entries.size(), 6);
        EXPECT_EQ(entries[3]->text(), QStringLiteral("&Файл"));
        EXPECT_EQ(entries[3]->icon().pixmap(16, 16).toImage().pixelColor(0, 0), QColor(Qt::magenta));
        EXPECT_TRUE(entries[3]->isEnabled());
        QMenu* edit = entries[4]->menu();
        ASSERT_TRUE(edit);
        EXPECT_TRUE(entries[4]->icon().isNull());
        EXPECT_FALSE(entries[4]->isEnabled());
        EXPECT_NE(edit, m_menu.actions()[1]->menu());   // a new menu
        EXPECT_EQ(edit->actions().size(), 6);
        EXPECT_TRUE(edit->actions()[2]->isSeparator());
        QMenu* deeper = edit->actions()[5]->menu()->actions()[0]->menu();
        ASSERT_TRUE(deeper);
        QAction* find = deeper->actions()[0];
        // The copied entry is an action of its own, yet it keeps the command number, and
        // triggering it runs the router's handler. One trigger for each of the two targets makes
        // ran equal 2.
        EXPECT_NE(find, &m_router.Action(205));
        EXPECT_EQ(MenuCommandOf(*find), 205u);
        EXPECT_FALSE(find->icon().isNull());
        find->trigger();
    }
    EXPECT_EQ(ran, 2);
    QMenu front;
    front.addAction(QStringLiteral("z"));
    InsertMenuA(&front, &m_menu, 0);
    // Inserted at position 0, the copies push the existing entry to the end.
    EXPECT_EQ(front.actions().back()->text(), QStringLiteral("z"));
    // The overload that takes a menu number reports failure for 4242.
    EXPECT_FALSE(InsertMenuA(&front, 4242u, 0, m_router));
}

TEST(MenuTools, TheCursorGoesToTheWindowsCentreHiddenOrNot)
{
    EXPECT_FALSE(SetMousePos(nullptr));
    QWidget window;
    // The odd height tests the rounding. Without a window border 81 / 2 gives 40, so the centre is
    // at 200, 160; with one the expected point follows the frame's measures.
    window.setGeometry(100, 120, 200, 81);
    window.show();
    // The window is shown once before hiding, so that its frame geometry has settled when the
    // centre is worked out.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.hide();
    ASSERT_TRUE(SetMousePos(&window));
    const QRect frame = window.frameGeometry();
    EXPECT_EQ(QCursor::pos(), QPoint(frame.left() + frame.width() / 2,
                                     frame.top() + frame.height() / 2));
}

}
