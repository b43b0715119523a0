// The program store: specifications, reading and writing sources and codes, runs,
// compilations into a code table, the import cache and the column-type probe.
#include "ProgramStore.h"

#include "LongValue.h"
#include "Messages.h"
#include "SupportServices.h"
#include "TQuery.h"
#include "TSessionCache.h"
#include "TSqlScanner.h"
#include "ZLibrary.h"

#include <tallyman/TZCompiler.h>
#include <tallyman/Z2VM.h>

#include <folders/Folders.h>
#include <launcher/Launcher.h>
#include <odbc/CDatabase.h>
#include <text/CaseRules.h>
#include <text/Cp1251.h>
#include <text/Format.h>
#include <ui/MessageBoxStyles.h>


#include <cstdio>
#include <cstring>

namespace {

// Matches the char[32] buffers that keys and projects are copied into: 31 characters and the
// terminator.
constexpr std::size_t PartLimit = 31;
// Limits the source text as well as the compiled code read from a table or the host.
constexpr int ProgramLimit = 200000;
constexpr int MinimumCodeLimit = 40000;
constexpr int ErrorLines = 22;

// A compiled module kept under the project it was found in, which may be "." though another
// project asked for it.
struct ImportEntry
{
    std::string name;
    std::string project;
    ZCompiledCode code;
    bool used = false;
};
std::vector<ImportEntry> g_importCache;

// The answer of one probe, which asks for two columns of a table at once.
struct ColumnTypeEntry
{
    std::string table;
    std::string column;
    std::string second;
    int columnClass = 0;
    int secondClass = 0;
};
constexpr std::size_t ColumnTypeSlots = 15;
std::vector<ColumnTypeEntry> g_columnTypes;

std::string CurrentProject()
{
    return ZLibrary::Instance().m_project;
}

// Puts the project back when a run or compilation ends, however it ends.
class ProjectScope
{
public:
    ProjectScope() : m_saved(CurrentProject()) {}
    ~ProjectScope() { ZLibrary::Instance().m_project = m_saved; }
    ProjectScope(const ProjectScope&) = delete;
    ProjectScope& operator=(const ProjectScope&) = delete;
    // "." belongs to no project of its own, so a program found there runs in the project of its
    // caller.
    void Enter(const std::string& project)
    {
        if (project != ".")
            ZLibrary::Instance().m_project = project;
    }

private:
    std::string m_saved;
};

std::string Part(std::string_view text)
{
    return std::string(text.substr(0, PartLimit));
}

// A specification with the defaults of its operation: the table, the key the whole text,
// and `emptyProject` when the text names none.
ZProgramSpec SpecOf(const char* table, const std::string& text, const std::string& emptyProject)
{
    ZProgramSpec spec;
    // The defaults go in first because parseLongSpec overwrites just the parts the text names. The
    // plain text "abc" keeps the given table, takes "abc" as its key and gets emptyProject.
    spec.table = table;
    spec.key = Part(text);
    parseLongSpec(text, spec);
    if (spec.project.empty())
        spec.project = emptyProject;
    return spec;
}

bool IsHostTable(const std::string& table)
{
    // The case is ignored, so the "z_scriptsC" that compileToDB uses by default counts as the
    // host's table too.
    return text::EqualNoCase(table, "z_scriptsc");
}

// The names of a specification that enter a statement, checked; false (and the user told)
// when one is not a name.
bool CheckedNames(const ZProgramSpec& spec, bool withProject)
{
    // These names are pasted into the statement's text, where no parameter can stand. The key is
    // left out because it is bound as a value.
    for (const std::string* name : {&spec.table, &spec.column, &spec.keyColumn}) {
        if (!IsSqlName(*name)) {
            zInfo(false, 0, "z: недопустимое имя \"%s\" в спецификации скрипта %s/%s",
                  name->c_str(), spec.table.c_str(), spec.key.c_str());
            return false;
        }
    }
    if (withProject && !IsSqlName(spec.projectColumn)) {
        zInfo(false, 0, "z: недопустимое имя \"%s\" в спецификации скрипта %s/%s",
              spec.projectColumn.c_str(), spec.table.c_str(), spec.key.c_str());
        return false;
    }
    return true;
}

// The program's row of a table named by a specification: its text or code column and "."
// as its project, found by the key.
std::unique_ptr<TQuery> ProgramRowQuery(const ZProgramSpec& spec)
{
    // The constant '.' stands where the query on Z_SCRIPTS has prjname, so getZtext reads the
    // project from column 2 whichever query it ran.
    return newTQuery(text::Format("select %s, '.' from %s where %s = :p1", spec.column.c_str(),
                                  spec.table.c_str(), spec.keyColumn.c_str())
                         .c_str(),
                     1, 0);
}

// Runs the program's row query with the key; false (and the user told) without a row.
bool FindProgramRow(TQuery& query, const ZProgramSpec& spec)
{
    char key[32];
    std::snprintf(key, sizeof key, "%s", spec.key.c_str());
    query.bindParamByName(":p1", 12, 30, key);
    // ExecSQL answers 0 when a row is there; an empty result and a failed statement both end in
    // the same box.
    if (query.ExecSQL() == 0)
        return true;
    zInfo(false, 0, "z: отсутствует скрипт %s/%s/%s", spec.table.c_str(), spec.project.c_str(),
          spec.key.c_str());
    return false;
}

// The compiler's errors and, while fewer than 22 lines were written, its warnings.
std::string ErrorText(const TZCompiler& compiler, bool withWarnings)
{
    std::string text;
    int lines = 0;
    for (const std::string& error : compiler.errors()) {
        text += error + "\n";
        ++lines;
    }
    // Errors are listed in full, and warnings fill what is left of the 22 lines, the blank line
    // included. After 20 errors one warning fits; after 21 the blank line takes the last place.
    if (withWarnings && !compiler.warnings().empty() && lines < ErrorLines) {
        text += "\n";
        ++lines;
        for (const std::string& warning : compiler.warnings()) {
            if (lines >= ErrorLines)
                break;
            text += warning + "\n";
            ++lines;
        }
    }
    return text;
}

// Runs the code in a machine of its own under the parent. An exception derived from std::exception
// ends here as the result 0, so a caller cannot tell it from a program that returned 0.
double RunMachine(const std::string& name, const ZCompiledCode& code,
                  const std::vector<std::string>& arguments, Z2VM* parent)
{
    try {
        Z2VM machine(name.empty() ? nullptr : name.c_str(), code.data(),
                     static_cast<std::int32_t>(code.size()), parent, &ZLibrary::Instance());
        if (!arguments.empty())
            machine.setParams(arguments);
        return machine.run();
    } catch (const std::exception&) {
        return 0;
    }
}

double RunCode(const ZProgramSpec& spec, const std::string& specText,
               const std::string& foundProject, const ZCompiledCode& code, std::int32_t crc,
               const std::vector<std::string>& arguments, Z2VM* parent)
{
    // The project is entered before the machine starts, because runs and imports that the program
    // makes look up their names in the current project. It is put back on return.
    ProjectScope project;
    project.Enter(foundProject);
    zTrace("Старт Z_программы %s/%s  (crc = %d)", foundProject.c_str(), specText.c_str(), crc);
    const double result = RunMachine(spec.key, code, arguments, parent);
    zTrace("Возврат из Z_программы %s/%s:  %lf", foundProject.c_str(), specText.c_str(),
           result);
    return result;
}

// A new file in the document folder named after the program (its first 29 characters,
// transliterated when asked), with a number when that name is taken.
std::string ListingName(const std::string& key, const char* extension, bool transliterate)
{
    std::string name = (transliterate ? translit(key) : key).substr(0, 29);
    // The name is replaced in place by the full one; callers take an empty result as "no file" and
    // go on without it.
    makeOutFileName(":", name, 260, extension);
    return name;
}

// The target table has a row with code for the program.
bool HoldsCode(const ZProgramSpec& spec)
{
    // A wrong name counts as "no code", after the user was told.
    if (!CheckedNames(spec, false))
        return false;
    char key[32];
    std::snprintf(key, sizeof key, "%s", spec.key.c_str());
    // A count gives a row even when nothing matches, and a row whose code column is null counts as
    // having no code.
    TQuery query(text::Format("select count(*) from %s where %s = :p1 and %s is not null",
                              spec.table.c_str(), spec.keyColumn.c_str(), spec.column.c_str())
                     .c_str(),
                 1, 0);
    query.bindParamByName(":p1", 12, 30, key);
    return query.ExecSQL() == 0 && query.Aslong(1) > 0;
}

void ConsoleLine(const std::string& text)
{
    std::fputs(text::Cp1251ToUtf8(text).c_str(), stdout);
    // Flushed at once, so the line does not wait in the buffer while the compilation goes on.
    std::fflush(stdout);
}

// Offers the listing of the compilation and opens it when the user wants it.
void OfferListing(TZCompiler& compiler, const std::string& source, const std::string& key,
                  const std::string& message, unsigned boxType, std::string& listing,
                  bool listingSet)
{
    // The text goes through "%s" because a compiler message may itself hold a percent sign. Under
    // debug bit 0x20 no box appears and the answer is yes, so the listing is made and opened.
    if (zInfo(false, boxType, "%s", (message + "\nПоказать листинг?").c_str()) != IDYES)
        return;
    if (listing.empty())
        listing = ListingName(key, ".lst", true);
    if (listing.empty())
        return;
    // A listing asked for by flag was set before compiling; otherwise it is set only now, and
    // relist goes through the source again to write it.
    if (!listingSet)
        compiler.setListing(1, folders::ToOsPath(listing).c_str(), true);
    compiler.relist(source.c_str());
    launcher::OpenFile(listing);
}

}

namespace zstore {

int ImportCacheSize()
{
    return static_cast<int>(g_importCache.size());
}

}

void parseLongSpec(const std::string& text, ZProgramSpec& spec)
{
    // Cleared first, so that an empty project afterwards tells SpecOf that the text named none.
    spec.project.clear();
    std::vector<std::string_view> parts;
    std::string_view rest(text);
    // Each turn moves the text before a "/" into parts; what follows the last one is added below.
    // A text without "/" leaves the other fields at the caller's defaults.
    for (std::size_t slash; (slash = rest.find('/')) != std::string_view::npos;) {
        parts.push_back(rest.substr(0, slash));
        rest.remove_prefix(slash + 1);
    }
    if (parts.empty())
        return;
    parts.push_back(rest);
    const std::size_t count = parts.size();
    spec.table = Part(parts[0]);
    if (count >= 3)
        spec.column = Part(parts[1]);
    // Four parts read as table/column/keyColumn/key: "T/c/k/abc" gives table T, column c, key
    // column k and key abc.
    if (count == 4) {
        spec.keyColumn = Part(parts[2]);
        // The key is everything after the third "/".
        std::size_t at = 0;
        for (int i = 0; i < 3; ++i)
            at = text.find('/', at) + 1;
        spec.key = Part(std::string_view(text).substr(at));
    } else if (count >= 5) {
        spec.keyColumn = Part(parts[2]);
        spec.key = Part(parts[3]);
        // Six parts add the project column and the project. The project is everything after the
        // fifth "/", so "T/c/k/abc/p/x/y" has the project "x/y".
        if (count >= 6) {
            spec.projectColumn = Part(parts[4]);
            std::size_t at = 0;
            for (int i = 0; i < 5; ++i)
                at = text.find('/', at) + 1;
            spec.project = Part(std::string_view(text).substr(at));
        }
    }
}

// Accepts one name or two joined by a dot, each plain or in brackets: "dbo.scripts" and "[my
// table]" pass, "a.b.c", "a." and "[]" do not. Names are pasted into statements on the strength of
// this test.
bool IsSqlName(std::string_view name)
{
    if (name.empty())
        return false;
    int parts = 0;
    while (!name.empty()) {
        if (++parts > 2)
            return false;
        std::size_t end = 0;
        if (name[0] == '[') {
            // A bracketed part runs to the first "]" and may hold other characters freely; end ==
            // 1 means the brackets are empty.
            end = name.find(']');
            if (end == std::string_view::npos || end == 1)
                return false;
            ++end;
        } else {
            // "@" and "$" are refused at the start even where the scanner's own rule would let a
            // name begin with them.
            if (!zsql::IsNameStart(name[0]) || name[0] == '@' || name[0] == '$')
                return false;
            while (end < name.size() && name[end] != '.') {
                if (!zsql::IsNameCharacter(name[end]) || name[end] == '@')
                    return false;
                ++end;
            }
        }
        name.remove_prefix(end);
        if (name.empty())
            break;
        // After a part there must be a dot with something behind it: "[a]b" fails on the first
        // test, "a." on the second.
        if (name[0] != '.' || name.size() == 1)
            return false;
        name.remove_prefix(1);
    }
    return true;
}

// Answers the length of the source, 0 when the row holds no text, or a negative number: -1 for a
// wrong name or a missing row, -2 for a text that is too long.
int getZtext(const ZProgramSpec& spec, int limit, std::string& source, std::string& foundProject)
{
    source.clear();
    char project[32];
    std::snprintf(project, sizeof project, "%s", spec.project.c_str());
    std::unique_ptr<TQuery> query;
    if (text::EqualNoCase(spec.table, "z_scripts")) {
        foundProject = ".";
        zInfo(false, 0, "z:getZtext Сюда мы попасть не должны.  скрипт %s/%s/%s",
              spec.table.c_str(), spec.project.c_str(), spec.key.c_str());
        // The third column ranks the rows: the asked project gets 1 and "." gets 2. Only the first
        // row is read, so a project's own script hides the common one of the same name.
        query = newTQuery("select prog, prjname,case when prjname = :p2 then 1 when prjname = "
                          "'.' then 2 else 3 end from Z_SCRIPTS where name = :p1 and prjname "
                          "in (:p2, '.') order by 3",
                          1, 0);
        query->bindParamByName(":p2", 12, 30, project);
    } else {
        if (!CheckedNames(spec, false))
            return -1;
        query = ProgramRowQuery(spec);
    }
    if (!FindProgramRow(*query, spec))
        return -1;
    std::string buffer(static_cast<std::size_t>(limit) + 1, '\0');
    const int length = query->Asstring(1, buffer.data(), limit);
    char found[32];
    query->Asstring(2, found, 31);
    foundProject = found;
    if (length <= 0)
        return length;
    // A text that reaches the end of the buffer may have been cut, so it is refused rather than
    // compiled in part. With the limit 200000 the longest text accepted has 199998 characters.
    if (length >= limit - 1) {
        // Forced, so the user sees this box even when debug bit 0x20 turns other boxes into debug
        // lines.
        zInfo(true, 0,
              "Для скрипта %s/%s/%s длина текста программы более %d.\nПрограмма игнорируется",
              spec.table.c_str(), spec.project.c_str(), spec.key.c_str(), limit);
        return -2;
    }
    source.assign(buffer.data(), static_cast<std::size_t>(length));
    return length;
}

// Answers like getZtext, with -11 added for a host that has no callback to load code. On a
// negative answer code is left empty.
int getZcode(const ZProgramSpec& spec, int limit, ZCompiledCode& code, std::string& foundProject)
{
    code.clear();
    if (IsHostTable(spec.table)) {
        const ZHostCallbacks& host = ZLibrary::Instance().m_host;
        if (host.loadCompiledCode == nullptr) {
            zInfo(false, 0, "z: отсутствует скрипт %s", spec.key.c_str());
            return -11;
        }
        std::string project;
        // Anything but 0 from the host is a failure; code is cleared because the callback was
        // handed it and may have filled part of it.
        if (host.loadCompiledCode(spec.key.c_str(), code, &project) != 0) {
            code.clear();
            zInfo(false, 0, "z: отсутствует скрипт %s", spec.key.c_str());
            return -1;
        }
        foundProject = project.substr(0, PartLimit);
        // Here the whole code is at hand, so its size decides: exactly 200000 bytes are accepted,
        // 200001 are not.
        if (code.size() > static_cast<std::size_t>(limit)) {
            code.clear();
            zInfo(true, 0, "Для скрипта %s длина кода программы более %d.\nПрограмма игнорируется",
                  spec.key.c_str(), limit);
            return -2;
        }
        return static_cast<int>(code.size());
    }
    if (!CheckedNames(spec, false))
        return -1;
    auto query = ProgramRowQuery(spec);
    if (!FindProgramRow(*query, spec))
        return -1;
    std::string buffer(static_cast<std::size_t>(limit) + 1, '\0');
    bool cut = false;
    // Unlike a text, code is judged by the cut flag and not by its length.
    const int length = query->Asmemo(1, buffer.data(), limit, &cut);
    if (length <= 0)
        return length;
    char found[32];
    query->Asstring(2, found, 31);
    foundProject = found;
    if (cut) {
        zInfo(true, 0,
              "Для скрипта %s/%s/%s длина кода программы более %d.\nПрограмма игнорируется",
              spec.table.c_str(), spec.project.c_str(), spec.key.c_str(), limit);
        return -2;
    }
    code.assign(buffer.begin(), buffer.begin() + length);
    return length;
}

int saveZcode(const ZProgramSpec& spec, const ZCompiledCode& code)
{
    if (IsHostTable(spec.table)) {
        zInfo(false, 0, "z:saveZcode Сюда мы попасть не должны.  скрипт %s/%s/%s",
              spec.table.c_str(), spec.project.c_str(), spec.key.c_str());
        return 0;
    }
    if (!CheckedNames(spec, false))
        return -1;
    CDatabase* db = SharedConnection();
    if (db == nullptr)
        return -1;
    // -455 is what columnType gives when the probe brought no answer. The column is then taken as
    // binary, so a failed probe alone does not stop the saving.
    int columnClass = checkLongColumn(spec.table, spec.column);
    if (columnClass == -455)
        columnClass = zsql::ClassBinary;
    if (columnClass != zsql::ClassBinary) {
        // Code is bytes: a text column would keep them only up to their first zero.
        zInfo(false, 0, "z:saveZcode столбец %s таблицы %s не двоичный: скрипт %s не сохранен",
              spec.column.c_str(), spec.table.c_str(), spec.key.c_str());
        return -1;
    }
    char key[32];
    std::snprintf(key, sizeof key, "%s", spec.key.c_str());
    // Kept in a local because the parameter below points into it; it has to stay unchanged until
    // ExecSQL is done.
    std::string value = zsql::EncodeLongValue(
        std::string_view(reinterpret_cast<const char*>(code.data()), code.size()));
    // One text of both statements: the old code goes only when the new one is stored.
    TQuery replace(text::Format("delete from %s where %s = :p1; insert into %s(%s,%s) "
                                "values(:p1, :p2)",
                                spec.table.c_str(), spec.keyColumn.c_str(), spec.table.c_str(),
                                spec.keyColumn.c_str(), spec.column.c_str())
                       .c_str(),
                   1, 0);
    // One binding serves both places where :p1 stands, so the row deleted and the row inserted
    // have the same key.
    replace.bindParamByName(":p1", 12, 30, key);
    replace.bindParamByName(":p2", -4, static_cast<int>(value.size()), value.data());
    replace.ExecSQL();
    return replace.state() == zsql::StateReady && !replace.executionFailed() ? 0 : -1;
}

// Gives the class of column when which is 1, else that of second. Answers are cached, and the
// defaults -455 and 4 stand when the names are refused or the probe fails.
int columnType(int which, const std::string& table, const std::string& column,
               const std::string& second)
{
    const auto same = [](const std::string& a, const std::string& b) {
        return text::EqualNoCase(Part(a), Part(b));
    };
    // Only the column being asked for has to match, so an entry can answer even if its other
    // column differs.
    for (const ColumnTypeEntry& entry : g_columnTypes)
        if (same(entry.table, table) && (which == 1 ? same(entry.column, column)
                                                    : same(entry.second, second)))
            return which == 1 ? entry.columnClass : entry.secondClass;
    ColumnTypeEntry entry{Part(table), Part(column), Part(second), -455, 4};
    // The literal "1" is let through as second: checkLongColumn passes it when it has just one
    // real column to ask about.
    if (IsSqlName(table) && IsSqlName(column) && (second == "1" || IsSqlName(second))) {
        // The condition is never true, so no rows come back and only the column types are learned.
        // second is selected first, which is why column is number 2.
        TQuery probe(text::Format("select %-.62s, %-.62s from %-.62s where 1 = 0", second.c_str(),
                                  column.c_str(), table.c_str())
                         .c_str(),
                     1, 0);
        if (probe.state() == zsql::StateReady) {
            entry.columnClass = probe.colType(2);
            entry.secondClass = probe.colType(1);
        }
    }
    // Fifteen entries are kept; after that each new answer replaces the first slot.
    if (g_columnTypes.size() < ColumnTypeSlots)
        g_columnTypes.push_back(entry);
    else
        g_columnTypes[0] = entry;
    return which == 1 ? entry.columnClass : entry.secondClass;
}

int checkLongColumn(const std::string& table, const std::string& column)
{
    return columnType(1, table, column, "1");
}

// Runs stored code, from the session cache when it is there, else through getZcode and then into
// the cache. storeCode tells a program that could not be read from one that ran and returned 0.
ZRunResult runCompiled(const std::string& specText, const std::vector<std::string>& arguments,
                       Z2VM* parent)
{
    const ZProgramSpec spec = SpecOf("z_scriptsc", specText, CurrentProject());
    ZRunResult result;
    ZCompiledCode code;
    std::int32_t crc = 0;
    // On a cache hit nothing is read, so the project asked for also serves as the one found.
    std::string foundProject = spec.project;
    if (SessionCache().findCode(specText, spec.project, code, crc) == 0) {
        const int length = getZcode(spec, ProgramLimit, code, foundProject);
        if (length <= 0) {
            result.storeCode = length < 0 ? length : 0;
            return result;
        }
        // Cached under the project the code was found in, which may differ from the one asked for.
        crc = SessionCache().addCode(specText, foundProject, code);
    }
    result.value = RunCode(spec, specText, foundProject, code, crc, arguments, parent);
    return result;
}

ZRunResult runSource(const std::string& specText, const std::vector<std::string>& arguments,
                     Z2VM* parent)
{
    // Source runs do not touch the session cache: the text is read and compiled anew on each call.
    const ZProgramSpec spec = SpecOf("z_scripts", specText, CurrentProject());
    ZRunResult result;
    std::string source;
    std::string foundProject;
    const int length = getZtext(spec, ProgramLimit, source, foundProject);
    if (length <= 0) {
        result.storeCode = length < 0 ? length : 0;
        return result;
    }
    ZCompiledCode code;
    {
        // importCompiled picks modules by the current project, so compiling has to happen in the
        // project of the source. The block ends before the run because RunCode enters the project
        // itself.
        ProjectScope project;
        project.Enter(foundProject);
        TZCompiler compiler(spec.key.c_str(), source.c_str(), ProgramLimit, &ZLibrary::Instance());
        if (compiler.compile(nullptr, nullptr, MinimumCodeLimit) != 0) {
            // The user has seen the errors; the caller gets the result with its initial values.
            zInfo(false, 0, "%s", ErrorText(compiler, true).c_str());
            return result;
        }
        code = compiler.code();
    }
    // Used for the start line of the trace only.
    const auto crc = static_cast<std::int32_t>(zCrc32(code.data(), static_cast<int>(code.size())));
    result.value = RunCode(spec, specText, foundProject, code, crc, arguments, parent);
    return result;
}

// Compiles and runs a text that has no name and no row: the caller's project stays in force, no
// start or return line is traced, and errors are shown without warnings and give 0.
double runSourceText(const std::string& source, const std::vector<std::string>& arguments,
                     Z2VM* parent)
{
    ZCompiledCode code;
    {
        TZCompiler compiler(nullptr, source.c_str(), ProgramLimit, &ZLibrary::Instance());
        if (compiler.compile(nullptr, nullptr, MinimumCodeLimit) != 0) {
            zInfo(false, 0, "%s", ErrorText(compiler, false).c_str());
            return 0;
        }
        code = compiler.code();
    }
    return RunMachine({}, code, arguments, parent);
}

// The bits of flags: 1 writes a listing and a code dump, 2 reports a success, 4 stores the code, 8
// sends errors to the console instead of a box. Returns the compiler's error count, or 1 when
// there is no source to compile.
double compileToDB(const std::string& sourceText, const std::string& targetText, int flags)
{
    ZProgramSpec source = SpecOf("z_scripts", sourceText, ".");
    ZProgramSpec target = SpecOf("z_scriptsC", targetText, ".");
    const bool hostTarget = IsHostTable(target.table);
    // On a mismatch the compilation goes on, with the source's project taken for the target.
    if (source.project != target.project) {
        zInfo(false, 0, "z: проекты при компиляции скрипта %s должны совпадать",
              sourceText.c_str());
        target.project = source.project;
    }
    std::string text;
    std::string foundProject;
    if (getZtext(source, ProgramLimit, text, foundProject) < 1)
        return 1;
    source.project = foundProject;

    // Held by pointer because the compiler is replaced by a second one when the source has errors.
    auto compiler = std::make_unique<TZCompiler>(source.key.c_str(), text.c_str(), ProgramLimit,
                                                 &ZLibrary::Instance());
    std::string listing;
    if ((flags & 1) != 0) {
        // Has to be set before compile, which writes the listing as it goes; without a file name
        // the compilation runs on without one.
        listing = ListingName(source.key, ".lst", false);
        if (!listing.empty())
            compiler->setListing(1, folders::ToOsPath(listing).c_str(), true);
    }
    int errors = 0;
    {
        ProjectScope project;
        project.Enter(foundProject);
        errors = compiler->compile(nullptr, nullptr, MinimumCodeLimit);
    }
    ZCompiledCode code;
    bool stub = false;
    if (errors != 0) {
        const std::string message = ErrorText(*compiler, true).substr(0, 3000);
        if ((flags & 8) != 0) {
            ConsoleLine(sourceText + "\n" + message);
        } else {
            OfferListing(*compiler, text, source.key, message, MB_YESNO, listing,
                         (flags & 1) != 0);
        }
        // The code stored for a source with errors is a program that says so, and only
        // where the program has no code yet: working code is never replaced by it.
        const std::string stubSource = text::Format(
            "{ put(\"не откомпилирован скрипт %s\"); return 0; }", sourceText.c_str());
        compiler = std::make_unique<TZCompiler>("0", stubSource.c_str(), MinimumCodeLimit,
                                                &ZLibrary::Instance());
        // Its result is not added to errors, which keeps the count of the real source and is what
        // the caller gets.
        compiler->compile(nullptr, nullptr, MinimumCodeLimit);
        code = compiler->code();
        stub = true;
    } else {
        code = compiler->code();
        if ((flags & 2) != 0) {
            zcode::Header header;
            zcode::ReadHeader(code.data(), code.size(), header);
            std::string message = text::Format(
                "Скрипт %s\nдлина кода  %7d байт\nразмер глобальных данных %7d 8б-слов\n",
                sourceText.c_str(), static_cast<int>(code.size()), header.globalCells);
            if (!compiler->warnings().empty()) {
                message += "\n";
                for (const std::string& warning : compiler->warnings())
                    message += warning + "\n";
            }
            // The second button is the default, so pressing Enter closes the report without a
            // listing.
            OfferListing(*compiler, text, source.key, message, MB_YESNO | MB_DEFBUTTON2, listing,
                         (flags & 1) != 0);
        }
    }
    if ((flags & 1) != 0 && !code.empty()) {
        const std::string dump = ListingName(target.key, ".a", false);
        if (!dump.empty()) {
            if (std::FILE* file = std::fopen(folders::ToOsPath(dump).c_str(), "w")) {
                // The machine is built only to print its code; it is not run.
                Z2VM machine(target.key.c_str(), code.data(),
                             static_cast<std::int32_t>(code.size()), nullptr,
                             &ZLibrary::Instance());
                machine.dumpCode(file, 0);
                std::fclose(file);
            }
        }
    }
    if ((flags & 4) != 0) {
        bool saved = true;
        // The host's table is not asked for existing code; HoldsCode works on SQL tables only.
        if (stub && !hostTarget && HoldsCode(target)) {
            zInfo(false, 0, "z: скрипт %s не откомпилирован, его код в %s оставлен прежним",
                  sourceText.c_str(), target.table.c_str());
            saved = false;
        }
        if (saved)
            saved = saveZcode(target, code) == 0;
        // The stub may be stored but never enters a cache, so what the session already holds for
        // the program stays in use.
        if (errors == 0 && saved) {
            if (hostTarget)
                updateImportCache(target.key, target.project, code);
            SessionCache().addCode(target.key, target.project, code);
        }
    }
    return errors;
}

// Finds a module's code in the cache or, failing that, through the host. False means there is
// none; code is then empty and nothing is cached, so the next import asks again.
bool importCompiled(const std::string& module, ZCompiledCode& code)
{
    code.clear();
    const std::string project = CurrentProject();
    const ImportEntry* base = nullptr;
    for (const ImportEntry& entry : g_importCache) {
        if (!entry.used || entry.name != module)
            continue;
        if (entry.project == project) {
            code = entry.code;
            return true;
        }
        // A "." entry is only remembered while the search goes on, since the project's own module
        // may come later. In project "P", with entries for "." and then "P", the second one wins.
        if (entry.project == "." && base == nullptr)
            base = &entry;
    }
    if (base != nullptr) {
        code = base->code;
        return true;
    }
    ZProgramSpec spec;
    // This table name sends getZcode to the host's callback, so no statement is run for an import.
    spec.table = "z_scriptsc";
    spec.key = Part(module);
    spec.project = project;
    std::string foundProject;
    if (getZcode(spec, ProgramLimit, code, foundProject) <= 0) {
        code.clear();
        return false;
    }
    const auto crc = static_cast<std::int32_t>(zCrc32(code.data(), static_cast<int>(code.size())));
    zTrace("import %s/%s  нашли %s/%s (crc = %d)", project.c_str(), module.c_str(),
           foundProject.c_str(), module.c_str(), crc);
    // Stored under the project where it was found: a module from "." then serves other projects
    // too.
    ImportEntry stored{Part(module), foundProject.substr(0, 23), code, true};
    for (ImportEntry& entry : g_importCache)
        if (!entry.used) {
            entry = std::move(stored);
            return true;
        }
    g_importCache.push_back(std::move(stored));
    return true;
}

// Only replaces code that is already cached. A module not imported so far is not added; its first
// import fetches it.
void updateImportCache(const std::string& name, const std::string& project,
                       const ZCompiledCode& code)
{
    for (ImportEntry& entry : g_importCache)
        if (entry.name == name && entry.project == project) {
            entry.code = code;
            entry.used = true;
        }
}

void freeImportCache()
{
    g_importCache.clear();
}

void loadExtConsts(TZExtConstTable& table)
{
    // The qualified call runs ZEnvironment's own version even if ZLibrary overrides it. These
    // constants are loaded first and remain the only ones when there is no connection.
    ZLibrary::Instance().ZEnvironment::LoadExternalConstants(table);
    if (SharedConnection() == nullptr)
        return;
    TQuery query("select sname, id, tp from z_extconst ", 100, 0);
    // ExecSQL brings the first row and Next the following ones; any answer but 0 ends the loop, so
    // an empty table adds nothing.
    for (int end = query.ExecSQL(); end == 0; end = query.Next()) {
        char name[256];
        query.Asstring(1, name, 255);
        table.add(name, query.Aslong(2), query.Aslong(3));
    }
}
