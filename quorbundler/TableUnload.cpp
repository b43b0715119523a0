// Table unload through psql.
#include "quorbundler/TableUnload.h"

#include "quorbundler/PackItems.h"
#include "quorbundler/ProjectJobs.h"
#include "quorbundler/TPath.h"

#include <folders/Folders.h>
#include <odbc/ConnectAttributes.h>
#include <quordata/CDatabaseEx.h>
#include <text/CaseRules.h>
#include <text/Cp1251.h>
#include <text/Format.h>
#include <time/COleDateTime.h>
#include <ui/QtText.h>

#include <QProcess>
#include <QProcessEnvironment>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

std::string Now()
{
    return COleDateTime::GetCurrentTime().Format("%d.%m.%Y %H:%M:%S");
}

// A libpq connection value in single quotes, "\" and "'" escaped.
std::string LibpqValue(const std::string& value)
{
    std::string out = "'";
    for (char c : value) {
        if (c == '\\' || c == '\'')
            out += '\\';
        out += c;
    }
    return out + "'";
}

// A quoted identifier, a double quote doubled.
std::string QuoteIdentifier(const std::string& name)
{
    std::string out = "\"";
    for (char c : name)
        out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

// A file name for psql's \copy: in single quotes, a quote doubled.
std::string QuoteFileName(const std::string& osPath)
{
    std::string out = "'";
    for (char c : osPath)
        out += c == '\'' ? std::string("''") : std::string(1, c);
    return out + "'";
}

// The data files are code page 1251 unless the group's options name an encoding.
std::string WithFileEncoding(const std::string& copyOptions)
{
    if (copyOptions.empty())
        return "ENCODING 'WIN1251'";
    return text::FindNoCase(copyOptions, "ENCODING ") == std::string::npos
        ? ", ENCODING 'WIN1251'" : "";
}

std::vector<std::string> SplitWords(const std::string& text)
{
    std::vector<std::string> words;
    std::string word;
    for (char c : text) {
        if (text::IsSpace(c)) {
            if (!word.empty())
                words.push_back(std::move(word));
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty())
        words.push_back(std::move(word));
    return words;
}

std::string LogText(const QByteArray& output)
{
    const std::string bytes = output.toStdString();
    return text::IsValidUtf8(bytes) ? text::Utf8ToCp1251(bytes) : bytes;
}

}

TPsqlTarget PsqlTargetOf(CDatabaseEx& database)
{
    TPsqlTarget target;
    const odbc::ConnectAttributes attributes(database.GetConnect());
    std::string dsn;
    if (attributes.Get("DSN", dsn)) {
        odbc::DataSourceValue(dsn, "Servername", target.host);
        odbc::DataSourceValue(dsn, "Port", target.port);
    }
    std::string value;
    if (attributes.Get("Servername", value) || attributes.Get("Server", value))
        target.host = value;
    if (attributes.Get("Port", value))
        target.port = value;
    target.database = database.GetDB_Name();
    database.GetUserNameA(target.login);
    database.GetPassword(target.password);
    if (!attributes.Get("APP", target.application) || target.application.empty())
        target.application = "QuorBundler";
    return target;
}

bool ParseCopyOptions(const std::string& textIn, std::string& normalized,
                      std::map<std::string, std::string>* values)
{
    normalized.clear();
    enum class Kind { Format, Boolean, Character, Text, Header, Encoding };
    static const std::map<std::string, Kind> known = {
        {"FORMAT", Kind::Format}, {"HEADER", Kind::Header}, {"DELIMITER", Kind::Character},
        {"NULL", Kind::Text}, {"QUOTE", Kind::Character}, {"ESCAPE", Kind::Character},
        {"ENCODING", Kind::Encoding}, {"FREEZE", Kind::Boolean},
    };
    std::string out;
    std::map<std::string, std::string> parsed;
    std::size_t at = 0;
    const std::string& s = textIn;
    auto skipBlanks = [&] { while (at < s.size() && text::IsSpace(s[at])) ++at; };
    skipBlanks();
    while (at < s.size()) {
        std::string name;
        while (at < s.size() && (text::IsAlphaNumeric(s[at]) || s[at] == '_'))
            name += s[at++];
        name = text::ToUpper(name);
        const auto kind = known.find(name);
        if (kind == known.end() || parsed.count(name))
            return false;
        skipBlanks();
        std::string value;
        bool quoted = false;
        if (at < s.size() && s[at] == '\'') {
            quoted = true;
            for (++at;; ++at) {
                if (at >= s.size())
                    return false;
                if (s[at] == '\'') {
                    if (at + 1 < s.size() && s[at + 1] == '\'') {
                        value += '\'';
                        ++at;
                        continue;
                    }
                    ++at;
                    break;
                }
                value += s[at];
            }
        } else {
            while (at < s.size() && (text::IsAlphaNumeric(s[at]) || s[at] == '_'))
                value += s[at++];
        }
        skipBlanks();
        if (at < s.size()) {
            if (s[at] != ',')
                return false;
            ++at;
            skipBlanks();
            if (at == s.size())
                return false;
        }
        std::string shown;
        switch (kind->second) {
        case Kind::Format:
            value = text::ToLower(value);
            if (value != "text" && value != "csv" && value != "binary")
                return false;
            shown = value;
            break;
        case Kind::Boolean:
        case Kind::Header:
            value = text::ToLower(value);
            if (value.empty())
                value = "true";
            if (value == "on" || value == "1")
                value = "true";
            if (value == "off" || value == "0")
                value = "false";
            if (value != "true" && value != "false"
                && !(kind->second == Kind::Header && value == "match"))
                return false;
            shown = value;
            break;
        case Kind::Character:
            if (!quoted || value.size() != 1)
                return false;
            [[fallthrough]];
        case Kind::Text:
        case Kind::Encoding:
            if (!quoted && kind->second != Kind::Encoding)
                return false;
            if (value.find_first_of("\r\n") != std::string::npos)
                return false;
            shown = "'";
            for (char c : value)
                shown += c == '\'' ? std::string("''") : std::string(1, c);
            shown += "'";
            break;
        }
        parsed[name] = value;
        if (!out.empty())
            out += ", ";
        out += name + " " + shown;
    }
    normalized = out;
    if (values)
        *values = std::move(parsed);
    return true;
}

std::string CopyOptionsFault(const std::string& options, std::string& normalized,
                             std::map<std::string, std::string>* values)
{
    std::map<std::string, std::string> parsed;
    if (!ParseCopyOptions(options, normalized, &parsed))
        return "не распознаны";
    const auto has = [&](const char* name) { return parsed.count(name) != 0; };
    const char delimiter = has("DELIMITER") ? parsed["DELIMITER"][0] : '\t';
    std::string fault;
    if (has("FORMAT") && parsed["FORMAT"] != "text")
        fault = "не подходят установщику: читается только формат text";
    else if (has("ENCODING") && text::CompareNoCase(parsed["ENCODING"], "WIN1251") != 0)
        fault = "не подходят установщику: файлы данных должны быть в кодировке WIN1251";
    else if (has("QUOTE") || has("ESCAPE"))
        fault = "не подходят выгрузке: QUOTE и ESCAPE допустимы только в формате csv";
    else if (has("HEADER") && parsed["HEADER"] == "match")
        fault = "не подходят выгрузке: HEADER match проверяет заголовок только при загрузке";
    // The text format writes a backslash, a dot, small letters and digits as escapes of
    // their own; a byte above 127 reaches psql as two.
    else if (static_cast<unsigned char>(delimiter) >= 0x80
             || std::string_view("\\.abcdefghijklmnopqrstuvwxyz0123456789").find(delimiter)
                    != std::string_view::npos)
        fault = text::Format("не подходят выгрузке: разделитель «%c» недопустим в формате text",
                             delimiter);
    else if (has("NULL") && parsed["NULL"].find(delimiter) != std::string::npos)
        fault = "не подходят выгрузке: разделитель входит в обозначение NULL";
    if (!fault.empty()) {
        normalized.clear();
        return fault;
    }
    if (values)
        *values = std::move(parsed);
    return {};
}

bool IsTableFileName(const std::string& table)
{
    if (table.empty() || table == "." || table == ".."
        || table.find_first_of("/\\") != std::string::npos)
        return false;
    return std::none_of(table.begin(), table.end(),
                        [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

TPsqlCommand BuildPsqlCommand(const TPsqlTarget& target, const std::string& bcpPath,
                              const std::string& bcpKeys, const std::string& schema,
                              const std::string& table, const std::string& dataFile,
                              const std::string& copyOptions)
{
    TPsqlCommand command;
    std::string folder(text::TrimView(bcpPath));
    folder = folders::FromWindowsSeparators(folder);
    command.program = folder.empty() ? "psql" : folder + (folder.ends_with('/') ? "" : "/") + "psql";
    std::string connection;
    auto add = [&](const char* key, const std::string& value) {
        if (value.empty())
            return;
        if (!connection.empty())
            connection += ' ';
        connection += std::string(key) + "=" + LibpqValue(value);
    };
    add("host", target.host);
    add("port", target.port);
    add("dbname", target.database);
    add("user", target.login);
    add("application_name", target.application);
    command.arguments = {"-X", "--no-password", "-v", "ON_ERROR_STOP=1", "-d", connection};
    for (std::string& word : SplitWords(bcpKeys))
        command.arguments.push_back(std::move(word));
    command.arguments.push_back("-c");
    command.arguments.push_back("\\copy (SELECT * FROM " + QuoteIdentifier(schema) + "."
                                + QuoteIdentifier(table) + ") TO "
                                + QuoteFileName(TPath(dataFile).Path()) + " WITH ("
                                + copyOptions + WithFileEncoding(copyOptions) + ")");
    if (!target.password.empty())
        command.environment.emplace_back("PGPASSWORD", target.password);
    // The command line reaches psql in UTF-8 (the arguments are the system's texts made
    // UTF-8 at the process edge); the data file is written in the repository's code page.
    command.environment.emplace_back("PGCLIENTENCODING", "UTF8");
    return command;
}

void UnloadBcp(IJobHost& host, CDatabaseEx& database, const std::string& projectFolder,
               const TUnloadParams& params, const std::function<void(long long)>& started)
{
    CBusyScope guard(host, "Выгрузка Bcp");
    host.ClearLog();
    host.AppendLog(text::Format("%s %s Выгрузка BCP...", Now().c_str(), params.group.c_str()));
    const std::string groupFolder = TPath(projectFolder).Path() + "/BCP/" + params.group;
    TPackBcpGroup group;
    group.SetFileName(groupFolder + "/bcp.ini");
    group.ReadFromFile();
    std::string options;
    if (const std::string fault = CopyOptionsFault(group.m_strWith, options); !fault.empty()) {
        host.AppendLog(text::Format("Группа %s: параметры COPY «%s» %s", params.group.c_str(),
                                    group.m_strWith.c_str(), fault.c_str()));
    } else {
        bool run = true;
        for (const std::string& table : params.tables) {
            if (IsTableFileName(table)
                && TPath(groupFolder + "/" + table + ".bcp").FileExists().IsOk()) {
                run = host.AskYesNo(text::Format(
                    "В группе %s уже существуют файлы с указанными именами.\r\nОни будут "
                    "перезаписаны.\r\nПродолжить?", params.group.c_str()));
                break;
            }
        }
        const TPsqlTarget target = run ? PsqlTargetOf(database) : TPsqlTarget{};
        for (std::size_t i = 0; run && i < params.tables.size(); ++i) {
            const std::string& table = params.tables[i];
            if (!IsTableFileName(table)) {
                host.AppendLog(text::Format("Таблица «%s»: имя не может быть именем файла",
                                            table.c_str()));
                continue;
            }
            host.StepOperation(text::Format("Таблица %s.%s", params.schema.c_str(),
                                            table.c_str()));
            const std::string dataFile = groupFolder + "/" + table + ".bcp";
            const std::string partFile = groupFolder + "/." + table + ".bcp.part";
            TPsqlCommand command = BuildPsqlCommand(target, params.bcpPath, params.bcpKeys,
                                                    params.schema, table, partFile, options);
            QProcess process;
            QStringList arguments;
            for (const std::string& argument : command.arguments)
                arguments << ui::ToQString(argument);
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            for (const auto& [key, value] : command.environment)
                environment.insert(ui::ToQString(key), ui::ToQString(value));
            process.setProcessEnvironment(environment);
            process.setProcessChannelMode(QProcess::MergedChannels);
            process.start(ui::ToQString(command.program), arguments);
            if (!process.waitForStarted(-1)) {
                host.AppendLog("Create Process Error: " + ui::FromQString(process.errorString()));
                host.AppendLog("Create Process Command: " + command.program);
                break;
            }
            if (started)
                started(process.processId());
            process.waitForFinished(-1);
            host.AppendLog(text::Format("************ Таблица %s", table.c_str()));
            host.AppendLog(LogText(process.readAll()));
            std::error_code error;
            const bool ok = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
            if (ok) {
                fs::rename(folders::ToOsPath(partFile), folders::ToOsPath(dataFile), error);
                if (error)
                    host.AppendLog(dataFile + ": " + SystemErrorText(error.value()));
            } else {
                fs::remove(folders::ToOsPath(partFile), error);
            }
            if (!ok || error)
                run = !host.AskYesNo("В процессе выгрузки данных в файл bcp возникли "
                                     "ошибки.\r\nПрервать операцию выгрузки?");
        }
    }
    host.AppendLog(text::Format("%s %s Выгрузка BCP завершена.", Now().c_str(),
                                params.group.c_str()));
    host.RefreshFiles();
}
