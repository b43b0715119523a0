// Menus compiled from text: the modes against the object cache, the item lines, the header
// line, a text read from a variable and the refused query text.
#include "ShellApp.h"

#include <interpreter/aAlias.h>
#include <interpreter/sException.h>
#include <interpreter/sSqlManager.h>
#include <shell/CBRItem.h>
#include <shell/ObjectCache.h>
#include <shell/sXFunction.h>
#include <stockroom/BRMenuForm.h>
#include <testing/ModalDriver.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The text is taken by value because the parser gets a writable pointer into it; a literal passed
// straight through would not do. An exception from the parser passes on to the caller, which the
// test of unknown commands relies on.
std::vector<RIMenuItemForm> Parse(std::string text)
{
    std::vector<RIMenuItemForm> items;
    sXFunction::ParseMenuItems(items, 0, text.data());
    return items;
}

// The case table fills this by position, so the order of the fields is part of the tests: {6, 0,
// "Open", "Customers", "", "", ""} is kind 6 at level 0, then caption, object, identifier, icon
// and hint. A field put in the middle would shift every expected row.
struct Item
{
    std::int32_t kind;
    std::int32_t level;
    std::string caption;
    std::string object;
    std::string identifier;
    std::string icon;
    std::string hint;
};

// Copies just the fields the tests compare; anything else a form holds is left unchecked.
std::vector<Item> Items(const std::vector<RIMenuItemForm>& items)
{
    std::vector<Item> seen;
    for (const RIMenuItemForm& item : items)
        seen.push_back({item.m_itemKind, item.m_level, item.m_caption, item.m_objectName,
                        item.m_identifier, item.m_icon, item.m_hint});
    return seen;
}

// EXPECT_EQ on two vectors of Item compares element by element and finds this operator through the
// type's namespace.
bool operator==(const Item& a, const Item& b)
{
    return a.kind == b.kind && a.level == b.level && a.caption == b.caption
           && a.object == b.object && a.identifier == b.identifier && a.icon == b.icon
           && a.hint == b.hint;
}

// GoogleTest finds this function by its name and argument type and uses it to print an Item in a
// failed comparison; without it the message would show raw bytes.
void PrintTo(const Item& item, std::ostream* out)
{
    *out << "{" << item.kind << ", " << item.level << ", " << item.caption << ", " << item.object
         << ", " << item.identifier << ", " << item.icon << ", " << item.hint << "}";
}

TEST(MenuText, ItemLinesGiveTheirKindsCommandsAndTexts)
{
    struct Case
    {
        const char* text;
        std::vector<Item> items;
    };
    // The kinds expected here are CMD 0, BROWSER 1, DIALOG 2, REPORT 3, MDI 4, EXECUTE 5, DIALOG
    // with EDIT 6, separator 8 and group 9. A last word other than EDIT leaves a dialog at 2, and
    // the command words are read in either case. In the EXECUTE row the fourth and fifth parts of
    // the line reach no compared field; identifier, icon and hint come after them.
    const Case cases[] = {
        {"I, Open, DIALOG Customers EDIT", {{6, 0, "Open", "Customers", "", "", ""}}},
        {"I, Open, DIALOG Customers", {{2, 0, "Open", "Customers", "", "", ""}}},
        {"I, Open, dialog Customers edit", {{6, 0, "Open", "Customers", "", "", ""}}},
        {"I, Open, DIALOG Customers VIEW", {{2, 0, "Open", "Customers", "", "", ""}}},
        {"I, List, BROWSER Orders", {{1, 0, "List", "Orders", "", "", ""}}},
        {"I, Run, EXECUTE do_it, unused, unused, id5, pic6, hint7",
         {{5, 0, "Run", "do_it", "id5", "pic6", "hint7"}}},
        {"I, Quit, CMD 1; I, Sheet, REPORT r1; I, Desk, MDI desk",
         {{0, 0, "Quit", "1", "", "", ""}, {3, 0, "Sheet", "r1", "", "", ""},
          {4, 0, "Desk", "desk", "", "", ""}}},
        // An empty text, or a line of another letter, is a separator.
        {"I,,CMD 1", {{8, 0, "", "", "", "", ""}}},
        {"X, Something, CMD 1", {{8, 0, "", "", "", "", ""}}},
        // Blanks, line ends and apostrophes before a line are skipped.
        {"\r\n\t 'I, A, CMD 1;;\n  i, B, CMD 2",
         {{0, 0, "A", "1", "", "", ""}, {0, 0, "B", "2", "", "", ""}}},
        // After a group every line lies one level deeper.
        {"I, A, CMD 1; S, Group, more; I, B, CMD 2; S, Inner; I, C, CMD 3",
         {{0, 0, "A", "1", "", "", ""}, {9, 0, "Group", "more", "", "", ""},
          {0, 1, "B", "2", "", "", ""}, {9, 1, "Inner", "", "", "", ""},
          {0, 2, "C", "3", "", "", ""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Items(Parse(c.text)), c.items);
    }
}

TEST(MenuText, AnUnknownCommandKindIsRefused)
{
    // The first line is valid, so the refusal comes from the second one. The failure after the
    // call is needed: without it a parser that simply returned would pass.
    try {
        Parse("I, A, CMD 1; I, Bad, OPEN something");
        ADD_FAILURE() << "no exception";
    } catch (const sException& error) {
        EXPECT_EQ(error.m_code, 8042);
    }
}

class CompiledMenus : public ::testing::Test
{
protected:
    std::int32_t Compile(const std::string& text)
    {
        return sXFunction::CompileMenu(app.GetFirstConnect(), text.c_str());
    }
    // Null means either that no such menu is cached or that the cached object is not a CBRMenu.
    // The pointer still belongs to the cache.
    CBRMenu* Cached(const char* name)
    {
        return dynamic_cast<CBRMenu*>(app.Cache().FindByName(5, name));
    }

    ShellApp app;
};

// The steps build on one another and cannot be reordered. S and D give -109 while the menu is
// absent and 0 when it is there; a text that adds items gives -221, and C on an existing menu
// gives -201.
TEST_F(CompiledMenus, TheModesTestCreateExtendAndDropTheCachedMenu)
{
    EXPECT_EQ(Compile("S, Tools"), -109);
    EXPECT_EQ(Compile("D, Tools"), -109);
    EXPECT_EQ(Compile("C, Tools, I, Open, DIALOG Customers EDIT"), -221);
    CBRMenu* menu = Cached("tools");
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->m_builtAtRunTime);
    EXPECT_EQ(menu->m_strName, "tools");
    EXPECT_EQ(menu->m_strCaption, "Tools");
    ASSERT_EQ(menu->m_items.size(), 1u);
    EXPECT_EQ(Compile("S, TOOLS"), 0);
    // C on a menu there changes nothing.
    EXPECT_EQ(Compile("C, Tools, I, More, CMD 2"), -201);
    EXPECT_EQ(menu->m_items.size(), 1u);
    // Another mode adds to its items.
    EXPECT_EQ(Compile("Add, Tools, {I, More, CMD 2}"), -221);
    EXPECT_EQ(menu->m_items.size(), 2u);
    // An empty text creates the menu and parses nothing.
    EXPECT_EQ(Compile("N, Empty, {  }"), 0);
    ASSERT_NE(Cached("empty"), nullptr);
    EXPECT_TRUE(Cached("empty")->m_items.empty());
    // A reload keeps a compiled menu: no stored object stands behind it.
    const std::uint32_t flags = CLaunchpadApp::m_flags;
    // The flags are static and outlive this test's application, so the old value is put back by
    // hand. The check between is an EXPECT, which does not leave the test before that happens.
    CLaunchpadApp::m_flags |= CLaunchpadApp::ReloadFlag;
    EXPECT_EQ(app.GetResourceItem(5, "tools"), menu);
    CLaunchpadApp::m_flags = flags;
    EXPECT_EQ(Compile("d, tools"), 0);
    EXPECT_EQ(Cached("tools"), nullptr);
    EXPECT_EQ(Compile("S, Tools"), -109);
}

TEST_F(CompiledMenus, AHeaderLineGivesTheCaptionAndAVariableTheText)
{
    sSqlManager* connection = app.GetFirstConnect();
    // The variable must sit on the connection Compile uses. Its braces and header line are part of
    // the value, and the menu is still found under the name in the command, not under the caption
    // of the header.
    connection->putAlias("menutext", "{M, Сервис, object, second text, 7; I, Open, BROWSER b}",
                         nullptr, 0, AliasString, 0);
    EXPECT_EQ(Compile("C, Service, :menutext"), -221);
    CBRMenu* menu = Cached("service");
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->m_strCaption, "Сервис");
    EXPECT_EQ(menu->m_strHeaderText, "second text");
    EXPECT_EQ(menu->m_headerValue, 7);
    EXPECT_EQ(menu->m_headerObjectId, 0);
    EXPECT_EQ(Items(menu->m_items), (std::vector<Item>{{1, 0, "Open", "b", "", "", ""}}));
}

TEST_F(CompiledMenus, AQueryTextIsRefusedWithItsMessage)
{
    testsupport::ModalDriver driver;
    std::string shown;
    // The answer has to be registered before the compile, because the box opens inside that call.
    driver.AnswerMessageBox(IDOK, [&shown](const ui::MessageBoxRequest& box) { shown = box.text; });
    // This refusal comes back as the return value, unlike the unknown command kind, which throws.
    EXPECT_EQ(Compile("C, Users, {select name from dbo.menus}"), 8009);
    EXPECT_NE(shown.find("объекты замещения"), std::string::npos) << shown;
    // The menu was made before its text was read, and holds nothing.
    ASSERT_NE(Cached("users"), nullptr);
    EXPECT_TRUE(Cached("users")->m_items.empty());
}

}
