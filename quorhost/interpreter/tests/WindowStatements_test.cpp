// The window statements against a recording host: what each sends to which window, in
// which order, and what comes back into the script.
#include "RecordingHost.h"

#include <interpreter/aAlias.h>
#include <interpreter/sFieldsManager.h>
#include <quorpanes/CProgressDlg.h>
#include <testing/ModalDriver.h>
#include <ui/CProgressCtrl.h>
#include <ui/MessageBoxStyles.h>
#include <ui/QtText.h>

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using Calls = std::vector<std::string>;

// Runs window statements as scripts and compares the host's record of calls, the code the run
// returns and the variable _RESULT. The fixture sets up documents, two queries tied to documents
// and one dialog, then empties the record so that a test sees its own calls. Tables of cases go
// through RunCases, which resets the codes and the record between rows but keeps the same host, so
// changes to windows and commands carry over from row to row. Tests that need several runs or a
// direct call on the connection do without the table.
class WindowStatements : public testing::Test
{
protected:
    void SetUp() override
    {
        ScriptHost::PrepareTables();
        // The trace keeps its lines while the application's flag 0x40 is on.
        sRuntimeHost::m_flags |= 0x40;
        accounts = &host.AddDocument("Счета");
        // Indexing is enough to create an empty list under this key; the test of disabled commands
        // reads it later.
        host.disabled["view:Счета"];
        RecordingHost::Document& active = host.AddDocument("Активный");
        host.active = RecordingHost::Handle(active);
        query = &host.AddDocument("Запрос");
        // An assert, not an expect: the lookups of @q and @r below are used without a null check.
        ASSERT_EQ(host.Run("STABLE @q SELECT 1 AS a, 2 AS b"), -208);
        ASSERT_EQ(host.Run("STABLE @r SELECT 3 AS c"), -208);
        sRuntimeHost::findsFieldsManager("@q")->SetDocument(RecordingHost::Handle(*query));
        plain = &host.AddDocument("Простой");
        sRuntimeHost::findsFieldsManager("@r")->SetDocument(RecordingHost::Handle(*plain));
        // The dialog belongs to the view of @q alone, so field statements on @r meet a window that
        // is no dialog.
        dialog = &host.MakeDialog(query->view.get());
        // Column a, field 0, has a control here and column b, field 1, has none.
        dialog->controls = {{0, 1}};
        // Drops what the preparation itself has recorded.
        host.calls.clear();
        host.ClearDebug();
    }

    std::string Result() { return host.Text("_RESULT"); }

    RecordingHost host;
    // These pointers own nothing. They refer to what host returned by reference, so host must keep
    // its documents in place while more are added.
    RecordingHost::Document* accounts = nullptr;
    RecordingHost::Document* query = nullptr;
    RecordingHost::Document* plain = nullptr;
    RecordingHost::Dialog* dialog = nullptr;
};

// One row of a table. The members from result on have defaults, so a row may stop after its calls;
// a row with a setup but no interest in _RESULT has to write nullptr for stored.
struct Case
{
    const char* script;
    // Compared as a whole, in order; an empty list demands that nothing was called.
    Calls calls;
    int result = 0;
    // _RESULT afterwards; null when the case does not look at it.
    const char* stored = nullptr;
    std::function<void(RecordingHost&)> setup = nullptr;
};

// Runs the rows in order on one host. The stored value comes through a function because it has to
// be read anew after each script.
void RunCases(RecordingHost& host, const std::vector<Case>& cases,
              const std::function<std::string()>& stored)
{
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        host.calls.clear();
        host.posted.clear();
        // A window statement leaves the current code standing, so without these two lines the
        // result of one row would show up in the next.
        sSqlManager::Put_Result(0);
        host.main.put_sql_code_1(0);
        // Runs after the resets, so what it prepares is still there when the script starts.
        if (c.setup)
            c.setup(host);
        EXPECT_EQ(host.Run(c.script), c.result);
        EXPECT_EQ(host.calls, c.calls);
        if (c.stored) {
            EXPECT_EQ(stored(), c.stored);
        }
        // A document that the script did not open must not be opened by the next row.
        host.opens.reset();
    }
}

TEST_F(WindowStatements, MessagesGoToTheirTargetsInOrder)
{
    // A text decides between two calls: MSG 10 alone becomes command 33022 carrying 10, while MSG
    // 10 with 'a' is sent as message 10 with that text. PUT posts instead and takes no lock. In
    // the row with two groups the second target is empty, so 'b' goes to the active view while the
    // lock stays on the first target, Счета.
    const std::vector<Case> cases = {
        // No target: the active runtime document's view, a command with the code.
        {"MSG 10", {"lock view:Активный", "command view:Активный 33022 10",
                    "unlock view:Активный"}, 0, "-1"},
        {"MSG 10, Счета", {"find 'Счета' 0", "lock view:Счета", "command view:Счета 33022 10",
                           "unlock view:Счета"}, 0, "-1"},
        {"MSG 2092, Счета, \"THIS\"", {"find 'Счета' 0", "lock view:Счета",
                                       "command view:Счета 2092 0", "unlock view:Счета"}},
        {"MSG 2092, Счета, 'текст, с запятой'",
         {"find 'Счета' 0", "lock view:Счета", "send view:Счета 2092 'текст, с запятой'",
          "unlock view:Счета"}},
        {"MSG 10, @@frame", {"lock main", "command main 33022 10", "unlock main"}},
        {"MSG 10, @", {"lock active", "command active 33022 10", "unlock active"}},
        // A query with a document: every view of the document.
        {"MSG 21, @q, 'x'", {"lock view:Запрос", "views Запрос 21 'x'", "unlock view:Запрос"}},
        // Groups in order, one lock for the statement.
        {"MSG 10, Счета, 'a', 11, , 'b'",
         {"find 'Счета' 0", "lock view:Счета", "send view:Счета 10 'a'",
          "send view:Активный 11 'b'", "unlock view:Счета"}},
        // A code outside the list and a target not found stop before anything is sent.
        {"MSG 6, Счета", {"find 'Счета' 0"}},
        {"MSG 10, Нет", {"find 'Нет' 0"}},
        {"MSG 10, Счета, 'a', 6, Счета", {"find 'Счета' 0", "lock view:Счета",
                                          "send view:Счета 10 'a'", "find 'Счета' 0",
                                          "unlock view:Счета"}},
        {"PUT 10, Счета, 'a'", {"find 'Счета' 0", "post view:Счета 10 'a'"}},
        {"PUT 2092", {"post view:Активный 2092 -"}},
        {"PUT 6, Счета", {"find 'Счета' 0"}},
        {"PUT Счета", {}},
        {"KEY 10, Счета", {"find 'Счета' 0"}},
        {"KEY 6", {}},
    };
    RunCases(host, cases, [this] { return Result(); });
}

// THIS shows the text after the one character that ends its keyword (a blank, a comma, the
// dot of an object call), the first letter of a text after a blank included.
TEST_F(WindowStatements, ThisShowsTheTextAfterTheCharacterThatEndsItsKeyword)
{
    struct ThisCase
    {
        const char* script;
        const char* shown;
    };
    const ThisCase cases[] = {
        {"THIS Здравствуйте! Это демонстрация.", "Здравствуйте! Это демонстрация."},
        {"THIS,Начало", "Начало"},
        {"THIS.Через точку", "Через точку"},
    };
    for (const ThisCase& c : cases) {
        SCOPED_TRACE(c.script);
        // The answer has to be arranged before the run, because the modal box holds up the script
        // until it is answered.
        testsupport::ModalDriver driver;
        std::string shown;
        // The lambda writes into shown by reference while Run is still at work, so shown must live
        // until the run is over.
        driver.AnswerMessageBox(IDOK, [&shown](const ui::MessageBoxRequest& box) {
            shown = box.text;
        });
        EXPECT_EQ(host.Run(c.script), 0);
        EXPECT_EQ(shown, c.shown);
        // Proves that a box really appeared and took its answer.
        EXPECT_TRUE(driver.AllHandled());
    }
}

TEST_F(WindowStatements, MissingTargetsAndWrongCodesAreTracedWarnings)
{
    struct Warning { const char* script; const char* line; };
    // The trace holds the statement in a rebuilt form: PUT 7 is reported under the word MSG with
    // an empty target, hence the two blanks after the comma.
    const Warning warnings[] = {
        {"MSG 6, Счета", "Warning! Для конструкции \"MSG 6, Счета ; \" - неверный номер команды"},
        {"PUT 7", "Warning! Для конструкции \"MSG 7,  ; \" - неверный номер команды"},
        {"MSG 10, Нет, 'a'",
         "Warning! Для конструкции \"MSG 10, Нет, 'a' ; \" - не найдено окно или запрос"},
    };
    for (const Warning& w : warnings) {
        SCOPED_TRACE(w.script);
        // Otherwise a line traced for an earlier script could satisfy the check.
        host.ClearDebug();
        // A warning is no error: the run still gives 0.
        EXPECT_EQ(host.Run(w.script), 0);
        EXPECT_TRUE(host.Traced(w.line));
    }
    // Without a window to default to, an empty target is not found either.
    host.active = nullptr;
    host.calls.clear();
    EXPECT_EQ(host.Run("MSG 10"), 0);
    // Not even a lock is taken when there is no target.
    EXPECT_TRUE(host.calls.empty());
    EXPECT_TRUE(host.Traced("не найдено окно или запрос"));
}

TEST_F(WindowStatements, MessagesLeaveTheTransactionMarkAndTheClosingRuntimeAlone)
{
    // The status texts checked below are the mark this test is about.
    sRuntimeHost::info_On();
    EXPECT_EQ(host.Run("BEGIN TRANSACTION t"), -112);
    // Calling back() on an empty vector is undefined, so the test stops here if no text came.
    ASSERT_FALSE(host.statusTexts.empty());
    EXPECT_EQ(host.statusTexts.back(), "*TRANSACTION*");
    // MSG leaves the code of BEGIN TRANSACTION as the run's result, and the mark with it.
    EXPECT_EQ(host.Run("MSG 10"), -112);
    EXPECT_EQ(host.statusTexts.back(), "*TRANSACTION*");
    EXPECT_EQ(host.Run("ROLLBACK t"), -114);
    // Outside a transaction the mark goes.
    EXPECT_EQ(host.Run("MSG 10"), -114);
    EXPECT_EQ(host.statusTexts.back(), "");
    // While the runtime closes its windows nothing is sent.
    host.calls.clear();
    sRuntimeHost::SetExitInstanse();
    // Both kinds of sending are tried in one run, which gives 0 instead of the -114 left by the
    // rollback.
    EXPECT_EQ(host.Run("MSG 10; PUT 10"), 0);
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(WindowStatements, EachPostedMessageKeepsItsOwnArgument)
{
    // The three messages are still waiting when the run has ended, so their texts cannot share one
    // buffer that the next PUT overwrites.
    EXPECT_EQ(host.Run("PUT 10, Счета, 'первый'; PUT 11, Счета, 'второй'; PUT 12, Счета"), 0);
    ASSERT_EQ(host.posted.size(), 3u);
    EXPECT_EQ(host.posted[0].argument, std::optional<std::string>("первый"));
    EXPECT_EQ(host.posted[1].argument, std::optional<std::string>("второй"));
    // A PUT without a text carries no argument at all, which differs from an empty one.
    EXPECT_FALSE(host.posted[2].argument.has_value());
    EXPECT_EQ(host.posted[1].code, 11);
}

TEST_F(WindowStatements, MsgResultIsTheCurrentSqlCode)
{
    // SQL_CODE of the statement before: -208 of the STABLE.
    EXPECT_EQ(host.Run("STABLE @s SELECT 1 AS x; MSG 10, Счета"), -208);
    // The two results are separate: the run gives the code -208 while _RESULT holds the -1 of the
    // message.
    EXPECT_EQ(Result(), "-1");
}

TEST_F(WindowStatements, MsgWithoutANumberIsAMessageBox)
{
    // The button comes back as a number of its own: OK gives 10, Yes 12 and No 13, and the dialog
    // rows further down add 11 for Cancel. Square brackets around the text are dropped. A text
    // alone gets the defaults 2 and 518 and two empty strings.
    const std::vector<Case> cases = {
        {"MSG Готово", {"box 'Готово' 2 518 '' ''"}, 0, "10",
         [](RecordingHost& h) { h.buttons = {IDOK}; }},
        {"MSG [Сохранить?], 3, 14, 'Вопрос', 'Подробно'",
         {"box 'Сохранить?' 3 14 'Вопрос' 'Подробно'"}, 0, "13",
         [](RecordingHost& h) { h.buttons = {IDNO}; }},
        {"MSG [Дальше?]", {"box 'Дальше?' 2 518 '' ''"}, 0, "12",
         [](RecordingHost& h) { h.buttons = {IDYES}; }},
    };
    RunCases(host, cases, [this] { return Result(); });
}

TEST_F(WindowStatements, AMessageBoxInsideAFunctionGivesItsButtonAsTheValue)
{
    host.SaveProcedure("Спросить", "MSG [Да?]");
    // Has to be set before the call, since the box is answered while the function runs.
    host.buttons = {IDYES};
    // Inside a function the button's number becomes the value of the call, 12 for Yes, just as
    // _RESULT holds it outside.
    EXPECT_EQ(host.main.CallFunction("Спросить()"), "12");
}

TEST_F(WindowStatements, DialogsAndBrowsersOpenByCommandAndRunAsTheirOptionsSay)
{
    // Builds a setup that hands the host a document to open. The inner lambda copies the
    // parameters, because it runs long after this call has returned.
    auto opens = [](int result, bool failed = false, bool frame = true, std::uint32_t modal = 0) {
        return [=](RecordingHost& h) {
            RecordingHost::Document document;
            document.name = "Форма";
            document.modalResult = result;
            // A failed document is opened but not run: DIALOG posts its closing, BROWSER closes it
            // at once, and _RESULT is 0 in both cases.
            document.state.failed = failed;
            document.state.hasFrame = frame;
            document.state.modal = modal;
            h.opens = std::move(document);
        };
    };
    // The number after the name chooses the command, and the name is passed on together with it.
    // Option 16384 leads to a command ten higher: 33023 becomes 33033 for BROWSER, and for MDI
    // 33026 with 256 becomes 33036 with 16640, which is 256 + 16384. A modal run ends with a close
    // and stores the window's result; a modeless one ends with activate and stores 0.
    const std::vector<Case> cases = {
        {"DIALOG Форма", {"open 33024 'Форма' 0x2000000"}, 0, "0"},
        {"DIALOG Форма", {"open 33024 'Форма' 0x2000000", "modal Форма over child",
                          "close Форма"}, 0, "10", opens(IDOK)},
        {"DIALOG Форма, 2", {"open 33028 'Форма, 2' 0x2000000", "modal Форма over child",
                             "close Форма"}, 0, "11", opens(IDCANCEL)},
        {"DIALOG Форма, 2097152", {"open 33024 'Форма, 2097152' 0x2000000", "modeless Форма",
                                   "activate Форма"}, 0, "0", opens(IDOK)},
        {"DIALOG Форма INTO Счета", {"find 'Счета' 0", "open 33024 'Форма' 0x2000000",
                                     "place Форма at view:Счета", "modal Форма over child",
                                     "close Форма"}, 0, "4", opens(8)},
        // INTO a window that is not there: the active MDI child.
        {"DIALOG Форма INTO Нет", {"find 'Нет' 0", "open 33024 'Форма' 0x2000000",
                                   "place Форма at child", "modal Форма over child",
                                   "close Форма"}, 0, "112", opens(1024)},
        {"DIALOG Форма", {"open 33024 'Форма' 0x2000000", "post close Форма"}, 0, "0",
         opens(IDOK, true)},
        {"BROWSER Список", {"open 33023 'Список' 0x2000000", "activate Список"}, 0, "0",
         [](RecordingHost& h) {
             RecordingHost::Document document;
             // Built by hand because opens names its document Форма, and this row shows that
             // activation goes by the opened document's name.
             document.name = "Список";
             h.opens = std::move(document);
         }},
        {"BROWSER Список, 16384", {"open 33033 'Список, 16384' 0x2000000", "activate Форма"}, 0,
         "0", opens(IDOK)},
        {"MDI Окно, 256", {"open 33026 'Окно, 256' 0x6000000", "activate Форма"}, 0, "0",
         opens(IDOK)},
        {"MDI Окно, 16640", {"open 33036 'Окно, 16640' 0x6000000", "activate Форма"}, 0, "0",
         opens(IDOK)},
        // Option 0x20 and the document's own modal marks run it modally.
        {"BROWSER Список, 32", {"open 33023 'Список, 32' 0x2000000", "modal Форма over child",
                                "close Форма"}, 0, "12", opens(IDYES)},
        {"BROWSER Список", {"open 33023 'Список' 0x2000000", "modal Форма over child",
                            "close Форма"}, 0, "13", opens(IDNO, false, true, 0x20)},
        {"BROWSER Список", {"open 33023 'Список' 0x2000000", "close Форма"}, 0, "0",
         opens(IDOK, true)},
    };
    RunCases(host, cases, [this] { return Result(); });
}

TEST_F(WindowStatements, ADocumentWithoutAFrameFails)
{
    RecordingHost::Document document;
    document.name = "Форма";
    document.state.hasFrame = false;
    host.opens = std::move(document);
    // Reported where it is found; the run ends with the code.
    EXPECT_EQ(host.Run("DIALOG Форма; LET после = 1"), 8009);
    // Neither a modal run nor a close follows the opening.
    EXPECT_EQ(host.calls, (Calls{"open 33024 'Форма' 0x2000000"}));
    // The text (none) stands for a variable that does not exist, so the LET after the failing
    // statement did not run.
    EXPECT_EQ(host.Text("после"), "(none)");
}

TEST_F(WindowStatements, AModelessDialogInsideAFunctionRunsModally)
{
    // The same option as in the table above, where activate follows modeless and the script goes
    // on.
    host.SaveProcedure("Окно", "DIALOG Форма, 2097152");
    RecordingHost::Document document;
    document.name = "Форма";
    host.opens = std::move(document);
    host.main.CallFunction("Окно()");
    // Here a modal run and a close follow the modeless call, so the window is gone before the
    // function returns.
    EXPECT_EQ(host.calls, (Calls{"open 33024 'Форма, 2097152' 0x2000000", "modeless Форма",
                                 "modal Форма over child", "close Форма"}));
}

TEST_F(WindowStatements, AFunctionReturningFromInsideTheWindowGivesItsValue)
{
    host.SaveProcedure("Выбор", "DIALOG Форма; LET после = 1");
    // The document keeps a plain pointer to this connection, so it has to live until the call
    // below is over.
    sSqlManager windowConnection(host.main, nullptr);
    windowConnection.BreakValue() = "42";
    RecordingHost::Document document;
    document.name = "Форма";
    // With this result the value is taken from the window connection's BreakValue: 42 becomes the
    // value of Выбор, and the LET after the dialog is skipped.
    document.modalResult = -99;
    document.connection = &windowConnection;
    host.opens = std::move(document);
    EXPECT_EQ(host.main.CallFunction("Выбор()"), "42");
    EXPECT_EQ(host.calls, (Calls{"open 33024 'Форма' 0x2000000", "modal Форма over child",
                                 "close Форма"}));
    EXPECT_EQ(host.Text("после"), "(none)");
}

TEST_F(WindowStatements, CommandsAreDisabledInTheirMaps)
{
    // With @@ the commands belong to the application, recorded with a dash in place of a view, and
    // no message follows. For a view the statement ends with message 20 and one update, however
    // many commands it names. The quotes and the ~ are not part of a command's name.
    const std::vector<Case> cases = {
        {"DISCOM @@Печать, '~Сохранить'", {"disable - Печать", "disable - Сохранить"}},
        {"ENCOM @@Печать", {"enable - Печать"}},
        {"DISCOM Счета, Печать, Выход",
         {"find 'Счета' 0", "disable view:Счета Печать", "disable view:Счета Выход",
          "send view:Счета 20 -", "update view:Счета"}},
        // A first item that names no window is a command of the active view.
        {"ENCOM Выход", {"find 'Выход' 0", "enable active Выход", "send active 20 -",
                         "update active"}},
    };
    RunCases(host, cases, [this] { return Result(); });
    // The rows build on each other: the first disables two commands and the second enables Печать
    // again, which leaves Сохранить.
    EXPECT_EQ(host.applicationDisabled, (std::vector<std::string>{"Сохранить"}));
    // Выход is still disabled here because the ENCOM row enabled it in the active view, not in
    // this one.
    EXPECT_EQ(host.disabled["view:Счета"], (std::vector<std::string>{"Печать", "Выход"}));
    host.activeView.reset();
    host.calls.clear();
    EXPECT_EQ(host.Run("DISCOM Печать"), 0);
    // The item is first tried as a window name; with no active view to fall back on, nothing more
    // happens.
    EXPECT_EQ(host.calls, (Calls{"find 'Печать' 0"}));
}

TEST_F(WindowStatements, DialogFieldsAreDrawnEnabledAndDisabled)
{
    // Fields are recorded by column position, a as 0 and b as 1. Enabling asks the dialog first
    // and stops if it refuses, while disabling does not ask. With an asterisk DRAWFIELD sends the
    // view message 2092 instead of reloading single fields. The refusing row comes last because
    // its setup leaves mayEnable off.
    const std::vector<Case> cases = {
        {"DRAWFIELD @q, *", {"send view:Запрос 2092 -"}},
        {"DRAWFIELD @q, b, a", {"reload 1", "changed", "reload 0"}},
        {"DISFIELD @q, a", {"field off 0", "focus"}},
        {"ENFIELD @q, a", {"may 9", "field on 0", "tabs"}},
        {"ENFIELD @q, *", {"may 9", "all on", "tabs"}},
        {"DISFIELD @q, *", {"all off", "focus"}},
        {"ENFIELD @q, a", {"may 9"}, 0, nullptr,
         [this](RecordingHost&) { dialog->mayEnable = false; }},
    };
    RunCases(host, cases, [this] { return Result(); });
}

TEST_F(WindowStatements, DrawingAFieldKeepsTheDialogFieldVariable)
{
    host.Run("ALIAS DLGFIELD = сценарий");
    // Read back instead of written as a literal, so the check does not depend on the form in which
    // ALIAS stores the text. The assert below keeps a missing variable from passing as an
    // unchanged one.
    const std::string before = host.Text("DLGFIELD");
    ASSERT_NE(before, "(none)");
    dialog->reloadWrites = "окно";
    EXPECT_EQ(host.Run("DRAWFIELD @q, a"), 0);
    EXPECT_EQ(host.calls, (Calls{"reload 0", "changed"}));
    EXPECT_EQ(host.Text("DLGFIELD"), before);
}

TEST_F(WindowStatements, FieldStatementsRefuseWhatIsNoDialogField)
{
    // A field no control shows, a window that is no dialog.
    host.RunFailing("DISFIELD @q, b", 347);
    // The dialog is asked before the failure, so the call is on record.
    EXPECT_EQ(host.calls, (Calls{"field off 1"}));
    host.calls.clear();
    // @r has a document but no dialog, and the refusal comes before any call.
    host.RunFailing("ENFIELD @r, c", 8074);
    EXPECT_TRUE(host.calls.empty());
    // No query, or a document without one: the statement breaks the run.
    for (const char* script : {"DISFIELD @nothere, a", "ENFIELD Счета, a"}) {
        SCOPED_TRACE(script);
        host.calls.clear();
        // Unlike the two failures above, these end the run with -100, and the LET after them is
        // not reached.
        EXPECT_EQ(host.Run(std::string(script) + "; LET после = 1"), -100);
        EXPECT_EQ(host.Text("после"), "(none)");
    }
}

TEST_F(WindowStatements, TheTextReportTakesLinesHeadsAndQueries)
{
    host.reportWriter = true;
    struct Step { const char* script; int result; Calls calls; };
    // The steps form one sequence and cannot be reordered. A PREVIEW with a name opens a report,
    // the following ones add heads, lines or rows to it, and a bare PREVIEW finishes it. With no
    // report open a bare PREVIEW does nothing, as the first step shows. PRN finishes in mode 8
    // instead of 1, and DELPREVIEW drops the report without a finish, so the LPT after it finds
    // none.
    const Step steps[] = {
        {"PREVIEW", 0, {}},
        {"PREVIEW Отчёт", -215, {"report 16", "report open 'Отчёт' 16"}},
        {"PREVIEW HEAD шапка", -214, {"report head 'HEAD шапка'"}},
        {"PREVIEW строка", -217, {"report line 'строка' 0"}},
        {"PREVIEW SELECT 1", -217, {"report rows 'SELECT 1'"}},
        {"> вторая", -217, {"report line 'вторая' 0"}},
        {"PREVIEW :@q.b", -217, {"report line '2' 0"}},
        {"PREVIEW", -216, {"report mode 1", "report finish 0"}},
        // Without a preview a text names a report file, shown in the statement's mode.
        {"EDIT итог.txt", 0, {"report 2", "report show 'итог.txt'"}},
        {"PREVIEW Второй", -215, {"report 16", "report open 'Второй' 16"}},
        {"PRN", 0, {"report mode 8", "report finish 0"}},
        {"PREVIEW Третий", -215, {"report 16", "report open 'Третий' 16"}},
        {"DELPREVIEW", 0, {}},
        {"LPT", 0, {}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.script);
        host.calls.clear();
        EXPECT_EQ(host.Run(step.script), step.result);
        EXPECT_EQ(host.calls, step.calls);
    }
    EXPECT_EQ(host.main.GetPreview(), nullptr);
}

TEST_F(WindowStatements, AConnectionThatEndsOrAScanThatIsCancelledFinishesItsReport)
{
    host.reportWriter = true;
    {
        // The inner block matters: the connection ends at its closing brace, and that is what
        // finishes the report.
        sSqlManager other(host.main, nullptr);
        ASSERT_EQ(other.OpenLikeMe(host.main, 2), 1);
        // A std::string gives the writable characters that doPreView is handed here.
        std::string text = "Отчёт";
        EXPECT_EQ(other.doPreView(text.data(), 0), -215);
        // Clears the opening, so that the check after the block sees what the end of the
        // connection adds.
        host.calls.clear();
    }
    EXPECT_EQ(host.calls, (Calls{"report finish 0"}));
    // A cancelled scan finishes it as cancelled, in its own mode.
    EXPECT_EQ(host.Run("PREVIEW Отчёт"), -215);
    host.calls.clear();
    host.main.FinishPreview(-100);
    // The code is passed through to the report, and no mode is set before it, unlike a report
    // finished by a bare PREVIEW.
    EXPECT_EQ(host.calls, (Calls{"report finish -100"}));
    EXPECT_EQ(host.main.GetPreview(), nullptr);
}

TEST_F(WindowStatements, WithoutAReportWriterThePreviewIsNotAvailable)
{
    // The text returned by RunFailing is the message shown, which has to quote the failing
    // statement.
    const std::string shown = host.RunFailing("PREVIEW Отчёт", 8100);
    EXPECT_NE(shown.find("PREVIEW Отчёт"), std::string::npos) << shown;
    EXPECT_EQ(host.main.GetPreview(), nullptr);
}

TEST_F(WindowStatements, DelPreviewFromDeletesTheFile)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("отчёт.txt"));
    QFile file(path);
    // The file must exist first, or the last check would pass without anything having been
    // deleted.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Closed before the script runs, since Windows does not delete a file that is held open this
    // way.
    file.close();
    EXPECT_EQ(host.Run("DELPREVIEW FROM '" + ui::FromQString(path) + "'"), 0);
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(WindowStatements, ChartWindowsOpenByName)
{
    const std::vector<Case> cases = {
        {"XCHART 'Продажи'", {"chart 'Продажи'"}, 0, nullptr,
         [](RecordingHost& h) { h.chartOpens = true; }},
    };
    RunCases(host, cases, [this] { return Result(); });
    host.calls.clear();
    host.chartOpens = false;
    // The name works without quotes too. The host is asked for the window, and its refusal becomes
    // 8009.
    EXPECT_EQ(host.Run("XCHART Продажи"), 8009);
    EXPECT_EQ(host.calls, (Calls{"chart 'Продажи'"}));
    host.calls.clear();
    // An empty name gives the same code, so the message tells the two failures apart; the host is
    // not asked at all.
    EXPECT_EQ(host.RunFailing("XCHART ''", 8009), "Отсутствует имя окна в XChart");
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(WindowStatements, ConDrivesTheProgressWindow)
{
    // One run: a window a run leaves open goes at its end.
    auto con = [this](const char* text) { return host.main.doCon(text, 0); };
    // A number with a text opens the window and sets the upper end of its bar, here 10.
    EXPECT_EQ(con("10, Чтение"), 0);
    CProgressDlg* window = host.main.GetProgress();
    ASSERT_NE(window, nullptr);
    // The cast gives null for a control of another kind, which the assert catches before the bar
    // is used.
    auto* bar = dynamic_cast<CProgressCtrl*>(window->GetDlgItem(1008));
    ASSERT_NE(bar, nullptr);
    // Starting from -1 makes sure that a range left unread cannot pass for a real one.
    int lower = -1;
    int upper = -1;
    bar->GetRange(lower, upper);
    EXPECT_EQ(upper, 10);
    // A number alone moves the bar of the open window.
    EXPECT_EQ(con("3"), 0);
    EXPECT_EQ(bar->GetPos(), 3);
    EXPECT_EQ(con("Запись"), 0);
    // A text alone keeps the same window instead of opening a new one.
    EXPECT_EQ(host.main.GetProgress(), window);
    // An empty text closes the window, so neither window nor bar may be used after this line.
    EXPECT_EQ(con(""), 0);
    EXPECT_EQ(host.main.GetProgress(), nullptr);
    // A cancelled window breaks the run.
    EXPECT_EQ(con("5, Чтение"), 0);
    ASSERT_NE(host.main.GetProgress(), nullptr);
    QPushButton* cancel = host.main.GetProgress()->findChild<QPushButton*>();
    ASSERT_NE(cancel, nullptr);
    // The click alone does not end anything in the script; the next CON notices it, closes the
    // window and breaks the run with -100.
    cancel->click();
    EXPECT_EQ(host.Run("CON 6; LET после = 1"), -100);
    EXPECT_EQ(host.Text("после"), "(none)");
    EXPECT_EQ(host.main.GetProgress(), nullptr);
    // -1 suppresses the progress of the connection.
    EXPECT_EQ(con("-1"), 0);
    // Holds although progress is now suppressed: the call below names a range and still opens no
    // window.
    EXPECT_TRUE(host.main.is_progress_On());
    EXPECT_EQ(con("10, Чтение"), 0);
    EXPECT_EQ(host.main.GetProgress(), nullptr);
}

TEST_F(WindowStatements, ShowSqlFollowsNamesModesAndTheCache)
{
    // Names in braces replace the traced names and switch on bit 0x10 of the trace; empty braces
    // undo both.
    EXPECT_EQ(host.Run("SHOWSQL {a, b}"), 0);
    EXPECT_EQ(host.TracedNames(), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(sRuntimeHost::m_trace & 0x10);
    EXPECT_EQ(host.Run("SHOWSQL {}"), 0);
    EXPECT_TRUE(host.TracedNames().empty());
    EXPECT_FALSE(sRuntimeHost::m_trace & 0x10);
    EXPECT_EQ(host.Run("SHOWSQL On"), 0);
    EXPECT_TRUE(sRuntimeHost::is_showSql_On());
    EXPECT_EQ(host.Run("SHOWSQL Off"), 0);
    EXPECT_FALSE(sRuntimeHost::is_showSql_On());
    EXPECT_EQ(host.Run("SHOWSQL NoCach"), 0);
    EXPECT_TRUE(sRuntimeHost::s_noCache);
    EXPECT_EQ(host.Run("SHOWSQL Cach"), 0);
    EXPECT_FALSE(sRuntimeHost::s_noCache);
    EXPECT_EQ(host.Run("SHOWSQL Debug"), 0);
    // The record is not cleared during this test, so it also shows that the other SHOWSQL forms
    // called nothing on the host.
    EXPECT_EQ(host.calls, (Calls{"cache off", "cache on"}));
}

TEST_F(WindowStatements, ShowSqlVarWritesTheFixedVariablesIntoTheTrace)
{
    host.FixedVariables().Add(std::make_unique<aAlias>("5", "сумма", AliasLong, nullptr));
    host.ClearDebug();
    EXPECT_EQ(host.Run("SHOWSQL VAR"), 0);
    // Names are set flush right in 20 characters: 12 blanks and the 8 of SQL_CODE, or 15 blanks
    // and the 5 of СУММА. Letters are counted, not bytes, and the name appears in capitals
    // although it was added in small ones.
    EXPECT_TRUE(host.Traced("|            SQL_CODE(Long)="));
    EXPECT_TRUE(host.Traced("|               СУММА(Long)=5"));
}

TEST_F(WindowStatements, ShowSqlClearKeepsTheSystemVariablesAndTheFirstQuery)
{
    host.FixedVariables().Add(std::make_unique<aAlias>("1", "лишняя", AliasLong, nullptr));
    // Without a variable beyond the system's own, the clearing would have nothing to prove.
    ASSERT_GT(host.fixAlias(), sRuntimeHost::SystemVariableCount);
    ASSERT_EQ(host.Queries().GetSize(), 2u);
    EXPECT_EQ(host.Run("SHOWSQL Clear"), 0);
    EXPECT_EQ(host.calls, (Calls{"clear"}));
    EXPECT_EQ(host.fixAlias(), sRuntimeHost::SystemVariableCount);
    EXPECT_EQ(host.Queries().GetSize(), 1u);
    // @q was made before @r, so it is the first query and the one that stays.
    EXPECT_NE(sRuntimeHost::findsFieldsManager("@q"), nullptr);
    // With the traced names ignored, outside the trace braces are no names.
    sRuntimeHost::m_flags &= ~0x40u;
    EXPECT_EQ(host.Run("SHOWSQL {x}"), 0);
    EXPECT_TRUE(host.TracedNames().empty());
}

}
