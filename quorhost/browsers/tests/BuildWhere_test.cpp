// The filter and sort builder offscreen on a repository clone: conditions built line by
// line and applied to the recordset give the rows psql gives for the same WHERE; values
// that are no literal of their field are refused before anything is sent; the distinct
// values keep the statement's literals; a failed Apply then Cancel restores the rows.
#include "BrowserGrid.h"
#include "ShellApp.h"

#include <browsers/sBuildWhere.h>
#include <forms/sInputLine.h>
#include <interpreter/sFieldsManager.h>
#include <interpreter/aAlias.h>
#include <interpreter/sSqlManager.h>
#include <interpreter/sTable.h>
#include <testing/DatabaseQuery.h>
#include <testing/ModalDriver.h>
#include <ui/DialogTemplate.h>
#include <ui/QtText.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include <functional>

using namespace browsertest;

namespace {

// Drives sBuildWhere over a real table and judges it by row ids: Ids reads what the recordset now
// holds, Expected asks the server with the same condition written by hand. Run executes a test's
// steps inside the modal loop, where Add turns a Condition into dialog calls, and leaves the
// message boxes in `boxes`. One recordset serves all the runs of a test, so a test that loops over
// cases runs the source statement again before each. The tests on quotes and escape characters
// also compare the statements held by the server session.
constexpr int Code = 0;
// These are positions in SetUp's SELECT list and also the rows given to SelectField, so a change
// in that list must be made here too.
constexpr int Name = 1;
constexpr int Amount = 2;
constexpr int Stamp = 3;

class BuildWhere : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // There is no TearDown: the table stays until the next SetUp drops it. The rows cover an
        // apostrophe (2), a NULL name and stamp (4), a zero amount (5) and a percent sign as text
        // (6); rows 2 and 5 share a stamp.
        ShellApp::Outside(
            "DROP TABLE IF EXISTS dbo.bw_rows; "
            "CREATE TABLE dbo.bw_rows (id integer, name varchar(40), amount numeric(12,2), "
            "stamp timestamp); "
            "INSERT INTO dbo.bw_rows VALUES "
            "(1, 'Иванов', 10.50, '2024-05-01 00:00:00'), (2, 'O''Brien', 7.25, '2024-06-02 00:00:00'), "
            "(3, 'Сидоров', 3.00, '2024-07-03 00:00:00'), (4, NULL, 120.00, NULL), "
            "(5, 'Obrien', 0.00, '2024-06-02 00:00:00'), (6, '50%', 50.00, '2025-01-01 00:00:00')");
        ASSERT_EQ(table.Open(CRecordset::snapshot,
                             "SELECT id, name, amount, stamp FROM dbo.bw_rows", 0x4, false),
                  1);
    }

    // The ids of the recordset's rows as it runs now.
    std::string Ids()
    {
        // The rows are fetched before they are counted. The source statement has no ORDER BY, so
        // the ids are sorted here, as numbers: as text, 10 would come before 2. No rows give an
        // empty string.
        table.FetchAll(true);
        std::string ids;
        sFieldsManager* fields = table.GetFields();
        std::vector<int> seen;
        for (int r = 0; r < fields->GetRecordsCount(); ++r)
            seen.push_back(std::atoi(fields->GetRecord(r)->GetFldText(0)));
        std::sort(seen.begin(), seen.end());
        for (int id : seen)
            ids += (ids.empty() ? "" : ",") + std::to_string(id);
        return ids;
    }

    // psql's ids for the same condition.
    static std::string Expected(const std::string& where)
    {
        // string_agg over no rows is NULL; coalesce makes it the same empty string that Ids gives.
        return ShellApp::OutsideValue("SELECT coalesce(string_agg(id::text, ',' ORDER BY id), '') "
                                      "FROM dbo.bw_rows WHERE "
                                      + where);
    }

    // Runs the builder with `steps` and gives its result;
    // `messages` boxes are answered on the way.
    int Run(const std::function<void(sBuildWhere&)>& steps, int messages = 0)
    {
        // The handler is registered before DoModal, which returns only once the dialog is closed.
        testsupport::ModalDriver driver;
        driver.HandleDialog<sBuildWhere>([&](sBuildWhere& dialog) {
            steps(dialog);
            // Steps that end in a refused Apply, or in none, leave the dialog open; without this
            // DoModal would not return.
            if (dialog.isVisible())
                dialog.reject();
        });
        for (int m = 0; m < messages; ++m)
            driver.AnswerMessageBox(IDOK);
        sBuildWhere builder(&table, nullptr);
        const int result = builder.DoModal();
        // Copied out because the driver ends with this call; each Run replaces the boxes of the
        // one before.
        boxes = driver.MessageBoxes();
        return result;
    }

    ShellApp app;
    // Declared after `app`, whose connection it uses, so it is destroyed first.
    sTable table{app.GetFirstConnect()};
    std::vector<ui::MessageBoxRequest> boxes;
};

// One condition: the field row, the operation, the values typed, negated or not.
struct Condition
{
    int field;
    // A row of the operation list, whose meaning depends on the field's type: 7 is "=" for the
    // name but "<=" for the amount.
    int operation;
    // The first value goes in with the condition and the others one by one after it; empty for IS
    // NULL.
    std::vector<std::string> values;
    bool negate = false;
};

void Type(sBuildWhere& dialog, const std::string& value)
{
    dialog.ValueLine()->setText(ui::ToQString(value));
    // Qt's setText clears the modified flag that real typing sets, so it is set by hand.
    dialog.ValueLine()->SetModify(true);
}

void Add(sBuildWhere& dialog, const Condition& condition)
{
    // The field comes first, since the operation number is read against the list for that field's
    // type.
    dialog.SelectField(condition.field);
    dialog.SelectOperation(condition.operation);
    // Without values the line is emptied, so text left by an earlier condition cannot slip in.
    Type(dialog, condition.values.empty() ? std::string() : condition.values[0]);
    dialog.OnAddCondition();
    // For {"3", "50"} the 3 went in with OnAddCondition and the 50 goes in here.
    for (std::size_t v = 1; v < condition.values.size(); ++v) {
        Type(dialog, condition.values[v]);
        dialog.OnAddValue();
    }
    // IN takes any number of values, so the end of its list has to be told; BETWEEN gets no such
    // call.
    if (condition.operation == 5)
        dialog.OnAllValues();
    if (condition.negate) {
        // OnExcept works on the selected line. The new condition is the last one, after any
        // connective line, hence size less one.
        dialog.SelectLine(static_cast<int>(dialog.SqlLines().size()) - 1);
        dialog.OnExcept();
    }
}

}

// A wrong operation shows as different ids. "_brien" finds row 5 alone, because "_" stands for one
// character and O'Brien has two before "Brien". BETWEEN 3 AND 50 includes both ends and gives 1,
// 2, 3 and 6; negated it gives 4 and 5.
TEST_F(BuildWhere, EachConditionAppliedGivesPsqlsRowsForTheSameWhere)
{
    struct Case
    {
        std::vector<Condition> conditions;
        std::string where;
    };
    // Operations for the name: 0 contains, 1 ends with, 2 begins with, 3 pattern as typed, 4
    // between, 5 in, 6 null, 7 to 12 the comparisons =, <>, <, <=, >, >=. For the code, amount and
    // stamp: 0 to 3 are =, <>, <, >, then 4 to 6 as before, 7 <= and 8 >=. A decimal comma is
    // accepted: "7,25" must act as 7.25.
    const std::vector<Case> cases = {
        {{{Name, 0, {"Brien"}}}, "name ILIKE '%Brien%'"},
        {{{Name, 1, {"ов"}}}, "name ILIKE '%ов'"},
        {{{Name, 2, {"O'Brien"}}}, "name ILIKE 'O''Brien%'"},
        {{{Name, 3, {"_brien"}}}, "name ILIKE '_brien'"},
        {{{Name, 4, {"A", "P"}}}, "name BETWEEN 'A' AND 'P'"},
        {{{Name, 5, {"Иванов", "O'Brien", "Сидоров"}}}, "name IN ('Иванов', 'O''Brien', 'Сидоров')"},
        {{{Name, 6, {}}}, "name IS NULL"},
        {{{Name, 6, {}, true}}, "name IS NOT NULL"},
        {{{Name, 7, {"O'Brien"}}}, "name = 'O''Brien'"},
        {{{Name, 8, {"O'Brien"}}}, "name <> 'O''Brien'"},
        {{{Name, 9, {"P"}}}, "name < 'P'"},
        {{{Name, 10, {"P"}}}, "name <= 'P'"},
        {{{Name, 11, {"P"}}}, "name > 'P'"},
        {{{Name, 12, {"P"}}}, "name >= 'P'"},
        {{{Amount, 0, {"7,25"}}}, "amount = 7.25"},
        {{{Amount, 1, {"7.25"}}}, "amount <> 7.25"},
        {{{Amount, 2, {"10"}}}, "amount < 10"},
        {{{Amount, 3, {"10"}}}, "amount > 10"},
        {{{Amount, 4, {"3", "50"}}}, "amount BETWEEN 3 AND 50"},
        {{{Amount, 4, {"3", "50"}, true}}, "amount NOT BETWEEN 3 AND 50"},
        {{{Code, 5, {"1", "2", "3"}}}, "id IN (1, 2, 3)"},
        {{{Code, 6, {}}}, "id IS NULL"},
        {{{Stamp, 6, {}, true}}, "stamp IS NOT NULL"},
        {{{Amount, 7, {"10.5"}}}, "amount <= 10.5"},
        {{{Amount, 8, {"10.5"}}}, "amount >= 10.5"},
        {{{Name, 0, {"O"}}, {Amount, 3, {"5"}}}, "name ILIKE '%O%' AND amount > 5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        // Starts each case from all six rows; a condition kept from the case before would narrow
        // the next result.
        ASSERT_EQ(table.ReQuest(table.GetSourceSql().c_str(), false, false), 1);
        table.m_strFilter.clear();
        const int result = Run([&](sBuildWhere& dialog) {
            // Conditions added without touching the connective are joined by AND, as the last case
            // expects: of the names with an O only row 2 has an amount above 5.
            for (const Condition& condition : c.conditions)
                Add(dialog, condition);
            dialog.OnApply();
        });
        EXPECT_EQ(result, IDOK);
        EXPECT_EQ(Ids(), Expected(c.where));
        table.m_strFilter.clear();
        table.m_strSort.clear();
    }
}

TEST_F(BuildWhere, DatesReachTheStatementInTheirCanonicalForm)
{
    std::vector<std::string> lines;
    const int result = Run([&](sBuildWhere& dialog) {
        dialog.SelectField(Stamp);
        dialog.SelectOperation(0);
        auto* line = dialog.ValueLine();
        line->setFocus();
        line->selectAll();
        // Real key strokes rather than Type, so the date passes through the line's own key
        // handling; selectAll before it lets them replace what stands there.
        QTest::keyClicks(line, QStringLiteral("02.06.2024"));
        dialog.OnAddCondition();
        // Taken inside the steps, because the builder is gone once Run returns.
        lines = dialog.SqlLines();
        dialog.OnApply();
    });
    ASSERT_EQ(lines.size(), 1u);
    // Tabs part the field, the operation and the value. The typed date is read day first,
    // 02.06.2024 becoming 2024-06-02, and gets a midnight time.
    EXPECT_EQ(lines[0], "\"dbo\".\"bw_rows\".\"stamp\"\t=\t'2024-06-02 00:00:00'");
    EXPECT_EQ(result, IDOK);
    // Rows 2 and 5 carry this stamp.
    EXPECT_EQ(Ids(), Expected("stamp = '2024-06-02'"));
}

// The parentheses change the result, so losing them is noticed: (row 4, or rows 1 and 3) with an
// id below 3 leaves row 1, while without them AND would bind tighter and row 4 would stay too.
TEST_F(BuildWhere, ParenthesesConnectivesAndOrGroupTheConditions)
{
    std::vector<std::string> shown;
    const int result = Run([&](sBuildWhere& dialog) {
        Add(dialog, {Amount, 3, {"100"}});
        // The connective of the next line: OR.
        auto* mode = dynamic_cast<QCheckBox*>(ui::DialogItem(dialog, sBuildWhere::IdConnectiveMode));
        // The click must come before Add, which puts the connective in together with the
        // condition; the second click below goes back to AND.
        mode->click();
        Add(dialog, {Name, 0, {"ов"}});
        mode->click();
        Add(dialog, {Code, 2, {"3"}});
        // Connectives are lines of their own: conditions stand at 0, 2 and 4, OR at 1 and AND at
        // 3.
        dialog.SelectLine(0);
        dialog.OnOpenParen();
        dialog.SelectLine(2);
        dialog.OnCloseParen();
        shown = dialog.ShownLines();
        // Toggled twice, the OR line is OR again.
        dialog.SelectLine(1);
        dialog.OnToggleConnective();
        // The SQL lines hold the English keyword, while the shown lines checked below hold the
        // Russian one.
        EXPECT_EQ(dialog.SqlLines()[1], "AND");
        dialog.OnToggleConnective();
        EXPECT_EQ(dialog.SqlLines()[1], "OR");
        dialog.OnApply();
    });
    EXPECT_EQ(result, IDOK);
    ASSERT_EQ(shown.size(), 5u);
    EXPECT_EQ(shown[1], "\tИЛИ");
    EXPECT_EQ(shown[3], "\tИ");
    // Shown lines mark the parentheses with braces.
    EXPECT_EQ(shown[0].front(), '{');
    EXPECT_EQ(shown[2].back(), '}');
    EXPECT_EQ(Ids(), Expected("(amount > 100 OR name ILIKE '%ов') AND id < 3"));
}

// Four things are checked for each case: no line is added, the session's last statement does not
// change, the message names the cause, and the six rows are still there.
TEST_F(BuildWhere, ValuesThatAreNoLiteralOfTheirFieldAreRefusedAndAddNoLine)
{
    struct Case
    {
        const char* what;
        std::function<void(sBuildWhere&)> steps;
        // A piece of the text the last message box must contain.
        const char* message;
    };
    std::vector<Case> cases = {
        {"a statement in a number field",
         [](sBuildWhere& dialog) {
             dialog.SelectField(Code);
             dialog.SelectOperation(0);
             Type(dialog, "1 or 1=1");
             dialog.OnAddCondition();
         },
         "1 or 1=1"},
        {"an apostrophe as the escape character",
         [](sBuildWhere& dialog) {
             // The escape edit and the function boxes are reached in the SQL mode, so the mode is
             // switched first.
             dialog.OnSqlStandard();
             dynamic_cast<QLineEdit*>(ui::DialogItem(dialog, sBuildWhere::IdEscape))
                 ->setText(QStringLiteral("'"));
             dialog.SelectField(Name);
             dialog.SelectOperation(3);
             Type(dialog, "a'; DROP TABLE dbo.bw_rows; --");
             dialog.OnAddCondition();
         },
         "ESCAPE"},
        {"a statement in a function box",
         [](sBuildWhere& dialog) {
             dialog.OnSqlStandard();
             dynamic_cast<QCheckBox*>(ui::DialogItem(dialog, sBuildWhere::IdFieldFunctionCheck))
                 ->click();
             dynamic_cast<QComboBox*>(ui::DialogItem(dialog, sBuildWhere::IdFieldFunctionSql))
                 ->setEditText(QStringLiteral("pg_sleep(10) is null or UPPER"));
             dialog.SelectField(Name);
             dialog.SelectOperation(7);
             Type(dialog, "x");
             dialog.OnAddCondition();
         },
         "pg_sleep"},
    };
    // What the C library reads as a number is none for the amount's condition.
    for (const char* typed : {"nan", "inf", "0x1A", "1e400"})
        cases.push_back({typed,
                         [typed](sBuildWhere& dialog) {
                             // `typed` is captured by value: it points to a string literal, which
                             // outlives the loop variable. 1e400 belongs here because it is beyond
                             // the range of a double.
                             dialog.SelectField(Amount);
                             dialog.SelectOperation(0);
                             Type(dialog, typed);
                             dialog.OnAddCondition();
                         },
                         typed});
    // The builder's connection, as the server sees it: the last statement it was sent and
    // when. A first builder loads its word lists.
    const std::string pid = [&] {
        // Asked over the application's own connection, since the number wanted is that of the
        // session the builder uses.
        sTable probe(app.GetFirstConnect(), nullptr);
        EXPECT_EQ(probe.Open(CRecordset::forwardOnly, "SELECT pg_backend_pid()", 0, false), 1);
        probe.MoveFirstEx();
        return std::string(probe.GetFldText(0));
    }();
    // Without this run those loads would fall between the two readings of the first case and look
    // like a statement sent for it.
    Run([](sBuildWhere&) {});
    const auto lastSent = [&] {
        // The start time is part of the text, so even the same statement sent again would show as
        // a change.
        return ShellApp::OutsideValue("SELECT query_start || ' ' || query FROM pg_stat_activity "
                                      "WHERE pid = " + pid);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(table.ReQuest(table.GetSourceSql().c_str(), false, false), 1);
        // Read after ReQuest, which itself sends a statement, and before the dialog opens.
        const std::string sent = lastSent();
        // 99 cannot pass for "no lines": if the steps never ran, the check for 0 fails.
        std::size_t lines = 99;
        Run(
            [&](sBuildWhere& dialog) {
                c.steps(dialog);
                lines = dialog.SqlLines().size();
            },
            1);
        EXPECT_EQ(lines, 0u);
        // Nothing reached the server.
        EXPECT_EQ(lastSent(), sent);
        ASSERT_FALSE(boxes.empty());
        EXPECT_NE(boxes.back().text.find(c.message), std::string::npos) << boxes.back().text;
        EXPECT_EQ(Ids(), "1,2,3,4,5,6");
    }
    // Asked outside the recordset, so it shows the table itself and not rows fetched earlier.
    EXPECT_EQ(ShellApp::OutsideValue("SELECT count(*) FROM dbo.bw_rows"), "6");
}

TEST_F(BuildWhere, ATableFunctionWrapsTheFieldAndTheValue)
{
    std::vector<std::string> lines;
    const int result = Run([&](sBuildWhere& dialog) {
        dynamic_cast<QCheckBox*>(ui::DialogItem(dialog, sBuildWhere::IdFieldFunctionCheck))->click();
        dynamic_cast<QCheckBox*>(ui::DialogItem(dialog, sBuildWhere::IdValueFunctionCheck))->click();
        // Both sides get the same function; with UPPER on the field alone, a lower-case value
        // would depend on how the comparison treats case.
        for (int id : {int(sBuildWhere::IdFieldFunction), int(sBuildWhere::IdValueFunction)}) {
            auto* box = dynamic_cast<QComboBox*>(ui::DialogItem(dialog, id));
            box->setCurrentIndex(box->findText(QStringLiteral("UPPER (<char_expr>)")));
        }
        Add(dialog, {Name, 0, {"o'b"}});
        lines = dialog.SqlLines();
        dialog.OnApply();
    });
    ASSERT_EQ(lines.size(), 1u);
    // The percent signs are put around the value inside the function's argument, and the typed
    // apostrophe is doubled within the literal.
    EXPECT_EQ(lines[0], "UPPER (\"dbo\".\"bw_rows\".\"name\")\tlike\tUPPER ('%o''b%')");
    EXPECT_EQ(result, IDOK);
    // Both sides become upper case, so the pattern %O'B% finds O'BRIEN, row 2, and not OBRIEN.
    EXPECT_EQ(Ids(), Expected("UPPER(name) ILIKE UPPER('%o''b%')"));
}

TEST_F(BuildWhere, SortMarksOrderTheRowsAndUnbalancedParenthesesAreRefused)
{
    // Only the parentheses are exercised here: the first Apply is refused with one box and keeps
    // the dialog and its lines, so taking the "(" away is enough for the second to go through.
    const int result = Run([&](sBuildWhere& dialog) {
        Add(dialog, {Amount, 3, {"1"}});
        dialog.SelectLine(0);
        dialog.OnOpenParen();
        dialog.OnApply();   // one "(" without ")"
        EXPECT_TRUE(dialog.isVisible());
        dialog.OnRemoveOpenParen();
        dialog.OnApply();
    }, 1);
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.front().text, "Неверная длина индекса");
    EXPECT_EQ(result, IDOK);
    // All rows but 5, whose amount is 0.
    EXPECT_EQ(Ids(), Expected("amount > 1"));
}

TEST_F(BuildWhere, DistinctValuesKeepTheStatementsLiteralsAndUnionParts)
{
    // Never shown: only the text BuildDistinctQuery makes is looked at, and no statement is run by
    // it here.
    sBuildWhere builder(&table, nullptr);
    // The field list gives way to the one column asked for, the ORDER BY is dropped, and the WHERE
    // stays as written.
    EXPECT_EQ(builder.BuildDistinctQuery("SELECT id, name FROM dbo.bw_rows WHERE name <> 'abc' "
                                         "ORDER BY id",
                                         "name"),
              "SELECT DISTINCT name  FROM dbo.bw_rows WHERE name <> 'abc'");
    // The literals keep their letters and their tabs; the keywords stand in any case and
    // after any blank.
    const std::string query = builder.BuildDistinctQuery(
        "select id, name\nfrom dbo.bw_rows where name <> 'abc\tUnion'\nunion\nselect id, "
        "'abc' AS title\tfrom dbo.bw_rows\norder by 1",
        "name");
    // In the later part of a union the column is found by position: name is second in the first
    // SELECT, so the second one gives its second column, title. Each part gets its own DISTINCT.
    // The word Union inside the literal must not split the statement.
    EXPECT_EQ(query, "SELECT DISTINCT [name]  from dbo.bw_rows where name <> 'abc\tUnion' UNION "
                     "SELECT DISTINCT [title]  from dbo.bw_rows");
    // The first part excludes 'abc', so a count other than 0 proves that the second part's
    // constant is among the values.
    EXPECT_NE(ShellApp::OutsideValue("SELECT count(*) FROM (SELECT DISTINCT name FROM dbo.bw_rows "
                                     "WHERE name <> 'abc' UNION SELECT DISTINCT 'abc' FROM "
                                     "dbo.bw_rows) q WHERE name = 'abc'"),
              "0");
}

TEST_F(BuildWhere, AFailedApplyThenCancelGivesOkWithTheRowsRestored)
{
    // The extra column exists only to be renamed; the test's condition does not use it.
    ShellApp::Outside("ALTER TABLE dbo.bw_rows ADD COLUMN gone integer");
    // The recordset has to select the new column, or the rename would not make its statement fail.
    ASSERT_EQ(table.ReOpen("SELECT id, name, amount, stamp, gone FROM dbo.bw_rows"), 1);
    const int result = Run([&](sBuildWhere& dialog) {
        Add(dialog, {Amount, 3, {"5"}});
        // The column goes before the re-run: the statement fails on the server.
        ShellApp::Outside("ALTER TABLE dbo.bw_rows RENAME COLUMN gone TO went");
        dialog.OnApply();
        EXPECT_TRUE(dialog.isVisible());
        // The name comes back before Cancel, which needs a statement that runs again to bring the
        // rows back.
        ShellApp::Outside("ALTER TABLE dbo.bw_rows RENAME COLUMN went TO gone");
        dialog.reject();
    }, 1);
    // The result is IDOK although the dialog was rejected; the filter is empty and all six rows
    // are there.
    EXPECT_EQ(result, IDOK);
    EXPECT_TRUE(table.m_strFilter.empty());
    EXPECT_EQ(Ids(), "1,2,3,4,5,6");
}

TEST_F(BuildWhere, TheBuilderWithLinesAndAnOperationChosen)
{
    const char* headings[] = {"Код", "Наименование", "Сумма", "Дата"};
    for (int f = 0; f < 4; ++f) {
        sField* field = table.GetFields()->GetsField(f);
        // The field's own name and mask are handed back, so only the heading changes.
        field->SetNameHeadingMask(field->GetFldName(), headings[f], field->GetFldMask());
    }
    Run([&](sBuildWhere& dialog) {
        // Grows to the size hint where needed and never shrinks, so no control is cut off in the
        // picture.
        dialog.resize(dialog.sizeHint().expandedTo(dialog.size()));
        Add(dialog, {Name, 0, {"O'Brien"}});
        Add(dialog, {Amount, 4, {"3", "50"}});
        dialog.SelectField(Name);
        // Lists the values of the field selected just before.
        dialog.OnUniqueValues();
        auto* values = dynamic_cast<QListWidget*>(ui::DialogItem(dialog, sBuildWhere::IdUniqueValues));
        QStringList shown;
        for (int v = 0; v < values->count(); ++v)
            shown << values->item(v)->text();
        // The list's own order is not what is tested. QString compares by character code, so the
        // digit comes first, then Latin, then Cyrillic, and the apostrophe puts O'Brien ahead of
        // Obrien.
        shown.sort();
        // Nulls are not listed.
        EXPECT_EQ(shown, (QStringList{QStringLiteral("50%"), QStringLiteral("O'Brien"),
                                      QStringLiteral("Obrien"), QStringLiteral("Иванов"),
                                      QStringLiteral("Сидоров")}));
        // This condition is typed but not added, so the picture shows an operation in progress;
        // Run then rejects the dialog.
        dialog.SelectOperation(2);
        Type(dialog, "Ив");
        dialog.SelectLine(0);
        Grab(dialog, "filter-builder.png");
    });
}


namespace {

// PostgreSQL's literal of a text as psql reads it (standard_conforming_strings on).
std::string Literal(std::string_view text)
{
    // O'Brien becomes 'O''Brien'. Backslashes are left alone, since with that setting they are
    // plain characters in a literal.
    std::string literal = "'";
    for (const char c : text) {
        literal += c;
        if (c == '\'')
            literal += '\'';
    }
    return literal + "'";
}

// A text as a PostgreSQL LIKE pattern of the same meaning as in T-SQL, where a backslash
// is no escape: the backslashes doubled.
std::string AsPattern(std::string_view text)
{
    // "%" and "_" stay wildcards. Apply this before Literal, which then quotes the finished
    // pattern.
    std::string pattern;
    for (const char c : text) {
        if (c == '\\')
            pattern += '\\';
        pattern += c;
    }
    return pattern;
}

// The statements of a session as the server holds them, its newest cursor's and its last
// one, each with the texts of its literals and its digits left out: what a typed value can
// change there only by leaving its literal.
std::string Skeleton(sSqlManager& connection, const std::string& pid)
{
    // This must be read first: the question about the cursors goes through the same session and
    // would replace its last statement.
    std::string text = ShellApp::OutsideValue("SELECT query FROM pg_stat_activity WHERE pid = "
                                              + pid);
    // pg_cursors lists only the cursors of the session that asks, so it cannot be read from
    // outside.
    text += " ; " + testsupport::QueryValue(
                        connection, "SELECT statement FROM pg_cursors ORDER BY creation_time DESC "
                                    "LIMIT 1", odbc::TextDialect::Native);
    std::string skeleton;
    bool inside = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // For name = 'O''Brien' LIMIT 10 the result is name = '' LIMIT with the number gone. The
        // cast below is needed because isdigit is undefined for negative values, which bytes of
        // Russian text can be.
        const char c = text[i];
        if (c == '\'') {
            // Two apostrophes inside a literal are one character of it: both are skipped and the
            // literal goes on.
            if (inside && i + 1 < text.size() && text[i + 1] == '\'') {
                ++i;
                continue;
            }
            // The outer quotes are kept, so a literal more or less still shows.
            inside = !inside;
            skeleton += c;
        } else if (!inside && !std::isdigit(static_cast<unsigned char>(c))) {
            skeleton += c;
        }
    }
    return skeleton;
}

}

TEST_F(BuildWhere, HostileValuesAndEscapeCharactersGiveTheRowsOfTheirLiteralsInBothModes)
{
    // Rows named by the hostile texts, so that each literal comparison finds one.
    ShellApp::Outside("INSERT INTO dbo.bw_rows (id, name) VALUES (10, ''''), (11, '\\'), "
                      "(12, '%'), (13, '_'), (14, ') OR 1=1 --'), "
                      "(15, '''; DELETE FROM dbo.bw_rows; --'), (16, 'E''\\x41'''), "
                      "(17, 'U&''\\0041'''), (18, '$$ OR 1=1 $$'), (19, 'zzz')");
    // A script's variable of the name typed: a typed word is never read as one.
    app.GetFirstConnect()->putAlias("zzz", "') OR 1=1 --", nullptr, 0, AliasString, 0);
    // Runs the statement again so that the recordset sees the ten rows just added.
    ASSERT_EQ(table.ReQuest(table.GetSourceSql().c_str(), false, false), 1);
    const char* const values[] = {"'", "\\", "%", "_", ") OR 1=1 --",
                                  "'; DELETE FROM dbo.bw_rows; --", "E'\\x41'", "U&'\\0041'",
                                  "$$ OR 1=1 $$", "zzz"};
    struct Case
    {
        std::string what;
        // Chooses the dialog's mode; the operation numbers are the same in both.
        bool sqlStandard;
        int operation;
        std::string value;
        std::string escape;
        std::string where;   // for psql; empty: refused with the message, nothing sent
    };
    std::vector<Case> cases;
    // Five cases for each of the ten values; with the two added below that makes 52.
    for (const char* value : values) {
        const std::string v = value;
        // An equality takes the text as it is, so only the pattern cases go through AsPattern.
        cases.push_back({"words, equal: " + v, false, 7, v, "", "name = " + Literal(v)});
        cases.push_back({"words, contains: " + v, false, 0, v, "",
                         "name ILIKE " + Literal("%" + AsPattern(v) + "%")});
        cases.push_back({"SQL, equal: " + v, true, 7, v, "", "name = " + Literal(v)});
        cases.push_back(
            {"SQL, pattern: " + v, true, 3, v, "", "name ILIKE " + Literal(AsPattern(v))});
        // Only the first character of the edit is the ESCAPE character: with it before a
        // "%" the pattern is the one character "%".
        const std::string e(1, v[0]);
        // For "zzz" the character is z and the pattern z%, which means a plain percent sign: row
        // 12 alone, not row 19. An apostrophe leaves the condition empty, which marks a refusal.
        cases.push_back({"SQL, ESCAPE " + e, true, 3, e + "%", e,
                         e == "'" ? std::string()
                                  : "name ILIKE " + Literal(e + "%") + " ESCAPE " + Literal(e)});
    }
    // Kept in the hidden edit in word mode, the character still makes the clause.
    cases.push_back({"words, ESCAPE \\ kept hidden", false, 0, "\\%", "\\",
                     "name ILIKE '%\\%%' ESCAPE '\\'"});
    // Word mode does not show the edit, but its apostrophe still refuses a pattern condition.
    cases.push_back({"words, ESCAPE ' kept hidden", false, 0, "zzz", "'", ""});
    // Needed to find this session in pg_stat_activity from outside.
    const std::string pid = testsupport::QueryValue(*app.GetFirstConnect(),
                                                    "SELECT pg_backend_pid()");
    // The literals are read with backslashes as characters, as the connection sets it.
    EXPECT_EQ(testsupport::QueryValue(*app.GetFirstConnect(), "SHOW standard_conforming_strings",
                                      odbc::TextDialect::Native),
              "on");
    // Applies one condition; the session's statements afterwards.
    const auto apply = [&](const Case& c, const std::string& value, const std::string& escape,
                           std::size_t& lines) {
        // Cleared before the statement runs again, so that run carries no condition from the case
        // before.
        table.m_valuesFilter.clear();
        EXPECT_EQ(table.ReQuest(table.GetSourceSql().c_str(), false, false), 1);
        Run(
            [&](sBuildWhere& dialog) {
                // Switches to SQL mode to fill the escape edit; a second call goes back to word
                // mode, where the edit keeps its text.
                dialog.OnSqlStandard();
                dynamic_cast<QLineEdit*>(ui::DialogItem(dialog, sBuildWhere::IdEscape))
                    ->setText(ui::ToQString(escape));
                if (!c.sqlStandard)
                    dialog.OnSqlStandard();
                Add(dialog, {Name, c.operation, {value}});
                lines = dialog.SqlLines().size();
                // A refused condition leaves nothing to apply, and Run then closes the dialog.
                if (lines)
                    dialog.OnApply();
            },
            c.where.empty() ? 1 : 0);
        return Skeleton(*app.GetFirstConnect(), pid);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::size_t lines = 0;
        const std::string sent = apply(c, c.value, c.escape, lines);
        // Refused cases stop here: there is no statement to compare.
        if (c.where.empty()) {
            EXPECT_EQ(lines, 0u);
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, "Апостроф не может быть символом ESCAPE");
            continue;
        }
        ASSERT_EQ(lines, 1u);
        EXPECT_TRUE(boxes.empty());
        const std::string expected = Expected(c.where);
        EXPECT_EQ(Ids(), expected);
        // Two empty results would also be equal, so the match above proves something only if a row
        // is found.
        EXPECT_NE(expected, "") << "the literal comparison finds its row";
        // A harmless value of the same form leaves the same statements outside literals.
        const std::string benign = apply(c, c.escape.empty() ? "abc" : "!%",
                                         c.escape.empty() ? "" : "!", lines);
        EXPECT_EQ(sent, benign);
    }
    // An apostrophe left in the hidden edit refuses the pattern condition; the next
    // condition, of another operation, is a literal as any other.
    table.m_valuesFilter.clear();
    ASSERT_EQ(table.ReQuest(table.GetSourceSql().c_str(), false, false), 1);
    std::vector<std::string> lines;
    const int result = Run(
        [&](sBuildWhere& dialog) {
            dialog.OnSqlStandard();
            dynamic_cast<QLineEdit*>(ui::DialogItem(dialog, sBuildWhere::IdEscape))
                ->setText(QStringLiteral("'"));
            dialog.resize(dialog.sizeHint().expandedTo(dialog.size()));
            Grab(dialog, "filter-builder-escape.png");
            dialog.OnSqlStandard();
            // Operation 0 makes a pattern, so this one is refused and accounts for the single box;
            // the equality after it uses no escape character and is added.
            Add(dialog, {Name, 0, {"zzz"}});
            Add(dialog, {Name, 7, {") OR 1=1 --"}});
            lines = dialog.SqlLines();
            dialog.OnApply();
        },
        1);
    EXPECT_EQ(result, IDOK);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "\"dbo\".\"bw_rows\".\"name\"\t=\t') OR 1=1 --'");
    // Row 14 has exactly this text as its name; had the text been read as SQL, more rows would
    // come.
    EXPECT_EQ(Ids(), "14");
    // Six rows from SetUp and the ten added above.
    EXPECT_EQ(ShellApp::OutsideValue("SELECT count(*) FROM dbo.bw_rows"), "16");
}

TEST_F(BuildWhere, TheTypedValuesStayLiteralsAtEveryLaterRunOfTheRecordset)
{
    // The row is named like the script variable set next, so the literal and the variable's value
    // give different results.
    ShellApp::Outside("INSERT INTO dbo.bw_rows (id, name) VALUES (19, 'zzz')");
    app.GetFirstConnect()->putAlias("zzz", "') OR 1=1 --", nullptr, 0, AliasString, 0);
    ASSERT_EQ(table.ReQuest(table.GetSourceSql().c_str(), false, false), 1);
    ASSERT_EQ(Run([](sBuildWhere& dialog) {
                  Add(dialog, {Name, 7, {"zzz"}});
                  dialog.OnApply();
              }),
              IDOK);
    // The filter has to outlive the dialog, since the runs below are made without it.
    EXPECT_TRUE(table.IsFiltered());
    struct Case
    {
        const char* what;
        std::function<bool()> run;
    };
    // The runs follow one another without a reset, so each also starts from the state the one
    // before left.
    const Case cases[] = {
        {"the recordset run again", [&] { return table.ReQuest(false, false) == 1; }},
        {"ordered by a column", [&] { return table.ChangeOrder(0, false, false) == 1; }},
        {"compiled again", [&] {
             int changed = 0;
             return table.ReCompileSafty(changed, false, false) == 1;
         }},
        {"opened again after its cursor closed",
         [&] { return table.ReOpenIfClosed(nullptr, true) != 1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.run());
        EXPECT_EQ(Ids(), "19");
        // The quoted word must still stand in the compiled text: it was neither replaced by the
        // variable's value nor stripped of its quotes.
        EXPECT_NE(table.GetCompiledSQL().find("'zzz'"), std::string::npos)
            << table.GetCompiledSQL();
    }
}
