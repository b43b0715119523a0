// The lookup field: its query text and conditions as pure functions, then a lookup of the
// client's kind over dbo.demo_kind in a stored dialog on a repository clone: codes and
// beginnings of names taken, unknown and hostile entries refused without reaching a
// statement, a choice in the browser filling the field and its linked lookup, and the save
// of the chosen code seen from a second connection.
#include "DialogFixture.h"

#include <browsers/BrowserTemplate.h>
#include <forms/LookUpBrowser.h>
#include <forms/LookUpQuery.h>
#include <grid/sShowTable.h>
#include <shell/sLUArray.h>
#include <forms/sLocator.h>
#include <forms/sLookUp.h>
#include <interpreter/sRuntimeHost.h>
#include <stockroom/BRDialogForm.h>
#include <stockroom/RIDlgFieldForm.h>

#include <QTimer>

#include <functional>
#include <tuple>

#include <optional>
#include <vector>

using forms::LookUpColumnKind;
using forms::LookUpKind;

TEST(LookUpQuery, TheTextIsCutIntoItsPartsByItsFirstPart)
{
    const struct
    {
        const char* text;
        LookUpKind kind;
        const char* sql;
        const char* browser;
        const char* check;
    } cases[] = {
        {"SELECT code, name FROM dbo.demo_kind; KINDS; SELECT 0", LookUpKind::Query,
         "SELECT code, name FROM dbo.demo_kind", "KINDS", "SELECT 0"},
        // A ';' in a literal or in brackets does not cut.
        {"SELECT code, name FROM t WHERE name <> 'a;b' AND f(1;2) = 0", LookUpKind::Query,
         "SELECT code, name FROM t WHERE name <> 'a;b' AND f(1;2) = 0", "", ""},
        {"  exec dbo.kinds 1 ; 'Виды' ", LookUpKind::Query, "exec dbo.kinds 1", "'Виды'", ""},
        // An expression over fields is a calculated field; its next part is its check.
        {"@amount * 2; SELECT 1", LookUpKind::Calculated, "@amount * 2", "", "SELECT 1"},
        // A browser's name: all rows of what it names, the name after its last '.'.
        {"dbo.demo_kind; SELECT 0", LookUpKind::Browser, "SELECT * FROM dbo.demo_kind",
         "demo_kind", "SELECT 0"},
        // SELECTED is no SELECT; an '@' in a literal is no reference.
        {"SELECTED_KINDS", LookUpKind::Browser, "SELECT * FROM SELECTED_KINDS",
         "SELECTED_KINDS", ""},
        {"kinds WHERE note = '@x'", LookUpKind::Browser, "SELECT * FROM kinds WHERE note = '@x'",
         "kinds", ""},
    };
    for (const auto& c : cases) {
        const forms::LookUpParts parts = forms::SplitLookUpQuery(c.text);
        EXPECT_EQ(parts.kind, c.kind) << c.text;
        EXPECT_EQ(parts.sql, c.sql) << c.text;
        EXPECT_EQ(parts.browser, c.browser) << c.text;
        EXPECT_EQ(parts.check, c.check) << c.text;
    }
}

TEST(LookUpQuery, AConditionHoldsOnlyCanonicalValuesAndHostileEntriesGiveNone)
{
    const struct
    {
        LookUpColumnKind kind;
        const char* value;
        bool search;
        std::optional<std::string> condition;
    } cases[] = {
        {LookUpColumnKind::Number, "2", false, "code = 2"},
        {LookUpColumnKind::Number, " 1 234,5 ", false, "code = 1234.5"},
        {LookUpColumnKind::Number, "+7", true, "code >= 7"},
        {LookUpColumnKind::Number, "-0.5e3", false, "code = -0.5e3"},
        {LookUpColumnKind::Number, "1 or 1=1", false, std::nullopt},
        {LookUpColumnKind::Number, "0; delete from demo_log", false, std::nullopt},
        {LookUpColumnKind::Number, "NULL", false, std::nullopt},
        {LookUpColumnKind::Number, "0x10", false, std::nullopt},
        {LookUpColumnKind::Number, "", false, std::nullopt},
        {LookUpColumnKind::Binary, "0x4F1a", false, "code = 0x4F1a"},
        {LookUpColumnKind::Binary, "4f", false, "code = 0x4f"},
        {LookUpColumnKind::Binary, "0x4G", false, std::nullopt},
        {LookUpColumnKind::Binary, "0x", false, std::nullopt},
        {LookUpColumnKind::Binary, "00 or 1=1", false, std::nullopt},
        {LookUpColumnKind::Text, "O'Brien", false, "code = 'O''Brien'"},
        {LookUpColumnKind::Text, "x' or '1'='1", false, "code = 'x'' or ''1''=''1'"},
        {LookUpColumnKind::Text, "NULL", false, "code = 'NULL'"},
        {LookUpColumnKind::Text, "Раз", true, "code LIKE 'Раз%'"},
        {LookUpColumnKind::Text, "?Раз", true, "code LIKE 'Раз%'"},
        {LookUpColumnKind::Text, "%зов", true, "code LIKE '%зов'"},
        {LookUpColumnKind::Date, "2026-01-02'--", false, "code = '2026-01-02''--'"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(forms::LookUpCondition("code", c.kind, c.value, false, c.search), c.condition)
            << c.value;
    // A null code is the flag, whatever the text.
    EXPECT_EQ(forms::LookUpCondition("code", LookUpColumnKind::Text, "NULL", true, false),
              "code is NULL");
}

namespace {

// The browser of the tests: it records what it was opened for and chooses a row by its key.
struct ChoosingBrowser
{
    std::optional<std::string> choice;
    int opened = 0;
    bool fromUser = false;
    std::string filter;
    sLookUp::Browser previous;

    ChoosingBrowser()
    {
        previous = sLookUp::SetBrowser([this](sLookUp&, sTable&, bool user) {
            ++opened;
            fromUser = user;
            return choice;
        });
    }
    ~ChoosingBrowser() { sLookUp::SetBrowser(std::move(previous)); }
};

}

class LookUpForm : public DialogForm
{
protected:
    void SetUp() override
    {
        DialogForm::SetUp();
        if (HasFatalFailure())
            return;
        FrameApp::Outside("DROP TABLE IF EXISTS dbo.demo_kind");
        FrameApp::Outside("CREATE TABLE dbo.demo_kind (code int PRIMARY KEY, "
                          "name varchar(40) COLLATE ci NOT NULL)");
        FrameApp::Outside("INSERT INTO dbo.demo_kind VALUES (1, 'Постоянный'), (2, 'Разовый'), "
                          "(3, 'Оптовый'), (4, 'Оптовый мелкий'), (5, 'O''Brien')");
        // The client's dialog with the name, the kind as a lookup, and a lookup linked to it
        // that shows the same kind's code.
        BRDialogForm form;
        form.m_objectType = BRTypeDialog;
        form.m_objectName = "DEMO_LOOKUP";
        form.m_developerId = demo::DeveloperId;
        form.m_title = "Клиент и вид";
        form.m_windowTexts[1] = "SELECT id, name, birth, amount, kind FROM dbo.demo_client "
                                "ORDER BY id";
        form.m_windowRect = {0, 0, 460, 160};
        const auto line = [&](int field, std::int32_t options, int top, const char* label) {
            auto item = std::make_unique<RIDInputLineForm>();
            item->m_flags = RIDlgFieldForm::KindInputLine;
            item->m_fieldNumber = field;
            item->m_inputOptions = options;
            item->m_labelRect = {12, top, 120, top + 20};
            item->m_rect = {124, top, 330, top + 20};
            item->m_properties[1] = label;
            return item;
        };
        form.m_fields.push_back(line(1, 0, 14, "Фамилия"));
        auto kind = line(4, RIDInputLineForm::InputLookup, 46, "Вид");
        kind->m_properties[2] = "SELECT code, name FROM dbo.demo_kind ORDER BY code";
        kind->m_drawOrMemoOptions = 1;
        kind->m_data = 0;
        form.m_fields.push_back(std::move(kind));
        auto code = line(4, RIDInputLineForm::InputLookup, 78, "Код вида");
        code->m_properties[2] = "SELECT code, name FROM dbo.demo_kind ORDER BY code";
        code->m_drawOrMemoOptions = 0;
        code->m_data = 0;
        form.m_fields.push_back(std::move(code));
        app.Save(form);
    }
    void TearDown() override
    {
        DialogForm::TearDown();
        FrameApp::Outside("DROP TABLE IF EXISTS dbo.demo_kind");
    }
    sDialog* OpenLookUps(const char* condition) { return OpenStored("DEMO_LOOKUP", condition); }
    // The entry typed into the lookup and the lookup left for the name line.
    void Enter(sDialog& dialog, sLookUp* lookup, const QString& entry)
    {
        Type(lookup, entry);
        Line(dialog, 1)->setFocus();
        QCoreApplication::processEvents();
    }
};

TEST_F(LookUpForm, ACodeOrABeginningOfItsNameIsTakenSilentlyAndTheSaveWritesTheCode)
{
    sDialog* dialog = OpenLookUps("id = 1");
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(dialog->LookUps().size(), 2u);
    sLookUp* kind = dialog->LookUps()[0];
    sLookUp* code = dialog->LookUps()[1];
    ASSERT_NE(kind, nullptr);
    ASSERT_NE(code, nullptr);
    // The second shares the first one's query.
    EXPECT_TRUE(code->IsLinked());
    EXPECT_EQ(code->GetsTable(), kind->GetsTable());
    EXPECT_EQ(kind->text(), QStringLiteral("Постоянный"));
    EXPECT_EQ(code->text(), QStringLiteral("1"));
    EXPECT_EQ(kind->ButtonIcon(), sInputLine::IconLookup);

    ChoosingBrowser browser;
    testsupport::ModalDriver driver;
    const struct
    {
        const char* entry;
        const char* shown;
        const char* code;
    } cases[] = {
        {"2", "Разовый", "2"},
        {"+Пост", "Постоянный", "1"},
        {"+разов", "Разовый", "2"},
        {"+o'b", "O'Brien", "5"},
    };
    for (const auto& c : cases) {
        Enter(*dialog, kind, ui::ToQString(c.entry));
        EXPECT_EQ(kind->text(), ui::ToQString(c.shown)) << c.entry;
        EXPECT_EQ(code->text(), ui::ToQString(c.code)) << c.entry;
        EXPECT_EQ(kind->FoundCode(), c.code) << c.entry;
        EXPECT_FALSE(kind->IsItDraft()) << c.entry;
    }
    EXPECT_EQ(browser.opened, 0);
    EXPECT_TRUE(driver.MessageBoxes().empty());
    Press(*dialog, sDialog::IdUpdate);
    EXPECT_EQ(Row("1"), "Петров|1980-03-15|1234.50|5");
}

TEST_F(LookUpForm, AnUnknownCodeIsSaidAndTheBrowsersChoiceFillsTheFieldAndItsLinkedLookup)
{
    sDialog* dialog = OpenLookUps("id = 1");
    ASSERT_NE(dialog, nullptr);
    sLookUp* kind = dialog->LookUps()[0];
    sLookUp* code = dialog->LookUps()[1];
    ChoosingBrowser browser;
    browser.choice = "3";
    testsupport::ModalDriver driver;
    std::string said;
    std::string caption;
    driver.AnswerMessageBox(IDOK, [&](const ui::MessageBoxRequest& box) {
        said = box.text;
        caption = box.caption;
    });
    Enter(*dialog, kind, QStringLiteral("9"));
    EXPECT_TRUE(driver.AllHandled());
    EXPECT_EQ(said, "Нет такого значения для поля!\nПоле: Вид\nЗначение: 9");
    EXPECT_EQ(caption, "Ошибочное значение для поля Вид");
    // The browser opened after the box, not asked by the user; its row fills both fields.
    EXPECT_EQ(browser.opened, 1);
    EXPECT_FALSE(browser.fromUser);
    EXPECT_EQ(kind->text(), QStringLiteral("Оптовый"));
    EXPECT_EQ(code->text(), QStringLiteral("3"));
    EXPECT_FALSE(kind->IsItDraft());

    // Two rows begin with the entry: the browser opens for a choice, without a box.
    browser.choice = "4";
    Enter(*dialog, kind, QStringLiteral("+опт"));
    EXPECT_EQ(browser.opened, 2);
    EXPECT_TRUE(browser.fromUser);
    EXPECT_EQ(kind->text(), QStringLiteral("Оптовый мелкий"));
    EXPECT_EQ(code->text(), QStringLiteral("4"));

    // Nothing chosen: the field stays a draft, and a save is refused with nothing written.
    browser.choice.reset();
    driver.AnswerMessageBox(IDOK);
    Enter(*dialog, kind, QStringLiteral("+нет такого"));
    EXPECT_TRUE(driver.AllHandled());
    EXPECT_TRUE(kind->IsItDraft());
    driver.AnswerMessageBox(IDOK);
    dialog->OnDlgsave(false);
    QCoreApplication::processEvents();
    EXPECT_TRUE(driver.AllHandled());
    EXPECT_EQ(Row("1"), "Петров|1980-03-15|1234.50|1");

    browser.choice = "4";
    Enter(*dialog, kind, QStringLiteral("+опт"));
    EXPECT_EQ(kind->text(), QStringLiteral("Оптовый мелкий"));
    Press(*dialog, sDialog::IdUpdate);
    EXPECT_EQ(Row("1"), "Петров|1980-03-15|1234.50|4");
}

TEST_F(LookUpForm, HostileEntriesReachNoStatementAndAreNoSuchValue)
{
    sDialog* dialog = OpenLookUps("id = 1");
    ASSERT_NE(dialog, nullptr);
    sLookUp* kind = dialog->LookUps()[0];
    FrameApp::Outside("INSERT INTO dbo.demo_log (station, note) VALUES (1, 'kept')");
    ChoosingBrowser browser;
    const std::uint32_t flags = sRuntimeHost::m_flags;
    sRuntimeHost::m_flags |= 0x40;
    const std::size_t before = app.TraceLines().size();
    // A code reaches its statement, as the number it is.
    Enter(*dialog, kind, QStringLiteral(" 2 "));
    ASSERT_EQ(kind->text(), QStringLiteral("Разовый"));
    bool sent = false;
    for (std::size_t i = before; i < app.TraceLines().size(); ++i)
        sent = sent || app.TraceLines()[i].find("code = 2") != std::string::npos;
    EXPECT_TRUE(sent);
    const char* entries[] = {"1 or 1=1", "0; delete from demo_log", "0x4G", "2'", "NULL"};
    for (const char* entry : entries) {
        testsupport::ModalDriver driver;
        std::string said;
        driver.AnswerMessageBox(IDOK, [&](const ui::MessageBoxRequest& box) { said = box.text; });
        Enter(*dialog, kind, ui::ToQString(entry));
        EXPECT_TRUE(driver.AllHandled()) << entry;
        EXPECT_EQ(said, std::string("Нет такого значения для поля!\nПоле: Вид\nЗначение: ") + entry);
        EXPECT_TRUE(kind->IsItDraft()) << entry;
    }
    sRuntimeHost::m_flags = flags;
    // The last entry is left as it is: the form closes without checking it again.
    kind->SetModify(false);
    // Not one of them was written into a statement.
    for (std::size_t i = before; i < app.TraceLines().size(); ++i) {
        const std::string& line = app.TraceLines()[i];
        for (const char* entry : entries) {
            if (std::string(entry) != "NULL") {
                EXPECT_EQ(line.find(entry), std::string::npos) << line;
            }
        }
    }
    EXPECT_EQ(FrameApp::OutsideValue("SELECT count(*) FROM dbo.demo_log"), "1");
    EXPECT_EQ(FrameApp::OutsideValue("SELECT count(*) FROM dbo.demo_kind"), "5");
    Discard(*dialog);
}

TEST_F(LookUpForm, TheCheckStatementTakesTheEntryAsAQuotedLiteralOfTheRecord)
{
    // The kind's lookup with a check that logs what the record's field holds when checked.
    BRDialogForm form = ClientForm("DEMO_LOOKUP_CHECK", "Клиент и вид", 120);
    form.m_fields.push_back(InputItem(1, 0, 14, "Фамилия"));
    auto kind = InputItem(4, RIDInputLineForm::InputLookup, 46, "Вид");
    kind->m_properties[2] = "SELECT code, name FROM dbo.demo_kind ORDER BY code; ; "
                            "INSERT INTO dbo.demo_log (station, note) "
                            "VALUES (7, concat('[', @kind, '|', #name, ']'))";
    kind->m_drawOrMemoOptions = 1;
    form.m_fields.push_back(std::move(kind));
    app.Save(form);
    sDialog* dialog = OpenStored("DEMO_LOOKUP_CHECK", "id = 1");
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(dialog->LookUps().size(), 1u);
    sLookUp* lookup = dialog->LookUps()[0];
    ChoosingBrowser browser;
    const struct
    {
        const char* entry;
        const char* shown;     // null: no such value
    } cases[] = {
        {"+o'b", "O'Brien"},
        {"2", "Разовый"},
        {"x'); DELETE FROM dbo.demo_kind; --", nullptr},
        {"O''Brien", nullptr},
    };
    std::vector<std::string> expected;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        testsupport::ModalDriver driver;
        if (!c.shown)
            driver.AnswerMessageBox(IDOK);
        Enter(*dialog, lookup, ui::ToQString(c.entry));
        EXPECT_TRUE(driver.AllHandled());
        if (c.shown) {
            EXPECT_EQ(lookup->text(), ui::ToQString(c.shown));
        } else {
            EXPECT_TRUE(lookup->IsItDraft());
        }
        expected.push_back(std::string("[") + c.entry + "|Петров]");
        lookup->SetModify(false);
    }
    // Each entry reached the check whole, as a literal; no statement was changed by one.
    std::string logged;
    for (const std::string& note : expected)
        logged += (logged.empty() ? "" : "\n") + note;
    EXPECT_EQ(FrameApp::OutsideValue("SELECT string_agg(note, E'\\n' ORDER BY id) FROM dbo.demo_log "
                                     "WHERE station = 7"),
              logged);
    EXPECT_EQ(FrameApp::OutsideValue("SELECT count(*) FROM dbo.demo_kind"), "5");
    Discard(*dialog);
}

TEST_F(LookUpForm, AnEmptiedOrClearedLookupWritesANullAndAZeroCodeShowsNothing)
{
    FrameApp::Outside("UPDATE dbo.demo_client SET kind = 0 WHERE id = 2");
    sDialog* dialog = OpenLookUps("id = 2");
    ASSERT_NE(dialog, nullptr);
    sLookUp* kind = dialog->LookUps()[0];
    EXPECT_EQ(kind->text(), QString());
    EXPECT_FALSE(kind->IsItDraft());
    Enter(*dialog, kind, QStringLiteral("3"));
    EXPECT_EQ(kind->text(), QStringLiteral("Оптовый"));
    // Ctrl+Y clears the lookup and its linked one.
    kind->setFocus();
    QTest::keyClick(kind, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(kind->text(), QString());
    EXPECT_EQ(dialog->LookUps()[1]->text(), QString());
    Press(*dialog, sDialog::IdUpdate);
    EXPECT_EQ(Row("2"), "Сидоров|<null>|<null>|<null>");

    // A code the query no longer has is shown for what it is, the field a draft.
    FrameApp::Outside("UPDATE dbo.demo_client SET kind = 7 WHERE id = 1");
    sDialog* other = OpenLookUps("id = 1");
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->LookUps()[0]->text(), QStringLiteral("??? :  7"));
    EXPECT_TRUE(other->LookUps()[0]->IsItDraft());
}

// A record without a code reads no list. The first entry opens it for its columns and reads
// the entry's row, each declared with its first rows in one exchange, nothing prepared; the
// look past the row for a second one and the move back to it take two more.
TEST_F(LookUpForm, ARecordWithoutACodeReadsNoListAndEachReadOfItIsOneExchange)
{
    FrameApp::Outside("UPDATE dbo.demo_client SET kind = NULL WHERE id = 2");
    sDialog* dialog = OpenLookUps("id = 2");
    ASSERT_NE(dialog, nullptr);
    sLookUp* kind = dialog->LookUps()[0];
    EXPECT_EQ(kind->text(), QString());
    ASSERT_NE(kind->GetsTable(), nullptr);
    EXPECT_FALSE(kind->GetsTable()->IsOpen());
    sSqlManager* connection = kind->GetsTable()->sqlManager();
    const std::uint64_t requests = connection->GetRequestCount();
    const std::uint64_t prepares = connection->GetPrepareCount();
    Enter(*dialog, kind, QStringLiteral("3"));
    EXPECT_EQ(kind->text(), QStringLiteral("Оптовый"));
    EXPECT_EQ(dialog->LookUps()[1]->text(), QStringLiteral("3"));
    EXPECT_EQ(connection->GetRequestCount() - requests, 4u);
    EXPECT_EQ(connection->GetPrepareCount() - prepares, 0u);
    Press(*dialog, sDialog::IdUpdate);
    EXPECT_EQ(Row("2").substr(Row("2").rfind('|')), "|3");
}

namespace {

// Keys given to the grid of the browser that runs modally, once it runs; false when none ran.
struct BrowserKeys
{
    std::vector<int> keys;
    QString picture;
    bool ran = false;
    QString title;
    // The names of the list's rows, and the row it stood on.
    std::vector<std::string> names;
    int focused = -1;
    // The frame's size and the name column's width as the browser came, and what the user
    // does to them before the keys.
    QSize size;
    int nameWidth = -1;
    // The browser's frame that ran.
    QPointer<CChildFrame> frame;
    std::function<void(CChildFrame&, sShowTable&)> before;

    void Arm()
    {
        QTimer::singleShot(50, [this] { Give(0); });
    }
    void Give(int tries)
    {
        CChildFrame* frame = CChildFrame::RunningModal();
        auto* grid = frame ? frame->findChild<sShowTable*>() : nullptr;
        if (!grid || !grid->isVisible()) {
            if (tries < 100)
                QTimer::singleShot(50, [this, tries] { Give(tries + 1); });
            return;
        }
        ran = true;
        this->frame = frame;
        // The rest of the rows come once the first screen is shown.
        QTest::qWait(sShowTable::LazyCommitMilliseconds + 100);
        title = frame->windowTitle();
        for (int row = 0; row < grid->GetItemCount(); ++row)
            names.push_back(grid->GetText(grid->GetColumnInfo(1), grid->GetRecord(row)));
        if (!picture.isEmpty()) {
            QWidget* main = frame->window();
            EXPECT_TRUE(main->grab().save(picture));
        }
        focused = grid->GetCurrentRow();
        size = frame->size();
        nameWidth = grid->columnWidth(1);
        if (before)
            before(*frame, *grid);
        grid->setFocus();
        for (const int key : keys)
            QTest::keyClick(grid, static_cast<Qt::Key>(key));
    }
};

}

TEST_F(LookUpForm, ACellEditedInPlaceTakesTheLookupItsFieldsAttributeNames)
{
    FrameApp::Outside(
        "DELETE FROM dbo.x$attribtext; DELETE FROM dbo.x$attrib; DELETE FROM dbo.x$attribtable;"
        "INSERT INTO dbo.x$attribtable (id_table, name_table) VALUES (1, 'demo_client');"
        "INSERT INTO dbo.x$attrib (id_attrib, id_table, field_name, type_attrib) VALUES "
        "(1, 1, 'kind', 69);"
        "INSERT INTO dbo.x$attribtext (id_attrib, id_language, text_attrib) VALUES "
        "(1, 0, '  SELECT code, name FROM dbo.demo_kind ORDER BY code')");
    // The grid's columns: the kind, whose attribute names its lookup, and the name without.
    sFieldsManager fields(nullptr, nullptr);
    for (const auto& [name, type, heading] :
         {std::tuple{"demo_client.kind", 4, "Вид"}, std::tuple{"demo_client.name", 12, "Фамилия"}}) {
        auto field = std::make_unique<sField>(name, type, 20, 0, 1);
        field->SetNameHeadingMask(name, heading, nullptr);
        fields.AddField(std::move(field));
    }
    ChoosingBrowser browser;
    constexpr int StillOpen = -5;
    struct Case
    {
        const char* what;
        int field;
        const char* shown;
        const char* typed;
        std::optional<std::string> choice;
        int boxes;
        int opened;
        int result;
        const char* text;
    } cases[] = {
        {"a code of the query is taken", 0, "1", "2", {}, 0, 0, IDOK, "2"},
        {"an unknown code is said and the browser's choice is the value", 0, "1", "9", "3", 1,
         1, IDOK, "3"},
        {"an unknown code chosen nothing for keeps the locator open", 0, "1", "9", {}, 1, 1,
         StillOpen, "1"},
        {"a hostile entry is no value of the query", 0, "1", "0; delete from dbo.demo_kind", {},
         1, 1, StillOpen, "1"},
        {"a field without the attribute is a plain line", 1, "Петров", "Сидоров", {}, 0, 0,
         IDOK, "Сидоров"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        browser.choice = c.choice;
        browser.opened = 0;
        std::string text = c.shown;
        sLocator locator(nullptr, 10, 10, &text, sLocator::TitleEdit, sLocator::TypeEdit,
                         fields.GetsField(c.field)->GetFldHeading(), fields.GetsField(c.field));
        testsupport::ModalDriver driver;
        bool isLookUp = false;
        driver.HandleDialog<sLocator>([&](sLocator& shown) {
            isLookUp = dynamic_cast<sLookUp*>(shown.Line()) != nullptr;
            EXPECT_EQ(ui::FromQString(shown.Line()->text()), c.shown);
            // The lookup's own button beside the line.
            if (isLookUp) {
                EXPECT_EQ(shown.Line()->ButtonIcon(), sInputLine::IconLookup);
            }
            Type(shown.Line(), ui::ToQString(c.typed));
            QTest::keyClick(shown.Line(), Qt::Key_Return);
            if (shown.isVisible())
                shown.EndDialog(StillOpen);
        });
        for (int i = 0; i < c.boxes; ++i)
            driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& box) {
                EXPECT_EQ(box.caption, "Ошибочное значение для поля Вид");
            });
        EXPECT_EQ(locator.DoModal(), c.result);
        EXPECT_TRUE(driver.AllHandled());
        EXPECT_EQ(static_cast<int>(driver.MessageBoxes().size()), c.boxes);
        EXPECT_EQ(isLookUp, c.field == 0);
        EXPECT_EQ(browser.opened, c.opened);
        if (c.result == IDOK) {
            EXPECT_EQ(text, c.text);
        }
    }
    EXPECT_EQ(FrameApp::OutsideValue("SELECT count(*) FROM dbo.demo_kind"), "5");
    FrameApp::Outside("DELETE FROM dbo.x$attribtext; DELETE FROM dbo.x$attrib; "
                      "DELETE FROM dbo.x$attribtable");
}

class LookUpBrowserWindow : public LookUpForm
{
protected:
    void SetUp() override
    {
        LookUpForm::SetUp();
        // Room for the browser below the field.
        app.GetMainFrame()->resize(1000, 800);
    }
    browsers::BrowserTemplate browserWindows{app};
    forms::LookUpBrowserInstall install;
};

TEST_F(LookUpBrowserWindow, TheRowChosenByKeysInTheBrowserFillsTheFieldAndItsLinkedLookup)
{
    sDialog* dialog = OpenLookUps("id = 1");
    ASSERT_NE(dialog, nullptr);
    sLookUp* kind = dialog->LookUps()[0];
    sLookUp* code = dialog->LookUps()[1];
    testsupport::ModalDriver driver;
    const std::vector<std::string> allNames = {"Постоянный", "Разовый", "Оптовый",
                                               "Оптовый мелкий", "O'Brien"};

    // Two names begin with the entry: the list holds those two, Down and Enter take the second.
    BrowserKeys choose;
    choose.keys = {Qt::Key_Down, Qt::Key_Return};
    choose.picture = QStringLiteral(QUOR_TEST_PICTURES "/sLookUp-browser.png");
    choose.Arm();
    Enter(*dialog, kind, QStringLiteral("+опт"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(choose.ran);
    EXPECT_EQ(choose.names, (std::vector<std::string>{"Оптовый", "Оптовый мелкий"}));
    EXPECT_EQ(kind->text(), QStringLiteral("Оптовый мелкий"));
    EXPECT_EQ(code->text(), QStringLiteral("4"));
    EXPECT_FALSE(kind->IsItDraft());
    // The browser is hidden with its choice, kept for the next one.
    EXPECT_EQ(CChildFrame::RunningModal(), nullptr);
    ASSERT_NE(choose.frame, nullptr);
    EXPECT_FALSE(choose.frame->isVisible());

    // An unknown code is said, then the whole list opens; Escape chooses nothing and the
    // field stays a draft that refuses the save.
    driver.AnswerMessageBox(IDOK);
    BrowserKeys escape;
    escape.keys = {Qt::Key_Escape};
    escape.Arm();
    Enter(*dialog, kind, QStringLiteral("9"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(driver.AllHandled());
    EXPECT_TRUE(escape.ran);
    EXPECT_EQ(escape.names, allNames);
    EXPECT_TRUE(kind->IsItDraft());

    // Down in the line opens the whole list; Down to the last row and Enter take it, and the save
    // writes its code, as a second connection sees.
    BrowserKeys last;
    last.keys = {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Return};
    last.Arm();
    kind->setFocus();
    QTest::keyClick(kind, Qt::Key_Down);
    QCoreApplication::processEvents();
    EXPECT_TRUE(last.ran);
    EXPECT_EQ(last.names, allNames);
    EXPECT_EQ(kind->text(), QStringLiteral("O'Brien"));
    EXPECT_EQ(code->text(), QStringLiteral("5"));
    Press(*dialog, sDialog::IdUpdate);
    EXPECT_EQ(Row("1"), "Петров|1980-03-15|1234.50|5");
}

TEST_F(LookUpBrowserWindow, TheBrowserStaysHiddenInTheCacheAndComesBackForTheNextFormOverItsQuery)
{
    const std::string query = "SELECT code, name FROM dbo.demo_kind ORDER BY code";
    const std::vector<std::string> allNames = {"Постоянный", "Разовый", "Оптовый",
                                               "Оптовый мелкий", "O'Brien"};
    sLUArray& cache = app.LookUpDocuments();
    const auto browse = [](sLookUp* lookup, BrowserKeys& keys) {
        keys.Arm();
        lookup->setFocus();
        QTest::keyClick(lookup, Qt::Key_Down);
        QCoreApplication::processEvents();
        EXPECT_TRUE(keys.ran);
    };
    sDialog* dialog = OpenLookUps("id = 1");
    ASSERT_NE(dialog, nullptr);
    sLookUp* kind = dialog->LookUps()[0];
    sTable* table = kind->GetsTable();
    EXPECT_EQ(kind->CacheKey(), query);

    // The first choice makes the browser; it is hidden with the choice and stays the
    // lookup's.
    BrowserKeys first;
    first.keys = {Qt::Key_Down, Qt::Key_Return};
    browse(kind, first);
    EXPECT_EQ(kind->text(), QStringLiteral("Разовый"));
    ASSERT_NE(first.frame, nullptr);
    EXPECT_FALSE(first.frame->isVisible());
    CLaunchpadDoc* kept = cache.FindByTable(table);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->GetChildFrame(), first.frame.data());
    EXPECT_EQ(cache.FindFreeBySql(query), nullptr);

    // The next choice shows the same window over every row again.
    BrowserKeys second;
    second.keys = {Qt::Key_Escape};
    browse(kind, second);
    EXPECT_EQ(second.frame, first.frame);
    EXPECT_EQ(second.names, allNames);
    EXPECT_EQ(kind->text(), QStringLiteral("Разовый"));

    // The form closed, the browser waits in the cache with the record set it shows.
    Discard(*dialog);
    dialog->GetDocument()->CloseDocument();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(cache.FindFreeBySql(query), kept);
    EXPECT_TRUE(kept->GetDelTable());
    EXPECT_EQ(kept->GetsTable(), table);

    // The form opened again takes it: its lookups read through that record set, and its
    // choice comes from the same window and is written.
    dialog = OpenLookUps("id = 2");
    ASSERT_NE(dialog, nullptr);
    kind = dialog->LookUps()[0];
    sLookUp* code = dialog->LookUps()[1];
    EXPECT_EQ(kind->GetsTable(), table);
    EXPECT_EQ(code->GetsTable(), table);
    EXPECT_FALSE(kept->GetDelTable());
    EXPECT_EQ(cache.FindFreeBySql(query), nullptr);
    EXPECT_EQ(kind->text(), QStringLiteral("Разовый"));
    BrowserKeys third;
    third.keys = {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Return};
    const std::uint32_t flags = sRuntimeHost::m_flags;
    sRuntimeHost::m_flags |= 0x40;
    const std::size_t before = app.TraceLines().size();
    browse(kind, third);
    sRuntimeHost::m_flags = flags;
    EXPECT_EQ(third.frame, first.frame);
    EXPECT_EQ(third.names, allNames);
    EXPECT_EQ(kind->text(), QStringLiteral("Оптовый мелкий"));
    EXPECT_EQ(code->text(), QStringLiteral("4"));
    // The texts came from the row the browser stood on: it was not asked for again.
    for (std::size_t i = before; i < app.TraceLines().size(); ++i) {
        EXPECT_EQ(app.TraceLines()[i].find("code = 4"), std::string::npos) << app.TraceLines()[i];
    }

    // Another form over the query while the first holds the browser gets its own.
    BRDialogForm form = ClientForm("DEMO_OTHER", "Вид", 80);
    auto item = InputItem(4, RIDInputLineForm::InputLookup, 14, "Вид");
    item->m_properties[2] = query;
    item->m_drawOrMemoOptions = 1;
    item->m_data = 0;
    form.m_fields.push_back(std::move(item));
    app.Save(form);
    sDialog* other = OpenStored("DEMO_OTHER", "id = 1");
    ASSERT_NE(other, nullptr);
    sLookUp* otherKind = other->LookUps()[0];
    EXPECT_NE(otherKind->GetsTable(), table);
    BrowserKeys fourth;
    fourth.keys = {Qt::Key_Escape};
    browse(otherKind, fourth);
    ASSERT_NE(fourth.frame, nullptr);
    EXPECT_NE(fourth.frame, first.frame);
    EXPECT_EQ(fourth.names, allNames);
    EXPECT_EQ(cache.FindByTable(otherKind->GetsTable())->GetChildFrame(), fourth.frame.data());
    Discard(*other);
    other->GetDocument()->CloseDocument();
    Press(*dialog, sDialog::IdUpdate);
    EXPECT_EQ(Row("2"), "Сидоров|<null>|<null>|4");
}

TEST_F(LookUpBrowserWindow, WithShiftTheCachedListIsFilteredInPlaceElseItsRowsAreReadAgain)
{
    const std::vector<std::string> all = {"Постоянный", "Разовый", "Оптовый", "Оптовый мелкий",
                                          "O'Brien"};
    sDialog* dialog = OpenLookUps("id = 1");
    ASSERT_NE(dialog, nullptr);
    sLookUp* kind = dialog->LookUps()[0];
    sLookUp* code = dialog->LookUps()[1];
    sTable* table = kind->GetsTable();
    const auto savedModifiers = CLaunchpadDoc::s_heldModifiers;
    std::uint32_t held = 0;
    CLaunchpadDoc::s_heldModifiers = [&held] { return held; };
    const std::uint32_t flags = sRuntimeHost::m_flags;
    sRuntimeHost::m_flags |= 0x40;
    // The browser opened with the text typed (none: the line only focused) and the keys given.
    const auto browse = [&](const char* typed, BrowserKeys& keys) {
        keys.Arm();
        if (typed)
            Type(kind, ui::ToQString(typed));
        else
            kind->setFocus();
        QTest::keyClick(kind, Qt::Key_Down);
        QCoreApplication::processEvents();
        EXPECT_TRUE(keys.ran);
    };
    // What the lookup's connection sent since the mark: the trace's texts over the kinds,
    // and the server's moment of the connection's last statement.
    const std::string pid =
        testsupport::QueryValue(*table->sqlManager(), "SELECT pg_backend_pid()");
    const auto lastStatement = [&pid] {
        return FrameApp::OutsideValue("SELECT query_start FROM pg_stat_activity WHERE pid = "
                                      + pid);
    };
    std::size_t traced = 0;
    std::string startedAt;
    const auto mark = [&] {
        traced = app.TraceLines().size();
        startedAt = lastStatement();
    };
    const auto sent = [&] {
        std::vector<std::string> texts;
        for (std::size_t i = traced; i < app.TraceLines().size(); ++i)
            if (app.TraceLines()[i].find("demo_kind") != std::string::npos)
                texts.push_back(app.TraceLines()[i]);
        return texts;
    };

    // The first choice makes the browser, which stays in the cache with every row.
    BrowserKeys first;
    first.keys = {Qt::Key_Escape};
    browse(nullptr, first);
    ASSERT_EQ(first.names, all);

    // With Shift its rows are kept and filtered where they are: nothing is sent.
    held = Qt::ShiftModifier;
    const struct
    {
        const char* typed;
        std::vector<std::string> names;
        const char* picture;
    } inPlace[] = {
        {"опт", {"Оптовый", "Оптовый мелкий"}, "/sLookUp-filtered.png"},
        {"+разов", {"Разовый"}, nullptr},
        {"?разов", {"Разовый"}, nullptr},
        {"+3", {"Оптовый", "Оптовый мелкий", "O'Brien"}, nullptr},
        {"o'b", {"O'Brien"}, nullptr},
        {"x' OR '1'='1", all, nullptr},
        {"zzz", all, nullptr},
        {nullptr, all, nullptr},
    };
    for (const auto& c : inPlace) {
        SCOPED_TRACE(c.typed ? c.typed : "nothing typed");
        mark();
        BrowserKeys keys;
        keys.keys = {Qt::Key_Escape};
        if (c.picture)
            keys.picture = QStringLiteral(QUOR_TEST_PICTURES) + QLatin1String(c.picture);
        browse(c.typed, keys);
        EXPECT_EQ(keys.frame, first.frame);
        EXPECT_EQ(keys.names, c.names);
        EXPECT_EQ(sent(), std::vector<std::string>{});
        EXPECT_EQ(lastStatement(), startedAt);
    }
    // A row chosen in the filtered list fills the field and its linked lookup, still
    // without a statement.
    mark();
    BrowserKeys choose;
    choose.keys = {Qt::Key_Down, Qt::Key_Return};
    browse("опт", choose);
    EXPECT_EQ(choose.names, (std::vector<std::string>{"Оптовый", "Оптовый мелкий"}));
    EXPECT_EQ(kind->text(), QStringLiteral("Оптовый мелкий"));
    EXPECT_EQ(code->text(), QStringLiteral("4"));
    EXPECT_EQ(sent(), std::vector<std::string>{});
    EXPECT_EQ(lastStatement(), startedAt);

    // Another session renames a kind. The kept rows still show the old name.
    FrameApp::Outside("UPDATE dbo.demo_kind SET name = 'Оптовый крупный' WHERE code = 3");
    BrowserKeys kept;
    kept.keys = {Qt::Key_Escape};
    browse("опт", kept);
    EXPECT_EQ(kept.names, (std::vector<std::string>{"Оптовый", "Оптовый мелкий"}));
    // Without Shift the list lets its rows go and says so: the query runs again for the
    // typed text and the list shows what the database holds now.
    held = 0;
    mark();
    BrowserKeys reread;
    reread.keys = {Qt::Key_Escape};
    browse("опт", reread);
    EXPECT_EQ(reread.frame, first.frame);
    EXPECT_EQ(reread.names, (std::vector<std::string>{"Оптовый крупный", "Оптовый мелкий"}));
    const std::vector<std::string> texts = sent();
    EXPECT_FALSE(texts.empty());
    for (const std::string& text : texts)
        EXPECT_NE(text.find("name LIKE 'опт%' ORDER BY code"), std::string::npos) << text;
    EXPECT_NE(lastStatement(), startedAt);
    // Those are rows a text found, not every row: even with Shift the next choice reads
    // the query's rows again, and those are the ones kept from then on.
    held = Qt::ShiftModifier;
    mark();
    BrowserKeys whole;
    whole.keys = {Qt::Key_Escape};
    // The line's own text again: no search.
    browse("Оптовый мелкий", whole);
    EXPECT_EQ(whole.names, (std::vector<std::string>{"Постоянный", "Разовый", "Оптовый крупный",
                                                     "Оптовый мелкий", "O'Brien"}));
    EXPECT_FALSE(sent().empty());
    mark();
    BrowserKeys after;
    after.keys = {Qt::Key_Down, Qt::Key_Down, Qt::Key_Return};
    browse("+3", after);
    EXPECT_EQ(after.names,
              (std::vector<std::string>{"Оптовый крупный", "Оптовый мелкий", "O'Brien"}));
    EXPECT_EQ(sent(), std::vector<std::string>{});
    EXPECT_EQ(lastStatement(), startedAt);
    EXPECT_EQ(kind->text(), QStringLiteral("O'Brien"));
    EXPECT_EQ(code->text(), QStringLiteral("5"));
    // A code typed and the field left runs the query for it: the rows the list kept, and
    // its filter's, went with that, and the next choice reads them again even with Shift.
    Enter(*dialog, kind, QStringLiteral("2"));
    EXPECT_EQ(kind->text(), QStringLiteral("Разовый"));
    mark();
    BrowserKeys gone;
    gone.keys = {Qt::Key_Escape};
    browse("опт", gone);
    EXPECT_EQ(gone.names, (std::vector<std::string>{"Оптовый крупный", "Оптовый мелкий"}));
    EXPECT_FALSE(sent().empty());
    // A text with the search's wildcards is the query's to find.
    mark();
    BrowserKeys wildcard;
    wildcard.keys = {Qt::Key_Return};
    browse("%мелк%", wildcard);
    EXPECT_EQ(wildcard.names, std::vector<std::string>{"Оптовый мелкий"});
    EXPECT_FALSE(sent().empty());
    for (const std::string& text : sent())
        EXPECT_NE(text.find("name LIKE '%мелк%' ORDER BY code"), std::string::npos) << text;
    EXPECT_EQ(kind->text(), QStringLiteral("Оптовый мелкий"));
    EXPECT_EQ(code->text(), QStringLiteral("4"));
    held = 0;
    CLaunchpadDoc::s_heldModifiers = savedModifiers;
    sRuntimeHost::m_flags = flags;
    Press(*dialog, sDialog::IdUpdate);
    EXPECT_EQ(Row("1"), "Петров|1980-03-15|1234.50|4");
}

TEST_F(LookUpBrowserWindow, TheListHoldsTheRowsTheTypedTextFindsElseEveryRow)
{
    sDialog* dialog = OpenLookUps("id = 1");
    ASSERT_NE(dialog, nullptr);
    sLookUp* kind = dialog->LookUps()[0];
    const std::vector<std::string> all = {"Постоянный", "Разовый", "Оптовый", "Оптовый мелкий",
                                          "O'Brien"};
    const struct
    {
        const char* what;
        const char* typed;   // null: nothing typed
        std::vector<std::string> names;
    } cases[] = {
        {"the value's own text lists every row", nullptr, all},
        {"the beginning of a name", "опт", {"Оптовый", "Оптовый мелкий"}},
        {"a '+' before a text is the text", "+разов", {"Разовый"}},
        {"a '+' before a whole number is the least code", "+3",
         {"Оптовый", "Оптовый мелкий", "O'Brien"}},
        {"an apostrophe is a character of the name", "o'b", {"O'Brien"}},
        {"a text that finds nothing lists every row", "zzz", all},
        {"a hostile text finds nothing", "x' OR '1'='1", all},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BrowserKeys keys;
        keys.keys = {Qt::Key_Escape};
        keys.Arm();
        if (c.typed)
            Type(kind, ui::ToQString(c.typed));
        else
            kind->setFocus();
        QTest::keyClick(kind, Qt::Key_Down);
        QCoreApplication::processEvents();
        EXPECT_TRUE(keys.ran);
        EXPECT_EQ(keys.names, c.names);
    }
    EXPECT_EQ(FrameApp::OutsideValue("SELECT count(*) FROM dbo.demo_kind"), "5");
    // A code typed and the field left takes it silently.
    Enter(*dialog, kind, QStringLiteral("1"));
    EXPECT_EQ(kind->text(), QStringLiteral("Постоянный"));
    Discard(*dialog);
}

TEST_F(LookUpBrowserWindow, WithCtrlTheListStandsOnTheCurrentCode)
{
    sDialog* dialog = OpenLookUps("id = 2");
    ASSERT_NE(dialog, nullptr);
    sLookUp* kind = dialog->LookUps()[0];
    ASSERT_EQ(kind->text(), QStringLiteral("Разовый"));
    const auto saved = CLaunchpadDoc::s_heldModifiers;
    for (const bool ctrl : {false, true}) {
        CLaunchpadDoc::s_heldModifiers = [ctrl] {
            return ctrl ? static_cast<std::uint32_t>(Qt::ControlModifier) : 0u;
        };
        BrowserKeys keys;
        keys.keys = {Qt::Key_Escape};
        keys.Arm();
        kind->setFocus();
        QTest::keyClick(kind, Qt::Key_Down);
        QCoreApplication::processEvents();
        EXPECT_TRUE(keys.ran);
        EXPECT_EQ(keys.focused, ctrl ? 1 : 0) << ctrl;
    }
    CLaunchpadDoc::s_heldModifiers = saved;
    EXPECT_EQ(kind->text(), QStringLiteral("Разовый"));
    Discard(*dialog);
}

TEST_F(LookUpBrowserWindow, TheBrowsersSizeAndColumnsAreKeptWithTheFormAndComeBackWhenItOpensAgain)
{
    FrameApp::Outside("DELETE FROM dbo.xoptions");
    const std::int32_t savedColours = CLaunchpadApp::s_use_windows_color;
    CLaunchpadApp::s_use_windows_color = 3;
    const auto savedModifiers = CLaunchpadDoc::s_heldModifiers;
    std::uint32_t held = 0;
    CLaunchpadDoc::s_heldModifiers = [&held] { return held; };
    // A lookup whose browser is a stored object.
    app.SaveBrowser("DEMO_KINDS", "SELECT code, name FROM dbo.demo_kind ORDER BY code");
    BRDialogForm form = ClientForm("DEMO_SIZED", "Клиент и вид", 120);
    auto kind = InputItem(4, RIDInputLineForm::InputLookup, 14, "Вид");
    kind->m_properties[2] = "SELECT code, name FROM dbo.demo_kind ORDER BY code;DEMO_KINDS";
    kind->m_drawOrMemoOptions = 1;
    kind->m_data = 0;
    form.m_fields.push_back(std::move(kind));
    app.Save(form);

    const QSize first(520, 260);
    const QSize second(560, 300);
    const QSize other(600, 330);
    struct Run
    {
        const char* what;
        bool browse;
        std::uint32_t heldAtOpen;
        std::uint32_t heldAtClose;
        // What the user leaves (an empty size: nothing), and what the browser must come with
        // (an empty size: anything but a saved one).
        QSize resizeTo;
        int widthTo;
        QSize expectSize;
        int expectWidth;
    } runs[] = {
        {"nothing saved yet", true, 0, 0, first, 150, {}, -1},
        {"the size and width come back", true, 0, Qt::ControlModifier, second, 170, first, 150},
        {"Ctrl at the browser's close kept them", true, 0, 0, {}, -1, first, 150},
        {"a form closed without its browser keeps them", false, 0, 0, {}, -1, {}, -1},
        {"they are still there", true, Qt::ShiftModifier, 0, other, 190, {}, -1},
        {"Shift ignored them and the close stored the new ones", true, 0, 0, {}, -1, other, 190},
    };
    for (const Run& run : runs) {
        sDialog* dialog = OpenStored("DEMO_SIZED", "id = 1");
        ASSERT_NE(dialog, nullptr) << run.what;
        sLookUp* lookup = dialog->LookUps().at(0);
        ASSERT_NE(lookup, nullptr);
        EXPECT_EQ(lookup->ViewOptions(), &dialog->BrowserOptions()) << run.what;
        if (run.browse) {
            BrowserKeys keys;
            keys.keys = {Qt::Key_Escape};
            keys.before = [&](CChildFrame& frame, sShowTable& grid) {
                if (!run.resizeTo.isEmpty())
                    frame.resize(run.resizeTo);
                if (run.widthTo > 0)
                    grid.setColumnWidth(1, run.widthTo);
                held = run.heldAtClose;
            };
            keys.Arm();
            held = run.heldAtOpen;
            lookup->setFocus();
            QTest::keyClick(lookup, Qt::Key_Down);
            QCoreApplication::processEvents();
            held = 0;
            EXPECT_TRUE(keys.ran) << run.what;
            if (run.expectSize.isEmpty()) {
                EXPECT_NE(keys.size, first) << run.what;
                EXPECT_NE(keys.size, other) << run.what;
            } else {
                EXPECT_EQ(keys.size, run.expectSize) << run.what;
                EXPECT_EQ(keys.nameWidth, run.expectWidth) << run.what;
            }
        }
        Discard(*dialog);
        dialog->GetDocument()->CloseDocument();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The form's options row holds them, as a second connection sees.
        EXPECT_EQ(FrameApp::OutsideValue("SELECT count(*) FROM dbo.xoptions WHERE "
                                         "id_objecttype = 1 AND objectname = 'DEMO_SIZED'"),
                  "1")
            << run.what;
    }
    CLaunchpadDoc::s_heldModifiers = savedModifiers;
    CLaunchpadApp::s_use_windows_color = savedColours;
    FrameApp::Outside("DELETE FROM dbo.xoptions");
}

TEST(LookUpBrowserPlace, TheFrameGoesBelowOrAboveTheFieldOrToTheCorner)
{
    const QRect area(0, 0, 1000, 700);
    const struct
    {
        QRect field;
        QSize frame;
        QPoint at;
    } cases[] = {
        // Below, left-aligned.
        {{100, 100, 200, 20}, {400, 300}, {100, 120}},
        // Not to the right: below, right-aligned with the field.
        {{700, 100, 200, 20}, {400, 300}, {500, 120}},
        // Not below: above, left-aligned.
        {{100, 500, 200, 20}, {400, 300}, {100, 200}},
        // Neither below nor to the right: above, right-aligned.
        {{700, 500, 200, 20}, {400, 300}, {500, 200}},
        // Fits neither below nor above: the corner.
        {{100, 300, 200, 20}, {400, 600}, {0, 0}},
        // Below, but neither left- nor right-aligned fits: the corner.
        {{50, 100, 100, 20}, {990, 300}, {0, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(forms::PlaceNearField(c.field, c.frame, area), c.at)
            << c.field.x() << "," << c.field.y();
}

class CalculatedForm : public LookUpForm
{
protected:
    void SetUp() override
    {
        LookUpForm::SetUp();
        if (HasFatalFailure())
            return;
        // The amount, the kind as a lookup and two fields calculated from them.
        BRDialogForm form = ClientForm("DEMO_CALC", "Расчёт", 200);
        const auto line = [&](int field, std::int32_t options, int top, const char* label,
                              const char* query) {
            auto item = InputItem(field, options, top, label);
            if (query) {
                item->m_properties[2] = query;
                item->m_drawOrMemoOptions = 1;
                item->m_data = 0;
            }
            form.m_fields.push_back(std::move(item));
        };
        line(3, 0, 14, "Сумма", nullptr);
        line(4, RIDInputLineForm::InputLookup, 46, "Вид",
             "SELECT code, name FROM dbo.demo_kind ORDER BY code");
        line(0, RIDInputLineForm::InputLookup, 78, "Двойная", "@amount * 2");
        line(0, RIDInputLineForm::InputLookup, 110, "По виду", "coalesce(@amount, 0) + @kind * 1000");
        app.Save(form);
    }
};

TEST_F(CalculatedForm, CalculatedFieldsAreEvaluatedTogetherAndAgainWhenTheFieldsTheyReadChange)
{
    sDialog* dialog = OpenStored("DEMO_CALC", "id = 1");
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(dialog->LookUps().size(), 3u);
    sLookUp* kind = dialog->LookUps()[0];
    sLookUp* twice = dialog->LookUps()[1];
    sLookUp* byKind = dialog->LookUps()[2];
    ASSERT_TRUE(twice->IsItCalc());
    ASSERT_TRUE(byKind->IsItCalc());
    // Shown with the record: one statement for both.
    EXPECT_EQ(twice->text(), QStringLiteral("2469.00"));
    EXPECT_EQ(byKind->text(), QStringLiteral("2234.50"));

    const std::uint32_t flags = sRuntimeHost::m_flags;
    sRuntimeHost::m_flags |= 0x40;
    std::size_t before = app.TraceLines().size();
    // The amount changed and left: both again, in one SELECT.
    Type(Line(*dialog, 3), QStringLiteral("100"));
    kind->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(twice->text(), QStringLiteral("200"));
    EXPECT_EQ(byKind->text(), QStringLiteral("1100"));
    // Both expressions went in one statement.
    bool sent = false;
    for (std::size_t i = before; i < app.TraceLines().size(); ++i)
        if (const std::string& traced = app.TraceLines()[i];
            traced.find("100 * 2") != std::string::npos) {
            sent = true;
            EXPECT_NE(traced.find("SELECT 100 * 2, coalesce(100, 0) + 1 * 1000"), std::string::npos)
                << traced;
        }
    EXPECT_TRUE(sent);

    // A kind taken in its lookup changes the one that reads it.
    Type(kind, QStringLiteral("3"));
    Line(*dialog, 3)->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(kind->text(), QStringLiteral("Оптовый"));
    EXPECT_EQ(byKind->text(), QStringLiteral("3100"));
    EXPECT_EQ(twice->text(), QStringLiteral("200"));

    // Leaving a line without a change sends nothing.
    before = app.TraceLines().size();
    Line(*dialog, 3)->setFocus();
    kind->setFocus();
    QCoreApplication::processEvents();
    for (std::size_t i = before; i < app.TraceLines().size(); ++i) {
        EXPECT_EQ(app.TraceLines()[i].find("* 2"), std::string::npos) << app.TraceLines()[i];
    }
    sRuntimeHost::m_flags = flags;
    // Nothing calculated is written: the save writes what was typed and chosen.
    Press(*dialog, sDialog::IdUpdate);
    EXPECT_EQ(Row("1"), "Петров|1980-03-15|100.00|3");
}

class DependentForm : public LookUpForm
{
protected:
    void SetUp() override
    {
        LookUpForm::SetUp();
        if (HasFatalFailure())
            return;
        // Grades by kind: grade 2 is one of kind 1 and of kind 3, with another name there.
        FrameApp::Outside("ALTER TABLE dbo.demo_client ADD grade int");
        FrameApp::Outside("UPDATE dbo.demo_client SET grade = 2 WHERE id = 1");
        FrameApp::Outside("DROP TABLE IF EXISTS dbo.demo_grade");
        FrameApp::Outside("CREATE TABLE dbo.demo_grade (id int, kind int, name varchar(40), "
                          "PRIMARY KEY (id, kind))");
        FrameApp::Outside("INSERT INTO dbo.demo_grade VALUES (1, 1, 'Первый'), (2, 1, 'Второй'), "
                          "(2, 3, 'Второй оптовый'), (3, 2, 'Третий')");
        BRDialogForm form = ClientForm("DEMO_GRADE", "Вид и разряд", 140);
        form.m_windowTexts[1] = "SELECT id, name, birth, amount, kind, grade FROM dbo.demo_client "
                                "ORDER BY id";
        const auto line = [&](int field, int top, const char* label, const char* query) {
            auto item = InputItem(field, RIDInputLineForm::InputLookup, top, label);
            item->m_properties[2] = query;
            item->m_drawOrMemoOptions = 1;
            item->m_data = 0;
            form.m_fields.push_back(std::move(item));
        };
        line(4, 14, "Вид", "SELECT code, name FROM dbo.demo_kind ORDER BY code");
        line(5, 46, "Разряд", "SELECT id, name FROM dbo.demo_grade WHERE kind = @kind ORDER BY id");
        form.m_fields.push_back(InputItem(1, 0, 78, "Фамилия"));
        app.Save(form);
    }
    void TearDown() override
    {
        LookUpForm::TearDown();
        FrameApp::Outside("DROP TABLE IF EXISTS dbo.demo_grade");
    }
};

TEST_F(DependentForm, ALookupWhoseQueryNamesAChangedFieldReadsItsCodeAgainUnderTheNewValue)
{
    sDialog* dialog = OpenStored("DEMO_GRADE", "id = 1");
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(dialog->LookUps().size(), 2u);
    sLookUp* kind = dialog->LookUps()[0];
    sLookUp* grade = dialog->LookUps()[1];
    EXPECT_TRUE(kind->CacheKey().size() > 0);
    // A query naming the form's fields keeps no browser.
    EXPECT_TRUE(grade->CacheKey().empty());
    EXPECT_EQ(grade->text(), QStringLiteral("Второй"));
    ChoosingBrowser browser;
    const std::uint32_t flags = sRuntimeHost::m_flags;
    sRuntimeHost::m_flags |= 0x40;
    const auto gradeQueries = [&](std::size_t from) {
        std::vector<std::string> sent;
        for (std::size_t i = from; i < app.TraceLines().size(); ++i)
            if (app.TraceLines()[i].find("demo_grade") != std::string::npos)
                sent.push_back(app.TraceLines()[i]);
        return sent;
    };
    struct Case
    {
        const char* what;
        const char* kind;           // typed into the kind, the kind then left
        const char* kindShown;
        const char* gradeShown;
        bool draft;
        const char* sentHas;        // in the grade's statement; null: none sent
    };
    const Case cases[] = {
        {"the code is a grade of the new kind too: its name there", "3", "Оптовый",
         "Второй оптовый", false, "kind = 3"},
        {"the kind left as it was: nothing is read", "3", "Оптовый", "Второй оптовый", false,
         nullptr},
        {"the code is no grade of the new kind: unknown, a draft", "2", "Разовый", "??? :  2",
         true, "kind = 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::size_t before = app.TraceLines().size();
        if (ui::FromQString(kind->text()) == c.kindShown) {
            // Left without a change.
            kind->setFocus();
            Line(*dialog, 1)->setFocus();
            QCoreApplication::processEvents();
        } else {
            Enter(*dialog, kind, ui::ToQString(c.kind));
        }
        EXPECT_EQ(kind->text(), ui::ToQString(c.kindShown));
        EXPECT_EQ(grade->text(), ui::ToQString(c.gradeShown));
        EXPECT_EQ(grade->IsItDraft(), c.draft);
        const std::vector<std::string> sent = gradeQueries(before);
        if (c.sentHas) {
            ASSERT_FALSE(sent.empty());
            EXPECT_NE(sent.back().find(c.sentHas), std::string::npos) << sent.back();
        } else {
            EXPECT_TRUE(sent.empty()) << sent.front();
        }
        EXPECT_EQ(browser.opened, 0);
    }
    sRuntimeHost::m_flags = flags;
    // The draft refuses the save: said, nothing chosen, nothing written.
    testsupport::ModalDriver driver;
    driver.AnswerMessageBox(IDOK);
    dialog->OnDlgsave(false);
    QCoreApplication::processEvents();
    EXPECT_TRUE(driver.AllHandled());
    EXPECT_EQ(browser.opened, 1);
    EXPECT_EQ(FrameApp::OutsideValue("SELECT kind || '|' || grade FROM dbo.demo_client "
                                     "WHERE id = 1"),
              "1|2");
    // A grade of the new kind taken, the save writes both, as a second connection sees.
    Enter(*dialog, grade, QStringLiteral("3"));
    EXPECT_EQ(grade->text(), QStringLiteral("Третий"));
    EXPECT_FALSE(grade->IsItDraft());
    Press(*dialog, sDialog::IdUpdate);
    EXPECT_EQ(FrameApp::OutsideValue("SELECT kind || '|' || grade FROM dbo.demo_client "
                                     "WHERE id = 1"),
              "2|3");
}
