// The package builder's windows on the real database and real files: a project made,
// edited on every page, saved, reopened and built from the tool bar; the tree, the pages,
// the lists and the small dialogs with their edge cases.
#include <quorbundlerui/BundlerDialogs.h>
#include <quorbundlerui/CDlgBase.h>
#include <quorbundlerui/CDlgUnloadBcp.h>
#include <quorbundlerui/CListEx.h>
#include <quorbundlerui/CPageCommon.h>
#include <quorbundlerui/CQuorBundlerApp.h>
#include <quorbundlerui/CQuorBundlerDlg.h>
#include <quorbundlerui/CTreeProject.h>

#include <quorbundler/PackItems.h>
#include <quorbundler/TPackageBuilder.h>
#include <quorbundler/TPath.h>
#include <quorcore/CErrorHandler.h>
#include <quordata/CDatabaseEx.h>
#include <quordata/CLoginDlg.h>

#include "TestDataSources.h"

#include <folders/Folders.h>
#include <testing/ModalDriver.h>
#include <testing/TestDatabase.h>
#include <testing/TestEnvironment.h>
#include <testing/Typing.h>
#include <ui/CStatusBar.h>
#include <ui/CommandRouter.h>
#include <ui/MessageBoxStyles.h>
#include <ui/QtText.h>
#include <ui/Resources.h>
#include <waypoint/ProfilePaths.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFile>
#include <QFileDialog>
#include <QFontDialog>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QTabBar>
#include <QTreeWidgetItemIterator>
#include <QTimer>
#include <QToolBar>

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>

#include <locale.h>

namespace fs = std::filesystem;

namespace {

// InitWaypoint appends to the process's search list: each test starts without one.
const bool WaypointReset = testsupport::AddTestReset(waypoint::ResetProcessState);

// Written to the profile by the fixture and expected again in two places: on the header page of a
// new project and in the header of the built package.
constexpr const char* DeveloperId = "8F1C2A3B-4D5E-4F60-8172-93A4B5C6D7E8";

// Runs the pending events first, so that layouts and repaints asked for just before are in the
// picture. A picture of the same name is replaced, and a failed save fails the test.
void SavePicture(QWidget& widget, const char* name)
{
    QApplication::processEvents();
    fs::create_directories(QUOR_TEST_PICTURES);
    const std::string path = std::string(QUOR_TEST_PICTURES) + "/QuorBundler-" + name + ".png";
    EXPECT_TRUE(widget.grab().save(QString::fromStdString(path))) << path;
}

// Paths of the system are code page 1251; the file system's are UTF-8.
fs::path Os(const std::string& path)
{
    return fs::path(folders::ToOsPath(path));
}

// Makes missing folders on the way, so a test can lay out a project folder, such as BCP with a
// group inside, by naming its files. An empty text still makes the file, which is enough for a
// group's bcp.ini.
void WriteFile(const std::string& path, const std::string& bytes)
{
    fs::create_directories(Os(path).parent_path());
    std::ofstream(Os(path), std::ios::binary) << bytes;
}

// Read in binary, so that checks for CR LF see the bytes as they lie on disk. A file that cannot
// be opened reads as an empty string.
std::string ReadFile(const std::string& path)
{
    std::ifstream file(Os(path), std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Picks the setter by the control's real type. A null control passes through the casts and ends in
// the test failure instead of a crash. Setting the text from code does not emit a line edit's
// textEdited signal, so this does not stand in for typing where a handler waits for that signal.
void SetLine(QWidget* control, const std::string& text)
{
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        edit->setText(ui::ToQString(text));
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(control))
        plain->setPlainText(ui::ToQString(text));
    else if (auto* box = qobject_cast<QComboBox*>(control))
        box->setEditText(ui::ToQString(text));
    else
        ADD_FAILURE() << "no text control";
}

// The reading counterpart of SetLine for line and multi-line edits; a combo box is not handled and
// fails the test.
std::string LineText(QWidget* control)
{
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        return ui::FromQString(edit->text());
    if (auto* plain = qobject_cast<QPlainTextEdit*>(control))
        return ui::FromQString(plain->toPlainText());
    ADD_FAILURE() << "no text control";
    return {};
}

// setChecked emits toggled but not clicked, so a handler bound to clicks does not run. Tests that
// look at dependent controls call the page's UpdateStates afterwards. The assertion leaves this
// helper alone, not the calling test.
void Check(QWidget* control, bool on)
{
    auto* box = qobject_cast<QAbstractButton*>(control);
    ASSERT_NE(box, nullptr);
    box->setChecked(on);
}

// The node whose caption is `caption` (without the indent of Captions).
QTreeWidgetItem* FindNode(CTreeProject& tree, const std::string& caption)
{
    // The match is exact and goes through the whole tree, so a caption's trailing blank counts:
    // "Прочие файлы " is found with it and not without. Of several equal captions the first is
    // taken.
    QList<QTreeWidgetItem*> found = tree.findItems(ui::ToQString(caption),
                                                   Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.front();
}

// Changing the current item runs the tree's own selection handling: the page being left hands its
// edits over, and may refuse them with a message box, before the new page is shown. A test
// expecting such a box must have its driver ready before calling this. The result is null when
// there is no such node.
CPageCommon* Select(CTreeProject& tree, const std::string& caption)
{
    QTreeWidgetItem* node = FindNode(tree, caption);
    EXPECT_NE(node, nullptr) << caption;
    if (!node)
        return nullptr;
    tree.setCurrentItem(node);
    QApplication::processEvents();
    CPageCommon* page = tree.SelectedPage();
    EXPECT_TRUE(page && page->HasWindow()) << caption;
    return page;
}

// Common ground for the window tests: Russian texts, a profile with a known developer, and a
// temporary folder for the projects. The windows are made without a database unless a test passes
// one.
class BundlerWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ui::SetUiLanguage(ui::Language::Russian);
        // The profile is set up before the two values are written. The header page of a new
        // project takes the developer's ID and the company from it.
        ASSERT_EQ(InitWaypoint(nullptr, "QuorStudio.ini"), 1);
        WritePrivateProfileStringPP("DEVELOPER", "DevID", DeveloperId);
        WritePrivateProfileStringPP("DEVELOPER", "Company", "ООО \"Кварц\"");
        m_root = m_folder.Path();
    }

    // The window shown without its modal loop; each step runs as the loop's would.
    std::unique_ptr<CQuorBundlerDlg> MakeWindow(CDatabaseEx* database,
                                                const std::string& project = {})
    {
        // The project path goes to the constructor, so a project named there is opened before this
        // function returns. Any message box of that opening needs its answer queued before the
        // call.
        auto window = std::make_unique<CQuorBundlerDlg>(database, m_errors, project);
        CSetResourceHandle resources(nullptr);
        EXPECT_TRUE(window->Create(nullptr));
        // A fixed size keeps the pictures comparable from run to run.
        window->resize(900, 620);
        QApplication::processEvents();
        // One step of the modal loop. It brings the enabled state of the commands up to date, so
        // tests call it again after a change before they look at an action.
        window->ContinueModal();
        return window;
    }

    // The returned path is put together from the name and not asked from the window: "Склад" gives
    // projects/Склад/Склад.qxp under the test's root. Tests that compare it with ProjectPath()
    // thereby check the folder layout as well.
    std::string NewProject(CQuorBundlerDlg& window, const std::string& name)
    {
        testsupport::ModalDriver driver;
        // Queued before OnNewProject, which returns after the dialog has closed. The captured
        // references stay valid because the handler runs inside that call.
        driver.HandleDialog<CDlgNewProject>([&](CDlgNewProject& dialog) {
            SetLine(dialog.GetDlgItem(1028), name);
            SetLine(dialog.GetDlgItem(1025), m_root + "projects");
            SavePicture(dialog, "new-project");
            dialog.SendCommand(IDOK);
        });
        window.OnNewProject();
        return m_root + "projects/" + name + "/" + name + ".qxp";
    }

    testsupport::TemporaryFolder m_folder{"bundler"};
    std::string m_root;
    CErrorHandler m_errors{std::string("QuorBundler : Ошибка")};
};

// Adds an open connection to the test database, for the tests that list applications, unload
// tables or build a package.
class BundlerDatabaseWindow : public BundlerWindow
{
protected:
    void SetUp() override
    {
        BundlerWindow::SetUp();
        // No ODBC dialog is allowed, so a connection that cannot be made fails the set-up instead
        // of waiting for input.
        ASSERT_TRUE(m_database.OpenEx(testsupport::TestConnectString("QuorBundler").c_str(),
                                      CDatabase::noOdbcDialog));
    }
    CDatabaseEx m_database;
};

}

TEST_F(BundlerDatabaseWindow, UserRoadFromNewProjectToCheckedPackage)
{
    // The two rows the application dialog must offer; the handler further down checks for exactly
    // two before it picks one by name.
    m_database.ExecuteSQL("INSERT INTO dbo.[xApp] ([AppName], [AppVer], [DevId]) VALUES "
                          "('Склад', '2.1', '11111111-2222-3333-4444-555555555555'), "
                          "('Касса', '1.0', '66666666-7777-8888-9999-000000000000')");
    // The connection is kept in a static of the dialog class while m_database belongs to the
    // fixture, so it is set back to null at the end of the test, before the database goes.
    CDlgChooseApp::SetDatabase(&m_database);
    auto window = MakeWindow(&m_database);
    CTreeProject& tree = *window->Tree();
    EXPECT_EQ(tree.Captions(), std::vector<std::string>{"Пустой проект"});
    // The action that saves further down: with the empty tree there is nothing to save, so it must
    // start disabled.
    EXPECT_FALSE(window->Router().Action(32776).isEnabled());
    SavePicture(*window, "main-empty");

    const std::string project = NewProject(*window, "Склад");
    ASSERT_TRUE(fs::exists(Os(project)));
    const std::string folder = TPath(project).Folder();
    WriteFile(folder + "/Other/splash.bmp", "BM");
    WriteFile(folder + "/Other/Docs/help.txt", "Помощь");
    WriteFile(folder + "/Other/license.txt", "Лицензия");
    WriteFile(folder + "/Scripts/01.sql", "SELECT 1;");
    // The files were written past the program, so the tree learns of them by reading the project
    // again.
    tree.Refresh();
    // Two blanks of indent per level. Of what was added, just the folder Docs becomes a node; the
    // files beside it and the script appear in the lists of their pages.
    const std::vector<std::string> captions = {
        "Проект \"Склад\"", "  Заголовок пакета", "  Опции пакета", "  Настройка мастера",
        "    Диалог \"Приветствие\"", "    Диалог \"Лицензионное соглашение\"",
        "    Диалог \"Соединение с сервером\" ", "    Диалог \"База данных\"",
        "    Диалог \"Финиш\"", "  Сценарий инсталляции", "  Группы файлов BCP",
        "  Защищенные скрипты", "  Прочие файлы ", "    Docs"};
    EXPECT_EQ(tree.Captions(), captions);
    // The action's state is recomputed in a step of the loop and not when the project opens;
    // without this call it would still show the state of the empty tree.
    window->ContinueModal();
    EXPECT_TRUE(window->Router().Action(32776).isEnabled());
    SavePicture(*window, "main-project");

    // Every page edited.
    CPageCommon* page = Select(tree, "Проект \"Склад\"");
    SetLine(page->GetDlgItem(1003), "Первая строка\r\nВторая строка");
    SavePicture(*window, "page-project");

    page = Select(tree, "Заголовок пакета");
    // The identifier comes from the profile written in SetUp, as nothing was typed on this page
    // yet.
    EXPECT_EQ(ui::FromQString(qobject_cast<QLineEdit*>(page->GetDlgItem(15018))->text()),
              DeveloperId);
    window->ContinueModal();
    // The field 15021 follows the box 15010: disabled at first, enabled once the box is set and
    // UpdateStates has run. Only then is a text put into it.
    EXPECT_FALSE(page->GetDlgItem(15021)->isEnabled());
    Check(page->GetDlgItem(15010), true);
    page->UpdateStates();
    EXPECT_TRUE(page->GetDlgItem(15021)->isEnabled());
    SetLine(page->GetDlgItem(15021), "1.0");
    SetLine(page->GetDlgItem(1004), "1.1");
    SetLine(page->GetDlgItem(15019), "Пакет склада");
    SavePicture(*window, "page-header");

    page = Select(tree, "Опции пакета");
    Check(page->GetDlgItem(19044), true);
    {
        testsupport::ModalDriver driver;
        // Two handlers for two dialogs, used in the order they are queued. The first picks
        // "Касса", which is why the reopened project must have it at index 0.
        for (const char* name : {"Касса", "Склад"})
            driver.HandleDialog<CDlgChooseApp>([&, name](CDlgChooseApp& dialog) {
                auto* box = qobject_cast<QComboBox*>(dialog.GetDlgItem(1012));
                ASSERT_EQ(box->count(), 2);
                const int index = box->findText(ui::ToQString(name));
                box->setCurrentIndex(index);
                // setCurrentIndex does not emit activated, which a combo box sends for a user's
                // choice. It is emitted by hand so that the dialog takes the selection.
                emit box->activated(index);
                if (std::string(name) == "Склад")
                    SavePicture(dialog, "dialog-choose-app");
                dialog.SendCommand(IDOK);
            });
        auto* list = dynamic_cast<CListCheckApps*>(page->GetList());
        ASSERT_NE(list, nullptr);
        // Each of the two calls opens one choose dialog and adds one row.
        list->Router().Route(32798);
        list->Router().Route(32798);
    }
    SavePicture(*window, "page-options");

    page = Select(tree, "Настройка мастера");
    Check(page->GetDlgItem(1020), true);
    {
        testsupport::ModalDriver driver;
        driver.HandleDialog<CDlgChooseFile>([](CDlgChooseFile& dialog) {
            auto* files = dialog.findChild<QTreeWidget*>();
            ASSERT_NE(files, nullptr);
            SavePicture(dialog, "dialog-choose-file");
            QList<QTreeWidget*> lists = dialog.findChildren<QTreeWidget*>();
            // The dialog holds more than one tree widget, so the list of files is recognised by
            // its column heading.
            for (QTreeWidget* list : lists)
                if (list->headerItem()->text(0) == QStringLiteral("Файлы")) {
                    ASSERT_EQ(list->topLevelItemCount(), 1);   // only the picture
                    list->topLevelItem(0)->setSelected(true);
                }
            dialog.SendCommand(IDOK);
        });
        page->SendCommand(19015);
    }
    // The path is stored relative to the project folder and with a backslash, whatever separator
    // the file system uses.
    EXPECT_EQ(ui::FromQString(qobject_cast<QLineEdit*>(page->GetDlgItem(19052))->text()),
              "Other\\splash.bmp");
    SavePicture(*window, "page-master");

    // Builds a handler for the file dialog. The returned lambda keeps the two pointers by value
    // and runs after this one has returned, so the callers must pass texts that live long enough,
    // as literals do.
    const auto chooseIn = [](const char* subFolder, const char* file) {
        return [subFolder, file](CDlgChooseFile& dialog) {
            QList<QTreeWidget*> lists = dialog.findChildren<QTreeWidget*>();
            QTreeWidget* dirs = nullptr;
            QTreeWidget* files = nullptr;
            // The folder tree hides its header and the file list shows one; that tells the two
            // apart without relying on the order of the children.
            for (QTreeWidget* list : lists)
                (list->isHeaderHidden() ? dirs : files) = list;
            ASSERT_TRUE(dirs && files);
            // A non-empty sub-folder stands for the first child of the root: its name is not
            // looked up. That is enough while Docs is the one folder under Other; with a second
            // one the choice would depend on their order.
            if (*subFolder)
                dirs->setCurrentItem(dirs->topLevelItem(0)->child(0));
            const QList<QTreeWidgetItem*> rows =
                files->findItems(ui::ToQString(file), Qt::MatchExactly);
            ASSERT_EQ(rows.size(), 1);
            rows.front()->setSelected(true);
            dialog.SendCommand(IDOK);
        };
    };
    page = Select(tree, "Диалог \"Приветствие\"");
    SetLine(page->GetDlgItem(1040), "Добро пожаловать");
    {
        testsupport::ModalDriver driver;
        driver.HandleDialog<CDlgChooseFile>(chooseIn("Docs", "help.txt"));
        page->SendCommand(1042);
    }
    SavePicture(*window, "page-master-begin");
    page = Select(tree, "Диалог \"Лицензионное соглашение\"");
    {
        testsupport::ModalDriver driver;
        driver.HandleDialog<CDlgChooseFile>(chooseIn("", "license.txt"));
        page->SendCommand(19022);
    }
    SavePicture(*window, "page-master-license");
    page = Select(tree, "Диалог \"Соединение с сервером\" ");
    SetLine(page->GetDlgItem(19037), "db.example");
    SetLine(page->GetDlgItem(19038), "installer");
    // Holds punctuation on purpose: the value must come back unchanged after saving, and must not
    // be readable in the project file.
    SetLine(page->GetDlgItem(19039), "p;a}ss");
    SavePicture(*window, "page-master-login");
    page = Select(tree, "Диалог \"База данных\"");
    qobject_cast<QRadioButton*>(page->GetDlgItem(1027))->setChecked(true);
    // The radio button was set from code, so the dependent fields are updated explicitly. With
    // this choice two of them are closed and the database name stays open; the reopened project
    // must give install type 1 and that name.
    page->UpdateStates();
    EXPECT_FALSE(page->GetDlgItem(19033)->isEnabled());
    EXPECT_FALSE(page->GetDlgItem(19056)->isEnabled());
    EXPECT_TRUE(page->GetDlgItem(19031)->isEnabled());
    SetLine(page->GetDlgItem(19031), "Sklad");
    SavePicture(*window, "page-master-database");
    page = Select(tree, "Диалог \"Финиш\"");
    SetLine(page->GetDlgItem(1040), "Готово");
    SavePicture(*window, "page-master-finish");

    auto* scenary = dynamic_cast<CPageScenary*>(Select(tree, "Сценарий инсталляции"));
    ASSERT_NE(scenary, nullptr);
    // Typed with a bare LF. The item and Scenary.txt must hold CR LF in its place, which the
    // checks after reopening compare byte for byte.
    scenary->Editor()->setPlainText(QStringLiteral("COPY Other\nRUN Scripts"));
    QFont chosenFont(QStringLiteral("DejaVu Sans Mono"));
    chosenFont.setPointSize(12);
    chosenFont.setItalic(true);
    {
        testsupport::ModalDriver driver;
        // The font goes through the real dialog, then into the scenario's font record, and is
        // rebuilt from that record after reopening.
        driver.HandleDialog<QFontDialog>([&](QFontDialog& dialog) {
            dialog.setCurrentFont(chosenFont);
            dialog.accept();
        });
        scenary->ChooseFont();
    }
    EXPECT_TRUE(scenary->Editor()->font().italic());
    SavePicture(*window, "page-scenario");
    scenary->SelectTab(1);
    {
        testsupport::ModalDriver driver;
        const std::pair<const char*, const char*> vars[] = {
            {"PACKROOT", "C:\\Quor"}, {"Склад1", "1"}, {"ab2", "два"}};
        // The copies in the capture list are needed: names from a structured binding cannot be
        // captured directly before C++20, and the handlers run after the loop has moved on.
        for (const auto& [name, value] : vars)
            driver.HandleDialog<CDlgVariable>([name = name, value = value](CDlgVariable& dialog) {
                SetLine(dialog.GetDlgItem(23007), name);
                SetLine(dialog.GetDlgItem(23008), value);
                dialog.SendCommand(IDOK);
            });
        // One command per queued dialog. A name may hold Cyrillic letters and digits, as "Склад1"
        // does.
        for (int i = 0; i < 3; ++i)
            scenary->Variables()->Router().Route(32801);
    }
    EXPECT_EQ(scenary->Variables()->GetItemCount(), 3);
    SavePicture(*window, "page-scenario-variables");

    CPageCommon* bcp = Select(tree, "Группы файлов BCP");
    EXPECT_TRUE(bcp->GetDlgItem(1022)->isVisible());
    SavePicture(*window, "page-bcp");
    {
        testsupport::ModalDriver driver;
        driver.HandleDialog<CDlgNewFolder>([](CDlgNewFolder& dialog) {
            SetLine(dialog.GetDlgItem(1024), "Справочники");
            SavePicture(dialog, "dialog-new-folder");
            dialog.SendCommand(IDOK);
        });
        // Creating a group makes its folder with a bcp.ini and selects the new node, so the
        // current page afterwards is that of the group.
        bcp->SendCommand(1022);
    }
    ASSERT_TRUE(fs::exists(Os(folder + "/BCP/Справочники/bcp.ini")));
    page = tree.SelectedPage();
    // Guards the edits below: had the selection stayed on the parent page, they would go to the
    // wrong controls.
    ASSERT_EQ(page->OnUpdateNodeName(), "Справочники");
    SetLine(page->GetDlgItem(15002), "sales");
    // Options the installer cannot read are refused as the page is left; good ones are taken.
    SetLine(page->GetDlgItem(19048), "FORMAT csv");
    {
        // In place before the selection changes, because the refusal comes up while Select is
        // leaving the group's page.
        testsupport::ModalDriver driver;
        driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& box) {
            EXPECT_NE(box.text.find("Справочники"), std::string::npos) << box.text;
            EXPECT_NE(box.text.find("только формат text"), std::string::npos) << box.text;
        });
        Select(tree, "Защищенные скрипты");
    }
    page = Select(tree, "Справочники");
    // The refused text was not kept: back on the page the field shows the options the group had
    // before. The next value is accepted and must be found in the reopened project.
    EXPECT_EQ(LineText(page->GetDlgItem(19048)), "FORMAT text, HEADER true");
    SetLine(page->GetDlgItem(19048), "DELIMITER '|'");
    SavePicture(*window, "page-bcp-group");

    page = Select(tree, "Защищенные скрипты");
    SavePicture(*window, "page-scripts");
    page = Select(tree, "Прочие файлы ");
    SavePicture(*window, "page-other");

    // Saved from the tool bar, reopened from the recent list: every value is back.
    window->Router().Action(32776).trigger();
    {
        // A second window on the same profile while the first one still has the project open. It
        // reads from disk, so a value that reached just the first window's items would be missing
        // here.
        auto again = MakeWindow(&m_database);
        again->OnRecentProject(0);
        CTreeProject& reread = *again->Tree();
        ASSERT_EQ(reread.ProjectPath(), project);
        // Goes from caption to node to page to item. Neither step is checked for null, so a
        // caption that is not in the tree would crash the test; the captions must match to the
        // last blank.
        auto item = [&](const char* caption) {
            return reread.PageOf(FindNode(reread, caption))->GetItem();
        };
        const auto* root = dynamic_cast<TProjectItemRoot*>(item("Проект \"Склад\""));
        EXPECT_EQ(root->m_strComment, "Первая строка\r\nВторая строка");
        const auto* header = dynamic_cast<TProjectItemHeader*>(item("Заголовок пакета"));
        EXPECT_EQ(header->m_bIsSystem, 1);
        EXPECT_EQ(header->m_strRepVerNew, "1.1");
        EXPECT_EQ(header->m_strCompanyName, "ООО \"Кварц\"");
        const auto* options = dynamic_cast<TProjectItemOptions*>(item("Опции пакета"));
        EXPECT_EQ(options->m_bCheckApps, 1);
        // The size is asserted before the entries are read: an index past the end of the vector
        // would be undefined behaviour.
        ASSERT_EQ(options->m_apps.size(), 2u);
        EXPECT_EQ(options->m_apps[0].m_strName, "Касса");
        EXPECT_EQ(options->m_apps[1].m_strVersion, "2.1");
        const auto* master = dynamic_cast<TProjectItemMaster*>(item("Настройка мастера"));
        EXPECT_EQ(master->m_strImageFile, "Other\\splash.bmp");
        const auto* begin = dynamic_cast<TProjectItemMasterBegin*>(item("Диалог \"Приветствие\""));
        EXPECT_EQ(begin->m_strHelpFile, "Other\\Docs\\help.txt");
        EXPECT_EQ(begin->m_strTitle, "Добро пожаловать");
        const auto* license =
            dynamic_cast<TProjectItemMasterLicense*>(item("Диалог \"Лицензионное соглашение\""));
        EXPECT_EQ(license->m_strLicText, "Other\\license.txt");
        const auto* login =
            dynamic_cast<TProjectItemMasterLogin*>(item("Диалог \"Соединение с сервером\" "));
        EXPECT_EQ(login->m_strPassword, "p;a}ss");
        // Searches the raw file, while the line above asks the opened item: the password is
        // readable through the program and absent as plain text on disk.
        EXPECT_EQ(ReadFile(project).find("p;a}ss"), std::string::npos)
            << "the password is sealed in the project file";
        const auto* database = dynamic_cast<TProjectItemMasterDatabase*>(item("Диалог \"База данных\""));
        EXPECT_EQ(database->m_nInstallType, 1);
        EXPECT_EQ(database->m_strDbName, "Sklad");
        const auto* scenario = dynamic_cast<TProjectItemScenary*>(item("Сценарий инсталляции"));
        EXPECT_EQ(scenario->m_strText, "COPY Other\r\nRUN Scripts");
        // The scenario's text lies in a file of its own beside the project file, with the same
        // line ends as the item.
        EXPECT_EQ(ReadFile(folder + "/Scenary.txt"), "COPY Other\r\nRUN Scripts");
        const QFont font = bundlerui::FontFromRecord(scenario->m_font, QFont());
        EXPECT_EQ(font.family(), chosenFont.family());
        EXPECT_TRUE(font.italic());
        ASSERT_EQ(scenario->m_vars.size(), 3u);
        EXPECT_EQ(scenario->m_vars[1].m_strName, "Склад1");
        const auto* group = dynamic_cast<TProjectItemBcpGroup*>(item("Справочники"));
        EXPECT_EQ(group->m_strSchema, "sales");
        EXPECT_EQ(group->m_strWith, "DELIMITER '|'");

        // F5 after an unsaved edit shows the file's values.
        CPageCommon* rootPage = Select(reread, "Проект \"Склад\"");
        SetLine(rootPage->GetDlgItem(1003), "не сохранено");
        reread.Refresh();
        // The page is looked up again after Refresh instead of reusing the old pointer, since
        // re-reading the project rebuilds the tree and its pages.
        rootPage = Select(reread, "Проект \"Склад\"");
        // A plain text edit hands its text back with LF, so the expected text differs from the CR
        // LF the item holds.
        EXPECT_EQ(ui::FromQString(qobject_cast<QPlainTextEdit*>(rootPage->GetDlgItem(1003))
                                      ->toPlainText()),
                  "Первая строка\nВторая строка");
    }

    // The check and the build from the tool bar, with the real jobs.
    QToolBar* toolBar = window->findChild<QToolBar*>();
    ASSERT_NE(toolBar, nullptr);
    QAction* check = &window->Router().Action(32788);
    QAction* build = &window->Router().Action(32790);
    // The actions triggered below must be the ones on the tool bar, so that triggering them stands
    // for pressing its buttons.
    ASSERT_TRUE(toolBar->actions().contains(check) && toolBar->actions().contains(build));
    check->trigger();
    // The job runs on after trigger() returns; its log is complete once the wait is over.
    window->WaitForJob();
    EXPECT_NE(window->Log()->toPlainText().indexOf(QStringLiteral("Проверка корректности данных")),
              -1);
    {
        // The build's last question comes while the job still runs.
        testsupport::ModalDriver driver;
        // Set by the handler and checked after the wait. Without it the expectations inside would
        // pass unnoticed if the question did not come.
        bool asked = false;
        driver.AnswerMessageBox(IDNO, [&](const ui::MessageBoxRequest&) {
            asked = true;
            EXPECT_TRUE(window->IsBusy());
            EXPECT_FALSE(toolBar->isEnabled());
            EXPECT_FALSE(window->Tree()->isEnabled());
            EXPECT_TRUE(window->IsProgressShown());
            // Recomputes the commands while the job is running; otherwise the action checked next
            // would show its state from before the start.
            window->ContinueModal();
            EXPECT_FALSE(window->Router().Action(32774).isEnabled());
            // The job's title, its bar and the step it has come to, from the worker.
            EXPECT_EQ(window->ProgressStatusBar()->GetPaneText(0), "Компиляция проекта");
            EXPECT_EQ(window->ProgressStatusBar()->GetPaneText(2), "Запись пакета Install.qxi");
            SavePicture(*window, "main-job");
            // Neither call may start or end anything: the job goes on and the window stays
            // visible. No answer is queued for a closing question either.
            window->StartCheck();   // a second command while busy: ignored
            window->OnClose();      // and closing
            EXPECT_TRUE(window->isVisible());
        });
        build->trigger();
        // trigger() has returned and the job is still running: the question is answered during
        // WaitForJob, which therefore has to keep handling events.
        EXPECT_TRUE(window->IsBusy());
        window->WaitForJob();
        EXPECT_TRUE(asked);
    }
    EXPECT_FALSE(window->IsBusy());
    EXPECT_TRUE(toolBar->isEnabled());
    EXPECT_FALSE(window->IsProgressShown());
    EXPECT_NE(window->Log()->toPlainText().indexOf(QStringLiteral("Компиляция завершена успешно.")),
              -1)
        << ui::FromQString(window->Log()->toPlainText());
    // Opens the built package from the Release folder as a reader would, so the values below have
    // travelled from the pages through the project into the package.
    TPackageBuilder reader(folder + "/Release/Install.qxi");
    TSegmentData0 segment;
    ASSERT_TRUE(reader.ReadHeaderAndSegment0(segment).IsOk());
    EXPECT_EQ(segment.m_begin.m_strTitle, "Добро пожаловать");
    EXPECT_EQ(segment.m_options.m_apps.size(), 2u);
    EXPECT_EQ(segment.m_scenary.m_vars.size(), 3u);
    TFilePackageHeader header;
    // The header is read a second time by itself, and carries the developer's ID from the profile.
    ASSERT_TRUE(reader.ReadHeader(header).IsOk());
    EXPECT_EQ(header.m_header.m_strDevId, DeveloperId);

    // The log saved in code page 1251 with CR LF.
    ASSERT_TRUE(window->SaveLogTo(m_root + "log.txt"));
    const std::string saved = ReadFile(m_root + "log.txt");
    EXPECT_NE(saved.find("\r\n"), std::string::npos);
    EXPECT_NE(saved.find("Компиляция завершена успешно."), std::string::npos);
    // Undoes the static set at the start: the fixture closes its database after this, and a later
    // test must not find the old pointer.
    CDlgChooseApp::SetDatabase(nullptr);
}

TEST(BundlerCommandLine, ProjectFlagAndTimeout)
{
    // The flag may start with '-' or '/' and its letter may be of either case. The colon is
    // required, so "-pa" is no flag, and of two paths the last one wins.
    struct Case { std::vector<const char*> arguments; const char* project; };
    const Case cases[] = {
        {{}, ""},
        {{"-p:"}, ""},
        {{"-p:   "}, "   "},          // kept as typed: the window trims it and opens nothing
        {{"/P:/home/u/Склад.qxp"}, "/home/u/Склад.qxp"},
        {{"-p:/a.qxp", "-p:/b.qxp"}, "/b.qxp"},
        {{"p:/a.qxp"}, ""},            // not a flag
        {{"-x:/a.qxp", "-pa"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.empty() ? "none" : c.arguments.front());
        // The first argument is the program's own name, as in main; the parser gets it too and
        // must not take it for a path.
        std::vector<const char*> argv{"QuorBundler"};
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        CInstManagerCommandLineInfo info;
        info.Parse(static_cast<int>(argv.size()), argv.data());
        EXPECT_EQ(info.m_strProjectPath, c.project);
    }

    ASSERT_EQ(InitWaypoint(nullptr, "QuorStudio.ini"), 1);
    // A null text stands for an absent key. Absent and "-1" both give 300 seconds, while "0" is a
    // value in its own right and is returned as 0.
    struct Timeout { const char* stored; std::uint32_t seconds; };
    for (const Timeout& t : {Timeout{nullptr, 300}, Timeout{"-1", 300}, Timeout{"0", 0},
                             Timeout{"45", 45}}) {
        SCOPED_TRACE(t.stored ? t.stored : "absent");
        WritePrivateProfileStringPP("InstallManager", "TIMEOUT", t.stored);
        EXPECT_EQ(GetConnectTimeout(), t.seconds);
    }
}

// Both paths leave the empty project, but differ in what is said: blanks alone count as no project
// and bring no message, while a path to a missing file is reported.
TEST_F(BundlerWindow, ABlankProjectOnTheCommandLineOpensNothing)
{
    for (const char* path : {"   ", "  /nowhere/Склад.qxp "}) {
        SCOPED_TRACE(path);
        testsupport::ModalDriver driver;
        // An answer is queued for the path with a slash and none for the blanks. The message names
        // the path without the blanks around it, so it was trimmed before the file was looked for.
        if (std::string(path).find('/') != std::string::npos)
            driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& box) {
                EXPECT_EQ(box.text, "Ошибка /nowhere/Склад.qxp файл не найден");
            });
        // The path is handled while the window is being made, so the driver has to exist by now.
        auto window = MakeWindow(nullptr, path);
        EXPECT_EQ(window->Tree()->Captions(), std::vector<std::string>{"Пустой проект"});
    }
}

TEST(BundlerPrompts, FirstLinesPromptsSecondLinesTips)
{
    // Set here because this test uses no fixture, and the expected prompts are the Russian ones.
    ui::SetUiLanguage(ui::Language::Russian);
    // For the recent projects the prompt is cut out of the menu text: the digits and the first
    // blank go, the rest stays. "10 /a b/c.qxp" gives "/a b/c.qxp", so later blanks belong to the
    // path. A text without leading digits or without a blank gives an empty prompt.
    struct Case { std::uint32_t id; const char* recent; const char* prompt; };
    const Case cases[] = {
        {32772, "", "Создать новый проект"},
        {31999, "", ""},                       // no string: an empty pane
        {10005, "1 /home/u/Склад.qxp", "/home/u/Склад.qxp"},
        {10014, "10 /a b/c.qxp", "/a b/c.qxp"},
        {10006, "x /home/u/Склад.qxp", ""},    // no digits before the blank
        {10006, "12", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(bundlerui::PromptOf(c.id, c.recent), c.prompt);
    }
    EXPECT_EQ(bundlerui::TipOf(32772), "Новый проект (Ctrl+N)");
    EXPECT_EQ(bundlerui::TipOf(31999), "");
    const std::string longTip(100, 'x');
    // A tip is the second line of the text, cut to 80 characters: of 100 letters 80 remain. A text
    // with one line has no tip, and its prompt is not used in its place.
    EXPECT_EQ(bundlerui::TipOfText("prompt\n" + longTip), std::string(80, 'x'));
    EXPECT_EQ(bundlerui::TipOfText("prompt only"), "");
}

TEST_F(BundlerWindow, MenuPromptsAndTheProgressBar)
{
    auto window = MakeWindow(nullptr);
    window->SetMessageString(32790);
    EXPECT_EQ(window->MessageText(), "Собрать пакет установки");
    window->SetMessageString(31999);
    EXPECT_EQ(window->MessageText(), "") << "no string: not the previous prompt";

    // Steps and texts before the start and after the end do nothing.
    const std::string step = "шаг";
    window->ProgressStep(&step);
    window->ProgressText(&step);
    EXPECT_FALSE(window->IsProgressShown());
    // An end without a start must leave the normal status bar visible.
    window->ProgressEnd();
    EXPECT_TRUE(window->StatusBar()->isVisible());
    const std::string title = "Компиляция проекта";
    // Starting puts the progress bar's status bar in place of the normal one; ProgressEnd brings
    // the normal one back.
    window->ProgressStart(&title);
    ASSERT_TRUE(window->IsProgressShown());
    EXPECT_FALSE(window->StatusBar()->isVisible());
    window->ProgressStep(&step);
    EXPECT_EQ(window->ProgressStatusBar()->GetPaneText(0), title);
    EXPECT_EQ(window->ProgressStatusBar()->GetPaneText(2), step);
    // A progress bar whose minimum and maximum are both 0 shows Qt's busy animation instead of a
    // percentage; the job does not know its number of steps.
    EXPECT_EQ(window->ProgressBar()->maximum(), 0) << "a busy bar";
    window->ProgressEnd();

    // The panes from the left edge: a quarter of the width for the title, three tenths
    // for the bar, the rest for the step text; the widths of the width the job starts at.
    for (const int asked : {900, 1200, 640}) {
        SCOPED_TRACE(asked);
        window->resize(asked, 620);
        // Read back after the resize, because 640 may be less than the window allows. The expected
        // widths have to follow the width it really got.
        const int width = window->width();   // not below the window's least width
        window->ProgressStart(&title);
        window->ProgressStep(&step);
        CStatusBar& bar = *window->ProgressStatusBar();
        // Activating the layouts computes the geometry at once. Without it the rectangles read
        // below could be those from before the resize, as the event loop has not run in between.
        bar.layout()->activate();
        bar.Pane(1)->layout()->activate();
        const QRect titlePane = bar.Pane(0)->geometry();
        const QRect barPane = bar.Pane(1)->geometry();
        const QRect stepPane = bar.Pane(2)->geometry();
        EXPECT_LE(titlePane.left(), 4);
        // Integer arithmetic, as the window must do it too: a width of 900 gives 225 for the title
        // and 270 for the bar. The step pane is then expected to have at least 405 - 16 = 389,
        // which leaves room for margins and spacing.
        EXPECT_EQ(titlePane.width(), width * 25 / 100);
        EXPECT_EQ(barPane.width(), width * 30 / 100);
        EXPECT_GT(barPane.left(), titlePane.right());
        EXPECT_GT(stepPane.left(), barPane.right());
        EXPECT_GE(stepPane.width(), width * 45 / 100 - 16) << "the step text takes the rest";
        EXPECT_GE(stepPane.right(), width - 8);
        const QRect inside = window->ProgressBar()->geometry();
        // One pixel is left free on each side of the pane.
        EXPECT_EQ(inside, bar.Pane(1)->rect().adjusted(1, 1, -1, -1)) << "the bar fills its pane";
        window->ProgressEnd();
    }
    // The normal bar the same way: the line pane of 80 pixels, then the message pane.
    CStatusBar& normal = *window->StatusBar();
    normal.layout()->activate();
    EXPECT_LE(normal.Pane(0)->geometry().left(), 4);
    EXPECT_EQ(normal.Pane(0)->width(), 80);
    EXPECT_GT(normal.Pane(1)->geometry().left(), normal.Pane(0)->geometry().right());
    EXPECT_GE(normal.Pane(1)->geometry().right(), window->width() - 8);
    EXPECT_FALSE(window->IsProgressShown());
    EXPECT_TRUE(window->StatusBar()->isVisible());
    // After the end a late step, such as one still on its way from a job, must not bring the
    // progress bar back.
    window->ProgressStep(&step);
    EXPECT_FALSE(window->IsProgressShown());
}

TEST_F(BundlerWindow, RecentProjectsWithAnEmptyEntryAndADeletedFile)
{
    auto window = MakeWindow(nullptr);
    const std::string first = NewProject(*window, "Первый");
    const std::string second = NewProject(*window, "Второй");
    std::vector<std::string> list;
    // The flag gives the direction: false reads the stored list into the vector, true stores the
    // vector.
    CRecentProjects::Exchange(list, false);
    // Reading gives ten entries whatever is stored, the unused ones empty, so the entries can be
    // indexed without a check.
    ASSERT_EQ(list.size(), 10u);
    EXPECT_EQ(list[0], second);
    EXPECT_EQ(list[1], first);

    // An empty entry in the middle: the menu shows the entries before it.
    list = {second, "", first};
    CRecentProjects::Exchange(list, true);
    window->BuildRecentMenu(second);
    // The submenu is recognised by being the one action of the first popup that carries a menu.
    QMenu* recent = nullptr;
    for (QAction* action : window->Popup(0)->actions())
        if (action->menu())
            recent = action->menu();
    ASSERT_NE(recent, nullptr);
    // The list holds two paths with a gap between them, and the menu stops at the gap, so one
    // entry is left. It is checked because it is the path passed as the open project.
    ASSERT_EQ(recent->actions().size(), 1);
    EXPECT_TRUE(recent->actions().front()->isChecked());

    // A deleted project file: No keeps the entry, Yes removes it.
    CRecentProjects::Exchange(list = {first, second}, true);
    // Removes the whole project folder, while its path remains at the head of the stored list.
    fs::remove_all(Os(TPath(first).Folder()));
    // The order of the answers matters: IDNO leaves the entry in place for the second round. After
    // IDYES the next path moves up, so entry 0 is then the second project.
    for (const int answer : {IDNO, IDYES}) {
        SCOPED_TRACE(answer);
        testsupport::ModalDriver driver;
        driver.AnswerMessageBox(answer, [](const ui::MessageBoxRequest& box) {
            EXPECT_EQ(box.text, "Файл проекта не найден. Удалить ссылку? ");
        });
        window->OnRecentProject(0);
        CRecentProjects::Exchange(list, false);
        EXPECT_EQ(list[0], answer == IDNO ? first : second);
    }
    // The failed attempts must not touch the tree, although they came from its own window.
    EXPECT_EQ(window->Tree()->ProjectPath(), second) << "the open project stays";
}

TEST_F(BundlerWindow, BadProjectFilesLeaveTheTreeUnchanged)
{
    auto window = MakeWindow(nullptr);
    const std::string open = NewProject(*window, "Открытый");
    // The captions and the path of a project that is open are the measure: each failed opening has
    // to leave both as they were.
    const std::vector<std::string> before = window->Tree()->Captions();
    struct Case { const char* name; const char* content; const char* message; };
    // The first label differs from the right one in letter case alone and is refused, so the
    // comparison is exact. A missing version and one that is not a number bring the same message.
    // A null content means the file is not written at all.
    const Case cases[] = {
        {"label.qxp", "[SectionProject]\r\nKeyProjectLabel=quor_install_pack\r\nKeyProjectVer=1\r\n",
         "Ошибка некорректная метка пакета"},
        {"version.qxp", "[SectionProject]\r\nKeyProjectLabel=Quor_INSTALL_PACK\r\n",
         "Ошибка некорректная версия пакета"},
        {"text.qxp", "[SectionProject]\r\nKeyProjectLabel=Quor_INSTALL_PACK\r\nKeyProjectVer=one\r\n",
         "Ошибка некорректная версия пакета"},
        {"missing.qxp", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = m_root + c.name;
        if (c.content)
            WriteFile(path, c.content);
        // The text for the missing file contains the full path, so it is put together here instead
        // of standing in the table.
        const std::string message = c.message ? c.message : "Ошибка " + path + " файл не найден";
        testsupport::ModalDriver driver;
        driver.AnswerMessageBox(IDOK, [&](const ui::MessageBoxRequest& box) {
            EXPECT_EQ(box.text, message);
        });
        EXPECT_FALSE(window->Tree()->OpenProject(path));
        EXPECT_EQ(window->Tree()->Captions(), before);
        EXPECT_EQ(window->Tree()->ProjectPath(), open);
    }

    // A new project in a folder that exists already.
    {
        testsupport::ModalDriver driver;
        driver.AnswerMessageBox(IDOK);
        // The folder exists since the project at the top of the test was made there. The refusal
        // comes with a message box and leaves the open project alone.
        EXPECT_FALSE(window->Tree()->NewProject(m_root + "projects", "Открытый"));
        EXPECT_EQ(window->Tree()->Captions(), before);
    }
}

TEST_F(BundlerWindow, FolderNamesWithACommaOrQuotesAreNoNodes)
{
    auto window = MakeWindow(nullptr);
    const std::string project = NewProject(*window, "Папки");
    const std::string folder = TPath(project).Folder();
    const char* names[] = {"a,b", "it's", "say \"hi\""};
    // Three names in two places, Other and BCP, make six folders the tree has to refuse; the
    // driver below has six answers ready. The groups get a bcp.ini so that it is the name they are
    // refused for.
    for (const char* name : names) {
        fs::create_directories(Os(folder + "/Other/" + name));
        WriteFile(folder + "/BCP/" + name + "/bcp.ini", "");
    }
    // A valid name without a bcp.ini: left out silently, so it needs no answer in the driver.
    fs::create_directories(Os(folder + "/BCP/no settings"));
    fs::create_directories(Os(folder + "/Other/Good"));
    {
        testsupport::ModalDriver driver;
        for (int i = 0; i < 6; ++i)
            driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& box) {
                EXPECT_NE(box.text.find("не добавлен в проект!"), std::string::npos);
            });
        window->Tree()->Refresh();
    }
    const std::vector<std::string> captions = window->Tree()->Captions();
    for (const char* name : names)
        for (const std::string& caption : captions)
            EXPECT_EQ(caption.find(name), std::string::npos) << caption;
    EXPECT_EQ(FindNode(*window->Tree(), "no settings"), nullptr) << "a group needs its bcp.ini";
    EXPECT_NE(FindNode(*window->Tree(), "Good"), nullptr);

    // Nor can a new group be named so.
    CPageCommon* bcp = Select(*window->Tree(), "Группы файлов BCP");
    testsupport::ModalDriver driver;
    // The refusal box opens inside SendCommand, so it is answered while this handler is still
    // running. When the call returns, the dialog must still be open, and it is then left by
    // Cancel.
    driver.HandleDialog<CDlgNewFolder>([](CDlgNewFolder& dialog) {
        SetLine(dialog.GetDlgItem(1024), "x,y");
        dialog.SendCommand(IDOK);
        EXPECT_TRUE(dialog.isVisible()) << "refused: the dialog stays";
        SetLine(dialog.GetDlgItem(1024), "xy");
        dialog.SendCommand(IDCANCEL);
    });
    driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& box) {
        EXPECT_NE(box.text.find("запятых"), std::string::npos);
    });
    bcp->SendCommand(1022);
    EXPECT_FALSE(fs::exists(Os(folder + "/BCP/x,y")));
}

TEST_F(BundlerWindow, GroupFoldersDeletedAndRenamed)
{
    auto window = MakeWindow(nullptr);
    const std::string folder = TPath(NewProject(*window, "Группы")).Folder();
    // One group with nothing but its settings and one with a data file as well: the question about
    // a folder that is not empty depends on that difference.
    WriteFile(folder + "/BCP/Пустая/bcp.ini", "");
    WriteFile(folder + "/BCP/Полная/bcp.ini", "");
    WriteFile(folder + "/BCP/Полная/t.bcp", "1\n");
    window->Tree()->Refresh();
    // Only the group's own settings: no question.
    CPageCommon* empty = Select(*window->Tree(), "Пустая");
    empty->Router().Route(bundlerui::ID_TREE_DELETE);
    // The command belongs to the page being deleted, so the node goes after the command has
    // returned; the events have to run before the tree can be checked. The page pointer must not
    // be used from here on.
    QApplication::processEvents();
    EXPECT_FALSE(fs::exists(Os(folder + "/BCP/Пустая")));
    EXPECT_EQ(FindNode(*window->Tree(), "Пустая"), nullptr);
    // A file beside it: asked, and No keeps it.
    CPageCommon* full = Select(*window->Tree(), "Полная");
    {
        testsupport::ModalDriver driver;
        driver.AnswerMessageBox(IDNO, [](const ui::MessageBoxRequest& box) {
            EXPECT_EQ(box.text, "Папка не пуста. Продолжить? ");
        });
        // The same command as above, now answered with IDNO: folder and page both stay, which is
        // why the pointer can be used again for the rename.
        full->Router().Route(bundlerui::ID_TREE_DELETE);
    }
    EXPECT_TRUE(fs::exists(Os(folder + "/BCP/Полная/t.bcp")));
    {
        testsupport::ModalDriver driver;
        driver.HandleDialog<CDlgNewFolder>([](CDlgNewFolder& dialog) {
            SetLine(dialog.GetDlgItem(1024), "Новая");
            dialog.SendCommand(IDOK);
        });
        full->Router().Route(bundlerui::ID_TREE_RENAME);
    }
    EXPECT_TRUE(fs::exists(Os(folder + "/BCP/Новая/t.bcp")));
    ASSERT_NE(FindNode(*window->Tree(), "Новая"), nullptr);
    // Asked from the tree again instead of reusing the pointer from before the rename.
    auto* group = dynamic_cast<CPageBcpNode*>(window->Tree()->SelectedPage());
    ASSERT_NE(group, nullptr);
    // The item has to follow the folder: with the old path its next save would go to a folder that
    // no longer exists.
    EXPECT_EQ(group->Item().GetFileName(), folder + "/BCP/Новая/bcp.ini");
}

TEST_F(BundlerWindow, AnEditSurvivesLeavingTheNodeButNotTheFile)
{
    auto window = MakeWindow(nullptr);
    const std::string project = NewProject(*window, "Правки");
    CPageCommon* root = Select(*window->Tree(), "Проект \"Правки\"");
    SetLine(root->GetDlgItem(1003), "правка");
    // Leaving the page moves the edit from its controls into the item; coming back fills the
    // controls from the item. The file is written by a save alone, as the check at the end shows.
    Select(*window->Tree(), "Заголовок пакета");
    root = Select(*window->Tree(), "Проект \"Правки\"");
    EXPECT_EQ(qobject_cast<QPlainTextEdit*>(root->GetDlgItem(1003))->toPlainText(),
              QStringLiteral("правка"));
    EXPECT_EQ(ReadFile(project).find("правка"), std::string::npos) << "not saved yet";

    // The WITH text of a group is COPY's options, or it is refused.
    CPageCommon* bcp = Select(*window->Tree(), "Группы файлов BCP");
    {
        testsupport::ModalDriver driver;
        driver.HandleDialog<CDlgNewFolder>([](CDlgNewFolder& dialog) {
            SetLine(dialog.GetDlgItem(1024), "Данные");
            dialog.SendCommand(IDOK);
        });
        bcp->SendCommand(1022);
    }
    auto* group = dynamic_cast<CPageBcpNode*>(window->Tree()->SelectedPage());
    ASSERT_NE(group, nullptr);
    // Read straight from the disk: a new group has its default settings in the file before
    // anything on its page is saved.
    const std::string settings = ReadFile(TPath(project).Folder() + "/BCP/Данные/bcp.ini");
    EXPECT_NE(settings.find("KeyGroupBcpSchem=dbo"), std::string::npos) << settings;
    EXPECT_NE(settings.find("KeyGroupBcpBeforeIns=1"), std::string::npos) << settings;
    SetLine(group->GetDlgItem(19048), "KEEPIDENTITY; DROP TABLE x");
    {
        testsupport::ModalDriver driver;
        driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& box) {
            EXPECT_NE(box.text.find("не принята"), std::string::npos);
        });
        // Takes the controls into the item, as leaving the page would, but without a change of
        // node. The refused text stays out: the item keeps the options it had.
        group->UpdateItem(true);
    }
    EXPECT_EQ(group->Item().m_strWith, "FORMAT text, HEADER true");
}

TEST_F(BundlerDatabaseWindow, TheProgramLogsInShowsItsWindowAndEnds)
{
    testdata::WriteTestDataSources();
    const char* argv[] = {"QuorBundler"};
    {
        // Cancel at the login: no connection, no window.
        testsupport::ModalDriver driver;
        // Cancelling ends the start-up with 0, the same result a normal run gives, so the closed
        // connection is what shows that the login was not passed.
        driver.HandleDialog<CLoginDlg>([](CLoginDlg& dialog) { dialog.SendCommand(IDCANCEL); });
        CQuorBundlerApp app;
        EXPECT_EQ(app.InitInstance(1, argv), 0);
        EXPECT_FALSE(app.Database().IsOpen());
    }
    testsupport::ModalDriver driver;
    driver.HandleDialog<CLoginDlg>([](CLoginDlg& dialog) {
        dialog.m_editUser->setText(ui::ToQString(testsupport::TestDatabaseLogin()));
        dialog.m_editPassword->setText(ui::ToQString(testsupport::TestDatabasePassword()));
        dialog.SendCommand(IDOK);
    });
    // Runs while InitInstance is inside the main window's modal loop; the program ends when this
    // handler has closed the window.
    driver.HandleDialog<CQuorBundlerDlg>([](CQuorBundlerDlg& window) {
        EXPECT_TRUE(window.windowTitle().startsWith(QStringLiteral("QuorBundler - ")));
        EXPECT_NE(window.windowTitle().indexOf(QStringLiteral("quortest")), -1)
            << ui::FromQString(window.windowTitle());
        // Enter and Escape close nothing.
        window.accept();
        // accept and reject are what Enter and Escape call on a Qt dialog; the window must outlast
        // both and close through OnClose.
        window.reject();
        EXPECT_TRUE(window.isVisible());
        window.OnClose();   // answered No: it stays
        EXPECT_TRUE(window.isVisible());
        window.OnClose();   // answered Yes
    });
    // In the order of the two OnClose calls above: the first question gets No and the window
    // stays, the second gets Yes.
    driver.AnswerMessageBox(IDNO).AnswerMessageBox(IDYES);
    CQuorBundlerApp app;
    EXPECT_EQ(app.InitInstance(1, argv), 0);
    // A successful login stores the data source's name in the profile.
    EXPECT_EQ(GetPrivateProfileStringPP("InstallManager", "DSN", ""), "QuorTest");
}

namespace {

// The machine's locale as a user's session has it (C.UTF-8, nothing else set) for a start-up
// that chooses the language itself; the test process's own settings back afterwards.
class MachineLocale
{
public:
    // Clears the four variables that choose a language and then sets LANG alone. The old values
    // are copied before they are cleared, because the pointer from getenv need not survive a
    // change of the environment. An absent variable is kept as nullopt, so it can be told from an
    // empty one.
    MachineLocale()
    {
        for (const char* name : {"LANG", "LC_ALL", "LC_MESSAGES", "LANGUAGE"}) {
            const char* value = std::getenv(name);
            m_saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
            ::unsetenv(name);
        }
        ::setenv("LANG", "C.UTF-8", 1);
        // Forgets the language chosen so far; otherwise the start-up under test would find one
        // already set.
        ui::ResetUiLanguage();
    }
    // Puts back the variables first and then the locale. The thread returns to the global locale
    // before setlocale changes that one, as a locale set for the thread would hide the change. The
    // language ends as Russian, which the window tests expect.
    ~MachineLocale()
    {
        for (const auto& [name, value] : m_saved)
            value ? ::setenv(name.c_str(), value->c_str(), 1) : ::unsetenv(name.c_str());
        ::uselocale(LC_GLOBAL_LOCALE);
        std::setlocale(LC_ALL, "C");
        ui::ResetUiLanguage();
        ui::SetUiLanguage(ui::Language::Russian);
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

// The lines of the program's string table that only its English table has.
std::set<QString> EnglishOnlyTexts()
{
    // Reads a string table from the program's built-in resources. A table that cannot be opened is
    // reported as a failure and comes back empty.
    const auto table = [](const char* name) {
        QFile file(QStringLiteral(":/quorbundlerui/strings/") + QLatin1String(name));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        return QJsonDocument::fromJson(file.readAll()).object();
    };
    const QJsonObject english = table("en.json");
    const QJsonObject russian = table("ru.json");
    std::set<QString> texts;
    // An entry that reads the same in both tables proves nothing about the language and is left
    // out. The others are split into lines, because the prompt and the tip are shown separately
    // although they are stored as one text.
    for (auto entry = english.begin(); entry != english.end(); ++entry)
        if (entry.value() != russian.value(entry.key()))
            for (const QString& line : entry.value().toString().split(QLatin1Char('\n')))
                texts.insert(line);
    return texts;
}

// Every text the window shows or tips: its title, labels, buttons, actions with their tips,
// tree rows, status panes.
std::vector<QString> ShownTexts(QWidget& window)
{
    // Starts with the title, since findChildren returns the window's descendants and not the
    // window itself.
    std::vector<QString> texts{window.windowTitle()};
    for (const QLabel* label : window.findChildren<QLabel*>())
        texts.push_back(label->text());
    for (const QAbstractButton* button : window.findChildren<QAbstractButton*>())
        texts.push_back(button->text());
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        texts.push_back(widget->toolTip());
        for (const QAction* action : widget->actions())
            texts.insert(texts.end(), {action->text(), action->toolTip(), action->statusTip()});
    }
    // Goes through the whole tree, children included. Qt's iterator wants a non-const widget,
    // hence the cast; nothing is changed through it.
    for (const QTreeWidget* tree : window.findChildren<QTreeWidget*>())
        for (QTreeWidgetItemIterator item(const_cast<QTreeWidget*>(tree)); *item; ++item)
            texts.push_back((*item)->text(0));
    return texts;
}

}

TEST_F(BundlerDatabaseWindow, TheProgramSpeaksRussianUnderTheMachinesLocale)
{
    testdata::WriteTestDataSources();
    // Collected before the locale is changed, so the measure does not depend on the surroundings
    // under test.
    const std::set<QString> english = EnglishOnlyTexts();
    // Proves that the tables were really read: with an empty set the search for English texts
    // would find nothing and pass.
    ASSERT_TRUE(english.count(QStringLiteral("Ready")));
    // Has to be in place before InitInstance, which chooses the language. It is destroyed after
    // the application object declared further down, so the old settings return when the program is
    // gone.
    MachineLocale machine;
    testsupport::ModalDriver driver;
    driver.HandleDialog<CLoginDlg>([](CLoginDlg& dialog) {
        dialog.m_editUser->setText(ui::ToQString(testsupport::TestDatabaseLogin()));
        dialog.m_editPassword->setText(ui::ToQString(testsupport::TestDatabasePassword()));
        dialog.SendCommand(IDOK);
    });
    // The texts are taken from the running main window, after one step of its loop has brought its
    // commands up to date.
    driver.HandleDialog<CQuorBundlerDlg>([&](CQuorBundlerDlg& window) {
        window.ContinueModal();
        for (const QString& text : ShownTexts(window))
            EXPECT_EQ(english.count(text), 0u) << ui::FromQString(text);
        // The prompts of the commands, as a menu's highlighted item shows them.
        window.ShowIdlePrompt();
        EXPECT_EQ(window.MessageText(), "Готово");
        window.SetMessageString(32772);
        EXPECT_EQ(window.MessageText(), "Создать новый проект");
        EXPECT_EQ(bundlerui::TipOf(32790), "Сборка пакета");
        // Ends the modal loop. The closing question is answered by the IDYES queued below; without
        // it InitInstance would not return.
        window.OnClose();
    });
    driver.AnswerMessageBox(IDYES);
    const char* argv[] = {"QuorBundler"};
    CQuorBundlerApp app;
    EXPECT_EQ(app.InitInstance(1, argv), 0);
}

TEST_F(BundlerDatabaseWindow, TablesUnloadedFromTheMenuIntoAGroup)
{
    // The table the dialog has to offer. The Cyrillic values show whether the text survives the
    // way into the data file.
    m_database.ExecuteSQL("CREATE TABLE dbo.unload_goods (id int PRIMARY KEY, name varchar(40))");
    m_database.ExecuteSQL("INSERT INTO dbo.unload_goods VALUES (1, 'Чай'), (2, 'Кофе')");
    auto window = MakeWindow(&m_database);
    const std::string folder = TPath(NewProject(*window, "Выгрузка")).Folder();
    // Three folders of which one may be offered: the second has a comma in its name and the third
    // has no bcp.ini.
    WriteFile(folder + "/BCP/Товары/bcp.ini", "");
    WriteFile(folder + "/BCP/a,b/bcp.ini", "");
    fs::create_directories(Os(folder + "/BCP/Без настроек"));
    {
        testsupport::ModalDriver driver;
        driver.AnswerMessageBox(IDOK);   // the folder with a comma is no node
        window->Tree()->Refresh();
    }
    // The unload command is looked at with a group selected and after a step of the loop, which
    // recomputes its state.
    Select(*window->Tree(), "Товары");
    window->ContinueModal();
    ASSERT_TRUE(window->Router().Action(32781).isEnabled());

    testsupport::ModalDriver driver;
    driver.HandleDialog<CDlgUnloadBcp>([](CDlgUnloadBcp& dialog) {
        auto* groups = qobject_cast<QComboBox*>(dialog.GetDlgItem(1035));
        ASSERT_EQ(groups->count(), 1) << "only a group with its bcp.ini and a plain name";
        EXPECT_EQ(groups->itemText(0), QStringLiteral("Товары"));
        auto* schemas = qobject_cast<QComboBox*>(dialog.GetDlgItem(1034));
        EXPECT_EQ(schemas->currentText(), QStringLiteral("dbo"));
        EXPECT_EQ(qobject_cast<QLineEdit*>(dialog.GetDlgItem(1036))->text(), QStringLiteral("-q"));
        // Each call opens the table dialog once; the two handlers queued further down serve these
        // calls from inside this one.
        dialog.Tables()->Router().Route(32845);
        dialog.Tables()->Router().Route(32845);
        EXPECT_EQ(dialog.Tables()->GetItemCount(), 2) << "the same table twice: two rows";
        // The second of the two equal rows is selected and removed by the next command, so one row
        // remains for the unloading.
        dialog.Tables()->topLevelItem(1)->setSelected(true);
        dialog.Tables()->Router().Route(32846);
        // No to the schema question: the schema goes back with the tables.
        const int other = schemas->findText(QStringLiteral("tsql"));
        ASSERT_GE(other, 0);
        schemas->setCurrentIndex(other);
        // Emitted by hand, since changing the index from code does not count as a user's choice.
        // The question about the schema hangs on this signal; answered with No, it must restore
        // both the schema and the row.
        emit schemas->activated(other);
        EXPECT_EQ(schemas->currentText(), QStringLiteral("dbo"));
        EXPECT_EQ(dialog.Tables()->GetItemCount(), 1);
        SavePicture(dialog, "dialog-unload");
        dialog.SendCommand(IDOK);
    });
    // Queued after the unload dialog, in whose command they are needed. The number of the round is
    // captured by value and lets the first one alone take the picture.
    for (int i = 0; i < 2; ++i)
        driver.HandleDialog<CDlgChooseTable>([i](CDlgChooseTable& dialog) {
            QTreeWidget* list = dialog.findChild<QTreeWidget*>();
            ASSERT_NE(list, nullptr);
            const QList<QTreeWidgetItem*> rows =
                list->findItems(QStringLiteral("unload_goods"), Qt::MatchFixedString);
            ASSERT_EQ(rows.size(), 1);
            rows.front()->setSelected(true);
            if (i == 0)
                SavePicture(dialog, "dialog-choose-table");
            dialog.SendCommand(IDOK);
        });
    // The answer to the schema question asked while the unload dialog is open.
    driver.AnswerMessageBox(IDNO);
    window->Router().Route(32781);
    // The unloading goes on as a job after the dialog has closed; the file and the log are
    // complete after the wait.
    window->WaitForJob();
    const std::string data = ReadFile(folder + "/BCP/Товары/unload_goods.bcp");
    EXPECT_NE(data.find("Чай"), std::string::npos) << ui::FromQString(window->Log()->toPlainText());
    auto* group = dynamic_cast<CPageBcpNode*>(window->Tree()->SelectedPage());
    ASSERT_NE(group, nullptr);
    // Shows that the page filled its list again by itself when the job ended: the test calls no
    // Refresh.
    EXPECT_EQ(group->Files()->GetItemCount(), 1) << "the group's page re-read its folder";
    EXPECT_NE(window->Log()->toPlainText().indexOf(QStringLiteral("Выгрузка BCP завершена")), -1);
}

TEST_F(BundlerWindow, UnloadSettingsAskWithoutPsqlAndRestoreDefaults)
{
    auto window = MakeWindow(nullptr);
    const std::string empty = m_root + "no-psql";
    // The folder exists but holds no psql, so the question is about the missing program and not
    // about a missing folder.
    fs::create_directories(Os(empty));
    // No comes first, while the key is still absent: reading it then gives the default "none".
    // After Yes it gives "-q -e".
    for (const int answer : {IDNO, IDYES}) {
        SCOPED_TRACE(answer);
        testsupport::ModalDriver driver;
        driver.HandleDialog<CDlgOptions>([&](CDlgOptions& dialog) {
            SetLine(dialog.GetDlgItem(1038), empty);
            SetLine(dialog.GetDlgItem(1036), "-q -e");
            if (answer == IDNO)
                SavePicture(dialog, "dialog-options");
            dialog.SendCommand(IDOK);
        });
        driver.AnswerMessageBox(answer, [](const ui::MessageBoxRequest& box) {
            EXPECT_EQ(box.text,
                      "Файл psql по указанному пути не найден.\r\nСохранить настройки все равно?");
        });
        window->Router().Route(32784);
        EXPECT_EQ(GetPrivateProfileStringPP("InstallManager", "BcpKeys", "none"),
                  answer == IDNO ? "none" : "-q -e");
    }
    {
        // New groups take the WITH options: ones the installer cannot read keep the dialog open.
        testsupport::ModalDriver driver;
        // Set in the message box's handler, which runs inside SendCommand, so it can be checked as
        // soon as that call returns.
        bool refused = false;
        driver.HandleDialog<CDlgOptions>([&](CDlgOptions& dialog) {
            SetLine(dialog.GetDlgItem(1026), "FORMAT binary");
            dialog.SendCommand(IDOK);
            EXPECT_TRUE(refused);
            EXPECT_TRUE(dialog.isVisible());
            dialog.SendCommand(IDCANCEL);
        });
        driver.AnswerMessageBox(IDOK, [&](const ui::MessageBoxRequest& box) {
            refused = box.text.find("только формат text") != std::string::npos;
        });
        window->Router().Route(32784);
        EXPECT_TRUE(refused);
        // The value stored by the round answered with Yes: the refused text was not written over
        // it.
        EXPECT_EQ(GetPrivateProfileStringPP("InstallManager", "Bulk", "none"),
                  "FORMAT text, HEADER true");
    }
    testsupport::ModalDriver driver;
    driver.HandleDialog<CDlgOptions>([](CDlgOptions& dialog) {
        // Puts the default values into the fields. The keys read "-q -e" from the first part of
        // the test, so "-q" can only come from the defaults. The dialog is then cancelled.
        dialog.SendCommand(23013);
        EXPECT_EQ(qobject_cast<QLineEdit*>(dialog.GetDlgItem(1036))->text(), QStringLiteral("-q"));
        EXPECT_EQ(qobject_cast<QLineEdit*>(dialog.GetDlgItem(1026))->text(),
                  QStringLiteral("FORMAT text, HEADER true"));
        EXPECT_EQ(qobject_cast<QLineEdit*>(dialog.GetDlgItem(15002))->text(), QStringLiteral("dbo"));
        dialog.SendCommand(IDCANCEL);
    });
    window->Router().Route(32784);
}

TEST_F(BundlerWindow, TheSmallDialogsOfTheMenu)
{
    auto window = MakeWindow(nullptr);
    // One driver serves the whole test. Its answers are queued one step at a time, right before
    // the command that needs them.
    testsupport::ModalDriver driver;
    driver.HandleDialog<CDlgAboutInstallManager>([](CDlgAboutInstallManager& dialog) {
        EXPECT_EQ(qobject_cast<QLineEdit*>(dialog.GetDlgItem(1012))->text(), QStringLiteral("1"));
        EXPECT_EQ(qobject_cast<QLineEdit*>(dialog.GetDlgItem(1013))->text(), QStringLiteral("2"));
        SavePicture(dialog, "dialog-about");
        dialog.SendCommand(IDOK);
    });
    window->Router().Route(57664);
    // The help file and the developer's page are files of the program folder.
    driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& box) {
        // The file is named in the message, so the test also tells which of the program folder's
        // files the command looked for.
        EXPECT_NE(box.text.find("Quor Designer.chm"), std::string::npos);
        EXPECT_NE(box.text.find("не существует."), std::string::npos);
    });
    window->Router().Route(57671);
    driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& box) {
        EXPECT_NE(box.text.find("Address.html"), std::string::npos);
    });
    window->Router().Route(32847);
    // The variable and the replace question, shown.
    CDlgVariable variable(window.get());
    // The name begins with a digit and is refused through a message box, whose answer is queued
    // below. The dialog must still be open afterwards and is left by Cancel, which DoModal
    // returns.
    driver.HandleDialog<CDlgVariable>([](CDlgVariable& dialog) {
        SetLine(dialog.GetDlgItem(23007), "1abc");
        SavePicture(dialog, "dialog-variable");
        dialog.SendCommand(IDOK);
        EXPECT_TRUE(dialog.isVisible()) << "no valid name: the dialog stays";
        dialog.SendCommand(IDCANCEL);
    });
    driver.AnswerMessageBox(IDOK);
    EXPECT_EQ(variable.DoModal(), IDCANCEL);
}

TEST_F(BundlerWindow, ARenamedFolderTakesItsSubFoldersAlong)
{
    auto window = MakeWindow(nullptr);
    const std::string folder = TPath(NewProject(*window, "Дерево")).Folder();
    // Two levels under Other, with a file in the inner one: the rename is made on the outer folder
    // and checked on the inner.
    WriteFile(folder + "/Other/Docs/Inner/a.txt", "a");
    window->Tree()->Refresh();
    CPageCommon* docs = Select(*window->Tree(), "Docs");
    {
        testsupport::ModalDriver driver;
        driver.HandleDialog<CDlgNewFolder>([](CDlgNewFolder& dialog) {
            SetLine(dialog.GetDlgItem(1024), "Справка");
            dialog.SendCommand(IDOK);
        });
        docs->Router().Route(bundlerui::ID_TREE_RENAME);
    }
    EXPECT_EQ(FindNode(*window->Tree(), "Docs"), nullptr);
    auto* inner = dynamic_cast<CPageFiles*>(Select(*window->Tree(), "Inner"));
    ASSERT_NE(inner, nullptr);
    // The path of a page below the renamed one has to change as well. With the old path its list
    // would look into a folder that no longer exists and show no file.
    EXPECT_EQ(inner->Folder(), folder + "/Other/Справка/Inner");
    EXPECT_EQ(inner->Files()->GetItemCount(), 1);
}

TEST_F(BundlerWindow, AProjectThatCannotBeSavedKeepsTheWindowOpen)
{
    auto window = MakeWindow(nullptr);
    const std::string project = NewProject(*window, "Сохранение");
    CPageCommon* root = Select(*window->Tree(), "Проект \"Сохранение\"");
    SetLine(root->GetDlgItem(1003), "правка пользователя");
    // The project file's place taken by a folder: no write can land there.
    fs::remove(Os(project));
    // The project's path now names a directory, so opening it for writing fails whatever rights
    // the test's user has.
    fs::create_directories(Os(project));
    testsupport::ModalDriver driver;
    // The closing question gets Yes, the save that follows fails, and its message is acknowledged.
    // The window must then stay, as closing would lose the edit.
    driver.AnswerMessageBox(IDYES);   // close?
    driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& box) {
        EXPECT_NE(box.text.find("не сохранен"), std::string::npos) << box.text;
    });
    window->OnClose();
    EXPECT_TRUE(window->isVisible());
    // The edit is still in the control, so the user can try the save again after removing the
    // cause.
    EXPECT_EQ(qobject_cast<QPlainTextEdit*>(root->GetDlgItem(1003))->toPlainText(),
              QStringLiteral("правка пользователя"));
    // Nor does a new project replace it.
    driver.AnswerMessageBox(IDOK);
    // No handler for the new-project dialog is queued: the failed save has to stop the command
    // before it gets that far.
    window->OnNewProject();
    EXPECT_EQ(window->Tree()->ProjectPath(), project);
}

// The installer's password sealed by one user survives a colleague's opening and closing
// of the project: the colleague, whose key cannot open it, is told once when the project
// opens, and the owner reads it again afterwards.
TEST_F(BundlerWindow, AColleaguesSaveKeepsThePasswordTheyCannotRead)
{
    const char* loginCaption = "Диалог \"Соединение с сервером\" ";
    const auto passwordField = [](CPageCommon* page) {
        return qobject_cast<QLineEdit*>(page->GetDlgItem(19039));
    };
    std::string project;
    {
        auto window = MakeWindow(nullptr);
        project = NewProject(*window, "Общий");
        SetLine(Select(*window->Tree(), loginCaption)->GetDlgItem(19039), "пароль владельца");
        ASSERT_TRUE(window->SaveProject());
    }
    // The whole file as the owner left it, searched for the plain password to show that it was
    // stored in sealed form.
    const std::string sealed = ReadFile(project);
    ASSERT_EQ(sealed.find("пароль владельца"), std::string::npos);

    const char* ownHome = std::getenv("XDG_DATA_HOME");
    // Copied at once, because the pointer from getenv need not stay valid after setenv. The
    // pointer itself serves later just to tell whether the variable was set.
    const std::string owner = ownHome ? ownHome : "";
    testsupport::TemporaryFolder colleague("colleague");
    // From here the program looks for its key in another folder, as it would for another user; the
    // profile and the project stay the same.
    ASSERT_EQ(::setenv("XDG_DATA_HOME", colleague.Path().c_str(), 1), 0);
    {
        auto window = MakeWindow(nullptr);
        testsupport::ModalDriver driver;
        // Queued for the opening. The box is a warning and not an error: the project opens all the
        // same, with the password field empty.
        driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& box) {
            EXPECT_NE(box.text.find("не расшифровывается вашим ключом"), std::string::npos)
                << box.text;
            EXPECT_EQ(box.icon, ui::MessageIcon::Exclamation);
        });
        ASSERT_TRUE(window->Tree()->OpenProject(project));
        CPageCommon* login = Select(*window->Tree(), loginCaption);
        EXPECT_TRUE(passwordField(login)->text().isEmpty());
        // An edit in a neighbouring field of the same dialog, so the save rewrites the section in
        // which the unreadable password is stored.
        SetLine(login->GetDlgItem(19037), "сервер коллеги");
        SavePicture(*window, "page-login-unreadable-password");
        window->Tree()->Refresh();   // the same project read again tells nothing new
        login = Select(*window->Tree(), loginCaption);
        // Typed a second time, because re-reading the project dropped the first, unsaved edit.
        SetLine(login->GetDlgItem(19037), "сервер коллеги");
        driver.AnswerMessageBox(IDYES);   // close?
        window->OnClose();
        EXPECT_FALSE(window->isVisible());
        // The notice at the opening and the question at the close make two. A third would mean
        // that Refresh had told about the password again.
        EXPECT_EQ(driver.MessageBoxes().size(), 2u);
    }
    EXPECT_NE(ReadFile(project).find("сервер коллеги"), std::string::npos) << "saved on close";
    // Set back to its old value or removed, depending on how it was found: an empty value is not
    // the same as an absent variable.
    if (ownHome)
        ::setenv("XDG_DATA_HOME", owner.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");

    auto window = MakeWindow(nullptr);
    ASSERT_TRUE(window->Tree()->OpenProject(project));
    CPageCommon* login = Select(*window->Tree(), loginCaption);
    // Read with the owner's key again: the password is whole, and the colleague's change of the
    // server stands beside it.
    EXPECT_EQ(passwordField(login)->text(), QStringLiteral("пароль владельца"));
    const auto* item = dynamic_cast<TProjectItemMasterLogin*>(login->GetItem());
    ASSERT_NE(item, nullptr);
    EXPECT_FALSE(item->m_bPasswordUnreadable);
    EXPECT_EQ(item->m_strServer, "сервер коллеги");
}

namespace {

// What the tree's context menu offers for a node: each item's text and whether it is
// enabled, joined as "text:1;text:0"; `choose` is then triggered (empty: none). Empty when
// no menu came.
std::string TreeMenu(CTreeProject& tree, QTreeWidgetItem* node, const QString& choose = {})
{
    std::string offered;
    QTimer watch;
    watch.setSingleShot(true);
    // The menu runs its own loop inside the event sent below, so code after that event would come
    // too late. The timer fires within that loop, reads the menu and closes it.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        QAction* chosen = nullptr;
        for (QAction* action : menu->actions()) {
            // The text keeps its tab and shortcut, so an entry reads like "Удалить", a tab,
            // "Del:1", with 1 for enabled and 0 for disabled.
            offered += (offered.empty() ? "" : ";") + ui::FromQString(action->text()) + ":"
                       + (action->isEnabled() ? "1" : "0");
            // Compared by its beginning, because the shortcut follows the caption in the same
            // text.
            if (!choose.isEmpty() && action->text().startsWith(choose))
                chosen = action;
        }
        // Closed before the command runs, as after a real click: a dialog opened by the command
        // would otherwise come up under an open popup.
        menu->close();
        if (chosen)
            chosen->trigger();
    });
    // The node has to be in view: the click point is taken from its rectangle in the viewport, and
    // an item scrolled out has none that can be hit.
    tree.scrollToItem(node);
    QApplication::processEvents();
    watch.start(0);
    const QPoint point = tree.visualItemRect(node).center();
    QContextMenuEvent request(QContextMenuEvent::Mouse, point, tree.viewport()->mapToGlobal(point));
    // Sent to the viewport, where a real click lands; the scroll area passes it on to the tree's
    // contextMenuEvent.
    QCoreApplication::sendEvent(tree.viewport(), &request);
    // When no menu opened, the timer has not fired yet. It does so here, finds no popup and leaves
    // the text empty, before the captured locals go out of scope.
    QApplication::processEvents();
    return offered;
}

}

TEST_F(BundlerWindow, TheTreesContextMenuActsOnTheNodeClicked)
{
    auto window = MakeWindow(nullptr);
    CTreeProject& tree = *window->Tree();
    // The empty tree has no menu.
    ASSERT_GT(tree.topLevelItemCount(), 0);
    EXPECT_EQ(TreeMenu(tree, tree.topLevelItem(0)), "");

    const std::string folder = TPath(NewProject(*window, "Меню")).Folder();
    WriteFile(folder + "/Other/Docs/a.txt", "a");
    WriteFile(folder + "/BCP/Группа/bcp.ini", "");
    tree.Refresh();
    struct Case
    {
        const char* node;
        const char* offered;
    };
    // The folder of Other can take a sub-folder, so its first entry is enabled; a BCP group
    // cannot, and the entry is shown disabled instead of being left out.
    const Case cases[] = {
        {"Docs", "Добавить\tIns:1;Удалить\tDel:1;Переименовать\tF2:1;Перечитать\tF5:1"},
        {"Группа", "Добавить\tIns:0;Удалить\tDel:1;Переименовать\tF2:1;Перечитать\tF5:1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.node);
        // The selection starts on the root each time, so the check below proves that the click
        // itself moved it.
        tree.setCurrentItem(tree.topLevelItem(0));
        QTreeWidgetItem* node = FindNode(tree, c.node);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(TreeMenu(tree, node), c.offered);
        EXPECT_EQ(tree.currentItem(), node) << "the node clicked is chosen first";
    }
    // "Добавить" on a folder of Other makes a sub-folder and its node.
    testsupport::ModalDriver driver;
    // Queued before the menu is opened, because the chosen command runs its dialog while TreeMenu
    // is still working.
    driver.HandleDialog<CDlgNewFolder>([](CDlgNewFolder& dialog) {
        SetLine(dialog.GetDlgItem(1024), "Вложенная");
        dialog.SendCommand(IDOK);
    });
    TreeMenu(tree, FindNode(tree, "Docs"), QStringLiteral("Добавить"));
    EXPECT_TRUE(fs::is_directory(Os(folder + "/Other/Docs/Вложенная")));
    QTreeWidgetItem* added = FindNode(tree, "Вложенная");
    ASSERT_NE(added, nullptr);
    // The new node hangs under the folder that was clicked and becomes the current one, so a
    // second command would act on it.
    EXPECT_EQ(added->parent(), FindNode(tree, "Docs"));
    EXPECT_EQ(tree.currentItem(), added);
}

TEST_F(BundlerWindow, FilesAddedThroughTheFileDialog)
{
    const std::string outside = m_root + "outside/";
    WriteFile(outside + "one.sql", "new one");
    WriteFile(outside + "two.sql", "two");
    WriteFile(outside + "three.sql", "three");
    WriteFile(outside + "note.txt", "note");
    WriteFile(m_root + "Scripts/one.sql", "old one");
    WriteFile(m_root + "Scripts/two.sql", "old two");
    // The list is used without a page or a window, on a Scripts folder that already holds two of
    // the names to be added.
    CListFiles list(nullptr, 1, m_root + "Scripts");
    list.Init();
    list.Refresh(false);
    // Several files at once: the dialog offers the list's kind only.
    const auto choose = [&](const std::vector<std::string>& names) {
        // Both are captured by value: the vector handed in is a temporary that is gone by the time
        // the dialog opens.
        return [outside, names](QFileDialog& dialog) {
            EXPECT_EQ(dialog.nameFilters(), QStringList{QStringLiteral("Файлы sql(*.sql)")});
            EXPECT_EQ(dialog.fileMode(), QFileDialog::ExistingFiles);
            dialog.setDirectory(ui::ToQString(outside));
            QString typed;
            // Several files are given as the dialog's own line takes them, each name in double
            // quotes with blanks between.
            for (const std::string& name : names)
                typed += QStringLiteral("\"%1\" ").arg(ui::ToQString(name));
            // The name Qt gives the line in its own file dialog. A native dialog of the platform
            // has no such child, and the assertion would stop the handler.
            auto* line = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(line, nullptr);
            line->setText(typed.trimmed());
            // accept is protected in QFileDialog and public in QDialog, hence the cast; the call
            // is virtual and still runs the file dialog's version.
            static_cast<QDialog&>(dialog).accept();
        };
    };
    {
        // Two names are taken: "Нет" keeps the first, "Да" replaces the second.
        testsupport::ModalDriver driver;
        driver.HandleDialog<QFileDialog>(choose({"one.sql", "two.sql", "three.sql"}));
        // Two questions for three files: three.sql is new in Scripts and is copied without asking.
        // The answers are taken in the order of the files, so the first belongs to one.sql.
        driver.HandleDialog<CDialog>([](CDialog& question) { question.SendCommand(23010); });
        driver.HandleDialog<CDialog>([](CDialog& question) { question.SendCommand(23014); });
        list.AddFiles();
    }
    EXPECT_EQ(ReadFile(m_root + "Scripts/one.sql"), "old one");
    EXPECT_EQ(ReadFile(m_root + "Scripts/two.sql"), "two");
    EXPECT_EQ(ReadFile(m_root + "Scripts/three.sql"), "three");
    EXPECT_EQ(list.GetItemCount(), 3);
    {
        // "Да для всех" asks no more.
        WriteFile(outside + "two.sql", "two again");
        WriteFile(outside + "three.sql", "three again");
        testsupport::ModalDriver driver;
        driver.HandleDialog<QFileDialog>(choose({"two.sql", "three.sql"}));
        // Both names are taken now, yet one question is prepared: its answer has to cover the
        // second file as well.
        driver.HandleDialog<CDialog>([](CDialog& question) { question.SendCommand(23013); });
        list.AddFiles();
    }
    EXPECT_EQ(ReadFile(m_root + "Scripts/two.sql"), "two again");
    EXPECT_EQ(ReadFile(m_root + "Scripts/three.sql"), "three again");
    {
        // Cancelled: nothing is copied.
        testsupport::ModalDriver driver;
        driver.HandleDialog<QFileDialog>([](QFileDialog& dialog) { dialog.reject(); });
        list.AddFiles();
    }
    // Still the three scripts: replacing files adds no rows, and the cancelled dialog changed
    // nothing.
    EXPECT_EQ(list.GetItemCount(), 3);
    EXPECT_FALSE(fs::exists(Os(m_root + "Scripts/note.txt")));
}
