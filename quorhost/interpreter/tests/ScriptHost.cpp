// The host of the script tests.
#include "ScriptHost.h"

#include <stockroom/BRProcForm.h>
#include <stockroom/BRType.h>
#include <testing/ModalDriver.h>
#include <testing/TestDatabase.h>
#include <ui/MessageBoxStyles.h>

#include <gtest/gtest.h>

// Builds a working runtime for script tests: two connections on the test database, a resource
// manager on the second, and freshly made system variables. Scripts run on main, while stored
// procedures are saved and loaded through resources. The settings are statics that outlive a host,
// so they are reset both on construction and on destruction. Table preparation and the value
// checks go through testsupport instead, apart from both connections.
ScriptHost::ScriptHost()
{
    ResetSettings();
    Reset();
    // A constructor cannot use the fatal ASSERT macros of gtest, so a failed open is reported and
    // construction goes on.
    EXPECT_EQ(main.OpenEx(testsupport::TestConnectString().c_str(), 0, false), 1);
    SetFirstConnect(&main);
    // The repository connection takes its attributes from main and is opened like it, so main has
    // to be open first.
    repository.SetAttributes("repository", main);
    EXPECT_EQ(repository.OpenLikeMe(main, 2), 1);
    SetResourceConnect(&repository);
    SetThreadConnect(&repository);
    resources.Init(&repository, 0, 0, 0, 0);
    resources.SetExtSegmentStatus(0);
    resources.SetUserPermitionsStatus(0);
}

void ScriptHost::Reset()
{
    // The array size is fixed by SystemVariableCount: a surplus name does not compile, and a
    // missing one leaves a null pointer that the loop below would hand to aAlias.
    static const char* const SystemNames[SystemVariableCount] = {
        "SQL_CODE",     "_RESULT",  "_SEEK",     "_DLL_RETURN", "_STRERROR",  "_LETMASK",
        "_OPENTYPE",    "_HINTBROWSER", "_HINTDIALOG", "_HINTEDIT", "_SQLOPTION", "_VER_APP",
        "_VER_RUNTIME", "_VER_SQL", "_VERSION",  "_SERVER",     "_COLLATESTR", "_MENUITEM",
        "_JJ",
    };
    // Emptying comes before the refill, because the system variables live in FixedVariables along
    // with whatever a script left there.
    Queries().shutDown();
    FixedVariables().shutDown();
    RuntimeProcedures().shutDown();
    for (const char* name : SystemNames)
        FixedVariables().Add(std::make_unique<aAlias>("", name, AliasString, nullptr));
    ClearDebug();
}

ScriptHost::~ScriptHost()
{
    ResetSettings();
}

void ScriptHost::ResetSettings()
{
    s_language = 1;
    m_trace = 0;
    m_flags = 0;
    s_setup = 0;
    m_timeout = 15;
    s_lockTimeout = 5;
    s_wait_interval = 0;
    s_configured_wait_interval = 0;
}

int ScriptHost::Run(std::string_view script)
{
    // The copy gives sqlPrepare a writable, null-terminated buffer, neither of which a string_view
    // promises.
    std::string text(script);
    return main.sqlPrepare(text.data(), true);
}

std::string ScriptHost::Text(const char* name)
{
    const char* text = GetText(name, nullptr);
    return text ? text : "(none)";
}

long ScriptHost::SqlCode()
{
    const aAlias* code = GetaAlias("SQL_CODE", nullptr);
    // A missing SQL_CODE variable reads as 0, the same as a stored 0.
    long value = 0;
    if (code)
        *code >> value;
    return value;
}

void ScriptHost::SaveProcedure(const char* name, const char* text)
{
    BRProcForm form;
    form.m_objectType = BRTypeProc;
    form.m_objectName = name;
    form.m_scriptText = text;
    // A failed ASSERT leaves only this function; the calling test runs on without the procedure.
    ASSERT_EQ(resources.SaveResource(form), RM_OK);
}

// On failure the caller's text stays untouched. The flag for removing blanks is ignored, so the
// script comes back as it was loaded.
bool ScriptHost::LoadStoredProcedure(const char* name, bool, std::string& text)
{
    BRProcForm form;
    if (resources.LoadResource(BRTypeProc, name, form) != RM_OK)
        return false;
    text = form.m_scriptText;
    return true;
}

void ScriptHost::ForgetStoredProcedure(const char* name)
{
    resources.ClearCach(BRTypeProc, name);
}

bool ScriptHost::RequestLogin(LoginRequest& request)
{
    // Recorded before the answer overwrites the request. Each answer serves once: with two queued,
    // a third request returns false.
    loginsAsked.push_back(request);
    if (logins.empty())
        return false;
    request = logins.front();
    logins.erase(logins.begin());
    return true;
}

void ScriptHost::PrepareTables()
{
    // The table may remain from an earlier test, in which case CREATE does nothing and TRUNCATE
    // empties it.
    Outside("CREATE TABLE IF NOT EXISTS dbo.script_items (id integer PRIMARY KEY, name "
            "varchar(40) COLLATE ci); TRUNCATE dbo.script_items; DELETE FROM dbo.x$error; "
            "DELETE FROM dbo.xobjects WHERE id_objecttype = 4");
}

void ScriptHost::Outside(std::string_view sql)
{
    testsupport::ExecuteOnServer(testsupport::TestDatabaseName(), sql);
}

std::string ScriptHost::OutsideValue(std::string_view sql)
{
    return testsupport::QueryOnServer(testsupport::TestDatabaseName(), sql);
}

std::string ScriptHost::Item(int id)
{
    // The aggregate max yields one row even when no id matches, and coalesce turns its null into
    // the marker. A row whose name is null therefore reads as "(no row)" too.
    return OutsideValue("SELECT coalesce(max(name), '(no row)') FROM dbo.script_items WHERE id = "
                        + std::to_string(id));
}

std::string ScriptHost::RunFailing(const char* script, int result)
{
    testsupport::ModalDriver driver;
    std::string shown;
    driver.AnswerMessageBox(IDOK, [&shown](const ui::MessageBoxRequest& box) {
        shown = box.text;
    });
    EXPECT_EQ(Run(script), result) << script;
    return shown;
}

bool ScriptHost::Traced(std::string_view text) const
{
    // Matches any part of a line, case-sensitively. An empty text is found as soon as there is one
    // trace line.
    for (const std::string& line : TraceLines())
        if (line.find(text) != std::string::npos)
            return true;
    return false;
}
