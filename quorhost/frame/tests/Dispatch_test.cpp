// Stored menu commands run by the main frame: a procedure item end to end, a linked one
// without a window, a menu's start procedure, window kinds without a template, reports,
// system programs of the settings through the launcher, the calculator and the date settings
// without them, and the frame's user message.
#include "FrameApp.h"

#include <frame/sUtilMenu.h>
#include <quorkit/CCalculatorDlg.h>
#include <interpreter/aAlias.h>
#include <testing/Launches.h>
#include <testing/ModalDriver.h>
#include <testing/TestEnvironment.h>
#include <ui/MessageBox.h>
#include <ui/MessageBoxStyles.h>
#include <waypoint/ProfilePaths.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QTest>
#include <QMenu>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

// Runs stored menu commands through a real main frame and checks what they leave behind. A test
// saves procedures and menus to the repository, makes the frame, builds the menu with doARM and
// then triggers an action or calls OnCommand or OnUserMsg. The effects are read from three places:
// rows the procedures insert into dbo.frame_rows, message boxes met by a ModalDriver, and requests
// recorded for the launcher. Saving comes before doARM, and MakeFrame before Find, which goes
// through app.frame.
class Dispatch : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The table is made anew for each test, so a number found in it can come only from a
        // procedure that this test ran.
        FrameApp::Outside("DROP TABLE IF EXISTS dbo.frame_rows; "
                          "CREATE TABLE dbo.frame_rows (n integer)");
        testsupport::ClearLaunches();
    }
    // The action of the frame menu with that text, searched depth first.
    QAction* Find(const char* text)
    {
        // The position is an index into the menu that `menu` points to after the search, so the
        // two belong together. The text is matched as the action carries it: a caption stored as
        // "Сч~ета" is found as "Сч&ета".
        QMenu* menu = app.frame->GetMenu();
        std::uint32_t command = 0;
        const int position = sUtilMenu::FindByNameAndCmd(menu, text, command);
        return position >= 0 ? menu->actions().at(position) : nullptr;
    }
    static std::string Rows()
    {
        // string_agg over no rows gives NULL, which coalesce turns into "", so an empty table
        // reads as "". The ordering keeps the text independent of insertion order: rows 3 and 1
        // read "1,3".
        return FrameApp::OutsideValue("SELECT coalesce(string_agg(n::text, ',' ORDER BY n), '') "
                                      "FROM dbo.frame_rows");
    }
    static std::string NotAvailable(const char* what)
    {
        // The box text is compared whole, so the two blanks after "пока" are part of what is
        // expected.
        return std::string("Простите, но пока  данная (") + what + ") возможность не реализована!";
    }

    FrameApp app;
};

TEST_F(Dispatch, AProcedureItemRunsEndToEnd)
{
    app.SaveProcedure("ПроцСчета", "LOCAL LET l := 4; ALIAS g = 7; THIS,Счета готовы; "
                                   "INSERT INTO dbo.frame_rows VALUES (1)");
    // The second item has level 1 and so lands in the sub-menu of "Документы", which makes Find go
    // below the top menu.
    app.SaveMenu("Рабочее", {Item(9, 0, "Документы"), Item(5, 1, "Сч~ета", "ПроцСчета", "schet")});
    app.MakeFrame();
    ASSERT_EQ(app.doARM("Рабочее"), 0);
    QAction* bills = Find("Сч&ета");
    ASSERT_NE(bills, nullptr);
    {
        // The box is modal and holds trigger() until it is answered, so the answer has to be
        // arranged first. The text is checked inside the callback, while the box is still open.
        testsupport::ModalDriver driver;
        driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& box) {
            EXPECT_EQ(box.text, "Счета готовы");
        });
        bills->trigger();
    }
    EXPECT_EQ(Rows(), "1");
    EXPECT_STREQ(app.GetText("_MENUITEM", nullptr), "schet");
    EXPECT_EQ(app.m_nCurrentMenuCommand, bills->data().toUInt());
    // The two names set by the procedure differ in lifetime: the LOCAL one, l, is gone once the
    // run ends, while the ALIAS g keeps its 7.
    EXPECT_EQ(app.GetaAlias("L", nullptr), nullptr);
    EXPECT_STREQ(app.GetText("G", nullptr), "7");
    // A finished procedure must leave the first connection active, or the next command would start
    // on another one.
    EXPECT_EQ(app.GetActiveConnect(), app.GetFirstConnect());
}

TEST_F(Dispatch, TheItemNameIsTheCaptionWithoutUnderscoresWhenThereIsNoIdentifier)
{
    app.SaveProcedure("Проц", "INSERT INTO dbo.frame_rows VALUES (3)");
    app.SaveMenu("Имена", {Item(5, 0, "Мой_пункт", "Проц", "", 0x300 | 'M')});
    app.MakeFrame();
    app.doARM("Имена");
    // A caption without the delimiter gives its text before the tab.
    const std::uint32_t id = Find("Мой_пункт")->data().toUInt();
    // The text is replaced in the command table and the command is then run by its number, so the
    // name comes from this entry: "Мой_пункт\tCtrl+M" loses the tab and what follows, then the
    // underscore, and gives "Мойпункт".
    app.MenuItems()[id].m_strItemText = "Мой_пункт\tCtrl+M";
    EXPECT_EQ(app.frame->OnCommand(id, CMainFrame::Source::Menu), 1);
    EXPECT_STREQ(app.GetText("_MENUITEM", nullptr), "Мойпункт");
    EXPECT_EQ(Rows(), "3");
}

TEST_F(Dispatch, ALinkedProcedureWithoutAnActiveWindowRunsLikeAnUnlinkedOne)
{
    app.SaveProcedure("Связ", "INSERT INTO dbo.frame_rows VALUES (5)");
    app.SaveMenu("Связанное", {Item(5, 0, "Связанный", "Связ", "linked")});
    CMainFrame& frame = app.MakeFrame();
    ASSERT_TRUE(
        sUtilMenu::GetMenuByName(frame.GetMenu(), "Связанное", 1, true, nullptr, nullptr, 0));
    QAction* linked = Find("Связанный");
    ASSERT_NE(linked, nullptr);
    // Shows that the item really became a linked one. An unlinked item would insert the same 5, so
    // without this check the row alone would prove nothing about linking.
    EXPECT_EQ(app.MenuItems().at(linked->data().toUInt()).m_nCommand, 33037u);
    linked->trigger();
    EXPECT_EQ(Rows(), "5");
}

TEST_F(Dispatch, AMenusStartProcedureRunsBeforeTheMenuIsBuilt)
{
    app.SaveProcedure("Старт", "THIS,Начало; INSERT INTO dbo.frame_rows VALUES (9)");
    app.SaveMenu("СоСтартом", {Item(5, 0, "Пункт", "Нет", "")}, 0, "Старт");
    CMainFrame& frame = app.MakeFrame();
    // The start procedure runs inside doARM, so the driver has to be in place before that call.
    testsupport::ModalDriver driver;
    driver.AnswerMessageBox(IDOK, [&frame](const ui::MessageBoxRequest& box) {
        EXPECT_EQ(box.text, "Начало");
        // While the box holds the start procedure, the menu is still the old one. The item has
        // level 0, so its absence among the top captions is enough to show that it has not been
        // built.
        for (const std::string& caption : Captions(frame.GetMenu()))
            EXPECT_NE(caption, "Пункт");
    });
    app.doARM("СоСтартом");
    EXPECT_EQ(Rows(), "9");
    // The help menu stays last: the stored items go in front of it.
    EXPECT_EQ(Captions(frame.GetMenu()).back(), "[&Помощь]");
    EXPECT_NE(Find("Пункт"), nullptr);
}

TEST_F(Dispatch, WindowKindsWithoutATemplateAndReportsSayTheyAreNotAvailable)
{
    // `word` is the name the box puts in brackets. Kinds 2 and 6 share "DIALOG", so the word alone
    // does not tell the kind.
    struct Case { std::int32_t kind; const char* caption; const char* word; };
    const Case cases[] = {
        {1, "Список", "BROWSER"}, {2, "Диалог", "DIALOG"}, {6, "Правка", "DIALOG"},
        {4, "Окно", "MDI"},       {3, "Отчёт", "REPORT"},
    };
    std::vector<RIMenuItemForm> items;
    for (const Case& c : cases)
        items.push_back(Item(c.kind, 0, c.caption, "Объект"));
    app.SaveMenu("Окна", items);
    // The application's own MDI template is taken away, so that no kind has one.
    CDocTemplate* mdi = app.GetDocTemplateAt(CLaunchpadApp::MdiTemplate);
    // While the slot is empty, `mdi` keeps hold of the template, so that the end of the test can
    // put it back.
    app.SetDocTemplate(CLaunchpadApp::MdiTemplate, nullptr);
    app.MakeFrame();
    app.doARM("Окна");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        testsupport::ModalDriver driver;
        driver.AnswerMessageBox(IDOK, [&c](const ui::MessageBoxRequest& box) {
            EXPECT_EQ(box.text, NotAvailable(c.word));
        });
        QAction* action = Find(c.caption);
        ASSERT_NE(action, nullptr);
        action->trigger();
    }
    // No kind got as far as asking for a document to be opened; the box was all that happened.
    EXPECT_TRUE(app.m_openRequest.text.empty());
    app.SetDocTemplate(CLaunchpadApp::MdiTemplate, mdi);
}

TEST_F(Dispatch, SystemProgramsComeFromTheSettingsAndReachTheLauncher)
{
    // Names the settings file that the profile write below goes to, as that call itself takes no
    // file name; it therefore has to come first.
    ASSERT_EQ(InitWaypoint(nullptr, "QuorSettings.ini"), 1);
    // The value is a command line: quotes hold words with blanks together and are dropped, so this
    // one gives four words, "/opt/calc tool/calc", "--mode", "basic one" and "-x".
    WritePrivateProfileStringPP("PROGRAMS", "2021",
                                "\"/opt/calc tool/calc\" --mode \"basic one\" -x");
    // An item of kind 0 carries the program's number as its object name. "0" and "x" name no
    // program and start nothing; 2009 has no setting here and falls back to x-terminal-emulator.
    app.SaveMenu("Программы", {Item(0, 0, "Калькулятор", "2021"), Item(0, 0, "Ноль", "0"),
                               Item(0, 0, "Буква", "x"), Item(0, 0, "Терминал", "2009")});
    app.MakeFrame();
    app.doARM("Программы");
    struct Case
    {
        const char* caption;
        std::vector<std::string> launched;   // program and arguments; empty: nothing
        const char* box;                      // the box shown, or null
    };
    const Case cases[] = {
        {"Калькулятор", {"/opt/calc tool/calc", "--mode", "basic one", "-x"}, nullptr},
        {"Ноль", {}, nullptr},
        {"Буква", {}, nullptr},
        {"Терминал", {"x-terminal-emulator"}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        testsupport::ClearLaunches();
        testsupport::ModalDriver driver;
        if (c.box)
            driver.AnswerMessageBox(IDOK, [&c](const ui::MessageBoxRequest& box) {
                EXPECT_EQ(box.text, NotAvailable(c.box));
            });
        Find(c.caption)->trigger();
        const std::vector<launcher::Request> launches = testsupport::Launches();
        if (c.launched.empty()) {
            EXPECT_TRUE(launches.empty());
            continue;
        }
        ASSERT_EQ(launches.size(), 1u);
        EXPECT_EQ(launches[0].target, launcher::Target::Program);
        // Program and arguments are joined into one list, so a wrong split, a lost word or a
        // changed order all show in a single comparison.
        std::vector<std::string> got{launches[0].what};
        got.insert(got.end(), launches[0].arguments.begin(), launches[0].arguments.end());
        EXPECT_EQ(got, c.launched);
    }
    // The frame's user message starts them too; a number of no program starts nothing.
    testsupport::ClearLaunches();
    EXPECT_EQ(app.frame->OnUserMsg(2009, 0), 1);
    // The result is 1 here too, so it does not tell whether a program was started; only the list
    // of launches does.
    EXPECT_EQ(app.frame->OnUserMsg(2166, 0), 1);
    ASSERT_EQ(testsupport::Launches().size(), 1u);
    EXPECT_EQ(testsupport::Launches()[0].what, "x-terminal-emulator");
    waypoint::ResetProcessState();
}

TEST_F(Dispatch, WithoutProgramsNamedTheCalculatorIsTheKitsAndTheDateSettingsTheDesktops)
{
    ASSERT_EQ(InitWaypoint(nullptr, "QuorSettings.ini"), 1);
    // The programs this desktop has are those of a folder of the test's own.
    testsupport::TemporaryFolder programs;
    const char* path = std::getenv("PATH");
    // The value is copied before PATH is set, because the pointer from getenv may no longer hold
    // it afterwards.
    const std::string keptPath = path ? path : "";
    ::setenv("PATH", programs.Path().c_str(), 1);
    // The file gets execute permission because a search of PATH passes over files that cannot be
    // run. The name is appended directly, so the folder's path has to end with a separator.
    const auto install = [&programs](const char* name) {
        const std::string file = programs.Path() + name;
        std::ofstream(file) << "#!/bin/sh\n";
        std::filesystem::permissions(file, std::filesystem::perms::owner_all);
    };
    // Reading also clears the record, so each check sees only the launches since the last one.
    // Several launches come out as one run of words, in order.
    const auto launched = [] {
        std::vector<std::string> words;
        for (const launcher::Request& request : testsupport::Launches()) {
            words.push_back(request.what);
            words.insert(words.end(), request.arguments.begin(), request.arguments.end());
        }
        testsupport::ClearLaunches();
        return words;
    };
    CMainFrame& frame = app.MakeFrame();
    frame.resize(800, 500);
    frame.show();

    // 2021: the kit's calculator beside the frame, one however often it is asked for; it
    // computes and does not hold the frame.
    EXPECT_EQ(frame.OnUserMsg(CMainFrame::CalculatorProgram, 0), 1);
    QList<CCalculatorDlg*> calculators = frame.findChildren<CCalculatorDlg*>();
    ASSERT_EQ(calculators.size(), 1);
    CCalculatorDlg* calculator = calculators.front();
    EXPECT_TRUE(calculator->isVisible());
    // OnUserMsg has already returned with the calculator open and no modal widget active, so the
    // frame stays usable.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    for (const auto& [key, modifiers] : {std::pair{Qt::Key_2, Qt::NoModifier},
                                          std::pair{Qt::Key_Plus, Qt::KeypadModifier},
                                          std::pair{Qt::Key_3, Qt::NoModifier},
                                          std::pair{Qt::Key_Equal, Qt::NoModifier}}) {
        QTest::keyClick(calculator, key, modifiers);
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(qobject_cast<QLineEdit*>(calculator->GetDlgItem(1010))->text(),
              QStringLiteral("5.00"));
    QDir().mkpath(QStringLiteral(QUOR_TEST_PICTURES));
    EXPECT_TRUE(calculator->grab().save(QStringLiteral(QUOR_TEST_PICTURES "/frame-calculator.png")));
    EXPECT_EQ(frame.OnUserMsg(CMainFrame::CalculatorProgram, 0), 1);
    EXPECT_EQ(frame.findChildren<CCalculatorDlg*>().size(), 1);
    // Closed, it opens again.
    calculator->close();
    EXPECT_FALSE(calculator->isVisible());
    EXPECT_EQ(frame.OnUserMsg(CMainFrame::CalculatorProgram, 0), 1);
    EXPECT_TRUE(calculator->isVisible());
    EXPECT_TRUE(launched().empty());

    // 2019: without the desktop's date settings the box says which setting names one.
    {
        testsupport::ModalDriver driver;
        driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& box) {
            for (const char* part : {"[PROGRAMS]", "2019", "QuorSettings.ini"})
                EXPECT_NE(box.text.find(part), std::string::npos) << part << "\n" << box.text;
        });
        EXPECT_EQ(frame.OnUserMsg(CMainFrame::DateSettingsProgram, 0), 1);
    }
    EXPECT_TRUE(launched().empty());
    // The first of the desktops' programs installed opens its date page.
    install("kcmshell5");
    frame.OnUserMsg(CMainFrame::DateSettingsProgram, 0);
    EXPECT_EQ(launched(), (std::vector<std::string>{"kcmshell5", "clock"}));
    install("gnome-control-center");
    // Both programs are now in the folder and gnome-control-center wins, although it was added
    // later: the order of preference decides. PATH is searched at each request, so a new program
    // counts at once.
    frame.OnUserMsg(CMainFrame::DateSettingsProgram, 0);
    EXPECT_EQ(launched(), (std::vector<std::string>{"gnome-control-center", "datetime"}));

    // The programs the settings name come first.
    WritePrivateProfileStringPP("PROGRAMS", "2019", "date-tool --page time");
    WritePrivateProfileStringPP("PROGRAMS", "2021", "galculator");
    frame.OnUserMsg(CMainFrame::DateSettingsProgram, 0);
    frame.OnUserMsg(CMainFrame::CalculatorProgram, 0);
    EXPECT_EQ(launched(), (std::vector<std::string>{"date-tool", "--page", "time", "galculator"}));
    ::setenv("PATH", keptPath.c_str(), 1);
    waypoint::ResetProcessState();
}

TEST_F(Dispatch, StoredCommandsFromOtherControlsAndUnknownCommandsRunNothing)
{
    app.SaveProcedure("Проц", "INSERT INTO dbo.frame_rows VALUES (4)");
    app.SaveMenu("Прочее", {Item(5, 0, "Пункт", "Проц")});
    app.MakeFrame();
    app.doARM("Прочее");
    const std::uint32_t id = Find("Пункт")->data().toUInt();
    EXPECT_EQ(app.frame->OnCommand(id, CMainFrame::Source::OtherControl), 0);
    // The menu has a single stored item, so a number 100 above its own belongs to no command and
    // gives 0, as does a command from another control.
    EXPECT_EQ(app.frame->OnCommand(id + 100, CMainFrame::Source::Menu), 0);
    EXPECT_EQ(Rows(), "");
    // A posted procedure command names the procedure in its text.
    EXPECT_EQ(app.frame->OnCommand(33027, CMainFrame::Source::Posted, "Проц"), 1);
    EXPECT_EQ(Rows(), "4");
}

TEST_F(Dispatch, ARMWhileAModalWindowRunsIsRefused)
{
    app.SaveMenu("Любое", {Item(0, 0, "Пункт", "x")});
    CMainFrame& frame = app.MakeFrame();
    // SetModal returns the earlier state, which ClrModal needs in order to restore it.
    const std::uint32_t before = CLaunchpadApp::SetModal();
    {
        testsupport::ModalDriver driver;
        driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& box) {
            EXPECT_EQ(box.text, "Вызов команды ARM запрещен\nпри наличии модальных окон!");
        });
        // doARM gives 0 for a menu that was built as well, so the refusal shows only in the box
        // and in the unchanged captions below.
        EXPECT_EQ(app.doARM("Любое"), 0);
    }
    CLaunchpadApp::ClrModal(before);
    EXPECT_EQ(Captions(frame.GetMenu()), (std::vector<std::string>{"[&Файл]", "[&Окно]"}));
}

}
