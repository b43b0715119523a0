// The runtime's code editors on a repository clone: the current statement and the keyword
// table, the controller's commands and right, the code field's value and its rows of
// [x_docs] seen from a second connection, the size refusal, and the modal editor's save,
// discard and close with its placement.
#include "ToolsHost.h"

#include <forms/sDialog.h>
#include <tools/CodeController.h>
#include <tools/CodeField.h>
#include <tools/ModalCodeEditor.h>

#include <quordata/CODBCRecord.h>
#include <quordata/FatalDBError.h>
#include <profile/ApplicationProfile.h>
#include <profile/Profile.h>
#include <quillset/SECEditEx.h>
#include <ui/Documents.h>
#include <ui/Resources.h>
#include <waypoint/ProfilePaths.h>
#include <ui/MessageBox.h>
#include <ui/MessageBoxStyles.h>
#include <ui/QtText.h>

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMdiArea>
#include <QTemporaryDir>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QDialog>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <controls/ControlDefinitions.h>

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <thread>

namespace {

using tools::CRookCodeEditCtrl;

// Creates the picture folder if it is missing; a failed save marks the test as failed but lets it
// go on.
void SavePicture(QWidget& window, const char* name)
{
    QDir().mkpath(QStringLiteral(QUOR_TEST_PICTURES));
    EXPECT_TRUE(window.grab().save(QStringLiteral(QUOR_TEST_PICTURES "/") + QString::fromUtf8(name)));
}

// Answers the message boxes in turn and keeps their texts.
class BoxAnswers
{
public:
    // The hook captures this object's address, so it must stay in place until its destructor runs.
    // A test therefore keeps it as a local for just the stretch whose boxes it answers.
    explicit BoxAnswers(std::deque<int> answers) : m_answers(std::move(answers))
    {
        m_previous = ui::SetMessageBoxHook([this](const ui::MessageBoxRequest& request)
                                               -> std::optional<int> {
            // The text is copied so that a test can compare it after the box has gone.
            texts.push_back(std::string(request.text));
            // With no answer left the box gets IDCANCEL and its text is still recorded. An
            // unexpected box thus never blocks a test and shows up in the count of texts.
            if (m_answers.empty())
                return IDCANCEL;
            const int answer = m_answers.front();
            m_answers.pop_front();
            return answer;
        });
    }
    // Puts back the hook that was there before, since the hook is shared and would otherwise point
    // at a destroyed object.
    ~BoxAnswers() { ui::SetMessageBoxHook(m_previous); }
    std::vector<std::string> texts;

private:
    std::deque<int> m_answers;
    ui::MessageBoxHook m_previous;
};

TEST(CodeStatements, TheStatementAtTheCaretReachesTheNextSemicolonOrTheEnd)
{
    // The first line takes 10 characters, so caret 12 lies inside UPDATE and the whole second
    // statement is expected. The last statement has no semicolon: there the expected text runs
    // from the word at the caret to the end, "SELECT last" on SELECT but only "last" within the
    // last word. The position just past the final character still counts as a caret; -1 and size +
    // 1 lie outside and give an empty text.
    const std::string text = "SELECT 1;\nUPDATE t SET a = 2;\n  SELECT last";
    struct Case
    {
        int caret;
        const char* statement;
    } cases[] = {
        {0, "SELECT 1"},
        {3, "SELECT 1"},
        {12, "UPDATE t SET a = 2"},
        {static_cast<int>(text.find("SELECT last")), "SELECT last"},
        {static_cast<int>(text.find("last")) + 2, "last"},
        {static_cast<int>(text.size()), "last"},
        {-1, ""},
        {static_cast<int>(text.size()) + 1, ""},
    };
    for (const Case& c : cases) {
        int start = 0, end = 0;
        EXPECT_EQ(tools::StatementAt(text, c.caret, start, end), c.statement) << c.caret;
    }
    int start = 0, end = 0;
    // Only blanks lie between the two semicolons, so the statement comes back empty, not as
    // spaces.
    EXPECT_EQ(tools::StatementAt("a;   ;", 2, start, end), "");
}

TEST(CodeStatements, CommentsGoAndABatchTextKeepsItsLines)
{
    EXPECT_EQ(tools::PrepareStatement("SELECT 1 -- note\n"), "SELECT 1");
    // A single statement is joined: the comment goes with its line break, and the blanks on both
    // its sides become one.
    EXPECT_EQ(tools::PrepareStatement("SELECT 1 /* a\nb */ + 2"), "SELECT 1 + 2");
    // The GO line makes this a batch. Its line breaks stay, even the one inside the block comment,
    // which is why a break stands between SELECT and 2. The dashes within quotes are text and not
    // a comment.
    EXPECT_EQ(tools::PrepareStatement("SELECT '--' -- x\nGO\nSELECT /* a\nb */ 2"),
              "SELECT '--' \nGO\nSELECT \n 2");
}

TEST(CodeStatements, KeywordsAndDesignerTypes)
{
    // The index is found without regard to case and only for a whole word: BROWSE, a mere
    // beginning of browser, gives -1.
    EXPECT_EQ(tools::CodeKeywordIndex("browser"), 0);
    EXPECT_EQ(tools::CodeKeywordIndex("Execute_Z"), 6);
    EXPECT_EQ(tools::CodeKeywordIndex("BROWSE"), -1);
    // The run command opens no designer, so its type is 0, unlike the others.
    const std::pair<std::uint32_t, int> types[] = {
        {tools::ID_OPEN_BROWSER, 2}, {tools::ID_OPEN_DIALOG, 1}, {tools::ID_OPEN_MDI, 3},
        {tools::ID_OPEN_PROCEDURE, 4}, {tools::ID_OPEN_MENU, 5}, {tools::ID_OPEN_ZSCRIPT, 12},
        {tools::ID_RUN_CURRENT, 0}};
    for (const auto& [command, type] : types)
        EXPECT_EQ(tools::DesignerObjectType(command), type) << command;
}

// Base of the field and controller tests: each starts with an empty x_docs and code_runs, a
// profile in a temporary folder and a debug right the test can switch.
class CodeEditors : public testing::Test
{
protected:
    void SetUp() override
    {
        // The tables are prepared over the outside connection, not the one the fields use.
        ScriptHost::Outside("DELETE FROM dbo.x_docs");
        ScriptHost::Outside("DROP TABLE IF EXISTS dbo.code_runs");
        ScriptHost::Outside("CREATE TABLE dbo.code_runs (n integer)");
        ASSERT_TRUE(folder.isValid());
        // The tests compare box texts literally in Russian, so the language is fixed here.
        ui::SetUiLanguage(ui::Language::Russian);
        ::setenv("QUOR_PROGRAM_DIR", (folder.path().toStdString() + "/").c_str(), 1);
        ::setenv("HOME", folder.path().toStdString().c_str(), 1);
        // The environment variables above are set before this call, so that whatever it reads from
        // them already points into the temporary folder.
        ASSERT_EQ(InitWaypoint(nullptr, nullptr), 1);
        // What a test writes to the application profile lands in the temporary folder and goes
        // with it; the placement test reads it back from there.
        profile::SetApplicationProfileName(folder.path().toStdString() + "/quor.ini");
        // DebugRight gives a reference to one shared function. The old one is kept because
        // TearDown must put it back.
        m_right = tools::CRookCodeController::DebugRight();
        // The lambda reads mayDebug at each call, so a test can change the right between two
        // commands. It holds the fixture's address and must not outlive it.
        tools::CRookCodeController::DebugRight() = [this] { return mayDebug; };
    }
    void TearDown() override { tools::CRookCodeController::DebugRight() = m_right; }

    // Makes a field on the host's main connection with an empty table name. The caller owns it,
    // even when a parent is given.
    std::unique_ptr<CRookCodeEditCtrl> Field(std::uint32_t flags, QWidget* parent = nullptr)
    {
        auto field = std::make_unique<CRookCodeEditCtrl>(&host.main, flags, "", parent);
        field->SetDefaultExt("sql");
        // An EXPECT and not an ASSERT, because ASSERT macros cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(field->Create(0x10000000, QRect(0, 0, 400, 200), parent, 0));
        return field;
    }

    // Imitates typing: the change mark is set explicitly, because a field without it answers a
    // store with SetDataSkip.
    static void Type(CRookCodeEditCtrl& field, const std::string& text)
    {
        field.CodeEditor()->SetWindowText(text);
        field.CodeEditor()->SetModify(true);
    }

    // Declared first and so destroyed last among the members. The fields are locals of the test
    // bodies and go even earlier, which keeps the connection they point to alive for them.
    ToolsHost host;
    QTemporaryDir folder;
    bool mayDebug = true;
    std::function<bool()> m_right;
};

TEST_F(CodeEditors, AFieldValueIsStoredWholeAndRefusedFromTheLimitOn)
{
    auto field = Field(0);
    std::string work, value;
    // The record holds the addresses of work and value, so later assignments to value are seen
    // through it and a store shows up in value.
    DataExchangeRecord exchange{&work, &value, 0, false};
    // Nothing has been typed yet, so there is nothing to store.
    EXPECT_EQ(field->OnSetData(true, exchange), SetDataSkip);

    // The limit itself is already refused: ValueLimit - 1 characters is the longest text stored. A
    // refusal shows one box and leaves the change mark set.
    struct Case
    {
        std::size_t length;
        int answer;
        bool stillChanged;
        std::size_t boxes;
    } cases[] = {
        {10, 5, false, 0},
        {CRookCodeEditCtrl::ValueLimit - 1, 5, false, 0},
        {CRookCodeEditCtrl::ValueLimit, SetDataInvalid, true, 1},
        {CRookCodeEditCtrl::ValueLimit + 100, SetDataInvalid, true, 1},
    };
    for (const Case& c : cases) {
        BoxAnswers boxes({IDOK});
        // Reset for each case, so that a refused store can be seen to have left the old value
        // alone.
        value = "before";
        Type(*field, std::string(c.length, 'x'));
        EXPECT_EQ(field->OnSetData(true, exchange), c.answer) << c.length;
        EXPECT_EQ(field->CodeEditor()->GetModify(), c.stillChanged) << c.length;
        ASSERT_EQ(boxes.texts.size(), c.boxes) << c.length;
        if (c.boxes) {
            EXPECT_EQ(boxes.texts[0],
                      "Размер SQL - выражения превышает 65 kb.\nУменьшите его длину и "
                      "повторите попытку.");
        }
        EXPECT_EQ(value, c.boxes ? "before" : std::string(c.length, 'x'));
    }
}

TEST_F(CodeEditors, ARowOfTheFileTableIsInsertedThenUpdatedAndSeenOutside)
{
    QMainWindow window;
    window.resize(480, 260);
    // Declared after the window on purpose. The window becomes the field's Qt parent, yet the
    // unique_ptr deletes the field first and Qt then takes it off its parent's list, so it is not
    // deleted twice.
    auto field = Field(CRookCodeEditCtrl::InFileTable, &window);
    window.setCentralWidget(field.get());
    // The value of such a field is a row key and not the text; 0 stands for no row yet and shows
    // an empty editor.
    std::string work, value = "0";
    DataExchangeRecord exchange{&work, &value, 0, false};
    EXPECT_EQ(field->OnGetData(true, exchange), GetDataShown);
    EXPECT_EQ(field->CodeEditor()->GetWindowText(), "");

    // The text is 33 bytes when a Cyrillic letter takes one byte: 7 for SELECT and its blank, 8
    // for the quoted word, 8 up to the semicolon, 2 for the line break and 8 for the second
    // statement. In UTF-8 it would be 39, so the sizes queried below also check the encoding of
    // the stored data.
    Type(*field, "SELECT 'первый' FROM t;\r\nSELECT 2");
    ASSERT_EQ(field->OnSetData(true, exchange), SetDataStored);
    const std::string key = value;
    // The insert has replaced the 0 in value by the key of the new row.
    ASSERT_EQ(key, std::to_string(field->CurrentRowId()));
    EXPECT_EQ(ScriptHost::OutsideValue(
                  "SELECT extention || '|' || filesize || '|' || (filename = name || '.txt') "
                  "|| '|' || octet_length(data) FROM dbo.x_docs WHERE id_doc = "
                  + key),
              "txt|33|true|33");

    // A later store updates the same row; the value, the key, stays.
    Type(*field, "SELECT 3");
    // The answer is SetDataSkip although the row was written: it speaks of the value, and the key
    // has not changed. The query below proves that the data has.
    EXPECT_EQ(field->OnSetData(true, exchange), SetDataSkip);
    EXPECT_EQ(value, key);
    EXPECT_EQ(ScriptHost::OutsideValue("SELECT count(*) || '|' || max(encode(data, 'escape')) "
                                       " FROM dbo.x_docs"),
              "1|SELECT 3");
    field->CodeEditor()->SetModify(false);
    SavePicture(window, "code-field.png");

    // Another session changes the row; a second field loads it; the loaded key and -1
    // read nothing again, and a key without a row empties the field.
    ScriptHost::Outside("UPDATE dbo.x_docs SET data = 'SELECT 4'::bytea "
                        "WHERE id_doc = " + key);
    auto second = Field(CRookCodeEditCtrl::InFileTable);
    // The key is also accepted with a leading quote.
    std::string secondValue = "'" + key;
    DataExchangeRecord load{&work, &secondValue, 0, false};
    EXPECT_EQ(second->OnGetData(true, load), GetDataShown);
    EXPECT_EQ(second->CodeEditor()->GetWindowText(), "SELECT 4");
    EXPECT_FALSE(second->CodeEditor()->GetModify());
    for (const std::string& again : {key, std::string("-1")}) {
        // Changed behind the field's back: if the field read the row again, "SELECT 5" would
        // appear instead of "SELECT 4".
        ScriptHost::Outside("UPDATE dbo.x_docs SET data = 'SELECT 5'::bytea");
        secondValue = again;
        second->CodeEditor()->SetModify(true);
        EXPECT_EQ(second->OnGetData(true, load), GetDataShown);
        EXPECT_EQ(second->CodeEditor()->GetWindowText(), "SELECT 4") << again;
        // Although nothing is read, the change mark set above is cleared.
        EXPECT_FALSE(second->CodeEditor()->GetModify());
    }
    secondValue = "999999";
    EXPECT_EQ(second->OnGetData(true, load), GetDataShown);
    EXPECT_EQ(second->CodeEditor()->GetWindowText(), "");
    // The row number is reset too, so the field no longer refers to the row it showed before.
    EXPECT_EQ(second->CurrentRowId(), 0);
}

TEST_F(CodeEditors, ARowDeletedOutsideIsWrittenAgainUnderANewKey)
{
    auto field = Field(CRookCodeEditCtrl::InFileTable);
    std::string work, value = "0";
    DataExchangeRecord exchange{&work, &value, 0, false};
    field->OnGetData(true, exchange);
    Type(*field, "first");
    ASSERT_EQ(field->OnSetData(true, exchange), SetDataStored);
    const std::string first = value;
    // The field still remembers the key of the row that disappears here. Its next store finds
    // nothing to update and has to insert.
    ScriptHost::Outside("DELETE FROM dbo.x_docs");
    Type(*field, "second");
    // SetDataStored and not SetDataSkip, because the value receives a new key that the caller must
    // take over.
    ASSERT_EQ(field->OnSetData(true, exchange), SetDataStored);
    EXPECT_NE(value, first);
    EXPECT_EQ(ScriptHost::OutsideValue("SELECT encode(data, 'escape') FROM dbo.x_docs "
                                       "WHERE id_doc = " + value),
              "second");
}

TEST_F(CodeEditors, AStoreOnAKilledConnectionIsRefusedAndTheTextStaysChanged)
{
    auto field = Field(CRookCodeEditCtrl::InFileTable);
    std::string work, value = "0";
    DataExchangeRecord exchange{&work, &value, 0, false};
    field->OnGetData(true, exchange);
    Type(*field, "kept");
    std::string pid;
    {
        // The process number is asked over the field's own connection, so that exactly that one is
        // ended below. The inner scope destroys the record before its connection goes.
        CODBCRecord row(&host.main);
        row.Open(CRecordset::forwardOnly, "SELECT pg_backend_pid()", CRecordset::readOnly);
        row.GetFieldData(0, pid, 0);
    }
    ScriptHost::Outside("SELECT pg_terminate_backend(" + pid + ")");
    // Leaves room for up to three boxes; how many appear is not checked here.
    BoxAnswers boxes({IDOK, IDOK, IDOK});
    int answer = 0;
    {
        // Lives only around the store, so the handling of a lost link is changed for this one
        // call.
        quordata::LocalLostLink lostHere;
        try {
            // The store may report the loss by its answer or by an exception; both count as a
            // refusal.
            answer = field->OnSetData(true, exchange);
        } catch (const std::exception&) {
            answer = SetDataInvalid;
        }
    }
    EXPECT_EQ(answer, SetDataInvalid);
    // The mark and the text must both survive, or the user's work would be lost with the
    // connection.
    EXPECT_TRUE(field->CodeEditor()->GetModify());
    EXPECT_EQ(field->CodeEditor()->GetWindowText(), "kept");
    EXPECT_EQ(ScriptHost::OutsideValue("SELECT count(*) FROM dbo.x_docs"), "0");
}

TEST_F(CodeEditors, FormsMakeTheCodeFieldOfTheFileTableWhenTheProgramGivesIt)
{
    QWidget form;
    // The last argument is the field's extra text, from which the table name and the extension are
    // taken when a code field is made.
    const auto make = [&form](const char* extra) {
        return std::unique_ptr<QWidget>(sDialog::GetMemoEdit(&form, QRect(0, 0, 200, 80), 8, 0,
                                                             0, 0x4, "code", extra));
    };
    // With no maker set, the same kind of control comes out as the ordinary memo field.
    auto plain = make("docs");
    EXPECT_EQ(dynamic_cast<tools::CRookCodeEditCtrl*>(plain.get()), nullptr);
    EXPECT_NE(dynamic_cast<CMaximizeColorEdCtrl*>(plain.get()), nullptr);

    // The maker is shared by all forms in the process, which is why it is emptied again at the end
    // of the test.
    sDialog::SetCodeFieldMaker([](QWidget* parent, std::uint32_t flags, const std::string& table,
                                  const std::string& extension) -> CMaximizeCtrl* {
        auto* field = new tools::CRookCodeEditCtrlMDI(nullptr, flags, table, parent);
        field->SetDefaultExt(extension.c_str());
        return field;
    });
    struct Case
    {
        const char* extra;
        const char* table;
    } cases[] = {{" x_files ; sql", "x_files"}, {"", "x_docs"}, {";", "x_docs"}};
    // The table name is the part before the semicolon without its blanks, so " x_files ; sql"
    // gives x_files. An empty part, with or without a semicolon, falls back to x_docs.
    for (const Case& c : cases) {
        auto made = make(c.extra);
        auto* field = dynamic_cast<tools::CRookCodeEditCtrlMDI*>(made.get());
        ASSERT_NE(field, nullptr) << c.extra;
        EXPECT_EQ(field->TableName(), c.table) << c.extra;
        EXPECT_NE(field->CodeEditor(), nullptr);
    }
    // The form switches the code field's editing as the other field editors'.
    auto made = make("");
    auto* field = dynamic_cast<tools::CRookCodeEditCtrlMDI*>(made.get());
    ASSERT_NE(field, nullptr);
    // 0 makes the editor read-only and 1 makes it editable again; the answer is the message number
    // itself in both cases.
    for (const int editable : {0, 1}) {
        EXPECT_EQ(field->OnShowCode(editable, controls::UM_SHOWCODE),
                  static_cast<int>(controls::UM_SHOWCODE));
        EXPECT_EQ(field->CodeEditor()->IsReadOnly(), editable == 0);
    }
    // Later forms get the ordinary memo field again.
    sDialog::SetCodeFieldMaker({});
}

TEST_F(CodeEditors, TheRunCommandsNeedTheRightAndRunTheStatementAtTheCaret)
{
    auto field = Field(0);
    tools::CRookColorEditCtrl& editor = *field->CodeEditor();
    tools::CRookCodeController& controller = *editor.CodeController();
    editor.SetWindowText("INSERT INTO dbo.code_runs VALUES (1);\nINSERT INTO dbo.code_runs "
                         "VALUES (2)");
    struct Case
    {
        bool right;
        bool readOnly;
        int line;
        int column;
        bool whole;
        std::uint32_t command;
        const char* rows;
    } cases[] = {
        {false, false, 0, 3, false, tools::ID_RUN_CURRENT, ""},
        {true, true, 0, 3, false, tools::ID_RUN_CURRENT, ""},
        {true, false, 0, 3, false, tools::ID_RUN_CURRENT, "1"},
        {true, false, 1, 3, false, tools::ID_RUN_CURRENT, "2"},
        {true, false, 1, 0, false, tools::ID_RUN_TO_END, "2"},
        {true, false, 1, 3, true, tools::ID_RUN_TO_END, "1,2"},
        {false, false, 1, 3, true, tools::ID_RUN_TO_END, ""},
    };
    for (const Case& c : cases) {
        // Emptied for each case, so that the rows found come from this command alone.
        ScriptHost::Outside("DELETE FROM dbo.code_runs");
        mayDebug = c.right;
        editor.SetReadOnly(c.readOnly);
        controller.MoveCaret(c.line, c.column);
        // whole matters to the run to the end only; the other command has no such argument.
        if (c.command == tools::ID_RUN_TO_END)
            controller.OnRunToEnd(c.whole);
        else
            controller.OnRunCurrent();
        // string_agg over no rows gives null, which coalesce turns into the empty string the table
        // of cases expects.
        EXPECT_EQ(ScriptHost::OutsideValue(
                      "SELECT coalesce(string_agg(n::text, ',' ORDER BY n), '') FROM "
                      "dbo.code_runs"),
                  c.rows)
            << c.line << " " << c.command << " " << c.whole;
        // Whatever the command selects while it runs, no selection may be left, or the next typed
        // key would replace the statement.
        EXPECT_FALSE(controller.HasSelection());
    }
}

TEST_F(CodeEditors, ExpandingReplacesAQueryByItsFirstRow)
{
    auto field = Field(0);
    tools::CRookColorEditCtrl& editor = *field->CodeEditor();
    tools::CRookCodeController& controller = *editor.CodeController();
    // Each column's value is followed by a blank, so 7 and a become "7 a " with one at the end. A
    // query without rows is replaced by nothing.
    struct Case
    {
        const char* text;
        const char* result;
    } cases[] = {
        {"SELECT 7, 'a'", "7 a "},
        {"SELECT 1 WHERE false", ""},
    };
    for (const Case& c : cases) {
        editor.SetWindowText(c.text);
        // Cleared first, so that the mark found afterwards comes from the expansion.
        editor.SetModify(false);
        // Selects the whole text, which is a single line, so its length is also the end column.
        controller.SetSel(0, 0, 0, static_cast<int>(std::strlen(c.text)));
        controller.OnExpand();
        EXPECT_EQ(editor.GetWindowText(), c.result) << c.text;
        EXPECT_TRUE(editor.GetModify());
    }
}

// Adds a main window with a document area and one ordinary child window, whose disabling shows
// that the editor is modal.
class ModalEditor : public CodeEditors
{
protected:
    void SetUp() override
    {
        CodeEditors::SetUp();
        window.resize(700, 480);
        window.setCentralWidget(&area);
        // The modal editor opens its frame in this shared area; TearDown clears it before the area
        // is destroyed.
        ui::SetDocumentArea(&area);
        window.show();
        background = new QMdiSubWindow;
        background->setWidget(new QWidget);
        background->setWindowTitle(QStringLiteral("Документы"));
        // From here on the area owns the child window; the fixture keeps a plain pointer.
        area.addSubWindow(background);
        background->setGeometry(20, 20, 320, 200);
        background->show();
    }
    void TearDown() override
    {
        ui::SetDocumentArea(nullptr);
        CodeEditors::TearDown();
    }

    // Runs the modal editor on a text; `during` acts inside its loop on its frame.
    int Run(std::string& text, const std::function<void(tools::CColorEditFrameModal&)>& during,
            CColorEditCtrl* control = nullptr)
    {
        // Queued before the call below blocks, so it fires once the editor's own loop handles
        // events. `during` must route a command that ends the loop, or Run does not return.
        QTimer::singleShot(0, [this, during] {
            auto* frame = dynamic_cast<tools::CColorEditFrameModal*>(area.activeSubWindow());
            ASSERT_NE(frame, nullptr);
            EXPECT_TRUE(frame->IsModalRunning());
            EXPECT_FALSE(background->isEnabled());
            during(*frame);
        });
        // Either the text or the control is edited, never both: with a control the text pointer is
        // null and text stays as it was.
        return tools::EditCodeMDI("Процедура", "sql", control ? nullptr : &text, false, control);
    }

    static SECEditEx& Model(tools::CColorEditFrameModal& frame)
    {
        // The reference is good only while the frame's document is open, so it is fetched anew for
        // each use inside the loop.
        return dynamic_cast<CColorEditDoc*>(frame.GetActiveDocument())->GetEdit();
    }

    QMainWindow window;
    QMdiArea area;
    QMdiSubWindow* background = nullptr;
};

TEST_F(ModalEditor, TheMainToolBarsAndTheModelessWindowsWaitWhileItRuns)
{
    QToolBar* bars[2] = {window.addToolBar(QStringLiteral("main")),
                         window.addToolBar(QStringLiteral("off"))};
    // Disabled beforehand, to check that the end of the edit restores the earlier state instead of
    // enabling every bar.
    bars[1]->setEnabled(false);
    QDialog modeless(nullptr);
    modeless.setWindowTitle(QStringLiteral("Поиск"));
    modeless.show();
    // Also disabled beforehand: the editor lives in this window, so it has to be enabled while the
    // editor runs and disabled again afterwards.
    window.setEnabled(false);
    // Each flag starts at the opposite of what is expected, so a callback that never ran would
    // fail the test.
    bool main = false;
    bool toolBar = true;
    bool dialog = true;
    std::string text = "original";
    Run(text, [&](tools::CColorEditFrameModal& frame) {
        main = window.isEnabled();
        toolBar = bars[0]->isEnabled();
        dialog = modeless.isEnabled();
        frame.Router().Route(2);
    });
    EXPECT_TRUE(main) << "the main window takes the editor's keys and clicks";
    EXPECT_FALSE(toolBar);
    EXPECT_FALSE(dialog);
    // Afterwards each is as it was.
    EXPECT_FALSE(window.isEnabled());
    // The window is disabled again at this point and isEnabled would be false for all its
    // children. isEnabledTo leaves the window's own state out.
    EXPECT_TRUE(bars[0]->isEnabledTo(&window));
    EXPECT_FALSE(bars[1]->isEnabledTo(&window));
    EXPECT_TRUE(modeless.isEnabled());
    EXPECT_TRUE(background->isEnabledTo(&window));
    window.setEnabled(true);
}

TEST_F(ModalEditor, SaveDiscardAndTheQuestionsOfAChangedText)
{
    // Command 1 saves and 2 closes; result 1 means the text was written back, 2 that it was not.
    // Closing a changed text asks first. Yes saves, while No leads to a second question, where OK
    // still saves and Cancel drops the change. Cancel at the first question keeps the editor open.
    struct Case
    {
        const char* name;
        bool change;
        std::uint32_t command;
        std::deque<int> answers;
        int result;
        const char* text;
        std::size_t questions;
    } cases[] = {
        {"unchanged close", false, 2, {}, 2, "original", 0},
        {"save", true, 1, {}, 1,
         "SELECT name, price\r\nFROM goods\r\nWHERE price > :limit;\r\nEXECUTE BROWSER Goods",
         0},
        {"close, Yes", true, 2, {IDYES}, 1, "edited", 1},
        {"close, No, then OK", true, 2, {IDNO, IDOK}, 1, "edited", 2},
        {"close, No, then Cancel", true, 2, {IDNO, IDCANCEL}, 2, "original", 2},
        {"close, Cancel, then save", true, 2, {IDCANCEL}, 1, "edited", 1},
    };
    for (const Case& c : cases) {
        BoxAnswers boxes(c.answers);
        std::string text = "original";
        const int result = Run(text, [&](tools::CColorEditFrameModal& frame) {
            if (c.change) {
                Model(frame).SetEditText(std::string(c.name) == "save"
                                             ? "SELECT name, price\r\nFROM goods\r\nWHERE "
                                               "price > :limit;\r\nEXECUTE BROWSER Goods"
                                             : "edited");
                Model(frame).SetModified(true);
            }
            if (std::string(c.name) == "save")
                SavePicture(window, "modal-code-editor.png");
            frame.Router().Route(c.command);
            // A Cancel keeps the window: the save ends it.
            if (frame.IsModalRunning())
                frame.Router().Route(1);
        });
        EXPECT_EQ(result, c.result) << c.name;
        EXPECT_EQ(text, c.text) << c.name;
        EXPECT_EQ(boxes.texts.size(), c.questions) << c.name;
        EXPECT_TRUE(background->isEnabled()) << c.name;
        // Handles what the closed frame left in the event queue before the next case opens its
        // own.
        QApplication::processEvents();
    }
    EXPECT_EQ(tools::ModalEditorPlacement().length, 44u);
}

TEST_F(ModalEditor, AClosedDocumentEndsTheEditWithoutWritingBack)
{
    // No answers are prepared: a box would get IDCANCEL and be recorded, which the last check
    // would notice.
    BoxAnswers boxes({});
    std::string text = "original";
    const int result = Run(text, [](tools::CColorEditFrameModal& frame) {
        Model(frame).SetEditText("edited");
        Model(frame).SetModified(true);
        // Closes the document directly, past the command that asks about changes. The result is
        // -1, distinct from both saving and closing.
        frame.GetActiveDocument()->OnCloseDocument();
    });
    EXPECT_EQ(result, -1);
    EXPECT_EQ(text, "original");
    EXPECT_TRUE(boxes.texts.empty());
}

TEST_F(ModalEditor, TheFieldGetsTheSavedTextAndThePlacementRoundTrips)
{
    auto field = Field(0);
    field->CodeEditor()->SetWindowText("SELECT 1");
    field->CodeEditor()->SetModify(false);
    // Only fills the parameter of Run; the text comes from the field's editor and goes back to it.
    std::string unused;
    const int result = Run(
        unused,
        [](tools::CColorEditFrameModal& frame) {
            EXPECT_EQ(Model(frame).GetEditText(), "SELECT 1");
            Model(frame).SetEditText("SELECT 2");
            Model(frame).SetModified(true);
            // The placement keeps edges and not sizes: top 20 plus height 200 gives the bottom
            // edge 220 checked below as normal[3].
            frame.setGeometry(10, 20, 300, 200);
            frame.Router().Route(1);
        },
        field->CodeEditor());
    EXPECT_EQ(result, 1);
    EXPECT_EQ(field->CodeEditor()->GetWindowText(), "SELECT 2");
    EXPECT_TRUE(field->CodeEditor()->GetModify());

    const tools::FramePlacement written = tools::ModalEditorPlacement();
    EXPECT_EQ(written.normal[0], 10);
    EXPECT_EQ(written.normal[3], 220);
    tools::CRookColorEditDocModal::SavePlacement();
    tools::FramePlacement read;
    // Read straight from the profile file, so the check does not depend on the editor's own copy
    // of the placement.
    ASSERT_TRUE(profile::GetStruct("PositionFrames", "ColorModalFramePos", &read, sizeof read,
                                   profile::ApplicationProfileName()));
    // Compares the structure byte for byte, so every field has to survive the round trip.
    EXPECT_EQ(std::memcmp(&read, &written, sizeof read), 0);
}


// The script host whose main window has the tools' step debugger.
class StepHost : public ToolsHost
{
public:
    std::intptr_t NotifyMainWindow(int code, const char* text) override
    {
        // The base is notified too, but its answer is dropped: the caller gets the stepper's.
        ToolsHost::NotifyMainWindow(code, text);
        return tools.OnStepCommand(code, text);
    }
};

// Prepares a host with stepping switched on and its dialog open, so a statement run on the main
// thread waits until something lets it go.
class Stepping : public testing::Test
{
protected:
    void SetUp() override
    {
        ui::SetUiLanguage(ui::Language::Russian);
        ScriptHost::Outside("DROP TABLE IF EXISTS dbo.step_runs");
        ScriptHost::Outside("CREATE TABLE dbo.step_runs (n integer)");
        m_right = tools::CRookCodeController::DebugRight();
        tools::CRookCodeController::DebugRight() = [] { return true; };
        window.resize(760, 420);
        window.setCentralWidget(&area);
        ui::SetDocumentArea(&area);
        // The test checks that this menu comes back once stepping ends.
        window.menuBar()->addMenu(QStringLiteral("File"));
        window.show();
        host.tools.ActivateStepDebugWnd();
        // Dialog() dereferences this pointer without a check, so the test must stop here if it is
        // null.
        ASSERT_NE(host.tools.Stepper().Dialog(), nullptr);
    }
    void TearDown() override
    {
        // Stepping is a process-wide switch; left on, it would make statements of later tests
        // wait.
        sRuntimeHost::showSql_Off(0);
        ui::SetDocumentArea(nullptr);
        tools::CRookCodeController::DebugRight() = m_right;
    }

    static std::string Rows()
    {
        return ScriptHost::OutsideValue(
            "SELECT coalesce(string_agg(n::text, ',' ORDER BY n), '') FROM dbo.step_runs");
    }
    tools::CSingleStepDebugDlg& Dialog() { return *host.tools.Stepper().Dialog(); }

    StepHost host;
    QMainWindow window;
    QMdiArea area;
    std::function<bool()> m_right;
};

TEST_F(Stepping, AStatementWaitsWithItsTextsUntilNextAndSteppingOffRunsTheRest)
{
    // Off for the ALIAS line, which would otherwise wait here with no timer queued to release it.
    // Stepping is switched on again right after it.
    sRuntimeHost::showSql_Off(0);
    host.Run("ALIAS k = 5");
    host.tools.ActivateStepDebugWnd();
    struct Seen
    {
        std::string received;
        std::string substituted;
        std::string rows;
        bool areaEnabled = true;
        QString menu;
    };
    std::vector<Seen> seen;
    // Each wait is looked at, then let go: the first with Next, the second by switching
    // stepping off, after which nothing waits any more.
    std::function<void()> look = [&] {
        tools::CSingleStepDebugDlg& dialog = Dialog();
        // Looks again every 10 ms until the dialog waits, because the statement reaches that point
        // only inside host.Run.
        if (!dialog.IsWaiting()) {
            QTimer::singleShot(10, look);
            return;
        }
        Seen now;
        now.received = dialog.Received().toPlainText().toStdString();
        now.substituted = dialog.Substituted().toPlainText().toStdString();
        // Read over another connection, so it shows what has really been run and committed by the
        // time of this wait.
        now.rows = Rows();
        now.areaEnabled = area.isEnabled();
        for (QAction* action : window.menuBar()->actions())
            now.menu += action->text() + QLatin1Char('|');
        seen.push_back(now);
        if (seen.size() == 1) {
            SavePicture(window, "step-dialog.png");
            EXPECT_EQ(host.NotifyMainWindow(3, nullptr), 1);
            dialog.NextButton().click();
            // Queued only after Next, for the second statement's wait. The other branch queues
            // nothing, as no further wait is expected.
            QTimer::singleShot(10, look);
        } else {
            // While a statement waits the menu bar holds only the two stepping actions; index 1 is
            // the one that stops.
            window.menuBar()->actions().at(1)->trigger();
        }
    };
    QTimer::singleShot(0, look);
    // Does not return until all three statements have run; the queued looks are served during its
    // waits.
    EXPECT_EQ(host.Run("INSERT INTO dbo.step_runs VALUES (k); INSERT INTO dbo.step_runs "
                       "VALUES (6); INSERT INTO dbo.step_runs VALUES (7)"),
              0);
    // Two looks and not three prove that the last statement did not wait. It also guards the
    // indexing below.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].received, "INSERT INTO dbo.step_runs VALUES (k)");
    // The alias k set earlier is replaced by 5 in the second text only; the first stays as it was
    // passed in.
    EXPECT_EQ(seen[0].substituted, "INSERT INTO dbo.step_runs VALUES (5)");
    EXPECT_EQ(seen[0].rows, "");
    EXPECT_FALSE(seen[0].areaEnabled);
    EXPECT_EQ(seen[0].menu, ui::ToQString("Выполнить|Остановить|"));
    // At the second wait the first statement is done and the second is not.
    EXPECT_EQ(seen[1].rows, "5");
    EXPECT_EQ(Rows(), "5,6,7");
    EXPECT_FALSE(sRuntimeHost::is_showSql_On());
    EXPECT_TRUE(area.isEnabled());
    EXPECT_EQ(window.menuBar()->actions().at(0)->text(), QStringLiteral("File"));
    EXPECT_EQ(host.NotifyMainWindow(3, nullptr), 0);
}

TEST_F(Stepping, AReleaseBeforeABoxLetsTheStatementGoAndAWorkerNeverWaits)
{
    std::function<void()> release = [&] {
        if (!Dialog().IsWaiting()) {
            QTimer::singleShot(10, release);
            return;
        }
        // Code 4 lets the waiting statement go without a click on Next and, as checked below,
        // without switching stepping off.
        host.NotifyMainWindow(4, nullptr);
    };
    QTimer::singleShot(0, release);
    EXPECT_EQ(host.Run("INSERT INTO dbo.step_runs VALUES (1)"), 0);
    EXPECT_EQ(Rows(), "1");
    EXPECT_TRUE(sRuntimeHost::is_showSql_On());

    // Stepping stays on, yet a statement of another thread goes on at once.
    std::intptr_t step = 0, waiting = 1;
    std::thread worker([&] {
        host.tools.OnStepCommand(1, "INSERT INTO dbo.step_runs VALUES (2)");
        step = host.tools.OnStepCommand(2, "INSERT INTO dbo.step_runs VALUES (2)");
        waiting = host.tools.OnStepCommand(3, nullptr);
    });
    // The main thread handles no events while it joins, so a worker that waited for Next would
    // hang here. The join also makes it sound to read step and waiting afterwards.
    worker.join();
    EXPECT_EQ(step, 1);
    EXPECT_EQ(waiting, 0);
    EXPECT_FALSE(Dialog().IsWaiting());
}

}
