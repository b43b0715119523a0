// The QuorHost program on the demo, on an X server of its own, driven as a user drives it:
// keys and clicks sent by xdotool, every step waited for on the screen, on the program's
// windows or on the database, never by a fixed pause. The screen is the server's frame
// buffer file, read as it is at each grab.
#include "DemoStart.h"
#include "XSession.h"

#include <demo/DemoApplication.h>
#include <testing/TestDatabase.h>
#include <testing/TestEnvironment.h>

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

namespace {

using namespace xsession;

std::string Outside(const std::string& sql)
{
    return demotest::Outside(sql);
}

// How many times the table was read (sequential and index scans) as the server's
// statistics count them; they come some moments after a statement ends.
long Reads(const std::string& table)
{
    return std::stol(Outside("SELECT coalesce(sum(seq_scan + coalesce(idx_scan, 0)), 0) FROM "
                             "pg_stat_user_tables WHERE relname = '" + table + "'"));
}

// The text of a PDF file as pdftotext reads it; empty while the file is not whole.
QString PdfText(const QString& file)
{
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {file, QStringLiteral("-")});
    if (!pdftotext.waitForFinished(30000) || pdftotext.exitCode() != 0)
        return {};
    return QString::fromUtf8(pdftotext.readAllStandardOutput());
}

// Waits until the table is read again after `before` reads.
bool ReadAgain(const std::string& table, long before)
{
    return WaitUntil([&] { return Reads(table) > before; }, 60s);
}

}

TEST(DemoOnX, AUserFiltersEditsIsRefusedOpensTheChartAndTheReportAndQuits)
{
    for (const char* program : {"xvfb-run", "Xvfb", "xauth", "xdotool"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty())
            GTEST_SKIP() << program << " is missing; tools/setup installs xvfb, xauth and xdotool";
    std::string message;
    ASSERT_TRUE(demotest::MakeDemo(message)) << message;
    demotest::WriteDataSource();
    QTemporaryDir passwords;
    const std::string passwordFile = demotest::PasswordFile(passwords.path().toStdString());

    XSession x;
    ASSERT_TRUE(x.Start(demotest::QuorHostProgram(), QStringLiteral("-M:DEMO"), passwordFile)) << x.output.toStdString();
    const QString main = x.NewWindow({}, 90s);
    ASSERT_FALSE(main.isEmpty()) << "no main window\n" << x.output.toStdString();
    // The whole screen, once the window has shown: without a window manager the program's
    // own first placement may come after an early move.
    x.Settled();
    ASSERT_TRUE(WaitUntil(
        [&] {
            x.X({QStringLiteral("windowmove"), QStringLiteral("--sync"), main, QStringLiteral("0"),
                 QStringLiteral("0")});
            x.X({QStringLiteral("windowsize"), main, QStringLiteral("1024"), QStringLiteral("768")});
            x.Settled();
            return x.X({QStringLiteral("getwindowgeometry"), main}).contains(
                QStringLiteral("1024x768"));
        },
        60s))
        << x.X({QStringLiteral("getwindowgeometry"), main}).toStdString();
    x.Grab("demo-x-main.png");

    // "Демо", then "Клиенты" by their letters.
    // A loaded machine may show the window before it takes keys: the first key is sent
    // again until the menu opens.
    QString menu;
    for (int attempt = 0; attempt < 3 && menu.isEmpty(); ++attempt) {
        x.Keys(main, {QStringLiteral("alt+Cyrillic_de")});
        menu = x.NewWindow({main}, 20s);
    }
    ASSERT_FALSE(menu.isEmpty()) << "the menu did not open";
    x.Grab("demo-x-menu.png");
    long reads = Reads("demo_customers");
    x.Keys({}, {QStringLiteral("Cyrillic_ka")});
    ASSERT_TRUE(x.Gone(menu));
    ASSERT_TRUE(ReadAgain("demo_customers", reads)) << "the customers' browser read nothing";
    x.Grab("demo-x-customers.png");

    // A letter typed into the grid opens the locator above its column, where the rest of
    // the name is typed; Escape leaves the grid as it was.
    x.Type(main, QStringLiteral("О"));
    const QString locator = x.NewWindow({main}, 30s);
    ASSERT_FALSE(locator.isEmpty()) << "typing in the grid opened no locator";
    x.Settled();
    x.Type(locator, QStringLiteral("'Кон"));
    x.Grab("demo-x-locator.png");
    x.Keys(locator, {QStringLiteral("Escape")});
    ASSERT_TRUE(x.Gone(locator)) << "the locator stayed";

    // F3: the filter builder; the name column, "contains" and a Cyrillic text, clicked and
    // typed where the builder shows them.
    x.Keys(main, {QStringLiteral("F3")});
    const QString builder = x.NewWindow({main}, 30s);
    ASSERT_FALSE(builder.isEmpty()) << "F3 opened no filter builder";
    x.Settled();
    x.Click(builder, 40, 46);
    x.Settled();
    ASSERT_TRUE(x.TypeInto(builder, QPoint(455, 193), QStringLiteral("ёв")));
    x.Click(builder, 236, 255);
    x.Grab("demo-x-filter.png");
    reads = Reads("demo_customers");
    x.Click(builder, 440, 389);
    ASSERT_TRUE(x.Gone(builder, 30s)) << "the builder stayed";
    ASSERT_TRUE(ReadAgain("demo_customers", reads));
    x.Grab("demo-x-filtered.png");

    // F2 on the one customer left: the card.
    reads = Reads("demo_customers");
    x.Keys(main, {QStringLiteral("F2")});
    ASSERT_TRUE(ReadAgain("demo_customers", reads)) << "F2 opened no card";
    x.Grab("demo-x-card.png");

    // A new phone; the city by the beginning of its name in the lookup; Enter saves.
    const auto customer = [](const char* id) {
        return Outside("SELECT coalesce(c.phone, '<null>') || '|' || coalesce(t.name, '<null>') "
                       "FROM dbo.demo_customers c LEFT JOIN dbo.demo_cities t ON t.id = "
                       "c.city_id WHERE c.id = " + std::string(id));
    };
    ASSERT_EQ(customer("5"), "+7 495 123-45-67|Королёв");
    x.Keys(main, {QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("ctrl+a")});
    x.Type(main, QStringLiteral("+7 495 765-43-21"));
    x.Keys(main, {QStringLiteral("shift+Tab"), QStringLiteral("ctrl+a")});
    x.Type(main, QStringLiteral("+Моск"));
    x.Keys(main, {QStringLiteral("Tab")});
    x.Grab("demo-x-card-edited.png");
    x.Keys(main, {QStringLiteral("Return")});
    EXPECT_TRUE(WaitUntil([&] { return customer("5") == "+7 495 765-43-21|Москва"; }, 60s))
        << customer("5");
    x.Grab("demo-x-saved.png");

    // "Новый клиент" with a negative limit: the refusal's box, and no row.
    const auto menuItem = [&](const char* letter) {
        x.Keys(main, {QStringLiteral("alt+Cyrillic_de")});
        const QString opened = x.NewWindow({main}, 20s);
        ASSERT_FALSE(opened.isEmpty()) << "the menu did not open";
        x.Keys({}, {QString::fromLatin1(letter)});
        ASSERT_TRUE(x.Gone(opened));
    };
    reads = Reads("demo_customers");
    menuItem("Cyrillic_en");
    ASSERT_TRUE(ReadAgain("demo_customers", reads)) << "no new customer's card";
    x.Settled();
    x.Type(main, QStringLiteral("Минусов Ёж"));
    x.Keys(main, {QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("Tab"),
                  QStringLiteral("ctrl+a"), QStringLiteral("Delete")});
    x.Type(main, QStringLiteral("-100"));
    x.Grab("demo-x-new-customer.png");
    x.Keys(main, {QStringLiteral("Return")});
    const QString refusal = x.NewWindow({main}, 30s);
    ASSERT_FALSE(refusal.isEmpty()) << "no refusal";
    x.Grab("demo-x-refusal.png", refusal);
    x.Keys(refusal, {QStringLiteral("Return")});
    ASSERT_TRUE(x.Gone(refusal));
    EXPECT_EQ(Outside("SELECT count(*) FROM dbo.demo_customers WHERE name = 'Минусов Ёж'"), "0");

    // The chart of the sales by month.
    reads = Reads("demo_orders");
    menuItem("Cyrillic_em");
    ASSERT_TRUE(ReadAgain("demo_orders", reads)) << "the chart read no orders";
    x.Grab("demo-x-chart.png");

    // The order report in its viewer, titled with the report's file.
    menuItem("Cyrillic_o");
    const QString viewer = x.Named(QStringLiteral("\\.rtf$"), 30s);
    ASSERT_FALSE(viewer.isEmpty()) << "no report";
    x.Grab("demo-x-report.png", viewer);
    // Its printer button: the print dialog proposes a PDF named for the report in the
    // user's folder, Return prints it, and the PDF holds the order's lines and the amount
    // in words.
    const QRect report = x.Geometry(viewer);
    const QStringList before = x.Windows();
    x.Click(viewer, 308 - report.x(), 198 - report.y());
    const QString printing = x.NewWindow(before, 30s);
    ASSERT_FALSE(printing.isEmpty()) << "the printer button opened no dialog";
    x.Grab("demo-x-print.png", printing);
    x.Keys(printing, {QStringLiteral("Return")});
    ASSERT_TRUE(x.Gone(printing, 30s)) << "the print dialog stayed";
    QString printed;
    EXPECT_TRUE(WaitUntil(
        [&] {
            const QDir home(x.Home());
            const QStringList files = home.entryList({QStringLiteral("*.pdf")}, QDir::Files);
            if (files.isEmpty())
                return false;
            printed = PdfText(home.filePath(files.first()));
            return printed.contains(QStringLiteral("Девятьсот шестьдесят пять"));
        },
        60s))
        << "printed: " << printed.toStdString();
    EXPECT_TRUE(printed.contains(QStringLiteral("Кофе в зёрнах"))) << printed.toStdString();
    EXPECT_TRUE(printed.contains(QStringLiteral("О'Коннор Мэри"))) << printed.toStdString();
    // The cross of its toolbar closes it.
    x.Click(viewer, 570 - report.x(), 198 - report.y());
    ASSERT_TRUE(x.Gone(viewer, 30s)) << "the report's viewer stayed";

    // The new customer's card still holds what was typed: its tab in the window list brings
    // it up over the chart, and its "Отказ" asks whether to keep what was typed; "Нет"
    // (the second button) lets it go.
    x.Click(main, 333, 760);
    x.Settled();
    x.Click(main, 605, 468);
    const QString question = x.NewWindow({main}, 30s);
    ASSERT_FALSE(question.isEmpty()) << "no question on closing the new customer's card";
    x.Grab("demo-x-close-question.png", question);
    x.Keys(question, {QStringLiteral("Tab"), QStringLiteral("space")});
    ASSERT_TRUE(x.Gone(question, 30s)) << "the question stayed";

    // "Файл", "Выход": the program ends and its module's exit text writes its row.
    const std::string exits =
        Outside("SELECT count(*) FROM dbo.demo_log WHERE note = 'exit'");
    x.Keys(main, {QStringLiteral("alt+Cyrillic_ef")});
    const QString file = x.NewWindow({main}, 20s);
    ASSERT_FALSE(file.isEmpty()) << "the file menu did not open";
    x.Keys({}, {QStringLiteral("Cyrillic_yeru")});
    ASSERT_TRUE(x.Ended(60s)) << "the program did not end\n" << x.output.toStdString();
    EXPECT_NE(x.output.indexOf("ended=0"), -1) << x.output.toStdString();
    EXPECT_EQ(Outside("SELECT count(*) FROM dbo.demo_log WHERE note = 'exit'"),
              std::to_string(std::stoi(exits) + 1));
}
