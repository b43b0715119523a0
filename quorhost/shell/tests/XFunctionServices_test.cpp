// The built-ins that reach outside the script on a repository clone: UTIL's texts and the
// connection's data without its password, the named counter from two connections and two
// threads, LOGIN's named connections, and the permission library's options and role objects.
#include "ShellApp.h"

#include <interpreter/aAlias.h>
#include <interpreter/sException.h>
#include <interpreter/sSqlManager.h>
#include <shell/CRunCommandLineInfo.h>
#include <shell/CXFuncRecognizer.h>
#include <shell/sSqlManagerArray.h>
#include <shell/sXFunction.h>
#include <gatehouse/CPRoleManager.h>
#include <gatehouse/HostServices.h>
#include <interpreter/sFieldsManager.h>
#include <interpreter/sTable.h>
#include <quorcore/TData.h>
#include <stockroom/BRZScriptForm.h>

#include <QDate>
#include <testing/DatabaseQuery.h>
#include <testing/ModalDriver.h>
#include <testing/TestDatabase.h>
#include <ui/MessageBoxStyles.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

class XServices : public testing::Test
{
protected:
    // The built-ins are registered before any test asks GetxFunction for one. The connection is
    // borrowed from the application.
    void SetUp() override
    {
        app.DoInit_xFunction();
        connection = app.GetFirstConnect();
    }

    // Gives one code for both ways a built-in can refuse: the returned value, or the m_code of a
    // thrown sException. The exception is caught before ModeOff, so the connection's mode is
    // restored after a refusal too. The value is cleared first, so an empty result cannot be
    // hidden by text from an earlier call. Without a connection in the last parameter the call
    // runs on the fixture's own.
    std::int32_t Call(const char* family, std::string text, std::string& value,
                      sSqlManager* on = nullptr)
    {
        sSqlManager* target = on ? on : connection;
        const std::uint32_t before = target->ModeOn(sSqlManager::IntoFunctionBit);
        value.clear();
        std::int32_t code = 0;
        try {
            code = sRuntimeHost::GetxFunction(family)(target, text.data(), &value, nullptr,
                                                      sRuntimeHost::ValueCallback);
        } catch (sException& error) {
            code = error.m_code;
        }
        target->ModeOff(sSqlManager::IntoFunctionBit, before);
        return code;
    }
    // For calls that must return 0; a test that expects another code uses Call. The check is an
    // EXPECT because an ASSERT cannot be used in a function that returns a value, so the value is
    // handed back even after a failure.
    std::string Value(const char* family, const std::string& text, sSqlManager* on = nullptr)
    {
        std::string value;
        EXPECT_EQ(Call(family, text, value, on), 0) << text;
        return value;
    }

    ShellApp app;
    sSqlManager* connection = nullptr;
};

TEST_F(XServices, UtilTextsAndNulls)
{
    struct Case
    {
        const char* call;
        const char* value;
    };
    // In the IsNull and NVL rows the words "empty" and "set" are plain texts. The second parameter
    // is given when the variable is missing or blank; otherwise the third is given, or the
    // variable's own value if there is no third. XFVALUE thus gives "held" with two parameters and
    // "set" with three, and XFBLANK counts as null although it exists.
    const Case cases[] = {
        {"Upper 'абв abc'", "АБВ ABC"},
        {"Lower 'АБВ ABC'", "абв abc"},
        {"FirstUpper 'иВАН'", "Иван"},
        {"IsNull nosuch, empty", "empty"},
        {"IsNull , empty", "empty"},
        {"IsNull XFVALUE, empty", "held"},
        {"IsNull XFVALUE, empty, set", "set"},
        {"NVL XFBLANK, empty, set", "empty"},
    };
    // The value comes first and the name second. Both variables must be in place before the loop
    // below.
    app.FixedVariables().Add(std::make_unique<aAlias>("held", "XFVALUE", nullptr));
    app.FixedVariables().Add(std::make_unique<aAlias>("", "XFBLANK", nullptr));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        EXPECT_EQ(Value("UTIL", c.call), c.value);
    }
    // The OEM code page there and back gives the text as it was.
    const std::string oem = Value("UTIL", "AnsiToOem 'Привет'");
    // Shows that the first conversion changed the text; otherwise two conversions that do nothing
    // would pass the round trip.
    EXPECT_NE(oem, "Привет");
    EXPECT_EQ(Value("UTIL", "OemToANSI '" + oem + "'"), "Привет");
}

TEST_F(XServices, CmdLineReadsTheArgumentsWithThePasswordBlanked)
{
    // The arguments are named strings because argv needs writable pointers that stay valid through
    // the parsing.
    std::string program = "QuorHost", module = "-M:DEMO", password = "-P:тайна", user = "-U:clerk",
                debug = "-X";
    char* argv[] = {program.data(), module.data(), password.data(), user.data(), debug.data()};
    CRunCommandLineInfo info;
    info.ParseCommandLine(5, argv);
    app.ApplyCommandLine(info);
    struct Case
    {
        const char* call;
        const char* value;
    };
    // A switch with a value gives the value, a bare switch its own letter, and an absent switch or
    // a call without a letter gives nothing. The password switch was passed, yet it reads like an
    // absent one.
    const Case cases[] = {
        {"CmdLine M", "DEMO"}, {"CmdLine U", "clerk"}, {"CmdLine P", ""},
        {"CmdLine X", "X"},    {"CmdLine Z", ""},      {"CmdLine", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        EXPECT_EQ(Value("UTIL", c.call), c.value);
    }
    for (const std::string& argument : app.CommandLineArguments())
        EXPECT_EQ(argument.find("тайна"), std::string::npos) << argument;
}

TEST_F(XServices, NoPasswordLeavesTheConnectionsData)
{
    // This password differs from the one the connection was opened with, so the checks below look
    // for both.
    connection->SetPassword("тайна-42");
    // The bit is raised for the checks that follow and taken down again before the last one.
    app.m_flags |= 0x40;
    app.ClearDebug();
    // The mask has four characters while the password has eight, so its length is not a copy of
    // the password's.
    EXPECT_EQ(Value("UTIL", "PWD"), "****");
    const std::string connect = Value("UTIL", "Connect");
    const std::string dsq = Value("UTIL", "DSQ");
    // The key itself must be there; a text without any password field would pass the searches
    // below without proving anything.
    EXPECT_NE(connect.find("PWD="), std::string::npos) << connect;
    for (const std::string& text : {connect, dsq}) {
        EXPECT_EQ(text.find(testsupport::TestDatabasePassword()), std::string::npos) << text;
        EXPECT_EQ(text.find("тайна-42"), std::string::npos) << text;
    }
    // The setter takes the value and says nothing of it, in the trace neither.
    std::string value;
    // The setter runs as a whole script line through sqlPrepare, not through Call, so the
    // statement itself takes the path a script takes. The buffer is a named string because
    // sqlPrepare gets a writable pointer.
    std::string script = "EXECUTE xUTIL(PWD новый-пароль)";
    EXPECT_EQ(connection->sqlPrepare(script.data(), true), 0);
    EXPECT_EQ(connection->GetPassword(), "новый-пароль");
    for (const std::string& line : app.TraceLines())
        EXPECT_EQ(line.find("новый-пароль"), std::string::npos) << line;
    app.m_flags &= ~0x40u;

    connection->SetPassword("");
    // An empty password gives an empty text, not the mask, so a caller can tell that none is set.
    EXPECT_EQ(Value("UTIL", "PWD"), "");
}

TEST_F(XServices, AutoIncGivesEveryNumberOnceFromTwoConnectionsAndThreads)
{
    // Both the rows and the cached blocks have to go: a block left in the cache would hand out
    // numbers of the deleted counter.
    ShellApp::Outside("DELETE FROM dbo.xautoinc WHERE name LIKE 'xf_%'");
    sXFunction::ForgetAutoInc();
    sSqlManager* second = app.GetNewSqlManager();
    second->SetName("second");
    ASSERT_EQ(second->OpenEx(testsupport::TestConnectString().c_str(), 0, false), 1);

    constexpr int PerThread = 1000;
    // Each thread writes to a vector of its own, so the vectors need no lock.
    std::vector<std::int32_t> numbers[2];
    std::thread threads[2];
    sSqlManager* connections[2] = {connection, second};
    for (int t = 0; t < 2; ++t)
        threads[t] = std::thread([&, t] {
            // The thread's index is captured by value, because the loop variable changes while the
            // thread runs. The rest is captured by reference and outlives the threads, which are
            // joined below.
            for (int i = 0; i < PerThread; ++i)
                numbers[t].push_back(sXFunction::GetAutoInc(*connections[t], "xf_orders, 100"));
        });
    for (std::thread& thread : threads)
        thread.join();
    std::set<std::int32_t> seen(numbers[0].begin(), numbers[0].end());
    seen.insert(numbers[1].begin(), numbers[1].end());
    // A set drops duplicates, so 2000 numbers drawn must leave 2000 entries.
    EXPECT_EQ(seen.size(), 2u * PerThread) << "a number was given twice";
    // One server call per block of 100: the counter stands exactly at what was handed out.
    EXPECT_EQ(ShellApp::OutsideValue("SELECT lastvalue FROM dbo.xautoinc WHERE name = 'xf_orders'"),
              std::to_string(2 * PerThread));

    // Another program (an empty cache) goes on after the blocks taken.
    sXFunction::ForgetAutoInc();
    // The stored value was 2000, so the first number of the next block is 2001, whatever the new
    // block size.
    EXPECT_EQ(sXFunction::GetAutoInc(*second, "xf_orders, 10"), 2 * PerThread + 1);

    // A negative base gives -1 and leaves the cache as it was.
    ShellApp::Outside("INSERT INTO dbo.xautoinc VALUES ('xf_negative', -500)");
    // The second call shows that the first left nothing behind in the cache that would be handed
    // out as a number.
    EXPECT_EQ(sXFunction::GetAutoInc(*connection, "xf_negative, 10"), -1);
    EXPECT_EQ(sXFunction::GetAutoInc(*connection, "xf_negative, 10"), -1);
    // The cache is static and would otherwise carry this test's blocks into the next one.
    sXFunction::ForgetAutoInc();
}

TEST_F(XServices, LoginOpensNamedConnectionsAndTheirRoleObjectsEndWithThem)
{
    // Asks the server itself, so a connection that left the list but stayed open would still be
    // seen. The counts are compared as a difference, which leaves out the sessions already there.
    const auto sessions = [] {
        return ShellApp::OutsideValue("SELECT count(*) FROM pg_stat_activity WHERE datname = '"
                                      + testsupport::TestDatabaseName() + "'");
    };
    const int before = app.Connections().GetSize();
    const std::string sessionsBefore = sessions();
    std::string value;
    // Opening reports its -105 as the return code, while closing below returns 0 and gives -104 as
    // the value.
    EXPECT_EQ(Call("LOGIN", "@xfsecond (" + testsupport::TestConnectString("xfsecond") + ")",
                   value),
              -105);
    sSqlManager* second = app.GetConnect("xfsecond");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(app.Connections().GetSize(), before + 1);
    EXPECT_EQ(std::stoi(sessions()), std::stoi(sessionsBefore) + 1);

    // A wrong password opens nothing and leaves nothing in the list.
    std::string wrong = testsupport::TestConnectString("xfwrong");
    // Swaps the password and keeps the rest: "A=1;PWD=abc;B=2" becomes
    // "A=1;PWD=not-the-password;B=2". The second search starts one character later to pass the
    // semicolon in front of PWD. The connect string must have another semicolon after the
    // password, or substr throws.
    const std::size_t pwd = wrong.find(";PWD=");
    wrong = wrong.substr(0, pwd) + ";PWD=not-the-password"
            + wrong.substr(wrong.find(';', pwd + 1));
    {
        // The server's refusal is shown, without the password.
        testsupport::ModalDriver driver;
        driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& box) {
            EXPECT_EQ(box.text.find("not-the-password"), std::string::npos) << box.text;
        });
        EXPECT_EQ(Call("LOGIN", "@xfwrong (" + wrong + ")", value), 8073);
    }
    EXPECT_EQ(app.GetConnect("xfwrong"), nullptr);
    // Still one more than at the start: xfsecond stays in the list and the refused connection is
    // not in it.
    EXPECT_EQ(app.Connections().GetSize(), before + 1);

    // A role object of the named connection goes when LOGIN closes it.
    const std::string handle = Value("PROLE", "OBJ_CREATE", second);
    // The object was created on the second connection, which is what ties its life to that
    // connection.
    ASSERT_NE(app.RoleManager().Find(std::stoi(handle)), nullptr);
    // The pointer to the second connection is not used after this; the checks go by name and
    // handle.
    EXPECT_EQ(Value("LOGIN", "Close xfsecond"), "-104");
    EXPECT_EQ(app.GetConnect("xfsecond"), nullptr);
    EXPECT_EQ(app.RoleManager().Find(std::stoi(handle)), nullptr);
    std::string shown;
    {
        testsupport::ModalDriver driver;
        driver.AnswerMessageBox(IDOK, [&shown](const ui::MessageBoxRequest& box) {
            shown = box.text;
        });
        // The old handle is tried from the fixture's connection. The call itself still returns 0,
        // so the refusal shows only in the box.
        Value("PROLE", "ROLE_GET_STATUS, " + handle + ", r");
    }
    EXPECT_EQ(shown, "Функция ROLE_GET_STATUS. Неверный дескриптор " + handle + "!");
}

TEST_F(XServices, PermissionOptionsAndRolesReachTheLibrary)
{
    // The setting found here is put back after the checks.
    const std::string trace = Value("PERMISSIONS", "GET_OPTIONS_TRACE");
    // The order matters: the loop ends with "0", and the check after the wrong call expects to
    // find that value.
    for (const char* flag : {"1", "0"}) {
        Value("PERMISSIONS", std::string("SET_OPTIONS_TRACE, ") + flag);
        EXPECT_EQ(Value("PERMISSIONS", "GET_OPTIONS_TRACE"), flag);
        Value("PERMISSIONS", std::string("SET_OPTIONS_MSG, ") + flag);
        EXPECT_EQ(Value("PERMISSIONS", "GET_OPTIONS_MSG"), flag);
    }
    // A wrong parameter count shows its box and changes nothing.
    {
        testsupport::ModalDriver driver;
        driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& box) {
            EXPECT_EQ(box.text, "Функция GET_OPTIONS_TRACE. Количество параметорв неверно!");
        });
        // One parameter too many for a getter gives the box and an empty value.
        EXPECT_EQ(Value("PERMISSIONS", "GET_OPTIONS_TRACE, 1"), "");
    }
    EXPECT_EQ(Value("PERMISSIONS", "GET_OPTIONS_TRACE"), "0");
    Value("PERMISSIONS", "SET_OPTIONS_TRACE, " + trace);

    // An application role made and dropped whole through a role object.
    const std::string role = "xf_role_" + testsupport::TestDatabaseName();
    const std::string handle = Value("PROLE", "OBJ_CREATE");
    Value("PROLE", "SET_MUTE_MODE, " + handle);
    // The error text is asked for only when the comparison fails, since GoogleTest evaluates what
    // is streamed into a check only then.
    EXPECT_EQ(Value("PROLE", "ROLE_CREATE, " + handle + ", " + role), "1")
        << Value("PROLE", "ERR_GET_STRING, " + handle);
    // Both bits must be set: the role exists on the server and is registered in the repository.
    // After the drop the status is 0, so neither half is left behind.
    EXPECT_EQ(Value("PROLE", "ROLE_GET_STATUS, " + handle + ", " + role),
              std::to_string(CPRoleManager::StatusOnServer | CPRoleManager::StatusRegistered));
    EXPECT_EQ(Value("PROLE", "ROLE_GET_DESCR, " + handle + ", " + role), "");
    EXPECT_EQ(Value("PROLE", "ROLE_DROP, " + handle + ", " + role), "1");
    EXPECT_EQ(Value("PROLE", "ROLE_GET_STATUS, " + handle + ", " + role), "0");
    Value("PROLE", "OBJ_DROP, " + handle);
}

// ROLE_CREATE's third parameter is the role's password: the calling login enters the role
// with it, and it is kept only as the server's salted hash, in no table anyone reads and in
// no description.
TEST_F(XServices, ARoleCreatedWithAPasswordAdmitsItsLoginWithItAndKeepsItNowhere)
{
    const std::string role = "xf_pwd_" + testsupport::TestDatabaseName();
    // The apostrophe could end an SQL literal, and the semicolon and brace have a meaning in
    // connect strings. There is no comma, because commas separate the parameters of the call.
    const std::string password = "Ключ'7;}x";
    const std::string handle = Value("PROLE", "OBJ_CREATE");
    Value("PROLE", "SET_MUTE_MODE, " + handle);
    ASSERT_EQ(Value("PROLE", "ROLE_CREATE, " + handle + ", " + role + ", " + password), "1")
        << Value("PROLE", "ERR_GET_STRING, " + handle);
    EXPECT_EQ(Value("PROLE", "ROLE_GET_DESCR, " + handle + ", " + role), "");
    const std::string login = testsupport::QueryValue(*connection, "SELECT SUSER_SNAME()");
    // The login that created the role is already a member of it, with no separate call to add it.
    EXPECT_EQ(Value("PROLE", "USER_IS_MEMBER, " + handle + ", " + role + ", " + login), "1");
    // No byte of it in the repository's tables of roles, nor anywhere the layer keeps it.
    for (const char* held :
         {"SELECT coalesce(string_agg(rolename || '|' || coalesce(roledescription, ''), ','), '') "
          "FROM dbo.xpriviledgedroles",
          "SELECT coalesce(string_agg(rolename || '|' || login || '|' || hash, ','), '') "
          "FROM dbo.xlogins_roles",
          "SELECT coalesce(string_agg(role_name || '|' || password_hash, ','), '') "
          "FROM tsql.role_login_passwords"}) {
        SCOPED_TRACE(held);
        const std::string text = ShellApp::OutsideValue(held);
        // The role must be found in each table; an empty result would pass the searches for the
        // password without proving anything.
        EXPECT_NE(text.find(role), std::string::npos) << text;
        // The parts before and after the apostrophe are searched for as well, because a copy
        // stored with the apostrophe doubled would not match the whole password.
        for (const std::string& piece : {password, std::string("Ключ"), std::string("7;}x")})
            EXPECT_EQ(text.find(piece), std::string::npos) << text;
    }

    // The role admits that password, and only it, on a connection of the same login; the
    // host activates the role there as the runtime does.
    auto other = std::make_unique<sSqlManager>(*connection, nullptr);
    ASSERT_EQ(other->OpenLikeMe(*connection, 2), 1);
    // The handler stays installed after this test unless it is replaced, so the previous one is
    // kept. This one answers 1 only for an activation that the second connection carried out, and
    // 0 for any other command.
    const gatehouse::PrivRoleHandler previous = gatehouse::SetPrivRoleHandler(
        [&other](std::uint32_t command, const TAppRole& request) {
            return command == gatehouse::PrivRoleActivate && other->SetAppRole(request.m_roleName)
                       ? 1
                       : 0;
        });
    const std::string otherHandle = Value("PROLE", "OBJ_CREATE", other.get());
    Value("PROLE", "SET_MUTE_MODE, " + otherHandle, other.get());
    // The wrong password is the beginning of the right one, so a comparison that stopped early
    // would be caught.
    EXPECT_EQ(Value("PROLE", "ROLE_ACTIVATE, " + otherHandle + ", " + role + ", Ключ", other.get()),
              "0");
    EXPECT_EQ(Value("PROLE", "ERR_GET_CODE, " + otherHandle, other.get()),
              std::to_string(CPRoleManager::ErrorPassword));
    EXPECT_EQ(Value("PROLE", "ROLE_ACTIVATE, " + otherHandle + ", " + role + ", " + password,
                    other.get()),
              "1")
        << Value("PROLE", "ERR_GET_STRING, " + otherHandle, other.get());
    // The server confirms that the session now runs as the role; the "1" above is only the
    // library's answer.
    EXPECT_EQ(testsupport::QueryValue(*other, "SELECT current_user"), role);
    // Has to happen before the connection is destroyed, because the handler holds a reference to
    // it.
    gatehouse::SetPrivRoleHandler(previous);
    // Ends the role objects of this connection while it still exists; otherHandle gets no OBJ_DROP
    // of its own.
    app.RoleManager().ConnectionEnds(other.get());
    other.reset();

    EXPECT_EQ(Value("PROLE", "ROLE_DROP, " + handle + ", " + role), "1");
    Value("PROLE", "OBJ_DROP, " + handle);
}

TEST_F(XServices, CopyPermissionsTakesItsEightNumbersToTheLibrary)
{
    // Removes what an earlier run may have left and inserts the rows anew, so bob starts without
    // permissions.
    ShellApp::Outside(
        "DELETE FROM dbo.xuser_permissions WHERE objectname = 'xf_orders'; "
        "DELETE FROM dbo.xobjectuser WHERE objectusername IN ('xf_alice', 'xf_bob'); "
        "DELETE FROM dbo.xobjects WHERE objectname = 'xf_orders'; "
        "INSERT INTO dbo.xobjects (id_objecttype, objectname) VALUES (1, 'xf_orders'); "
        "INSERT INTO dbo.xobjectuser (objectusername) VALUES ('xf_alice'), ('xf_bob')");
    // The database assigns the ids, so they are looked up by name.
    const auto user = [](const char* name) {
        return ShellApp::OutsideValue(
            std::string("SELECT id_objectuser FROM dbo.xobjectuser WHERE objectusername = '")
            + name + "'");
    };
    const std::string alice = user("xf_alice"), bob = user("xf_bob");
    ShellApp::Outside("INSERT INTO dbo.xuser_permissions SELECT " + alice
                      + ", id_permission, 'xf_orders' FROM dbo.xpermissions WHERE "
                        "id_objecttype = 1 AND id_permissiontype = 4");
    // Own set, replacing, from user alice (kind 0) to user bob (kind 0).
    {
        // The copy opens a box, which is answered with OK so that the call can go on.
        testsupport::ModalDriver driver;
        driver.AnswerMessageBox(IDOK);
        EXPECT_EQ(Value("PERMISSIONS",
                        "COPY_PERMISSIONS, 0, 0, 0, 0, " + alice + ", 0, " + bob + ", 0"),
                  "1");
    }
    // The join turns the permission id, which may differ between databases, into its object type
    // and permission type. Bob had no rows before, so a single "1/4/xf_orders" can only come from
    // the copy; coalesce turns a missing result into an empty text.
    EXPECT_EQ(ShellApp::OutsideValue("SELECT coalesce(string_agg(p.id_objecttype || '/' || "
                                     "p.id_permissiontype || '/' || r.objectname, ' '), '') "
                                     "FROM dbo.xuser_permissions r JOIN dbo.xpermissions p "
                                     "USING (id_permission) WHERE r.id_objectuser = "
                                     + bob),
              "1/4/xf_orders");
}

TEST_F(XServices, DatesAsSqlLiteralsMasksAndMonthNames)
{
    const std::string today =
        "'" + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")).toStdString() + "'";
    EXPECT_EQ(Value("DATE", "TODAY"), today);
    struct Case
    {
        const char* call;
        const char* value;
    };
    // Without a mask the result is a quoted date and the time is dropped. A mask gives plain text
    // without quotes, and a lone bracket gives a quoted date with its time at zero. Dates are read
    // day first, and 29.02 is valid because 2024 is a leap year.
    const Case cases[] = {
        {"29.02.2024 13:04:05", "'2024-02-29'"},
        {"29.02.2024 13:04:05 %Y/%m/%d %H", "2024/02/29 13"},
        {"05.03.2024 [", "'2024-03-05 00:00:00'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        std::string value;
        const std::int32_t code = Call("DATE", c.call, value);
        EXPECT_EQ(code, 0);
        EXPECT_EQ(value, c.value);
    }
    // A month's name in one of its forms.
    EXPECT_NE(Value("DATE", "05.03.2024 [я]").find("мар"), std::string::npos);
    // CURTIME is the current time, of which only the time part stays.
    const std::string time = Value("DATE", "CURTIME");
    // Ten characters are the two quotes and eight for the time: in '13:04:05' the colons stand at
    // positions 3 and 6.
    EXPECT_TRUE(time.size() == 10 && time[0] == '\'' && time[3] == ':' && time[6] == ':') << time;
    std::string value;
    // This text has the right shape but names a day that does not exist; it gets the same code as
    // a text that is no date.
    EXPECT_EQ(Call("DATE", "30.02.2024", value), 8089);
    EXPECT_EQ(Call("DATE", "bad", value), 8089);
}

TEST_F(XServices, GetIdGivesTheIdentityOfTheRowItInserted)
{
    // In a newly created table these two rows take the ids 1 and 2. The three inserts that follow
    // take 3, 4 and 5, so their order cannot be changed.
    ShellApp::Outside("CREATE TABLE IF NOT EXISTS dbo.xf_ident (id integer GENERATED BY DEFAULT "
                      "AS IDENTITY PRIMARY KEY, name varchar(40)); TRUNCATE dbo.xf_ident; "
                      "INSERT INTO dbo.xf_ident (name) VALUES ('one'), ('two')");
    // A statement of its own: this connection's last identity.
    EXPECT_EQ(Value("GETID", "(INSERT INTO dbo.xf_ident (name) VALUES ('fresh')), 0"), "3");
    EXPECT_EQ(ShellApp::OutsideValue("SELECT name FROM dbo.xf_ident WHERE id = 3"), "fresh");
    // An insert through a named query writes its record; a query that does not read the
    // identity column cannot tell the identity.
    std::string script = "STABLE 2 @n SELECT name FROM dbo.xf_ident WHERE id = 1";
    // Zero and negative codes both count as success here; a positive one is an error.
    ASSERT_LE(connection->sqlPrepare(script.data(), true), 0);
    sFieldsManager* fields = sRuntimeHost::findsFieldsManager("@n");
    ASSERT_NE(fields, nullptr);
    // This query reads only the name, so the name is column 0.
    fields->GetTable()->SetFldText(0, "through the query");
    std::string value;
    // The code reports that the identity is unknown, not that the insert failed: the next check
    // finds the row under id 4.
    EXPECT_EQ(Call("GETID", "_INSERT @n, 0", value), 506);
    EXPECT_EQ(ShellApp::OutsideValue("SELECT name FROM dbo.xf_ident WHERE id = 4"),
              "through the query");
    // With the identity column in the query the new row takes a new identity, not the one
    // of the record it was read from, and the call gives it.
    script = "STABLE 2 @w SELECT id, name FROM dbo.xf_ident WHERE id = 1";
    ASSERT_LE(connection->sqlPrepare(script.data(), true), 0);
    fields = sRuntimeHost::findsFieldsManager("@w");
    ASSERT_NE(fields, nullptr);
    // With id in column 0 the name moves to column 1.
    fields->GetTable()->SetFldText(1, "with its identity");
    EXPECT_EQ(Value("GETID", "_INSERT @w, 0"), "5");
    // Row 1 still holds its old name, so the changed record was inserted as a new row and did not
    // update the one it was read from.
    EXPECT_EQ(ShellApp::OutsideValue("SELECT string_agg(id || ':' || name, ',' ORDER BY id) FROM "
                                     "dbo.xf_ident WHERE id IN (1, 5)"),
              "1:one,5:with its identity");
    // A given id comes back as it is; a one-character statement runs nothing.
    EXPECT_EQ(Value("GETID", "x, 17"), "17");
    // No query of this name was opened, which gives a code of its own, different from the 506
    // above.
    EXPECT_EQ(Call("GETID", "_INSERT @none, 0", value), 8027);
}

// The designer's requests as the application would pass them on.
class DesignerApp : public ShellApp
{
public:
    // Only records the request; the number at the end is the open mode. Nothing is passed on to
    // the base class.
    void RequestDesignerEdit(const TEditObject& object) override
    {
        requests.push_back("edit " + object.m_strObjectName + " "
                           + std::to_string(object.m_nOpenMode));
    }
    void RequestDesignerNew(const TDesignerNewObject& object) override
    {
        requests.push_back("new " + object.m_strObjectName);
    }
    // Kept in the order of the calls, so one comparison checks both the number and the sequence of
    // the requests.
    std::vector<std::string> requests;
};

TEST(XFunctionDesigner, EditZProcAsksToEditAStoredProgramOrToMakeANewOne)
{
    DesignerApp app;
    app.DoInit_xFunction();
    BRZScriptForm form;
    form.m_objectName = "xf_program";
    form.m_zText = "{ return 0; }";
    // The program must be stored before the calls, since that is what separates an edit from a new
    // one.
    app.Save(form);
    // The blanks around the first name are cut before the lookup, so it is found and opened in
    // mode 0. The missing name is passed on for a new program, and a name of blanks asks for a new
    // one without a name.
    for (const char* name : {" xf_program ", "xf_missing", "  "}) {
        std::string text = name;
        std::string value;
        // The requests are the result here, so no value callback is given and the value is not
        // looked at.
        EXPECT_EQ(sRuntimeHost::GetxFunction("EDITZPROC")(app.GetFirstConnect(), text.data(),
                                                          &value, nullptr, nullptr),
                  0);
    }
    EXPECT_EQ(app.requests,
              (std::vector<std::string>{"edit xf_program 0", "new xf_missing", "new "}));
}

}
