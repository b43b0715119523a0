// The help functions on the fixture with the help window answering: records shown as
// topics or keywords, the module choice, the help folder and a menu's help file, and the
// viewer's own error under "Help Error".
#include <quorstores/CRookModulesDlg.h>
#include <quorstores/RookHelp.h>

#include <folders/Folders.h>
#include <help/HelpViewer.h>
#include <quordata/CDatabaseEx.h>
#include <testing/DatabaseQuery.h>
#include <testing/ModalDriver.h>
#include <testing/TestDatabase.h>
#include <testing/TestEnvironment.h>
#include <ui/QtText.h>
#include <ui/Resources.h>
#include <waypoint/ProfilePaths.h>

#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

// Drives the help functions against a live database and the help viewer, then checks which page
// and pane the viewer's window ends on. SetUp empties three tables and puts two copies of one help
// file in a temporary folder; a test then adds the records and modules it needs. Dialogs and
// message boxes are modal, so their handlers are registered on the driver before the call that
// opens them. The windows belong to the viewer and not to the fixture, so TearDown closes them,
// and so do loops that run several cases.
class RookHelp : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failed ASSERT in SetUp makes gtest skip the test body, so no test runs on an unopened
        // database.
        ASSERT_EQ(InitWaypoint(nullptr, nullptr), 1);
        // Titles and messages are compared with Russian text below, so the language is set before
        // a dialog is built.
        ASSERT_TRUE(ui::SetUiLanguage(ui::Language::Russian));
        ASSERT_TRUE(m_db.OpenEx(testsupport::TestConnectString().c_str()));
        Native("DELETE FROM dbo.x_help");
        Native("DELETE FROM dbo.rook_module");
        Native("DELETE FROM dbo.x$setup");
        // Two copies of the test file: the one a path names and the one records name.
        for (const char* name : {"main.chm", "guide.chm"}) {
            // Both copies hold the same pages, so only the file part of an address tells which of
            // them was opened.
            std::filesystem::copy_file(QUOR_TEST_HELP_FILE, m_folder.Path() + name,
                                       std::filesystem::copy_options::overwrite_existing);
        }
    }

    void TearDown() override { help::CloseAll(); }

    void Native(const std::string& sql) { m_db.ExecuteSQL(sql.c_str(), odbc::TextDialect::Native); }

    // A help record; the topic becomes [memo] behind two leading bytes.
    int AddRecord(const char* type, const std::string& topic, const char* name,
                  const char* file)
    {
        // `type` and `file` go in as raw SQL, so a caller can pass NULL as well as a number or a
        // quoted text. `topic` and `name` are quoted here, so an apostrophe in them would have to
        // come doubled. An empty topic leaves a [memo] of just the two leading bytes.
        Native("INSERT INTO dbo.x_help (type_help, memo, name_help, chm_file) VALUES (" +
               std::string(type) + ", decode('0102', 'hex') || convert_to('" + topic +
               "', 'WIN1251'), '" + name + "', " + file + ")");
        // Takes the largest id for the new record's, which holds while ids rise and no other
        // session adds records.
        return std::stoi(testsupport::QueryValue(m_db, "SELECT max(id_help) FROM dbo.x_help",
                                                 odbc::TextDialect::Native));
    }

    void AddModule(const char* name, const char* menu, const char* file)
    {
        // There is no column list, so the values follow the table's own column order. `file` is
        // raw SQL again: "NULL" makes a module without a help file, "' guide.chm '" one with
        // blanks around the name.
        Native(std::string("INSERT INTO dbo.rook_module VALUES ('") + name + "', '" + menu +
               "', " + file + ")");
    }

    std::string Path(const char* name) const { return m_folder.Path() + name; }

    // The address the help window of a file shows, "" without a window.
    std::string Shown(const char* name) const
    {
        // The viewer keys a window by file path and window name; looking one up opens nothing, so
        // a check can also show that no window appeared.
        const help::HelpWindow* window = help::FindWindow(Path(name), "mainwin");
        return window ? window->CurrentAddress() : std::string();
    }

    // Destroyed with the fixture, after TearDown has closed the windows that show its files.
    testsupport::TemporaryFolder m_folder;
    CDatabaseEx m_db;
    testsupport::ModalDriver m_driver;
};

// Picks the module of `row` in the choice dialog and confirms it.
auto ChooseModule(int row, std::string* helpFile = nullptr)
{
    // Hands back a handler instead of acting at once, so it can be registered on the driver or
    // called inside another handler. The pointer is copied, so the string behind `helpFile` has to
    // live until the dialog has been answered.
    return [row, helpFile](CRookModulesDlg& dialog) {
        dialog.m_listModules->setCurrentItem(dialog.m_listModules->topLevelItem(row));
        // Qt ignores click() on a disabled button, so this works only if selecting the row leaves
        // OK enabled.
        dialog.m_btnOK->click();
        if (helpFile)
            *helpFile = dialog.m_strHelpFile;
    };
}

TEST_F(RookHelp, NumberZeroShowsTheContentsWithoutTheDatabase)
{
    // The null database shows that number 0 is settled before a record is looked up.
    ASSERT_TRUE(RookHelpChm(nullptr, Path("main.chm").c_str(), 0));
    const help::HelpWindow* window = help::FindWindow(Path("main.chm"), "mainwin");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->Panes()->currentIndex(), 0);
    EXPECT_EQ(Shown("main.chm"), Path("main.chm") + "::/start.htm");
    // The variant with the module choice refuses number 0, although the same path has just been
    // shown.
    EXPECT_FALSE(RookHelpModulesChm(nullptr, Path("main.chm").c_str(), 0));
}

TEST_F(RookHelp, ARecordShowsItsTopicOrItsKeyword)
{
    // `type` and `file` are SQL text for AddRecord. `shownIn` is the file whose window should
    // open, `page` the address part after "::/", and `pane` the index of the open tab: 0 for a
    // topic, 1 for the keyword index.
    struct Case { const char* type; std::string topic; const char* name; const char* file;
                  const char* shownIn; std::string page; int pane; };
    // A NULL type counts as a topic just as 0 does, a NULL or '' file means the file of the given
    // path, and blanks around a file name are dropped. Slashes of a topic turn into backslashes:
    // "pages/cp1251.htm" is shown as "pages\cp1251.htm".
    const Case cases[] = {
        // A topic of the file the record names: only the given path's folder is kept.
        {"0", "pages\\deep\\utf8.htm", "utf8", "' guide.chm '", "guide.chm",
         "pages\\deep\\utf8.htm", 0},
        {"NULL", "pages/cp1251.htm", "cp1251", "NULL", "main.chm", "pages\\cp1251.htm", 0},
        // A keyword record opens the index at its name though [memo] holds a topic.
        {"1", "pages/deep/utf8.htm", "Перечень", "'guide.chm'", "guide.chm",
         "pages\\cp1251.htm", 1},
        // A topic record whose [memo] has no path goes to the index too.
        {"0", "", "Ёлки", "''", "main.chm", "pages\\deep\\utf8.htm", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int id = AddRecord(c.type, c.topic, c.name, c.file);
        ASSERT_TRUE(RookHelpChm(&m_db, Path("main.chm").c_str(), id));
        EXPECT_EQ(Shown(c.shownIn), Path(c.shownIn) + "::/" + c.page);
        EXPECT_EQ(help::FindWindow(Path(c.shownIn), "mainwin")->Panes()->currentIndex(), c.pane);
        // Cases share files, so a window left open could satisfy the check of a later case.
        help::CloseAll();
    }
    // No such record: the contents of the given file.
    ASSERT_TRUE(RookHelpChm(&m_db, Path("main.chm").c_str(), 999999));
    EXPECT_EQ(Shown("main.chm"), Path("main.chm") + "::/start.htm");
    EXPECT_TRUE(m_driver.MessageBoxes().empty());
}

TEST_F(RookHelp, ARecordWithoutAFileAsksForTheModule)
{
    AddModule("Склад", "MENU_STORE", "NULL");
    AddModule("Касса", "MENU_CASH", "' guide.chm '");
    // For a record without a file RookHelpChm falls back on the given path; RookHelpModulesChm
    // opens the module choice instead.
    const int id = AddRecord("0", "pages/cp1251.htm", "cp1251", "NULL");
    std::string chosen;
    m_driver.HandleDialog<CRookModulesDlg>([&](CRookModulesDlg& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Выбор модуля"));
        // A failing ASSERT in here returns from the handler only, not from the test.
        ASSERT_EQ(dialog.m_listModules->topLevelItemCount(), 2);
        // The first row is selected from the start, which is why OK is enabled before a choice is
        // made.
        EXPECT_EQ(dialog.m_listModules->currentItem(), dialog.m_listModules->topLevelItem(0));
        EXPECT_EQ(dialog.m_listModules->topLevelItem(0)->text(2), QString());
        EXPECT_EQ(dialog.m_listModules->headerItem()->text(1), QStringLiteral("Запускающее меню"));
        EXPECT_TRUE(dialog.m_btnOK->isEnabled());
        ASSERT_TRUE(QDir().mkpath(QStringLiteral(QUOR_TEST_PICTURES)));
        EXPECT_TRUE(dialog.grab().save(QStringLiteral(QUOR_TEST_PICTURES "/CRookModulesDlg.png")));
        ChooseModule(1, &chosen)(dialog);
    });
    ASSERT_TRUE(RookHelpModulesChm(&m_db, Path("main.chm").c_str(), id));
    EXPECT_EQ(chosen, "guide.chm");
    // The module supplies only the file: the topic still comes from the record and the folder from
    // the given path.
    EXPECT_EQ(Shown("guide.chm"), Path("guide.chm") + "::/pages\\cp1251.htm");

    // A module without a help file, or Cancel, shows nothing.
    help::CloseAll();
    m_driver.HandleDialog<CRookModulesDlg>(ChooseModule(0));
    EXPECT_FALSE(RookHelpModulesChm(&m_db, Path("main.chm").c_str(), id));
    m_driver.HandleDialog<CRookModulesDlg>([](CRookModulesDlg& dialog) { dialog.reject(); });
    EXPECT_FALSE(RookHelpModulesChm(&m_db, Path("main.chm").c_str(), id));
    // The windows were closed before these two calls, so a null here means neither of them opened
    // the file.
    EXPECT_EQ(help::FindWindow(Path("guide.chm"), "mainwin"), nullptr);
}

TEST_F(RookHelp, AnEmptyModuleTableClosesTheChoiceAsCancel)
{
    const int id = AddRecord("0", "pages/cp1251.htm", "cp1251", "NULL");
    m_driver.HandleDialog<CRookModulesDlg>([](CRookModulesDlg& dialog) {
        EXPECT_FALSE(dialog.m_btnOK->isEnabled());
        // click() would do nothing on the disabled button, so the signal is emitted directly to
        // reach the code behind OK.
        emit dialog.m_btnOK->clicked();   // as the default button's Enter would
        EXPECT_FALSE(dialog.isVisible()) << "OK over no module ends the choice";
        // A dialog still open has to be ended here, or the modal call below would not return.
        if (dialog.isVisible())
            dialog.reject();
    });
    EXPECT_FALSE(RookHelpModulesChm(&m_db, Path("main.chm").c_str(), id));
}

TEST_F(RookHelp, ATopicPathFindsItsRecordByName)
{
    AddRecord("0", "pages/deep/utf8.htm", "utf8", "'guide.chm'");
    AddRecord("1", "", "Перечень", "'guide.chm'");
    AddModule("Касса", "MENU_CASH", "'guide.chm'");
    struct Case { const char* topicPath; const char* page; };
    const Case cases[] = {
        {"pages\\deep\\utf8.htm", "pages\\deep\\utf8.htm"},
        {"Перечень", "pages\\cp1251.htm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.topicPath);
        // No dialog handler is registered in this loop, as a found record names its file and needs
        // no module choice.
        ASSERT_TRUE(RookHelpModulesChm(&m_db, Path("main.chm").c_str(), c.topicPath));
        EXPECT_EQ(Shown("guide.chm"), Path("guide.chm") + "::/" + c.page);
        help::CloseAll();
    }
    // No record of that name and kind: the module's file at that page or keyword.
    const Case unrecorded[] = {
        {"pages/cp1251.htm", "pages\\cp1251.htm"},
        {"ёлки", "pages\\deep\\utf8.htm"},
        {"utf8", "start.htm"},   // a topic's name asked for as a keyword: none matches
    };
    for (const Case& c : unrecorded) {
        SCOPED_TRACE(c.topicPath);
        m_driver.HandleDialog<CRookModulesDlg>(ChooseModule(0));
        ASSERT_TRUE(RookHelpModulesChm(&m_db, Path("main.chm").c_str(), c.topicPath));
        EXPECT_EQ(Shown("guide.chm"), Path("guide.chm") + "::/" + c.page);
        help::CloseAll();
    }
    EXPECT_FALSE(RookHelpModulesChm(&m_db, Path("main.chm").c_str(), ""));
    EXPECT_FALSE(RookHelpModulesChm(&m_db, Path("main.chm").c_str(), static_cast<const char*>(nullptr)));
}

TEST_F(RookHelp, TheFileFunctionsShowTheirPanes)
{
    // A path of stored data with "\\" between folders.
    std::string windowsPath = Path("main.chm");
    std::replace(windowsPath.begin(), windowsPath.end(), '/', '\\');
    ASSERT_TRUE(RookHelpIndexChm(windowsPath.c_str(), "Перечень"));
    // The window is found under the "/" form, so the path was normalised before the file was
    // opened.
    const help::HelpWindow* window = help::FindWindow(Path("main.chm"), "mainwin");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->Panes()->currentIndex(), 1);
    EXPECT_EQ(Shown("main.chm"), Path("main.chm") + "::/pages\\cp1251.htm");

    ASSERT_TRUE(RookFindHelpChm(Path("main.chm").c_str(), "перечень"));
    // Pane 2 is the search. `window` can be used further because calls for the same file reuse its
    // window.
    EXPECT_EQ(window->Panes()->currentIndex(), 2);
    EXPECT_EQ(window->SearchResults()->count(), 2);
    // An empty query still succeeds and shows the pane, but clears the two earlier results.
    ASSERT_TRUE(RookFindHelpChm(Path("main.chm").c_str(), ""));
    EXPECT_EQ(window->SearchResults()->count(), 0) << "an empty query is not run";

    ASSERT_TRUE(RookHelpContextChm(Path("main.chm").c_str()));
    EXPECT_EQ(window->Panes()->currentIndex(), 0);
}

TEST_F(RookHelp, AMissingFileShowsTheViewersError)
{
    m_driver.AnswerMessageBox(IDOK, [this](const ui::MessageBoxRequest& box) {
        EXPECT_EQ(box.caption, "Help Error");
        EXPECT_NE(box.text.find(Path("none.chm")), std::string::npos) << box.text;
        EXPECT_EQ(box.text, help::GetLastError().description);
    });
    EXPECT_FALSE(RookHelpContextChm(Path("none.chm").c_str()));
    // The path given below names an existing file, so the error can come only from the file in the
    // record.
    const int id = AddRecord("0", "start.htm", "start", "'lost.chm'");
    m_driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& box) {
        EXPECT_EQ(box.caption, "Help Error");
        EXPECT_NE(box.text.find("lost.chm"), std::string::npos) << box.text;
    });
    EXPECT_FALSE(RookHelpChm(&m_db, Path("main.chm").c_str(), id));
}

TEST_F(RookHelp, TheHelpFolderAndAMenusHelpFile)
{
    AddModule("Склад", "Меню''склада", "' sklad.chm '");
    AddModule("Касса", "MENU_CASH", "NULL");
    struct Case { const char* setup; const char* menu; bool result; std::string path; };
    // The result is the setup value, "/HELPHTML/" and the menu's file. Blanks are cut, backslashes
    // turned and a closing slash not doubled: "C:\Help\" with "sklad.chm" gives
    // "C:/Help/HELPHTML/sklad.chm". An empty or null menu gives the folder alone.
    const Case cases[] = {
        {"C:\\Help\\", "Меню'склада", true, "C:/Help/HELPHTML/sklad.chm"},
        {" /srv/help ", "", true, "/srv/help/HELPHTML/"},
        {"/srv/help/", nullptr, true, "/srv/help/HELPHTML/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setup);
        Native("DELETE FROM dbo.x$setup");
        Native(std::string("INSERT INTO dbo.x$setup VALUES ('HELPHTML', '") + c.setup + "')");
        std::string path = "unchanged";
        EXPECT_EQ(RookHelpPatchChm(&m_db, path, c.menu, true), c.result);
        EXPECT_EQ(path, c.path);
    }
    EXPECT_TRUE(m_driver.MessageBoxes().empty());

    // A menu without a help file.
    m_driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& box) {
        EXPECT_EQ(box.text, "Для данного меню(MENU_CASH) файл помощи не определен!");
    });
    std::string path = "unchanged";
    EXPECT_FALSE(RookHelpPatchChm(&m_db, path, "MENU_CASH", true));
    // On failure the caller's string keeps its old value.
    EXPECT_EQ(path, "unchanged");
    std::string name;
    EXPECT_FALSE(RookHelpNameChm(&m_db, "NO_MENU", name, false));
    // The menu is compared without regard to case, and its apostrophe is passed undoubled, unlike
    // in AddModule.
    EXPECT_TRUE(RookHelpNameChm(&m_db, "меню'СКЛАДА", name, false));
    EXPECT_EQ(name, "sklad.chm");
}

TEST_F(RookHelp, WithoutASetupValueTheSettingNamesTheFolder)
{
    std::string path;
    m_driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& box) {
        EXPECT_EQ(box.text, "Не определен путь к файлам помощи!\n");
    });
    EXPECT_FALSE(RookHelpPatchChm(&m_db, path, nullptr, true));
    EXPECT_FALSE(RookHelpPatchChm(&m_db, path, nullptr, false)) << "silent";
    // A blank setup value counts as none, so the setting written next is used.
    Native("INSERT INTO dbo.x$setup VALUES ('HELPHTML', '  ')");
    ASSERT_TRUE(WritePrivateProfileStringPP("ARM", "HELPHTML", "D:\\Rook\\Help"));
    ASSERT_TRUE(RookHelpPatchChm(&m_db, path, nullptr, true));
    EXPECT_EQ(path, "D:/Rook/Help/HELPHTML/");
}

TEST_F(RookHelp, DatabaseErrorsAreShownWithTheirText)
{
    // With the column renamed the query itself fails, which is a different path from a record that
    // is not found.
    Native("ALTER TABLE dbo.x_help RENAME COLUMN chm_file TO chm_file_gone");
    m_driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& box) {
        // rfind with position 0 tests for a prefix. The parentheses are empty because the call has
        // a number and no menu; the next check wants the database's own text behind this heading.
        EXPECT_EQ(box.text.rfind("Ошибка загрузки помощи для меню()!\n", 0), 0u) << box.text;
        EXPECT_GT(box.text.size(), std::string("Ошибка загрузки помощи для меню()!\n").size());
        EXPECT_EQ(box.icon, ui::MessageIcon::Stop);
    });
    EXPECT_FALSE(RookHelpChm(&m_db, Path("main.chm").c_str(), 1));
    // The table outlives the test and SetUp clears only rows, so the column gets its name back
    // here.
    Native("ALTER TABLE dbo.x_help RENAME COLUMN chm_file_gone TO chm_file");
}

}
