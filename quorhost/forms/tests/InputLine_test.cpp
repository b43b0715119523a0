// The input line alone: values of each field type shown as text and taken back, the
// defaults of a new record, and the password line.
#include <forms/DialogFont.h>
#include <forms/sInputLine.h>
#include <controls/CqrnUnitModel.h>
#include <interpreter/sField.h>
#include <interpreter/sFieldsManager.h>
#include <interpreter/sString.h>
#include <interpreter/sRuntimeHost.h>
#include <shell/CLaunchpadApp.h>
#include <testing/ModalDriver.h>
#include <text/Format.h>
#include <ui/MessageBox.h>
#include <ui/MessageBoxStyles.h>
#include <ui/QtText.h>
#include <ui/Resources.h>

#include <QCoreApplication>
#include <QDate>
#include <QLineEdit>
#include <QTest>

#include "KeyInput.h"

#include <gtest/gtest.h>

#include <sql.h>

#include <algorithm>
#include <memory>
#include <string>

namespace {

// Checks one input line at a time against a field built for the case, mostly without a database
// record. A value goes in through OnGetData, which either shows it or leaves a text for the caller
// to show, and comes back through OnSetData, which takes only a modified line. Date order, setup
// bits, separators and the dialog font are static settings shared by the process, so tests that
// change them set them before use and put back a value at the end. The exchange record points at
// the two strings beside it, so a copied Exchange would still point at the strings of the source.
struct Exchange
{
    std::string work;
    std::string value;
    DataExchangeRecord record{&work, &value, 0x02, false};
};

}

// Showing a stored value must not mark the line, or leaving it would write the value back
// unchanged. A new record, mode 0x08 here, is the exception: a null date becomes today and a null
// number 0, and both are marked so that the defaults get stored.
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
    // The text "NULL" with the null flag off is an ordinary string and is shown as such. A null in
    // the shown column stands for today's date, which cannot be written into the table.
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
    // Order 0 reads dates as day, month, year. The setting is static, so it is fixed here rather
    // than taken over from an earlier test.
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
        // An empty date line still holds its mask, blanks marked by "_" between points, and has to
        // count as empty. The removals change this copy in place, so the else branch reads the
        // line again: "15.03.1980" would otherwise be compared as "15031980".
        QString shown = line.text();
        if (field.IsItDate() && shown.remove(QLatin1Char('_')).remove(QLatin1Char('.')).trimmed().isEmpty())
            shown.clear();
        else
            shown = line.text();
        EXPECT_EQ(shown, c.shown ? ui::ToQString(c.shown) : today);
        EXPECT_EQ(line.GetModify(), c.modified);
    }
}

// A stored value clears the modified mark, so a second OnSetData answers SetDataSkip. A refused
// one keeps the mark, so the text is not lost and the next attempt checks it again.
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
    // Values come back in the database's form whatever was typed: the comma becomes a point, and
    // the eight digits of a date become year, month and day. An exponent is kept as text, so
    // "-1,5e2" gives "-1.5e2" and not -150, while a whole number may not have one at all.
    const Case cases[] = {
        {"a text, trailing blanks cut", SQL_VARCHAR, "Иванов  ", SetDataStored, "Иванов", false},
        {"a text NULL", SQL_VARCHAR, "NULL", SetDataStored, "NULL", false},
        {"a date", SQL_TYPE_TIMESTAMP, "01021975", SetDataStored, "1975-02-01 00:00:00", false},
        {"a number with a comma", SQL_NUMERIC, "99,95", SetDataStored, "99.95", false},
        {"a whole number", SQL_SMALLINT, "7", SetDataStored, "7", false},
        {"a number that is none", SQL_NUMERIC, "12abc", SetDataInvalid, "", false},
        {"a plain number with an exponent", SQL_NUMERIC, "-1,5e2", SetDataStored, "-1.5e2", false},
        // Forms the C library reads as numbers are none here.
        {"nan", SQL_NUMERIC, "nan", SetDataInvalid, "", false},
        {"nan with a payload", SQL_NUMERIC, "nan(x)", SetDataInvalid, "", false},
        {"inf", SQL_NUMERIC, "inf", SetDataInvalid, "", false},
        {"infinity", SQL_NUMERIC, "-Infinity", SetDataInvalid, "", false},
        {"a hexadecimal number", SQL_NUMERIC, "0x1A", SetDataInvalid, "", false},
        {"a number beyond a double", SQL_NUMERIC, "1e400", SetDataInvalid, "", false},
        {"a hexadecimal whole number", SQL_SMALLINT, "0x1A", SetDataInvalid, "", false},
        {"a whole number with an exponent", SQL_INTEGER, "1e3", SetDataInvalid, "", false},
        {"a whole number beyond 64 bits", SQL_INTEGER, "99999999999999999999", SetDataInvalid,
         "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sField field("f", c.sqlType, 12, 2, SQL_NULLABLE);
        sInputLine line(nullptr, &field, 0, nullptr, 0, "Поле");
        Exchange exchange;
        exchange.value = "";
        exchange.record.null = true;
        // The line starts from a null value in mode 0x02, which leaves it empty and unmarked. The
        // mark checked after the typing therefore comes from the keys alone.
        line.OnGetData(false, exchange.record);
        line.show();
        line.setFocus();
        TypeKeys(&line, ui::ToQString(c.typed));
        ASSERT_TRUE(line.GetModify());
        testsupport::ModalDriver driver;
        // An answer is prepared only where a refusal is expected, and it has to be in place before
        // OnSetData, which shows the message box itself.
        if (c.answer == SetDataInvalid)
            driver.AnswerMessageBox(IDOK);
        // A fresh exchange, so that the value compared below can only have come from this
        // OnSetData.
        Exchange back;
        EXPECT_EQ(line.OnSetData(false, back.record), c.answer);
        EXPECT_TRUE(driver.AllHandled());
        // A refusal names the field and what was typed.
        if (c.answer == SetDataInvalid) {
            ASSERT_EQ(driver.MessageBoxes().size(), 1u);
            EXPECT_EQ(driver.MessageBoxes()[0].text, std::string("Поле:\n") + c.typed);
        }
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

// The password option overrides the history and button options. The plain line at the end is the
// counterpart: the same field with OptHistory alone does keep a history, so it is the password
// option that turns it off.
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
    // The expected texts are Russian, so the language is fixed before the message is built.
    ui::SetUiLanguage(ui::Language::Russian);
    for (const auto& c : cases) {
        // The order decides which format the message asks for: 0 names day, month, year and 1
        // names month, day, year. The rejected text is repeated as it was typed.
        CLaunchpadApp::s_TypeParseDate = c.order;
        EXPECT_EQ(sInputLine::DateErrorText("Дата", "31.02.1975"),
                  std::string(c.start) + "значение: 31.02.1975");
    }
    CLaunchpadApp::s_TypeParseDate = 0;
}

// A mask may add places but not take any away: 12.345 under "%7.1" keeps its three decimals
// instead of being rounded. On the way back group separators and literals are dropped, so "1-2-3"
// gives 123, while the zeros added by the mask stay, so 1234.5 returns as "1234.50".
TEST(InputLine, ANumberShowsThroughTheFieldsMaskAndComesBackWhole)
{
    struct Case
    {
        const char* what;
        int sqlType;
        const char* mask;
        const char* value;
        const char* shown;     // "," the user's group separator, "." the decimal one
        const char* typed;     // typed over the shown value, or null
        const char* back;      // the value taken back
    };
    const Case cases[] = {
        {"percent form", SQL_NUMERIC, "%-7.2", "1234.5", "1,234.50", nullptr, "1234.50"},
        {"percent form, more places", SQL_NUMERIC, "%7.1", "12.345", "12.345", nullptr, "12.345"},
        {"own mask", SQL_NUMERIC, "-####.##", "12.5", "12.50", nullptr, "12.50"},
        {"own mask, value wider", SQL_NUMERIC, "-####.#", "12.55", "12.55", nullptr, "12.55"},
        {"Z form", SQL_NUMERIC, "ZZZZ.999", "3.5", "3.500", nullptr, "3.500"},
        {"integer width", SQL_INTEGER, "%5", "1234567", "1234567", nullptr, "1234567"},
        {"integer own mask", SQL_INTEGER, "#-#-#", "123", "1-2-3", nullptr, "123"},
        {"integer typed", SQL_INTEGER, "%6", "12", "12", "4321", "4321"},
        {"decimal typed", SQL_NUMERIC, "%8.2", "1", "1.00", "25.75", "25.75"},
    };
    // Turns the table's "," and "." into the user's separators. Each character is looked at once,
    // so swapped separators do not collide: with "." for groups and "," for decimals, "1,234.50"
    // becomes "1.234,50".
    const auto local = [](std::string text) {
        for (char& c : text)
            c = c == ',' ? sString::ThousandSep
                : c == '.' ? controls::CqrnUnitModel::s_decimal_sep : c;
        return text;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sField field("f", c.sqlType, 12, 3, SQL_NULLABLE);
        // The mask belongs to the field, so it is set before the line is built on that field.
        field.SetNameHeadingMask(nullptr, nullptr, c.mask);
        sInputLine line(nullptr, &field, 0, nullptr, 0, "Сумма");
        Exchange exchange;
        exchange.value = c.value;
        const int answer = line.OnGetData(false, exchange.record);
        if (answer != GetDataShown)
            line.setText(ui::ToQString(exchange.work));
        EXPECT_FALSE(line.GetModify());
        EXPECT_EQ(ui::FromQString(line.text()), local(c.shown));
        if (c.typed) {
            line.setFocus();
            line.selectAll();
            QTest::keyClick(&line, Qt::Key_Delete);
            std::string typed = c.typed;
            // The keys must carry the user's decimal separator, while the value taken back is
            // expected with a point.
            std::replace(typed.begin(), typed.end(), '.', controls::CqrnUnitModel::s_decimal_sep);
            TypeKeys(&line, ui::ToQString(typed));
        } else {
            // Nothing was typed, and an unmodified line would answer SetDataSkip. The mark is set
            // by hand to make the line convert its shown text back.
            line.SetModify(true);
        }
        Exchange back;
        EXPECT_EQ(line.OnSetData(false, back.record), SetDataStored);
        EXPECT_EQ(back.value, c.back);
    }
    // Grouped by the user's grouping: |W| places, the separators as literals.
    const std::string group(1, sString::ThousandSep);
    const std::string point(1, controls::CqrnUnitModel::s_decimal_sep);
    // Seven places are grouped from the decimal separator leftwards into 1, 3 and 3, and the
    // negative width adds the leading "-". Without decimals, as in the next check, no separator is
    // written.
    EXPECT_EQ(sInputLine::PercentMask(-7, 2, true), "-#" + group + "###" + group + "###" + point + "##");
    EXPECT_EQ(sInputLine::PercentMask(3, 0, false), "###");
}

// The check runs when the focus leaves the line. Only an empty number or date in a field that may
// not be NULL is reported; an empty text passes, and so does a read-only line, which the user
// could not fill in anyway.
TEST(InputLine, ARequiredValueLeftEmptyIsSaidAndTheFocusStays)
{
    struct Case
    {
        const char* what;
        int sqlType;
        int nullable;
        std::uint32_t options;
        const char* typed;
        bool said;
    };
    const Case cases[] = {
        {"an empty required number", SQL_NUMERIC, SQL_NO_NULLS, 0, "", true},
        {"an empty required date", SQL_TYPE_TIMESTAMP, SQL_NO_NULLS, 0, "", true},
        {"a required number given", SQL_NUMERIC, SQL_NO_NULLS, 0, "5", false},
        {"an empty number the database lets be NULL", SQL_NUMERIC, SQL_NULLABLE, 0, "", false},
        {"an empty text", SQL_VARCHAR, SQL_NO_NULLS, 0, "", false},
        {"a read-only line", SQL_NUMERIC, SQL_NO_NULLS, sInputLine::OptReadOnly, "", false},
    };
    const std::uint32_t setup = sRuntimeHost::s_setup;
    // The check depends on these setup bits, which are static. The former value is kept above and
    // put back after the loop.
    sRuntimeHost::s_setup = (setup | 0x800) | sInputLine::SetupEmptyValues;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget window;
        window.resize(300, 100);
        sFieldsManager fields(nullptr, "");
        // The manager takes ownership of the field and hands back a plain pointer, which stays
        // usable as long as fields does. The line is declared later and so is destroyed before
        // both.
        sField* field = fields.AddField(std::make_unique<sField>("f", c.sqlType, 12, 2, c.nullable));
        fields.GetNewRecord();
        sInputLine line(&window, field, c.options, &fields, 0, "Сумма");
        line.setGeometry(10, 10, 200, 22);
        QLineEdit next(&window);
        next.setGeometry(10, 40, 200, 22);
        window.show();
        window.activateWindow();
        Exchange exchange;
        exchange.record.null = true;
        line.OnGetData(false, exchange.record);
        line.setFocus();
        // The focus arrives only once the window's activation has been processed. Without this the
        // line would not have the focus, and moving on would trigger no check.
        QCoreApplication::processEvents();
        ASSERT_TRUE(line.hasFocus());
        if (*c.typed)
            TypeKeys(&line, ui::ToQString(c.typed));
        testsupport::ModalDriver driver;
        if (c.said)
            driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& box) {
                // The message is resource text 118 with the line's name filled in. The second
                // check makes sure that the name stands in quotes.
                EXPECT_EQ(box.text, text::Format(ui::LoadString(118).c_str(), "Сумма"));
                EXPECT_NE(box.text.find("\"Сумма\""), std::string::npos);
            });
        next.setFocus();
        QCoreApplication::processEvents();
        EXPECT_TRUE(driver.AllHandled());
        // After a report the focus must be back in the empty line; otherwise it must have reached
        // the next one. Exactly one of the two holds it in each case.
        EXPECT_EQ(line.hasFocus(), c.said);
        EXPECT_EQ(next.hasFocus(), !c.said);
    }
    sRuntimeHost::s_setup = setup;
}

// The text is size, family and flags, parted by commas. The sign of the size is dropped, a size of
// 0 gives 8 pixels, blanks around the family are cut, and flag 1 means bold and 2 italic. An empty
// text makes no font, and the window keeps its own.
TEST(DialogFont, TheSettingsFontTextMakesTheWindowsFont)
{
    struct Case
    {
        const char* text;
        bool made;
        int pixels;
        const char* family;
        bool bold;
        bool italic;
    };
    const Case cases[] = {
        {"12,DejaVu Sans,1", true, 12, "DejaVu Sans", true, false},
        {"-14, DejaVu Sans Condensed ,0x2", true, 14, "DejaVu Sans Condensed", false, true},
        {"0", true, 8, nullptr, false, false},
        {"", false, 0, nullptr, false, false},
    };
    const std::string saved = CLaunchpadApp::s_FontDialog;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        QWidget window;
        QFont before = window.font();
        // A size that no row of the table uses, so a font left unchanged cannot be mistaken for
        // one made from the text.
        before.setPixelSize(21);
        window.setFont(before);
        CLaunchpadApp::s_FontDialog = c.text;
        std::unique_ptr<QFont> font;
        const QFont made = forms::CreateFontA(window, font);
        // The font object is filled only when one was made, so null tells the caller that the
        // window's own font was returned.
        EXPECT_EQ(font != nullptr, c.made);
        if (!c.made) {
            EXPECT_EQ(made, before);
            EXPECT_EQ(window.font(), before);
            continue;
        }
        EXPECT_EQ(made.pixelSize(), c.pixels);
        EXPECT_EQ(window.font(), made);
        if (c.family) {
            EXPECT_EQ(made.family(), ui::ToQString(c.family));
        }
        EXPECT_EQ(made.bold(), c.bold);
        EXPECT_EQ(made.italic(), c.italic);
    }
    CLaunchpadApp::s_FontDialog = saved;
}

// Selecting from the end backwards leaves the cursor at 0 with the whole text selected, so typing
// replaces it and the beginning of a long text stays in view. A date has the cursor at 0 too but
// no selection, so typing starts at the first place of its mask.
TEST(InputLine, TheFocusSelectsTheTextFromItsEndAndPutsADateAtItsStart)
{
    struct Case
    {
        const char* what;
        int sqlType;
        const char* value;
        bool selected;
    };
    const Case cases[] = {
        {"a text", SQL_VARCHAR, "Петров", true},
        {"a number", SQL_NUMERIC, "12.50", true},
        {"a date", SQL_TYPE_TIMESTAMP, "1980-03-15 00:00:00", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget window;
        sField field("f", c.sqlType, 12, 2, SQL_NULLABLE);
        sInputLine line(&window, &field, 0, nullptr, 0, "Поле");
        QLineEdit other(&window);
        other.move(0, 40);
        window.show();
        window.activateWindow();
        Exchange exchange;
        exchange.value = c.value;
        if (line.OnGetData(false, exchange.record) != GetDataShown)
            line.setText(ui::ToQString(exchange.work));
        // The focus is moved away first so that the line really receives it anew; setting it on a
        // line that already has it would do nothing.
        other.setFocus();
        line.setFocus();
        QCoreApplication::processEvents();
        ASSERT_TRUE(line.hasFocus());
        EXPECT_EQ(line.cursorPosition(), 0);
        EXPECT_EQ(line.selectedText(), c.selected ? line.text() : QString());
    }
}
