// Field attributes, hints, idle texts and hot keys on a repository clone.
#include "ShellApp.h"

#include <interpreter/sField.h>
#include <interpreter/sFieldsManager.h>
#include <interpreter/sSqlManager.h>
#include <odbc/CDBException.h>
#include <quorkit/CHotKeyArray.h>
#include <shell/CFieldAttrib_Rec.h>
#include <text/CaseRules.h>
#include <testing/ModalDriver.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Each test gets its own ShellApp, built as a member before SetUp runs, so the rows are seeded
// while the application already exists. Tests read the texts through app and change rows through
// ShellApp::Outside.
class Attributes : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The type_attrib numbers are character codes: 72 is 'H' and 77 is 'M', the letters the
        // tests ask for. Field 'Имя' has H in languages 1 and 2 but M in language 1 alone, 'Город'
        // has languages 0 and 1, 'Код' just 5. A text starting with '+' refers to another field,
        // and the one of 'Пусто' names a field that has no row.
        ShellApp::Outside(
            "DELETE FROM dbo.x$attribtext; DELETE FROM dbo.x$attrib; "
            "DELETE FROM dbo.x$attribtable; DELETE FROM dbo.xdesignerstrings WHERE id_string > 1000;"
            "INSERT INTO dbo.x$attribtable (id_table, name_table) VALUES (1, 'Клиенты');"
            "INSERT INTO dbo.x$attrib (id_attrib, id_table, field_name, type_attrib) VALUES "
            "(1, 1, 'Имя', 72), (2, 1, 'Имя', 77), (3, 1, 'Город', 72), (4, 1, 'Код', 72),"
            "(5, 1, 'Копия', 72), (6, 1, 'Пусто', 72);"
            "INSERT INTO dbo.x$attribtext (id_attrib, id_language, text_attrib) VALUES "
            "(1, 1, 'Имя клиента'), (1, 2, 'Client name'), (2, 1, '!!!'), "
            "(3, 0, 'Город (общий)'), (3, 1, 'Город'), (4, 5, 'чужой язык'), "
            "(5, 1, '+Клиенты.Имя'), (6, 1, '+Клиенты.Нет')");
    }
    // A null answer becomes "(none)", because building a std::string from a null pointer is
    // undefined. It also lets a missing attribute be told from an empty text.
    std::string Attribute(const char* reference, char letter)
    {
        const char* text = app.GetAttrib(reference, letter, nullptr, nullptr);
        return text ? text : "(none)";
    }
    // Statement counter of the thread connection. Tests take it before and after a call: an equal
    // count means a cached answer, a higher one means the database was asked.
    std::uint64_t Requests() { return app.GetThreadConnectPtr()->GetRequestCount(); }

    ShellApp app;
};

TEST_F(Attributes, TheAskedLanguageWinsAndLanguagesZeroAndOneServeTheRest)
{
    sRuntimeHost::s_language = 2;
    EXPECT_EQ(Attribute("клиенты.имя", 'H'), "Client name");
    // Language 2 is asked for, but M of this field has a row in language 1 alone, so that row
    // answers.
    EXPECT_EQ(Attribute("КЛИЕНТЫ.ИМЯ", 'M'), "!!!") << "language 1 serves where 2 has none";
    EXPECT_EQ(Attribute("Клиенты.Город", 'H'), "Город") << "1 wins over 0";
    EXPECT_EQ(Attribute("Клиенты.Код", 'H'), "(none)") << "another language never counts";
    // The stored text '+Клиенты.Имя' is a row of language 1, yet the field it names is looked up
    // in language 2, so the result is "Client name" and not "Имя клиента".
    EXPECT_EQ(Attribute("Клиенты.Копия", 'H'), "Client name") << "a + reference";
    // The reference leads to a field without attributes. The result is then null, not the raw text
    // '+Клиенты.Нет'.
    EXPECT_EQ(Attribute("Клиенты.Пусто", 'H'), "(none)");

    // Taken once the table's fields have been read. The lookups up to the next comparison spell
    // the name in other cases and must still hit the cache.
    const std::uint64_t before = Requests();
    EXPECT_EQ(Attribute("клиенты.ИМЯ", 'H'), "Client name");
    sFieldAttrib* record = nullptr;
    // The letter 0xFF goes with the last argument, which hands back the field's whole record.
    // Single letters are then picked from it without another lookup.
    app.GetAttrib("клиенты.имя", static_cast<char>(0xFF), nullptr, nullptr, &record);
    ASSERT_NE(record, nullptr);
    EXPECT_STREQ(record->GetAttrib('M'), "!!!");
    EXPECT_EQ(Requests(), before) << "answered from the cache";
    EXPECT_EQ(Attribute("Нет.Поля", 'H'), "(none)");
    const std::uint64_t afterAbsent = Requests();
    EXPECT_GT(afterAbsent, before);
    EXPECT_EQ(Attribute("Нет.Поля", 'H'), "(none)");
    EXPECT_EQ(Requests(), afterAbsent) << "a table without attributes is read once";

    // A table name alone drops the table, which is read again.
    EXPECT_EQ(Attribute("Клиенты", 'H'), "(none)");
    EXPECT_EQ(Attribute("Клиенты.Имя", 'H'), "Client name");
    // The repeated absent lookup left the count at afterAbsent, so any growth comes from the two
    // calls just above.
    EXPECT_GT(Requests(), afterAbsent);
}

// The recordset the loader reads through, with each part of its filter.
TEST_F(Attributes, TheAttributeRecordsetFiltersByTableFieldLetterAndLanguage)
{
    using Rows = std::vector<std::string>;
    struct Case
    {
        const char* what;
        const char* table;
        const char* field;
        // 255 lets every letter through, as -1 does for languages: the first case gets both H and
        // M rows.
        std::uint8_t letter;
        std::int32_t language;
        Rows rows;   // field, letter, language, text
    };
    // The recordset returns all candidate rows and leaves the choice between languages to its
    // caller, so 'Город' asked in language 2 yields both 0 and 1. In the last case the name, put
    // between quotes as it stands, would read 'Клиенты' OR ''='', which is true for every row. An
    // empty result shows that it was compared as one value.
    const Case cases[] = {
        {"one field", "клиенты", "ИМЯ", 255, -1,
         {"Имя H 1 Имя клиента", "Имя H 2 Client name", "Имя M 1 !!!"}},
        {"one letter of a field", "Клиенты", "Имя", 'M', -1, {"Имя M 1 !!!"}},
        {"a language with 0 and 1", "Клиенты", "Город", 255, 2,
         {"Город H 0 Город (общий)", "Город H 1 Город"}},
        {"a language of its own", "Клиенты", "Код", 255, 5, {"Код H 5 чужой язык"}},
        {"no other language", "Клиенты", "Код", 255, 2, {}},
        {"a quote in a name is a value", "Клиенты' OR ''='", nullptr, 255, -1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CFieldAttrib_Rec record(app.GetThreadConnectPtr());
        // The filter has to be set before Open, which builds and sends the statement from it.
        record.SetAttribFilter(c.table, c.language, c.field, c.letter);
        Rows rows;
        ASSERT_NO_THROW(record.Open(CRecordset::forwardOnly, nullptr,
                                    CRecordset::readOnly | CRecordset::executeDirect));
        for (; !record.IsEOF(); record.MoveNext()) {
            EXPECT_EQ(record.m_strNameTable, "Клиенты");
            // The cast turns the stored number into its letter, 72 into H, so a row reads "Имя H 1
            // Имя клиента".
            rows.push_back(record.m_strFieldName + " " + static_cast<char>(record.m_nTypeAttrib)
                           + " " + std::to_string(record.m_nIdLanguage) + " "
                           + record.m_strTextAttrib);
        }
        // Row order is not part of these cases. Sorting makes the comparison independent of it,
        // and the expected lists are written in sorted order.
        std::sort(rows.begin(), rows.end());
        EXPECT_EQ(rows, c.rows);
    }
    // All fields of a table, the highest language first within a field.
    CFieldAttrib_Rec record(app.GetThreadConnectPtr());
    record.SetAttribFilter("Клиенты");
    record.Open(CRecordset::forwardOnly, nullptr, CRecordset::readOnly);
    Rows order;
    for (; !record.IsEOF(); record.MoveNext())
        if (record.m_strFieldName == "Имя")
            order.push_back(std::to_string(record.m_nIdLanguage));
    // 'Имя' has three texts: H in languages 2 and 1, M in language 1. Checking the first row and
    // the count leaves the order of the two language 1 rows open.
    EXPECT_EQ(order.front(), "2");
    EXPECT_EQ(order.size(), 3u);
}

TEST_F(Attributes, AnEnglishRuntimeOfLanguageOneAndStoredAttributes)
{
    sRuntimeHost::s_language = 1;
    EXPECT_EQ(Attribute("клиенты.имя", 'H'), "Имя клиента");
    EXPECT_EQ(Attribute("Клиенты.Город", 'H'), "Город");
    // The field has no row in the seed and is stored in lower case, then found under a capitalised
    // name.
    app.StoreAttrib("клиенты.новое", 'V', "1,2,3");
    EXPECT_EQ(Attribute("Клиенты.Новое", 'V'), "1,2,3");
    // Letter 0 with an empty text drops what was stored for this field, here its V. The empty
    // reference further down does the same for the whole cache.
    app.StoreAttrib("клиенты.новое", 0, "");
    EXPECT_EQ(Attribute("Клиенты.Новое", 'V'), "(none)");
    app.StoreAttrib("", 0, "");
    EXPECT_EQ(Attribute("Клиенты.Имя", 'H'), "Имя клиента") << "read again after clearing";
    EXPECT_EQ(Attribute("1 + 2", 'H'), "(none)") << "an expression has no attributes";
}

TEST_F(Attributes, ADatabaseErrorStopsAttributeReadsUntilTheNextHint)
{
    // In a name of three parts the first is taken as a database. This one cannot be read, and the
    // error sets bit 0x80000.
    EXPECT_EQ(Attribute("другая_база.Счета.Сумма", 'H'), "(none)");
    EXPECT_TRUE(sRuntimeHost::m_flags & 0x80000);
    EXPECT_EQ(Attribute("Клиенты.Имя", 'H'), "(none)") << "no reads while the bit is set";
    std::string text;
    // Called for its side effect of clearing the bit, so the result is ignored. The same field
    // that gave "(none)" a moment ago is then read normally.
    CLaunchpadApp::GetHint(text, 5, 0, false);
    EXPECT_FALSE(sRuntimeHost::m_flags & 0x80000);
    EXPECT_EQ(Attribute("Клиенты.Имя", 'H'), "Имя клиента");

    // The error bit must be clear at this point, as the GetHint call left it. Otherwise no read
    // would take place and there would be no error to report.
    sRuntimeHost::m_trace |= 0x20;
    testsupport::ModalDriver driver;
    driver.AnswerMessageBox(IDOK);
    EXPECT_EQ(Attribute("третья_база.Склад.Остаток", 'H'), "(none)");
    EXPECT_EQ(driver.MessageBoxes().size(), 1u) << "reported with trace bit 0x20";
}

TEST_F(Attributes, ADatabaseNameIsOneNameInTheAttributeQuery)
{
    // Blanks end a reference and SQL's delimiters make it an expression, but tabs pass:
    // a name that, spliced in as it stands, makes the query read this database's table.
    std::string current = app.GetThreadConnectPtr()->GetDatabaseName();
    text::MakeLower(current);
    // PostgreSQL accepts the keyword ONLY before a table name, so the unquoted text would mean
    // "only" plus a valid name in the current database. Quoted, it is a single database name that
    // does not exist.
    const std::string reference = "only\t" + current + ".Клиенты.Имя";
    sRuntimeHost::s_language = 1;
    EXPECT_EQ(Attribute(reference.c_str(), 'H'), "(none)");
    // "(none)" alone could also come from a query that ran and found nothing. The bit shows that
    // the query failed.
    EXPECT_TRUE(sRuntimeHost::m_flags & 0x80000) << "no database of that name";
}

TEST_F(Attributes, AQuerysColumnsTakeTheAttributesStoredForTheirTable)
{
    ShellApp::Outside(
        "CREATE TABLE dbo.attr_goods (code integer, title varchar(20));"
        "INSERT INTO dbo.attr_goods VALUES (1, 'Стол');"
        "INSERT INTO dbo.x$attribtable (id_table, name_table) VALUES (2, 'attr_goods');"
        "INSERT INTO dbo.x$attrib (id_attrib, id_table, field_name, type_attrib) VALUES "
        "(7, 2, 'title', 77), (8, 2, 'code', 72);"
        "INSERT INTO dbo.x$attribtext (id_attrib, id_language, text_attrib) VALUES "
        "(7, 1, 'x12'), (8, 1, 'Код товара')");
    sSqlManager* connection = app.GetFirstConnect();
    ASSERT_NE(connection, nullptr);
    // The columns are named dbo.attr_goods.code and .title: "dbo" is the schema here.
    std::string script = "STABLE @g SELECT code, title, title [x3] FROM dbo.attr_goods; "
                         "ALIAS heading = @g.code[H]";
    EXPECT_EQ(connection->sqlPrepare(script.data(), true), -221);
    // The column names have three parts, like the database names in the error test. A clear bit
    // shows that "dbo" was not taken for a database.
    EXPECT_FALSE(sRuntimeHost::m_flags & 0x80000);
    sFieldsManager* goods = sRuntimeHost::findsFieldsManager("@g");
    ASSERT_NE(goods, nullptr);
    EXPECT_STREQ(goods->GetsField(0)->GetFldName(), "dbo.attr_goods.code");
    // 'code' has just an H attribute, so its mask stays empty, while 'title' takes "x12" from its
    // M attribute.
    EXPECT_STREQ(goods->GetsField(0)->GetFldMask(), "");
    EXPECT_STREQ(goods->GetsField(1)->GetFldMask(), "x12");
    EXPECT_STREQ(goods->GetsField(2)->GetFldMask(), "x3") << "the query's own mask wins";
    EXPECT_STREQ(app.GetText("HEADING", nullptr), "Код товара");
}

TEST_F(Attributes, HintsAreReadOnceAbsentOnesToo)
{
    // The ids lie above 1000, the range SetUp deletes. Hint 1002 has two parts under the context
    // O'Brien and one under another context, which must not be mixed in.
    ShellApp::Outside("INSERT INTO dbo.xdesignerstrings (kind, id_string, context, id_part, "
                      "id_language, text) VALUES (1, 1001, '', 0, 1, 'Подсказка'),"
                      "(3, 1002, 'O''Brien', 1, 1, 'Часть 1. '),"
                      "(3, 1002, 'O''Brien', 2, 1, 'Часть 2.'),"
                      "(3, 1002, 'другой', 1, 1, 'Чужая')");
    std::string text;
    const std::uint64_t before = Requests();
    EXPECT_TRUE(CLaunchpadApp::GetHint(text, 1001, 1, false));
    EXPECT_EQ(text, "Подсказка");
    EXPECT_FALSE(CLaunchpadApp::GetHint(text, 1099, 1, false));
    const std::uint64_t read = Requests();
    EXPECT_GT(read, before);
    // Emptied so that the next comparison proves the cached call filled the text itself.
    text.clear();
    EXPECT_TRUE(CLaunchpadApp::GetHint(text, 1001, 1, false));
    EXPECT_EQ(text, "Подсказка");
    EXPECT_FALSE(CLaunchpadApp::GetHint(text, 1099, 1, false));
    EXPECT_EQ(Requests(), read) << "repeated hints send no statement";
    EXPECT_TRUE(CLaunchpadApp::GetHint(text, 1001, 1, true));
    EXPECT_GT(Requests(), read) << "skipping the cache reads again";

    // The text argument works both ways: it carries the context in and the hint out. The parts
    // come back joined in id_part order, and the quote in the context must not break the query.
    text = "O'Brien";
    EXPECT_TRUE(CLaunchpadApp::GetHint(text, 1002, 3, false));
    EXPECT_EQ(text, "Часть 1. Часть 2.");

    EXPECT_FALSE(CLaunchpadApp::GetHint(text, 0xFFFF, 1, false));
    EXPECT_FALSE(CLaunchpadApp::GetHint(text, 0, 1, false));
    CLaunchpadApp::SetHint(77, "Из диалога");
    EXPECT_TRUE(CLaunchpadApp::GetHint(text, 77, 0, false));
    EXPECT_EQ(text, "Из диалога");
    EXPECT_FALSE(CLaunchpadApp::GetHint(text, 78, 0, false)) << "kind 0 lives in the cache only";
    // The bit silences even hint 1001, which was answered from the cache before.
    sRuntimeHost::m_trace |= 0x4000;
    EXPECT_FALSE(CLaunchpadApp::GetHint(text, 1001, 1, false)) << "hints are off";
    app.SetResourceDB(true);
    sRuntimeHost::m_trace = 0;
    // Counted after SetResourceDB, so statements sent by that call cannot pass for the hint's own
    // read.
    const std::uint64_t afterReset = Requests();
    EXPECT_TRUE(CLaunchpadApp::GetHint(text, 1001, 1, false));
    EXPECT_GT(Requests(), afterReset) << "a new repository empties the cache";
}

TEST_F(Attributes, IdleTextsRunAtMultiplesOfTheIdlePeriod)
{
    ShellApp::Outside("CREATE TABLE IF NOT EXISTS dbo.idle_runs (n integer)");
    EXPECT_EQ(app.QueueIdleProc("INSERT INTO dbo.idle_runs VALUES (1)", false), 0);
    EXPECT_EQ(app.QueueIdleProc("INSERT INTO dbo.idle_runs VALUES (2)", false), 1);
    // One text runs per call at a multiple of 50, so count 0 runs the first and leaves the second
    // queued.
    EXPECT_FALSE(app.DoIdleProc(0)) << "no standing text";
    EXPECT_EQ(ShellApp::OutsideValue("SELECT string_agg(n::text, ',') FROM dbo.idle_runs"), "1");
    // Counts 1 to 49 run nothing and return true. The second text is still waiting afterwards and
    // goes at 50.
    for (int count = 1; count < 50; ++count)
        EXPECT_TRUE(app.DoIdleProc(count));
    EXPECT_EQ(app.IdleQueue().size(), 1u);
    app.DoIdleProc(50);
    EXPECT_TRUE(app.IdleQueue().empty());
    EXPECT_EQ(ShellApp::OutsideValue("SELECT string_agg(n::text, ',' ORDER BY n) FROM "
                                     "dbo.idle_runs"), "1,2");

    // Queued with true, the text stands: it stays in the queue after running. Counts 100 and 150
    // each run it, which gives two rows.
    app.QueueIdleProc("INSERT INTO dbo.idle_runs VALUES (3)", true);
    EXPECT_TRUE(app.DoIdleProc(100));
    EXPECT_TRUE(app.DoIdleProc(150));
    EXPECT_EQ(ShellApp::OutsideValue("SELECT count(*) FROM dbo.idle_runs WHERE n = 3"), "2");
    testsupport::ModalDriver driver;
    driver.AnswerMessageBox(IDOK);
    app.QueueIdleProc("INSERT INTO dbo.no_such_table VALUES (1)", true);
    EXPECT_TRUE(app.DoIdleProc(200));
    EXPECT_FALSE(app.DoIdleProc(250)) << "a failing standing text is dropped";
}

TEST(HotKeys, KeyWordsAndTheTwoLayouts)
{
    CLaunchpadApp app;
    // The low byte is the key, 0x41 for 'A'. The high byte holds the modifiers as pairs of bits:
    // 0x0F fills two pairs, Ctrl and Alt, which FindCommand takes as 8 | 16. In 0x3070 the key is
    // 0x70 and 0x30 fills the pair for Shift, passed as 4.
    app.AddKey(0x0F41, 3900);
    EXPECT_EQ(app.HotKeys().FindCommand('A', 8 | 16), 3900u) << "Ctrl+Alt+A";
    app.AddKey(0x0F41, 3901);
    EXPECT_EQ(app.HotKeys().FindCommand('A', 8 | 16), 3901u) << "the binding is replaced";
    EXPECT_EQ(app.HotKeys().size(), 1u);
    app.AddKey(0x3070, 3902);
    EXPECT_EQ(app.HotKeys().FindCommand(0x70, 4), 3902u) << "Shift+F1";
    // 0x01 sets half a pair, so this binds plain 'A' next to the Ctrl+Alt+A binding instead of
    // replacing it.
    app.AddKey(0x0141, 3903);
    EXPECT_EQ(app.HotKeys().FindCommand('A', 0), 3903u) << "one bit of a pair is no modifier";

    // Virtual key codes with the character the same key gives in the Russian layout: the Q key
    // carries Й, and 0xDB, the left bracket key, carries Х. Digits and the space are the same in
    // both layouts.
    const std::pair<std::uint32_t, const char*> keys[] = {
        {'Q', "Й"}, {'P', "З"}, {0xDB, "Х"}, {0xDD, "Ъ"}, {'A', "Ф"}, {0xBA, "Ж"},
        {0xDE, "Э"}, {'Z', "Я"}, {0xBC, "Б"}, {0xBE, "Ю"}, {'1', "1"}, {' ', " "}};
    for (const auto& [key, character] : keys) {
        SCOPED_TRACE(character);
        // Where char is signed, a byte above 0x7F is negative and would not equal the returned
        // number without the cast.
        EXPECT_EQ(CLaunchpadApp::sMapVirtualKey(key, 2),
                  static_cast<unsigned char>(character[0]));
    }
    EXPECT_EQ(CLaunchpadApp::sMapVirtualKey(0, 2), 0u);
    // 'Q' maps to a letter with map type 2, so the zero here comes from the type and not from the
    // key.
    EXPECT_EQ(CLaunchpadApp::sMapVirtualKey('Q', 0), 0u);
}

}
