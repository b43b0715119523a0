// The date built-ins: dates and periods as arrays of three numbers, and dates read from
// text.
#include "BuiltinTests.h"

namespace {

using namespace ztest;

// Each case has a name, a program, the text it shows and the value it returns. Many programs pack
// several answers into one number: "days between" is 29 * 10 - 29 + 1000 = 1261, and the days of a
// month are 28, 29 and 31 in 282931, February having 28 when no year is given. Дата stores its
// numbers unchecked, even 31.2.2023; an impossible date counts as 1.1.1 only when it is used.
// Adding a month and taking it away need not lead back: 31.1.2023 goes to 3.3 and returns to 3.2.
const ValueCase DateCases[] = {
    {"a date as given", "{ number d[3]; Дата(31, 2, 2023, d); put(\"%d.%d.%d\", d[0], d[1], d[2]);"
                        " return Период(1, 2, 3, d) + d[2]; }",
     "31.2.2023", 4},
    {"next day across the year",
     "{ number d[3], r[3]; Дата(31, 12, 2023, d); ДатаПлюсДни(d, 1, r);"
     " put(\"%d.%d.%d\", r[0], r[1], r[2]); return 0; }",
     "1.1.2024", 0},
    {"a negative day count goes back",
     "{ number d[3], r[3]; Дата(1, 3, 2024, d); ДатаПлюсДни(d, -1, r);"
     " put(\"%d.%d.%d\", r[0], r[1], r[2]); ДатаМинусДни(d, -1, r); return r[0]; }",
     "29.2.2024", 2},
    {"a month on from the 31st carries the days cut",
     "{ number d[3], p[3], r[3]; Дата(31, 1, 2023, d); Период(0, 1, 0, p);"
     " ДатаПлюсПериод(d, p, r); put(\"%d.%d.%d\", r[0], r[1], r[2]);"
     " ДатаМинусПериод(r, p, d); return d[0] * 100 + d[1]; }",
     "3.3.2023", 302},
    {"days between", "{ number a[3], b[3]; Дата(1, 3, 2024, a); Дата(1, 2, 2024, b);"
                     " return ДатаМинусДата(a, b) * 10 + ДатаМинусДата(b, a) + 1000; }",
     "", 1261},
    {"an impossible date is 1.1.1",
     "{ number a[3], b[3]; Дата(30, 2, 2023, a); Дата(1, 1, 1, b);"
     " return ДатаРавнаДате(a, b) * 10 + ДатаМеньшеДаты(b, a); }",
     "", 10},
    {"comparisons", "{ number a[3], b[3]; Дата(5, 7, 2021, a); Дата(6, 7, 2021, b);"
                    " return ДатаМеньшеДаты(a, b) * 10 + ДатаМеньшеДаты(b, a)"
                    " + ДатаРавнаДате(a, a) * 100; }",
     "", 110},
    {"the period between dates, either order",
     "{ number a[3], b[3], p[3]; Дата(15, 3, 2020, a); Дата(10, 1, 2022, b);"
     " ПериодМеждуДатами(b, a, p); put(\"%d %d %d\", p[0], p[1], p[2]); return 0; }",
     "26 9 1", 0},
    {"days of a month",
     "{ return ДнейМесяца(2) * 10000 + ДнейМесяца(2, 2024) * 100 + ДнейМесяца(13); }", "",
     282931},
    {"days of a month with three arguments", "{ return ДнейМесяца(1, 2, 3); }",
     "z runtime Error: Неверное число аргументов у ДнейМесяца", 0},
    {"month names", "{ string s[10]; number r; r = НМесяц(5, s, 1); put(\"%s\", s);"
                    " НМесяц(0, s, 0); put(\"%s\", s); НМесяц(9, s, 0); put(\"%s\", s);"
                    " return r; }",
     "мая", 1},
    {"a name too long for its string",
     "{ string s[7]; НМесяц(9, s, 1); put(\"%s\", s); return strlen(s); }",
     "z runtime Error: Мала размерность строки назначения в функции НМесяц(месяц, назнач, "
     "форма)",
     7},
    {"a date array too short", "{ number d[2]; return Дата(1, 2, 2023, d); }",
     "z runtime Error: Мала размерность массива в функции Дата: 2 элемента вместо 3", 0},
};

TEST_F(Builtins, Dates)
{
    // The length is taken from the table, so a new case needs no other change.
    RunValueCases(DateCases, std::size(DateCases));
}

TEST_F(Builtins, DatesFromText)
{
    // A text that is no date gives 0 and fills the array with 1.2.1903. Short years are completed:
    // 21 becomes 2021 and 999 becomes 1999, but 00 is refused. Eight digits without separators are
    // read as day, month and year even when the order says "ymd".
    const struct
    {
        const char* text;
        const char* order;   // null: the default order
        // The program's return value, which is what ДатаИзСтроки answered.
        double result;
        const char* date;
    } cases[] = {
        {"29.02.2000", nullptr, 1, "29.2.2000"},
        {"29.02.1900", nullptr, 0, "1.2.1903"},
        {"5/7/21", "mdy", 1, "7.5.2021"},
        {"2021-07-05", "ymd", 1, "5.7.2021"},
        {"050721", nullptr, 1, "5.7.2021"},
        {"05072021", "ymd", 1, "5.7.2021"},
        {"01.01.00", nullptr, 0, "1.2.1903"},
        {"31.04.2020", nullptr, 0, "1.2.1903"},
        {"5.7.999", "d.m.y", 1, "5.7.1999"},
        {"12.2020", nullptr, 0, "1.2.1903"},
        {"не дата", nullptr, 0, "1.2.1903"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // A new host for each case, so the output holds the lines of this program alone.
        ZTestHost host;
        // A null order leaves the third argument out of the call altogether, which is what selects
        // the default; the program still declares and sets o.
        const std::string order = c.order != nullptr ? std::string(", o") : std::string();
        const ProgramRun run = RunProgram(
            host, std::string("{ string t[20], o[20]; number d[3], r; t = \"") + c.text
                      + "\"; o = \"" + (c.order != nullptr ? c.order : "")
                      + "\"; r = ДатаИзСтроки(t, d" + order
                      + "); put(\"%d.%d.%d\", d[0], d[1], d[2]); return r; }");
        EXPECT_EQ(run.value, c.result);
        // A refused text shows its message ahead of the date, so only the last line is compared.
        // The search starts before the final newline and finds the one that ends the previous
        // line; if there is none, npos + 1 is 0 and the whole output is taken.
        const std::string last = run.output.substr(run.output.rfind('\n', run.output.size() - 2)
                                                   + 1);
        EXPECT_EQ(last, std::string(c.date) + "\n") << run.output;
        if (c.result == 0)
            ExpectShown(run.output, {"- строка не является датой"});
    }
    // With one argument there is no array to fill: the call is reported by its number of
    // arguments, whatever t holds.
    ZTestHost host;
    ExpectShown(RunProgram(host, "{ string t[10]; return ДатаИзСтроки(t); }").output,
                {"Неверное число аргументов у ДатаИзСтроки(...)"});
}

}
