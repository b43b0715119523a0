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
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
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

// The tools the X server's tests need, or the one that is missing.
QString MissingTool()
{
    for (const char* program : {"xvfb-run", "Xvfb", "xauth", "xdotool"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty())
            return QString::fromLatin1(program);
    return {};
}

// The demo written, the program started on it under the X server, its main window over the
// whole screen; the main window, or empty with the reason in `why`.
QString StartDemo(XSession& x, const QTemporaryDir& passwords, std::string& why)
{
    if (!demotest::MakeDemo(why))
        return {};
    demotest::WriteDataSource();
    const std::string passwordFile = demotest::PasswordFile(passwords.path().toStdString());
    if (!x.Start(demotest::QuorHostProgram(), QStringLiteral("-M:DEMO"), passwordFile)) {
        why = x.output.toStdString();
        return {};
    }
    const QString main = x.NewWindow({}, 90s);
    if (main.isEmpty()) {
        why = "no main window\n" + x.output.toStdString();
        return {};
    }
    // The whole screen, once the window has shown: without a window manager the program's
    // own first placement may come after an early move.
    x.Settled();
    if (!WaitUntil(
            [&] {
                x.X({QStringLiteral("windowmove"), QStringLiteral("--sync"), main,
                     QStringLiteral("0"), QStringLiteral("0")});
                x.X({QStringLiteral("windowsize"), main, QStringLiteral("1024"),
                     QStringLiteral("768")});
                x.Settled();
                return x.X({QStringLiteral("getwindowgeometry"), main})
                    .contains(QStringLiteral("1024x768"));
            },
            60s)) {
        why = x.X({QStringLiteral("getwindowgeometry"), main}).toStdString();
        return {};
    }
    return main;
}

// The program on the demo under an X server of its own, its main window over the whole
// screen; skipped without the X server's tools.
class DemoOnX : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (const QString missing = MissingTool(); !missing.isEmpty())
            GTEST_SKIP() << missing.toStdString()
                         << " is missing; tools/setup installs xvfb, xauth and xdotool";
        std::string why;
        // The program's run files (the exports) in a folder of the test's own.
        const QByteArray temporary = qgetenv("TMPDIR");
        qputenv("TMPDIR", runFiles.path().toLocal8Bit());
        main = StartDemo(x, passwords, why);
        if (temporary.isEmpty())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", temporary);
        ASSERT_FALSE(main.isEmpty()) << why;
    }
    // "Демо" opened by its letter (sent again while a loaded program has not opened it),
    // then the keys that choose an item.
    void DemoItem(const QStringList& keys)
    {
        QString menu;
        for (int attempt = 0; attempt < 3 && menu.isEmpty(); ++attempt) {
            x.Keys(main, {QStringLiteral("alt+Cyrillic_de")});
            menu = x.NewWindow({main}, 20s);
        }
        ASSERT_FALSE(menu.isEmpty()) << "the menu did not open";
        x.Keys({}, keys);
        ASSERT_TRUE(x.Gone(menu));
    }
    // "Файл" opened by its letter and its item chosen by its own.
    void FileItem(const char* letter)
    {
        x.Keys(main, {QStringLiteral("alt+Cyrillic_ef")});
        const QString file = x.NewWindow({main}, 20s);
        ASSERT_FALSE(file.isEmpty()) << "the file menu did not open";
        x.Keys({}, {QString::fromLatin1(letter)});
        ASSERT_TRUE(x.Gone(file));
    }

    QTemporaryDir runFiles;
    XSession x;
    QTemporaryDir passwords;
    QString main;
};

}

TEST_F(DemoOnX, AUserFiltersEditsIsRefusedOpensTheChartAndTheReportAndQuits)
{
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
    reads = Reads("demo_customers");
    ASSERT_NO_FATAL_FAILURE(DemoItem({QStringLiteral("Cyrillic_en")}));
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
    ASSERT_NO_FATAL_FAILURE(DemoItem({QStringLiteral("Cyrillic_em")}));
    ASSERT_TRUE(ReadAgain("demo_orders", reads)) << "the chart read no orders";
    x.Grab("demo-x-chart.png");

    // The order report in its viewer, titled with the report's name.
    ASSERT_NO_FATAL_FAILURE(DemoItem({QStringLiteral("Cyrillic_o")}));
    const QString viewer = x.Named(QStringLiteral("^Заказ$"), 30s);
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
    ASSERT_NO_FATAL_FAILURE(FileItem("Cyrillic_yeru"));
    ASSERT_TRUE(x.Ended(60s)) << "the program did not end\n" << x.output.toStdString();
    EXPECT_NE(x.output.indexOf("ended=0"), -1) << x.output.toStdString();
    EXPECT_EQ(Outside("SELECT count(*) FROM dbo.demo_log WHERE note = 'exit'"),
              std::to_string(std::stoi(exits) + 1));
}

TEST_F(DemoOnX, EveryItemOfTheDemoMenuShowsItsWindowOrBoxTwiceInARow)
{
    // The pointer out of the pictures.
    x.X({QStringLiteral("mousemove"), QStringLiteral("1023"), QStringLiteral("767")});

    enum class Shows { Window, Report, Box, LongStatement };
    struct Item
    {
        const char* caption;
        // The keys after "Демо" is open: an item's letter, twice and Return where two
        // items share it.
        QStringList keys;
        Shows shows;
    };
    const QString enter = QStringLiteral("Return");
    const Item items[] = {
        {"Клиенты", {QStringLiteral("Cyrillic_ka")}, Shows::Window},
        {"Товары", {QStringLiteral("Cyrillic_te")}, Shows::Window},
        {"Заказы", {QStringLiteral("Cyrillic_ze")}, Shows::Window},
        {"Движения", {QStringLiteral("Cyrillic_zhe"), enter}, Shows::Window},
        {"Новый клиент", {QStringLiteral("Cyrillic_en")}, Shows::Window},
        {"Отчёт по заказу", {QStringLiteral("Cyrillic_o")}, Shows::Report},
        {"Продажи по месяцам", {QStringLiteral("Cyrillic_em")}, Shows::Window},
        {"Сумма прописью", {QStringLiteral("Cyrillic_pe"), enter}, Shows::Box},
        {"Привет", {QStringLiteral("Cyrillic_pe"), QStringLiteral("Cyrillic_pe"), enter},
         Shows::Box},
        {"Долгий запрос", {QStringLiteral("Cyrillic_de")}, Shows::LongStatement},
        {"Журнал", {QStringLiteral("Cyrillic_zhe"), QStringLiteral("Cyrillic_zhe"), enter},
         Shows::Window},
        {"Рабочий стол", {QStringLiteral("Cyrillic_er")}, Shows::Window},
        {"Клиент", {QStringLiteral("Cyrillic_el")}, Shows::Window},
    };
    const auto running = [] {
        return Outside("SELECT count(*) FROM pg_stat_activity WHERE datname = current_database() "
                       "AND pid <> pg_backend_pid() AND state = 'active' AND query LIKE "
                       "'%pg_sleep(60)%'");
    };
    const auto greetings = [] { return std::stoi(Outside("SELECT count(*) FROM dbo.demo_log")); };
    int picture = 0;
    for (const Item& item : items) {
        // The first box of an item, kept to be seen again at its second run.
        QImage firstBox;
        for (int run = 1; run <= 2; ++run) {
            SCOPED_TRACE(std::string(item.caption) + " #" + std::to_string(run));
            ASSERT_EQ(x.Windows(), QStringList{main}) << "a window was left over";
            // The document area, between the toolbar and the status bar, whose texts
            // change with the menu's hints.
            const QRect area(0, 60, 1000, 680);
            const QImage before = x.Settled().copy(area);
            const int logged = greetings();
            ASSERT_NO_FATAL_FAILURE(DemoItem(item.keys));
            const std::string name = "demo-x-again-" + std::to_string(++picture) + ".png";
            switch (item.shows) {
            case Shows::Window: {
                ASSERT_TRUE(WaitUntil([&] { return x.Settled().copy(area) != before; }, 30s))
                    << "no window came";
                x.Grab(name.c_str());
                // No box came with it.
                EXPECT_EQ(x.Windows(), QStringList{main});
                // "Файл", "Закрыть все окна": the next run opens the window anew.
                ASSERT_NO_FATAL_FAILURE(FileItem("Cyrillic_ze"));
                x.Settled();
                break;
            }
            case Shows::Report: {
                const QString viewer = x.Named(QStringLiteral("^Заказ$"), 30s);
                ASSERT_FALSE(viewer.isEmpty())
                    << "no report\n" << (x.output + x.server.readAll()).toStdString();
                x.Grab(name.c_str(), viewer);
                EXPECT_EQ(x.Windows().size(), 2) << "a box came with the report";
                // The cross of its toolbar closes it.
                const QRect report = x.Geometry(viewer);
                x.Click(viewer, 570 - report.x(), 198 - report.y());
                x.X({QStringLiteral("mousemove"), QStringLiteral("1023"), QStringLiteral("767")});
                ASSERT_TRUE(x.Gone(viewer, 30s)) << "the report's viewer stayed";
                break;
            }
            case Shows::Box: {
                const QString box = x.NewWindow({main}, 30s);
                ASSERT_FALSE(box.isEmpty()) << "no box";
                const QImage shown = x.Settled(60s, box).copy(x.Geometry(box));
                x.Grab(name.c_str(), box);
                // The same box both times: the second is no error in its place.
                if (run == 1) {
                    firstBox = shown;
                } else {
                    EXPECT_EQ(shown, firstBox) << "the second run showed another box";
                }
                EXPECT_EQ(x.Windows().size(), 2);
                x.Keys(box, {enter});
                ASSERT_TRUE(x.Gone(box, 30s)) << "the box stayed";
                if (std::string(item.caption) == "Привет") {
                    EXPECT_TRUE(WaitUntil([&] { return greetings() == logged + 1; }, 30s));
                }
                break;
            }
            case Shows::LongStatement: {
                ASSERT_TRUE(WaitUntil([&] { return running() == "1"; }, 30s))
                    << "the long statement did not start";
                // F8 held cancels it; the box says the user did.
                x.X({QStringLiteral("keydown"), QStringLiteral("F8")});
                const QString box = x.NewWindow({main}, 60s);
                x.X({QStringLiteral("keyup"), QStringLiteral("F8")});
                ASSERT_FALSE(box.isEmpty()) << "no word of the cancel";
                EXPECT_EQ(running(), "0");
                x.Grab(name.c_str(), box);
                x.Keys(box, {enter});
                ASSERT_TRUE(x.Gone(box, 30s)) << "the box stayed";
                break;
            }
            }
        }
    }
    ASSERT_NO_FATAL_FAILURE(FileItem("Cyrillic_yeru"));
    ASSERT_TRUE(x.Ended(60s)) << "the program did not end\n" << x.output.toStdString();
}

namespace {

// The workbook's cells as LibreOffice reads them (converted to CSV by a headless LibreOffice
// with a profile of its own); empty while it cannot.
QString WorkbookText(const QString& workbook)
{
    QTemporaryDir folder;
    QProcess office;
    office.start(QStringLiteral("soffice"),
                 {QStringLiteral("-env:UserInstallation=file://") + folder.filePath(QStringLiteral("profile")),
                  QStringLiteral("--headless"), QStringLiteral("--convert-to"),
                  QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76"),
                  QStringLiteral("--outdir"), folder.path(), workbook});
    if (!office.waitForFinished(120000) || office.exitCode() != 0)
        return {};
    QFile csv(folder.filePath(QFileInfo(workbook).completeBaseName() + QStringLiteral(".csv")));
    if (!csv.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(csv.readAll());
}

}

TEST_F(DemoOnX, ADoubleClickOpensTheCustomerAndChoosesTheCityAndTheContextMenuExportsTheList)
{
    long reads = Reads("demo_customers");
    DemoItem({QStringLiteral("Cyrillic_ka")});
    ASSERT_TRUE(ReadAgain("demo_customers", reads)) << "the customers' browser read nothing";
    x.Settled();
    const auto customer = [](const char* id) {
        return Outside("SELECT coalesce(t.name, '<null>') FROM dbo.demo_customers c LEFT JOIN "
                       "dbo.demo_cities t ON t.id = c.city_id WHERE c.id = " + std::string(id));
    };
    const std::string city = customer("4");
    // Two clicks of the left button at the screen's point, as close as a user's.
    const auto doubleClick = [&](int atX, int atY) {
        x.X({QStringLiteral("mousemove"), QString::number(atX), QString::number(atY),
             QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"),
             QStringLiteral("--delay"), QStringLiteral("80"), QStringLiteral("1")});
    };

    // A double click on the third customer, "О'Коннор Мэри": the card on that customer.
    reads = Reads("demo_customers");
    doubleClick(250, 305);
    ASSERT_TRUE(ReadAgain("demo_customers", reads)) << "the double click opened no card";
    x.Grab("demo-x-double-click-card.png");

    // Down in its city opens the cities' list; a double click on "Орёл" chooses it, and
    // Enter saves the card.
    reads = Reads("demo_cities");
    x.Keys(main, {QStringLiteral("Tab"), QStringLiteral("Down")});
    ASSERT_TRUE(ReadAgain("demo_cities", reads)) << "Down opened no list of cities";
    x.Grab("demo-x-city-list.png");
    doubleClick(250, 261);
    x.Grab("demo-x-city-chosen.png");
    x.Keys(main, {QStringLiteral("Return")});
    EXPECT_TRUE(WaitUntil([&] { return customer("4") == "Орёл"; }, 60s)) << customer("4");
    Outside("UPDATE dbo.demo_customers SET city_id = (SELECT id FROM dbo.demo_cities WHERE "
            "name = '" + city + "') WHERE id = 4");
    x.Grab("demo-x-city-saved.png");

    // A right click on the second customer: the grid's menu; its "Анализ", "Вызвать Excel"
    // writes the list into a workbook, which LibreOffice reads with the five customers.
    const QStringList before = x.Windows();
    x.X({QStringLiteral("mousemove"), QStringLiteral("700"), QStringLiteral("287"),
         QStringLiteral("click"), QStringLiteral("3")});
    const QString menu = x.NewWindow(before, 30s);
    ASSERT_FALSE(menu.isEmpty()) << "the right click showed no menu";
    x.Grab("demo-x-context-menu.png");
    x.X({QStringLiteral("mousemove"), QStringLiteral("--window"), menu, QStringLiteral("40"),
         QStringLiteral("138")});
    const QString analysis = x.NewWindow(before + QStringList{menu}, 30s);
    ASSERT_FALSE(analysis.isEmpty()) << "\"Анализ\" opened no menu";
    x.Grab("demo-x-context-menu-analysis.png");
    x.Click(analysis, 40, 10);
    ASSERT_TRUE(x.Gone(menu, 30s));
    QString workbook;
    ASSERT_TRUE(WaitUntil(
        [&] {
            QDir files(runFiles.path());
            for (const QString& folder : files.entryList({QStringLiteral("QuorHost-*")}, QDir::Dirs))
                for (const QString& file : QDir(files.filePath(folder)).entryList({QStringLiteral("*.xlsx")}))
                    workbook = files.filePath(folder) + QLatin1Char('/') + file;
            return !workbook.isEmpty();
        },
        60s))
        << "Excel wrote no workbook";
    // The desktop of the X server has no program for workbooks: the box says so, and the
    // file stays for the user.
    const QString box = x.NewWindow(before, 30s);
    ASSERT_FALSE(box.isEmpty()) << "the export's opening said nothing";
    x.Grab("demo-x-excel-opened.png");
    x.Keys(box, {QStringLiteral("Return")});
    ASSERT_TRUE(x.Gone(box, 30s));
    QString cells;
    EXPECT_TRUE(WaitUntil([&] { return !(cells = WorkbookText(workbook)).isEmpty(); }, 120s))
        << "LibreOffice did not read " << workbook.toStdString();
    for (const QString& name :
         {QStringLiteral("Д'Артаньян Шарль"), QStringLiteral("Ёлкин Пётр Семёнович"),
          QStringLiteral("О'Коннор Мэри"), QStringLiteral("ООО «Берёзка»"),
          QStringLiteral("Соловьёва Алёна")})
        EXPECT_TRUE(cells.contains(name)) << name.toStdString() << "\n" << cells.toStdString();

    // F5 with the fourth customer focused keeps it focused: F2 then opens its card, where a
    // new phone is saved to that customer.
    const auto phone = [](const char* id) {
        return Outside("SELECT coalesce(phone, '<null>') FROM dbo.demo_customers WHERE id = "
                       + std::string(id));
    };
    const std::string fourth = phone("3");
    x.Click(main, 250, 269);
    reads = Reads("demo_customers");
    const QStringList windows = x.Windows();
    x.Keys(main, {QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Down"),
                  QStringLiteral("F5")});
    ASSERT_TRUE(ReadAgain("demo_customers", reads)) << "F5 read nothing";
    // The demo gives F5 to its greeting as well: its box is closed first.
    const QString greeting = x.NewWindow(windows, 30s);
    ASSERT_FALSE(greeting.isEmpty()) << "no greeting";
    x.Grab("demo-x-f5-kept-row.png");
    x.Keys(greeting, {QStringLiteral("Return")});
    ASSERT_TRUE(x.Gone(greeting, 30s));
    reads = Reads("demo_customers");
    x.Keys(main, {QStringLiteral("F2")});
    ASSERT_TRUE(ReadAgain("demo_customers", reads)) << "F2 opened no card";
    x.Settled();
    // The held card comes round to the row with its focus where it was: the phone is
    // clicked.
    x.Click(main, 232, 468);
    x.Keys(main, {QStringLiteral("ctrl+a")});
    x.Type(main, QStringLiteral("+7 812 000-00-04"));
    x.Grab("demo-x-f5-card.png");
    x.Keys(main, {QStringLiteral("Return")});
    EXPECT_TRUE(WaitUntil([&] { return phone("3") == "+7 812 000-00-04"; }, 60s))
        << phone("3") << " / " << phone("4");
    Outside("UPDATE dbo.demo_customers SET phone = '" + fourth + "' WHERE id = 3");
}

TEST_F(DemoOnX, TheMovementsAreSearchedPastTheRowsReadReadWholeUntilCancelledAndToTheLast)
{
    if (QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty())
        GTEST_SKIP() << "xclip is missing; tools/setup installs it";
    // A hundred thousand movements, the demo's own followed by more of their kind; the
    // ones added go again at the end.
    const std::string own = std::to_string(demo::TestMovements);
    struct Added
    {
        std::string own;
        ~Added() { Outside("DELETE FROM dbo.demo_movements WHERE id > " + own); }
    } added{own};
    Outside("INSERT INTO dbo.demo_movements (id, moved, goods_id, quantity, amount) SELECT g, "
            "timestamp '2025-01-01' + g * interval '30 seconds', 1 + g % 4, 1 + g % 10, "
            "(1 + g % 10) * CASE g % 4 WHEN 0 THEN 150.00 WHEN 1 THEN 890.50 WHEN 2 THEN 420.00 "
            "ELSE 75.25 END FROM generate_series(" + own + " + 1, 100000) g; "
            "ANALYZE dbo.demo_movements");
    // Where the screen shows them: the number column and the first row of the browser, the
    // locator's search button, Cancel above the progress window's bottom.
    constexpr int NumberX = 180;
    constexpr int FirstRowY = 269;
    constexpr int SearchButtonX = 12;
    constexpr int SearchButtonY = 12;
    constexpr int CancelFromBottom = 20;
    long reads = Reads("demo_movements");
    DemoItem({QStringLiteral("Cyrillic_zhe"), QStringLiteral("Return")});
    ASSERT_TRUE(ReadAgain("demo_movements", reads)) << "the movements' browser read nothing";
    x.Settled();
    // The focused cell as Ctrl+C copies it.
    const auto focused = [&] {
        x.Keys(main, {QStringLiteral("ctrl+c")});
        return x.Clipboard();
    };
    x.Click(main, NumberX, FirstRowY);
    ASSERT_TRUE(WaitUntil([&] { return focused() == QStringLiteral("1"); }, 30s)) << focused().toStdString();

    // A digit typed opens the locator; its search button and the rest of "250", then Enter:
    // the 250th movement, past the rows the browser read, is focused.
    x.Type(main, QStringLiteral("2"));
    QString locator = x.NewWindow({main}, 30s);
    ASSERT_FALSE(locator.isEmpty()) << "typing in the grid opened no locator";
    x.Settled();
    x.Click(locator, SearchButtonX, SearchButtonY);
    x.Type(locator, QStringLiteral("50"));
    x.Grab("demo-x-movements-search.png");
    x.Keys(locator, {QStringLiteral("Return")});
    ASSERT_TRUE(x.Gone(locator, 60s)) << "the locator stayed";
    x.Grab("demo-x-movements-found.png");
    EXPECT_TRUE(WaitUntil([&] { return focused() == QStringLiteral("250"); }, 60s))
        << focused().toStdString();

    // A search for a movement far below reads on under its progress window.
    x.Type(main, QStringLiteral("9"));
    locator = x.NewWindow({main}, 30s);
    ASSERT_FALSE(locator.isEmpty()) << "typing in the grid opened no locator";
    x.Settled();
    x.Type(locator, QStringLiteral("9999"));
    x.Keys(locator, {QStringLiteral("Return")});
    const QString searching = x.NewWindow({main, locator}, 30s);
    if (!searching.isEmpty())
        x.Snap("demo-x-search-progress.png");
    ASSERT_TRUE(WaitUntil([&] { return x.Windows() == QStringList{main}; }, 120s));
    EXPECT_FALSE(searching.isEmpty()) << "the search showed no progress";
    EXPECT_TRUE(WaitUntil([&] { return focused() == QStringLiteral("99999"); }, 60s))
        << focused().toStdString();

    // "Все записи" of the grid's menu, chosen by its keys: the progress window "Загрузка
    // данных...", whose Cancel keeps the rows read and leaves the window as usable as before.
    x.Keys(main, {QStringLiteral("ctrl+Home")});
    ASSERT_TRUE(WaitUntil([&] { return focused() == QStringLiteral("1"); }, 60s));
    QStringList before = x.Windows();
    x.X({QStringLiteral("mousemove"), QString::number(NumberX), QString::number(FirstRowY),
         QStringLiteral("click"), QStringLiteral("3")});
    const QString menu = x.NewWindow(before, 30s);
    ASSERT_FALSE(menu.isEmpty()) << "the right click showed no menu";
    QStringList keys;
    for (int item = 0; item < 9; ++item)
        keys << QStringLiteral("Down");
    x.Keys({}, keys << QStringLiteral("Return"));
    const QString progress = x.Named(QStringLiteral("^Загрузка данных"), 30s);
    ASSERT_FALSE(progress.isEmpty()) << "\"Все записи\" showed no progress";
    x.Snap("demo-x-read-all-progress.png");
    const QRect shown = x.Geometry(progress);
    QElapsedTimer cancel;
    cancel.start();
    x.Click(progress, shown.width() / 2, shown.height() - CancelFromBottom);
    ASSERT_TRUE(x.Gone(progress, 30s)) << "Cancel left the progress window";
    const qint64 gone = cancel.elapsed();
    RecordProperty("cancel_ms", std::to_string(gone));
    std::printf("Cancel to the progress window gone: %lld ms\n", static_cast<long long>(gone));
    x.Grab("demo-x-read-all-cancelled.png");
    EXPECT_TRUE(WaitUntil([&] { return focused() == QStringLiteral("1"); }, 30s))
        << focused().toStdString();
    x.Keys(main, {QStringLiteral("Down")});
    EXPECT_TRUE(WaitUntil([&] { return focused() == QStringLiteral("2"); }, 30s))
        << "Down after Cancel: " << focused().toStdString();

    // Ctrl+End reads every movement and focuses the last.
    before = x.Windows();
    x.Keys(main, {QStringLiteral("ctrl+End")});
    x.NewWindow(before, 10s);
    ASSERT_TRUE(WaitUntil([&] { return x.Windows() == QStringList{main}; }, 300s))
        << "the read of every movement did not end";
    EXPECT_TRUE(WaitUntil([&] { return focused() == QStringLiteral("100000"); }, 60s))
        << focused().toStdString();
    x.Grab("demo-x-movements-last.png");
}
