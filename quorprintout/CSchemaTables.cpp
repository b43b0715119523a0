// The schema look-up of report tables.
#include <quorprintout/CSchemaTables.h>

#include <odbc/CFieldExchange.h>

// Looks up the schema of a table or view by name. The caller sets m_strTableName before Open and
// reads m_strTableSchema unless the recordset is at its end.
CSchemaTables::CSchemaTables(CDatabase* database) : CRecordset(database)
{
    // Both counts must match the RFX calls in DoFieldExchange: one output column, and one
    // parameter for the query's question mark.
    m_nFields = 1;
    m_nParams = 1;
}

CSchemaTables::~CSchemaTables() = default;

std::string CSchemaTables::GetDefaultSQL()
{
    return "SELECT IsNULL([s].[name],'DBO') AS [TABLE_SCHEMA] FROM sys.objects o JOIN "
           "sys.schemas s ON o.schema_id=s.schema_id WHERE o.[type] IN ('V','U') AND "
           "s.[name]=IsNULL((SELECT dp.[default_schema_name] FROM sys.database_principals dp "
           "WHERE dp.[name]=CURRENT_USER),'DBO') AND o.[name]=?";
}

std::string CSchemaTables::GetDefaultConnect()
{
    return {};
}

void CSchemaTables::DoFieldExchange(CFieldExchange* pFX)
{
    pFX->SetFieldType(CFieldExchange::outputColumn);
    RFX_Text(pFX, "[TABLE_SCHEMA]", m_strTableSchema, 255, SQL_VARCHAR);
    pFX->SetFieldType(CFieldExchange::inputParam);
    RFX_Text(pFX, "[TABLE_NAME]", m_strTableName, 255, SQL_VARCHAR);
}
