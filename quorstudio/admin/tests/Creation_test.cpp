// The creation of a repository database on the fixture's server: scripts split only at GO
// lines, names quoted, connect strings whose values cannot add parts, the database made,
// installed and registered as a data source, or dropped again after any failure; the
// dialog, administrator task 1 and the login dialog's button that runs it. The tests point
// the system's data sources (ODBCSYSINI) at a folder of their own.
#include "StudioTesting.h"

#include <admin/CDlgCreateRepository.h>
#include <admin/RepositoryCreation.h>

#include <shell/AdministrationHooks.h>
#include <shell/CDesignerLoginDlg.h>

#include <odbc/CDatabase.h>
#include <odbc/ConnectAttributes.h>
#include <quordata/CLoginDlg.h>
#include <testing/DatabaseQuery.h>
#include <testing/ModalDriver.h>
#include <testing/TestDatabase.h>
#include <testing/TestEnvironment.h>
#include <ui/DialogTemplate.h>
#include <ui/MessageBoxStyles.h>
#include <ui/QtText.h>
#include <waypoint/ProfilePaths.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

using namespace studiotest;

namespace {

// One script and the exact batches it must fall into. Whole vectors are compared, so the line ends
// and leading blanks that stay in a batch count as much as its text.
struct SplitCase
{
    const char* label;
    const char* script;
    std::vector<std::string> batches;
};

TEST(CreationScripts, SplitOnlyAtGoLinesOfCode)
{
    const std::vector<SplitCase> cases = {
        {"semicolons stay inside a batch", "CREATE TABLE a (x int); INSERT INTO a VALUES (1);",
         {"CREATE TABLE a (x int); INSERT INTO a VALUES (1);"}},
        {"GO lines in any case and with blanks", "SELECT 1\r\ngo\r\n  SELECT 2\n  Go  \nSELECT 3",
         {"SELECT 1\r\n", "  SELECT 2\n", "SELECT 3"}},
        {"GO inside a string", "SELECT 'a\nGO\nb'\nGO\nSELECT 2", {"SELECT 'a\nGO\nb'\n", "SELECT 2"}},
        {"GO inside a block comment", "/* x\nGO\n /* y */\nGO\n*/ SELECT 1",
         {"/* x\nGO\n /* y */\nGO\n*/ SELECT 1"}},
        {"GO inside a dollar quote",
         "CREATE FUNCTION f() RETURNS int AS $body$\nGO\nSELECT 1; $body$ LANGUAGE sql\nGO\n",
         {"CREATE FUNCTION f() RETURNS int AS $body$\nGO\nSELECT 1; $body$ LANGUAGE sql\n"}},
        {"GO inside a quoted name", "SELECT 1 AS \"a\nGO\nb\"", {"SELECT 1 AS \"a\nGO\nb\""}},
        {"a line comment ends at its line", "SELECT 1 -- note\nGO\nSELECT 2",
         {"SELECT 1 -- note\n", "SELECT 2"}},
        {"GO with more on its line is code", "SELECT 1\nGO 5\nGOTO x", {"SELECT 1\nGO 5\nGOTO x"}},
        {"empty batches are left out", "GO\n\nGO\n  \nSELECT 1\nGO\nGO", {"  \nSELECT 1\n"}},
        {"nothing", "", {}},
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(admin::SplitAtGoLines(c.script), c.batches);
    }
}

TEST(CreationScripts, TheNameIsOneQuotedIdentifierEverywhere)
{
    struct Case
    {
        const char* name;
        const char* quoted;
    };
    // Within a quoted identifier only the double quote needs care, and it is doubled: a"b becomes
    // "a""b". Blanks, semicolons and Cyrillic letters pass through unchanged, so a name such as
    // "my repo; DROP x" cannot end the statement it stands in.
    for (const Case& c : {Case{"Repo", "\"Repo\""}, Case{"my repo; DROP x", "\"my repo; DROP x\""},
                          Case{"a\"b", "\"a\"\"b\""}, Case{"Склад", "\"Склад\""}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(admin::QuotedIdentifier(c.name), c.quoted);
        EXPECT_EQ(admin::BuiltInCreationScript(c.name),
                  std::string("CREATE DATABASE ") + c.quoted
                      + " ENCODING 'WIN1251' LOCALE 'C' TEMPLATE template0");
        // The placeholder needs both of its percent signs. The last '%DATABASE' lacks the closing
        // one and must come out untouched, while the two whole ones become the quoted name. The GO
        // line also stays, since splitting is a separate step.
        EXPECT_EQ(admin::CreationScriptFor("CREATE DATABASE %DATABASE%;\nGO\nCOMMENT ON "
                                           "DATABASE %DATABASE% IS '%DATABASE'",
                                           c.name),
                  std::string("CREATE DATABASE ") + c.quoted + ";\nGO\nCOMMENT ON DATABASE "
                      + c.quoted + " IS '%DATABASE'");
    }
}

TEST(CreationScripts, ConnectStringValuesCannotAddParts)
{
    struct Case
    {
        const char* server;
        bool osAuthentication;
        // Whether a host is expected also decides if the attribute may be there at all, so null
        // and an empty string are not the same here.
        const char* host;   // null: none
        const char* port;
    };
    // "(local)" and an empty server give neither host nor port. A comma parts host from port and
    // the blank after it is dropped: "db.example, 5433" gives "db.example" and "5433". A semicolon
    // does not part anything, so "/run/pg;x=1" is one host.
    for (const Case& c : {Case{"(local)", false, nullptr, nullptr},
                          Case{"", true, nullptr, nullptr},
                          Case{"db.example, 5433", false, "db.example", "5433"},
                          Case{"/run/pg;x=1", false, "/run/pg;x=1", nullptr}}) {
        SCOPED_TRACE(c.server);
        admin::RepositoryRequest request;
        request.driver = "PostgreSQL ANSI";
        request.server = c.server;
        request.osAuthentication = c.osAuthentication;
        request.user = "ad;min";
        // The characters that end or enclose a value in a connect string, followed by a second
        // UID. Unless the value is quoted properly, the parsed string would show another user or a
        // cut password.
        request.password = "p;w}d{=x;UID=other";
        // The string is parsed back and its parts are checked, not its spelling, so the quoting
        // may change as long as each value survives the round trip.
        const odbc::ConnectAttributes attributes(
            admin::RepositoryConnectString(request, "new;Database=postgres"));
        std::string value;
        // A name with a semicolon travels as dbname inside pqopt, not as the Database attribute.
        // Its own "Database=postgres" must therefore not turn up as an attribute either.
        EXPECT_FALSE(attributes.Has("Database"));
        EXPECT_TRUE(attributes.Get("pqopt", value));
        EXPECT_EQ(value, "application_name='Quor Server CreateQuorRepository' "
                         "dbname='new;Database=postgres'");
        EXPECT_EQ(attributes.Get("Servername", value), c.host != nullptr);
        if (c.host) {
            EXPECT_EQ(value, c.host);
        }
        EXPECT_EQ(attributes.Get("Port", value), c.port != nullptr);
        if (c.port) {
            EXPECT_EQ(value, c.port);
        }
        // With the operating system's authentication neither password nor user may be sent, even
        // though the request holds both.
        EXPECT_EQ(attributes.Get("PWD", value), !c.osAuthentication);
        if (!c.osAuthentication) {
            EXPECT_EQ(value, request.password);
            EXPECT_TRUE(attributes.Get("UID", value));
            EXPECT_EQ(value, "ad;min");
        } else {
            EXPECT_FALSE(attributes.Has("UID"));
        }
        // The application name is part of pqopt, next to dbname, and must not be given a second
        // time as an attribute.
        EXPECT_FALSE(attributes.Has("APP"));
    }
    // A name without a semicolon takes the ordinary way, as the Database attribute, and its double
    // quotes need no change.
    admin::RepositoryRequest request;
    const odbc::ConnectAttributes plain(admin::RepositoryConnectString(request, "Repo \"1\""));
    std::string value;
    EXPECT_TRUE(plain.Get("Database", value));
    EXPECT_EQ(value, "Repo \"1\"");
    // libpq's own quoting: ' and \ escaped.
    const odbc::ConnectAttributes escaped(admin::RepositoryConnectString(request, "it's\\;x"));
    EXPECT_TRUE(escaped.Get("pqopt", value));
    // The name it's\;x becomes it\'s\\;x: one backslash before the quote and one before the
    // backslash. The semicolon stays as it is, being protected by the quoting of the whole pqopt
    // value.
    EXPECT_EQ(value, "application_name='Quor Server CreateQuorRepository' dbname='it\\'s\\\\;x'");
}

// The server's databases, the data sources' own folder, and a request for the fixture's
// server with its login.
class Creation : public ::testing::Test
{
protected:
    // Prepares the data source files, a request that works as it stands, and callbacks that record
    // instead of showing anything. A case changes only the fields it is about.
    void SetUp() override
    {
        // The driver list must be read before ODBCSYSINI is pointed at the folder, because the
        // variable still names the place to copy from. From the second case of a process on it
        // already names this folder, and the file is written back with its own content.
        ASSERT_TRUE(folder.isValid());
        // The system's data sources of this process: a folder of its own, with the driver.
        const std::string drivers = testsupport::ReadFile(std::string(std::getenv("ODBCSYSINI"))
                                                          + "/odbcinst.ini");
        testsupport::WriteFile(Path("odbcinst.ini"), drivers);
        // Emptied for each case, as the folder is shared: a data source left by an earlier case
        // would otherwise satisfy or spoil a later check of this file.
        testsupport::WriteFile(Path("odbc.ini"), "");
        ::setenv("ODBCSYSINI", ui::FromQString(folder.path()).c_str(), 1);
        const testsupport::DatabaseServer& server = testsupport::TestDatabaseServer();
        request.driver = "PostgreSQL ANSI";
        // Folder and port are joined by a comma, the form that the creation splits into host and
        // port.
        request.server = server.socketFolder + "," + server.port;
        request.user = testsupport::TestDatabaseLogin();
        request.password = testsupport::TestDatabasePassword();
        request.modelPath = QUOR_MODEL_FILE;
        calls.error = [this](const std::string& message) { errors.push_back(message); };
        // The name comes in as the proposal and goes out as the answer. The proposal is kept for
        // the checks, and an empty dataSourceName plays the user's Cancel by returning false.
        calls.askDataSourceName = [this](std::string& name) {
            proposed = name;
            name = dataSourceName;
            return !dataSourceName.empty();
        };
    }
    // Names are listed before anything is created, so a case that stops halfway is cleaned up too.
    // IF EXISTS is needed because many cases end with the database already dropped, and FORCE ends
    // sessions that would block the drop. It runs from "postgres", as a database cannot be dropped
    // from a connection to itself.
    void TearDown() override
    {
        for (const std::string& name : made)
            testsupport::ExecuteOnServer("postgres", "DROP DATABASE IF EXISTS "
                                                         + admin::QuotedIdentifier(name)
                                                         + " WITH (FORCE)");
    }
    std::string Path(const char* name) const
    {
        return ui::FromQString(folder.filePath(QString::fromLatin1(name)));
    }
    // An SQL string with its quotes doubled: a'b gives 'a''b'. It is for values compared with
    // datname; a name used as an identifier goes through QuotedIdentifier.
    static std::string Literal(const std::string& text)
    {
        std::string out = "'";
        for (const char c : text)
            out += c == '\'' ? std::string("''") : std::string(1, c);
        return out + "'";
    }
    // Answers the count as text, "1" or "0", so compare it with strings.
    std::string Exists(const std::string& name)
    {
        return testsupport::QueryOnServer(
            "postgres", "SELECT count(*) FROM pg_database WHERE datname = " + Literal(name));
    }
    // A query in a database of any name, through the creation's own connect string.
    std::string QueryIn(const std::string& database, const std::string& sql)
    {
        // Login and server come from the request as it is at the time of the call. A failed
        // connection answers a text that no expected value equals, so the comparison fails and
        // shows the cause.
        CDatabase connection;
        if (!connection.OpenEx(admin::RepositoryConnectString(request, database).c_str(),
                               CDatabase::noOdbcDialog))
            return "(no connection)";
        return testsupport::QueryValue(connection, sql, odbc::TextDialect::Native);
    }
    // Does more than build a name: it also makes it the request's database and lists it for
    // TearDown. The process number keeps parallel runs on one server apart, for example "Taken
    // 1234". After a second call the request points at the newer name, while both are still
    // dropped at the end.
    std::string Name(const std::string& base)
    {
        const std::string name = base + " " + std::to_string(::getpid());
        made.push_back(name);
        request.database = name;
        return name;
    }

    // The driver manager reads ODBCSYSINI once per process, so every case of a whole run
    // uses the first case's folder: it lives as long as the process, outside the cases'
    // own folders, and each case writes its files anew.
    static QTemporaryDir& SystemFolder()
    {
        static QTemporaryDir made(QStringLiteral("/tmp/quor-odbcsys-XXXXXX"));
        return made;
    }
    QTemporaryDir& folder = SystemFolder();
    admin::RepositoryRequest request;
    admin::RepositoryCreationCalls calls;
    std::vector<std::string> errors;
    std::vector<std::string> made;
    // What the user answers when asked for the data source's name; empty means Cancel.
    std::string dataSourceName = "NewRepository";
    std::string proposed;
};

TEST_F(Creation, ANameWithBlanksQuotesAndSemicolonsMakesExactlyThatRepository)
{
    const std::string name = Name("Repo \"one\"; DROP DATABASE postgres");
    ASSERT_TRUE(admin::CreateRepository(request, calls))
        << ui::ToQString(errors.empty() ? "" : errors.front()).toStdString();
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(Exists(name), "1");
    // The name starts with "Repo", so exactly one match shows that its quotes did not break it
    // into a second or a shortened database. The check after it shows that the DROP inside the
    // name never ran.
    EXPECT_EQ(testsupport::QueryOnServer("postgres", "SELECT count(*) FROM pg_database WHERE "
                                                     "datname LIKE 'Repo %'"),
              "1");
    EXPECT_EQ(Exists("postgres"), "1");
    // Encoding and collation are joined without a separator, so "WIN1251C" stands for WIN1251 and
    // C.
    EXPECT_EQ(testsupport::QueryOnServer("postgres", "SELECT pg_encoding_to_char(encoding) || "
                                                     "datcollate FROM pg_database WHERE datname = "
                                                         + Literal(name)),
              "WIN1251C");
    EXPECT_EQ(QueryIn(name, "SELECT count(*) FROM dbo.xobjecttypes"), "8");
    EXPECT_EQ(QueryIn(name, "SELECT count(*) FROM pg_namespace WHERE nspname IN ('tsql', "
                            "'dbo', 'sys')"),
              "3");
    // The login that made it holds every function of the system there, and nobody else
    // holds any.
    EXPECT_EQ(QueryIn(name, "SELECT string_agg(u.objectusername || ':' || p.id_permissiontype, "
                            "',' ORDER BY p.id_permissiontype) FROM dbo.xuser_permissions up "
                            "JOIN dbo.xobjectuser u ON u.id_objectuser = up.id_objectuser "
                            "JOIN dbo.xpermissions p ON p.id_permission = up.id_permission "
                            "AND p.id_objecttype = 6 AND up.objectname = ''"),
              QueryIn(name, "SELECT string_agg(" + Literal(request.user)
                                + " || ':' || id_permissiontype, ',' ORDER BY "
                                  "id_permissiontype) FROM dbo.xpermissions WHERE "
                                  "id_objecttype = 6"));
    // The database's own name is what the user is offered for the data source.
    EXPECT_EQ(proposed, name);
    const std::string sources = testsupport::ReadFile(Path("odbc.ini"));
    EXPECT_NE(sources.find("[NewRepository]"), std::string::npos) << sources;
    EXPECT_NE(sources.find("Database=" + name), std::string::npos) << sources;
    std::string value;
    EXPECT_TRUE(odbc::DataSourceValue("NewRepository", "Port", value));
    EXPECT_EQ(value, testsupport::TestDatabaseServer().port);
    EXPECT_EQ(odbc::DataSourceDriver("NewRepository"), "PostgreSQL ANSI");
    // The data source reaches the new repository.
    CDatabase connection;
    // Only the data source, user and password are given. Server, port and database must then come
    // from the registered entry, which is what this connection proves.
    odbc::ConnectAttributes attributes;
    attributes.Set("DSN", "NewRepository");
    attributes.Set("UID", request.user);
    attributes.Set("PWD", request.password);
    ASSERT_TRUE(connection.OpenEx(attributes.ToString().c_str(), CDatabase::noOdbcDialog));
    EXPECT_EQ(connection.GetDatabaseName(), name);
}

TEST_F(Creation, EveryFailureAfterTheDatabaseWasMadeDropsIt)
{
    struct Case
    {
        const char* label;
        const char* extraScript;
        const char* dataSource;
        const char* message;
    };
    // The first case fails in its second batch, after the first has already made a table, so
    // something is there to be undone. The server reports the bracketed name in small letters,
    // hence "nosuchtable". The second fails later, when the data source's name is cancelled.
    const Case cases[] = {
        {"a failing extra script", "CREATE TABLE [dbo].[Extra] ([id] int)\nGO\nSELECT * FROM "
                                   "[dbo].[NoSuchTable]", "Fine", "nosuchtable"},
        {"a cancelled data source name", "", "", "В процессе создания DSN возникли ошибки."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The fixture collects messages over the whole test, so without this the count of exactly
        // one would fail in the second round.
        errors.clear();
        const std::string name = Name(std::string("Fails ") + c.label);
        request.extraScript = c.extraScript;
        dataSourceName = c.dataSource;
        EXPECT_FALSE(admin::CreateRepository(request, calls));
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors.front().find(c.message), std::string::npos)
            << ui::ToQString(errors.front()).toStdString();
        EXPECT_EQ(Exists(name), "0");
    }
    // The extra script failed before the data source was registered, so its name must not have
    // reached the file.
    EXPECT_EQ(testsupport::ReadFile(Path("odbc.ini")).find("[Fine]"), std::string::npos);
}

TEST_F(Creation, AKilledConnectionDuringTheInstallationDropsTheDatabase)
{
    const std::string name = Name("Killed");
    // The extra script waits for a lock that a second connection holds on the new database,
    // so the installation's transaction is open when its session is killed.
    request.extraScript = "SELECT pg_advisory_xact_lock(4242)";
    // Set once the creation has returned, so that the thread stops waiting for a database that
    // will not appear.
    std::atomic<bool> done{false};
    std::thread other([&] {
      try {
        CDatabase holder;
        std::string held;
        // Waits up to 400 times 5 ms, about two seconds and the queries' own time, for the
        // database to appear. The holder must take the lock before the extra script asks for it.
        for (int attempt = 0; attempt < 400 && !done; ++attempt) {
            if (testsupport::QueryOnServer("postgres", "SELECT count(*) FROM pg_database WHERE "
                                                       "datname = " + Literal(name)) == "1")
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // The holder has an application name of its own, so the search below for the creation's
        // session cannot find and kill the holder.
        if (!holder.OpenEx(testsupport::ServerConnectString(name, request.user, request.password,
                                                            "QuorHolder").c_str(),
                           CDatabase::noOdbcDialog))
            return;
        // The advisory lock lasts as long as its transaction. Without an open one it would be
        // released as soon as the statement ended, and the extra script would never wait.
        holder.BeginTrans();
        holder.ExecuteSQL("SELECT pg_advisory_xact_lock(4242)", odbc::TextDialect::Native);
        for (int attempt = 0; attempt < 400; ++attempt) {
            // Finds the creation's session only while it is blocked on a lock, which places the
            // kill inside the installation. Until then the query has no row and the loop tries
            // again, for at least ten seconds in all (400 times 25 ms).
            const std::string pid = testsupport::QueryOnServer(
                "postgres", "SELECT pid FROM pg_stat_activity WHERE application_name = 'Quor "
                            "Server CreateQuorRepository' AND wait_event_type = 'Lock' LIMIT 1");
            if (pid != "(no row)" && pid != "(null)") {
                testsupport::QueryOnServer("postgres", "SELECT pg_terminate_backend(" + pid + ")");
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        // If no waiting session was found, this frees the extra script, so the creation goes on
        // and the test fails on its expectation instead of hanging.
        holder.Rollback();
        holder.Close();
      } catch (const std::exception& error) {
        // An exception leaving a thread's function would end the whole process, so it is turned
        // into a failure of this test.
        ADD_FAILURE() << error.what();
      }
    });
    const bool created = admin::CreateRepository(request, calls);
    done = true;
    // The thread uses the locals by reference, so it must have ended before they go out of scope.
    other.join();
    EXPECT_FALSE(created);
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_EQ(Exists(name), "0");
}

TEST_F(Creation, ADatabaseThatExistsOrIsNotInCodePage1251IsNotTaken)
{
    const std::string taken = Name("Taken");
    // Made directly on the server, so it is not the creation's own: the failure that follows must
    // leave it in place.
    testsupport::ExecuteOnServer("postgres", "CREATE DATABASE " + admin::QuotedIdentifier(taken));
    EXPECT_FALSE(admin::CreateRepository(request, calls));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors.front().find("уже существует"), std::string::npos);
    EXPECT_EQ(Exists(taken), "1");

    errors.clear();
    const std::string other = Name("Unicode");
    // This script succeeds and the database exists for a moment; it is the encoding that is
    // refused. Unlike the taken one, it was made by this run and must be dropped again.
    request.creationScript = "CREATE DATABASE %DATABASE% ENCODING 'UTF8' TEMPLATE template0";
    EXPECT_FALSE(admin::CreateRepository(request, calls));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors.front().find("UTF8"), std::string::npos) << errors.front();
    EXPECT_EQ(Exists(other), "0");

    // An own script that fails made nothing: nothing is dropped, not even what it named.
    errors.clear();
    // Called for its effect on the request: the requested name is free, while the script below
    // names the existing database. Dropping by either name would be wrong, and the last check
    // shows that the taken one survives.
    Name("Broken");
    request.creationScript = "CREATE DATABASE " + admin::QuotedIdentifier(taken);
    EXPECT_FALSE(admin::CreateRepository(request, calls));
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_EQ(Exists(taken), "1");
}

TEST_F(Creation, AnOwnScriptRunsBatchByBatchWithTheName)
{
    const std::string name = Name("Own script");
    // CREATE DATABASE cannot run inside a transaction block, so the GO line is needed to send it
    // apart from the COMMENT. The comment read back at the end shows that the second batch ran and
    // had its placeholder replaced too.
    request.creationScript = "CREATE DATABASE %DATABASE% ENCODING 'WIN1251' LOCALE 'C' "
                             "TEMPLATE template0\nGO\nCOMMENT ON DATABASE %DATABASE% IS 'own'\n";
    request.extraScript = "CREATE TABLE [dbo].[Extra] ([id] int)\nGO\nINSERT INTO [dbo].[Extra] "
                          "([id]) VALUES (7)";
    ASSERT_TRUE(admin::CreateRepository(request, calls))
        << ui::ToQString(errors.empty() ? "" : errors.front()).toStdString();
    EXPECT_EQ(QueryIn(name, "SELECT id FROM dbo.extra"), "7");
    EXPECT_EQ(testsupport::QueryOnServer("postgres", "SELECT shobj_description(oid, "
                                                     "'pg_database') FROM pg_database WHERE "
                                                     "datname = " + Literal(name)),
              "own");
}

class CreationDialog : public Creation
{
protected:
    void SetUp() override
    {
        // The base comes first, as it makes the folder's files and the request. The variable is
        // set once more after PrepareRepository, so that this folder is the one in force when a
        // case starts.
        Creation::SetUp();
        PrepareRepository();
        ::setenv("ODBCSYSINI", ui::FromQString(folder.path()).c_str(), 1);
    }
    // A failed ASSERT leaves only this helper, not the calling test, so the caller goes on with
    // the box unchanged.
    static void SetText(CDialog& dialog, int id, const std::string& text)
    {
        auto* edit = qobject_cast<QLineEdit*>(dialog.GetDlgItem(id));
        ASSERT_NE(edit, nullptr) << id;
        edit->setText(ui::ToQString(text));
    }
    static void Check(CDialog& dialog, int id, bool on)
    {
        auto* box = qobject_cast<QAbstractButton*>(dialog.GetDlgItem(id));
        ASSERT_NE(box, nullptr) << id;
        box->setChecked(on);
    }
    void Fill(CDlgCreateRepository& dialog)
    {
        SetText(dialog, CDlgCreateRepository::ServerId, request.server);
        SetText(dialog, CDlgCreateRepository::DatabaseId, request.database);
        Check(dialog, CDlgCreateRepository::OsAuthenticationId, false);
        // Setting a check from code does not raise a click, so the controls are brought up to date
        // by hand. This comes before user and password, whose use depends on the authentication
        // chosen.
        dialog.UpdateControls();
        SetText(dialog, CDlgCreateRepository::UserId, request.user);
        SetText(dialog, CDlgCreateRepository::PasswordId, request.password);
    }
};

TEST_F(CreationDialog, TheDialogCreatesAndTheTaskAnswersItsOutcome)
{
    const std::string name = Name("From the dialog");
    testsupport::WriteFile(Path("extra.sql"), "SELECT 1");
    // The order matters: the first round makes the database, and the second asks for the same name
    // and so fails because it exists.
    for (const bool succeed : {true, false}) {
        SCOPED_TRACE(succeed);
        testsupport::ModalDriver driver;
        driver.HandleDialog<CDlgCreateRepository>([&](CDlgCreateRepository& dialog) {
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Новый репозиторий Quor"));
            auto* drivers = qobject_cast<QComboBox*>(dialog.GetDlgItem(CDlgCreateRepository::DriverId));
            ASSERT_NE(drivers, nullptr);
            EXPECT_EQ(drivers->currentText(), QStringLiteral("PostgreSQL ANSI"));
            // Expected in both rounds, so the dialog opens with the operating system's
            // authentication even after a run that used a login.
            EXPECT_FALSE(dialog.GetDlgItem(CDlgCreateRepository::UserId)->isEnabled());
            Fill(dialog);
            EXPECT_TRUE(dialog.GetDlgItem(CDlgCreateRepository::UserId)->isEnabled());
            EXPECT_TRUE(dialog.CanCreate());
            SetText(dialog, CDlgCreateRepository::ExtraScriptId, "");
            // A checked script without a path blocks the creation; filling in the path is enough
            // to allow it again.
            Check(dialog, CDlgCreateRepository::ExtraScriptCheckId, true);
            EXPECT_FALSE(dialog.CanCreate()) << "the extra script's path is missing";
            SetText(dialog, CDlgCreateRepository::ExtraScriptId, Path("extra.sql"));
            // A path typed while its check is clear is not kept.
            SetText(dialog, CDlgCreateRepository::OwnScriptId, Path("own.sql"));
            EXPECT_TRUE(dialog.CanCreate());
            dialog.UpdateControls();
            if (succeed)
                SavePicture(dialog, "create-repository.png");
            dialog.SendCommand(IDOK);
        });
        if (succeed) {
            // The second dialog of a successful run asks for the data source's name and starts
            // with the database's. Another name is typed, to show that the answer is used and not
            // the proposal.
            driver.HandleDialog<CDialog>([](CDialog& names) {
                auto* edit = names.findChild<QLineEdit*>();
                ASSERT_NE(edit, nullptr);
                EXPECT_EQ(edit->text(), QStringLiteral("From the dialog ") + QString::number(::getpid()));
                edit->setText(QStringLiteral("DialogRepository"));
                names.SendCommand(IDOK);
            });
            driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& box) {
                EXPECT_EQ(box.text, "Репозиторий Quor успешно создан.");
            });
        } else {
            // A failure shows two boxes in this order: first the reason, then the task's statement
            // that no repository was made.
            driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& box) {
                EXPECT_NE(box.text.find("уже существует"), std::string::npos) << box.text;
            });
            driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& box) {
                EXPECT_EQ(box.text, "В процессе исполнения возникли ошибки. Репозиторий Quor "
                                    "не был создан.");
            });
        }
        // The task answers 1 for a repository made and 2 for a failed creation.
        EXPECT_EQ(quorstudio::RunCreateRepositoryTask(), succeed ? 1 : 2);
    }
    EXPECT_EQ(Exists(name), "1");
    EXPECT_NE(testsupport::ReadFile(Path("odbc.ini")).find("[DialogRepository]"), std::string::npos);
    EXPECT_EQ(GetPrivateProfileStringPP("REPOSITORY", "DATABASE", "?"), name);
    // The own script's path was typed but its check was clear, so an empty value is kept, whereas
    // the checked extra script keeps its path.
    EXPECT_EQ(GetPrivateProfileStringPP("REPOSITORY", "DBSCRIPT", "?"), "");
    EXPECT_EQ(GetPrivateProfileStringPP("REPOSITORY", "POSTSCRIPT", "?"), Path("extra.sql"));
    EXPECT_EQ(GetPrivateProfileStringPP("REPOSITORY", "DRIVER", "?"), "PostgreSQL ANSI");
    // The default comes back, which shows that the password is not written to the profile.
    EXPECT_EQ(GetPrivateProfileStringPP("REPOSITORY", "PWD", "none"), "none");
    EXPECT_EQ(quorstudio::CreateRepositoryTarget(), Path("odbc.ini"));
}

TEST_F(CreationDialog, TheLoginDialogsButtonRunsTheTaskAndOffersTheNewDataSource)
{
    quorstudio::RegisterAdministratorTasks();
    quordata::LoginDrivers drivers;
    CDesignerLoginDlg login(nullptr, "CONNECT", drivers.Names(), drivers.Count());
    testsupport::ModalDriver driver;
    driver.HandleDialog<CDesignerLoginDlg>([&](CDesignerLoginDlg& dialog) {
        ASSERT_NE(dialog.CreateButton(), nullptr);
        EXPECT_EQ(dialog.CreateButton()->text(), QStringLiteral("Создать..."));
        EXPECT_EQ(dialog.CreateButton()->y(), dialog.GetDlgItem(IDOK)->y());
        auto* sources = dialog.findChild<QComboBox*>();
        ASSERT_NE(sources, nullptr);
        EXPECT_EQ(sources->findText(QStringLiteral("Made")), -1);
        // Registered before OnCreate is called, because that call runs the inner dialog modally
        // and returns only after it has closed. The login dialog must be hidden in the meantime.
        driver.HandleDialog<CDlgCreateRepository>([&](CDlgCreateRepository& creation) {
            EXPECT_FALSE(dialog.isVisible());
            // What a creation leaves: a new system data source.
            std::string message;
            EXPECT_TRUE(admin::WriteSystemDataSource("Made", request, message)) << message;
            // The data source is written by hand and the dialog then cancelled, so the list is
            // shown to be read anew whatever the task's outcome.
            creation.SendCommand(IDCANCEL);
        });
        dialog.OnCreate();
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_NE(sources->findText(QStringLiteral("Made")), -1);
        // A name that nobody registered stays absent, so the match above comes from the list's
        // content.
        EXPECT_EQ(sources->findText(QStringLiteral("Elsewhere")), -1);
        dialog.SendCommand(IDCANCEL);
    });
    EXPECT_EQ(login.DoModal(), IDCANCEL);
}

}
