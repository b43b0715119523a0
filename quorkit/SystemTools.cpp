// The system's name from os-release and uname, the program folder, mail through
// xdg-email and argument splitting.
#include "quorkit/SystemTools.h"

#include "SystemTools_p.h"
#include "Words_p.h"

#include <folders/Folders.h>
#include <text/Cp1251.h>
#include <text/Format.h>
#include <ui/MessageBox.h>
#include <ui/QtText.h>

#include <QEventLoop>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QUrl>

#include <cstring>
#include <fstream>
#include <sstream>

#include <sys/utsname.h>

namespace quorkit {
namespace {

// The value of one os-release line: unquoted, with its backslash escapes resolved.
std::string ValueOf(std::string_view value)
{
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'')
        && value.back() == value.front()) {
        const char quote = value.front();
        value = value.substr(1, value.size() - 2);
        std::string out;
        for (std::size_t i = 0; i < value.size(); ++i) {
            if (quote == '"' && value[i] == '\\' && i + 1 < value.size())
                ++i;
            out.push_back(value[i]);
        }
        return out;
    }
    return std::string(value);
}

std::string ReadFileText(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return {};
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

}

std::string OsReleaseName(std::string_view osRelease)
{
    std::string pretty, name, version;
    while (!osRelease.empty()) {
        const std::size_t end = osRelease.find('\n');
        std::string_view line = osRelease.substr(0, end);
        osRelease = end == std::string_view::npos ? std::string_view() : osRelease.substr(end + 1);
        while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
            line.remove_suffix(1);
        const std::size_t equals = line.find('=');
        if (line.empty() || line.front() == '#' || equals == std::string_view::npos)
            continue;
        const std::string_view key = line.substr(0, equals);
        const std::string value = ValueOf(line.substr(equals + 1));
        if (key == "PRETTY_NAME")
            pretty = value;
        else if (key == "NAME")
            name = value;
        else if (key == "VERSION")
            version = value;
    }
    std::string chosen = !pretty.empty() ? pretty
                         : version.empty() ? name
                         : name.empty()   ? version
                                          : name + " " + version;
    return text::Utf8ToCp1251(chosen);
}

int AppendOsVersion(std::string& text, const std::string& name, const utsname& system)
{
    if (name.empty()) {
        text = "Неизвестная версия ОС";
        return 0;
    }
    text += name;
    const std::string_view machine = system.machine;
    if (machine.find("64") != std::string_view::npos)
        text += ", 64-bit";
    else if (machine == "i386" || machine == "i486" || machine == "i586" || machine == "i686"
             || machine.substr(0, 3) == "arm")
        text += ", 32-bit";
    text += ", (";
    text += system.sysname;
    text += ' ';
    text += system.release;
    text += ')';
    return 1;
}

}

int GetOSVersionDisplay(std::string& text)
{
    utsname system{};
    if (::uname(&system) != 0)
        return 0;
    std::string osRelease = quorkit::ReadFileText("/etc/os-release");
    if (osRelease.empty())
        osRelease = quorkit::ReadFileText("/usr/lib/os-release");
    return quorkit::AppendOsVersion(text, quorkit::OsReleaseName(osRelease), system);
}

void GetAppPath(std::string& path)
{
    path = folders::Path(folders::Kind::Program);
}

bool SendMailMessage([[maybe_unused]] bool sendNow, const char* recipient, const char* subject,
                     const char* text)
{
    const QString program =
        QStandardPaths::findExecutable(QString::fromLatin1(quorkit::MailCommand));
    if (program.isEmpty()) {
        ui::AppMessageBox(text::Format("Невозможно загрузить почтовую систему: не найдена "
                                       "программа %s.",
                                       quorkit::MailCommand),
                          MB_ICONSTOP);
        return false;
    }
    // Without a recipient the mail program asks for one.
    const bool hasRecipient = recipient && *recipient;
    QStringList arguments{QStringLiteral("--utf8"), QStringLiteral("--subject"),
                          ui::ToQString(subject ? subject : "Questions "),
                          QStringLiteral("--body"), ui::ToQString(text ? text : "Hello, ")};
    // The address goes inside a mailto: address with every special character encoded, so
    // that a recipient text cannot add headers, attachments or options.
    if (hasRecipient)
        arguments << QStringLiteral("mailto:")
                         + QString::fromLatin1(QUrl::toPercentEncoding(
                             ui::ToQString(recipient), QByteArrayLiteral("@")));

    QProcess mail;
    mail.setProgram(program);
    mail.setArguments(arguments);
    mail.setProcessChannelMode(QProcess::ForwardedChannels);
    mail.start();
    if (!mail.waitForStarted()) {
        ui::AppMessageBox(text::Format("Не удалось запустить почтовую программу %s.",
                                       quorkit::MailCommand),
                          MB_ICONSTOP);
        return false;
    }
    // The user works in the mail program meanwhile; windows repaint, input waits.
    if (mail.state() != QProcess::NotRunning) {
        QEventLoop wait;
        QObject::connect(&mail, &QProcess::finished, &wait, &QEventLoop::quit);
        if (mail.state() != QProcess::NotRunning)
            wait.exec(QEventLoop::ExcludeUserInputEvents);
    }
    if (mail.exitStatus() != QProcess::NormalExit) {
        ui::AppMessageBox(text::Format("Ошибка отправки почтового сообщения.\nПочтовая "
                                       "программа %s завершилась аварийно.",
                                       quorkit::MailCommand),
                          MB_ICONSTOP);
        return false;
    }
    if (mail.exitCode() != 0) {
        ui::AppMessageBox(text::Format("Ошибка отправки почтового сообщения.\nПочтовая "
                                       "программа %s завершилась с кодом %d.",
                                       quorkit::MailCommand, mail.exitCode()),
                          MB_ICONSTOP);
        return false;
    }
    return true;
}

int ParsingArguments(const char* text, std::vector<std::string>& words)
{
    const char* cursor = text ? text : "";
    quorkit::SkipBlankSet(cursor);
    if (!*cursor)
        return 0;
    const bool commas = std::strchr(cursor, ',') != nullptr;
    while (*cursor) {
        quorkit::SkipBlankSet(cursor);
        words.push_back(quorkit::TakeWord(cursor, commas));
    }
    return 1;
}
