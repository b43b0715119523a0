// The repository model on a real server: every table, view and column the programs use, the
// server procedures called as their callers call them, and what the server keeps for the
// programs: names that ignore letter case, design locks, backups, who and when.
#include <gtest/gtest.h>

#include <version/ProductVersion.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <quordata/CDatabaseEx.h>
#include <quordata/CODBCRecord.h>

#include <odbc/CDBException.h>
#include <odbc/Odbc.h>
#include <testing/DatabaseQuery.h>
#include <testing/TestDatabase.h>
#include <testing/TestEnvironment.h>
#include <text/Cp1251.h>
#include <tsql/CompatibilitySchema.h>

// POSIX leaves the declaration of this variable to the program that uses it. RunProgram() copies
// the list it points at and never changes it, so the test process keeps its own environment.
extern char** environ;

namespace {

using Rows = std::vector<std::vector<std::string>>;

// How to reach the test server: the one place that knows the database fixture.
struct Server
{
    // Filled from the fixture's socket folder and handed over as PGHOST. libpq takes a host that
    // begins with a slash as the folder of a Unix socket, so no port or network name is needed
    // here.
    std::string host;
    std::string user;
    std::string password;
    std::string repository;  // the fixture's repository template; the tests clone it
    std::string root;        // the source tree, for tools/create-repository
    std::string model;       // the model script that ships beside the programs
};

const Server& TheServer()
{
    // Built on the first call and shared by all tests afterwards, so the fixture is asked for its
    // server only when a test needs it. The braces fill the members by position, and all six are
    // strings: a change of their order in Server has to be made here too, since the compiler would
    // accept a mix-up.
    static const Server server = [] {
        const testsupport::DatabaseServer& fixture = testsupport::TestDatabaseServer();
        return Server{fixture.socketFolder, fixture.login,   fixture.password,
                      fixture.repositoryName, QUOR_SOURCE_DIR, QUOR_MODEL_FILE};
    }();
    return server;
}

struct ProgramResult
{
    // Stays -1 for a program that was ended by a signal and so has no exit code. Callers test
    // against 0, which makes such an end count as a failure.
    int exitCode = -1;
    std::string output;
    std::string errors;
};

// Runs a program with the server's connection in its environment; stdout and stderr go
// through files, so a large output cannot block it.
ProgramResult RunProgram(const std::vector<std::string>& arguments,
                         const std::vector<std::string>& extraEnvironment = {})
{
    const Server& server = TheServer();
    std::vector<std::string> environment;
    for (char** variable = environ; *variable; ++variable) {
        const std::string entry = *variable;
        // Drops each inherited variable whose name starts with PG. A PGPORT, PGDATABASE or
        // PGSERVICE in the developer's shell would otherwise steer psql to another server or
        // database than the fixture's. Searching backwards from position 0 can match only at the
        // start, so an entry with PG further along stays.
        if (entry.rfind("PG", 0) != 0)
            environment.push_back(entry);
    }
    environment.push_back("PGHOST=" + server.host);
    environment.push_back("PGUSER=" + server.user);
    environment.push_back("PGPASSWORD=" + server.password);
    // An empty password file keeps libpq away from the one in the user's home folder; the password
    // comes from PGPASSWORD alone.
    environment.push_back("PGPASSFILE=/dev/null");
    // The programs' sessions: code page 1251 texts and the search path of the repository.
    environment.push_back("PGCLIENTENCODING=WIN1251");
    // This path lets the tests write xObjects or des_autoinc without a schema: dbo is searched
    // first. PostgreSQL searches pg_catalog before all other schemas unless the path names it, so
    // naming it third lets functions and operators in dbo and tsql win over built-in ones of the
    // same name and argument types.
    environment.push_back("PGOPTIONS=-c search_path=dbo,tsql,pg_catalog,public");
    // tools/create-repository finds the programs of this build.
    environment.push_back("QUOR_BUILD_DIR=" QUOR_BUILD_FOLDER);
    // An extra entry has the form NAME=value and replaces the entry of that name. The name is cut
    // with its equals sign: "PGCLIENTENCODING=UTF8" gives the prefix "PGCLIENTENCODING=", which
    // removes the WIN1251 entry above but would not touch a variable whose name is merely longer.
    // Removing comes before adding because a program that meets a name twice commonly takes the
    // first one.
    for (const auto& extra : extraEnvironment) {
        const std::string name = extra.substr(0, extra.find('=') + 1);
        std::erase_if(environment,
                      [&](const std::string& entry) { return entry.rfind(name, 0) == 0; });
        environment.push_back(extra);
    }

    // Numbers the output files of this process, so the first run writes run1.out and run1.err and
    // the next run2.out and run2.err. The output of earlier runs stays in the folder and can be
    // read after a failed test.
    static int counter = 0;
    const std::string base = testsupport::ProcessFolder() + "run" + std::to_string(++counter);
    const std::string outPath = base + ".out";
    const std::string errPath = base + ".err";

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Standard input is empty, so a program that asks a question, such as psql for a password,
    // gets an end of file instead of waiting for a terminal.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    // The pointers borrow the characters of arguments and environment. Both loops therefore go by
    // reference: pointers into a loop's own copies would dangle before the start. posix_spawn asks
    // for non-const pointers for historical C reasons but does not write through them, which is
    // what allows the casts. A null pointer ends each list.
    std::vector<char*> argv;
    for (const auto& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const auto& entry : environment)
        envp.push_back(const_cast<char*>(entry.c_str()));
    envp.push_back(nullptr);

    pid_t child = 0;
    // The p variant looks a name without a slash up in PATH. That finds "psql", while
    // tools/create-repository is passed with its full path. The result is an error number of its
    // own and not errno, and arguments must hold at least the program's name.
    const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // Only a program that cannot be started throws. One that starts and fails comes back as a
    // result with its exit code, because several tests expect exactly that.
    if (spawned != 0)
        throw std::runtime_error("cannot start " + arguments[0]);
    int status = 0;
    // A signal that reaches the test process can interrupt the wait, which then has to begin
    // again; status is filled only once the child has ended.
    while (waitpid(child, &status, 0) < 0) {}
    ProgramResult result;
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // Read after the child has ended, when both files are complete.
    result.output = testsupport::ReadFile(outPath);
    result.errors = testsupport::ReadFile(errPath);
    return result;
}

// One database of the test server, reached through psql: each call is one session that runs
// the whole text and stops at its first error.
class Database
{
public:
    // Only stores the name and connects to nothing, so the object may be made before its database
    // exists, as RepositoryModel::SetUp() does.
    explicit Database(std::string name)
        : m_name(std::move(name))
    {}

    const std::string& Name() const { return m_name; }

    // The rows the text's queries give; an error of the text fails with the server's message.
    Rows Query(const std::string& sql) const
    {
        // The exception carries both the SQL and the server's message, and GoogleTest reports it
        // as a failure of the running test. Tests can therefore use the rows without checking for
        // an error first.
        const ProgramResult result = Run(sql);
        if (result.exitCode != 0)
            throw std::runtime_error("the statement failed: " + sql + "\n" + result.errors);
        return Split(result.output);
    }

    void Execute(const std::string& sql) const { Query(sql); }

    // The one value of a one-row, one-column query.
    std::string Value(const std::string& sql) const
    {
        // The text may hold several statements, as in "INSERT ...;SELECT ...". Run() silences the
        // command tags, so the INSERT adds nothing to the output and the SELECT's row is the only
        // one. Two queries that each give a row would make two rows and throw.
        const Rows rows = Query(sql);
        if (rows.size() != 1 || rows[0].size() != 1)
            throw std::runtime_error("not one value: " + sql);
        return rows[0][0];
    }

    // The server's message for a text that must fail, with its SQLSTATE; empty when it ran.
    std::string Error(const std::string& sql) const
    {
        // Success is told by an empty string, so a test that expects a failure compares with "" or
        // searches the message for a state such as 23505. Unlike Query() it does not throw when
        // the statement is refused, which ServerRoles also relies on.
        const ProgramResult result = Run(sql);
        return result.exitCode == 0 ? std::string() : result.errors;
    }

    // Runs the statements one after the other in one session, each on its own: the outcome of
    // each is empty when it ran, else its SQLSTATE and message.
    std::vector<std::string> Outcomes(const std::vector<std::string>& statements) const
    {
        // The helper function lives in the session's temporary schema, so it vanishes with the
        // session and never shows up among the functions of the model. Its exception block gives
        // each statement a subtransaction: a failing one is undone alone, and the ones before and
        // after it keep their effect. Rows of a SELECT are thrown away. The list of statements
        // must not be empty, because VALUES needs a row.
        std::string sql = "CREATE FUNCTION pg_temp.quor_try(statement text) RETURNS text LANGUAGE "
                          "plpgsql AS $f$\nBEGIN EXECUTE statement; RETURN ''; EXCEPTION WHEN "
                          "others THEN RETURN SQLSTATE || ' ' || SQLERRM; END\n$f$;\nSELECT n, "
                          "pg_temp.quor_try(s) FROM (VALUES ";
        for (size_t i = 0; i < statements.size(); ++i) {
            // Between $quor$ marks the server takes the text as it stands, so statements need no
            // doubling of quotes or backslashes. The mark itself inside a statement would end the
            // text early, and is therefore refused before anything is sent.
            if (statements[i].find("$quor$") != std::string::npos)
                throw std::logic_error("a statement holds the quote $quor$");
            sql += (i ? ", (" : "(") + std::to_string(i) + ", $quor$" + statements[i] + "$quor$)";
        }
        // The number sent with each statement sorts the answers, so outcomes[i] belongs to
        // statements[i]. Tests that send several statements for one case count on this to find
        // their results by index.
        sql += ") AS v (n, s) ORDER BY n";
        std::vector<std::string> outcomes;
        for (const auto& row : Query(sql))
            outcomes.push_back(row.at(1));
        // Callers index the result by the position of their statements, so a shorter list must
        // stop here and not in their loops.
        if (outcomes.size() != statements.size())
            throw std::runtime_error("not every statement gave an outcome");
        return outcomes;
    }

private:
    ProgramResult Run(const std::string& sql) const
    {
        // One file is used again for all statements, which works because each run has ended before
        // the next text is written. Passing the text as a file also spares it the shell's quoting
        // and the length limit of a command line.
        const std::string path = testsupport::ProcessFolder() + "statement.sql";
        testsupport::WriteFile(path, sql);
        // -X skips the user's psqlrc, and -q, -A and -t leave nothing but the values. The
        // separators are the control characters 0x1f between columns and 0x1e between rows, so
        // commas and bars inside a value stay part of it. Nulls print as "(null)", which tells
        // them from empty text. Verbose errors carry the SQLSTATE. No transaction is opened around
        // the file, so each statement commits by itself unless the text says otherwise.
        return RunProgram({"psql", "-X", "-q", "-A", "-t", "-v", "ON_ERROR_STOP=1", "-v",
                           "VERBOSITY=verbose", "-P", "null=(null)", "-F", "\x1f", "-R", "\x1e",
                           "-d", m_name, "-f", path});
    }

    // Takes psql's output apart. psql puts the row separator between the rows of a result and ends
    // the result with a newline, so both characters close a row here, and the rows of several
    // queries follow one another in one list. Traced with two rows: "a", 0x1f, "b", 0x1e, "c",
    // 0x1f, "d", newline gives {a, b} and {c, d}. A value that holds a newline is cut into two
    // rows, so queries should not return one.
    static Rows Split(std::string output)
    {
        Rows rows;
        if (!output.empty() && output.back() == '\n')
            output.pop_back();
        // An output of nothing but the closing newline counts as no rows. A single row with one
        // empty text looks just the same, so Value() throws for it; a query that may give an empty
        // text should put a fixed character beside it.
        if (output.empty())
            return rows;
        // A row begins with one empty cell because separators stand between cells: two separators
        // make three cells, and empty ones among them are kept.
        std::vector<std::string> row(1);
        for (const char c : output) {
            if (c == '\x1e' || c == '\n') {
                rows.push_back(row);
                row.assign(1, std::string());
            } else if (c == '\x1f') {
                row.emplace_back();
            } else {
                row.back() += c;
            }
        }
        // The newline that closed the last row was taken off above, so that row is still waiting
        // here.
        rows.push_back(row);
        return rows;
    }

    // Goes to psql as it is, but unquoted into CREATE DATABASE and DROP DATABASE, where the server
    // folds capitals to small letters. Names made by the tests are therefore written in small
    // letters, digits and underscores, so both ways mean the same database.
    std::string m_name;
};

// Every test works on a fresh clone of the fixture's repository, dropped at its end.
class RepositoryModel : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process number keeps test programs that run at the same time apart, and the counter
        // keeps the tests of one program apart: the first two clones of process 4711 are
        // model_4711_1 and model_4711_2.
        static int counter = 0;
        m_database = std::make_unique<Database>("model_" + std::to_string(::getpid()) + "_"
                                                + std::to_string(++counter));
        // Sent from the postgres database because the statement needs a session somewhere and the
        // clone does not exist yet. PostgreSQL refuses to copy a template that has another session
        // connected, so nothing may keep the fixture's repository open while these tests run. The
        // name is stored before this call, which leaves TearDown() something to drop even when the
        // copy fails.
        Database("postgres")
            .Execute("CREATE DATABASE " + m_database->Name() + " TEMPLATE "
                     + TheServer().repository);
    }

    void TearDown() override
    {
        // FORCE ends sessions still connected to the clone, which would otherwise block the drop.
        // IF EXISTS covers a SetUp() that failed before the clone was made, since GoogleTest calls
        // TearDown() in that case too.
        Database("postgres")
            .Execute("DROP DATABASE IF EXISTS " + m_database->Name() + " WITH (FORCE)");
    }

    const Database& Db() const { return *m_database; }

private:
    // A pointer because the name is known only in SetUp() and Database has no default constructor.
    std::unique_ptr<Database> m_database;
};

// Changes only the letters A to Z and does not ask the locale. That is the folding needed for the
// table names, which are plain ASCII; bytes of other letters pass unchanged.
std::string Lower(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// The checklist of the model: every table and view of the repository with every column the
// programs read or write, in the programs' spelling.
struct TableColumns
{
    // Both texts are pasted into a SELECT without quotes. The server folds such names to small
    // letters, so the programs' spelling and the stored one need not agree in case, and a dollar
    // sign inside a name is allowed without quoting.
    const char* table;
    const char* columns;
};

// The list is used in two directions. One test selects the columns named here and so finds what
// the model lacks; the other looks up each table of the model here and so finds what the list
// lacks. A new table or view has to be added in both places, the model and this list, before both
// tests pass.
constexpr TableColumns Checklist[] = {
    {"xRepositoryVer", "ResVer, ResSubVer, ModelVer, ModelSubVer"},
    {"xObjectTypes", "id_ObjectType, ObjectType"},
    {"xObjects",
     "id_ObjectType, ObjectName, Description, Creator, CreateDate, Editor, EditDate, Link, "
     "FileName, ObjectData, CompiledData, CRC, DevID, id_Object"},
    {"xModules",
     "ModuleCode, ModuleName, AppName, Creator, CreateDate, Editor, EditDate, Description, Link, "
     "FileName, ObjectData, CRC, DevID, id_Object"},
    {"xModule_Object", "ModuleCode, id_ObjectType, ObjectName"},
    {"xTemplates",
     "id_ObjectType, TemplateName, Description, Creator, CreateDate, Editor, EditDate, "
     "ObjectData, DevId"},
    {"xSegmentGroups", "id_Group, GroupName, GroupComment"},
    {"xObjectsSubst",
     "id_ObjectType, ObjectName, id_Group, Description, Creator, CreateDate, Editor, EditDate, "
     "Link, FileName, ObjectData, CompiledData, CRC, DevID"},
    {"xBaseSegmentTypes", "id_BaseSegmentType, BaseSegmentType"},
    {"xExtSegmentTypes", "id_ExtSegmentType, ExtSegmentType"},
    {"xReplacement", "id_Replacement, id_ObjectType, id_BaseSegmentType, id_ExtSegmentType"},
    {"xExtraSegments",
     "id_Replacement, ObjectName, id_Group, SegmentCode, DateEdit, Owner, CreateDate, Creator, "
     "Description, CRC"},
    {"xUsers", "id_User, UserName, SupportEnabled, OS_SupportEnabled"},
    {"xUser_ObjectSubst", "id_ObjectType, ObjectName, id_Group, id_User"},
    {"xUser_ExtraSegment", "id_Replacement, ObjectName, id_Group, id_User"},
    {"xLock", "id_ObjectType, ObjectName, id_Group, id_Replacement, spid, HostName, TimeLock"},
    {"xChangedObjects", "ObjectName, ObjectType, UserChanged, PatchChanged"},
    {"xDeferredAction", "id_Action, Command, Arguments, Description, Passed"},
    {"xObjAutobackup",
     "id_Autobackup, id_ObjectType, ObjectName, Description, Creator, CreateDate, Editor, "
     "EditDate, BackupReason, BackupInitiator, BackupDate, Protected, Link, FileName, ObjectData, "
     "CRC, DevId"},
    {"xOSAutobackup",
     "id_OSAutobackup, id_ObjectType, ObjectName, GroupName, Description, Creator, CreateDate, "
     "Editor, EditDate, BackupReason, BackupInitiator, BackupDate, Protected, Link, FileName, "
     "ObjectData, CRC, DevId"},
    {"xModuleAutobackup",
     "id_Autobackup, ModuleCode, ModuleName, Description, Creator, CreateDate, Editor, EditDate, "
     "BackupReason, BackupInitiator, BackupDate, Protected, Link, FileName, ObjectData, CRC, "
     "DevId"},
    {"xESAutoBackup",
     "id_AutoBackup, GroupName, id_Replacement, ObjectName, Creator, CreateDate, Editor, "
     "EditDate, BackupInitiator, BackupDate, BackupReason, Protected, SegmentCode, Description, "
     "CRC"},
    {"xPermissionType", "id_PermissionType, PermissionTypeName, PermissionTypeComment"},
    {"xPermissions", "id_Permission, id_PermissionType, id_ObjectType"},
    {"xObjectUser", "id_ObjectUser, ObjectUserName"},
    {"xUser_Permissions", "id_ObjectUser, id_Permission, ObjectName"},
    {"xPolicy", "id_Policy, PolicyName, PolicyComment"},
    {"xPolicy_Permissions", "id_Policy, id_Permission, ObjectName"},
    {"xUser_Policy", "id_ObjectUser, id_Policy"},
    {"xPriviledgedRoles", "RoleName, RoleDescription"},
    {"xLogins_Roles", "RoleName, Login, Hash"},
    {"xApp", "AppName, AppVer, CopyrightInfo, DevID"},
    {"xDevelopers", "DevID, CompanyName, E_mail, Logotype, SupportLetterTemplate, PageAbout"},
    {"xImage", "DevId, Name, Type, Size_X, Size_Y, Data"},
    {"xHelp", "DevID, HelpFileName, HelpFileData, InstallDate"},
    {"xHelpContents", "Link, FileName, Title, Creator, CreateDate"},
    {"xAssembly", "AssemblyName, Description, AssemblyData, CRC, DevId, Editor, EditDate"},
    {"xImportFiles", "id_ImportFile, DevID, Company, Comments, ImportDate"},
    {"xImportHistory",
     "id_ImportFile, id_ObjectType, ObjectName, DevID_Old, DevID_New, Operation"},
    {"xOptions", "id_ObjectType, ObjectName, id_Group, Login, EditDate, OptionsData"},
    {"x$desktop", "name_user, menu, typeobj, nameobj, icon"},
    {"x$error", "error, text, id_language"},
    {"x$attribtable", "id_table, name_table"},
    {"x$attrib", "id_table, id_attrib, field_name, type_attrib"},
    {"x$attribtext", "id_attrib, id_language, text_attrib"},
    {"xDesignerStrings", "Kind, id_String, Context, id_Part, id_Language, Text"},
    {"xAutoInc", "Name, LastValue"},
    {"x_query", "n_q, n_f, n_t, n_u, memo, EditDate"},
    {"x_help",
     "id_help, context, date_edit, id_language, typehelp, type_help, name_help, parents_help, "
     "memo, chm_file"},
    {"x$setup", "name, value"},
    {"ROOK_Module", "HelpFile, appmenu, rook_module_name"},
    {"x_pics", "id_pic, name_pic, filename, extention, description, filesize, date_edit, data"},
    {"x_docs", "id_doc, name, filename, extention, description, filesize, date_edit, data"},
    {"x_files", "id, name, filename, extention, description, filesize, date_edit, data"},
    {"x_report",
     "id_report, name_report, filename, extention, description, owner, filesize, state, zipsize, "
     "date_edit, DevId, data"},
    {"xHTMLAttach", "id, name, filename, extention, tbl_name, html_name, data, date_edit"},
    {"X_CHART_VIEW", "Name, Title, X_Name, Y_Name, Chart_Type, Query, Fmt_AxisY, ID_HELP"},
    {"X_CHART_FRAME",
     "Name, NumRow, Title, View_Col_1_Type, View_Col_1, View_Col_2_Type, View_Col_2, "
     "View_Col_3_Type, View_Col_3, View_Col_4_Type, View_Col_4, View_Col_5_Type, View_Col_5, "
     "View_Col_6_Type, View_Col_6, LeftPos, ShowOptions, Size_X, Size_Y, TopPos, "
     "View_Col_1_Timer, View_Col_2_Timer, View_Col_3_Timer, View_Col_4_Timer, View_Col_5_Timer, "
     "View_Col_6_Timer"},
    {"X_CHART_VIEW_OPTIONS", "NameChartView, NameUser, TypeWnd, Options"},
    {"x_preview", "station, name"},
    {"quor_TableScripts", "NameSchema, NameTable, Script"},
    {"z_scripts", "name, prjname, prog"},
    {"z_scriptsc", "name, prjname, prog"},
    {"z_extconst", "sname, id, tp"},
    {"xvObjects",
     "id_ObjectType, ObjectName, EditDate, ObjectData, GroupName, id_Group, Link, FileName, "
     "CompiledData, UserName, ForAll, IsSubst"},
    {"xvUP_Objects", "Type, id_Object, Name"},
    {"xvServerPrincipals", "Name, IsAppRole"},
    {"xvUP_Users", "id_User, UserName, IsAppRole, IsPriviledgedRole"},
    {"xvUP_Logins", "RoleName, Login, Exist"},
    {"xvUP_PriviledgedRoles", "Name, Description, Valid"},
    {"xv_Users",
     "id_User, UserName, ES_SupportEnabled, OS_SupportEnabled, IsAppRole, ES_Linked, OS_Linked"},
    {"xvES_Objects", "Name, Type, Exists, id_Group"},
    {"xvOS_Objects", "Name, Type, Exists, id_Group"},
    {"xvES_Replacement", "id_Replacement, id_BST, BSTName, id_EST, ESTName, id_ObjectType"},
    {"xvCompareES",
     "UserName, GroupName, ObjectName, ObjectType, ReplacementName, id_ObjectType, "
     "id_Replacement, id_Group, CRC"},
    {"xvCompareOS", "UserName, GroupName, ObjectName, ObjectType, id_ObjectType, id_Group, CRC"},
    {"xvImportHistory",
     "id_ImportFile, id_ObjectType, ObjectType, ObjectName, ES_Linked, OS_Linked, "
     "Exist_Permissions, DevID_Old, DevID_New, Operation"},
};

// LIMIT 0 makes the server resolve each table and column name without needing a row, so the check
// works on empty tables. A missing column comes back as its SQLSTATE and message in the outcome of
// that table alone. All selections go through one session, which is far quicker than one psql run
// for each entry.
TEST_F(RepositoryModel, EveryTableAndViewHasTheColumnsTheProgramsUse)
{
    std::vector<std::string> selections;
    for (const TableColumns& entry : Checklist)
        selections.push_back(std::string("SELECT ") + entry.columns + " FROM dbo." + entry.table
                             + " LIMIT 0");
    const std::vector<std::string> outcomes = Db().Outcomes(selections);
    for (size_t i = 0; i < outcomes.size(); ++i) {
        SCOPED_TRACE(Checklist[i].table);
        // EXPECT and not ASSERT, so one run names all tables that do not fit and not just the
        // first.
        EXPECT_EQ(outcomes[i], "");
    }
}

// The reverse of the test before it: it starts from the server's catalog. information_schema gives
// both tables and views, in the folded spelling of unquoted names, and that is why the checklist
// is put into small letters before the comparison.
TEST_F(RepositoryModel, ChecklistNamesEveryTableAndViewOfTheModel)
{
    std::vector<std::string> listed;
    for (const TableColumns& entry : Checklist)
        listed.push_back(Lower(entry.table));
    for (const auto& row : Db().Query("SELECT table_name FROM information_schema.tables WHERE "
                                      "table_schema = 'dbo' ORDER BY 1")) {
        SCOPED_TRACE(row[0]);
        EXPECT_NE(std::find(listed.begin(), listed.end(), row[0]), listed.end())
            << "a table or view of the model is missing from the checklist";
    }
}

TEST_F(RepositoryModel, VersionRowFitsTheProgramVersion)
{
    // A program of version a.b.c.d fits when b is ResVer and c is ModelVer.
    const Rows rows = Db().Query("SELECT ResVer, ModelVer FROM dbo.xRepositoryVer");
    // Exactly one row is the rule for this table, and the lines below index it. The numbers are
    // compared with the build's own constants, so raising the product's minor or build number
    // makes this test fail until the model's row is raised as well.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0], std::to_string(version::ProductMinor));
    EXPECT_EQ(rows[0][1], std::to_string(version::ProductBuild));
}

// Name columns: a second row whose name differs only in letter case is the same row.
struct NameCase
{
    // Shown in the trace of a failure. The pattern beside it should hold one %s inside single
    // quotes, and the names put there contain no quote, since nothing escapes them.
    const char* what;
    const char* insert;  // %s is replaced by the name
};

// Within a case everything but the name stays the same in each insert, so the other key columns
// cannot be what makes two rows differ. Columns left out take their defaults; for options that
// includes the login, which is the same for all three names. The counter is the exception in form:
// it has no insert of its own, since des_autoinc makes the row or finds it.
constexpr NameCase NameCases[] = {
    {"object", "INSERT INTO xObjects (id_ObjectType, ObjectName) VALUES (1, '%s')"},
    {"module", "INSERT INTO xModules (ModuleCode) VALUES ('%s')"},
    {"module contents", "INSERT INTO xModule_Object VALUES ('M', 1, '%s')"},
    {"template", "INSERT INTO xTemplates (id_ObjectType, TemplateName) VALUES (1, '%s')"},
    {"substitution",
     "INSERT INTO xObjectsSubst (id_ObjectType, ObjectName, id_Group) VALUES (1, '%s', 1)"},
    {"extra segment",
     "INSERT INTO xExtraSegments (id_Replacement, ObjectName, id_Group) VALUES (1, '%s', 1)"},
    {"user", "INSERT INTO xUsers (UserName) VALUES ('%s')"},
    {"rights user", "INSERT INTO xObjectUser (ObjectUserName) VALUES ('%s')"},
    {"lock",
     "INSERT INTO xLock (id_ObjectType, ObjectName, id_Group, id_Replacement) VALUES (1, '%s', 0, "
     "0)"},
    {"options", "INSERT INTO xOptions (id_ObjectType, ObjectName, id_Group) VALUES (2, '%s', 0)"},
    {"privileged role", "INSERT INTO xPriviledgedRoles (RoleName) VALUES ('%s')"},
    {"login of a role", "INSERT INTO xLogins_Roles (RoleName, Login, Hash) VALUES ('R', '%s', 1)"},
    {"application", "INSERT INTO xApp (AppName) VALUES ('%s')"},
    {"picture",
     "INSERT INTO xImage (DevId, Name) VALUES ('{6F9619FF-8B86-D011-B42D-00C04FC964FF}', '%s')"},
    {"help file",
     "INSERT INTO xHelp (DevID, HelpFileName) VALUES ('6f9619ff-8b86-d011-b42d-00c04fc964ff', "
     "'%s')"},
    {"assembly", "INSERT INTO xAssembly (AssemblyName) VALUES ('%s')"},
    {"report", "INSERT INTO x_report (name_report, extention) VALUES ('%s', 'doc')"},
    {"chart", "INSERT INTO X_CHART_VIEW (Name) VALUES ('%s')"},
    {"counter", "SELECT * FROM des_autoinc('%s', 1)"},
    {"Z program", "INSERT INTO z_scripts (name, prjname) VALUES ('%s', '.')"},
    {"attribute table", "INSERT INTO x$attribtable (name_table) VALUES ('%s')"},
};

std::string WithName(const char* pattern, const std::string& name)
{
    // Replaces the first %s only. A pattern without one makes replace() throw std::out_of_range,
    // so a mistyped case fails loudly and does not send the same statement three times.
    std::string text = pattern;
    const auto at = text.find("%s");
    return text.replace(at, 2, name);
}

TEST_F(RepositoryModel, NamesCompareAndStayUniqueIgnoringCase)
{
    // Per name: the name, the same in capitals (the same row), and with Е for Ё (another name).
    std::vector<std::string> statements;
    // Three statements per case put the outcomes of case i at 3i, 3i + 1 and 3i + 2; for the third
    // case, "module contents", these are 6, 7 and 8. Their order matters: the second can only
    // collide when the first has already been stored in the same session.
    for (const NameCase& c : NameCases) {
        statements.push_back(WithName(c.insert, "Объект ёлки"));
        statements.push_back(WithName(c.insert, "ОБЪЕКТ ЁЛКИ"));
        statements.push_back(WithName(c.insert, "Объект елки"));
    }
    const std::vector<std::string> outcomes = Db().Outcomes(statements);
    for (size_t i = 0; i < std::size(NameCases); ++i) {
        const NameCase& c = NameCases[i];
        SCOPED_TRACE(c.what);
        EXPECT_EQ(outcomes[3 * i], "");
        // The counter is called and not inserted, so its second spelling must succeed: it finds
        // the existing row. For the tables the second spelling must break the unique key instead,
        // which PostgreSQL reports as 23505. Outcomes() puts the state before the message, so the
        // first five characters are enough, and cutting an empty outcome gives an empty text that
        // fails the comparison without an exception.
        if (std::string(c.insert).rfind("SELECT", 0) == 0)
            EXPECT_EQ(outcomes[3 * i + 1], "") << "the counter is found under its other spelling";
        else
            EXPECT_EQ(outcomes[3 * i + 1].substr(0, 5), "23505") << outcomes[3 * i + 1];
        // Е and Ё are different letters to the server, so the third name is a new row and not a
        // duplicate.
        EXPECT_EQ(outcomes[3 * i + 2], "");
    }
    // The search uses a third mixture of capitals and small letters, yet the answer is the
    // spelling that was stored first: comparing ignores case, storing keeps it. The next query
    // checks the same for IN, which also must not count the row with Е.
    EXPECT_EQ(Db().Value("SELECT ObjectName FROM xObjects WHERE ObjectName = 'оБЪЕКТ ЁЛКИ'"),
              "Объект ёлки");
    EXPECT_EQ(Db().Value("SELECT count(*) FROM xObjects WHERE ObjectName IN ('ОБЪЕКТ ЁЛКИ', 'x')"),
              "1");
    // The first two spellings each took one number from the same counter, so its last value is 2.
    // The name with Е has a counter of its own and adds nothing to this one.
    EXPECT_EQ(Db().Value("SELECT lastvalue FROM xAutoInc WHERE Name = 'объект ЁЛКИ'"), "2");
}

TEST_F(RepositoryModel, LockRowTakesTheSessionItsHostAndTheTime)
{
    // Insert and query share one psql run on purpose: spid can equal pg_backend_pid() only inside
    // the session that wrote the row. The time is held between the start of that session and now,
    // which proves it was filled by the insert without knowing the exact moment. The four
    // comparisons come back as psql's "t".
    const Rows rows = Db().Query("INSERT INTO xLock (id_ObjectType, ObjectName, id_Group, "
                                 "id_Replacement) VALUES (2, 'Список', 0, 0);SELECT spid = "
                                 "pg_backend_pid(), HostName <> '', TimeLock <= localtimestamp, "
                                 "TimeLock >= (SELECT backend_start FROM pg_stat_activity WHERE "
                                 "pid = pg_backend_pid())::timestamp FROM xLock");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"t", "t", "t", "t"}));
    // The same object for another session or in other letters is already locked.
    EXPECT_NE(Db().Error("INSERT INTO xLock (id_ObjectType, ObjectName, id_Group, id_Replacement) "
                         "VALUES (2, 'СПИСОК', 0, 0)")
                  .find("23505"),
              std::string::npos);
    // Another version of the object is another lock.
    EXPECT_EQ(Db().Error("INSERT INTO xLock (id_ObjectType, ObjectName, id_Group, id_Replacement) "
                         "VALUES (2, 'Список', 3, 0)"),
              "");
}

// The object tables: who created and edited a row, and the backup of every version written over.
struct VersionedTable
{
    // The statements of one entry run in the order created, otherwise changed, data changed,
    // removed. They are written so that the table holds one row while stamps and editTime are
    // read, because those queries have no condition and are used where a single value is expected.
    const char* what;
    const char* insert;      // a row with data 'aa'
    const char* writeData;   // writes data 'bb' over it
    const char* writeOther;  // changes only columns that are no new version
    const char* remove;
    const char* backups;       // counts the row's backups by reason: "changed|deleted"
    const char* latestBackup;  // the data, editor-time flag and group name of the newest backup
    const char* stamps;        // creator, editor, create and edit time set
    const char* editTime;      // the row's edit time
};

// In these strings '\\x6161' reaches the server as '\x6161', the hexadecimal form of two bytes
// "aa", and encode with 'escape' turns them back into readable text. Joining a boolean to text
// with || gives "true", whereas a boolean selected by itself prints as "t"; the expectations below
// contain both forms. The backup queries spell the object's name in other letters than the insert
// does, so they also test that the backup tables ignore case.
constexpr VersionedTable VersionedTables[] = {
    {"base object",
     "INSERT INTO xObjects (id_ObjectType, ObjectName, ObjectData) VALUES (1, 'Диалог', "
     "'\\x6161')",
     "UPDATE xObjects SET ObjectData = '\\x6262' WHERE ObjectName = 'Диалог'",
     "UPDATE xObjects SET CRC = 5, Link = 'p.htm', DevId = "
     "'{6F9619FF-8B86-D011-B42D-00C04FC964FF}' WHERE ObjectName = 'Диалог'",
     "DELETE FROM xObjects WHERE ObjectName = 'Диалог'",
     "SELECT count(*) FILTER (WHERE BackupReason = 1) || '|' || count(*) FILTER (WHERE "
     "BackupReason = 2) FROM xObjAutobackup WHERE ObjectName = 'ДИАЛОГ' AND id_ObjectType = 1",
     "SELECT encode(ObjectData, 'escape') || '|' || (BackupInitiator = session_user COLLATE ci) "
     "|| '|' FROM xObjAutobackup ORDER BY BackupDate DESC LIMIT 1",
     "SELECT (Creator = session_user COLLATE ci) AND (Editor = session_user COLLATE ci) AND "
     "CreateDate IS NOT NULL AND EditDate IS NOT NULL FROM xObjects",
     "SELECT EditDate FROM xObjects"},
    {"substitution object",
     "INSERT INTO xSegmentGroups (id_Group, GroupName) VALUES (7, 'Склад');INSERT INTO "
     "xObjectsSubst (id_ObjectType, ObjectName, id_Group, ObjectData) VALUES (2, 'Список', 7, "
     "'\\x6161')",
     "UPDATE xObjectsSubst SET ObjectData = '\\x6262'", "UPDATE xObjectsSubst SET CRC = 5",
     "DELETE FROM xObjectsSubst",
     "SELECT count(*) FILTER (WHERE BackupReason = 1) || '|' || count(*) FILTER (WHERE "
     "BackupReason = 2) FROM xOSAutobackup WHERE ObjectName = 'список'",
     "SELECT encode(ObjectData, 'escape') || '|' || (BackupInitiator = session_user COLLATE ci) "
     "|| '|' || GroupName FROM xOSAutobackup ORDER BY BackupDate DESC LIMIT 1",
     "SELECT (Creator = session_user COLLATE ci) AND (Editor = session_user COLLATE ci) AND "
     "CreateDate IS NOT NULL AND EditDate IS NOT NULL FROM xObjectsSubst",
     "SELECT EditDate FROM xObjectsSubst"},
    {"module",
     "INSERT INTO xModules (ModuleCode, ModuleName, ObjectData) VALUES ('SAL', 'Зарплата', "
     "'\\x6161')",
     "UPDATE xModules SET ObjectData = '\\x6262'",
     "UPDATE xModules SET CRC = 5, AppName = 'Склад'", "DELETE FROM xModules",
     "SELECT count(*) FILTER (WHERE BackupReason = 1) || '|' || count(*) FILTER (WHERE "
     "BackupReason = 2) FROM xModuleAutobackup WHERE ModuleCode = 'sal'",
     "SELECT encode(ObjectData, 'escape') || '|' || (BackupInitiator = session_user COLLATE ci) "
     "|| '|' || ModuleName FROM xModuleAutobackup ORDER BY BackupDate DESC LIMIT 1",
     "SELECT (Creator = session_user COLLATE ci) AND (Editor = session_user COLLATE ci) AND "
     "CreateDate IS NOT NULL AND EditDate IS NOT NULL FROM xModules",
     "SELECT EditDate FROM xModules"},
    {"extra segment",
     "INSERT INTO xSegmentGroups (id_Group, GroupName) VALUES (8, 'Склад');INSERT INTO "
     "xExtraSegments (id_Replacement, ObjectName, id_Group, SegmentCode) VALUES (2, 'Диалог', 8, "
     "'aa')",
     "UPDATE xExtraSegments SET SegmentCode = 'bb'",
     "UPDATE xExtraSegments SET CRC = 5, Description = 'к'", "DELETE FROM xExtraSegments",
     "SELECT count(*) FILTER (WHERE BackupReason = 1) || '|' || count(*) FILTER (WHERE "
     "BackupReason = 2) FROM xESAutoBackup WHERE ObjectName = 'диалог' AND id_Replacement = 2",
     "SELECT SegmentCode || '|' || (BackupInitiator = session_user COLLATE ci) || '|' || "
     "GroupName FROM xESAutoBackup ORDER BY BackupDate DESC LIMIT 1",
     "SELECT (Creator = session_user COLLATE ci) AND (Owner = session_user COLLATE ci) AND "
     "CreateDate IS NOT NULL AND DateEdit IS NOT NULL FROM xExtraSegments",
     "SELECT DateEdit FROM xExtraSegments"},
};

TEST_F(RepositoryModel, WritingOverAnObjectKeepsItsVersionAndStampsTheEditor)
{
    // All four kinds run on the same clone. They do not disturb each other because each has its
    // own table and its own backup table, and the two that need a group use the numbers 7 and 8.
    for (const VersionedTable& t : VersionedTables) {
        SCOPED_TRACE(t.what);
        // Each step writes and then reads the stamps, the edit time, the backups by reason
        // and the newest backup in one session.
        const auto step = [&](const std::string& statement) {
            // One statement text gives one row with four columns: 0 the stamps, 1 the edit time, 2
            // the backup counts, 3 the newest backup. Each query stands in parentheses as a
            // subquery, which the server allows only while it gives at most one row. Before the
            // first backup there is no newest one, and coalesce turns that null into an empty
            // text.
            const Rows rows
                = Db().Query(statement + ";\nSELECT (" + t.stamps + "), (" + t.editTime + "), ("
                             + t.backups + "), coalesce((" + t.latestBackup + "), '')");
            // An exception is used because ASSERT macros return without a value and so do not
            // compile in a lambda that returns a row.
            if (rows.size() != 1 || rows[0].size() != 4)
                throw std::runtime_error("unexpected result of " + statement);
            return rows[0];
        };
        const auto created = step(t.insert);
        EXPECT_EQ(created[0], "t");
        EXPECT_EQ(created[2], "0|0") << "a new object has no earlier version";

        // This step has to come before the data is written. Its edit time is compared with that of
        // the insert, and after a real edit the two would differ anyway.
        const auto other = step(t.writeOther);
        EXPECT_EQ(other[2], "0|0") << "checksum, links and ids are no new version";
        EXPECT_EQ(other[1], created[1]);

        const auto written = step(t.writeData);
        EXPECT_EQ(written[2], "1|0");
        // The backup holds "aa", the data before the update, and not the "bb" just written. Seven
        // characters cover the data, the bar and the flag that the session's login started the
        // backup; some kinds append a group or module name after that, which is left out here.
        EXPECT_EQ(written[3].substr(0, 7), "aa|true") << written[3];
        // Each step is a session of its own, so the time of this update is later than that of the
        // insert.
        EXPECT_NE(written[1], created[1]) << "writing the data is an edit";

        // step() cannot be used after the delete, because the stamps and the edit time are read
        // from the row that is now gone. The counts move from "1|0" to "1|1": deleting adds a
        // backup with its own reason and leaves the earlier one in place. The newest backup is now
        // "bb", the last data the row had.
        const auto removed = Db().Query(t.remove + std::string(";\nSELECT (") + t.backups + "), ("
                                        + t.latestBackup + ")");
        ASSERT_EQ(removed.size(), 1u);
        EXPECT_EQ(removed[0][0], "1|1");
        EXPECT_EQ(removed[0][1].substr(0, 7), "bb|true");
    }
    // The group of a substitution object and of a segment is kept by name.
    EXPECT_EQ(Db().Value("SELECT string_agg(DISTINCT GroupName, ',') FROM xOSAutobackup"),
              "Склад");
    // Each of these backup tables holds two rows by now, one for the change and one for the
    // deletion. DISTINCT folds equal names into one, so a backup that carried another group name
    // would lengthen the answer.
    EXPECT_EQ(Db().Value("SELECT string_agg(DISTINCT GroupName, ',') FROM xESAutoBackup"),
              "Склад");
}

TEST_F(RepositoryModel, CopiesAndRestoresKeepTheEditTimesTheyCarry)
{
    // A copy of an object writes the source's editor and edit time with the data.
    const Rows rows = Db().Query("INSERT INTO xObjects (id_ObjectType, ObjectName, ObjectData) "
                                 "VALUES (1, 'Д', '\\x61');UPDATE xObjects SET ObjectData = "
                                 "'\\x62', Editor = 'копировщик', EditDate = '2001-02-03 "
                                 "04:05:06' WHERE ObjectName = 'Д';INSERT INTO xObjects "
                                 "(id_ObjectType, ObjectName, Creator, CreateDate, ObjectData) "
                                 "VALUES (1, 'Е', 'автор', '2000-01-01', '\\x61');SELECT "
                                 "ObjectName, Editor, EditDate, Creator, CreateDate FROM xObjects "
                                 "ORDER BY 1");
    // Sorted by name, row 0 is 'Д' and row 1 is 'Е'. The first was updated with an editor and a
    // time of its own beside new data, and these must win over the stamp that an ordinary edit
    // gets. The second was inserted with only its creator and creation time given.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][1], "копировщик");
    EXPECT_EQ(rows[0][2], "2001-02-03 04:05:06");
    // A restored row keeps its creator and creation time and gets an editor.
    EXPECT_EQ(rows[1][3], "автор");
    EXPECT_EQ(rows[1][4], "2000-01-01 00:00:00");
    // "(null)" is the text Run() makes psql print for a null, so the comparison shows that an
    // editor was filled in although the insert named none.
    EXPECT_NE(rows[1][1], "(null)");
}

TEST_F(RepositoryModel, InstallationsChooseArchivingAndTheirChangeMark)
{
    // A module is recorded among the changed objects as well, under its code and with type 11. In
    // the expected text below, "Расчет:4:10" reads as name, type 4, UserChanged 1 and PatchChanged
    // 0: a write from an ordinary session is a change by the user.
    Db().Execute("INSERT INTO xObjects (id_ObjectType, ObjectName, ObjectData) VALUES (4, "
                 "'Расчет', '\\x61');INSERT INTO xModules (ModuleCode, ObjectData) VALUES ('SAL', "
                 "'\\x61')");
    EXPECT_EQ(Db().Value("SELECT string_agg(ObjectName || ':' || ObjectType || ':' || UserChanged "
                         "|| PatchChanged, ',' ORDER BY ObjectType) FROM xChangedObjects"),
              "Расчет:4:10,SAL:11:10");
    // SET holds for the session only, so the settings and the writes must stay in one text; a
    // second Execute() would start again without them. The update has no condition because
    // 'Расчет' is still the only row of xObjects at that point.
    Db().Execute("SET quor.installation = '1'; SET quor.disable_archive = '1';UPDATE xObjects SET "
                 "ObjectData = '\\x62';INSERT INTO xObjects (id_ObjectType, ObjectName) VALUES "
                 "(1, 'Новый')");
    // The update wrote over existing data and would normally leave a backup. With the settings in
    // force it leaves none.
    EXPECT_EQ(Db().Value("SELECT count(*) FROM xObjAutobackup"), "0");
    // The marks add up. 'Расчет' had 1 and 0 from the first step and now shows "11", since the
    // second write set PatchChanged and left UserChanged alone; 'Новый' was written only with the
    // settings on and shows "01". The module is filtered out because it was not touched again.
    EXPECT_EQ(Db().Value("SELECT string_agg(ObjectName || ':' || UserChanged || PatchChanged, ',' "
                         "ORDER BY ObjectName) FROM xChangedObjects WHERE ObjectType <> 11"),
              "Новый:01,Расчет:11");
}

// Each case writes a row without some of its columns and reads back what the server put there, in
// one session so that session_user means the same login in both statements.
TEST_F(RepositoryModel, DefaultsFillWhatTheProgramsLeaveOut)
{
    struct Case
    {
        const char* what;
        const char* sql;
        const char* expected;
    };
    // The cases run in this order on one clone, and rows of earlier ones stay. A query without a
    // condition works only for the first case that fills its table; the second help type case
    // therefore asks by name. The user query takes max(id_User) because xUsers already has a row
    // with number 0. The pending action is counted with Passed <> 1, which is not true for a null,
    // so the default has to be a real value other than 1.
    const Case cases[] = {
        {"options of the session's login",
         "INSERT INTO xOptions (id_ObjectType, ObjectName, id_Group, EditDate) VALUES (2, "
         "'Список', 0, localtimestamp);SELECT Login = session_user COLLATE ci FROM xOptions",
         "t"},
        {"chart options of the login and of a chart",
         "INSERT INTO X_CHART_VIEW_OPTIONS (NameChartView) VALUES ('График');SELECT (NameUser = "
         "session_user COLLATE ci) || ':' || TypeWnd FROM X_CHART_VIEW_OPTIONS",
         "true:0"},
        {"help file installed now",
         "INSERT INTO xHelp (DevID, HelpFileName) VALUES ('6f9619ff-8b86-d011-b42d-00c04fc964ff', "
         "'a.chm');SELECT InstallDate <= localtimestamp FROM xHelp",
         "t"},
        {"help page creator",
         "INSERT INTO xHelpContents (Link, FileName, Title) VALUES ('a.htm', 'a.chm', 'А');SELECT "
         "Creator = session_user COLLATE ci AND CreateDate IS NOT NULL FROM xHelpContents",
         "t"},
        {"report owner",
         "INSERT INTO x_report (name_report, extention) VALUES ('Отчет', 'rpt');SELECT owner = "
         "session_user COLLATE ci FROM x_report",
         "t"},
        {"numbered import with its time",
         "INSERT INTO xImportFiles (DevID, Company, Comments) VALUES "
         "('6f9619ff-8b86-d011-b42d-00c04fc964ff', 'К', '');INSERT INTO xImportFiles (DevID, "
         "Company, Comments) VALUES ('6f9619ff-8b86-d011-b42d-00c04fc964ff', 'К', '');SELECT "
         "max(id_ImportFile) || ':' || bool_and(ImportDate IS NOT NULL) FROM xImportFiles",
         "2:true"},
        {"numbered groups and users",
         "INSERT INTO xSegmentGroups (GroupName) VALUES ('Г');INSERT INTO xUsers (UserName) "
         "VALUES ('Иванов');SELECT (SELECT id_Group FROM xSegmentGroups) || ':' || (SELECT "
         "max(id_User) FROM xUsers)",
         "1:1"},
        {"new deferred action is pending",
         "INSERT INTO xDeferredAction (Command) VALUES ('COMPILEZ');SELECT count(*) FROM "
         "xDeferredAction WHERE Passed <> 1",
         "1"},
        {"assembly editor",
         "INSERT INTO xAssembly (AssemblyName, AssemblyData) VALUES ('Lib', '\\x00');SELECT "
         "Editor = session_user COLLATE ci AND EditDate IS NOT NULL FROM xAssembly",
         "t"},
        {"saved condition time",
         "INSERT INTO x_query (n_q, n_f, n_u, memo) VALUES ('Список', '>', 'u', '\\x61');SELECT "
         "EditDate IS NOT NULL FROM x_query",
         "t"},
        {"help type written as a number",
         "INSERT INTO x_help (type_help, name_help) VALUES (1, 'к');SELECT typehelp FROM x_help",
         "1"},
        {"help type written as text",
         "INSERT INTO x_help (typehelp, name_help) VALUES ('0', 'т');UPDATE x_help SET typehelp = "
         "'2' WHERE name_help = 'т';SELECT type_help FROM x_help WHERE name_help = 'т'",
         "2"},
        {"developer ids in any form",
         "INSERT INTO xDevelopers (DevID) VALUES "
         "('{6F9619FF-8B86-D011-B42D-00C04FC964FF}');SELECT count(*) FROM xDevelopers WHERE DevID "
         "= '6f9619ff8b86d011b42d00c04fc964ff'",
         "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Value() also insists on a single row, so a case whose insert left an unexpected extra
        // row in its table fails here even if the values are right.
        EXPECT_EQ(Db().Value(c.sql), c.expected);
    }
}

TEST_F(RepositoryModel, ObjectsViewGivesEachUserItsVersion)
{
    // The data bytes are digits that name their source: '0' is the base object, '1' the
    // substitution of group 1 and '2' that of group 2. Group 1 is assigned to user 0, who stands
    // for everybody, and group 2 to users 5 and 6. User 6 has substitutions switched off, so his
    // assignment must have no effect.
    Db().Execute("INSERT INTO xObjects (id_ObjectType, ObjectName, ObjectData) VALUES (1, "
                 "'Форма', '\\x30');INSERT INTO xModules (ModuleCode, ObjectData) VALUES ('SAL', "
                 "'\\x4d');INSERT INTO xSegmentGroups (id_Group, GroupName) VALUES (1, 'Все'), "
                 "(2, 'Свои');INSERT INTO xUsers (id_User, UserName, OS_SupportEnabled) VALUES "
                 "(5, 'Иванов', 1), (6, 'Петров', 0);INSERT INTO xObjectsSubst (id_ObjectType, "
                 "ObjectName, id_Group, ObjectData) VALUES (1, 'Форма', 1, '\\x31'), (1, 'Форма', "
                 "2, '\\x32');INSERT INTO xUser_ObjectSubst VALUES (1, 'Форма', 1, 0), (1, "
                 "'Форма', 2, 5), (1, 'Форма', 2, 6)");
    // The loader's statement: the first row for the user, a substitution before the base
    // object, the user's own before one for every user.
    const auto versionFor = [&](const std::string& user) {
        // The result joins data and group name with a colon, as in "2:Свои". The colon also keeps
        // the text from being empty, and the base object, which has no group, answers "0:".
        // Sorting by IsSubst downwards and then ForAll upwards ranks the user's own substitution
        // first, the one for all next and the base object last, and LIMIT 1 takes the best that is
        // there.
        return Db().Value("SELECT encode(ObjectData, 'escape') || ':' || coalesce(GroupName, '') "
                          "FROM dbo.xvObjects WHERE id_ObjectType = 1 AND ObjectName = 'ФОРМА' "
                          "AND (UserName = '"
                          + user
                          + "' OR UserName IS NULL OR ForAll = 1) ORDER BY IsSubst DESC, ForAll "
                            "ASC LIMIT 1");
    };
    EXPECT_EQ(versionFor("иванов"), "2:Свои");
    // This user has no row in xUsers at all, so only the substitution for everybody and the base
    // object are candidates, and the first of them wins.
    EXPECT_EQ(versionFor("Сидоров"), "1:Все");
    EXPECT_EQ(versionFor("Петров"), "1:Все") << "a user without substitution gets the one for all";
    // Switching off user 0 removes the substitution for everybody, so a user with nothing of his
    // own falls back to the base object.
    Db().Execute("UPDATE xUsers SET OS_SupportEnabled = 0 WHERE id_User = 0");
    EXPECT_EQ(versionFor("Сидоров"), "0:");
    // Modules appear in the same view with type 11 and their code as the object name, which is
    // compared without regard to case like the others.
    EXPECT_EQ(Db().Value("SELECT id_ObjectType || ':' || encode(ObjectData, 'escape') FROM "
                         "xvObjects WHERE ObjectName = 'sal'"),
              "11:M");
    EXPECT_EQ(Db().Value("SELECT Name FROM xvUP_Objects WHERE Type = 1 AND id_Object = (SELECT "
                         "id_Object FROM xObjects WHERE ObjectName = 'Форма')"),
              "Форма");
}

TEST_F(RepositoryModel, UserViewsJoinTheServerPrincipalsWithTheRepositoryRows)
{
    // Sets up the mismatches the views must show: a rights user who is no longer on the server, a
    // privileged role that the server does not know, one existing and one invented login for it,
    // and a segment assigned to user 0.
    Db().Execute("INSERT INTO xObjectUser (ObjectUserName) VALUES ('ушедший');INSERT INTO "
                 "xPriviledgedRoles (RoleName) VALUES ('Касса');INSERT INTO xLogins_Roles "
                 "(RoleName, Login, Hash) VALUES ('Касса', session_user, 1), ('Касса', 'нет "
                 "такого', 2);INSERT INTO xUser_ExtraSegment VALUES (1, 'Ф', 1, 0)");
    const std::string login = Db().Value("SELECT session_user");
    // The session's login is a user of the server without rows of its own.
    EXPECT_EQ(Db().Value("SELECT coalesce(id_User::text, '-') || ':' || IsAppRole FROM xvUP_Users "
                         "WHERE UserName = '"
                         + login + "'"),
              "-:0");
    // The name comes from xObjectUser alone. Without a principal on the server there is nothing to
    // say whether it is an application role, so the flag is null and not 0.
    EXPECT_EQ(Db().Value("SELECT coalesce(IsAppRole::text, 'null') FROM xvUP_Users WHERE UserName "
                         "= 'Ушедший'"),
              "null");
    // Exist tells whether the server knows the login: 0 for the invented name, 1 for the login of
    // this session. Sorting by that flag fixes the order of the two parts whatever the login is
    // called.
    EXPECT_EQ(Db().Value("SELECT string_agg(Login || '=' || Exist, ',' ORDER BY Exist) FROM "
                         "xvUP_Logins"),
              "нет такого=0," + login + "=1");
    EXPECT_EQ(Db().Value("SELECT Valid FROM xvUP_PriviledgedRoles WHERE Name = 'касса'"), "0");
    // User 0 is a row of the repository and not a principal, hence the null. The "10" after it is
    // two flags side by side: ES_Linked is 1 through the segment assigned above, and OS_Linked is
    // 0 because no substitution object was assigned.
    EXPECT_EQ(Db().Value("SELECT coalesce(IsAppRole::text, 'null') || ':' || ES_Linked || "
                         "OS_Linked || ':' || ES_SupportEnabled FROM xv_Users WHERE id_User = 0"),
              "null:10:1");
    EXPECT_EQ(Db().Value("SELECT coalesce(id_User::text, '-') || ':' || IsAppRole FROM xv_Users "
                         "WHERE UserName = '"
                         + login + "'"),
              "-:0");
}

// Roles are the server's: each test names its own and removes them again.
class ServerRoles
{
public:
    // Keeps a reference, so the Database must outlive this object. A local variable in a test body
    // satisfies that: it is destroyed before TearDown(), while the clone is still there. The drops
    // need the clone, because one of them calls a function of its tsql schema.
    explicit ServerRoles(const Database& db)
        : m_db(db)
    {}
    ~ServerRoles()
    {
        // Error() is used for its silence: a refused drop, for instance of a role that was never
        // created, is ignored. Execute() would throw for it, and an exception leaving a destructor
        // ends the whole program.
        for (const auto& drop : m_drops)
            m_db.Error(drop);
    }
    void Add(const std::string& create, const std::string& drop)
    {
        // The drop is noted before the role is made. If the creation throws, the destructor still
        // runs the drop and clears whatever had come into being.
        m_drops.push_back(drop);
        m_db.Execute(create);
    }

private:
    const Database& m_db;
    std::vector<std::string> m_drops;
};

TEST_F(RepositoryModel, ApplicationRolesAreThePrincipalsBesideTheLogins)
{
    // Roles belong to the whole server and not to the clone, so a fixed name would clash between
    // test programs running side by side. The process number makes it unique.
    const std::string pid = std::to_string(::getpid());
    const std::string approle = "касса_" + pid;
    const std::string group = "группа_" + pid;
    ServerRoles roles(Db());
    roles.Add("SELECT tsql.create_application_role('" + approle + "', 'пароль')",
              "SELECT tsql.drop_application_role('" + approle + "')");
    // The name is put in double quotes because CREATE ROLE takes an identifier, while the function
    // call above takes the name as a text in single quotes. NOLOGIN makes it a role that can
    // neither connect nor count as an application role.
    roles.Add("CREATE ROLE \"" + group + "\" NOLOGIN", "DROP ROLE \"" + group + "\"");
    // The role is registered in capitals and was created in small letters, so the view has to
    // match the two without regard to case for the flags below to become 1.
    Db().Execute("INSERT INTO xPriviledgedRoles (RoleName) VALUES ('КАССА_" + pid + "')");

    // The parts are the user number, missing because the role has no row of rights, then the flags
    // for application role and privileged role.
    EXPECT_EQ(Db().Value("SELECT coalesce(id_User::text, '-') || ':' || IsAppRole || ':' || "
                         "IsPriviledgedRole FROM xvUP_Users WHERE UserName = '"
                         + approle + "'"),
              "-:1:1");
    EXPECT_EQ(Db().Value("SELECT Valid FROM xvUP_PriviledgedRoles WHERE Name = '" + approle
                         + "'"),
              "1");
    EXPECT_EQ(Db().Value("SELECT IsAppRole FROM xv_Users WHERE UserName = '" + approle + "'"),
              "1");
    // A role that is neither a login nor an application role never acts in the repository.
    EXPECT_EQ(Db().Value("SELECT (SELECT count(*) FROM xvUP_Users WHERE UserName = '" + group
                         + "') + (SELECT count(*) FROM xv_Users WHERE UserName = '" + group
                         + "')"),
              "0");
    // Only a login can be allowed into a privileged role.
    Db().Execute("INSERT INTO xLogins_Roles (RoleName, Login, Hash) VALUES ('" + approle
                 + "', '" + approle + "', 1)");
    // The role exists on the server, yet the answer is 0: the view looks among logins, and an
    // application role is not one.
    EXPECT_EQ(Db().Value("SELECT Exist FROM xvUP_Logins"), "0");
}

// The closing count lists, for each kind of object, how many combinations of section and place
// exist. With three places for each section, 1=30 stands for ten sections, 2=18 for six, 3=12 for
// four, 4=3 for one and 11=6 for two. A section added to the model changes its kind's number by
// three.
TEST_F(RepositoryModel, SubstitutionManagerViewsDescribeSegmentsAndSubstitutions)
{
    // The replacement numbers are looked up by kind, section and place, so the test does not
    // depend on how the model numbers them. The different checksums 9, 8 and 7 identify the rows
    // later, and the name 'Есть' is written three ways to show that the views join without regard
    // to case.
    Db().Execute("INSERT INTO xObjects (id_ObjectType, ObjectName) VALUES (1, 'Есть');INSERT INTO "
                 "xSegmentGroups (id_Group, GroupName) VALUES (3, 'Г');INSERT INTO xExtraSegments "
                 "(id_Replacement, ObjectName, id_Group, CRC) VALUES ((SELECT id_Replacement FROM "
                 "xReplacement WHERE id_ObjectType = 2 AND id_BaseSegmentType = 13   AND "
                 "id_ExtSegmentType = 2), 'Нет', 3, 9), ((SELECT id_Replacement FROM xReplacement "
                 "WHERE id_ObjectType = 1 AND id_BaseSegmentType = 4   AND id_ExtSegmentType = "
                 "3), 'ЕСТЬ', 3, 8);INSERT INTO xObjectsSubst (id_ObjectType, ObjectName, "
                 "id_Group, CRC) VALUES (1, 'есть', 3, 7);INSERT INTO xUsers (id_User, UserName) "
                 "VALUES (4, 'Роль');INSERT INTO xUser_ObjectSubst VALUES (1, 'Есть', 3, 4), (1, "
                 "'Есть', 3, 0)");
    // The name is shown as the segment spells it, "ЕСТЬ", although the object is stored as 'Есть',
    // and the flag 1 says the object was found. 'Нет' has a segment but no object and gets 0.
    EXPECT_EQ(Db().Value("SELECT string_agg(Name || ':' || Type || ':' || \"exists\", ',' ORDER "
                         "BY Type, \"exists\") FROM xvES_Objects WHERE id_Group = 3"),
              "ЕСТЬ:1:1,Нет:2:0");
    EXPECT_EQ(Db().Value("SELECT Name || ':' || \"exists\" FROM xvOS_Objects"), "есть:1");
    // The replacement's name is put together from section and place. Nobody was assigned this
    // segment, so the user is null and the dash stands in for it; the row is still listed.
    EXPECT_EQ(Db().Value("SELECT ReplacementName || ':' || ObjectType || ':' || "
                         "coalesce(UserName, '-') FROM xvCompareES WHERE CRC = 8"),
              "SQL_FINAL - after:Диалоги:-");
    // The same substitution is assigned to user 4 and to user 0, which gives two rows. User 0
    // appears under the wording for everybody.
    EXPECT_EQ(Db().Value("SELECT string_agg(UserName, ',' ORDER BY UserName) FROM xvCompareOS"),
              "Для всех,Роль");
    EXPECT_EQ(Db().Value("SELECT BSTName || '/' || ESTName FROM xvES_Replacement WHERE "
                         "id_ObjectType = 11 AND id_BST = 15 AND id_EST = 2"),
              "DESTRUCTOR/instead");
    // Every section of every kind that takes segments, in each of the three places.
    EXPECT_EQ(Db().Value("SELECT string_agg(id_ObjectType || '=' || n, ',' ORDER BY "
                         "id_ObjectType) FROM (SELECT id_ObjectType, count(*) n FROM xReplacement "
                         "GROUP BY 1) c"),
              "1=30,2=18,3=12,4=3,11=6");
}

TEST_F(RepositoryModel, ImportHistoryViewTellsWhatAnObjectHas)
{
    // The history rows are inserted without a column list, so their values follow the order of the
    // table: file, kind, name, old developer, new developer, operation. The substitution is stored
    // as 'форма' and the permission as 'СПИСОК', both in other letters than the history uses. The
    // permission's number is looked up by kind and type.
    Db().Execute("INSERT INTO xImportFiles (id_ImportFile, DevID) VALUES (1, "
                 "'6f9619ff-8b86-d011-b42d-00c04fc964ff');INSERT INTO xImportHistory VALUES (1, "
                 "1, 'Форма', NULL, '6f9619ff-8b86-d011-b42d-00c04fc964ff', 'Добавлен'), (1, 2, "
                 "'Список', NULL, NULL, 'Изменен');INSERT INTO xSegmentGroups (id_Group, "
                 "GroupName) VALUES (1, 'Г');INSERT INTO xObjectsSubst (id_ObjectType, "
                 "ObjectName, id_Group) VALUES (1, 'форма', 1);INSERT INTO xUser_Permissions "
                 "VALUES (1, (SELECT id_Permission FROM xPermissions WHERE id_ObjectType = 2 AND "
                 "id_PermissionType = 7), 'СПИСОК')");
    const Rows rows = Db().Query("SELECT ObjectName, ObjectType, ES_Linked, OS_Linked, "
                                 "Exist_Permissions, coalesce(DevID_Old, '-'), DevID_New, "
                                 "Operation FROM xvImportHistory WHERE id_ImportFile = 1 ORDER BY "
                                 "id_ObjectType");
    ASSERT_EQ(rows.size(), 2u);
    // The dialog has a substitution and nothing else, so only the second of the three flags says
    // yes. The dash replaces the missing old developer.
    EXPECT_EQ(rows[0],
              (std::vector<std::string>{"Форма", "Диалоги", "НЕТ", "ДА", "НЕТ", "-",
                                        "6f9619ff-8b86-d011-b42d-00c04fc964ff", "Добавлен"}));
    // Only the permission flag matters for the second row: the right on 'СПИСОК' must be found for
    // 'Список'.
    EXPECT_EQ(rows[1][4], "ДА");
}

TEST_F(RepositoryModel, WorkstationIsTheSessionOfTheCaller)
{
    // Both sides are evaluated in the same session. Comparing the results of two Value() calls
    // would fail, as each call gets a process of its own on the server.
    EXPECT_EQ(Db().Value("SELECT curstation = pg_backend_pid() FROM des_getcurstation()"), "t");
    EXPECT_EQ(Db().Query("SELECT * FROM des_getcurstation()").size(), 1u);
}

TEST_F(RepositoryModel, CounterHandsOutBlocksOfNumbers)
{
    // A call returns the first number of its block as a base that starts at 0 and then moves the
    // counter by the block's size. Two blocks of 10 give the bases 0 and 10 and leave the counter
    // at 20. Each call here is a separate session, so the counter must have been stored and not
    // merely remembered.
    EXPECT_EQ(Db().Value("SELECT base FROM des_autoinc('накладная', 10)"), "0");
    EXPECT_EQ(Db().Value("SELECT base FROM des_autoinc('НАКЛАДНАЯ', 10)"), "10");
    // A size of 0 still reserves one number: the base is 20, and the next call begins at 21.
    EXPECT_EQ(Db().Value("SELECT base FROM des_autoinc('накладная', 0)"), "20") << "a block of "
                                                                                   "one";
    EXPECT_EQ(Db().Value("SELECT base FROM des_autoinc('накладная', 5)"), "21");
    // An unknown name creates its counter, starting at 0 and unaffected by the others.
    EXPECT_EQ(Db().Value("SELECT base FROM des_autoinc('другой', 3)"), "0");
}

// Empty parts are kept, as the callers count them: "a,,b" gives three parts, and an empty text
// gives one empty part. There is no quoting, so a comma always separates.
std::vector<std::string> SplitAtCommas(const std::string& text)
{
    std::vector<std::string> parts(1);
    for (const char c : text) {
        if (c == ',')
            parts.emplace_back();
        else
            parts.back() += c;
    }
    return parts;
}

TEST_F(RepositoryModel, DesignerStringsAnswerInTheLanguageOfTheRuntime)
{
    // The filter builder's word lists and their required sizes.
    const struct
    {
        // The number of the list and how many entries it must have after splitting at commas.
        // Entries include the empty ones, so a comma lost from or added to a text of the model
        // shows up as a different count.
        int id;
        size_t entries;
    } lists[] = {{36, 18}, {37, 26}, {38, 18}, {39, 26}, {40, 8}};
    for (const auto& list : lists) {
        SCOPED_TRACE(list.id);
        const Rows rows = Db().Query("SELECT text, id_language FROM des_readdesignerstring(3, "
                                     + std::to_string(list.id) + ", 2)");
        // One row must come back even though lists may exist in more than one language: with more,
        // the reader could not tell which to take.
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(SplitAtCommas(rows[0][0]).size(), list.entries);
    }
    // Entry 12 is the thirteenth, counted from zero, and must begin with "is". A list whose
    // entries had slipped by one position would keep its count and still fail here.
    EXPECT_EQ(
        SplitAtCommas(Db().Value("SELECT text FROM des_readdesignerstring(3, 39, 1)"))[12].substr(
            0, 2),
        "is");
    const std::string captions = Db().Value("SELECT text FROM des_readdesignerstring(3, 40, 1)");
    EXPECT_EQ(SplitAtCommas(captions)[0], "\tИ") << "the AND line: a tab and at most one letter";

    // The runtime's language first, then the neutral ones; other languages never.
    Db().Execute("INSERT INTO xDesignerStrings (Kind, id_String, id_Language, Text) VALUES (2, 7, "
                 "1, 'Красный'), (2, 7, 2, 'Red'), (2, 7, 3, 'Rot')");
    // Language 2 has a text of its own and gets it first. Language 5 has none and falls back to
    // the text stored under language 1. Asked for language 1 itself, the function gives a single
    // row, so the texts for 2 and 3 are left out. The rows stored with Kind 2 are requested with a
    // first argument of 1.
    EXPECT_EQ(Db().Value("SELECT text FROM des_readdesignerstring(1, 7, 2) LIMIT 1"), "Red");
    EXPECT_EQ(Db().Value("SELECT text FROM des_readdesignerstring(1, 7, 5) LIMIT 1"), "Красный");
    EXPECT_EQ(Db().Value("SELECT count(*) FROM des_readdesignerstring(1, 7, 1)"), "1");

    // A text of several parts under a context: one row per part and language, parts in order.
    Db().Execute("INSERT INTO xDesignerStrings (Kind, id_String, Context, id_Part, id_Language, "
                 "Text) VALUES (3, 9, 'Окно', 1, 1, 'Нача'), (3, 9, 'Окно', 2, 1, 'ло'), (3, 9, "
                 "'Окно', 2, 2, 'XX'), (3, 9, 'Другое', 1, 1, 'нет')");
    // The context is written in capitals here and in mixed case in the table. The part in language
    // 2 is left out because language 1 was asked for, and the row of the other context does not
    // mix in, which leaves the two parts that together make the word.
    EXPECT_EQ(Db().Value("SELECT string_agg(text || ':' || id_part, ',' ORDER BY id_part) FROM "
                         "des_readdesignerstring(2, 9, 1, 'ОКНО')"),
              "Нача:1,ло:2");
}

TEST_F(RepositoryModel, FieldAttributesAreWrittenAndRemoved)
{
    // As the runtime writes them: {call des_writeattrib(table, field, letter code, value,
    // language)}.
    Db().Execute("SELECT * FROM des_writeattrib('db.Склад', 'Цена', 77, '####.##', 1);SELECT * "
                 "FROM des_writeattrib('Склад', 'Цена', 72, 'Цена товара', 1);SELECT * FROM "
                 "des_writeattrib('Склад', 'Цена', 72, 'Price', 2);SELECT * FROM "
                 "des_writeattrib('Склад', 'цена', 72, 'Цена, руб.', 1)");
    // As the runtime reads them, all letters of a table in one statement.
    const std::string read = "SELECT string_agg(chr(a.type_attrib) || t.id_language || '=' || "
                             "t.text_attrib, ';' ORDER BY a.id_table, a.field_name, t.id_language "
                             "DESC, a.type_attrib) FROM x$attribtable f, x$attrib a, x$attribtext "
                             "t WHERE f.id_table = a.id_table AND t.id_attrib = a.id_attrib AND "
                             "f.name_table = 'склад'";
    // The type codes are character codes: 72 is H and 77 is M. Sorting puts language 2 before
    // language 1 and, within a language, H before M. The table written as 'db.Склад' is the same
    // as 'Склад', since all texts are found under one name. The last write for language 1 replaced
    // 'Цена товара', although it spelled the field in small letters.
    EXPECT_EQ(Db().Value(read), "H2=Price;H1=Цена, руб.;M1=####.##");
    // A null value removes the text of that one language; the other language and the other
    // attribute stay.
    Db().Execute("SELECT * FROM des_writeattrib('Склад', 'Цена', 72, NULL, 2)");
    EXPECT_EQ(Db().Value(read), "H1=Цена, руб.;M1=####.##");
    // Removal takes the table's entry, its attributes and their texts. Adding the three counts
    // shows in one number that no orphan rows stay behind in any of them.
    Db().Execute("SELECT * FROM des_delattrib('СКЛАД')");
    EXPECT_EQ(Db().Value("SELECT (SELECT count(*) FROM x$attribtable) + (SELECT count(*) FROM "
                         "x$attrib) + (SELECT count(*) FROM x$attribtext)"),
              "0");
    EXPECT_NE(Db().Error("SELECT * FROM des_writeattrib('Склад', '', 72, 'x', 1)"), "");
}

TEST_F(RepositoryModel, MailTextIsTheDevelopersLetterWithTheVersions)
{
    // Without a letter the function still gives a row, with a null in it. No row at all would make
    // Value() throw before the comparison.
    EXPECT_EQ(Db().Value("SELECT coalesce(message, '(нет)') FROM x_getmailtext('1.0', '2.5', "
                         "'1.0.0.1')"),
              "(нет)");
    Db().Execute("INSERT INTO xDevelopers (DevID, SupportLetterTemplate) VALUES "
                 "('6f9619ff-8b86-d011-b42d-00c04fc964ff',  convert_to('Версия _VERSION, "
                 "приложение _VER_APP, среда _VER_RUNTIME', 'WIN1251'));INSERT INTO xApp "
                 "(AppName, AppVer, DevID) VALUES ('Склад', '2.5', "
                 "'6f9619ff-8b86-d011-b42d-00c04fc964ff')");
    // The three arguments go to the three marks in the order _VERSION, _VER_APP, _VER_RUNTIME. The
    // letter was stored as bytes of code page 1251, so a correct text here also shows that the
    // function decodes it.
    EXPECT_EQ(Db().Value("SELECT message FROM x_getmailtext('1.0', '2.5', '1.0.0.1')"),
              "Версия 1.0, приложение 2.5, среда 1.0.0.1");
    // No application has version '2', since the table holds only '2.5', and the letter is found
    // all the same.
    EXPECT_EQ(Db().Value("SELECT message FROM x_getmailtext('1', '2', '3')"),
              "Версия 1, приложение 2, среда 3")
        << "the only developer's letter serves every application";
    Db().Execute("UPDATE xDevelopers SET SupportLetterTemplate = convert_to('Сервер _VER_SQL', "
                 "'WIN1251')");
    // _VER_SQL is not an argument: the server fills in its own version text. Only the beginning is
    // compared, so the test does not depend on the version it runs on.
    EXPECT_EQ(Db().Value("SELECT message LIKE 'Сервер PostgreSQL%' FROM x_getmailtext('', '2.5', "
                         "'')"),
              "t");
}

TEST_F(RepositoryModel, RenamingCarriesSubstitutionsSegmentsAndAssignments)
{
    // The old name occurs once in each of the four tables for kind 1 and once more for kind 2.
    // 'Занято' is there to be in the way: it belongs to kind 1 but to another group.
    Db().Execute("INSERT INTO xObjectsSubst (id_ObjectType, ObjectName, id_Group) VALUES (1, "
                 "'Старое', 1), (1, 'Занято', 2), (2, 'Старое', 1);INSERT INTO xUser_ObjectSubst "
                 "VALUES (1, 'Старое', 1, 0);INSERT INTO xExtraSegments (id_Replacement, "
                 "ObjectName, id_Group) VALUES (1, 'Старое', 1);INSERT INTO xUser_ExtraSegment "
                 "VALUES (1, 'Старое', 1, 0)");
    // The function answers 0 when it refuses. The new name is already used for this kind, and that
    // it is used in group 2 and not in group 1 makes no difference.
    EXPECT_EQ(Db().Value("SELECT x_rename_os_and_es('старое', 'Занято', 1)"), "0");
    EXPECT_EQ(Db().Value("SELECT x_rename_os_and_es('старое', '', 1)"), "0");
    EXPECT_EQ(Db().Value("SELECT x_rename_os_and_es('старое', 'Новое', 1)"), "1");
    // Four times 'Новое' is one row in each of the four tables. The "C" collation sorts by byte
    // value, which keeps the expected order the same whatever the locale of the server.
    EXPECT_EQ(Db().Value("SELECT string_agg(ObjectName, ',' ORDER BY ObjectName COLLATE \"C\") "
                         "FROM (SELECT ObjectName FROM xObjectsSubst UNION ALL SELECT ObjectName "
                         "FROM xUser_ObjectSubst  UNION ALL SELECT ObjectName FROM xExtraSegments "
                         "UNION ALL SELECT ObjectName FROM xUser_ExtraSegment) n"),
              "Занято,Новое,Новое,Новое,Новое,Старое")
        << "the list of another kind keeps its name";
    // The new name equals the old one when case is ignored, so a plain check for a taken name
    // would find the object itself. The answer 1 shows that this does not count as a collision.
    EXPECT_EQ(Db().Value("SELECT x_rename_os_and_es('Новое', 'НОВОЕ', 1)"), "1") << "a change of "
                                                                                    "case";
}

// Guards against a procedure that joins the model without a test: the list is compared in full and
// in alphabetical order, so a new, renamed or removed function fails here. Trigger functions are
// left out by their return type and the two helper functions by name.
TEST_F(RepositoryModel, EveryServerProcedureIsCovered)
{
    // The procedures the programs call; the other functions of the model serve its defaults
    // and triggers.
    EXPECT_EQ(Db().Value("SELECT string_agg(p.proname, ',' ORDER BY p.proname) FROM pg_proc p "
                         "JOIN pg_namespace n ON n.oid = p.pronamespace WHERE n.nspname = 'dbo' "
                         "AND p.prorettype <> 'trigger'::regtype AND p.proname NOT IN "
                         "('x_hostname', 'x_setting_on')"),
              "des_autoinc,des_delattrib,des_getcurstation,des_readdesignerstring,des_writeattrib,"
              "x_getmailtext,x_rename_os_and_es");
}

// The programs' own statements on the model, sent through the connection layer and its
// statement rewriter as the programs send them. The process's own clone of the repository.
class ProgramStatements : public ::testing::Test
{
protected:
    // A failed ASSERT in SetUp() makes GoogleTest skip the test body, so no statement is sent on a
    // connection that did not open.
    void SetUp() override { ASSERT_TRUE(m_db.OpenEx(testsupport::TestConnectString().c_str())); }

    std::string Value(const std::string& sql) { return testsupport::QueryValue(m_db, sql); }
    // For text that is already in the server's own language, such as a call of pg_backend_pid().
    // The Native mark says that it must not be treated as one of the programs' statements. It uses
    // the same connection as Value(), so the two can be compared within one session.
    std::string NativeValue(const std::string& sql)
    {
        return testsupport::QueryValue(m_db, sql, odbc::TextDialect::Native);
    }
    void Execute(const std::string& sql) { m_db.ExecuteSQL(sql.c_str()); }

    CDatabaseEx m_db;
};

TEST_F(ProgramStatements, ProcedureCallsAnswerWhatTheCallersRead)
{
    // The workstation: the first column of the first row, a number.
    EXPECT_EQ(Value("{call dbo.des_getcurstation()}"), NativeValue("SELECT pg_backend_pid()"));
    // A word list of the filter builder, in the runtime's language 2 or a neutral one.
    EXPECT_EQ(Value("{call dbo.des_readdesignerstring(3, 38, 2)}"),
              "=,0,<>,0,<,0,>,0,between,0,in,0,is null,0,<=,0,>=,0");
    // Counters: the base of the block handed out, inside the caller's transaction, the
    // name bound so that a quote in it stays text.
    const auto autoInc = [&](const char* counter, std::int32_t blockSize) {
        // Parameters are bound in the order of the question marks, first the name and then the
        // block size, and before Open() runs the call. A record is made anew for each call, so no
        // parameters are left from the one before.
        CODBCRecord record(&m_db);
        record.AddParamValue(counter, SQL_PARAM_INPUT, 255, SQL_VARCHAR, 0);
        record.AddParamValue(blockSize, SQL_PARAM_INPUT);
        if (!record.Open(CRecordset::snapshot, "{call des_autoinc(?, ?)}") || record.IsEOF())
            throw std::runtime_error("des_autoinc gave no row");
        // Starts at a value that is never a base here, so a field that was not read cannot pass
        // for the first block's 0.
        std::int32_t base = -1;
        record.GetFieldData(0, base);
        return base;
    };
    // The first two calls share a transaction, in which the second must already see the step of
    // the first. The third runs after the commit and gets 20, which shows that both blocks of 10
    // were kept.
    ASSERT_TRUE(m_db.BeginTrans());
    EXPECT_EQ(autoInc("Накладная О'Нила", 10), 0);
    EXPECT_EQ(autoInc("НАКЛАДНАЯ О'НИЛА", 10), 10);
    ASSERT_TRUE(m_db.CommitTrans());
    EXPECT_EQ(autoInc("накладная о'нила", 1), 20);
    // Field attributes as the runtime writes, reads and removes them.
    Execute("{call des_writeattrib('Склад','Цена',72,'Цена товара',1)}");
    // Written as the runtime writes it, with names in brackets and tables joined in the WHERE
    // clause. Language 1 is the limit, and sorting downwards puts the closest language first,
    // which is the row that Value() reads. The table is asked for in small letters and the field
    // in capitals.
    const std::string read = "SELECT t.[text_attrib] FROM [x$attribtable] f,[x$attrib] "
                             "a,[x$attribtext] t WHERE f.[id_table] = a.[id_table] AND "
                             "t.[id_attrib] = a.[id_attrib] AND f.[name_table] = 'склад' AND "
                             "a.[field_name] = 'ЦЕНА' AND t.[id_language] <= 1 ORDER BY "
                             "a.[id_table],a.[field_name],t.[id_language] DESC";
    EXPECT_EQ(Value(read), "Цена товара");
    Execute("{call des_delattrib('СКЛАД')}");
    // "(no row)" is how the test helper reports an empty result, which differs from a row holding
    // an empty text.
    EXPECT_EQ(Value(read), "(no row)");
}

TEST_F(ProgramStatements, NamesMatchIgnoringCaseInTheProgramsConditions)
{
    Execute("INSERT INTO [xObjects] ([id_ObjectType], [ObjectName]) VALUES (2, 'Счета Ёлки')");
    // The stored name is 'Счета Ёлки'. LIKE ignores case as the equals sign does, also for a piece
    // in the middle. In the programs' dialect [_] stands for a real underscore, so the fourth
    // condition finds nothing where the name has a space; an underscore that still worked as a
    // wildcard would match and give 1.
    const struct
    {
        const char* condition;
        const char* count;
    } cases[] = {
        {"[ObjectName] = 'СЧЕТА ЁЛКИ'", "1"},
        {"[ObjectName] LIKE 'счета ёлки'", "1"},
        {"[ObjectName] LIKE '%ЁЛК%'", "1"},
        {"[ObjectName] LIKE 'Счета[_]%'", "0"},
        {"[ObjectName] = 'Счета Елки'", "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.condition);
        EXPECT_EQ(Value(std::string("SELECT COUNT(*) FROM [dbo].[xObjects] WHERE ") + c.condition),
                  c.count);
    }
}

TEST_F(ProgramStatements, MailTextIsReadThroughItsBoundCall)
{
    // Reads the letter through a bound call. A missing row, and a field whose length comes back
    // negative, both end as "(none)", since either way there is no letter.
    const auto mailText = [&] {
        CODBCRecord record(&m_db);
        record.AddParamValue("1.0.0.1", SQL_PARAM_INPUT, 262144, SQL_VARCHAR, 0);
        record.AddParamValue("2.5", SQL_PARAM_INPUT, 262144, SQL_VARCHAR, 0);
        record.AddParamValue("1.0.0.1", SQL_PARAM_INPUT, 262144, SQL_VARCHAR, 0);
        if (!record.Open(CRecordset::snapshot, "{CALL [dbo].[x_GetMailText]( ?, ?, ? )}"))
            throw std::runtime_error("the mail text cannot be read");
        std::string text;
        if (record.IsEOF() || record.GetFieldData(0, text, -1) < 0)
            return std::string("(none)");
        return text;
    };
    EXPECT_EQ(mailText(), "(none)") << "without a letter the runtime fills its own template";
    Execute("INSERT INTO [xDevelopers] ([DevID], [SupportLetterTemplate]) VALUES "
            "('{6F9619FF-8B86-D011-B42D-00C04FC964FF}', 0xCFE8F1FCECEE205F5645525F415050)");
    // The letter was written as a binary literal with a mark in it, and the answer carries "2.5",
    // the second of the three bound values. The first and third are equal on purpose of the call,
    // so only the second can be told apart here.
    EXPECT_EQ(mailText(), "Письмо 2.5");
}

TEST_F(ProgramStatements, LocksOfGoneSessionsAreClearedAndTheSessionsOwnStay)
{
    // The statement picks session numbers and then deletes every lock under them. A number is
    // picked when its session logged in after the lock was set, which makes the difference in
    // seconds negative, or when the server has no session of that number. A lock set within the
    // second of the login gives 0 and stays.
    const std::string clearDirty
        = "DELETE FROM [xLock] WHERE [spid] IN (SELECT [xLock].[spid] FROM [xLock], "
          "[sys].[dm_exec_sessions] sysProc WHERE ([xLock].[spid] = sysProc.[session_id] AND "
          "DATEDIFF(ss, sysProc.[login_time], [xLock].TimeLock) < 0) OR [xLock].[spid] NOT "
          "IN(SELECT [session_id] FROM [sys].[dm_exec_sessions]) GROUP BY [xLock].[spid])";
    const std::string clearSession = "DELETE FROM [xLock] WHERE [spid] = @@SPID";
    // Names no session number, so the lock belongs to whichever connection sends the statement.
    const auto lock = [](const std::string& name) {
        return "INSERT INTO [xLock] ([id_ObjectType], [ObjectName], [id_Group], "
               "[id_Replacement]) VALUES (1, '" + name + "', 0, 0)";
    };
    const std::string locks = "SELECT string_agg(ObjectName, ',' ORDER BY ObjectName COLLATE "
                              "\"C\") FROM dbo.xlock";

    // The second connection stays open to the end of the test. Its session must exist while the
    // locks are cleared, or its lock would rightly go as well.
    CDatabaseEx other;
    ASSERT_TRUE(other.OpenEx(testsupport::TestConnectString().c_str()));
    other.ExecuteSQL(lock("Чужой").c_str());
    Execute(lock("Мой"));
    // A session that has ended: no process of the server has its number.
    m_db.ExecuteSQL("INSERT INTO dbo.xlock (id_objecttype, objectname, spid) VALUES (1, "
                    "'Ушедший', 2147483647)",
                    odbc::TextDialect::Native);
    Execute(clearDirty);
    // Both living sessions keep their locks, and only the row under number 2147483647 is gone.
    EXPECT_EQ(NativeValue(locks), "Мой,Чужой");

    // A lock older than the session that has its number now: the number was used again, so
    // every lock under it is stale.
    m_db.ExecuteSQL("INSERT INTO dbo.xlock (id_objecttype, objectname, timelock) VALUES (1, "
                    "'Прежний', '2000-01-01')",
                    odbc::TextDialect::Native);
    Execute(clearDirty);
    // 'Мой' goes together with 'Прежний'. Both stand under the number of this connection, and the
    // deletion works by number and not by row, so one old lock takes all others of that number
    // with it. The other connection has a different number and is not affected.
    EXPECT_EQ(NativeValue(locks), "Чужой");

    // The lock is set once more because the step above removed it; without it the next statement
    // would have nothing to delete and would prove little.
    Execute(lock("Мой"));
    Execute(clearSession);
    EXPECT_EQ(NativeValue(locks), "Чужой") << "a designer that ends releases only its own";
}

// "login:function" of every function of the system that a login holds in the database.
std::string SystemRights(const std::string& database)
{
    // Gives pairs joined by commas, such as "name:11,name:12", ordered by the number of the right.
    // string_agg over no rows is null, and coalesce makes that "none", so a repository without
    // rights still has a value to compare.
    return Database(database).Value(
        "SELECT coalesce(string_agg(u.objectusername || ':' || p.id_permissiontype, ',' ORDER "
        "BY p.id_permissiontype), 'none') FROM dbo.xuser_permissions up JOIN dbo.xobjectuser u ON "
        "u.id_objectuser = up.id_objectuser JOIN dbo.xpermissions p ON p.id_permission = "
        "up.id_permission WHERE p.id_objecttype = 6 AND up.objectname = ''");
}

// tools/create-repository: one call makes a repository whose maker holds every function of
// the system in it (or, asked so, nobody any), and a model or a grant that fails leaves no
// database behind.
TEST(CreateRepository, MakesTheDatabaseOrLeavesNone)
{
    const Server& server = TheServer();
    const std::string name = "made_" + std::to_string(::getpid());
    const ProgramResult made
        = RunProgram({server.root + "/tools/create-repository", name, server.model});
    ASSERT_EQ(made.exitCode, 0) << made.errors;
    // This version row and the rights below it show that both halves of the script ran: the model
    // first and then the grant.
    EXPECT_EQ(Database(name).Value("SELECT ResVer || '.' || ResSubVer || '.' || ModelVer || '.' "
                                   "|| ModelSubVer FROM xRepositoryVer"),
              "0.0.0.1");
    const std::string& me = server.user;
    EXPECT_EQ(SystemRights(name), me + ":11," + me + ":12," + me + ":15," + me + ":16");
    // The model runs once: a second run on the repository fails as a whole and changes nothing.
    const ProgramResult again
        = RunProgram({"psql", "-X", "-q", "-v", "ON_ERROR_STOP=1", "--single-transaction", "-d",
                      name, "-f", server.model},
                     {"PGCLIENTENCODING=UTF8"});
    // The run is wrapped in a single transaction, so the first object that already exists undoes
    // the whole attempt. The counts after it are those of the first run, one version row and eight
    // object types; a script that partly ran twice would have raised them.
    EXPECT_NE(again.exitCode, 0);
    EXPECT_EQ(Database(name).Value("SELECT (SELECT count(*) FROM xRepositoryVer) || ':'"
                                   " || (SELECT count(*) FROM xObjectTypes)"),
              "1:8");
    // The name must be free again, because the cases below use it once more.
    Database("postgres").Execute("DROP DATABASE " + name);

    const std::string broken = testsupport::ProcessFolder() + "broken model.sql";
    // The first statement succeeds and the second divides by zero, so the failure comes when the
    // database already has content. The space in the file's name also checks that the script
    // passes the path on as one argument.
    testsupport::WriteFile(broken, "CREATE TABLE dbo.xobjects (id integer);\nSELECT 1/0;\n");
    const ProgramResult failed
        = RunProgram({server.root + "/tools/create-repository", name, broken});
    EXPECT_NE(failed.exitCode, 0);
    // psql names the file and line of the failing statement, in any language.
    EXPECT_NE(failed.errors.find("broken model.sql:2:"), std::string::npos) << failed.errors;
    // Asked from the postgres database, since the one in question must no longer exist.
    EXPECT_EQ(Database("postgres")
                  .Value("SELECT count(*) FROM pg_database WHERE datname = '" + name + "'"),
              "0");

    // A model without the permission tables: the grant fails and the database goes.
    const std::string bare = testsupport::ProcessFolder() + "bare model.sql";
    // This model runs without an error, so the script gets as far as the grant and fails there. It
    // covers the later of the two points at which a finished database has to be dropped again.
    testsupport::WriteFile(bare, "CREATE TABLE dbo.xobjects (id integer);\n");
    const ProgramResult refused = RunProgram({server.root + "/tools/create-repository", name, bare});
    EXPECT_NE(refused.exitCode, 0);
    EXPECT_NE(refused.errors.find("got no rights"), std::string::npos) << refused.errors;
    EXPECT_EQ(Database("postgres")
                  .Value("SELECT count(*) FROM pg_database WHERE datname = '" + name + "'"),
              "0");

    // Without rights, as the tests' template is made.
    const ProgramResult plain = RunProgram(
        {server.root + "/tools/create-repository", "--without-rights", name, server.model});
    ASSERT_EQ(plain.exitCode, 0) << plain.errors;
    EXPECT_EQ(SystemRights(name), "none");
    // Not only are rights missing: no user was entered either, so the tests built on such a
    // repository start with an empty list.
    EXPECT_EQ(Database(name).Value("SELECT count(*) FROM dbo.xobjectuser"), "0");
    Database("postgres").Execute("DROP DATABASE " + name);
}

// A repository holds code page 1251 only: another client's write of a character outside
// it is refused by the server, so the system's reads of the table keep working.
TEST(CreateRepository, TheServerRefusesCharactersOutsideTheCodePage)
{
    const Server& server = TheServer();
    const std::string name = "cp1251_" + std::to_string(::getpid());
    const ProgramResult made
        = RunProgram({server.root + "/tools/create-repository", name, server.model});
    ASSERT_EQ(made.exitCode, 0) << made.errors;
    const Database database(name);
    // The encoding is fixed when a database is created, and the refusal below follows from it: the
    // server converts what a client sends and reports a character that has no place in the code
    // page.
    EXPECT_EQ(database.Value("SHOW server_encoding"), "WIN1251");
    // A UTF-8 client, as psql on a desktop: the script's bytes are UTF-8.
    const auto writeUtf8 = [&](const std::string& objectName) {
        // The file holds the bytes exactly as given, and the extra environment entry replaces the
        // WIN1251 setting of RunProgram(), so the server is told truthfully that the text is
        // UTF-8.
        const std::string path = testsupport::ProcessFolder() + "utf8 write.sql";
        testsupport::WriteFile(path, "INSERT INTO dbo.xobjects (id_objecttype, objectname) "
                                     "VALUES (2, '" + objectName + "');\n");
        return RunProgram({"psql", "-X", "-q", "-v", "ON_ERROR_STOP=1", "-v", "VERBOSITY=verbose",
                           "-d", name, "-f", path},
                          {"PGCLIENTENCODING=UTF8"});
    };
    // The names are spelled as bytes, so they do not depend on the encoding of this source. Both
    // begin with the same word; this one adds a character outside the code page. 22P05 is
    // PostgreSQL's state for a character it cannot convert.
    const ProgramResult refused = writeUtf8("\xD0\x81\xD0\xBB\xD0\xBA\xD0\xB0 "
                                            "\xF0\x9F\x98\x80");
    EXPECT_NE(refused.exitCode, 0);
    EXPECT_NE(refused.errors.find("22P05"), std::string::npos) << refused.errors;
    const ProgramResult stored = writeUtf8("\xD0\x81\xD0\xBB\xD0\xBA\xD0\xB0");
    EXPECT_EQ(stored.exitCode, 0) << stored.errors;
    {
        // The block closes this connection before the database is dropped.
        CDatabase db;
        ASSERT_TRUE(db.OpenEx(
            testsupport::ServerConnectString(name, server.user, server.password, "QuorTest")
                .c_str()));
        // Exactly the stored name comes back. A refused row that had slipped in would begin with
        // the same word and appear in the joined text as well. The pattern has a small ё and the
        // name a capital one.
        EXPECT_EQ(testsupport::QueryValue(db, "SELECT string_agg([ObjectName], ',') FROM "
                                              "[dbo].[xObjects] WHERE [ObjectName] LIKE N'ё%'"),
                  "Ёлка");
    }
    Database("postgres").Execute("DROP DATABASE " + name + " WITH (FORCE)");
}

TEST(CreateRepository, TheModelRunsOnlyOnTheCompatibilitySchema)
{
    const std::string name = "bare_" + std::to_string(::getpid());
    // Made without the repository's template and without the script, so the schema that the model
    // needs is missing.
    Database("postgres").Execute("CREATE DATABASE " + name);
    const ProgramResult run
        = RunProgram({"psql", "-X", "-q", "-v", "ON_ERROR_STOP=1", "--single-transaction", "-d",
                      name, "-f", TheServer().model},
                     {"PGCLIENTENCODING=UTF8"});
    EXPECT_NE(run.exitCode, 0);
    EXPECT_NE(run.errors.find("compatibility schema"), std::string::npos) << run.errors;
    // The refusal must leave nothing behind: no table, view or index whose name begins with x may
    // exist after the failed run.
    EXPECT_EQ(Database(name).Value("SELECT count(*) FROM pg_class WHERE relname LIKE 'x%'"), "0");
    Database("postgres").Execute("DROP DATABASE " + name);
}

// A program creating a repository sends the model as one text on its connection.
TEST(CreateRepository, TheModelRunsAsOneStatementTextOfAConnection)
{
    const Server& server = TheServer();
    const std::string name = "whole_" + std::to_string(::getpid());
    Database("postgres").Execute("CREATE DATABASE " + name);
    {
        CDatabase db;
        ASSERT_TRUE(db.OpenEx(
            testsupport::ServerConnectString(name, server.user, server.password, "QuorTest")
                .c_str()));
        // Has to come first, as the model refuses to run without this schema; the test above shows
        // that refusal.
        tsql::InstallCompatibilitySchema(db);
        // The file is UTF-8, but texts on this connection are in code page 1251, so it is
        // converted before it is sent. psql does not need this step because it is told the
        // encoding of the file.
        const std::string model = text::Utf8ToCp1251(testsupport::ReadFile(server.model));
        db.ExecuteSQL(model.c_str(), odbc::TextDialect::Native);
        EXPECT_EQ(testsupport::QueryValue(db, "SELECT count(*) FROM [xObjectTypes]"), "8");
        // The second run must fail as a whole. The count after it still finds one version row, and
        // it also shows that the connection can be used after the error.
        EXPECT_THROW(db.ExecuteSQL(model.c_str(), odbc::TextDialect::Native), CDBException)
            << "the model runs once";
        EXPECT_EQ(testsupport::QueryValue(db, "SELECT count(*) FROM [xRepositoryVer]"), "1");
    }
    Database("postgres").Execute("DROP DATABASE " + name + " WITH (FORCE)");
}

}
