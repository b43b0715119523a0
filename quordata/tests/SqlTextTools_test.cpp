// The SQL text tools: substitution and bind lists, query kinds, batches, comment removal,
// search and word replacement, with strings, names and comments left alone.
#include <quordata/SqlTextTools.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Supplies the values for "$" markers. The name arrives without its "$", and false means that
// there is no such variable. "empty" is known but has no text, which must not be taken for a
// missing one.
bool Values(const char* name, std::string& value)
{
    const std::string wanted(name);
    if (wanted == "v")
        value = "7";
    else if (wanted == "t")
        value = "[dbo].[Объекты]";
    else if (wanted == "empty")
        value.clear();
    else
        return false;
    return true;
}

TEST(CParserReplace, RewritesMarkersOutsideStringsAndComments)
{
    struct Case
    {
        const char* text;
        const char* result;
        // The names in the order of their "?", with the colon and with repeats: ":a, :b, :a" gives
        // three entries, because each marker is bound by its position.
        std::vector<std::string> binds;
    };
    const Case cases[] = {
        {"SELECT * FROM T WHERE a = :id AND b = $v", "SELECT * FROM T WHERE a = ? AND b = 7",
         {":id"}},
        {"SELECT * FROM $t WHERE a IN (:a, :b, :a)", "SELECT * FROM [dbo].[Объекты] WHERE a IN "
                                                       "(?, ?, ?)",
         {":a", ":b", ":a"}},
        {"  x=:код\r\n\t", "x=?", {":код"}},
        // Markers inside strings stay text; a doubled quote does not end the string.
        {"SELECT ':x', \"$v\", 'it''s :y' FROM T", "SELECT ':x', \"$v\", 'it''s :y' FROM T",
         {}},
        // N'' is a string too, also right behind the N.
        {"SELECT N'12:30 :a $v' WHERE b=:b", "SELECT N'12:30 :a $v' WHERE b=?", {":b"}},
        // So is a bracketed name, with "]]" inside it.
        {"SELECT [Начало:конец], [Цена $]]v] FROM T WHERE a=:a",
         "SELECT [Начало:конец], [Цена $]]v] FROM T WHERE a=?", {":a"}},
        // A comment becomes one blank, wherever it stands; nothing inside it counts.
        {"SELECT 1 /* :x */ FROM T", "SELECT 1   FROM T", {}},
        {"a/* :x /* $q */ */b", "a b", {}},
        {"SELECT a--:x\r\nFROM T", "SELECT a FROM T", {}},
        {"-- $nothing\nSELECT :a", "SELECT ?", {":a"}},
        // ":" and "$" right behind a name are text.
        {"a:b 10:30 x$v", "a:b 10:30 x$v", {}},
        {"a=:b", "a=?", {":b"}},
        {"$empty", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The constructor does the whole parse; the calls after it only read what it left.
        CParserReplace parser(c.text, Values);
        EXPECT_FALSE(parser.IsError()) << parser.GetError();
        EXPECT_EQ(parser.GetError(), "");
        EXPECT_EQ(parser.m_strResult, c.result);
        // The old entry must disappear, as GetBindVariables() replaces the list and does not add
        // to it.
        std::vector<std::string> binds{"left over"};
        parser.GetBindVariables(binds);
        EXPECT_EQ(binds, c.binds);
        EXPECT_EQ(parser.IsBindVariables(), !c.binds.empty());
    }
}

TEST(CParserReplace, TellsTheKindOfQuery)
{
    struct Case
    {
        const char* text;
        // 1 is a SELECT, 2 an INSERT, 3 an UPDATE, 4 a DELETE, 5 a procedure call, and 0 is given
        // for other texts and for an empty one.
        int type;
    };
    // The first word does not always decide. A SELECT inside an INSERT or UPDATE leaves the kind
    // at 2 or 3, but inside a DELETE it makes it 1. Words in strings, bracketed names and comments
    // have no say.
    const Case cases[] = {
        {"SELECT * FROM T", 1},
        {"select 1", 1},
        {"INSERT INTO T SELECT * FROM S", 2},
        {"UPDATE T SET a = (SELECT 1)", 3},
        {"DELETE FROM T WHERE x IN (SELECT y FROM S)", 1},
        {"DELETE FROM T", 4},
        {"EXEC p", 5},
        {"execute p", 5},
        {"{call p}", 5},
        {"SELECT * FROM T; EXEC p", 1},
        {"-- comment\r\nSELECT 1", 1},
        {"SELECT 'DELETE' FROM T", 1},
        {"SELECT [Delete] FROM T", 1},
        {"SET NOCOUNT ON", 0},
        {"", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CParserReplace(c.text, Values).GetQueryType(), c.type);
    }
}

// After an error the result holds what was finished before the marker, without the blank at its
// end. In "$v, $missing, $v" the first value is in, and the last marker is never reached.
TEST(CParserReplace, StopsAtTheFirstErrorWithItsText)
{
    struct Case
    {
        const char* text;
        CParserReplace::ValueCallback callback;
        const char* result;
        const char* error;
    };
    // A marker needs its name directly behind it, so ": b" counts as one without a name. A null
    // callback is an error only because the text has a "$" to fill in.
    const Case cases[] = {
        {"SELECT $", Values, "SELECT",
         "Определен символ подстановки '#', но отсутствует имя переменной."},
        {"SELECT $x FROM T", nullptr, "SELECT",
         "Отсутствует функция получения значений переменных."},
        {"SELECT $v, $missing, $v", Values, "SELECT 7,",
         "Отсутствует переменная '#missing' для подстановки."},
        {"SELECT a = : b", Values, "SELECT a =",
         "Определен символ связывания ':', но отсутствует имя переменной."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CParserReplace parser(c.text, c.callback);
        EXPECT_TRUE(parser.IsError());
        EXPECT_EQ(parser.m_strResult, c.result);
        EXPECT_EQ(parser.GetError(), c.error);
    }
}

TEST(CParserReplace, LongValuesAndNamesGrowTheResult)
{
    // Static, so the lambda below can use it without a capture and still convert to a plain
    // function pointer.
    static const std::string longValue(5000, 'x');
    const std::string name(600, 'n');
    const std::string text = "SELECT $long FROM T WHERE a = :" + name;
    CParserReplace parser(text.c_str(), [](const char*, std::string& value) {
        value = longValue;
        return true;
    });
    ASSERT_FALSE(parser.IsError());
    // The result has 7 + 5000 + 19 = 5026 characters, far more than the query it was made from, so
    // its size cannot be taken from the input's length.
    EXPECT_EQ(parser.m_strResult, "SELECT " + longValue + " FROM T WHERE a = ?");
    std::vector<std::string> binds;
    parser.GetBindVariables(binds);
    EXPECT_EQ(binds, std::vector<std::string>{":" + name});
}

// A GO line ends a batch if only blanks and comments share the line with it, in upper or lower
// case. Each batch is trimmed, and empty ones are left out.
TEST(GetBatchsFromString, SplitsAtGoLinesAndSemicolons)
{
    struct Case
    {
        const char* script;
        std::vector<std::string> batches;
    };
    // Comments before GO on its line stay with the batch that ends there; those behind it are
    // dropped. A GO behind a ";" on the same line is not a separator. CREATE or ALTER of a
    // procedure, function or trigger at the start of a piece, even after a comment, turns off
    // splitting at ";" until the next GO line. A view does not, so "CREATE VIEW v AS SELECT 1;
    // SELECT 2" gives two batches.
    const Case cases[] = {
        {"SELECT 1\nGO\nSELECT 2;SELECT 3", {"SELECT 1", "SELECT 2", "SELECT 3"}},
        {"SELECT 1\r\n  go  \r\nSELECT 2\r\nGo -- next\r\nSELECT 3\nGO",
         {"SELECT 1", "SELECT 2", "SELECT 3"}},
        {"SELECT 1\n/* a */ GO /* b */ /* c */\nSELECT 2", {"SELECT 1\n/* a */", "SELECT 2"}},
        // GO elsewhere is a name, a variable, a bracketed name or text.
        {"select go from t", {"select go from t"}},
        {"SELECT @go = 1\nSELECT [go] FROM t\nSELECT t.go FROM t GO",
         {"SELECT @go = 1\nSELECT [go] FROM t\nSELECT t.go FROM t GO"}},
        {"SELECT 1\nGOTO x\nGO2\nSELECT 'GO'\n/* \nGO\n */ SELECT 2",
         {"SELECT 1\nGOTO x\nGO2\nSELECT 'GO'\n/* \nGO\n */ SELECT 2"}},
        {"SELECT 1; GO\nSELECT 2", {"SELECT 1", "GO\nSELECT 2"}},
        // A ";" in a string, a name or a comment does not split.
        {"SELECT ';', [a;b], \"c;d\" -- x;y\n/* ; */ FROM t",
         {"SELECT ';', [a;b], \"c;d\" -- x;y\n/* ; */ FROM t"}},
        {"SELECT 'it''s;' ; SELECT 2", {"SELECT 'it''s;'", "SELECT 2"}},
        // A module body keeps its statements together up to its GO line.
        {"CREATE PROCEDURE p AS\nBEGIN\n  UPDATE t SET a = 1;\n  SELECT 2;\nEND\nGO\n"
         "SELECT 3; SELECT 4",
         {"CREATE PROCEDURE p AS\nBEGIN\n  UPDATE t SET a = 1;\n  SELECT 2;\nEND", "SELECT 3",
          "SELECT 4"}},
        {"/* header */ create or alter function f() returns int as begin; return 1; end",
         {"/* header */ create or alter function f() returns int as begin; return 1; end"}},
        {"ALTER TRIGGER tr ON t AFTER INSERT AS SELECT 1; SELECT 2\nGO\nSELECT 3",
         {"ALTER TRIGGER tr ON t AFTER INSERT AS SELECT 1; SELECT 2", "SELECT 3"}},
        {"CREATE TABLE t (a int); CREATE PROC p AS SELECT 1; SELECT 2",
         {"CREATE TABLE t (a int)", "CREATE PROC p AS SELECT 1; SELECT 2"}},
        {"CREATE VIEW v AS SELECT 1; SELECT 2", {"CREATE VIEW v AS SELECT 1", "SELECT 2"}},
        {"", {}},
        {" ;\n GO \n ; ", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        // Each case needs a fresh list, because the function adds to what is there.
        std::vector<std::string> batches;
        GetBatchsFromString(c.script, batches);
        EXPECT_EQ(batches, c.batches);
    }
}

TEST(GetBatchsFromString, AppendsToTheArray)
{
    std::vector<std::string> batches{"kept"};
    GetBatchsFromString("SELECT 1", batches);
    // A null script adds nothing and leaves the earlier entries alone.
    GetBatchsFromString(nullptr, batches);
    EXPECT_EQ(batches, (std::vector<std::string>{"kept", "SELECT 1"}));
}

TEST(DeleteAllComments, LeavesStringsAndNamesAlone)
{
    struct Case
    {
        const char* text;
        const char* result;
    };
    // A line comment goes together with the line ends after it, also when there are two: "a --
    // x\n\nb" gives "a b", its blank being the one before the dashes. A block comment that is
    // never closed reaches to the end of the text.
    const Case cases[] = {
        {"a -- x\r\nb", "a b"},
        {"a/*x*/b", "ab"},
        {"a /* 1 /* 2 */ 3 */b", "a b"},
        {"a -- x\n\nb", "a b"},
        {"a -- x", "a "},
        {"a /* open", "a "},
        {"SELECT '--not', 'a/*b*/c', N'--' -- gone\nFROM t",
         "SELECT '--not', 'a/*b*/c', N'--' FROM t"},
        {"SELECT [a--b], [x/*]]*/], \"c--d\" FROM t", "SELECT [a--b], [x/*]]*/], \"c--d\" FROM t"},
        {"SELECT 'it''s -- here' -- there", "SELECT 'it''s -- here' "},
        {"a - b / c", "a - b / c"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The old content must be gone afterwards: the output is overwritten.
        std::string out = "old";
        DeleteAllComments(c.text, out);
        EXPECT_EQ(out, c.result);
    }
}

TEST(FindSubString, FindsWithAndWithoutCase)
{
    // Positions count one char for each Cyrillic letter: the name starts at 7 and has 6 letters,
    // so after the blank FROM starts at 7 + 6 + 1 = 14.
    const char* text = "SELECT Объект FROM t";
    struct Case
    {
        const char* pattern;
        bool caseSensitive;
        int position;  // -1: not found
    };
    // Case matters for "t" as well: with case it is found at 19, without it the T of SELECT at 5
    // would come first.
    const Case cases[] = {
        {"", true, 0},
        {"Объект", true, 7},
        {"ОБЪЕКТ", true, -1},
        {"ОБЪЕКТ", false, 7},
        {"from", false, 14},
        {"from", true, -1},
        {"t", true, 19},
        {"t x", false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        const char* found = FindSubString(text, c.pattern, c.caseSensitive);
        EXPECT_EQ(found ? static_cast<int>(found - text) : -1, c.position);
    }
    // An empty pattern is found at the start of a text, but an empty text gives null even for an
    // empty pattern.
    EXPECT_EQ(FindSubString("", "", true), nullptr);
    EXPECT_EQ(FindSubString(nullptr, "a", true), nullptr);
}

TEST(WordsReplaceCode, ReplacesWholeWordsOutsideStringsAndComments)
{
    // The pair of nulls ends the table; without it the search would run past the array.
    const CWordReplace table[] = {
        {"and", "AND"}, {"или", "OR"}, {"=", "=="}, {"Go", "GO!"}, {nullptr, nullptr}};
    struct Case
    {
        const char* text;
        bool caseSensitive;
        // Characters that part words in addition to blanks, tabs and line ends. Null means the
        // same as an empty string: no more of them.
        const char* delimiters;
        const char* result;
    };
    // A delimiter is itself looked up as a word. With "=" as one, "a=b" is three words and the
    // middle one is replaced; without it, "a=b" is a single word that is not in the table.
    // Case-sensitive search leaves "go" and replaces "Go".
    const Case cases[] = {
        {"x and y 'and'", false, nullptr, "x AND y 'and'"},
        {"x AND y", false, "", "x AND y"},
        {"x AND y", true, "", "x AND y"},
        {"x ИЛИ y", false, "", "x OR y"},
        {"band and\tand", false, "", "band AND\tAND"},
        {"a=b", false, "=", "a==b"},
        {"a=b", false, "", "a=b"},
        {"a,and,b", false, ",", "a,AND,b"},
        {"x -- and\nand /* and */ \"and\"", false, "", "x -- and\nAND /* and */ \"and\""},
        {"go Go", true, "", "go GO!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The first character must survive, because this function appends to its output, unlike
        // DeleteAllComments.
        std::string out = ">";
        WordsReplaceCode(c.text, table, out, c.caseSensitive, c.delimiters);
        EXPECT_EQ(out, std::string(">") + c.result);
    }
}

}
