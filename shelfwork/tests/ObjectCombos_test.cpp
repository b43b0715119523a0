// The kind, module and group boxes over the fixture's repository.
#include "FakeDesigner.h"

#include "../../stockroom/tests/RepositoryFixture.h"

#include <shelfwork/ObjectCombos.h>

#include <stockroom/CResourceManager.h>
#include <testing/TestEnvironment.h>
#include <ui/MessageBox.h>
#include <ui/QtText.h>
#include <ui/Resources.h>

#include <QAbstractItemView>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <optional>

namespace {

class ObjectCombos : public fake::Repository
{
protected:
    void SetUp() override
    {
        fake::Repository::SetUp();
        // The display names sort differently from the codes: Архив, Продажи, Склад stand for
        // O'Code, Sales, Stock. An order by code would put Sales before Stock but O'Code first as
        // well, so a later test adds Base under the name Авансы. Only Sales holds an object.
        Run("INSERT INTO dbo.xmodules (modulecode, modulename) VALUES ('Sales', 'Продажи'), "
            "('Stock', 'Склад'), ('O''Code', 'Архив');"
            "INSERT INTO dbo.xobjects (id_objecttype, objectname) VALUES (1, 'Orders');"
            "INSERT INTO dbo.xmodule_object (modulecode, id_objecttype, objectname) VALUES "
            "('Sales', 1, 'Orders')");
    }

    // Reads the code kept as each item's data, not its text, so the result shows order and content
    // without depending on the display names.
    static std::string Codes(const CComboModules& combo)
    {
        std::string codes;
        for (int i = 0; i < combo.count(); ++i)
            codes += (i ? "," : "") + combo.itemData(i).toByteArray().toStdString();
        return codes;
    }
};

TEST_F(ObjectCombos, TheModulesByNameThenThePseudoEntriesNotExcluded)
{
    struct Case
    {
        const char* exclusion;
        const char* codes;
    };
    // The exclusion takes out the one entry whose whole code equals it, be it a module or a pseudo
    // entry: "@FREE" leaves "@ALL_AND_FREE" in place.
    const Case cases[] = {
        {"", "O'Code,Sales,Stock,@ALL,@FREE,@ALL_AND_FREE"},
        {"@ALL_AND_FREE", "O'Code,Sales,Stock,@ALL,@FREE"},
        {"@FREE", "O'Code,Sales,Stock,@ALL,@ALL_AND_FREE"},
        {"O'Code", "Sales,Stock,@ALL,@FREE,@ALL_AND_FREE"},
    };
    for (const Case& c : cases) {
        CComboModules combo;
        combo.Init(c.exclusion);
        EXPECT_EQ(Codes(combo), c.codes) << c.exclusion;
    }
    EXPECT_TRUE(shown.empty());
}

TEST_F(ObjectCombos, ModulesFindTheirCodesAndKeepTheSelection)
{
    CComboModules combo;
    combo.Init("");
    EXPECT_EQ(ui::FromQString(combo.itemText(0)), "Архив");
    // The module that holds no object has the empty module's picture.
    EXPECT_EQ(combo.Find("sales"), 1);
    // The pseudo entries follow the three modules at 0 to 2, so @ALL is at 3 and @FREE at 4. Case
    // does not matter for them either.
    EXPECT_EQ(combo.Find("@free"), 4);
    EXPECT_EQ(combo.Find("Nowhere"), -1);
    combo.setCurrentIndex(-1);
    EXPECT_EQ(combo.GetCurrentData(), "");
    combo.setCurrentIndex(2);
    // This text is not a code: Find answers it with the position of the current selection, here 2.
    EXPECT_EQ(combo.Find("current module item"), 2);
    EXPECT_EQ(combo.GetCurrentData(), "Stock");

    Run("INSERT INTO dbo.xmodules (modulecode, modulename) VALUES ('Base', 'Авансы')");
    // Base sorts first and moves Stock from position 2 to 3. The selection follows the code and
    // not the position, or Sales would be current now.
    combo.ResetData();
    EXPECT_EQ(Codes(combo), "Base,O'Code,Sales,Stock,@ALL,@FREE,@ALL_AND_FREE");
    EXPECT_EQ(combo.GetCurrentData(), "Stock");
    Run("DELETE FROM dbo.xmodules WHERE modulecode = 'Stock'");
    combo.ResetData();
    // The selected module no longer exists, so the refreshed box falls back to its first entry
    // rather than to no selection.
    EXPECT_EQ(combo.currentIndex(), 0);

    // A query that fails is shown and leaves the box as it was.
    Run("ALTER TABLE dbo.xmodules RENAME TO xmodules_gone");
    combo.ResetData();
    EXPECT_EQ(Codes(combo), "Base,O'Code,Sales,@ALL,@FREE,@ALL_AND_FREE");
    EXPECT_EQ(shown.size(), 1u);
    Run("ALTER TABLE dbo.xmodules_gone RENAME TO xmodules");
}

TEST_F(ObjectCombos, TheKindsStartWithAllKindsAndGroupsWithTheFirstByName)
{
    CComboObjectType kinds;
    kinds.Init();
    kinds.ResetData(0);
    ASSERT_EQ(kinds.count(), 7);
    // Kind 0, which stands for all kinds, comes first. The kinds themselves have a gap, so a
    // position in the box is not a kind: position 6 holds 12.
    const int expected[] = {0, 1, 2, 3, 4, 5, 12};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(kinds.itemData(i).toInt(), expected[i]);

    CComboGroup groups;
    EXPECT_EQ(groups.GetFirstGroup(), -1);
    Run("INSERT INTO dbo.xsegmentgroups (id_group, groupname) VALUES (4, 'Склад'), "
        "(9, 'Бухгалтерия')");
    // Бухгалтерия comes before Склад by name, so its id 9 is returned although 4 is smaller.
    // Without any group the result is -1.
    EXPECT_EQ(groups.GetFirstGroup(), 9);
    EXPECT_TRUE(shown.empty());
}

TEST_F(ObjectCombos, Pictures)
{
    QWidget panel;
    auto* layout = new QVBoxLayout(&panel);
    auto* kinds = new CComboObjectType(nullptr, &panel);
    auto* modules = new CComboModules(nullptr, &panel);
    Run("INSERT INTO dbo.xsegmentgroups (id_group, groupname) VALUES (4, 'Склад')");
    auto* groups = new CComboGroup(nullptr, &panel);
    // Widgets added to the layout become children of the panel, which deletes them when it goes
    // out of scope; the plain pointers need no delete.
    layout->addWidget(kinds);
    layout->addWidget(modules);
    layout->addWidget(groups);
    kinds->Init();
    kinds->ResetData(2);
    modules->Init("");
    groups->Init();
    groups->ResetData(4);
    panel.resize(260, 110);
    panel.show();
    EXPECT_TRUE(panel.grab().save(QStringLiteral(QUOR_TEST_PICTURES "/CComboObjectType-CComboModules-CComboGroup.png")));
    modules->showPopup();
    // An open list is a top-level window of its own and would be absent from a picture of the
    // panel, so the window of its view is grabbed.
    EXPECT_TRUE(modules->view()->window()->grab().save(
        QStringLiteral(QUOR_TEST_PICTURES "/CComboModules-list.png")));
    modules->hidePopup();
    kinds->showPopup();
    EXPECT_TRUE(kinds->view()->window()->grab().save(
        QStringLiteral(QUOR_TEST_PICTURES "/CComboObjectType-list.png")));
    kinds->hidePopup();
}

}
