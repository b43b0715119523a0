// The application objects of the host's database tests, and reading values back.
#include "HostDatabase.h"

#include <odbc/CDatabase.h>
#include <testing/DatabaseQuery.h>
#include <testing/TestEnvironment.h>
#include <text/Cp1251.h>

namespace zhosttest {

void InstallApplicationObjects(CDatabase& db)
{
    const std::string script = text::Utf8ToCp1251(testsupport::ReadFile(ZTEST_APPLICATION_SQL));
    db.ExecuteSQL(script.c_str(), odbc::TextDialect::Native);
}

std::string Value(CDatabase& db, const std::string& sql)
{
    return testsupport::QueryValue(db, sql, odbc::TextDialect::Native);
}

}
