// The schema, type, table, key and index scripts of the fixture, split into batches and
// run through the T-SQL layer on an empty database, recreate the same columns, keys and
// indexes, compared through PostgreSQL's catalog on both databases.
#include <scripts/CScriptUnloader.h>

#include "ScriptTestSchema.h"

#include <quordata/SqlTextTools.h>

#include <odbc/CDBException.h>
#include <odbc/CRecordset.h>

#include <testing/ModalDriver.h>
#include <testing/TestDatabase.h>
#include <testing/TestEnvironment.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using scriptstest::ReadFile;
using scriptstest::ScriptDatabaseTest;

// Every column of the two schemas but the stored scripts' own table: type, length,
// nullability, identity with its start and step, collation (a text column without one
// takes the layer's default "ci").
constexpr const char* ColumnsQuery =
    "SELECT string_agg(concat_ws(' ', table_schema, table_name, column_name, "
    "coalesce(domain_schema || '.' || domain_name, data_type), character_maximum_length, "
    "numeric_precision, numeric_scale, is_nullable, is_identity, identity_start, "
    "identity_increment, CASE WHEN character_maximum_length IS NOT NULL OR data_type = "
    "'text' THEN coalesce(collation_name, 'ci') END), E'\\n' ORDER BY table_schema, "
    "table_name, ordinal_position) FROM information_schema.columns WHERE table_schema IN "
    "('dbo', 'sales') AND table_name <> 'quor_tablescripts' AND (table_schema, table_name) "
    "IN (SELECT table_schema, table_name FROM information_schema.tables WHERE table_type = "
    "'BASE TABLE')";

// Every index of the two schemas: its definition, with the name left out for a primary
// key (the scripts name none), and its storage options.
constexpr const char* IndexesQuery =
    "SELECT string_agg(concat_ws(' ', CASE WHEN x.indisprimary THEN 'primary ' || "
    "regexp_replace(pg_get_indexdef(x.indexrelid), 'INDEX \\S+ ON', 'INDEX ON') ELSE "
    "pg_get_indexdef(x.indexrelid) END, array_to_string(i.reloptions, ',')), E'\\n' "
    "ORDER BY n.nspname, t.relname, x.indisprimary DESC, i.relname) FROM pg_index x JOIN "
    "pg_class i ON i.oid = x.indexrelid JOIN pg_class t ON t.oid = x.indrelid JOIN "
    "pg_namespace n ON n.oid = t.relnamespace WHERE n.nspname IN ('dbo', 'sales') AND "
    "t.relname <> 'quor_tablescripts'";

class RecreateTest : public ScriptDatabaseTest
{
protected:
    void SetUp() override
    {
        ScriptDatabaseTest::SetUp();
        if (HasFatalFailure())
            return;
        m_empty = testsupport::TestDatabaseName() + "_recreated";
        const testsupport::DatabaseServer& server = testsupport::TestDatabaseServer();
        DropEmpty();
        testsupport::ExecuteOnServer("postgres", "CREATE DATABASE \"" + m_empty
                                                     + "\" TEMPLATE \"" + server.templateName
                                                     + "\"");
        // Settings of a database are not copied with it.
        testsupport::ExecuteOnServer(m_empty, "SELECT tsql.apply_database_settings()");
    }
    void TearDown() override
    {
        m_target.Close();
        if (!m_empty.empty())
            DropEmpty();
    }
    void DropEmpty()
    {
        testsupport::ExecuteOnServer("postgres",
                                     "DROP DATABASE IF EXISTS \"" + m_empty + "\" WITH (FORCE)");
    }
    // The kind's file of the unload, split as the system splits a script.
    std::vector<std::string> Batches(eSqlTypeObjects kind)
    {
        std::vector<std::string> batches;
        const std::string text =
            ReadFile(fs::path(m_folder.Path()) / CScriptUnloader::DefaultFileName(kind));
        GetBatchsFromString(text.c_str(), batches);
        return batches;
    }
    void RunOnTarget(const std::vector<std::string>& batches)
    {
        for (const std::string& batch : batches) {
            SCOPED_TRACE(batch);
            try {
                m_target.ExecuteSQL(batch.c_str());
            } catch (const CDBException& error) {
                ADD_FAILURE() << error.GetErrorMessage();
            }
        }
    }

    std::string m_empty;
    CDatabaseEx m_target;
    testsupport::TemporaryFolder m_folder{"recreate"};
};

TEST_F(RecreateTest, TheTableKeyAndIndexScriptsRecreateTheSchema)
{
    // The layer refuses computed columns (PostgreSQL needs the type of their value, which
    // the catalog's definition does not give), so the recreated schema goes without them.
    Run("ALTER TABLE dbo.orders DROP COLUMN total, DROP COLUMN label");
    {
        testsupport::ModalDriver driver;
        CScriptUnloader unloader(m_db, nullptr, m_folder.Path().c_str());
        for (eSqlTypeObjects kind :
             {eSqlSchemas, eSqlUserTypes, eSqlTables, eSqlPrimaryKeys, eSqlIndexes}) {
            unloader.m_options.kinds[kind].selected = 1;
            unloader.m_options.kinds[kind].fileName = CScriptUnloader::DefaultFileName(kind);
        }
        unloader.ExecScriptData();
    }

    const testsupport::DatabaseServer& server = testsupport::TestDatabaseServer();
    ASSERT_TRUE(m_target.OpenEx(testsupport::ServerConnectString(m_empty, server.login,
                                                                 server.password)
                                    .c_str()));
    RunOnTarget(Batches(eSqlSchemas));
    RunOnTarget(Batches(eSqlUserTypes));
    // The table script stores each table's definition; running the stored ones makes them.
    m_target.ExecuteSQL("CREATE TABLE dbo.quor_TableScripts (NameSchema sysname NOT NULL, "
                        "NameTable sysname NOT NULL, Script varchar(max) NOT NULL)");
    RunOnTarget(Batches(eSqlTables));
    std::vector<std::string> tables;
    {
        CRecordset scripts(&m_target);
        scripts.Open(CRecordset::forwardOnly,
                     "SELECT Script FROM dbo.quor_TableScripts ORDER BY NameSchema, NameTable",
                     CRecordset::readOnly);
        for (; !scripts.IsEOF(); scripts.MoveNext()) {
            std::string script;
            scripts.GetFieldValue(static_cast<short>(0), script);
            tables.push_back(script);
        }
    }
    ASSERT_EQ(tables.size(), 4u);
    RunOnTarget(tables);
    RunOnTarget(Batches(eSqlPrimaryKeys));
    RunOnTarget(Batches(eSqlIndexes));

    const std::string source = testsupport::TestDatabaseName();
    const std::string columns = testsupport::QueryOnServer(source, ColumnsQuery);
    EXPECT_NE(columns.find("dbo orders id integer 32 0 NO YES 100 10"), std::string::npos)
        << columns;
    EXPECT_EQ(testsupport::QueryOnServer(m_empty, ColumnsQuery), columns);
    const std::string indexes = testsupport::QueryOnServer(source, IndexesQuery);
    EXPECT_NE(indexes.find("fillfactor=90"), std::string::npos) << indexes;
    EXPECT_EQ(testsupport::QueryOnServer(m_empty, IndexesQuery), indexes);
}

}
