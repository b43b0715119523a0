// The QuorHost program on the demo, on an X server of its own, driven as a user drives it:
// keys and clicks sent by xdotool, every step waited for on the screen, on the program's
// windows or on the database, never by a fixed pause. The screen is the server's frame
// buffer file, read as it is at each grab.
#include "DemoStart.h"

#include <demo/DemoApplication.h>
#include <testing/TestDatabase.h>
#include <testing/TestEnvironment.h>

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPoint>
#include <QRect>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

namespace {

using namespace std::chrono_literals;

// Big-endian 32-bit words of the frame buffer file's header.
quint32 Word(const QByteArray& bytes, int index)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData()) + index * 4;
    return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]);
}

// The screen in the server's frame buffer file (an X window dump of 32 bits a pixel);
// a null image when the file is not (yet) one.
QImage ReadScreen(const QString& file)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = in.readAll();
    if (bytes.size() < 100)
        return {};
    const quint32 headerSize = Word(bytes, 0);
    const int width = static_cast<int>(Word(bytes, 4));
    const int height = static_cast<int>(Word(bytes, 5));
    const quint32 bitsPerPixel = Word(bytes, 11);
    const int bytesPerLine = static_cast<int>(Word(bytes, 12));
    const quint32 colours = Word(bytes, 19);
    const qsizetype start = headerSize + colours * 12;
    if (bitsPerPixel != 32 || width <= 0 || height <= 0
        || start + qsizetype(bytesPerLine) * height > bytes.size())
        return {};
    return QImage(reinterpret_cast<const uchar*>(bytes.constData() + start), width, height,
                  bytesPerLine, QImage::Format_RGB32)
        .copy();
}

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > limit.count())
            return false;
        QThread::msleep(100);
    }
    return true;
}

// The program under xvfb-run, its display, and the xdotool calls on it.
class XSession
{
public:
    ~XSession()
    {
        if (server.state() != QProcess::NotRunning) {
            if (!host.isEmpty())
                QProcess::execute(QStringLiteral("kill"), {host});
            server.waitForFinished(20000);
        }
    }

    bool Start(const std::string& passwordFile)
    {
        screenFile = folder.filePath(QStringLiteral("Xvfb_screen0"));
        const QString script = QStringLiteral(
            // The Russian layout, so that the Cyrillic keys are the keyboard's own and
            // xdotool need not remap a key for each letter it types.
            "setxkbmap ru 2>/dev/null\n"
            "\"$0\" -D:QuorTest -U:\"$1\" -M:DEMO 3<\"$2\" & host=$!\n"
            "echo \"host=$host\"\n"
            "echo \"display=$DISPLAY\"\n"
            "echo \"auth=$XAUTHORITY\"\n"
            "wait $host\n"
            "echo \"ended=$?\"\n");
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("QUOR_PASSWORD_FD"), QStringLiteral("3"));
        environment.remove(QStringLiteral("QUOR_EXIT_AFTER_START"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        server.setProcessEnvironment(environment);
        server.setProcessChannelMode(QProcess::MergedChannels);
        server.start(QStringLiteral("xvfb-run"),
                     {QStringLiteral("-a"), QStringLiteral("-s"),
                      QStringLiteral("-screen 0 1024x768x24 -nolisten tcp -fbdir ") + folder.path(),
                      QStringLiteral("/bin/sh"), QStringLiteral("-c"), script,
                      QString::fromStdString(demotest::QuorHostProgram()),
                      QString::fromStdString(testsupport::TestDatabaseLogin()),
                      QString::fromStdString(passwordFile)});
        if (!WaitForOutput("auth=", 60s))
            return false;
        const auto value = [this](const char* name) {
            const QRegularExpression line(QStringLiteral("%1=([^\\n]*)\\n").arg(QLatin1String(name)));
            const auto match = line.match(QString::fromLocal8Bit(output));
            return match.hasMatch() ? match.captured(1) : QString();
        };
        host = value("host");
        display = value("display");
        authority = value("auth");
        return !host.isEmpty() && !display.isEmpty();
    }

    bool WaitForOutput(const QByteArray& text, std::chrono::seconds limit)
    {
        return WaitUntil(
            [&] {
                server.waitForReadyRead(100);
                output += server.readAll();
                return output.contains(text) || server.state() == QProcess::NotRunning;
            },
            limit) && output.contains(text);
    }

    // xdotool with the arguments; its output, trimmed.
    QString X(const QStringList& arguments, int seconds = 60)
    {
        QProcess xdotool;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), display);
        if (!authority.isEmpty())
            environment.insert(QStringLiteral("XAUTHORITY"), authority);
        xdotool.setProcessEnvironment(environment);
        xdotool.start(QStringLiteral("xdotool"), arguments);
        xdotool.waitForFinished(seconds * 1000);
        return QString::fromLocal8Bit(xdotool.readAllStandardOutput()).trimmed();
    }
    // The program's visible top-level windows.
    QStringList Windows()
    {
        return X({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                  host})
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    // A visible window of the program other than those given, waited for.
    QString NewWindow(const QStringList& known, std::chrono::seconds limit = 60s)
    {
        QString found;
        WaitUntil(
            [&] {
                for (const QString& window : Windows())
                    if (!known.contains(window))
                        found = window;
                return !found.isEmpty();
            },
            limit);
        return found;
    }
    // A visible window of the program whose title the pattern finds, waited for.
    QString Named(const QString& pattern, std::chrono::seconds limit = 60s)
    {
        const QRegularExpression title(pattern);
        QString found;
        WaitUntil(
            [&] {
                for (const QString& window : Windows())
                    if (title.match(X({QStringLiteral("getwindowname"), window})).hasMatch())
                        found = window;
                return !found.isEmpty();
            },
            limit);
        return found;
    }
    bool Gone(const QString& window, std::chrono::seconds limit = 60s)
    {
        return WaitUntil([&] { return !Windows().contains(window); }, limit);
    }
    // Keys to the window focused first, or with no window to where the keyboard goes (an
    // open menu holds it).
    void Keys(const QString& window, const QStringList& keys)
    {
        QStringList arguments;
        if (!window.isEmpty())
            arguments = {QStringLiteral("windowfocus"), QStringLiteral("--sync"), window};
        arguments << QStringLiteral("key") << QStringLiteral("--delay") << QStringLiteral("60");
        X(arguments + keys);
    }
    void Type(const QString& window, const QString& text)
    {
        X({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window, QStringLiteral("type"),
           QStringLiteral("--delay"), QStringLiteral("80"), QStringLiteral("--"), text});
    }
    // A click at the point of the window.
    void Click(const QString& window, int x, int y)
    {
        X({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(x),
           QString::number(y), QStringLiteral("click"), QStringLiteral("1")});
    }
    // The window's place on the screen; an empty one when it is not known.
    QRect Geometry(const QString& window)
    {
        const QString shell = X({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"),
                                 window});
        const auto value = [&](const char* name) {
            const QRegularExpression line(QStringLiteral("%1=(-?\\d+)").arg(QLatin1String(name)));
            const auto match = line.match(shell);
            return match.hasMatch() ? match.captured(1).toInt() : 0;
        };
        return QRect(value("X"), value("Y"), value("WIDTH"), value("HEIGHT"));
    }
    // The screen once it has not changed for a moment (in the window's part of it when one
    // is given: a message box over an open transaction keeps the main window flashing).
    QImage Settled(std::chrono::seconds limit = 60s, const QString& window = {})
    {
        const QRect part = window.isEmpty() ? QRect() : Geometry(window);
        const auto watched = [&](const QImage& screen) {
            return part.isEmpty() || screen.isNull() ? screen : screen.copy(part);
        };
        QImage last = ReadScreen(screenFile);
        QImage settled;
        WaitUntil(
            [&] {
                QThread::msleep(250);
                QImage now = ReadScreen(screenFile);
                if (!now.isNull() && watched(now) == watched(last))
                    settled = now;
                last = now;
                return !settled.isNull();
            },
            limit);
        return settled;
    }
    // Clicks into a line of the window and types the text until the line shows a change
    // (a key that reached no widget is typed again with the rest); false after three tries.
    bool TypeInto(const QString& window, const QPoint& line, const QString& text)
    {
        const QRect place = Geometry(window);
        // The line's text begins at its left end, some way left of the point clicked.
        const QRect part(place.topLeft() + line - QPoint(100, 8), QSize(200, 16));
        for (int attempt = 0; attempt < 3; ++attempt) {
            Click(window, line.x(), line.y());
            Keys(window, {QStringLiteral("ctrl+a"), QStringLiteral("Delete")});
            const QImage before = Settled(60s, window).copy(part);
            Type(window, text);
            if (WaitUntil([&] { return Settled(60s, window).copy(part) != before; }, 10s))
                return true;
        }
        return false;
    }
    // The settled screen into build/pictures.
    void Grab(const char* name, const QString& window = {})
    {
        const QImage screen = Settled(60s, window);
        ASSERT_FALSE(screen.isNull()) << "the screen never settled for " << name;
        QDir().mkpath(QStringLiteral(QUOR_TEST_PICTURES));
        EXPECT_TRUE(screen.save(QStringLiteral(QUOR_TEST_PICTURES "/") + QLatin1String(name)));
    }
    bool Ended(std::chrono::seconds limit) { return WaitForOutput("ended=", limit); }

    QTemporaryDir folder;
    QProcess server;
    QByteArray output;
    QString host;
    QString display;
    QString authority;
    QString screenFile;
};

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
    ASSERT_TRUE(x.Start(passwordFile)) << x.output.toStdString();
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
    x.Keys(main, {QStringLiteral("alt+Cyrillic_de")});
    const QString menu = x.NewWindow({main}, 20s);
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
    // The lookup searches as it is typed and shows what it found: each letter waits for
    // the screen to settle, or a loaded machine may let the next one go astray.
    for (const QChar letter : QStringLiteral("+Моск")) {
        x.Type(main, QString(letter));
        x.Settled(20s);
    }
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
    // The cross of its toolbar closes it.
    const QRect report = x.Geometry(viewer);
    x.Click(viewer, 570 - report.x(), 198 - report.y());
    ASSERT_TRUE(x.Gone(viewer, 30s)) << "the report's viewer stayed";

    // The new customer's card still holds what was typed: its tab in the window list brings
    // it up over the chart, and its "Отказ" asks whether to keep what was typed; "Нет"
    // (the second button) lets it go.
    x.Click(main, 333, 760);
    x.Settled();
    x.Click(main, 741, 468);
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
