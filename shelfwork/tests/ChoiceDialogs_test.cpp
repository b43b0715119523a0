// The module and template choices and the modules of objects over the fixture's repository:
// single and multiple choice in list order, double clicks, the entry dialog's two modes, the
// status bar's counters, and the object list's command that opens the entry dialog.
#include "FakeDesigner.h"

#include <shelfwork/ChoiceDialogs.h>
#include <shelfwork/CListObjects.h>
#include <shelfwork/TObjectBrowser.h>

#include <quillset/CDialogToolBar.h>
#include <testing/ModalDriver.h>
#include <ui/CommandRouter.h>
#include <ui/QtText.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMenu>

#include <gtest/gtest.h>

namespace {

// ASSERT_TRUE returns from the enclosing function, so it needs a void one. A directory that can't
// be made ends this helper only, and the calling test goes on.
void Save(QWidget& window, const char* name)
{
    ASSERT_TRUE(QDir().mkpath(QStringLiteral(QUOR_TEST_PICTURES)));
    EXPECT_TRUE(window.grab().save(QStringLiteral(QUOR_TEST_PICTURES "/") + QLatin1String(name)
                                   + QStringLiteral(".png")));
}

// Rows come in the order the list shows them. Callers that don't check the order sort the result
// themselves.
std::vector<std::string> Column0(const CListBase& list)
{
    std::vector<std::string> rows;
    for (int row = 0; row < list.GetItemCount(); ++row)
        rows.push_back(list.GetItemText(row, 0));
    return rows;
}

// Replaces the selection instead of adding to it. Rows are marked one after another, so more than
// one name needs a list that allows multiple selection. A name that isn't found fails the test and
// leaves the rows marked so far.
void Select(CListBase& list, std::initializer_list<const char*> names)
{
    list.ClearSelection();
    for (const char* name : names) {
        const int row = list.Find(name, 0, -1, false, 1);
        ASSERT_GE(row, 0) << name;
        list.SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
    }
}

// The kind is checked with EXPECT, so a wrong one is reported by object name and the names are
// still collected for the caller's comparison.
std::vector<std::string> Names(const TObjectArray& objects, std::int32_t kind)
{
    std::vector<std::string> names;
    for (const TObject& object : objects) {
        EXPECT_EQ(object.m_type, kind) << object.m_name;
        names.push_back(object.m_name);
    }
    return names;
}

// Control 1 is the OK button. A dialog without it reads as disabled, not as an error.
bool OkEnabled(const CDialog& dialog)
{
    QWidget* ok = dialog.GetDlgItem(1);
    return ok && ok->isEnabled();
}

class ChoiceDialogs : public fake::Repository
{
protected:
    void SetUp() override
    {
        fake::Repository::SetUp();
        // The expected rows below rest on these links: Orders (kind 1) belongs to Sales and Irish,
        // Ping (kind 4) to Free, and Empty has no objects. Two templates have kind 1, Card and
        // Form, and one has kind 2, List.
        Run("INSERT INTO dbo.xobjects (id_objecttype, objectname) VALUES (1, 'Orders'), "
            "(4, 'Ping');"
            "INSERT INTO dbo.xmodules (modulecode, modulename) VALUES ('Sales', 'Продажи'), "
            "('Empty', 'Пустой'), ('Irish', 'Ирландский'), ('Free', 'Свободный');"
            "INSERT INTO dbo.xmodule_object (modulecode, id_objecttype, objectname) VALUES "
            "('Sales', 1, 'Orders'), ('Irish', 1, 'Orders'), ('Free', 4, 'Ping');"
            "INSERT INTO dbo.xtemplates (id_objecttype, templatename, description) VALUES "
            "(1, 'Card', 'Карточка'), (2, 'List', 'Список'), (1, 'Form', 'Форма')");
    }

    // Its constructor makes it the main window, so the member only has to exist while a test runs.
    fake::DesignerWindow window;
    testsupport::ModalDriver driver;
};

TEST_F(ChoiceDialogs, ModulesSingleAndMultipleInListOrder)
{
    struct Case
    {
        bool single;
        std::size_t expected;   // descriptors returned
    };
    for (const Case test : {Case{false, 3}, Case{true, 1}}) {
        SCOPED_TRACE(test.single);
        TObjectBrowser request(BRTypeModule);
        request.m_bSingleSelection = test.single;
        CDlgModuleChoice dialog(nullptr, &request);
        std::vector<std::string> order;
        // The handler is prepared before DoModal because it is what ends the dialog: DoModal
        // returns once the handler has sent OK.
        driver.HandleDialog<CDlgModuleChoice>([&](CDlgModuleChoice& live) {
            CListModulesChoice& list = live.ModuleList();
            EXPECT_EQ(list.GetItemCount(), 4);
            EXPECT_EQ(list.GetSelectedCount(), 1) << "the first row, as the list opens";
            EXPECT_TRUE(OkEnabled(live));
            list.ClearSelection();
            EXPECT_FALSE(OkEnabled(live)) << "nothing selected";
            // The list is switched to multiple selection in the single case too. Three rows can
            // then be marked, and it is the dialog that has to cut the result to one.
            list.SetSingleSelection(false);
            // The names are given out of list order on purpose of the check: the result must
            // follow the rows, not the order of selecting.
            Select(list, {"Free", "Sales", "Irish"});
            EXPECT_TRUE(OkEnabled(live));
            // The expected order is read from the live list, leaving out Empty, the one module not
            // selected.
            for (const std::string& code : Column0(list))
                if (code != "Empty")
                    order.push_back(code);
            // The list's counters in the status bar, after an idle pass.
            live.activateWindow();
            QApplication::processEvents();
            ASSERT_NE(live.StatusBar(), nullptr);
            ASSERT_NE(live.StatusBar()->Pane(0), nullptr);
            if (!test.single) {
                EXPECT_EQ(ui::FromQString(live.StatusBar()->Pane(0)->text()),
                          list.IndicatorText());
                live.resize(420, 260);
                QApplication::processEvents();
                Save(live, "CDlgModuleChoice");
                // A double click in a multiple choice does not close the dialog.
                emit list.doubleClicked(list.model()->index(0, 0));
                EXPECT_TRUE(live.isVisible());
            }
            live.SendCommand(1);
        });
        ASSERT_EQ(dialog.DoModal(), IDOK);
        // For the single choice the three codes shrink to the first in list order; for the
        // multiple choice, resize(3) changes nothing.
        order.resize(test.expected);
        EXPECT_EQ(Names(request.m_arrObjects, BRTypeModule), order);
    }
}

TEST_F(ChoiceDialogs, ASingleModuleChoiceClosesOnADoubleClickAndIgnoresTheListKeys)
{
    TObjectBrowser request(BRTypeModule);
    CDlgModuleChoice dialog(nullptr, &request);
    driver.HandleDialog<CDlgModuleChoice>([&](CDlgModuleChoice& live) {
        CListModulesChoice& list = live.ModuleList();
        // The commands exist in this list's router but must carry no shortcut, so a key press
        // can't start them from the choice.
        for (const std::uint32_t command : {42047u, 42048u, 42049u, 42071u})
            EXPECT_TRUE(list.Router().Action(command).shortcuts().isEmpty()) << command;
        Select(list, {"Irish"});
        // The signal is emitted directly, with no mouse event, on the row just selected. No OK
        // command follows, so the double click alone has to end DoModal with IDOK.
        emit list.doubleClicked(list.model()->index(list.Find("Irish", 0, -1, false, 1), 0));
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(Names(request.m_arrObjects, BRTypeModule), std::vector<std::string>{"Irish"});
}

TEST_F(ChoiceDialogs, ATemplateOfTheKindComesBackWithTheModuleKind)
{
    TObjectBrowser request(BRTypeDialog);
    // The source is the template kind to offer. With 1 the list holds Card and Form, while List,
    // stored with kind 2, stays out.
    request.m_nSource = 1;
    CDlgTemplateChoice dialog(nullptr, &request);
    driver.HandleDialog<CDlgTemplateChoice>([&](CDlgTemplateChoice& live) {
        std::vector<std::string> rows = Column0(live.TemplateList());
        std::sort(rows.begin(), rows.end());
        EXPECT_EQ(rows, (std::vector<std::string>{"Card", "Form"})) << "dialog templates only";
        live.TemplateList().ClearSelection();
        EXPECT_FALSE(OkEnabled(live));
        Select(live.TemplateList(), {"Form"});
        live.resize(420, 200);
        Save(live, "CDlgTemplateChoice");
        live.SendCommand(1);
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    // The request was made with BRTypeDialog, but the chosen template comes back typed
    // BRTypeModule. Callers have to go by the name, not by the kind they asked for.
    EXPECT_EQ(Names(request.m_arrObjects, BRTypeModule), std::vector<std::string>{"Form"});
}

TEST_F(ChoiceDialogs, TheEntryDialogShowsInModeZeroAndChoosesInModeOne)
{
    struct Case
    {
        TObjectArray objects;
        CDlgEntryObjectAtModules::eTYPEDLG mode;
        std::vector<std::string> rows;
        // Serves twice: whether OK is enabled when the dialog opens, and whether the run is
        // expected to end with IDOK.
        bool ok;
        const char* caption;
    };
    // The rows join the modules of all objects passed: Orders gives Irish and Sales, and Ping adds
    // Free. With no objects there are no rows, and OK stays disabled even in the removing mode.
    const Case cases[] = {
        {{TObject(1, "Orders"), TObject(4, "Ping")}, CDlgEntryObjectAtModules::ShowEntries,
         {"Free", "Irish", "Sales"}, false, "Вхождение в модули"},
        {{TObject(1, "Orders")}, CDlgEntryObjectAtModules::ChooseModuleToRemove,
         {"Irish", "Sales"}, true, "Удалить из модуля"},
        {{}, CDlgEntryObjectAtModules::ChooseModuleToRemove, {}, false, "Удалить из модуля"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.rows.size());
        CDlgEntryObjectAtModules dialog(nullptr, test.objects, test.mode);
        driver.HandleDialog<CDlgEntryObjectAtModules>([&](CDlgEntryObjectAtModules& live) {
            std::vector<std::string> rows = Column0(live.EntryList());
            std::sort(rows.begin(), rows.end());
            EXPECT_EQ(rows, test.rows);
            EXPECT_EQ(OkEnabled(live), test.ok);
            EXPECT_EQ(ui::FromQString(live.windowTitle()), test.caption);
            if (test.mode == CDlgEntryObjectAtModules::ShowEntries) {
                Save(live, "CDlgEntryObjectAtModules");
                // The command is sent although the button is disabled, since a command can arrive
                // without a click. The dialog must stay open, so Cancel is needed afterwards to
                // let DoModal return.
                live.SendCommand(1);
                EXPECT_TRUE(live.isVisible()) << "shown only: OK does nothing";
                live.SendCommand(2);
            } else if (test.ok) {
                Select(live.EntryList(), {"Sales"});
                live.SendCommand(1);
            } else {
                live.SendCommand(2);
            }
        });
        const int result = dialog.DoModal();
        EXPECT_EQ(result, test.ok ? IDOK : IDCANCEL);
        // The module code is filled by OK only; after Cancel it is still empty.
        EXPECT_EQ(dialog.m_strModuleCode, test.ok ? "Sales" : "");
    }
    // One object by name and kind.
    CDlgEntryObjectAtModules one(nullptr, "Ping", 4, CDlgEntryObjectAtModules::ShowEntries);
    driver.HandleDialog<CDlgEntryObjectAtModules>([&](CDlgEntryObjectAtModules& live) {
        EXPECT_EQ(Column0(live.EntryList()), std::vector<std::string>{"Free"});
        live.SendCommand(2);
    });
    EXPECT_EQ(one.DoModal(), IDCANCEL);
}

TEST_F(ChoiceDialogs, TheObjectListOpensTheEntryDialogForItsSelection)
{
    TObjectBrowser buffer(BRTypeNone);
    CListObjects list(&buffer);
    list.Init();
    QMenu commands;
    ASSERT_GE(list.InsertUserMenu(&commands), 0);
    list.ResetData(1, "@ALL_AND_FREE", "");
    Select(list, {"Orders"});
    // No menu is opened here, so the command's state is brought up to date by hand after the
    // selection and before it is read.
    list.Router().UpdateCommand(42066, true);
    EXPECT_TRUE(list.Router().Action(42066).isEnabled());
    std::vector<std::string> rows;
    driver.HandleDialog<CDlgEntryObjectAtModules>([&](CDlgEntryObjectAtModules& live) {
        rows = Column0(live.EntryList());
        // A disabled OK shows that the command opens the dialog for viewing, not for choosing a
        // module.
        EXPECT_FALSE(OkEnabled(live));
        live.SendCommand(2);
    });
    // Route returns after the dialog has closed, so the rows copied by the handler are complete
    // here. Orders is linked to Irish and Sales, and both must appear.
    EXPECT_TRUE(list.Router().Route(42066));
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(rows, (std::vector<std::string>{"Irish", "Sales"}));
}

}
