// A program on an X server of its own (xvfb-run), driven as a user drives it: keys and
// clicks sent by xdotool, every step waited for on the screen or on the program's windows,
// never by a fixed pause. The screen is the server's frame buffer file, read as it is at
// each grab. Grabs go to QUOR_TEST_PICTURES, which the test's target defines.
#pragma once
#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPoint>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <testing/TestDatabase.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

namespace xsession {

using namespace std::chrono_literals;

// Big-endian 32-bit words of the frame buffer file's header.
inline quint32 Word(const QByteArray& bytes, int index)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData()) + index * 4;
    return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]);
}

// The screen in the server's frame buffer file (an X window dump of 32 bits a pixel);
// a null image when the file is not (yet) one.
inline QImage ReadScreen(const QString& file)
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

inline bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit)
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

    // The program with the switches, the password file on its descriptor 3, the keyboard
    // in the layouts.
    bool Start(const std::string& program, const QString& switches,
               const std::string& passwordFile, const QString& layouts = QStringLiteral("ru,us"))
    {
        return StartShell(QStringLiteral("\"$0\" -D:QuorTest -U:\"$1\" %1 3<\"$2\"").arg(switches),
                          {QString::fromStdString(program),
                           QString::fromStdString(testsupport::TestDatabaseLogin()),
                           QString::fromStdString(passwordFile)},
                          {}, layouts);
    }

    // A command of the shell ($0, $1, … its arguments) under the server, with the
    // additions to the environment; `host` is the command's process.
    bool StartShell(const QString& command, const QStringList& arguments,
                    const QProcessEnvironment& additions,
                    const QString& layouts = QStringLiteral("ru,us"))
    {
        screenFile = folder.filePath(QStringLiteral("Xvfb_screen0"));
        const QString script = QStringLiteral(
            // Russian first and US second hold every key the tests send, so xdotool picks
            // a key and its group and never remaps a spare key for a letter: a busy program
            // reads a remapped key's map only after xdotool has undone it, and the letter
            // is lost. The server keeps the layouts because it is told not to reset when
            // its last client (setxkbmap) leaves before the program connects.
            "setxkbmap -layout %2\n"
            "%1 & host=$!\n"
            "echo \"host=$host\"\n"
            "echo \"display=$DISPLAY\"\n"
            "echo \"auth=$XAUTHORITY\"\n"
            "wait $host\n"
            "echo \"ended=$?\"\n").arg(command, layouts);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // A home of the session's own: what the program files there (a printed PDF) is
        // found and removed with the session.
        QDir().mkpath(Home());
        environment.insert(QStringLiteral("HOME"), Home());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("QUOR_PASSWORD_FD"), QStringLiteral("3"));
        environment.remove(QStringLiteral("QUOR_EXIT_AFTER_START"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        for (const QString& name : additions.keys())
            environment.insert(name, additions.value(name));
        server.setProcessEnvironment(environment);
        server.setProcessChannelMode(QProcess::MergedChannels);
        server.start(QStringLiteral("xvfb-run"),
                     QStringList{QStringLiteral("-a"), QStringLiteral("-s"),
                                 QStringLiteral("-screen 0 1024x768x24 -nolisten tcp -noreset -fbdir ")
                                     + folder.path(),
                                 QStringLiteral("/bin/sh"), QStringLiteral("-c"), script}
                         + arguments);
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

    // The environment of a client of the server: its display and authority.
    QProcessEnvironment ClientEnvironment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), display);
        if (!authority.isEmpty())
            environment.insert(QStringLiteral("XAUTHORITY"), authority);
        return environment;
    }
    // xdotool with the arguments; its output, trimmed.
    QString X(const QStringList& arguments, int seconds = 60)
    {
        QProcess xdotool;
        xdotool.setProcessEnvironment(ClientEnvironment());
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
    // The screen as it is now into build/pictures, for a window that keeps moving (a
    // progress window's clip).
    void Snap(const char* name)
    {
        const QImage screen = ReadScreen(screenFile);
        ASSERT_FALSE(screen.isNull()) << "no screen for " << name;
        QDir().mkpath(QStringLiteral(QUOR_TEST_PICTURES));
        EXPECT_TRUE(screen.save(QStringLiteral(QUOR_TEST_PICTURES "/") + QLatin1String(name)));
    }
    // The text the program put on the clipboard, as xclip reads it; empty when it has none.
    QString Clipboard()
    {
        QProcess xclip;
        xclip.setProcessEnvironment(ClientEnvironment());
        xclip.start(QStringLiteral("xclip"),
                    {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")});
        if (!xclip.waitForFinished(30000) || xclip.exitCode() != 0)
            return {};
        return QString::fromUtf8(xclip.readAllStandardOutput()).trimmed();
    }
    bool Ended(std::chrono::seconds limit) { return WaitForOutput("ended=", limit); }
    QString Home() const { return folder.filePath(QStringLiteral("home")); }

    QTemporaryDir folder;
    QProcess server;
    QByteArray output;
    QString host;
    QString display;
    QString authority;
    QString screenFile;
};

}
