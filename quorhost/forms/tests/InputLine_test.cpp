// The input line alone: values of each field type shown as text and taken back, the
// defaults of a new record, and the password line.
#include <forms/sInputLine.h>
#include <interpreter/sField.h>
#include <interpreter/sRuntimeHost.h>
#include <shell/CLaunchpadApp.h>
#include <testing/ModalDriver.h>
#include <ui/MessageBoxStyles.h>
#include <ui/QtText.h>
#include <ui/Resources.h>

#include <QDate>
#include <QTest>

#include "KeyInput.h"

#include <gtest/gtest.h>

#include <sql.h>

#include <string>

namespace {

struct Exchange
{
    std::string work;
    std::string value;
    DataExchangeRecord record{&work, &value, 0x02, false};
};

}

TEST(InputLine, ShowsValuesByTheirTypeAndNeverMarksAShownValue)
{
    struct Case
    {
        const char* what;
        int sqlType;
        const char* value;
        bool null;
        std::uint32_t mode;
        const char* shown;
        bool modified;
    };
    const QString today = QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
    const Case cases[] = {
        {"a text", SQL_VARCHAR, "Петров", false, 0x02, "Петров", false},
        {"a text NULL", SQL_VARCHAR, "NULL", false, 0x02, "NULL", false},
        {"a null text", SQL_VARCHAR, "", true, 0x02, "", false},
        {"a date", SQL_TYPE_TIMESTAMP, "1980-03-15 00:00:00", false, 0x02, "15.03.1980", false},
        {"a null date shown", SQL_TYPE_TIMESTAMP, "NULL", true, 0x02, "", false},
        {"a null date of a new record", SQL_TYPE_TIMESTAMP, "NULL", true, 0x08, nullptr, true},
        {"a number", SQL_NUMERIC, "1234567.50", false, 0x02, "1234567.50", false},
        {"a null number shown", SQL_NUMERIC, "", true, 0x02, "", false},
        {"a null number of a new record", SQL_NUMERIC, "", true, 0x08, "0", true},
        {"a whole number", SQL_SMALLINT, "12", false, 0x02, "12", false},
    };
    CLaunchpadApp::s_TypeParseDate = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sField field("f", c.sqlType, 12, 2, SQL_NULLABLE);
        sInputLine line(nullptr, &field, 0, nullptr, 0, "Поле");
        Exchange exchange;
        exchange.value = c.value;
        exchange.record.null = c.null;
        exchange.record.mode = c.mode;
        const int answer = line.OnGetData(false, exchange.record);
        if (answer != GetDataShown && answer != GetDataFormShows)
            line.setText(ui::ToQString(exchange.work));
        QString shown = line.text();
        if (field.IsItDate() && shown.remove(QLatin1Char('_')).remove(QLatin1Char('.')).trimmed().isEmpty())
            shown.clear();
        else
            shown = line.text();
        EXPECT_EQ(shown, c.shown ? ui::ToQString(c.shown) : today);
        EXPECT_EQ(line.GetModify(), c.modified);
    }
}

TEST(InputLine, TakesTypedTextBackAsTheValue)
{
    struct Case
    {
        const char* what;
        int sqlType;
        const char* typed;
        int answer;
        const char* value;
        bool null;
    };
    const Case cases[] = {
        {"a text, trailing blanks cut", SQL_VARCHAR, "Иванов  ", SetDataStored, "Иванов", false},
        {"a text NULL", SQL_VARCHAR, "NULL", SetDataStored, "NULL", false},
        {"a date", SQL_TYPE_TIMESTAMP, "01021975", SetDataStored, "1975-02-01 00:00:00", false},
        {"a number with a comma", SQL_NUMERIC, "99,95", SetDataStored, "99.95", false},
        {"a whole number", SQL_SMALLINT, "7", SetDataStored, "7", false},
        {"a number that is none", SQL_NUMERIC, "12abc", SetDataInvalid, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sField field("f", c.sqlType, 12, 2, SQL_NULLABLE);
        sInputLine line(nullptr, &field, 0, nullptr, 0, "Поле");
        Exchange exchange;
        exchange.value = "";
        exchange.record.null = true;
        line.OnGetData(false, exchange.record);
        line.show();
        line.setFocus();
        TypeKeys(&line, ui::ToQString(c.typed));
        ASSERT_TRUE(line.GetModify());
        testsupport::ModalDriver driver;
        if (c.answer == SetDataInvalid)
            driver.AnswerMessageBox(IDOK);
        Exchange back;
        EXPECT_EQ(line.OnSetData(false, back.record), c.answer);
        EXPECT_TRUE(driver.AllHandled());
        if (c.answer == SetDataStored) {
            EXPECT_EQ(back.value, c.value);
            EXPECT_EQ(back.record.null, c.null);
        } else {
            EXPECT_TRUE(line.GetModify());
        }
        // Not typed again: nothing more to take.
        if (c.answer == SetDataStored) {
            EXPECT_EQ(line.OnSetData(false, back.record), SetDataSkip);
        }
    }
}

TEST(InputLine, APasswordLineEchoesAsPasswordAndKeepsNoHistoryNorTrace)
{
    sField field("p", SQL_VARCHAR, 20, 0, SQL_NULLABLE);
    for (std::uint32_t options : {std::uint32_t{sInputLine::OptPassword},
                                  sInputLine::OptPassword | sInputLine::OptHistory,
                                  sInputLine::OptPassword | sInputLine::OptButton}) {
        SCOPED_TRACE(options);
        sInputLine line(nullptr, &field, options, nullptr, 0, "Пароль");
        line.show();
        TypeKeys(&line, QStringLiteral("секрет"));
        EXPECT_EQ(line.echoMode(), QLineEdit::Password);
        EXPECT_FALSE(line.KeepsHistory());
        EXPECT_EQ(line.TraceText(), "");
    }
    sInputLine plain(nullptr, &field, sInputLine::OptHistory, nullptr, 0, "Имя");
    EXPECT_TRUE(plain.KeepsHistory());
}

TEST(InputLine, AnUnreadableDateIsSaidInTheOrderOfTheStartUp)
{
    const struct
    {
        int order;
        const char* start;
    } cases[] = {{0, "Ошибка при вводе даты\nнеобходим формат день,месяц,год\nполе: Дата\n"},
                 {1, "Ошибка при вводе даты\nнеобходим формат месяц,день,год\nполе: Дата\n"}};
    ui::SetUiLanguage(ui::Language::Russian);
    for (const auto& c : cases) {
        CLaunchpadApp::s_TypeParseDate = c.order;
        EXPECT_EQ(sInputLine::DateErrorText("Дата", "31.02.1975"),
                  std::string(c.start) + "значение: 31.02.1975");
    }
    CLaunchpadApp::s_TypeParseDate = 0;
}
