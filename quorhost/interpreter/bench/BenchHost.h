// The runtime host of the interpreter's database benchmarks: the system variables and one
// connection on the benchmark's database.
#pragma once
#include <interpreter/aAlias.h>
#include <interpreter/sRuntimeHost.h>
#include <interpreter/sSqlManager.h>

#include <odbc/Statement.h>

#include <testing/TestDatabase.h>
#include <testing/TestEnvironment.h>

#include <memory>

struct BenchHost : sRuntimeHost
{
    BenchHost()
    {
        static const char* const SystemNames[sRuntimeHost::SystemVariableCount] = {
            "SQL_CODE",  "_RESULT",     "_SEEK",       "_DLL_RETURN", "_STRERROR", "_LETMASK",
            "_OPENTYPE", "_HINTBROWSER", "_HINTDIALOG", "_HINTEDIT",   "_SQLOPTION", "_VER_APP",
            "_VER_RUNTIME", "_VER_SQL", "_VERSION",    "_SERVER",     "_COLLATESTR", "_MENUITEM",
            "_JJ",
        };
        testsupport::InitTestEnvironment();
        for (const char* name : SystemNames)
            FixedVariables().Add(std::make_unique<aAlias>("", name, AliasString, nullptr));
        connection.OpenEx(testsupport::TestConnectString("QuorBench").c_str(), 0, true);
        SetFirstConnect(&connection);
    }
    // Runs a PostgreSQL text on the connection.
    void Setup(const char* sql)
    {
        connection.WorkingStatement().ExecuteDirect(sql, odbc::TextDialect::Native);
        connection.WorkingStatement().CloseCursor();
    }
    sSqlManager connection;
};
