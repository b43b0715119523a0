// The designer's link to the runtime program: the command line it is started with, the
// run dialog over the fixture's modules, the start of the real QuorHost with the password
// on a descriptor and its answers to each runtime command, the execute dialog, and the
// runtime's requests sent by a stand-in peer.
#include "StudioTesting.h"

#include <shell/CDlgRunObject.h>
#include <shell/CMainFrame.h>
#include <shell/CProjectNavigateWnd.h>
#include <shell/CSelectModuleDlg.h>
#include <shell/ObjectLocator.h>
#include <shell/RuntimeLink.h>

#include <quillset/CMaximizeColorEdCtrl.h>
#include <quillset/EditorSettings.h>
#include <quorcore/CProcessManager.h>
#include <quorcore/CommandLine.h>
#include <quorcore/TData.h>
#include <quordata/CDatabaseEx.h>
#include <shelfwork/ObjectDialogs.h>

#include "DemoStart.h"

#include <testing/TestDatabase.h>
#include <ui/CommandRouter.h>
#include <ui/IdleUpdate.h>
#include <ui/MessageBoxStyles.h>
#include <ui/QtText.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>

#include <gtest/gtest.h>

#include <dirent.h>
#include <csignal>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <sstream>

using namespace studiotest;
using quorstudio::RuntimeCommandData;
using quorstudio::RuntimeStart;

namespace {

// The processes this one started whose command name is `name`.
std::vector<pid_t> ChildrenNamed(const std::string& name)
{
    // Walks /proc, where each process has a folder named by its number, and keeps those whose
    // parent is this process.
    std::vector<pid_t> found;
    DIR* folder = ::opendir("/proc");
    if (!folder)
        return found;
    while (dirent* entry = ::readdir(folder)) {
        const pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
        // atoi gives 0 for names that are not numbers, such as "." or "self", so they drop out
        // here.
        if (pid <= 0)
            continue;
        // A process can end between the listing and this read. The line then stays empty, no
        // parenthesis is found and the entry is skipped.
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string line;
        std::getline(stat, line);
        // The command name may itself contain parentheses or blanks, so it runs from the first
        // opening to the last closing one. In "812 (QuorHost) S 640" they are at 4 and 13, and the
        // name is the 8 characters from 5.
        const std::size_t open = line.find('('), close = line.rfind(')');
        if (open == std::string::npos || close == std::string::npos)
            continue;
        // Two characters on from the closing parenthesis skip it and the blank, so the state and
        // the parent's number come next: "S" and 640 in the example above.
        std::istringstream rest(line.substr(close + 2));
        char state = 0;
        pid_t parent = 0;
        rest >> state >> parent;
        // Linux cuts the command name in stat to 15 characters, so a longer program name has to be
        // passed in its cut form, as TearDown does with "QuorStudioRunti".
        if (parent == ::getpid() && line.substr(open + 1, close - open - 1) == name)
            found.push_back(pid);
    }
    ::closedir(folder);
    return found;
}

std::string ProcFile(pid_t pid, const char* file)
{
    // The files read here separate their entries with NUL characters, which the iterators keep. A
    // process that is gone gives an empty string.
    std::ifstream in("/proc/" + std::to_string(pid) + "/" + file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The editor of an open object as the object editing frames answer for it.
class RecordingEditor : public QWidget, public quorstudio::IEditedObject
{
public:
    RecordingEditor(int mode, TESObject object) : m_mode(mode), m_object(std::move(object)) {}
    int EditedOpenMode() const override { return m_mode; }
    TESObject EditedObject() const override { return m_object; }
    bool SaveModifiedForRun() override
    {
        // The count lets a test tell "not asked" from "asked and refused"; the answer is whatever
        // the test has set beforehand.
        ++saveQuestions;
        return saveAnswer;
    }
    int saveQuestions = 0;
    bool saveAnswer = true;

private:
    int m_mode;
    TESObject m_object;
};

// One call of the editor opener that the fixture installs: the object asked for and the mode it
// was to be opened in.
struct OpenCall
{
    TESObject key;
    int mode;
};

class RuntimeLinkTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PrepareRepository();
        // The code editor's language for texts without a file, as a user chose it once.
        SaveCfgNameForExtFile("DefaultX", "SQL");
        // The second module has parentheses in its own name, so its item in the run dialog carries
        // two pairs, of which the last holds the code.
        RunSql("INSERT INTO dbo.xmodules (modulecode, modulename) VALUES "
               "('SALES', 'Продажи'), ('REP', 'Отчёты (старые)'), ('ZED', 'Склад');"
               "INSERT INTO dbo.xobjects (id_objecttype, objectname) VALUES (1, 'Orders')");
        const Start start = StartDesigner(app, LoginArguments());
        ASSERT_TRUE(start.started) << start.errors;
        frame = app.MainFrame();
        runtime = frame->Runtime();
        // Returning true reports the object as opened; that is how a peer's edit request can be
        // answered with 1 although no editor window exists.
        frame->Locator()->SetEditorOpener([this](const TESObject& key, int mode) {
            opened.push_back({key, mode});
            return true;
        });
    }
    void TearDown() override
    {
        // The pointer is still null when the start of the designer failed, and the tear-down runs
        // in that case too.
        if (frame)
            frame->SetContext(CMainFrame::BaseObjects);
        // A program still linked ends with the test; its own close may take longer than
        // the link's stop waits on a loaded machine.
        for (const char* name : {"QuorHost", "QuorStudioRunti"})
            for (const pid_t pid : ChildrenNamed(name))
                ::kill(pid, SIGKILL);
    }
    // The stand-in started as the runtime would be, with the connection or without.
    void StartStandIn(bool useConnection, const std::string& callString = "-q:333")
    {
        // The data source and the user are not set here, yet the tests expect both on the command
        // line when the connection is passed: StartRuntime supplies them from the designer's
        // login.
        RuntimeStart start;
        start.module = "SALES";
        start.callString = callString;
        start.useConnection = useConnection;
        ASSERT_EQ(runtime->StartRuntime(QUOR_STAND_IN_PROGRAM, start), CProcessManager::StartOk);
        ASSERT_TRUE(runtime->IsRunning());
    }
    std::string Ask(const std::string& text)
    {
        RuntimeCommandData data;
        data.text = text;
        EXPECT_EQ(runtime->SendRuntimeCommand(quorstudio::RuntimeEvaluate, data), 1) << text;
        return data.answer;
    }

    CRookDesignerApp app;
    CMainFrame* frame = nullptr;
    quorstudio::RuntimeLink* runtime = nullptr;
    // Grows with each call of the opener; tests that check several requests clear it between them.
    std::vector<OpenCall> opened;
};

TEST(RuntimeCommandLine, EachValueStaysOneArgument)
{
    struct Case
    {
        const char* name;
        RuntimeStart start;
        const char* line;
        std::vector<std::string> words;
    };
    const Case cases[] = {
        {"connection passed",
         {"SALES", "-q:333", true, "QuorTest", "developer"},
         "QuorHost -d:\"QuorTest\" -u:\"developer\" -m:\"SALES\" -q:333",
         {"QuorHost", "-d:QuorTest", "-u:developer", "-m:SALES", "-q:333"}},
        {"connection unticked: no data source, no user",
         {"SALES", "-q:333", false, "QuorTest", "developer"},
         "QuorHost -m:\"SALES\" -q:333",
         {"QuorHost", "-m:SALES", "-q:333"}},
        {"an empty call string leaves the blank after the module",
         {"SALES", "", false, "", ""},
         "QuorHost -m:\"SALES\" ",
         {"QuorHost", "-m:SALES"}},
        {"a user and a source with blanks and quotes cannot add switches",
         {"A B", "-t:\"Окно\" -z:90", true, "my \"source\"", "x -p:secret"},
         "QuorHost -d:\"my \\\"source\\\"\" -u:\"x -p:secret\" -m:\"A B\" -t:\"Окно\" -z:90",
         {"QuorHost", "-d:my \"source\"", "-u:x -p:secret", "-m:A B", "-t:Окно", "-z:90"}},
        {"backslashes before a quote and at the end",
         {"M", "", true, "C:\\data\\", "dom\\\"user"},
         "QuorHost -d:\"C:\\data\\\\\" -u:\"dom\\\\\\\"user\" -m:\"M\" ",
         {"QuorHost", "-d:C:\\data\\", "-u:dom\\\"user", "-m:M"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string line = quorstudio::RuntimeCommandLine("QuorHost", c.start);
        EXPECT_EQ(line, c.line);
        // Splitting the line again shows that the quoting holds for a reader: "x -p:secret" comes
        // back within the one -u: word and does not become a switch of its own.
        EXPECT_EQ(quorcore::SplitCommandLine(line), c.words);
    }
}

TEST(RuntimeCommandLine, ModuleCodeOfAnItem)
{
    struct Case
    {
        const char* item;
        const char* code;
    };
    // The code is the text in the last pair of parentheses at the end of the item. No pair, an
    // unclosed one or an empty one gives an empty code.
    const Case cases[] = {
        {"Продажи (SALES)", "SALES"},
        {"Отчёты (старые) (REP)", "REP"},
        {"Без кода", ""},
        {"Открыто (ABC", ""},
        {" ()", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        EXPECT_EQ(CSelectModuleDlg::ModuleCodeOfItem(c.item), c.code);
    }
}

TEST(RuntimeCommandLine, ExecuteTextsByType)
{
    struct Case
    {
        int type;
        bool executable;
        const char* caption;
        const char* call;
    };
    // Types 1 to 4 have a question and a call word each; for the others the function returns false
    // and both texts stay empty.
    const Case cases[] = {
        {1, true, "Исполнить диалог D1?", "DIALOG D1"},
        {2, true, "Исполнить список D1?", "BROWSER D1"},
        {3, true, "Исполнить MDI окно D1?", "MDI D1"},
        {4, true, "Исполнить процедуру D1?", "EXECUTE D1"},
        {5, false, "", ""},
        {12, false, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // New strings for each case, so the empty texts expected for types 5 and 12 cannot be
        // hidden by those of the case before.
        std::string caption, call;
        EXPECT_EQ(quorstudio::ExecuteTexts(c.type, "D1", caption, call), c.executable);
        EXPECT_EQ(caption, c.caption);
        EXPECT_EQ(call, c.call);
    }
}

TEST_F(RuntimeLinkTest, TheRunDialogTakesTheCodeFromTheLastParentheses)
{
    // Both sections are keyed by the module code. REP gets settings that differ from the defaults,
    // a call string of its own and no connection, so the dialog can only show them by reading the
    // profile.
    app.WriteProfileString("MODULE_START_STRING", "REP", "-q:1 -t:\"Отчёты\"");
    app.WriteProfileString("MODULE_USE_CONNECT", "REP", "0");
    testsupport::ModalDriver driver;
    // The handler has to be in place before DoModal, which does not return until the handler has
    // sent a command.
    driver.HandleDialog<CSelectModuleDlg>([&](CSelectModuleDlg& dialog) {
        QComboBox* modules = dialog.Modules();
        ASSERT_EQ(modules->count(), 3);
        // Sorted by name; the preset module (none here, the profile has none either) is
        // the first.
        EXPECT_EQ(ui::FromQString(modules->itemText(0)), "Отчёты (старые) (REP)");
        EXPECT_EQ(ui::FromQString(modules->itemText(1)), "Продажи (SALES)");
        EXPECT_FALSE(modules->itemIcon(0).isNull());
        auto* call = qobject_cast<QLineEdit*>(dialog.GetDlgItem(9001));
        auto* connection = qobject_cast<QCheckBox*>(dialog.GetDlgItem(2013));
        EXPECT_EQ(ui::FromQString(call->text()), "-q:1 -t:\"Отчёты\"");
        EXPECT_FALSE(connection->isChecked());
        // A change of module loads that module's settings. SALES has none stored, so the default
        // call string and the ticked connection appear.
        modules->setCurrentIndex(1);
        EXPECT_EQ(ui::FromQString(call->text()), "-q:333") << "a module without settings";
        EXPECT_TRUE(connection->isChecked());
        // Going back to REP loads its stored flag again, which is why the connection is expected
        // unticked after OK. The call string is then replaced by hand, to show that OK stores the
        // edited text.
        modules->setCurrentIndex(0);
        call->setText(QStringLiteral("-q:7"));
        SavePicture(dialog, "designer-run-module.png");
        dialog.SendCommand(IDOK);
    });
    CSelectModuleDlg dialog(app.GetDatabase(), app, frame);
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.m_strModuleCode, "REP");
    EXPECT_EQ(dialog.m_strCallString, "-q:7");
    EXPECT_FALSE(dialog.m_bUseConnection);
    // OK stores the chosen module next to the call strings, under CURRENT_MODULE, and the next
    // dialog takes its preset from there.
    EXPECT_EQ(app.GetProfileString("MODULE_START_STRING", "CURRENT_MODULE", ""), "REP");
    EXPECT_EQ(app.GetProfileString("MODULE_START_STRING", "REP", ""), "-q:7");
    EXPECT_EQ(app.GetProfileString("MODULE_USE_CONNECT", "REP", ""), "0");

    // The next time the last module is the preset.
    testsupport::ModalDriver again;
    again.HandleDialog<CSelectModuleDlg>([&](CSelectModuleDlg& second) {
        EXPECT_EQ(second.Modules()->currentIndex(), 0);
        EXPECT_EQ(second.m_strModuleCode, "REP");
        second.SendCommand(IDCANCEL);
    });
    CSelectModuleDlg second(app.GetDatabase(), app, frame);
    EXPECT_EQ(second.DoModal(), IDCANCEL);
}

TEST_F(RuntimeLinkTest, TheRunDialogWithoutModulesOrTheirTableDisablesOk)
{
    struct Case
    {
        const char* name;
        const char* before;
        const char* after;
        bool errorShown;
    };
    // Renaming the table makes the query fail while the rows are kept, and the second statement
    // puts it back. An empty second statement means that there is nothing to undo.
    const Case cases[] = {
        {"no modules", "DELETE FROM dbo.xmodules", "", false},
        {"the table cannot be read", "ALTER TABLE dbo.xmodules RENAME TO xmodules_away",
         "ALTER TABLE dbo.xmodules_away RENAME TO xmodules", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunSql(c.before);
        testsupport::ModalDriver driver;
        if (c.errorShown)
            driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& box) {
                EXPECT_EQ(box.caption, "Ошибка");
                // The style also carries other bits, such as the buttons, so it is masked before
                // the comparison.
                EXPECT_EQ(box.style & MB_ICONERROR, static_cast<std::uint32_t>(MB_ICONERROR));
            });
        // Both cases end alike: an empty list, OK disabled and Cancel still working. They differ
        // in the error box alone.
        driver.HandleDialog<CSelectModuleDlg>([](CSelectModuleDlg& dialog) {
            EXPECT_EQ(dialog.Modules()->count(), 0);
            EXPECT_FALSE(dialog.GetDlgItem(IDOK)->isEnabled());
            dialog.SendCommand(IDCANCEL);
        });
        CSelectModuleDlg dialog(app.GetDatabase(), app, frame);
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        if (*c.after)
            RunSql(c.after);
    }
}

TEST_F(RuntimeLinkTest, ACommandWithoutTheRuntimeAsksForTheStartAndCode1032NeverStarts)
{
    RuntimeCommandData data;
    data.text = "SELECT 1";
    // 1032 only answers: no run dialog comes (the driver fails on any window).
    EXPECT_EQ(runtime->SendRuntimeCommand(quorstudio::RuntimeRunning, data), 0);
    // Another command offers the start; Cancel sends nothing.
    testsupport::ModalDriver driver;
    driver.HandleDialog<CSelectModuleDlg>([](CSelectModuleDlg& dialog) {
        dialog.SendCommand(IDCANCEL);
    });
    EXPECT_EQ(runtime->SendRuntimeCommand(quorstudio::RuntimeEvaluate, data), 0);
    EXPECT_FALSE(runtime->IsRunning());
}

TEST_F(RuntimeLinkTest, ThePasswordGoesOnADescriptorOnlyWithTheConnection)
{
    struct Case
    {
        bool useConnection;
        const char* callString;
        std::string secret;
        const char* passwordVariable;
        std::vector<std::string> words;
    };
    const std::string user = testsupport::TestDatabaseLogin();
    const Case cases[] = {
        {true, "-q:333", testsupport::TestDatabasePassword(), "3",
         {"QuorHost", "-d:QuorTest", "-u:" + user, "-m:SALES", "-q:333"}},
        {false, "", "(none)", "(unset)", {"QuorHost", "-m:SALES"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.useConnection);
        StartStandIn(c.useConnection, c.callString);
        std::vector<std::string> parts;
        // The reply is the secret, the password variable, the debug variable and then the words,
        // joined with '|'. With the connection that makes 8 parts: 3 values and 5 words.
        std::istringstream answer(Ask("started"));
        for (std::string part; std::getline(answer, part, '|');)
            parts.push_back(part);
        // The words are taken from the fourth part on, so a shorter reply has to stop the test
        // before the iterator is moved by 3.
        ASSERT_GE(parts.size(), 3u);
        EXPECT_EQ(parts[0], c.secret);
        EXPECT_EQ(parts[1], c.passwordVariable);
        EXPECT_EQ(parts[2], "1") << "the debug mode asked for";
        // The first word is expected to be QuorHost although another program was started: the
        // command line carries the runtime's name whatever file is run.
        EXPECT_EQ(std::vector<std::string>(parts.begin() + 3, parts.end()), c.words);
        EXPECT_EQ(std::getenv("QUOR_DEBUG_MODE"), nullptr) << "only the started program gets it";
        frame->Router().UpdateCommands();
        EXPECT_TRUE(frame->Router().Action(41003).isEnabled());
        ASSERT_TRUE(frame->PostCommand(41003));
        EXPECT_FALSE(runtime->IsRunning());
    }
}

TEST_F(RuntimeLinkTest, TheRealRuntimeAnswersEachCommand)
{
    std::string message;
    ASSERT_TRUE(demotest::MakeDemo(message)) << message;
    RunSql("CREATE TABLE dbo.run_note (note varchar(40))");
    RuntimeStart start;
    start.module = "DEMO";
    start.useConnection = true;
    ASSERT_EQ(runtime->StartRuntime(demotest::QuorHostProgram(), start), CProcessManager::StartOk);
    ASSERT_TRUE(runtime->IsRunning());

    // The password is on no command line and in no environment of the runtime.
    const std::vector<pid_t> hosts = ChildrenNamed("QuorHost");
    // Exactly one is required, because the checks of /proc and the kill at the end use the first
    // entry.
    ASSERT_EQ(hosts.size(), 1u);
    const std::string password = testsupport::TestDatabasePassword();
    const std::string commandLine = ProcFile(hosts.front(), "cmdline");
    const std::string environment = ProcFile(hosts.front(), "environ");
    EXPECT_NE(commandLine.find("-m:DEMO"), std::string::npos);
    EXPECT_EQ(commandLine.find(password), std::string::npos);
    EXPECT_EQ(environment.find(password), std::string::npos);
    // Entries in environ end with a NUL. Searching for it as well makes the value exactly 1, so
    // that 10 would not match.
    EXPECT_NE(environment.find(std::string("QUOR_DEBUG_MODE=1") + '\0'), std::string::npos);

    struct Case
    {
        int code;
        const char* text;
        int result;
        const char* answer;
    };
    // Each row is the command code, the text sent, the result and the answer. A null answer stands
    // for the database login, which is known only at run time. An empty text gives 0 for the
    // commands that need one, and so does a code the runtime does not know, 1999 here.
    const Case cases[] = {
        {1032, "", 1, ""},
        // The runtime ends each value of the row with a blank.
        {1028, "SELECT 40 + 2", 1, "42 "},
        {1028, "", 0, ""},
        {1031, "SELECT 1", 1, "SELECT 1"},
        {1031, "", 0, ""},
        {1030, "INSERT INTO dbo.run_note (note) VALUES ('из конструктора')", 1, ""},
        {1030, "", 0, ""},
        {1029, "", 0, ""},
        {1034, "", 1, nullptr},
        {1999, "SELECT 1", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        RuntimeCommandData data;
        data.text = c.text;
        EXPECT_EQ(runtime->SendRuntimeCommand(c.code, data), c.result);
        EXPECT_EQ(data.answer, c.answer ? c.answer : testsupport::TestDatabaseLogin());
    }
    RuntimeCommandData columns;
    columns.text = "SELECT 1 AS first_value, 'x' AS second_value";
    EXPECT_EQ(runtime->SendRuntimeCommand(quorstudio::RuntimeColumnNames, columns), 1);
    // The names come back in columns, in the order of the select list, and not in the answer text.
    EXPECT_EQ(columns.columns, (std::vector<std::string>{"first_value", "second_value"}));
    // The one-way statement has run by the time a request comes back.
    RuntimeCommandData after;
    after.text = "SELECT count(*) FROM dbo.run_note";
    EXPECT_EQ(runtime->SendRuntimeCommand(quorstudio::RuntimeEvaluate, after), 1);
    EXPECT_EQ(Query("SELECT note FROM dbo.run_note"), "из конструктора");

    frame->Router().UpdateCommands();
    // While a runtime is linked the start, 41002, is disabled, and 41003, which ends the runtime,
    // is enabled.
    EXPECT_FALSE(frame->Router().Action(41002).isEnabled());
    EXPECT_TRUE(frame->Router().Action(41003).isEnabled());
    EXPECT_TRUE(frame->Router().Action(41102).isEnabled());
    // A runtime that is gone frees the start again.
    ::kill(hosts.front(), SIGKILL);
    // The end of the process is noticed with a delay, so events are processed between short
    // sleeps. At 100 rounds of 20 ms the sleeps add up to 2 seconds at most, and the loop stops as
    // soon as the link is down.
    for (int i = 0; i < 100 && runtime->IsRunning(); ++i) {
        QApplication::processEvents();
        ::usleep(20000);
    }
    EXPECT_FALSE(runtime->IsRunning());
    frame->Router().UpdateCommands();
    EXPECT_TRUE(frame->Router().Action(41002).isEnabled());
}

TEST_F(RuntimeLinkTest, TheRuntimesRequestsFromAPeer)
{
    StartStandIn(false);
    struct Case
    {
        const char* request;
        const char* result;
        std::size_t opens;
    };
    // The words after "edit" are the kind, type, name, module and user. Of these requests only
    // kind 0 opens the object and is answered with 1. A "bare" command comes without its record,
    // and even the known codes 1027 and 1035 then give 0.
    const Case cases[] = {
        {"edit 0 1 Orders SALES someone", "1", 1},
        {"edit 1 1 Orders SALES someone", "0", 0},
        {"edit 2 1 Orders SALES someone", "0", 0},
        {"edit 3 6 Orders SALES someone", "0", 0},
        {"edit 7 1 Orders SALES someone", "0", 0},
        {"bare 1027", "0", 0},
        {"bare 1035", "0", 0},
        {"bare 1050", "0", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        opened.clear();
        EXPECT_EQ(Ask(c.request), c.result);
        // The answer and the number of opened objects are checked separately, because a 0 does not
        // prove that nothing was opened: the runtime context test below gets a 0 for an object
        // that is opened.
        ASSERT_EQ(opened.size(), c.opens);
        if (c.opens) {
            EXPECT_EQ(opened[0].mode, quorstudio::ModeObject);
            EXPECT_EQ(opened[0].key.m_type, 1);
            EXPECT_EQ(opened[0].key.m_name, "Orders");
            EXPECT_EQ(frame->Navigator()->currentIndex(), CProjectNavigateWnd::ObjectsTab);
        }
    }

    struct NewCase
    {
        const char* request;
        int type;
        const char* name;
        const char* module;
        int category;
    };
    const NewCase creations[] = {
        {"new 0 2 Clients SALES", 2, "Clients", "SALES", CategoryBase},
        {"new 0 4 Ping -", 4, "Ping", "@FREE", CategoryBase},
        {"new 2 1 Orders SALES", 1, "", "@FREE", CategorySubstitute},
    };
    for (const NewCase& c : creations) {
        SCOPED_TRACE(c.request);
        testsupport::ModalDriver driver;
        driver.HandleDialog<CDlgObjectNew>([&](CDlgObjectNew& dialog) {
            EXPECT_EQ(dialog.m_nObjectType, c.type);
            EXPECT_EQ(dialog.m_nCategory, c.category);
            dialog.SendCommand(IDCANCEL);
        });
        EXPECT_EQ(Ask(c.request), "0") << "whatever the dialog answers";
    }
}

TEST_F(RuntimeLinkTest, ExecuteObjectSendsTheEditedCallAfterTheSaveQuestion)
{
    // The sub-window takes the editor over as its child widget. The test keeps the pointer to
    // change its answers and to read the count.
    auto* editor = new RecordingEditor(quorstudio::ModeObject, TESObject(1, -1, "Orders", 0));
    QMdiSubWindow* child = frame->DocumentArea()->addSubWindow(editor);
    child->show();
    frame->DocumentArea()->setActiveSubWindow(child);
    // Lets the activation of the sub-window take effect before the state of the commands is worked
    // out from the active editor.
    QApplication::processEvents();
    frame->Router().UpdateCommands();
    EXPECT_TRUE(frame->Router().Action(41177).isEnabled())
        << "without a runtime the command starts one";

    StartStandIn(false);
    frame->DocumentArea()->setActiveSubWindow(child);
    frame->Router().UpdateCommands();
    EXPECT_TRUE(frame->Router().Action(41177).isEnabled());

    struct Case
    {
        const char* name;
        int button;
        bool saveAnswer;
        const char* edited;
        const char* sent;
        int questions;
    };
    const Case cases[] = {
        {"cancelled", IDCANCEL, true, nullptr, "", 0},
        {"the save refused", IDOK, false, nullptr, "", 1},
        {"edited and sent", IDOK, true, "DIALOG Orders WITH 1", "DIALOG Orders WITH 1", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        editor->saveQuestions = 0;
        editor->saveAnswer = c.saveAnswer;
        testsupport::ModalDriver driver;
        driver.HandleDialog<CDlgRunObject>([&](CDlgRunObject& dialog) {
            EXPECT_EQ(ui::FromQString(dialog.windowTitle()), "Исполнить диалог Orders?");
            std::string text;
            dialog.Editor()->GetData(text);
            EXPECT_EQ(text, "DIALOG Orders");
            // A null text leaves the proposed call as it is.
            if (c.edited)
                dialog.Editor()->SetData(c.edited);
            dialog.SendCommand(c.button);
        });
        frame->DocumentArea()->setActiveSubWindow(child);
        ASSERT_TRUE(frame->PostCommand(41177));
        EXPECT_EQ(editor->saveQuestions, c.questions);
        EXPECT_EQ(Ask("last"), c.sent);
    }
}

TEST_F(RuntimeLinkTest, TheExecuteDialogNeedsACallText)
{
    testsupport::ModalDriver driver;
    driver.HandleDialog<CDlgRunObject>([](CDlgRunObject& dialog) {
        // The dialog is enlarged first, so the checks below show that the status bar follows the
        // new size: in a dialog 400 high, a bar of 20 has to start at 380.
        dialog.resize(dialog.width() + 120, dialog.height() + 60);
        QApplication::processEvents();
        std::string text;
        dialog.Editor()->GetData(text);
        EXPECT_EQ(text, "EXECUTE Ping");
        EXPECT_EQ(dialog.StatusBar()->height(), 20);
        EXPECT_EQ(dialog.StatusBar()->y() + 20, dialog.height());
        EXPECT_EQ(dialog.ToolTipOf(IDOK), "Исполнить объект по коду в редакторе");
        SavePicture(dialog, "designer-run-object.png");
        dialog.Editor()->SetData("");
        // The idle pass after the user's input keeps OK in step with the text.
        ui::RequestIdleUpdate();
        QApplication::processEvents();
        EXPECT_FALSE(dialog.GetDlgItem(IDOK)->isEnabled());
        dialog.SendCommand(IDCANCEL);
    });
    // The caption and the call text have to be set before DoModal, as the dialog fills its editor
    // from them when it opens.
    CDlgRunObject dialog(frame);
    dialog.m_strCaption = "Исполнить процедуру Ping?";
    dialog.m_strCallText = "EXECUTE Ping";
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

TEST_F(RuntimeLinkTest, TheRuntimeContextOpensWhatTheRuntimesUserGets)
{
    std::string message;
    ASSERT_TRUE(demotest::MakeDemo(message)) << message;
    frame->SetContext(CMainFrame::RuntimeContext);
    // Type 4 is a procedure; the demo made above contains it as a base object.
    const TObject hello(4, "DEMO_HELLO");
    {
        // Without the runtime, the question first; Cancel loads nothing.
        testsupport::ModalDriver driver;
        driver.AnswerMessageBox(IDCANCEL, [](const ui::MessageBoxRequest& box) {
            EXPECT_EQ(box.text, "Необходимо запустить модуль.");
        });
        frame->EditObject(hello);
        EXPECT_TRUE(opened.empty());
    }
    // With the runtime running its user is still asked for, and the object loaded for it:
    // a user without a version of the object gets the base object.
    StartStandIn(false);
    frame->EditObject(hello);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].mode, quorstudio::ModeObject);
    EXPECT_EQ(opened[0].key.m_name, "DEMO_HELLO");
    EXPECT_EQ(opened[0].key.m_groupId, 0);
    // The runtime's own request names its user.
    opened.clear();
    // Kind 3 opens the object for the user named in the request, here the database login. The
    // answer is 0 all the same, so the opening is checked through the recorded calls.
    EXPECT_EQ(Ask("edit 3 4 DEMO_HELLO DEMO " + testsupport::TestDatabaseLogin()), "0");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].key.m_name, "DEMO_HELLO");
    // A kind the runtime context does not load opens nothing.
    opened.clear();
    frame->EditObject(TObject(6, "Reserved"));
    EXPECT_TRUE(opened.empty());
}

}
