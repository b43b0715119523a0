// The value histories: history texts split, values recorded with their count and their
// letter case, lists read from a query and from values, completion while typing from the
// idle processing, the pick list and the input line's buttons.
#include "FrameApp.h"

#include <controls/CqrnUnitModel.h>
#include <forms/sHistory.h>
#include <forms/sHistoryDialog.h>
#include <forms/sInputLine.h>
#include <interpreter/sField.h>
#include <interpreter/sFieldsManager.h>
#include <quorkit/CButtonIco.h>
#include <quorkit/CCalculatorDlg.h>
#include <quorkit/CCalendarDlg.h>
#include <testing/ModalDriver.h>
#include <ui/MessageBoxStyles.h>
#include <ui/QtText.h>

#include <QCalendarWidget>
#include <QCoreApplication>
#include <QTest>
#include <QVBoxLayout>

#include "KeyInput.h"

#include <gtest/gtest.h>

#include <sql.h>

#include <string>
#include <vector>

using testsupport::ModalDriver;

namespace {

// Drives the value histories through the global list functions and through input lines in a shown
// window. A value enters a list by AddToHistoryList, by loading a source, or when a line hands its
// value over in OnSetData; it comes back through a prefix search, idle completion or the modal
// pick list. The lists are shared by the whole process and found by name, so the fixture empties
// them around each test. Handlers for modal dialogs are registered before the call that opens the
// dialog, since that call returns only once the dialog has closed.
std::vector<std::string> Values(const sFieldsManager* list, int column = 0)
{
    std::vector<std::string> values;
    for (int i = 0; list && i < list->GetRecordsCount(); ++i)
        values.emplace_back(list->GetRecord(i)->GetFldText(column));
    return values;
}

// A window holding input lines one under the other, shown offscreen.
struct Host
{
    Host()
    {
        window.resize(420, 220);
        window.show();
    }
    sInputLine* Add(sField* field, std::uint32_t options, const char* name)
    {
        auto* line = new sInputLine(&window, field, options, &fields, 0, name);
        line->setGeometry(10, 10 + 30 * count++, 240, 22);
        line->show();
        return line;
    }
    // A line of the city history with its button.
    sInputLine* AddCityLine()
    {
        // The history is named before the button is asked for. CreateButton answers 1 when it made
        // a button, and it takes nextId by reference so that the next line gets another number.
        sInputLine* line = Add(&city, sInputLine::OptHistory, "Город");
        line->SetHistory("Город", "");
        EXPECT_EQ(line->CreateButton(&window, nextId, sInputLine::IconLookup, false), 1);
        return line;
    }
    QWidget window;
    sFieldsManager fields{nullptr, ""};
    sField city{"city", SQL_VARCHAR, 40, 0, SQL_NULLABLE};
    std::uint32_t nextId = 2000;
    int count = 0;
};

// Several tests use the same list names, such as "Город". Clearing before a test drops what
// earlier code recorded, and clearing after it leaves nothing for the next.
class History : public ::testing::Test
{
protected:
    void SetUp() override { ClearHistoryLists(); }
    void TearDown() override { ClearHistoryLists(); }
};

}

TEST_F(History, AHistoryTextSplitsIntoCountNameAndSource)
{
    struct Case
    {
        const char* text;
        std::int32_t count;
        const char* name;
        const char* source;
    };
    // The rules behind the rows: leading blanks are skipped, the sign of the count is dropped, and
    // 0x10 is read as 16. The first "=" outside parentheses parts name from source, so the "="
    // signs inside the SELECT stay in the source and "name(a=b)" stays a name. A text of only a
    // number has a count and no name.
    const Case cases[] = {
        {"Города", 0, "Города", ""},
        {"  6 Города = 'Москва', Тверь", 6, "Города", "'Москва', Тверь"},
        {"-3 города", 3, "города", ""},
        {"0x10 hex=SELECT a FROM t WHERE b = 'x=y'", 16, "hex", "SELECT a FROM t WHERE b = 'x=y'"},
        {"1 q = SELECT code, name FROM t", 1, "q", "SELECT code, name FROM t"},
        {"name(a=b) = c", 0, "name(a=b)", "c"},
        {"", 0, "", ""},
        {"5", 5, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const sHistoryText split = SplitHistoryText(c.text);
        EXPECT_EQ(split.count, c.count);
        EXPECT_EQ(split.name, c.name);
        EXPECT_EQ(split.source, c.source);
    }
}

// A list keeps one value more than its count. The default count is 17, so v1 to v18 all stay, and
// v19 pushes out v1. The name is looked up without regard to letter case, which is why "коды" and
// "КОДЫ" find the same list.
TEST_F(History, TheEighteenthValueIsKeptAndTheNineteenthDropsTheOldest)
{
    for (int i = 1; i <= 18; ++i)
        AddToHistoryList("Коды", "v" + std::to_string(i));
    std::vector<std::string> values = Values(FindHistoryList("коды"));
    ASSERT_EQ(values.size(), 18u);
    EXPECT_EQ(values.front(), "v1");
    AddToHistoryList("Коды", "v19");
    values = Values(FindHistoryList("КОДЫ"));
    ASSERT_EQ(values.size(), 18u);
    EXPECT_EQ(values.front(), "v2");
    EXPECT_EQ(values.back(), "v19");
    // A count of its own: 2 keeps three values.
    for (const char* v : {"a", "b", "c", "d"})
        AddToHistoryList("2 Малый", v);
    EXPECT_EQ(Values(FindHistoryList("малый")), (std::vector<std::string>{"b", "c", "d"}));
}

// Letter case is ignored for Cyrillic too, including Ё, in list names as well as in values. The
// first spelling recorded stays: "ёж" and "  ЁЖ" add nothing to "Ёж". Leading blanks do not make a
// value different, and a text of blanks alone is not recorded.
TEST_F(History, AValueDifferingOnlyInLetterCaseIsNotRecordedAgain)
{
    AddToHistoryList("Звери", "Ёж");
    AddToHistoryList("звери", "ёж");
    AddToHistoryList("ЗВЕРИ", "  ЁЖ");
    AddToHistoryList("Звери", "Ель");
    AddToHistoryList("Звери", "   ");
    AddToHistoryList("Звери", "ель");
    EXPECT_EQ(Values(FindHistoryList("ЗВЕРИ")), (std::vector<std::string>{"Ёж", "Ель"}));
    std::int16_t column = 0;
    // The search goes by the beginning of the value and answers with the recorded spelling.
    // Without a match it hands the searched text back, so "Волк" returns "Волк"; null means that
    // there is no such list. A caller must tell these two outcomes apart.
    EXPECT_STREQ(SeekInHistoryList("Звери", "ё", column), "Ёж");
    EXPECT_STREQ(SeekInHistoryList("Звери", "ЕЛ", column), "Ель");
    EXPECT_STREQ(SeekInHistoryList("Звери", "Волк", column), "Волк");
    EXPECT_EQ(SeekInHistoryList("Птицы", "В", column), nullptr);
    // Without a name the unnamed list records.
    AddToHistoryList("0", "Один");
    EXPECT_STREQ(SeekInHistoryList("0", "од", column), "Один");
}

TEST_F(History, AValueListIsReadOnceWithoutQuotesAndAnEvenCountSortsThePickList)
{
    // Starts as true so that the check below proves the call itself set it to false for a list of
    // plain values.
    bool isQuery = true;
    // A comma inside quotes belongs to the value, so this source gives three values and not four.
    // Both kinds of quotes are taken off, and the blanks around an unquoted value are cut.
    sFieldsManager* list = LoadHistoryList("Цвета", "'Синий, тёмный', Белый , \"Алый\"", isQuery);
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(isQuery);
    EXPECT_EQ(Values(list), (std::vector<std::string>{"Синий, тёмный", "Белый", "Алый"}));
    // Found again as it stands: the source is not read again.
    EXPECT_EQ(LoadHistoryList("ЦВЕТА", "Чёрный", isQuery), list);
    // Removing the list is what makes a changed source count: until then the name finds the old
    // values whatever source is passed. The pointer got earlier is replaced by the next load
    // before it is used again.
    RemoveHistoryList("цвета");
    list = LoadHistoryList("Цвета", "Чёрный", isQuery);
    EXPECT_EQ(Values(list), (std::vector<std::string>{"Чёрный"}));

    // 6 is even: the pick list shows the values in order.
    Host host;
    sInputLine* line = host.Add(nullptr, 0, "Цвет");
    line->SetHistory("", "6 Оттенки = 'b', a");
    ModalDriver driver;
    driver.HandleDialog<sHistoryDialog>([](sHistoryDialog& shown) {
        sHistoryList& grid = shown.List();
        ASSERT_EQ(grid.GetItemCount(), 2);
        EXPECT_STREQ(grid.GetRecord(0)->GetFldText(0), "a");
        EXPECT_STREQ(grid.GetRecord(1)->GetFldText(0), "b");
        shown.EndDialog(IDCANCEL);
    });
    // Opens the pick list modally, so the handler above runs inside this call. The answer is 1
    // even though the handler cancels the dialog.
    EXPECT_EQ(line->OnShowCode(1, 0), 1);
    EXPECT_TRUE(driver.AllHandled());
}

TEST_F(History, AQueryListSendsItsFirstColumnAndCompletesFromTheSecond)
{
    FrameApp app;
    FrameApp::Outside("DROP TABLE IF EXISTS dbo.history_city");
    FrameApp::Outside("CREATE TABLE dbo.history_city (code varchar(8), name varchar(40))");
    FrameApp::Outside("INSERT INTO dbo.history_city VALUES ('MSK', 'Москва'), ('TVR', 'Тверь')");
    const std::string history = "1 Города = SELECT code, name FROM dbo.history_city ORDER BY code";
    forms::HistoryLists histories;
    // The application keeps a pointer to this local object. It is declared after app and so is
    // destroyed first, which is why the pointer is set back to null at the end of the test.
    app.SetValueHistories(&histories);
    bool isQuery = false;
    ASSERT_TRUE(app.ValueHistories()->LoadHistoryList("Города",
                                                      SplitHistoryText(history).source, isQuery,
                                                      nullptr));
    EXPECT_TRUE(isQuery);
    std::int16_t column = 0;
    // The first column holds the codes and the second the names. "тв" matches "Тверь" in the
    // second, and column reports where the match was found: 1, counted from 0.
    EXPECT_STREQ(SeekInHistoryList(history, "тв", column), "Тверь");
    EXPECT_EQ(column, 1);

    Host host;
    sInputLine* line = host.Add(nullptr, 0, "Город");
    line->SetHistory("", history);
    ModalDriver driver;
    driver.HandleDialog<sHistoryDialog>([](sHistoryDialog& shown) {
        sHistoryList& grid = shown.List();
        ASSERT_EQ(grid.GetItemCount(), 2);
        EXPECT_TRUE(grid.m_listFlags & sHistoryList::FromQuery);
        // The query orders by code, so MSK is row 0 and TVR row 1. Choosing row 1 must put the
        // code TVR into the line, not the name "Тверь".
        grid.SetCurrentRow(1);
        QTest::keyClick(&grid, Qt::Key_Return);
        QCoreApplication::processEvents();
        // The Return key may already have closed the dialog. OK is sent only if it is still shown,
        // so the choice is not confirmed twice.
        if (shown.isVisible())
            shown.SendCommand(IDOK);
    });
    EXPECT_EQ(line->OnShowCode(1, 0), 1);
    EXPECT_TRUE(driver.AllHandled());
    EXPECT_EQ(line->text(), QStringLiteral("TVR"));
    EXPECT_TRUE(line->GetModify());

    // Removed by the built-in's way and loaded again, the query is read again.
    FrameApp::Outside("INSERT INTO dbo.history_city VALUES ('AAA', 'Анапа')");
    app.ValueHistories()->RemoveHistoryList("Города");
    ASSERT_TRUE(app.ValueHistories()->LoadHistoryList("Города",
                                                      SplitHistoryText(history).source, isQuery,
                                                      nullptr));
    EXPECT_EQ(Values(FindHistoryList("Города"), 1),
              (std::vector<std::string>{"Анапа", "Москва", "Тверь"}));
    // A query that cannot run is reported and gives no list.
    ModalDriver failure;
    failure.AnswerMessageBox(IDOK);
    // The failure shows a message box, which needs an answer waiting before the call. Afterwards
    // nothing may be left under the name, or a later load would find that instead of running its
    // own query.
    EXPECT_EQ(LoadHistoryList("Нет", "SELECT nothing FROM dbo.no_such_table", isQuery), nullptr);
    EXPECT_TRUE(failure.AllHandled());
    EXPECT_EQ(FindHistoryList("Нет"), nullptr);
    app.SetValueHistories(nullptr);
    FrameApp::Outside("DROP TABLE dbo.history_city");
}

// Completion depends on the focus and on the idle count. The focused line registers itself with
// the application as the watched one, and CompleteInputHistory acts on it. In this test the counts
// 60, 120 and 180 complete, while 59 leaves the text alone.
TEST_F(History, TheIdleProcessingCompletesTheTypedTextOfTheWatchedLine)
{
    FrameApp app;
    Host host;
    sInputLine* line = host.AddCityLine();
    AddToHistoryList("Город", "Москва");
    AddToHistoryList("Город", "Мурманск");
    host.window.activateWindow();
    line->setFocus();
    QCoreApplication::processEvents();
    // The cast gives the address of the line's InputHistory base, which is what the application
    // stores and what has to be compared.
    ASSERT_EQ(app.GetInputHistory(), static_cast<shell::InputHistory*>(line));
    TypeKeys(line, QStringLiteral("му"));
    // Only every idle period's fiftieth call completes.
    EXPECT_FALSE(app.CompleteInputHistory(59));
    EXPECT_EQ(line->text(), QStringLiteral("му"));
    EXPECT_TRUE(app.CompleteInputHistory(60));
    EXPECT_EQ(line->text(), QStringLiteral("Мурманск"));
    // The completed tail is left selected so that the next key overwrites it. "му" becomes
    // "Мурманск" in the recorded spelling, with the six letters after "Му" selected.
    EXPECT_EQ(line->selectedText(), QStringLiteral("рманск"));
    // Typing on completes again from the new text.
    line->setText(QStringLiteral("м"));
    TypeKeys(line, QStringLiteral("о"));
    EXPECT_TRUE(app.CompleteInputHistory(120));
    EXPECT_EQ(line->text(), QStringLiteral("Москва"));
    TypeKeys(line, QStringLiteral("ур"));   // over the selection: no value begins so
    // "ур" replaces the selected "сква" and leaves "Моур", which no value begins with. The call
    // still answers true, so true means that the line was processed, not that a value was found.
    EXPECT_TRUE(app.CompleteInputHistory(180));
    EXPECT_EQ(line->text(), QStringLiteral("Моур"));
    line->setText(QStringLiteral("Мурманск"));
    // The line's value, written, is recorded once; leaving the line ends the watch.
    std::string work, value;
    DataExchangeRecord exchange{&work, &value, 0x02, false};
    // The value is already in the list, so the list keeps its two entries. The test does not move
    // the focus here: the watch has ended by the time this call returns.
    EXPECT_EQ(line->OnSetData(false, exchange), SetDataStored);
    EXPECT_EQ(value, "Мурманск");
    EXPECT_EQ(Values(FindHistoryList("город")), (std::vector<std::string>{"Москва", "Мурманск"}));
    EXPECT_EQ(app.GetInputHistory(), nullptr);
    // A line that goes away is no longer watched.
    line->setFocus();
    sInputLine* other = host.AddCityLine();
    other->setFocus();
    QCoreApplication::processEvents();
    ASSERT_EQ(app.GetInputHistory(), static_cast<shell::InputHistory*>(other));
    // The application must forget a line on its destruction, or the next idle call would use a
    // dangling pointer. With no line watched, even the count 60 completes nothing.
    delete other;
    EXPECT_EQ(app.GetInputHistory(), nullptr);
    EXPECT_FALSE(app.CompleteInputHistory(60));
}

// The password option wins over the history option given with it: SetHistory answers with an empty
// name, and no button is made. The list "Пароль" is filled directly with a value that "сек" would
// complete to, so the unchanged text shows that no search took place.
TEST_F(History, APasswordLineNeitherRecordsNorCompletesNorGetsAButton)
{
    FrameApp app;
    Host host;
    sField field("pwd", SQL_VARCHAR, 40, 0, SQL_NULLABLE);
    sInputLine* line = host.Add(&field, sInputLine::OptHistory | sInputLine::OptPassword, "Пароль");
    EXPECT_EQ(line->SetHistory("Пароль", ""), "");
    std::uint32_t id = 2000;
    EXPECT_EQ(line->CreateButton(&host.window, id, sInputLine::IconLookup, false), 0);
    EXPECT_EQ(line->Button(), nullptr);
    AddToHistoryList("Пароль", "секрет1");
    line->setFocus();
    TypeKeys(line, QStringLiteral("сек"));
    EXPECT_EQ(app.GetInputHistory(), nullptr);
    EXPECT_FALSE(line->SeekInHistory());
    EXPECT_EQ(line->text(), QStringLiteral("сек"));
    std::string work, value;
    DataExchangeRecord exchange{&work, &value, 0x02, false};
    EXPECT_EQ(line->OnSetData(false, exchange), SetDataStored);
    // The stored text "сек" must not appear in the list, which holds only the value added by hand
    // above.
    EXPECT_EQ(Values(FindHistoryList("пароль")), (std::vector<std::string>{"секрет1"}));
    EXPECT_EQ(line->TraceText(), "");
}

TEST_F(History, EachLineGetsTheButtonOfItsPickerAndThePickerFillsIt)
{
    Host host;
    sField name("name", SQL_VARCHAR, 40, 0, SQL_NULLABLE);
    sField birth("birth", SQL_TYPE_TIMESTAMP, 23, 0, SQL_NULLABLE);
    sField amount("amount", SQL_NUMERIC, 12, 2, SQL_NULLABLE);
    sField kind("kind", SQL_SMALLINT, 5, 0, SQL_NULLABLE);
    struct Case
    {
        const char* what;
        sField* field;
        std::uint32_t options;
        std::uint32_t icon;
    };
    // IconLookup is passed for every row, yet the icon follows from the line: the history option
    // gives the history icon, a date field the calendar, a numeric field the calculator. The last
    // row asks for a button, but a disabled and read-only line gets none.
    const Case cases[] = {
        {"history", &name, sInputLine::OptHistory, sInputLine::IconHistory},
        {"date", &birth, sInputLine::OptButton, sInputLine::IconCalendar},
        {"number", &amount, sInputLine::OptButton, sInputLine::IconCalculator},
        {"lookup", &kind, sInputLine::OptLookup, sInputLine::IconLookup},
        {"none", &name, 0, 0},
        {"disabled and read-only", &amount,
         sInputLine::OptButton | sInputLine::OptDisabled | sInputLine::OptReadOnly, 0},
    };
    std::vector<sInputLine*> lines;
    std::uint32_t id = 2000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sInputLine* line = host.Add(c.field, c.options, c.what);
        std::string work, value = c.field == &birth ? "2024-03-15 10:30:00" : "";
        DataExchangeRecord exchange{&work, &value, 0x02, false};
        // GetDataShown means that the line has put the value on screen itself. With other answers
        // the text is in work, and the caller has to show it.
        if (line->OnGetData(false, exchange) != GetDataShown)
            line->setText(ui::ToQString(work));
        if (c.options & sInputLine::OptHistory)
            line->SetHistory(c.what, "");
        const std::uint32_t before = id;
        EXPECT_EQ(line->CreateButton(&host.window, id, sInputLine::IconLookup, false),
                  c.icon ? 1 : 0);
        EXPECT_EQ(line->ButtonIcon(), c.icon);
        if (!c.icon)
            continue;
        EXPECT_EQ(id, before + 1);
        ASSERT_NE(line->Button(), nullptr);
        EXPECT_FALSE(line->Button()->icon().isNull());
        // Square, as high as the line, at its right edge.
        EXPECT_EQ(line->Button()->geometry(),
                  QRect(line->geometry().right() - line->height(), line->geometry().top(),
                        line->height(), line->height()));
        // Only lines with a button get here, so the indexes used below follow the first rows of
        // the table: 1 is the date line and 2 the number line.
        lines.push_back(line);
    }
    QCoreApplication::processEvents();
    host.window.grab().save(QStringLiteral(QUOR_TEST_PICTURES "/sInputLine-buttons.png"));

    // The calculator's result goes into the number line; the line is modified.
    sInputLine* number = lines[2];
    ModalDriver driver;
    driver.HandleDialog<CCalculatorDlg>([](CCalculatorDlg& shown) {
        shown.m_strValue = "42.50";
        shown.EndDialog(IDOK);
    });
    QTest::mouseClick(number->Button(), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_TRUE(driver.AllHandled());
    EXPECT_EQ(number->text(), QStringLiteral("42.50"));
    EXPECT_TRUE(number->GetModify());

    // The calendar's day goes into the date line.
    sInputLine* date = lines[1];
    EXPECT_FALSE(date->GetModify());
    ModalDriver calendarDriver;
    calendarDriver.HandleDialog<CCalendarDlg>([](CCalendarDlg& shown) {
        EXPECT_EQ(shown.m_date.GetDay(), 15);
        EXPECT_EQ(shown.m_date.GetMonth(), 3);
        // The day is set both in the calendar widget and in the dialog's member, so the two agree
        // when the dialog ends.
        shown.findChild<QCalendarWidget*>()->setSelectedDate(QDate(2024, 4, 2));
        shown.m_date = COleDateTime(2024, 4, 2, 0, 0, 0);
        shown.EndDialog(IDOK);
    });
    // The dialog has to open on the day the line already shows, 15 March 2024. The line was not
    // modified before; the day picked changes its text and marks it.
    EXPECT_EQ(date->OnShowCode(1, 0), 1);
    EXPECT_TRUE(calendarDriver.AllHandled());
    EXPECT_EQ(date->text(), QStringLiteral("02.04.2024"));
    EXPECT_TRUE(date->GetModify());
    // A disabled line hides its button and gives the text its room back.
    date->setEnabled(false);
    EXPECT_FALSE(date->Button()->isVisible());
    date->setEnabled(true);
    EXPECT_TRUE(date->Button()->isVisible());
}

// Opening the pick list records the text typed since the last exchange, so "Казань" becomes the
// fourth entry before the grid is filled. Choosing a value afterwards replaces the line's text but
// leaves the order of the list as it was.
TEST_F(History, ThePickListRecordsAChangedTextAndHandsTheChoiceBack)
{
    Host host;
    sInputLine* line = host.AddCityLine();
    for (const char* city : {"Тверь", "Москва", "Ярославль"})
        AddToHistoryList("Город", city);
    line->setFocus();
    TypeKeys(line, QStringLiteral("Казань"));
    ModalDriver driver;
    driver.HandleDialog<sHistoryDialog>([&](sHistoryDialog& shown) {
        sHistoryList& grid = shown.List();
        // 17 is odd: the order of recording, the changed text last; under the line.
        ASSERT_EQ(grid.GetItemCount(), 4);
        EXPECT_STREQ(grid.GetRecord(0)->GetFldText(0), "Тверь");
        EXPECT_STREQ(grid.GetRecord(3)->GetFldText(0), "Казань");
        EXPECT_EQ(shown.pos(), line->mapToGlobal(QPoint(0, line->height() + 2)));
        EXPECT_EQ(grid.geometry(), shown.rect());
        shown.resize(shown.width() + 60, shown.height() + 40);
        EXPECT_EQ(grid.geometry(), shown.rect());
        EXPECT_TRUE(shown.grab().save(QStringLiteral(QUOR_TEST_PICTURES "/sHistoryDialog.png")));
        grid.SetCurrentRow(1);
        // Mouse events for an item view go to its viewport, and visualRect gives the cell in
        // viewport coordinates, so the double click is sent there.
        const QRect cell = grid.visualRect(grid.model()->index(1, 0));
        QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
    });
    QTest::mouseClick(line->Button(), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_TRUE(driver.AllHandled());
    EXPECT_EQ(line->text(), QStringLiteral("Москва"));
    EXPECT_EQ(Values(FindHistoryList("Город")),
              (std::vector<std::string>{"Тверь", "Москва", "Ярославль", "Казань"}));
}
