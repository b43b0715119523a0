// UTIL, the general-purpose family: texts, folders, the connection's data (its password
// never shown), the named counter, colours, value histories, hints, the settings file,
// outside windows, mail, beeps and pauses.
#include "shell/sXFunction.h"

#include "shell/CLaunchpadApp.h"
#include "OutsideWindows_p.h"

#include <except/CException.h>
#include <interpreter/sException.h>
#include <interpreter/sField.h>
#include <interpreter/sFieldsManager.h>
#include <interpreter/sSqlManager.h>
#include <interpreter/sStatement.h>
#include <interpreter/sTable.h>
#include <interpreter/sUtil.h>
#include <interpreter/sXSet.h>
#include <folders/Folders.h>
#include <quordata/CArrayPointParam.h>
#include <quordata/CDBFieldValue.h>
#include <quordata/FatalDBError.h>
#include <quorkit/CSortedStringArray.h>
#include <quorstores/RookUserPath.h>
#include <text/CaseRules.h>
#include <text/CodePages.h>
#include <text/Format.h>
#include <text/Secret.h>
#include <ui/CWaitCursor.h>
#include <waypoint/FolderPaths.h>
#include <waypoint/ProfilePaths.h>

#include <QApplication>
#include <QColorDialog>

#include <sql.h>
#include <sqlext.h>

#include <chrono>
#include <cstring>
#include <map>
#include <thread>
#include <unistd.h>

// Answers the UTIL calls. xUtil finds the function's position in this table and works in two
// stages: a first switch serves the functions that read the raw argument text themselves, and a
// second one serves those that take an argument list already split at commas. Answers go back as
// text through ReturnValue or ReturnAlways, while a few branches return a bare code instead. The
// named counters are shared by all threads and guarded by one mutex; passwords leave only as a
// mark.
const char* const sXFunction::UtilNames[53] = {
    "NextChar", "EndChar", "IsNull", "NVL", "ARM", "MODULE", "SetViewTitle", "COLOR",
    "STRUCTURE", "AutoInc", "LastSql", "Upper", "FirstUpper", "Lower", "Unique", "SysDir",
    "WinDir", "CurDir", "ExeDir", "DocDir", "TmpDir", "CacheDir", "OemToANSI", "AnsiToOem",
    "Subst", "StriStr", "Whole", "Host", "History", "CON", "PREVIEW", "LANGUAGE", "TASK", "DSN",
    "PWD", "UID", "Connect", "HODBC", "DSQ", "ToRegistry", "FromRegistry", "Hint", "DoModal",
    "Top", "Attrib", "CmdLine", "SrvId", "Mail", "Help", "Beep", "Sleep", "TerminalMode",
    "Timeout"};

// Guards the map behind AutoIncSteps, which has no lock of its own; GetAutoInc and ForgetAutoInc
// both take it before they touch the map.
std::mutex sXFunction::s_autoIncLock;

namespace {

// Positions in UtilNames, in the same order. A new function needs its entry at the same place in
// both lists, and the count 53 in xUtil and in the table's declaration has to grow with them.
enum Util {
    NextChar, EndChar, IsNull, Nvl, Arm, Module, SetViewTitle, Color, Structure, AutoInc,
    LastSql, Upper, FirstUpper, Lower, Unique, SysDir, WinDir, CurDir, ExeDir, DocDir, TmpDir,
    CacheDir, OemToAnsi, AnsiToOem, Subst, StriStr, Whole, Host, History, Con, Preview,
    Language, Task, Dsn, Pwd, Uid, Connect, Hodbc, Dsq, ToRegistry, FromRegistry, Hint,
    DoModal, Top, Attrib, CmdLine, SrvId, Mail, Help, Beep, Sleep, TerminalMode, Timeout
};

// What a set password shows: never its text.
constexpr const char* PasswordMark = "****";

// One piece of a raw argument text up to the next comma outside quotes and brackets,
// trimmed; the text moves past the comma.
std::string NextPiece(char*& text)
{
    // NextChr cuts the text at the comma in place, so it has to run before the trimming, which
    // then sees this piece alone. The caller's buffer is changed.
    char* rest = sUtil::NextChr(text, ',', 1);
    std::string piece = sUtil::delBlankEnter(text);
    text = rest;
    return piece;
}

// A delimiter argument: without its enclosing brackets or quotes, its first character.
char DelimiterOf(std::string piece)
{
    // The piece is taken by value because the bracket and quote removal works on a writable
    // buffer.
    char* at = piece.data();
    while (*at == ' ')
        ++at;
    if (*at == '{' || *at == '(')
        at = sUtil::del_figurn(at, false);
    else
        at = sUtil::delStrAsterisk(at, false);
    return *at;
}

// The text before the first delimiter outside quotes and brackets; the whole text when
// there is none.
std::string CutAtChar(const std::string& text, char delimiter)
{
    const char* found = sUtil::str_find_chr(text.c_str(), delimiter, 1);
    return found && *found ? std::string(text.c_str(), found) : text;
}

std::string Rgb(std::uint32_t color)
{
    // Red sits in the lowest byte and blue in the third: 0x336699 gives "153,102,51".
    return text::Format("%d,%d,%d", static_cast<int>(color & 0xFF),
                        static_cast<int>((color >> 8) & 0xFF), static_cast<int>((color >> 16) & 0xFF));
}

std::uint32_t FromRgb(int red, int green, int blue)
{
    // Each part is cut to its low eight bits, so a value out of range cannot spill into the
    // neighbouring colour: 300 becomes 44 and -1 becomes 255.
    return static_cast<std::uint32_t>(static_cast<std::uint8_t>(red))
           | (static_cast<std::uint32_t>(static_cast<std::uint8_t>(green)) << 8)
           | (static_cast<std::uint32_t>(static_cast<std::uint8_t>(blue)) << 16);
}

QWidget* MainWindow()
{
    sRuntimeHost* host = sRuntimeHost::Current();
    return host ? host->GetMainWindow() : nullptr;
}

// COLOR: a colour number, then nothing (the colour dialog), "=r,g,b[:name]", "=?" or "=??".
std::string ColorCall(CLaunchpadApp& app, const char* text)
{
    const char* end = nullptr;
    // Only the low 16 bits of the number count, so 65537 names the same colour as 1.
    const int number = static_cast<int>(sUtil::Str2Long(text, &end) & 0xFFFF);
    const char* at = sUtil::skipBlank(end ? end : text);
    if (*at != '=') {
        std::uint32_t start = 0;
        // The dialog needs some colour to start from, so a number without a stored colour takes
        // the one from GetProfileColor, cut to its three colour bytes.
        if (!app.FindProfileColor(number, start))
            start = app.GetProfileColor(static_cast<std::uint32_t>(number)) & 0xFFFFFF;
        QColorDialog dialog(QColor(static_cast<int>(start & 0xFF),
                                   static_cast<int>((start >> 8) & 0xFF),
                                   static_cast<int>((start >> 16) & 0xFF)),
                            MainWindow());
        // A cancelled dialog stores nothing and answers with an empty text.
        if (dialog.exec() != QDialog::Accepted)
            return {};
        const QColor chosen = dialog.selectedColor();
        const std::uint32_t color = FromRgb(chosen.red(), chosen.green(), chosen.blue());
        app.SetProfileColor(number, color, nullptr);
        return Rgb(color);
    }
    at = sUtil::skipBlank(at + 1);
    if (*at == '?') {
        std::uint32_t color = 0;
        if (!app.FindProfileColor(number, color))
            return {};
        std::string value = Rgb(color);
        const std::string name = app.GetProfileColorName(number);
        if (at[1] == '?' && !name.empty())
            value += ":" + name;
        return value;
    }
    int red = 0, green = 0, blue = 0;
    // All three numbers must be there; "=12,40" changes nothing and gives an empty text.
    if (std::sscanf(at, "%d,%d,%d", &red, &green, &blue) != 3)
        return {};
    const std::uint32_t color = FromRgb(red, green, blue);
    std::string name;
    const char* colon = std::strchr(at, ':');
    if (colon)
        name = sXFunction::GetVarText(text::TrimView(colon + 1));
    // No colon passes a null name, while a colon passes a name even if nothing follows it, so the
    // two cases stay distinct for SetProfileColor.
    app.SetProfileColor(number, color, colon ? &name : nullptr);
    return Rgb(color);
}

// Unique: the words (split at blanks outside quotes, each kept to its word characters)
// sorted, duplicates kept, joined without a separator.
std::string SortedUniqueWords(std::string text)
{
    char* at = sUtil::delStrAsterisk(text.data(), false);
    CSortedStringArray words(true);
    while (*at) {
        // Each round cuts off one word in place, so the inner loop stops at that word's end. "b a
        // b" ends up as "abb".
        char* rest = sUtil::NextChr(at, ' ', 3);
        std::string word;
        for (const char* c = at; *c; ++c)
            if (sStatement::IsValidChar(*c))
                word += *c;
        // Repeated blanks and pieces made only of other characters leave an empty word, which is
        // not added.
        if (!word.empty())
            words.AddSort(word.c_str());
        at = rest;
    }
    std::string joined;
    for (const std::string& word : words)
        joined += word;
    return joined;
}

std::string WithoutTrailingSlash(std::string folder)
{
    // The length test keeps the root folder "/" whole. One slash is removed at most.
    if (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

// The value of a switch of the program's command line: the text after "name:" up to the
// next blank, the name itself when no colon follows, empty when it is not there.
std::string CmdLineValue(const CLaunchpadApp& app, const std::string& name)
{
    std::string line;
    // The arguments are joined by blanks, so a blank inside one argument ends a value just as the
    // gap between two arguments does.
    for (const std::string& argument : app.CommandLineArguments())
        line += (line.empty() ? "" : " ") + argument;
    if (name.empty())
        return {};
    const char* found = sStatement::wordWhole(line.c_str(), name, 100);
    if (!found)
        return {};
    const char* after = found + name.size();
    // For the line "mode:fast quiet", asking for "mode" gives "fast" and asking for "quiet" gives
    // "quiet". A switch written "mode:" gives an empty text, the same answer as for a switch that
    // is absent.
    if (*after != ':')
        return name;
    const char* end = after + 1;
    while (*end && *end != ' ')
        ++end;
    return std::string(after + 1, end);
}

// SetViewTitle: headings and masks for the fields of a table from a list or from the
// columns of another query.
int SetViewTitles(CLaunchpadApp& app, sSqlManager& connection, char* text)
{
    // The source has three forms: fields each followed by their bracket, brackets alone that go to
    // the columns by position, or a query or table whose own masks and headings are copied. The
    // result is -101 once the titles are applied, 8009 when a query fails, and 0 when nothing had
    // to be done.
    std::string target = NextPiece(text);
    std::string source = sUtil::delBlankEnter(text);
    const bool listForm = source.find('[') != std::string::npos && source.front() != '[';
    const std::size_t dot = target.rfind('.');
    // Only a target with a point is looked up first. If it already has an attribute record, the
    // call ends without changing any title.
    if (dot != std::string::npos) {
        sFieldAttrib* record = nullptr;
        app.GetAttrib(target.c_str(), static_cast<char>(0xFF), nullptr, &connection, &record);
        if (record)
            return 0;
    }
    // Keys of the target's fields: its table part and a point, then the field's name.
    std::string prefix = target;
    // Both "orders" and "orders.id" lead to the prefix "orders.".
    if (dot != std::string::npos)
        prefix.resize(dot + 1);
    else
        prefix += '.';
    // Keys are lower-cased, so " Price" in the list becomes "orders.price". Setting the mask also
    // fetches the record through which the heading is then set; with no record the heading is
    // dropped.
    const auto apply = [&](const std::string& field, const std::string& attribute) {
        std::string key = prefix + std::string(text::TrimView(field));
        text::MakeLower(key);
        std::string mask;
        std::string heading;
        sTable::getFromSql(attribute, 'M', mask);
        sTable::getFromSql(attribute, 'H', heading);
        sFieldAttrib* record = nullptr;
        app.GetAttrib(key.c_str(), 'M', mask.c_str(), &connection, &record);
        if (record)
            record->SetAttrib(heading.c_str(), 'H');
    };
    const auto items = [](const std::string& list) {
        std::vector<std::string> pieces;
        // NextPiece cuts its buffer, so the list is split in a copy. Commas inside quotes or
        // brackets do not split an item.
        std::string copy = list;
        char* at = copy.data();
        while (*at)
            pieces.push_back(NextPiece(at));
        return pieces;
    };
    if (listForm) {
        for (const std::string& item : items(source)) {
            // An item without a bracket counts as a field with empty attributes, so its mask and
            // heading are read from an empty text.
            const std::size_t bracket = item.find('[');
            apply(item.substr(0, bracket),
                  bracket == std::string::npos ? std::string() : item.substr(bracket));
        }
        return -101;
    }
    // The closing point of the prefix is taken off again to get the table's name for the query.
    std::string table = prefix.substr(0, prefix.size() - 1);
    // The queries run on the manager set in sXSet when there is one; the attributes are still
    // looked up with the call's own connection.
    sSqlManager* records = sXSet::GetSqlManager() ? sXSet::GetSqlManager() : &connection;
    // The query's failure is this call's 8009, not a box of its own.
    const auto openQuiet = [records](sTable& query, const std::string& sql) {
        const std::uint32_t errors = records->error_Off();
        const bool opened =
            query.Open(CRecordset::forwardOnly, sql.c_str(), CRecordset::readOnly, false) != 0;
        // The earlier error setting is put back straight after the open, whether it succeeded or
        // not, so later failures are reported as before.
        records->error_On(errors);
        return opened && query.GetFields();
    };
    sTable targetTable(records);
    // This query is opened for its column list alone; no row of it is read here.
    if (!openQuiet(targetTable, "SELECT * FROM " + table))
        return 8009;
    sFieldsManager& targetFields = *targetTable.GetFields();
    const auto column = [&targetFields](int index) {
        const sField* field = targetFields.GetsField(index);
        return field ? std::string(field->GetNoPointName()) : std::string();
    };
    if (source.front() == '[') {
        const std::vector<std::string> pieces = items(source);
        // Pieces beyond the last column are ignored, and columns beyond the last piece keep what
        // they have.
        for (int i = 0; i < static_cast<int>(pieces.size()) && i < targetFields.GetSize(); ++i)
            apply(column(i), pieces[i]);
        return -101;
    }
    // A source that begins with SELECT runs as it stands; anything else is taken as a table name.
    const std::string sourceSql =
        sStatement::wordBegin(source.c_str(), "SELECT") ? source : "SELECT * FROM " + source;
    sTable sourceTable(records);
    if (!openQuiet(sourceTable, sourceSql))
        return 8009;
    sFieldsManager& sourceFields = *sourceTable.GetFields();
    // Columns are paired by position, not by name: the third source column titles the third target
    // column, whatever either is called. The shorter list ends the loop.
    for (int i = 0; i < sourceFields.GetSize() && i < targetFields.GetSize(); ++i) {
        const sField* from = sourceFields.GetsField(i);
        std::string key = prefix + column(i);
        text::MakeLower(key);
        sFieldAttrib* record = nullptr;
        app.GetAttrib(key.c_str(), 'M', from->GetFldMask(), &connection, &record);
        if (record)
            record->SetAttrib(from->GetFldHeading(), 'H');
    }
    return -101;
}

}

std::string sXFunction::MaskUtilCall(std::string_view arguments)
{
    // PWD with a value: the value goes.
    const std::string copy(arguments);
    // The pointers all run inside the local copy, so the text before the password can be cut from
    // it at the end.
    const char* at = sUtil::skipBlank(copy.c_str());
    if (*at == ':')
        at = sUtil::skipBlank(at + 1);
    const char* rest = sStatement::wordBegin(at, "PWD");
    if (!rest)
        return copy;
    rest += 3;
    // "PWD" alone only asks for the mark and stays as it is. With anything after it, the whole
    // rest of the text is replaced: "PWD, abc" becomes "PWD ***".
    if (!*sUtil::skipBlank(rest))
        return copy;
    return std::string(copy.c_str(), rest) + " ***";
}

namespace {

// The named counters: the last number handed out and the end of its block, by name.
std::map<std::string, std::pair<std::int32_t, std::int32_t>>& AutoIncSteps()
{
    // Created at the first call and kept for the whole run. Callers must hold s_autoIncLock for as
    // long as they use the map or an entry in it.
    static std::map<std::string, std::pair<std::int32_t, std::int32_t>> steps;
    return steps;
}

}

void sXFunction::ForgetAutoInc()
{
    // Numbers left over in the reserved blocks are dropped, not given back, so the next call for a
    // name asks the server again and a gap can appear.
    std::lock_guard lock(s_autoIncLock);
    AutoIncSteps().clear();
}

// Hands out numbers from a block reserved on the server and goes back there only when the block is
// used up. With a block of 10 and a base of 100, the calls give 101 to 110 from memory, and the
// next one reserves again.
std::int32_t sXFunction::GetAutoInc(sSqlManager& connection, const char* text)
{
    std::string copy = text ? text : "";
    char* size = sUtil::NextChr(copy.data(), ',', 1);
    std::string name = sUtil::delBlankEnter(copy.data());
    // Counter names ignore case, so "Orders" and "orders" share one block.
    text::MakeLower(name);
    std::int32_t block = sUtil::Str2Long(size);
    // A missing, zero or negative size means one number per trip to the server.
    if (block < 1)
        block = 1;
    // Held across the server call too, so two threads cannot both find the block empty and reserve
    // twice. Calls for other counters wait meanwhile.
    std::lock_guard lock(s_autoIncLock);
    auto [entry, added] = AutoIncSteps().try_emplace(name, 0, 0);
    auto& [last, end] = entry->second;
    // A new entry starts as 0 and 0, so the first call always reserves. The block size given in a
    // call matters only at this point; while numbers remain it is ignored.
    if (last >= end) {
        sRuntimeHost* host = sRuntimeHost::Current();
        // The resource connection is preferred to the caller's, so that the counter does not
        // depend on which connection a script happens to use.
        sSqlManager* repository =
            host && host->GetResourceConnect() ? host->GetResourceConnect() : &connection;
        // The server function reserves the block in its one statement: no transaction of
        // its own is needed around it.
        std::int32_t base = 0;
        {
            std::int32_t blockSize = block;
            // The name is a bound value: no quote in it can end a text of the statement.
            std::string counter = name;
            // The closing zero becomes part of the text, so the size passed below counts it: a
            // three-letter name is passed with size 4.
            counter.push_back('\0');
            CArrayPointParam parameters;
            parameters.AddParam("counter", reinterpret_cast<char**>(counter.data()),
                                counter.size(), SQL_VARCHAR, SQL_PARAM_INPUT);
            parameters.AddParam("blocksize", &blockSize, SQL_INTEGER, SQL_PARAM_INPUT);
            CDBTypedPtrArrayEx<CDBFieldValue*> row;
            bool found = false;
            try {
                // This lock is taken while s_autoIncLock is held. Code that needs both must keep
                // this order, or two threads could wait for each other. It is already released
                // when the handler below runs.
                sLockCritical odbc(SQL_NULL_HSTMT, sXSet::m_crit_ODBC);
                found = repository->GetOneRecord("exec dbo.des_autoinc ?, ?", row, &parameters)
                        && row.GetSize() > 0;
            } catch (const CDBException& e) {
                // Shown as every database failure is (a lost link ends the program there);
                // the call hands out nothing.
                FatalDBError(e);
                found = false;
            }
            std::string value;
            // Reached with no row only through found being false, which is tested first, so column
            // 0 is read only when it exists. The exception leaves the counter's entry as it was,
            // and a later call tries again.
            if (!found || row.GetAt(0)->m_varValue.GetData(value, -1) < 0)
                sSqlManager::ThrowException(5, name.c_str());
            base = sUtil::Str2Long(value.c_str());
        }
        // A negative base counts as a refusal: the entry is not changed, and the next call asks
        // the server again.
        if (base < 0)
            return -1;
        last = base;
        end = base + block;
    }
    return ++last;
}

std::int32_t sXFunction::xUtil(CDatabaseEx* database, char* text, std::string* result,
                               QWidget*, ValueOf)
{
    sSqlManager& connection = Connection(database);
    CLaunchpadApp* app = CLaunchpadApp::App();
    if (!app)
        sSqlManager::ThrowException(8009, text);
    int index = 0;
    // The rest points into the caller's text, and the branches of the first switch cut it in place
    // while they read their pieces.
    char* rest = const_cast<char*>(GetFunctionIndex(text, UtilNames, 53, index));
    const auto value = [&](std::string answer) {
        return ReturnValue(connection, result, std::move(answer));
    };
    // These functions come before the common splitting because they need the raw text: some
    // evaluate single pieces as variables, others parse a syntax of their own.
    switch (index) {
    case NextChar:
    case EndChar: {
        char* at = rest;
        const std::string source = GetVarText(NextPiece(at));
        const char delimiter = DelimiterOf(NextPiece(at));
        // For "a;b;c" with ";", NextChar gives "b;c" and EndChar gives "a"; with the third
        // argument set they give "c" and "a;b". The search for the last delimiter looks at every
        // character, even inside quotes, while the search for the first skips quoted and bracketed
        // parts.
        const bool last = sUtil::Str2Long(NextPiece(at).c_str()) != 0;
        const std::size_t lastAt = delimiter ? source.rfind(delimiter) : std::string::npos;
        if (index == NextChar) {
            if (last && lastAt != std::string::npos)
                return value(source.substr(lastAt + 1));
            std::string copy = source;
            return value(sUtil::NextChr(copy.data(), delimiter, 1));
        }
        if (last && lastAt != std::string::npos)
            return ReturnAlways(connection, result, source.substr(0, lastAt));
        return value(CutAtChar(source, delimiter));
    }
    case IsNull:
    case Nvl: {
        char* at = rest;
        std::string name = NextPiece(at);
        const std::string empty = GetVarText(NextPiece(at));
        // Must be read before the next piece is taken, which moves the text on. It looks at the
        // written argument, so a third argument whose value is empty still counts as given.
        const bool hasSet = *sUtil::skipBlank(at) != 0;
        const std::string set = GetVarText(NextPiece(at));
        if (name.empty())
            return value(empty);
        // The lookup is made with a leading colon, so a script may write the variable with or
        // without it.
        if (name[0] != ':')
            name = ":" + name;
        int type = 0;
        sField* field = nullptr;
        aAlias* variable = nullptr;
        const char* found = app->GetVarText(name.c_str(), type, field, variable);
        if (!found || !*found)
            return value(empty);
        // With two arguments a filled variable gives its own value; with three it gives the third
        // argument instead.
        return value(hasSet ? set : std::string(found));
    }
    case Arm:
        return value(*sUtil::skipBlank(rest) ? std::string() : app->CurrentWorkstation());
    case Module:
        return value(app->ModuleName());
    case SetViewTitle:
        return SetViewTitles(*app, connection, rest);
    case Color:
        return value(ColorCall(*app, rest));
    case Structure: {
        std::string description;
        // A result above zero is a failure and ends the call with an exception that carries the
        // argument text.
        if (connection.doGetStructure(rest, description) > 0)
            sSqlManager::ThrowException(8009, rest);
        return ReturnAlways(connection, result, description);
    }
    case AutoInc:
        return value(std::to_string(GetAutoInc(connection, rest)));
    default:
        break;
    }

    sParamStringArray arguments;
    arguments.FillStringArray(rest, false);
    // A copy of the first argument, since the case functions below change their text in place.
    std::string main = arguments.GetAtString(0);
    const bool given = !arguments.empty() && !main.empty();
    switch (index) {
    case LastSql:
        return value(sUtil::GetLastSql(main.data(), false));
    case Upper:
        return value(sUtil::strUpper(main.data()));
    case FirstUpper:
        // Lowers the whole text first and then raises the first letter: "jOHN" becomes "John". An
        // empty text is left alone.
        sUtil::strLower(main.data());
        if (!main.empty())
            main[0] = sUtil::ToUpper(main[0]);
        return value(main);
    case Lower:
        return value(sUtil::strLower(main.data()));
    case Unique:
        return value(SortedUniqueWords(main));
    case SysDir:
    case WinDir:
    case CurDir: {
        std::string folder;
        if (index == CurDir) {
            char buffer[4096];
            // A path too long for the buffer makes getcwd fail; the folder then stays empty and
            // ends in exception 8065. SysDir and WinDir give the same folder.
            if (::getcwd(buffer, sizeof buffer))
                folder = folders::FromOsPath(buffer);
        } else {
            folder = WithoutTrailingSlash(folders::Path(folders::Kind::System));
        }
        if (folder.empty())
            sSqlManager::ThrowException(8065, UtilNames[index]);
        return ReturnAlways(connection, result, folder);
    }
    case ExeDir:
        return value(WithoutTrailingSlash(folders::Path(folders::Kind::Program)));
    case DocDir:
        return value(GetRookUserPath(false));
    case TmpDir: {
        const std::string folder = GetTEMPFolderPath();
        // errno may be 0 here, so "no such file" stands in to give the exception a real error
        // code.
        if (folder.empty())
            throw CFileException(errno ? errno : ENOENT, "TmpDir");
        return value(folder);
    }
    case CacheDir:
        return value(GetRookUserPath(true));
    case OemToAnsi:
        // The program's own texts are in code page 1251; these two calls convert from and to 866.
        return value(text::CodePageToCp1251(main, text::CodePage::Oem866));
    case AnsiToOem:
        return value(text::Cp1251ToCodePage(main, text::CodePage::Oem866));
    case Subst: {
        std::string what = arguments.GetAtString(1);
        std::string by = arguments.GetAtString(2);
        // Control codes are put into the searched text and its replacement, but not into the text
        // being searched.
        sUtil::putCtrlCode(what.data(), false);
        sUtil::putCtrlCode(by.data(), false);
        sStatement statement(main.c_str(), &connection);
        statement.replaceString(what.c_str(), by.c_str());
        return value(statement.getString());
    }
    case StriStr: {
        // Gives the text from the match to the end, not a position, and an empty text without a
        // match. Whole answers the same way.
        const char* found = sUtil::stristr(main.c_str(), arguments.GetAtString(1),
                                           arguments.GetAtInt(2));
        return value(found ? found : "");
    }
    case Whole: {
        const char* found = sStatement::wordWhole(main.c_str(), arguments.GetAtString(1),
                                                  arguments.GetAtInt(2));
        return value(found ? found : "");
    }
    case Host: {
        // The buffer starts zeroed and its last byte is not offered, so the name is terminated
        // even if it had to be cut.
        char name[256] = {};
        ::gethostname(name, sizeof name - 1);
        return value(name);
    }
    case History: {
        shell::ValueHistories* histories = app->ValueHistories();
        if (!histories)
            interp::ThrowUnavailable(text);
        const std::string source = arguments.GetAtString(1);
        // Without a source the call removes the named list; with one it loads the list from it.
        if (source.empty()) {
            histories->RemoveHistoryList(main);
        } else {
            bool flag = false;
            histories->LoadHistoryList(main, source, flag, nullptr);
        }
        return value({});
    }
    case Con:
        // "Off" is an empty text here and for PREVIEW, while TERMINALMODE answers "0". Scripts
        // that compare the text depend on the difference.
        return value(connection.IsProgressVisible() ? "1" : "");
    case Preview:
        return value(connection.GetPreview() ? "1" : "");
    case Language:
        // The language is a static member of the host, so a change applies to the whole program
        // and not just to this connection.
        if (given)
            sRuntimeHost::s_language = sRuntimeHost::GetLanguage(main.c_str());
        return value(std::to_string(sRuntimeHost::s_language));
    case Task:
        if (given) {
            app->SetTaskName(main);
            app->RefreshTitle();
        }
        return value(app->TaskName());
    case Dsn:
        if (given)
            connection.SetDictionary(main.c_str());
        // Setting the value answers with an empty text and only a call without arguments reads it
        // back; UID does the same, whereas TASK returns the new name.
        return value(given ? std::string() : connection.GetDictionary());
    case Pwd:
        // A script can set the password, never read it.
        if (given)
            connection.SetPassword(main.c_str());
        // The || binds tighter than the ?:, so setting a password and having none both give an
        // empty text, and the mark appears only when a stored password is asked for.
        return value(given || connection.GetPassword().empty() ? "" : PasswordMark);
    case Uid:
        if (given)
            connection.SetUser(main.c_str());
        return value(given ? std::string() : connection.GetUser());
    case Connect:
        return value(text::MaskPasswords(connection.GetConnect()));
    case Hodbc:
        // The connection handle is given as a decimal number, valid only inside this process.
        return value(std::to_string(reinterpret_cast<std::uintptr_t>(connection.m_hdbc)));
    case Dsq:
        return value(text::Format("DSN=%s;UID=%s;PWD=%s;DSQ=%s", connection.GetDictionary().c_str(),
                                  connection.GetUser().c_str(),
                                  connection.GetPassword().empty() ? "" : PasswordMark,
                                  connection.GetDatabaseName().c_str()));
    case ToRegistry:
        // The answer is a code, not a truth value: "0" means written and "1" means failed.
        return value(WritePrivateProfileStringPP(main.c_str(), arguments.GetAtString(1).c_str(),
                                                 arguments.GetAtString(2).c_str())
                         ? "0"
                         : "1");
    case FromRegistry:
        return value(
            GetPrivateProfileStringPP(main.c_str(), arguments.GetAtString(1).c_str(), ""));
    case Hint: {
        std::string hint;
        sUtil::GetSqlHint(hint, arguments.GetAtString(1).c_str(), main.c_str());
        return value(hint);
    }
    case DoModal:
    case Top: {
        std::string handle;
        const int code = shell::OutsideWindowCall(index == DoModal, main,
                                                  arguments.GetAtInt(1), arguments.GetAtString(2),
                                                  handle);
        // A code other than 0 becomes the function's own return value and the handle is not passed
        // on.
        if (code != 0)
            return code;
        return value(handle);
    }
    case Attrib: {
        const std::string letter = arguments.GetAtString(1);
        // Without a letter the heading is returned, the same attribute 'H' that SetViewTitle sets.
        const char* attribute = app->GetAttrib(main.c_str(), letter.empty() ? 'H' : letter[0],
                                               nullptr, &connection);
        return value(attribute ? attribute : "");
    }
    case CmdLine:
        return value(CmdLineValue(*app, main));
    case SrvId:
        return value(std::to_string(connection.GetServerId()));
    case Mail: {
        // The wait cursor lasts until the end of this block, and so through the whole sending.
        CWaitCursor wait;
        app->SendSupportMail(main.c_str(), arguments.GetAtString(1).c_str(),
                             arguments.GetAtString(2).c_str(), arguments.GetAtInt(3) != 0);
        return value({});
    }
    case Help:
        return value({});
    case Beep:
        // The desktop's bell has neither pitch nor length.
        QApplication::beep();
        return value({});
    case Sleep: {
        CWaitCursor wait;
        // Negative times count as 0. The calling thread itself sleeps, so its windows do not react
        // until the time is over.
        std::this_thread::sleep_for(std::chrono::milliseconds(std::max(0, arguments.GetAtInt(0))));
        return value({});
    }
    case TerminalMode:
        return value(app->IsTerminalMode() ? "1" : "0");
    case Timeout:
        return value(text::Format("%ld", static_cast<long>(connection.GetQueryTimeout())));
    default:
        return 0;
    }
}
