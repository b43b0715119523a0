// The cursor, statement and long-column built-ins on the fixture's database, run through the
// library's entry points as a host runs them.
#include "BuiltinsDatabase.h"

#include <testing/TestEnvironment.h>

#include <odbc/CDatabase.h>

namespace {

using namespace ztest;

TEST_F(BuiltinsDatabase, CursorsOpenFetchAndDescribe)
{
    // Mode 0 delivers every column as text, mode 1 by type, so amount can go into the number n.
    // That query has three columns for four variables: s gets nothing and still holds "name" from
    // tcolname. tget0 reads one column of the current row without moving on, and answers 0 for
    // column 0.
    Run("{ number c, r, id, n, k; string s[20], name[40], amount[20], stamp[30];\n"
        "  c = topen(\"select id, name, amount, stamp from zb_rows order by id\", 0);\n"
        "  r = tget(c, s, name, amount, stamp);\n"
        "  put(\"text %d %d [%s] [%s] [%s] [%s]\", c, r, s, name, amount, stamp);\n"
        "  put(\"columns %d types %d %d %d %d size %d null %d\", tcoln(c), tcolt(c, 1),\n"
        "      tcolt(c, 2), tcolt(c, 3), tcolt(c, 4), tcolsz(c, 2), tcolv_null(c, 2));\n"
        "  tcolname(c, 2, s); put(\"name [%s] %d %d\", s, tcolt(c, 5), tcolt(c, 0));\n"
        "  tclose(c);\n"
        "  c = topen(\"select id, name, amount from zb_rows order by id\", 1);\n"
        "  r = tget(c, id, name, n, s);\n"
        "  put(\"typed %d %d %d [%s] %d [%s]\", c, r, id, name, n, s);\n"
        "  name = \"x\"; k = 2; tget0(c, k, name); k = 0;\n"
        "  put(\"tget0 [%s] %d\", name, tget0(c, k, name));\n"
        "  put(\"eot %d\", teot(c));\n"
        "  r = tget(c); r = tget(c);\n"
        "  put(\"count %d then %d eot %d\", tcount(c), tget(c, id), teot(c));\n"
        "  tclose(c);\n"
        "  c = topen(\"select id, name from zb_rows order by id\", 1); name = \"x\";\n"
        "  while (tget(c, id, name) == 1) r = id;\n"
        "  put(\"last %d %d [%s] eot %d\", c, r, name, teot(c));\n"
        "  tclose(c);\n"
        "  put(\"closed %d %d\", tget(c, id), tclose(c));\n"
        "  return 0; }");
    // Number columns are type 1, the string type 2 and the stamp type 3; columns 0 and 5 do not
    // exist and give -1. Counting uses up the rows, so the tget after it finds none. On a closed
    // cursor both tget and tclose show a message and answer -1.
    ExpectShown(Shown(), {"text 0 1 [1] [имя 1] [1.50] [2024-01-02",
                          "columns 4 types 1 2 1 3 size 40 null 0",
                          "name [name] -1 -1",
                          "typed 1 1 1 [имя 1] 1.5 [name]",
                          "tget0 [имя 1] 0",
                          "eot 0",
                          // 10 rows, 3 delivered: the current one is counted again.
                          "count 8 then 0 eot 1",
                          "last 1 10 [] eot 1",
                          "Попытка выполнить tget(1, ...) для неоткрытого курсора",
                          "Попытка выполнить tclose(1) для неоткрытого курсора",
                          "closed -1 -1"});
}

TEST_F(BuiltinsDatabase, CursorSlots)
{
    // Fifteen cursors fit and the sixteenth open gives -1. With all slots closed again, mode 2 is
    // refused, and the other two opens take slots 0 and 1 in the order they are written. These two
    // stay open on purpose: the end of the program names each one with its query.
    Run("{ number c[16], i; i = 0;\n"
        "  while (i < 16) { c[i] = topen(\"select 1\", 0); i = i + 1; }\n"
        "  put(\"sixteenth %d\", c[15]);\n"
        "  i = 0; while (i < 15) { tclose(c[i]); i = i + 1; }\n"
        "  put(\"mode 2 %d; mode 1 %d; mode 0 %d\", topen(\"select 1\", 2),\n"
        "      topen(\"select 1\", 1), topen(\"select 1\", 0));\n"
        "  put(\"bad %d\", topen(\"select * from no_such_table\", 0));\n"
        "  return 0; }");
    // A closed slot of the same mode is taken first; the failed open leaves none.
    ExpectShown(Shown(), {"sixteenth -1", "mode 2 -1; mode 1 0; mode 0 1", "bad -1",
                          "не закрыт курсор (0) для запроса\nselect 1",
                          "не закрыт курсор (1) для запроса\nselect 1"});
}

// Variables bound by address are read when the statement runs again.
TEST_F(BuiltinsDatabase, CursorsBindVariables)
{
    // The statement first runs at the first tget, not at the bind: id becomes 3 after tbind_num,
    // and row 3 arrives. From then on binding is refused with -1, but texec and tfirst run the
    // statement again with the current values. With id 99, texec still succeeds with 1 and tget
    // answers 0.
    Run("{ number c, id, r; string name[40], like[10];\n"
        "  c = topen(\"select name from zb_rows where id = :id\", 1);\n"
        "  put(\"bind %d\", tbind_num(c, \":id\", id));\n"
        "  id = 3; r = tget(c, name); put(\"%d [%s]\", r, name);\n"
        "  put(\"late %d\", tbind_num(c, \":id\", id));\n"
        "  id = 5; texec(c); r = tget(c, name); put(\"%d [%s]\", r, name);\n"
        "  id = 99; put(\"none %d %d\", texec(c), tget(c, name));\n"
        "  tclose(c);\n"
        "  c = topen(\"select count(*) from zb_rows where name like :p\", 1);\n"
        "  tbind_str(c, \":p\", like); like = \"имя%\"; tget(c, r); put(\"like %d\", r);\n"
        "  like = \"имя 2\"; tfirst(c); tget(c, r); put(\"like %d\", r); tclose(c);\n"
        "  c = topen(\"select name from zb_rows where id = :id\", 1);\n"
        "  put(\"cursor %d\", tbind_cursor(c, \":id\", r));\n"
        "  put(\"unbound %d\", tget(c, name)); tclose(c);\n"
        "  return 0; }");
    // The failed tbind_cursor leaves :id without a variable, so the last tget shows a message and
    // answers 0.
    ExpectShown(Shown(), {"bind 0", "1 [имя 3]",
                          "Попытка выполнить tbind_num(0, \":id\",...) для неоткрытого курсора",
                          "late -1", "1 [имя 5]", "none 1 0", "like 9", "like 1",
                          "Функция tbind_cursor(0, \":id\", ...) пока не реализована",
                          "cursor -1", "не связаны переменные", "unbound 0"});
}

// Embedded statements in bind mode and in text mode; a text whose pasted value did not fit
// is never run: the cursor is not opened, the update changes nothing.
TEST_F(BuiltinsDatabase, EmbeddedStatements)
{
    // The first line of the program switches bind mode on. The program without it pastes the
    // values into the statement's text, where quotes inside a value need room of their own; the
    // seven in v are too many.
    Run("//@B+\n"
        "{ number c, id, r; string name[40]; id = 4;\n"
        "  #sql c { select name from zb_rows where id = :id }\n"
        "  Fetch c, name; put(\"bound [%s]\", name); close c;\n"
        "  name = \"новое\"; Update zb_rows set name = :name where id = :id;\n"
        "  return 0; }");
    EXPECT_EQ(Value("SELECT name FROM dbo.zb_rows WHERE id = 4"), "новое");
    Run("{ number c, id; string name[40], v[8]; id = 2;\n"
        "  open c select name from zb_rows where id = :id; Fetch c, name;\n"
        "  put(\"pasted [%s]\", name); close c;\n"
        "  v = \"'''''''\";\n"
        "  open c select name from zb_rows where name = :v; put(\"open %d\", c);\n"
        "  Update zb_rows set name = 'испорчено' where name <> :v;\n"
        "  put(\"update %d\", SQLcode());\n"
        "  return 0; }");
    // Shown covers both runs, as it was not called between them: "bound" is from the first
    // program, the rest from the second.
    ExpectShown(Shown(), {"bound [имя 4]", "pasted [имя 2]",
                          "Слишком много `'` в подстановочной переменной", "open -1",
                          "Слишком много `'` в подстановочной переменной", "update -1"});
    // The condition name <> :v holds for the ordinary names, so an update that ran in spite of the
    // message would leave a count above 0.
    EXPECT_EQ(Value("SELECT count(*) FROM dbo.zb_rows WHERE name = 'испорчено'"), "0");
}

// A cursor bound to variables keeps the machine's memory where it is: the stack may not
// grow under it, and a cursor whose variables' machine has ended reads them no more.
TEST_F(BuiltinsDatabase, BoundCursorsAndTheMachinesMemory)
{
    // Each level of deep keeps 3000 numbers on the stack, so 100 levels force it to grow. The
    // bound cursor forbids that, and the program stops there: no "deep" line with 5050 is shown,
    // and cursor 0 is reported as left open.
    Run("function deep(n) { number big[3000]; big[0] = n; if (n <= 0) return 0;\n"
        "  return deep(n - 1) + big[0]; }\n"
        "{ number c, id; string name[40]; id = 1;\n"
        "  c = topen(\"select name from zb_rows where id = :id\", 1); tbind_num(c, \":id\", id);\n"
        "  put(\"fetched %d\", tget(c, name));\n"
        "  put(\"deep %d\", deep(100));\n"
        "  return 0; }");
    ExpectShown(Shown(), {"fetched 1", "Невозможно увеличить стек, есть открытые курсоры",
                          "не закрыт курсор (0)"});
    // The child returns its cursor's number without closing it, so the cursor outlives the
    // variable id it was bound to.
    AddCode("child", "{ number c, id; id = 2;\n"
                     "  c = topen(\"select name from zb_rows where id = :id\", 1);\n"
                     "  tbind_num(c, \":id\", id); return c; }");
    // Running the orphaned cursor gives -2. The nested program then needs 51 levels of 3000
    // numbers, and the stack grows although that cursor is still open; each level but the last
    // adds 1, which makes 50.
    Run("{ number c, r; string name[40]; c = zexec(\"child\");\n"
        "  r = texec(c); put(\"after the child %d %d\", c, r);\n"
        "  put(\"deep %d\", zexecs(\"function d(n) { number b[3000]; b[0] = n;"
        " if (n <= 0) return 0; return d(n - 1) + 1; } { return d(50); }\"));\n"
        "  tclose(c); return 0; }");
    // The child's variables are gone: the cursor cannot run, and holds nothing back.
    ExpectShown(Shown(), {"after the child 0 -2", "deep 50"});
}

TEST_F(BuiltinsDatabase, OneCallStatements)
{
    // The blanks after the script's closing brace are there to be dropped: getLong must give 13
    // characters, the length of "{ return 1; }".
    HostConnection().ExecuteSQL("INSERT INTO dbo.z_scripts (name, prjname, prog) VALUES "
                                "('программа', '.', '{ return 1; }    ');"
                                "UPDATE dbo.zb_long SET txt = 'значение'",
                                odbc::TextDialect::Native);
    // Two columns go into four variables, so c and d keep their old text. A query without a row
    // gives 1403. A bare name makes getLong read a script's text; otherwise the path is table,
    // column, key column and key value. The result is cut to the string or to the limit given,
    // whichever is shorter: 7 characters in e, 4 in c.
    Run("{ string a[40], b[20], c[10], d[10], e[7]; number x, r; c = \"прежнее\"; d = c;\n"
        "  r = SelectInto(\"select name, amount from zb_rows where id = 2\", a, x, c, d);\n"
        "  put(\"into %d [%s] %d [%s] [%s]\", r, a, x, c, d);\n"
        "  put(\"none %d\", SelectInto(\"select name from zb_rows where id = 0\", a));\n"
        "  put(\"text %d\", SelectInto(\"select 1\"));\n"
        "  r = DO_SQLFUNC(b, \"count(*) + 1\"); put(\"func %d [%s]\", r, b);\n"
        "  r = getLong(\"программа\", a, 100); put(\"long %d [%s]\", r, a);\n"
        "  r = getLong(\"zb_long/txt/id/k1\", e, 100); put(\"cut %d [%s]\", r, e);\n"
        "  r = getLong(\"zb_long/txt/id/k1\", c, 4); put(\"most %d [%s]\", r, c);\n"
        "  r = getLong(\"zb_long/txt/id/k77\", a, 100); put(\"missing %d [%s]\", r, a);\n"
        "  r = getLong(\"zb_rows/name;drop table zb_rows/id/3\", a, 100); put(\"name %d\", r);\n"
        "  r = updateLong(\"zb_long/txt/id/k1\", a, 0); put(\"nothing %d\", r);\n"
        "  DO_SQL(\"update zb_rows set amount = amount where id = 1\");\n"
        "  put(\"status %d\", SQLerrm(a) * 10 + strlen(a));\n"
        "  return 0; }");
    // A missing key gives 0 and empties the string, while a column name that is not a plain name
    // is refused with -1 before any SQL. The last line packs two results: 0 means that both the
    // code and the message length are 0.
    ExpectShown(Shown(), {"into 0 [имя 2] 3 [прежнее] [прежнее]", "none 1403", "text 0",
                          "func 0 [2]", "long 13 [{ return 1; }]", "cut 7 [значени]",
                          "most 4 [знач]",
                          "missing 0 []", "getLong: недопустимое имя \"name;drop table zb_rows\"",
                          "name -1", "nothing 0", "status 0"});
    // All ten rows are still there, so the "drop table" inside the column name was not run.
    EXPECT_EQ(Value("SELECT count(*) FROM dbo.zb_rows"), "10");
    // A failed DO_SQL answers 1 itself; SQLcode and SQLerrm then both give -1, and SQLerrm fills
    // in the message, which names the table.
    Run("{ string a[200]; number r; r = DO_SQL(\"delete from no_such_table\");\n"
        "  put(\"do %d %d %d\", r, SQLcode(), SQLerrm(a)); put(\"[%s]\", a); return 0; }");
    const std::string shown = Shown();
    ExpectShown(shown, {"do 1 -1 -1", "[", "no_such_table"});
    // A failed DO_SQLFUNC empties its string: the "x" put there before is gone.
    Run("{ string b[20]; number r; b = \"x\"; r = DO_SQLFUNC(b, \"no_such_column\");"
        " put(\"failed %d [%s]\", r, b); return 0; }");
    ExpectShown(Shown(), {"failed -1 []"});
}

// 100,000 bytes in and out of a long column: a binary column takes the long value form with
// its 4-byte length, a text column the text itself.
TEST_F(BuiltinsDatabase, LongColumnsRoundTrip)
{
    // Each run of 256 bytes holds all byte values, zero among them, and i / 256 shifts every run
    // against the one before. A value cut at a zero byte, or a piece stored in the wrong place,
    // would therefore show.
    std::string binary(100000, '\0');
    for (std::size_t i = 0; i < binary.size(); ++i)
        binary[i] = static_cast<char>((i * 7 + i / 256) & 0xFF);
    std::string textValue;
    while (textValue.size() < 100000)
        textValue += "Съешь же ещё этих мягких французских булок. ";
    // Cutting at a byte cannot split a letter here, as a letter takes one byte; the database
    // counts 100000 characters below for these 100000 bytes.
    textValue.resize(100000);
    testsupport::TemporaryFolder folder;
    const std::string in = folder.Path() + "in.bin";
    const std::string out = folder.Path() + "out.bin";
    for (const auto& [column, value] : {std::pair<std::string, std::string>{"bin", binary},
                                        std::pair<std::string, std::string>{"txt", textValue}}) {
        SCOPED_TRACE(column);
        testsupport::WriteFile(in, value);
        // The value travels through files because a program's text could not carry its zero bytes.
        // The strings have one character more than the value is long.
        Run("string b[100001], t[100001];\n"
            "{ number h, n, m, k;\n"
            "  h = fopen(" + Quoted(in) + ", \"rb\"); n = fread_str(h, 22, b, 100000);"
            " fclose(h);\n"
            "  m = updateLong(\"zb_long/" + column + "/id/k1\", b, 100000);\n"
            "  k = getLong(\"zb_long/" + column + "/id/k1\", t, 100000);\n"
            "  h = fopen(" + Quoted(out) + ", \"wb\"); fwrite_str(h, t, k); fclose(h);\n"
            "  put(\"long %d %d %d\", n, m, k); return 0; }");
        ExpectShown(Shown(), {"long 100000 100000 100000"});
        // Compared inside EXPECT_TRUE, so that a mismatch does not print both values of 100,000
        // bytes.
        EXPECT_TRUE(testsupport::ReadFile(out) == value) << "what went in came out";
    }
    // Six bytes stand before the value: ff ff and a length, low byte first. a6 86 01 00 is 0x186A6
    // = 100006, so the length counts the six bytes too. The text column has no such prefix.
    EXPECT_EQ(Value("SELECT octet_length(bin) FROM dbo.zb_long"), "100006");
    EXPECT_EQ(Value("SELECT encode(substring(bin from 1 for 6), 'hex') FROM dbo.zb_long"),
              "ffffa6860100");
    EXPECT_EQ(Value("SELECT length(txt) FROM dbo.zb_long"), "100000");
    EXPECT_EQ(Value("SELECT substring(txt from 1 for 5) FROM dbo.zb_long"), "Съешь");
    // Neither a negative length nor a key column that is not a plain name may touch the row, so
    // the length checked afterwards is unchanged.
    Run("{ string s[10]; return updateLong(\"zb_long/txt/id/k1\", s, -5)"
        " + updateLong(\"zb_long/txt/id;--/k1\", s, 3); }");
    EXPECT_EQ(Value("SELECT length(txt) FROM dbo.zb_long"), "100000");
}

}
