// The text form of dialogs and browsers: whole objects against their stored forms byte for
// byte, the number and reference formats, the link text's cut, the order of lookups and
// their leading fields, and the warnings about descriptions that cannot be read back.
#include <admin/DynamicResourceText.h>

#include <stockroom/BRBrowserForm.h>
#include <stockroom/BRDialogForm.h>
#include <stockroom/BRProcForm.h>
#include <stockroom/BRType.h>
#include <stockroom/RIDlgFieldForm.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <sstream>

namespace {

// Builds dialog and browser records in memory, turns them into text with
// admin::WriteDynamicResourceText, and compares the result with stored files, single expected
// items or lists of warnings. The builders give fields predictable names and rectangles, Write
// returns the text and can collect the warnings, and ItemOf cuts out the line of a lone field.
// Field numbers start at 0 in the record, while links and the numbers in warnings start at 1: link
// 3 means the field numbered 2. Many of the expected values rest on that difference.
BRDialogForm Dialog()
{
    BRDialogForm dialog;
    dialog.m_objectType = BRTypeDialog;
    return dialog;
}

std::string Golden(const char* name)
{
    // Binary mode keeps the CR LF pairs as they are on disk, which a comparison byte for byte
    // needs. A file that cannot be opened fails the test and yields an empty text.
    std::ifstream file(std::string(QUOR_GOLDEN_DIR "/") + name, std::ios::binary);
    EXPECT_TRUE(file.good()) << name;
    return std::string(std::istreambuf_iterator<char>(file), {});
}

template <class Field>
Field& Add(BRDialogForm& dialog, std::uint32_t flags, std::int32_t number, archive::Rect rect = {})
{
    auto field = std::make_unique<Field>();
    field->m_flags = flags;
    field->m_fieldNumber = number;
    field->m_rect = rect;
    // The reference is taken before the pointer moves into the list. It stays valid when the list
    // grows later, because the vector moves the pointers and not the fields.
    Field& added = *field;
    dialog.m_fields.push_back(std::move(field));
    return added;
}

// The rectangle follows from the number, so items can be predicted: number 4 gives {10, 90, 200,
// 108}, which is written as (10, 90, 190, 18).
RIDInputLineForm& Input(BRDialogForm& dialog, std::int32_t number, std::int32_t inputOptions = 0,
                        std::int32_t link = 0)
{
    auto& field = Add<RIDInputLineForm>(dialog, RIDlgFieldForm::KindInputLine, number,
                                        {10, 10 + number * 20, 200, 28 + number * 20});
    field.m_inputOptions = inputOptions;
    // One member serves two purposes: for a lookup it is the link to the leading field, counted
    // from 1, and for a memo its size, such as the 4000 used below.
    field.m_linkOrSize = link;
    field.m_fieldName = "f" + std::to_string(number);
    return field;
}

// A dialog with a field of every kind the text form writes, and one it does not.
BRDialogForm EveryFieldDialog()
{
    BRDialogForm dialog = Dialog();
    dialog.m_objectName = "Заказ";
    dialog.m_windowRect = {5, 6, 405, 306};
    dialog.m_windowOptions = 0x1A;
    dialog.m_menuName = "ЗаказМеню";
    dialog.m_statusLineName = "Строка";
    dialog.m_title = "Заказ клиента";
    // Text 3 has white space around it and text 4 nothing else, so the stored form also covers
    // trimming and leaving out.
    dialog.m_windowTexts = {{1, "SELECT * FROM orders"}, {3, "  UPDATE orders SET a = 1\r\n"},
                            {4, " \r\n\t"}, {5, "INSERT INTO orders DEFAULT VALUES"},
                            {6, "qbe"}, {7, "LET x = 1"}, {8, "END"}, {10, "init();"},
                            {11, "tab();"}, {12, "directive"}};
    auto& label = Add<RIDStaticTextForm>(dialog, RIDlgFieldForm::KindStaticText, 0, {1, 2, 51, 22});
    label.m_text = "Клиент";
    label.m_options = 0x10;
    Add<RIDRectForm>(dialog, RIDlgFieldForm::KindRect, 1, {0, 0, 300, 100}).m_options = 0x3;
    auto& client = Input(dialog, 2);
    client.m_properties = {{1, "Имя"}, {2, "SELECT name FROM clients"}};
    client.m_labelOptions = 0x2;
    client.m_labelRect = {10, 50, 60, 68};
    client.m_hint = "Имя клиента";
    // Link 3 points to field number 2, the client above. That field stands earlier and has no link
    // of its own, so it is written after this lookup.
    auto& lookup = Input(dialog, 3, RIDInputLineForm::InputLookup, 3);
    lookup.m_properties = {{1, "Город"}, {2, "SELECT id, city FROM cities"}};
    lookup.m_drawOrMemoOptions = 2;
    lookup.m_data = 1;
    auto& byName = Input(dialog, 4, RIDInputLineForm::InputLookup, 9);
    byName.m_flags |= RIDlgFieldForm::FlagBoundByName;
    // Bound by name, the lookup is written with its third text, city, as the link, and the 9 does
    // not appear.
    byName.m_fieldName = "city_id";
    byName.m_properties = {{1, "Код"}, {2, "SELECT id FROM cities"}, {3, "city"}};
    // Numbers from 20000 on belong to a memo table, where 20000 is written as MEMO+0, so this one
    // becomes MEMO+1.
    auto& memo = Input(dialog, 20001);
    memo.m_flags |= RIDlgFieldForm::FlagMemo;
    memo.m_linkOrSize = 4000;
    memo.m_drawOrMemoOptions = 0x40;
    memo.m_properties = {{1, "Заметка"}, {3, "SELECT note FROM notes"}};
    memo.m_hint = "Текст";
    auto& radio = Input(dialog, 6, RIDInputLineForm::InputRadioGroup);
    radio.m_properties = {{1, "Вид"}, {2, "Опт;Розница"}};
    auto& checks = Input(dialog, 7, RIDInputLineForm::InputCheckGroup);
    checks.m_properties = {{1, "Флаги"}, {2, "Срочно"}};
    auto& browser = Add<RIDImplantForm>(dialog, RIDlgFieldForm::KindImplant, 8, {0, 200, 300, 300});
    browser.m_fieldName = "Строки";
    browser.m_options = 0x100;
    auto& buttons = Add<RIDImplantForm>(dialog, RIDlgFieldForm::KindImplant, 9, {0, 300, 300, 330});
    buttons.m_implantKind = RIDImplantForm::ImplantButtons;
    buttons.m_fieldName = "Кнопки";
    auto& inner = Add<RIDImplantForm>(dialog, RIDlgFieldForm::KindImplant, 10, {0, 330, 300, 400});
    inner.m_implantKind = RIDImplantForm::ImplantDialog;
    inner.m_fieldName = "Адрес";
    Add<RIDImplantForm>(dialog, RIDlgFieldForm::KindImplant, 11).m_implantKind = 1;
    auto& tabs = Add<RIDTabForm>(dialog, RIDlgFieldForm::KindTab, 12, {0, 400, 300, 420});
    tabs.m_properties = {{1, "Общие;Доп"}, {2, "tabs();"}};
    tabs.m_count = 2;
    auto& split = Add<RIDSplitForm>(dialog, RIDlgFieldForm::KindSplit, 13, {0, 420, 300, 600});
    // A splitter's lists are keyed from 0, while the other fields here keep their first text under
    // 1.
    split.m_properties = {{0, "Левый"}, {1, "Правый"}};
    split.m_count = 2;
    auto& control = Add<RIDActiveXForm>(dialog, RIDlgFieldForm::KindActiveX, 14, {20, 30, 120, 80});
    control.m_properties = {{1, "Календарь"}, {2, "Cal.Control"}};
    control.m_options = 0x4;
    control.m_controlRect = {20, 10, 120, 28};
    return dialog;
}

BRBrowserForm Browser()
{
    BRBrowserForm browser;
    browser.m_objectType = BRTypeBrowser;
    browser.m_objectName = "Клиенты";
    browser.m_windowRect = {0, 0, 800, 600};
    browser.m_windowOptions = 0x8008;
    browser.m_listOptions = 0x3;
    browser.m_secondOptions = 0x6C1;
    browser.m_dialogName = "Клиент";
    browser.m_menuName = "МенюКлиентов";
    browser.m_statusLineName = "Строка";
    browser.m_treeWidth = 120;
    browser.m_title = "Клиенты";
    // Text 2 has a semicolon outside any brackets or quotes; CutAtTopLevelSemicolon would leave
    // "id = :id" of it.
    browser.m_windowTexts = {{1, "SELECT * FROM clients"}, {2, "id = :id; ORDER BY name"},
                             {3, "top"}, {4, "bottom"}, {5, "end"}, {6, "menu"},
                             {9, "init();"}, {10, "tab();"}, {11, "view"}};
    browser.m_columns = {{0x1, 150, "Имя"}, {0x20, 80, "Город"}};
    return browser;
}

// Meant for forms that have a text form, since a false result fails the test. Without a list to
// fill, warnings are dropped and not reported.
std::string Write(const BRItemForm& form, std::vector<std::string>* warnings = nullptr)
{
    std::string text;
    EXPECT_TRUE(admin::WriteDynamicResourceText(text, form, [warnings](const std::string& message) {
        if (warnings)
            warnings->push_back(message);
    }));
    return text;
}

// The item line of the only field of a dialog: the line after its comment.
std::string ItemOf(const BRDialogForm& dialog)
{
    const std::string text = Write(dialog);
    // The search starts at the empty braces that end the header, which skips the header's own
    // comments. The dialog must hold a field that is written; otherwise the first comment found
    // would be one from the tail.
    const std::size_t comment = text.find("*/\r\n", text.find("{};\r\n"));
    if (comment == std::string::npos)
        return {};
    // Four is the length of the comment's end mark with its CR LF.
    const std::size_t start = comment + 4;
    return text.substr(start, text.find("\r\n", start) - start);
}

}

TEST(TextForm, WholeObjectsEqualTheirStoredFormsByteForByte)
{
    // The stored files mirror the builders above, so changing a value in either builder calls for
    // a new stored file too.
    EXPECT_EQ(Write(EveryFieldDialog()), Golden("dialog-every-field.txt"));
    EXPECT_EQ(Write(Browser()), Golden("browser.txt"));
}

TEST(TextForm, AnEmptyDialogIsItsHeaderAndTailAndTheTextIsAppended)
{
    BRDialogForm dialog = Dialog();
    dialog.m_windowRect = {0, 0, 640, 480};
    dialog.m_title = "T";
    // The text starts out filled, to show that the writer appends and does not clear what is
    // there.
    std::string text = "before";
    ASSERT_TRUE(admin::WriteDynamicResourceText(text, dialog));
    EXPECT_EQ(text, "beforealias _dlgresource = (\r\n/*Version of Dynamic Resource*/\r\nver=4011;\r\n"
                    "/*Dialog(rect,options), menu, sline, {help}*/\r\n(0, 0, 640, 480, 0x0),,,{};\r\n"
                    ");\r\ndialog{\r\n/*init procedure*/\r\n\r\n/*tab procedure*/\r\nTAB {};\r\n"
                    "/* sql */\r\n},0x10,\"T\";");
    // Other kinds write nothing.
    BRProcForm proc;
    proc.m_objectType = BRTypeProc;
    std::string untouched = "x";
    // The refusal must also leave the caller's text as it was, without a half-written header. The
    // warning callback is optional and is left out here.
    EXPECT_FALSE(admin::WriteDynamicResourceText(untouched, proc));
    EXPECT_EQ(untouched, "x");
}

TEST(TextForm, RectanglesReferencesAndKindsOfItems)
{
    struct Case
    {
        const char* what;
        std::function<void(BRDialogForm&)> build;
        const char* item;
    };
    // Records keep left, top, right and bottom, while items give position and size: {10, 20, 110,
    // 45} becomes (10, 20, 100, 25).
    const Case cases[] = {
        {"a frame: width and height, options in hex",
         [](BRDialogForm& d) { Add<RIDRectForm>(d, 0x4, 0, {10, 20, 110, 45}).m_options = 1; },
         "X,(10, 20, 100, 25, 0x1);"},
        {"negative positions and large options",
         [](BRDialogForm& d) {
             // The options are a signed number with the top bit set here; the text must show them
             // as unsigned hex, not as a negative value.
             Add<RIDRectForm>(d, 0x4, 0, {-5, -10, 5, 0}).m_options = static_cast<std::int32_t>(0xFFFF0000u);
         },
         "X,(-5, -10, 10, 10, 0xffff0000);"},
        {"a memo of the second memo table",
         [](BRDialogForm& d) { Input(d, 26003).m_flags |= RIDlgFieldForm::FlagMemo; },
         "M,(0, 0, 0, 0, 0x0),\"\",(10, 520070, 190, 18, 0x0),MEMOS+3,{},0,\"\";"},
        {"a memo of the first memo table",
         [](BRDialogForm& d) { Input(d, 20000).m_flags |= RIDlgFieldForm::FlagMemo; },
         "M,(0, 0, 0, 0, 0x0),\"\",(10, 400010, 190, 18, 0x0),MEMO+0,{},0,\"\";"},
        {"a memo of an ordinary field",
         [](BRDialogForm& d) { Input(d, 4).m_flags |= RIDlgFieldForm::FlagMemo; },
         "M,(0, 0, 0, 0, 0x0),\"\",(10, 90, 190, 18, 0x0),5,{},0,\"\";"},
        {"a memo bound by name",
         [](BRDialogForm& d) {
             // The name wins over the memo table: the same number without this flag is written as
             // MEMOS+3.
             Input(d, 26003).m_flags |= RIDlgFieldForm::FlagMemo | RIDlgFieldForm::FlagBoundByName;
         },
         "M,(0, 0, 0, 0, 0x0),\"\",(10, 520070, 190, 18, 0x0),f26003,{},0,\"\";"},
        {"a static text flagged 0x10 is no text",
         [](BRDialogForm& d) { Add<RIDStaticTextForm>(d, 0x18, 0).m_text = "x"; }, ""},
        {"a splitter writes at most seven lists",
         [](BRDialogForm& d) {
             auto& split = Add<RIDSplitForm>(d, RIDlgFieldForm::KindSplit, 0, {0, 0, 1, 1});
             // Count and texts both go past the limit, so only the limit of seven can end the
             // output at {6}.
             split.m_count = 9;
             for (int i = 0; i < 9; ++i)
                 split.m_properties[i] = std::to_string(i);
         },
         "S,(0, 0, 1, 1, 0x0),{0},{1},{2},{3},{4},{5},{6};"},
        {"a splitter without lists",
         [](BRDialogForm& d) { Add<RIDSplitForm>(d, RIDlgFieldForm::KindSplit, 0, {0, 0, 1, 1}); },
         "S,(0, 0, 1, 1, 0x0);"},
        {"a lookup bound by name links by its third text",
         [](BRDialogForm& d) {
             // The 7 must not show up in the item; the third text, owner, stands in its place.
             auto& lookup = Input(d, 0, RIDInputLineForm::InputLookup, 7);
             lookup.m_flags |= RIDlgFieldForm::FlagBoundByName;
             lookup.m_properties = {{2, "q"}, {3, "owner"}};
         },
         "E,(0, 0, 0, 0, 0x0),\"\",(10, 10, 190, 18, 0x4),f0,{q},owner,0,0,\"\";"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BRDialogForm dialog = Dialog();
        c.build(dialog);
        // An empty expectation means the field leaves no trace. ItemOf is no help then, because it
        // would return a line of the tail, so the whole text is searched for the quoted x and for
        // the item's comment.
        if (*c.item == '\0') {
            const std::string text = Write(dialog);
            EXPECT_EQ(text.find("x\""), std::string::npos);
            EXPECT_EQ(text.find("/*Text"), std::string::npos);
            continue;
        }
        EXPECT_EQ(ItemOf(dialog), c.item);
    }
    // An implant of kind 1 writes nothing, not even its comment.
    BRDialogForm none = Dialog();
    Add<RIDImplantForm>(none, RIDlgFieldForm::KindImplant, 0).m_implantKind = 1;
    BRDialogForm empty = Dialog();
    // Equality with the text of an empty dialog proves that nothing at all was added.
    EXPECT_EQ(Write(none), Write(empty));
}

TEST(TextForm, TriggerTextsAreTrimmedAndEmptyOnesLeftOut)
{
    BRDialogForm dialog = Dialog();
    // The numbers in the text are not the record's keys: text 4 is written as 2 and text 8 as 6.
    // Tabs, spaces and line breaks are trimmed at both ends.
    dialog.m_windowTexts = {{3, " \r\n \t"}, {4, "\t DELETE  \r\n"}, {8, "x"}};
    const std::string text = Write(dialog);
    EXPECT_EQ(text.find("/*Update/OK Trigger*/"), std::string::npos);
    EXPECT_NE(text.find("/*Delete/Cancel Trigger*/\r\n 2,{DELETE};\r\n"), std::string::npos);
    EXPECT_NE(text.find("/*End SQL*/\r\n 6,{x};\r\n"), std::string::npos);
}

TEST(TextForm, TheLinkTextIsCutAtItsFirstTopLevelSemicolon)
{
    struct Case
    {
        const char* text;
        const char* cut;
    };
    // Quotes and closed brackets shield the semicolons inside them: in "{a; {b;}} c; d" the first
    // two lie within braces, so the cut falls after c. An opening bracket with no partner shields
    // nothing, so "( unclosed; rest" is cut at its semicolon. The semicolon itself is dropped.
    const Case cases[] = {
        {"a = 1; b = 2", "a = 1"},
        {"a = ';'", "a = ';'"},
        {"a = \";\"; b", "a = \";\""},
        {"f(x; y)", "f(x; y)"},
        {"{a; {b;}} c; d", "{a; {b;}} c"},
        {"[x;y] z", "[x;y] z"},
        {"( unclosed; rest", "( unclosed"},
        {"\"[\"];x\"", "\"[\"];x\""},
        {"[\"] x; y", "[\"] x"},
        {"", ""},
        {"no semicolon", "no semicolon"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(admin::CutAtTopLevelSemicolon(c.text), c.cut) << c.text;
}

TEST(TextForm, LookupsAreWrittenAfterTheFieldsTheyLead)
{
    struct Case
    {
        const char* what;
        std::vector<std::pair<std::int32_t, std::int32_t>> fields;   // number, lookup link
        std::vector<std::int32_t> order;
    };
    // In the second case field 3 has link 1 and so is led by field 0, which stands before it;
    // field 0 moves to just behind field 3 and the order becomes 1, 2, 3, 0. In the third case
    // field 0 is led to as well, but it has a link of its own and keeps its place.
    const Case cases[] = {
        {"a lookup before its leading field moves nothing", {{0, 4}, {1, 0}, {2, 0}, {3, 0}},
         {0, 1, 2, 3}},
        {"a leading field before its lookup follows it", {{0, 0}, {1, 0}, {2, 0}, {3, 1}},
         {1, 2, 3, 0}},
        {"a leading field with a link of its own stays", {{0, 3}, {1, 0}, {2, 1}},
         {0, 1, 2}},
        {"a chain: the moved field is examined in its new place", {{0, 0}, {1, 1}, {2, 2}},
         {1, 0, 2}},
        {"a link to no field moves nothing", {{0, 0}, {1, 9}}, {0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BRDialogForm dialog = Dialog();
        for (const auto& [number, link] : c.fields) {
            // Link 0 stands for no link, and such a field is added as an ordinary input.
            auto& field = Input(dialog, number, link ? RIDInputLineForm::InputLookup : 0, link);
            // Bound by name, so that each item names its field.
            field.m_flags |= RIDlgFieldForm::FlagBoundByName;
            // Each field gets a query, because the pattern below expects an opening brace with
            // text after the name and an empty one would count as a lookup without its query.
            field.m_properties[2] = "q";
        }
        const std::string text = Write(dialog);
        std::vector<std::int32_t> order;
        // Matches the end of an item's rectangle, its name and the brace that follows: from
        // "0x4),f3,{q}" it takes the 3.
        const std::regex item(R"(\),f(\d+),\{)");
        for (auto match = std::sregex_iterator(text.begin(), text.end(), item);
             match != std::sregex_iterator(); ++match)
            order.push_back(std::stoi((*match)[1]));
        EXPECT_EQ(order, c.order);
        // The record keeps its own order.
        for (std::size_t index = 0; index < c.fields.size(); ++index)
            EXPECT_EQ(dialog.m_fields[index]->m_fieldNumber, c.fields[index].first);
    }
}

TEST(TextForm, WarningsNameTheFieldsThatCannotBeRead)
{
    struct Case
    {
        const char* what;
        std::function<void(BRDialogForm&)> build;
        // Compared as a whole, so order and number of the messages count, and an empty list
        // demands silence.
        std::vector<std::string> warnings;
    };
    const Case cases[] = {
        {"a lookup without its query",
         [](BRDialogForm& d) {
             Input(d, 0);
             // A query of only white space counts as empty. The link itself is valid, pointing to
             // field number 0, so this is the only warning, and it calls the lookup field 2.
             Input(d, 1, RIDInputLineForm::InputLookup, 1).m_properties[2] = " \r\n";
         },
         {"Некорректный синтаксис. У поля 2 (тип Lookup) секция SQL пуста."}},
        {"a leading field that links itself",
         [](BRDialogForm& d) {
             // The two lookups lead each other: link 2 means the second field and link 1 the
             // first. Both are therefore leading fields with links of their own, and each gets its
             // warning.
             Input(d, 0, RIDInputLineForm::InputLookup, 2).m_properties[2] = "q";
             Input(d, 1, RIDInputLineForm::InputLookup, 1).m_properties[2] = "q";
         },
         {"Некорректный синтаксис. Возможно, поле 2 является ведущим (т. к. на него ссылается "
          "поле 1). В этом случае, оно не должно содержать ссылки на какие-либо поля.",
          "Некорректный синтаксис. Возможно, поле 1 является ведущим (т. к. на него ссылается "
          "поле 2). В этом случае, оно не должно содержать ссылки на какие-либо поля."}},
        {"a lookup that links to no field",
         [](BRDialogForm& d) { Input(d, 0, RIDInputLineForm::InputLookup, 5).m_properties[2] = "q"; },
         {"Некорректный синтаксис. Поле 1 (тип Lookup) ссылается на поле 5, которого нет в "
          "диалоге."}},
        {"quotes in a label and a hint, unbalanced braces in a query",
         [](BRDialogForm& d) {
             // All unreadable fields are gathered in one message. Field 2 is listed although its
             // brace stands inside an SQL string, since braces are counted without regard to
             // single quotes; field 4 is left out because the braces of {ok} balance.
             Input(d, 0).m_properties[1] = "Имя \"полное\"";
             Input(d, 1).m_properties[2] = "SELECT '{'";
             Input(d, 2).m_hint = "\"";
             Input(d, 3).m_properties[2] = "{ok}";
             Add<RIDStaticTextForm>(d, RIDlgFieldForm::KindStaticText, 4).m_text = "a\"b";
         },
         {"Текстовая форма не будет прочитана обратно: тексты полей 1, 2, 3, 5 содержат кавычки "
          "или несбалансированные фигурные скобки."}},
        {"a readable dialog", [](BRDialogForm& d) { Input(d, 0).m_properties[2] = "{a}{b}"; }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BRDialogForm dialog = Dialog();
        c.build(dialog);
        std::vector<std::string> warnings;
        const std::string text = Write(dialog, &warnings);
        EXPECT_EQ(warnings, c.warnings);
        // The text is written as it stands all the same.
        EXPECT_NE(text.find("},0x10,\"\";"), std::string::npos);
    }
    BRBrowserForm browser = Browser();
    // The browser already has two columns, so this one is reported as number 3, counted from 1.
    browser.m_columns.push_back({0, 10, "Сумма \"итого\""});
    std::vector<std::string> warnings;
    Write(browser, &warnings);
    EXPECT_EQ(warnings, std::vector<std::string>{"Текстовая форма не будет прочитана обратно: "
                                                 "заголовки колонок 3 содержат кавычки."});
}
