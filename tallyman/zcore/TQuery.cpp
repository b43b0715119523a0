// The SQL layer's query: preparation through the scanner, binding by address, execution
// by the statement's kind, rows in blocks, column reads, and the error boxes and traces.
#include "TQuery.h"

#include "LongValue.h"
#include "Messages.h"
#include "TDbSession.h"
#include "TSqlScanner.h"
#include "ZLibrary.h"

#include <quordata/CDynamicBulkRecord.h>
#include <quordata/CDynamicRecord.h>
#include <quordata/FatalDBError.h>
#include <quordata/StatementFunctions.h>

#include <odbc/CDBException.h>
#include <odbc/CDatabase.h>
#include <odbc/Statement.h>
#include <text/CaseRules.h>
#include <text/Format.h>

#include <sqlext.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

// Query numbers start at 1000; a query prepared again takes the latest number again.
int g_queryCounter = 1000;
char g_columnName[200];
std::unique_ptr<TQuery> g_supportQuery;

constexpr int DefaultTextLimit = 32740;
constexpr int DefaultMemoLimit = 1023;
constexpr int NumberTextLimit = 199;

bool Tracing()
{
    return (ZLibrary::Instance().z_debug & 0x40) != 0;
}

void HostTrace(const std::string& text)
{
    const ZHostCallbacks& host = ZLibrary::Instance().m_host;
    if (host.trace != nullptr)
        host.trace(text.c_str(), 0);
}

// A parameter whose value is a secret: its value never reaches a trace or a message.
bool IsSecretName(const std::string& name)
{
    const std::string lower = text::ToLower(name);
    for (const char* part : {"pwd", "pass", "парол", "secret", "секрет"})
        if (lower.find(part) != std::string::npos)
            return true;
    return false;
}

bool IsWordCharacter(char c)
{
    return text::IsAlphaNumeric(c) || static_cast<unsigned char>(c) >= 192 || c == '_';
}

// Replaces every occurrence of `what` (case ignored) by `by`; with wholeWord only where
// the characters around it are not part of a word.
void ReplaceAll(std::string& text, std::string_view what, std::string_view by, bool wholeWord)
{
    std::size_t at = 0;
    while ((at = text::FindNoCase(text, what, at)) != std::string::npos) {
        const std::size_t end = at + what.size();
        if (wholeWord && ((at > 0 && IsWordCharacter(text[at - 1]))
                          || (end < text.size() && IsWordCharacter(text[end])))) {
            at = end;
            continue;
        }
        text.replace(at, what.size(), by);
        at += by.size();
    }
}

// The statement laid out on lines for the SQL trace.
std::string TraceLayout(std::string text)
{
    ReplaceAll(text, " FROM ", "\nFROM ", false);
    ReplaceAll(text, " WHERE ", "\nWHERE ", false);
    ReplaceAll(text, " ORDER BY", "\nORDER BY", false);
    ReplaceAll(text, " AND ", "\n  AND ", false);
    ReplaceAll(text, "OR", "\n  OR", true);
    ReplaceAll(text, " values", "\n  VALUES", true);
    ReplaceAll(text, "UNION", "\nUNION\n", true);
    ReplaceAll(text, "\nUNION\n all ", "\nUNION ALL\n", false);
    ReplaceAll(text, "\nUNION\n select", "\nUNION\nSELECT", false);
    return text;
}

}

namespace zsql {

int ColumnClassOf(int sqlType)
{
    switch (sqlType) {
    case SQL_NUMERIC:
    case SQL_DECIMAL:
    case SQL_FLOAT:
    case SQL_REAL:
    case SQL_DOUBLE:
        return ClassNumber;
    case SQL_INTEGER:
    case SQL_SMALLINT:
    case SQL_TINYINT:
        return ClassInteger;
    case SQL_DATE:
    case SQL_TIME:
    case SQL_TIMESTAMP:
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIME:
    case SQL_TYPE_TIMESTAMP:
        return ClassDate;
    case SQL_LONGVARBINARY:
    case SQL_VARBINARY:
    case SQL_BINARY:
        return ClassBinary;
    case SQL_LONGVARCHAR:
        return ClassLongText;
    default:
        return ClassText;
    }
}

TQuery& SupportQuery(const char* sql, int bulkRows)
{
    if (g_supportQuery) {
        g_supportQuery->Close();
        g_supportQuery->Prepare(sql, bulkRows, 0);
    } else {
        g_supportQuery = std::make_unique<TQuery>(sql, bulkRows, 0);
    }
    return *g_supportQuery;
}

void FreeSupportQuery()
{
    g_supportQuery.reset();
}

void AbandonSupportQuery()
{
    [[maybe_unused]] TQuery* abandoned = g_supportQuery.release();
}

namespace {

// The held-back statement, sent before the statement about to run decides how it goes.
void SendDeferred()
{
    if (const Deferred deferred = TakeDeferred())
        deferred.send(deferred.context);
}

}

void Defer(Deferred deferred)
{
    // Held on the connection, so that a request sent around the library's statements
    // still finds it sent first.
    if (CDatabase* connection = SharedConnection())
        connection->SetBeforeRequest({deferred.send, deferred.context});
}

Deferred TakeDeferred()
{
    CDatabase* connection = SharedConnection();
    if (connection == nullptr)
        return {};
    const CDatabase::BeforeRequest taken = connection->TakeBeforeRequest();
    return {taken.send, taken.context};
}

std::vector<std::pair<std::string, int>> SplitStatements(const std::string& text)
{
    std::vector<std::pair<std::string, int>> statements;
    std::string current;
    int markers = 0;
    const auto finish = [&] {
        if (!text::TrimView(current).empty())
            statements.emplace_back(std::string(text::TrimView(current)), markers);
        current.clear();
        markers = 0;
    };
    char quote = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quote != 0) {
            current += c;
            if (c == quote)
                quote = 0;
            continue;
        }
        if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == '[') {
            quote = ']';
        } else if (c == '?') {
            ++markers;
        } else if (c == ';') {
            finish();
            continue;
        }
        current += c;
    }
    finish();
    return statements;
}

}

using namespace zsql;

// A statement with parameters that returns no rows: prepared once on the library's
// connection, executed again with each new value. The parameters are bound before each
// execution, so a variable bound anew since the last one counts.
class TParamStatement
{
public:
    TParamStatement(CDatabase& database, const std::string& text, CArrayPointParam& params,
                    int first, int count)
        : m_statement(database), m_params(params), m_first(first), m_count(count)
    {
        const SQLHSTMT handle = m_statement.Handle();
        database.OnSetOptions(handle);
        m_statement.Prepare(text);
        SQLSetStmtAttr(handle, SQL_ATTR_PARAM_BIND_TYPE,
                       reinterpret_cast<SQLPOINTER>(SQL_PARAM_BIND_BY_COLUMN), 0);
        SQLSetStmtAttr(handle, SQL_ATTR_PARAMSET_SIZE,
                       reinterpret_cast<SQLPOINTER>(params.GetArraysSize()), 0);
        SQLSetStmtAttr(handle, SQL_ATTR_PARAM_STATUS_PTR, params.GetStatusArray(), 0);
        SQLSetStmtAttr(handle, SQL_ATTR_PARAMS_PROCESSED_PTR, params.GetParamsProcessed(), 0);
        bool open = false;
        for (int i = first; i < first + count; ++i)
            open = open || params.GetSQLType(i) == SQL_DEFAULT;
        if (!open)
            return;
        std::vector<CODBCParamInfoEx> described;
        GetParamInfo(&database, handle, described);
        if (static_cast<int>(described.size()) != count)
            throw CDBException(SQL_ERROR, "Не совпадает количество параметров запроса !\n");
        for (int i = first; i < first + count; ++i) {
            if (params.GetSQLType(i) != SQL_DEFAULT)
                continue;
            const CODBCParamInfoEx& info = described[static_cast<std::size_t>(i - first)];
            params.SetSQLType(i, info.m_nSQLType);
            params.SetPrec(i, info.m_nPrecision);
            params.SetScale(i, info.m_nScale);
        }
    }

    void Execute()
    {
        const SQLHSTMT handle = m_statement.Handle();
        for (int i = m_first; i < m_first + m_count; ++i)
            m_statement.Check(SQLBindParameter(
                handle, static_cast<SQLUSMALLINT>(i - m_first + 1), m_params.GetParamType(i),
                m_params.GetSQL_C_Type(i), m_params.GetSQLType(i), m_params.GetPrec(i),
                m_params.GetScale(i), m_params.GetArrayData(i),
                static_cast<SQLLEN>(m_params.GetPrec(i)), m_params.GetArrayLen(i)));
        m_statement.Execute();
        m_statement.DrainResults();
        m_statement.CloseCursor();
    }

private:
    odbc::Statement m_statement;
    CArrayPointParam& m_params;
    int m_first;
    int m_count;
};

TQuery::TQuery(const char* sql, int bulkRows, int mode)
{
    Prepare(sql, bulkRows, mode);
}

TQuery::~TQuery()
{
    Close();
    m_statement.reset();
}

std::unique_ptr<TQuery> newTQuery(const char* sql, int bulkRows, int mode)
{
    return std::make_unique<TQuery>(sql, bulkRows, mode);
}

int TQuery::Fail(const char* caption, const std::string& message, int state)
{
    zDbMessage(caption, "%s", message.c_str());
    m_state = state;
    return -1;
}

void TQuery::ReportDatabaseError(const char* caption, const CDBException& e,
                                 const std::string& details)
{
    m_executionFailed = true;
    FatalDBError(e);
    zDbMessage(caption, "unknow error\n%-.512s\n%s%s", m_sql.c_str(), details.c_str(),
               e.m_strError.c_str());
}

int TQuery::Prepare(const char* sql, int bulkRows, int mode)
{
    if (m_sql != "?")
        --g_queryCounter;
    Close();
    m_bindText.clear();
    m_statement.reset();
    m_batch.clear();
    m_bulkRows = bulkRows;
    m_small = mode == SmallResult;
    m_sql = std::string(text::TrimView(sql != nullptr ? sql : ""));
    if (m_sql.empty()) {
        m_kind = KindOther;
        m_state = StateNotUsable;
        m_eof = -1;
        return -1;
    }
    m_number = g_queryCounter++;
    try {
        if (Tracing())
            zDebugWrite(false, text::Format("-- q%d\n%s\nGo", m_number,
                                            TraceLayout(m_sql).c_str()));
        HostTrace("Z:BEFORE  " + m_sql);
        TSqlScanner scanner(m_sql.c_str(), &m_params, ZLibrary::Instance().m_substitute);
        m_sql = scanner.text();
        m_kind = scanner.kind();
        HostTrace("Z:AFTER  " + m_sql);
        if (mode == 3 && (m_kind == KindInsert || m_kind == KindUpdate))
            m_kind = KindSelect;
        CDatabase* connection = SharedConnection();
        if (connection == nullptr)
            return Fail("TQuery:: Prepare Error",
                        text::Format("нет соединения с базой данных\n%-.512s", m_sql.c_str()),
                        StateFailed);
        if (m_params.GetParamCount() > 0) {
            auto statements = SplitStatements(m_sql);
            if (statements.size() > 1)
                m_batch = std::move(statements);
        }
        if ((m_kind == KindSelect || m_kind == KindCall) && m_batch.empty())
            OpenResult();
        m_state = StateReady;
        return 0;
    } catch (const CDBException& e) {
        FatalDBError(e);
        return Fail("TQuery:: Prepare Error",
                    text::Format("%s\n%-.512s", e.m_strError.c_str(), m_sql.c_str()),
                    StateFailed);
    } catch (const std::exception&) {
        return Fail("TQuery:: Prepare Error",
                    text::Format("unknow error\n%-.512s", m_sql.c_str()), StateFailed);
    }
}

std::uint32_t TQuery::OpenOptions() const
{
    return m_small ? CRecordset::readOnly | CRecordset::executeDirect : CRecordset::readOnly;
}

void TQuery::OpenResult()
{
    CDatabase* connection = SharedConnection();
    // A small result is in client memory whole: it is read row by row.
    m_bulk = m_bulkRows > 1 && !m_small;
    if (m_bulk) {
        auto record = std::make_unique<CDynamicBulkRecord>(connection);
        record->SetRowsetSize(static_cast<std::uint32_t>(m_bulkRows));
        m_result = std::move(record);
    } else {
        m_result = std::make_unique<CDynamicRecord>(connection);
    }
    m_result->SetSizeLONGVAR(LongColumnBytes);
    m_result->SetFormatDateTime(DateTextFormat);
    m_columns = 0;
    // A text without parameters is opened at once; one with parameters when it runs.
    if (m_params.GetParamCount() == 0) {
        m_result->Open(CRecordset::forwardOnly, m_sql.c_str(), OpenOptions());
        TakeResultShape();
    }
}

void TQuery::TakeResultShape()
{
    m_fields.clear();
    m_classes.clear();
    const short count = m_result->GetODBCFieldCount();
    for (short i = 0; i < count; ++i) {
        CODBCFieldInfoEx field;
        if (m_bulk)
            field = static_cast<CDynamicBulkRecord&>(*m_result).GetField(i);
        else
            field = static_cast<CDynamicRecord&>(*m_result).GetField(i);
        m_classes.push_back(ColumnClassOf(field.m_nSQLType));
        m_fields.push_back(std::move(field));
    }
    m_columns = count;
    m_eof = m_result->IsEOF() ? 1 : 0;
    m_rowInBlock = m_eof == 0 ? 1 : 0;
}

void TQuery::Close()
{
    m_result.reset();
    m_params.RemoveAll();
    m_fields.clear();
    m_classes.clear();
    m_columns = 0;
    m_eof = 1;
    m_state = StateNotPrepared;
}

int TQuery::bindParamByName(const char* name, int type, int size, void* value, int)
{
    if (m_state != StateReady)
        return -1;
    bool matched = false;
    m_rebound = true;
    for (int i = 0; i < m_params.GetParamCount(); ++i) {
        if (!text::EqualNoCase(m_params.GetName(i), name != nullptr ? name : ""))
            continue;
        matched = true;
        switch (type) {
        case 1:
        case 12:
        case -1:
            m_params.SetParam(i, reinterpret_cast<char**>(value), static_cast<SQLULEN>(size),
                              type == -1 ? SQL_LONGVARCHAR : SQL_VARCHAR, SQL_PARAM_INPUT);
            break;
        case 4:
            if (size == 2)
                m_params.SetParam(i, static_cast<std::int16_t*>(value), SQL_INTEGER,
                                  SQL_PARAM_INPUT);
            else if (size == 1)
                m_params.SetParam(i, static_cast<std::uint8_t*>(value), SQL_INTEGER,
                                  SQL_PARAM_INPUT);
            else
                m_params.SetParam(i, static_cast<std::int32_t*>(value), SQL_INTEGER,
                                  SQL_PARAM_INPUT);
            break;
        case 6:
            if (size == 8)
                m_params.SetParam(i, static_cast<double*>(value), SQL_DOUBLE, SQL_PARAM_INPUT);
            else
                m_params.SetParam(i, static_cast<float*>(value), SQL_FLOAT, SQL_PARAM_INPUT);
            break;
        case -4:
            m_params.SetParam(i, reinterpret_cast<std::uint8_t**>(value),
                              static_cast<SQLULEN>(size), nullptr, SQL_LONGVARBINARY,
                              SQL_PARAM_INPUT);
            break;
        default:
            break;
        }
    }
    if (matched)
        return 0;
    zDbMessage("TQuery:: bindParamByName", "не определена переменная %s\n%-.512s",
               name != nullptr ? name : "", m_sql.c_str());
    return 1;
}

void TQuery::BuildBindText()
{
    m_bindText = "bind=[";
    bool first = true;
    for (int i = 0; i < m_params.GetParamCount(); ++i) {
        const std::string name = m_params.GetName(i);
        const void* data = m_params.GetArrayData(i);
        const SQLSMALLINT sqlType = m_params.GetSQLType(i);
        const SQLSMALLINT cType = m_params.GetSQL_C_Type(i);
        std::string item;
        if (IsSecretName(name)) {
            item = text::Format(", \"%s\": ***", name.c_str());
        } else if (sqlType == SQL_INTEGER || sqlType == SQL_SMALLINT || sqlType == SQL_TINYINT) {
            int value = 0;
            if (cType == SQL_C_SHORT)
                value = *static_cast<const std::int16_t*>(data);
            else if (cType == SQL_C_BIT)
                value = *static_cast<const std::uint8_t*>(data);
            else
                value = *static_cast<const std::int32_t*>(data);
            item = text::Format(", \"%s\": %d", name.c_str(), value);
        } else if (sqlType == SQL_VARCHAR || sqlType == SQL_LONGVARCHAR) {
            item = text::Format(", \"%s\": \"%.*s\"", name.c_str(), 100,
                                static_cast<const char*>(data));
        } else if (sqlType == SQL_DOUBLE || sqlType == SQL_FLOAT) {
            const double value = cType == SQL_C_FLOAT ? *static_cast<const float*>(data)
                                                      : *static_cast<const double*>(data);
            item = text::Format(", \"%s\": %.13g", name.c_str(), value);
        } else if (sqlType != 0) {
            item = text::Format(", \"%s\": ?", name.c_str());
        }
        if (item.empty() || m_bindText.size() + item.size() > 510)
            continue;
        if (first)
            item[0] = ' ';
        first = false;
        m_bindText += item;
    }
    m_bindText += "]";
}

void TQuery::TraceBinds()
{
    zSqlTrace("BIND for q%d %.62s", m_number, m_sql.c_str());
    for (int i = 0; i < m_params.GetParamCount(); ++i) {
        const std::string name = m_params.GetName(i);
        const void* data = m_params.GetArrayData(i);
        const SQLSMALLINT sqlType = m_params.GetSQLType(i);
        const SQLSMALLINT cType = m_params.GetSQL_C_Type(i);
        if (IsSecretName(name)) {
            zSqlTrace("   %-20.20s %s as ***", name.c_str(), "");
        } else if (sqlType == SQL_INTEGER || sqlType == SQL_SMALLINT || sqlType == SQL_TINYINT) {
            int value = cType == SQL_C_SHORT ? *static_cast<const std::int16_t*>(data)
                        : cType == SQL_C_BIT ? *static_cast<const std::uint8_t*>(data)
                                             : *static_cast<const std::int32_t*>(data);
            zSqlTrace("   %-20.20s %s as %d", name.c_str(), "", value);
        } else if (sqlType == SQL_VARCHAR || sqlType == SQL_LONGVARCHAR) {
            zSqlTrace("   %-20.20s %s as '%.*s'", name.c_str(), "", 100,
                      static_cast<const char*>(data));
        } else if (sqlType == SQL_DOUBLE || sqlType == SQL_FLOAT) {
            const double value = cType == SQL_C_FLOAT ? *static_cast<const float*>(data)
                                                      : *static_cast<const double*>(data);
            zSqlTrace("   %-20.20s %s as %.13g", name.c_str(), "", value);
        } else {
            zSqlTrace("   %-20.20s %s as type %d len = %d", name.c_str(), "", sqlType,
                      static_cast<int>(m_params.GetPrec(i)));
        }
    }
}

int TQuery::RunBatch()
{
    CDatabase& db = *SharedConnection();
    if (db.IsTransactionPending()) {
        // Inside an open transaction the text goes whole: the driver runs it as one
        // statement under a savepoint of its own, so it lands whole or not at all. A
        // savepoint of ours would not survive the driver's. The prepared text is kept for
        // the next run, as a single statement's is; a failed one is prepared again.
        try {
            if (!m_statement)
                m_statement = std::make_unique<TParamStatement>(db, m_sql, m_params, 0,
                                                                m_params.GetParamCount());
            m_statement->Execute();
        } catch (...) {
            m_statement.reset();
            throw;
        }
        return 1;
    }
    // Otherwise each statement is prepared with its own markers, all in one transaction.
    db.BeginTrans();
    try {
        int first = 0;
        for (const auto& [statementText, markers] : m_batch) {
            TParamStatement statement(db, statementText, m_params, first, markers);
            statement.Execute();
            first += markers;
        }
        db.CommitTrans();
    } catch (...) {
        try {
            db.Rollback();
        } catch (const CDBException&) {
            // The transaction is lost either way; the error that ended it is reported.
        }
        throw;
    }
    return 1;
}

int TQuery::ExecSQL()
{
    const bool tracing = Tracing();
    const std::uint32_t start = tracing ? TickCount() : 0;
    if (m_state != StateReady)
        return -1;
    zsql::SendDeferred();
    m_executionFailed = false;
    std::string unbound;
    for (int i = 0; i < m_params.GetParamCount(); ++i)
        if (m_params.GetSQL_C_Type(i) == 0 || m_params.GetArrayData(i) == nullptr)
            unbound += std::string(m_params.GetName(i)) + ";\n";
    if (!unbound.empty()) {
        m_eof = -1;
        return Fail("TQuery:: ExecSQL",
                    text::Format("не связаны переменные: \n%s\n%-.512s", unbound.c_str(),
                                 m_sql.c_str()),
                    StateNotUsable);
    }
    const bool rows = m_kind == KindSelect || m_kind == KindCall;
    const auto prepareBinds = [&] {
        if (tracing) {
            m_bindText.clear();
            TraceBinds();
        } else {
            BuildBindText();
        }
    };
    if (m_params.GetParamCount() == 0) {
        if (rows) {
            if (m_result && m_result->IsOpen()) {
                m_eof = m_result->IsEOF() ? 1 : 0;
            } else {
                m_state = StateNotUsable;
                m_eof = -1;
            }
        } else {
            try {
                SharedConnection()->ExecuteSQL(m_sql.c_str());
                m_eof = 1;
            } catch (const CDBException& e) {
                ReportDatabaseError("TQuery:: ExecSQL", e, "");
                m_eof = 1;
                m_state = StateFailed;
            } catch (const std::exception&) {
                m_executionFailed = true;
                zDbMessage("TQuery:: ExecSQL", "unknow error\n%-.512s", m_sql.c_str());
                m_eof = 1;
                m_state = StateFailed;
            }
        }
    } else if (!m_batch.empty()) {
        prepareBinds();
        try {
            m_eof = RunBatch();
        } catch (const CDBException& e) {
            ReportDatabaseError("TQuery:: ExecSQL", e, m_bindText + "\n");
            m_eof = 1;
        } catch (const std::exception&) {
            m_executionFailed = true;
            zDbMessage("TQuery:: ExecSQL", "unknow error\n%-.512s", m_sql.c_str());
            m_eof = 1;
        }
    } else if (rows) {
        if (!m_result) {
            m_state = StateNotUsable;
            m_eof = -1;
        } else if (m_result->IsOpen() && !m_rebound) {
            prepareBinds();
            try {
                m_result->Requery();
                TakeResultShape();
            } catch (const CDBException& e) {
                ReportDatabaseError("TQuery:: ExecSQL", e, "");
                m_eof = 1;
                return 1;
            } catch (const std::exception&) {
                m_executionFailed = true;
                zDbMessage("TQuery:: ExecSQL", "unknow error\n%-.512s", m_sql.c_str());
                m_eof = 1;
                return 1;
            }
        } else {
            // A result opened with other variables is opened again with the new ones.
            if (m_result->IsOpen())
                m_result->Close();
            m_rebound = false;
            m_result->AddParamPoint(m_params);
            prepareBinds();
            try {
                m_result->Open(CRecordset::forwardOnly, m_sql.c_str(), OpenOptions());
                TakeResultShape();
            } catch (const CDBException& e) {
                ReportDatabaseError("TQuery:: ExecSQL", e, m_bindText + "\n");
                m_eof = 1;
                m_state = StateFailed;
                return 1;
            } catch (const std::exception&) {
                m_executionFailed = true;
                zDbMessage("TQuery:: ExecSQL", "unknow error\n%-.512s", m_sql.c_str());
                m_eof = 1;
                m_state = StateFailed;
                return 1;
            }
        }
    } else {
        prepareBinds();
        try {
            if (!m_statement)
                m_statement = std::make_unique<TParamStatement>(
                    *SharedConnection(), m_sql, m_params, 0, m_params.GetParamCount());
            m_statement->Execute();
        } catch (const CDBException& e) {
            ReportDatabaseError("TQuery:: ExecSQL", e, m_bindText + "\n");
        } catch (const std::exception&) {
            m_executionFailed = true;
            zDbMessage("TQuery:: ExecSQL", "unknow error\n%-.512s", m_sql.c_str());
        }
        m_eof = 1;
    }
    if (tracing)
        zSqlTrace("%dms for Execute q%d %-.62s", static_cast<int>(TickCount() - start),
                  m_number, m_sql.c_str());
    return m_eof;
}

int TQuery::Next()
{
    if (m_state != StateReady || !m_result)
        return -1;
    if (m_eof != 0)
        return m_eof;
    try {
        if (m_bulk) {
            auto& bulk = static_cast<CDynamicBulkRecord&>(*m_result);
            if (static_cast<std::uint32_t>(m_rowInBlock) < bulk.GetRowsFetched()) {
                ++m_rowInBlock;
                bulk.RowsetPos(static_cast<std::uint16_t>(m_rowInBlock), SQL_LOCK_NO_CHANGE);
            } else {
                bulk.MoveNext();
                m_rowInBlock = 1;
            }
        } else {
            m_result->MoveNext();
        }
        m_eof = m_result->IsEOF() ? 1 : 0;
    } catch (const CDBException& e) {
        ReportDatabaseError("TQuery:: Next", e, "");
        m_eof = 1;
        m_state = StateFailed;
    } catch (const std::exception&) {
        zDbMessage("TQuery:: Next", "unknow error\n%-.512s", m_sql.c_str());
        m_eof = 1;
        m_state = StateFailed;
    }
    return m_eof;
}

bool TQuery::ColumnAvailable(int column) const
{
    return column >= 1 && column <= m_columns && m_result && m_result->IsOpen();
}

int TQuery::colType(int column)
{
    if (m_state != StateReady)
        return -1;
    if (!ColumnAvailable(column))
        return ClassNone;
    return m_classes[static_cast<std::size_t>(column - 1)];
}

int TQuery::colScale(int column)
{
    if (m_state != StateReady || !ColumnAvailable(column))
        return -1;
    const CODBCFieldInfoEx& field = m_fields[static_cast<std::size_t>(column - 1)];
    if (field.m_nScale == 0
        && (field.m_nSQLType == SQL_DOUBLE || field.m_nSQLType == SQL_FLOAT
            || field.m_nSQLType == SQL_REAL))
        return 4;
    return field.m_nScale;
}

int TQuery::colSize(int column)
{
    if (m_state != StateReady || !ColumnAvailable(column))
        return -1;
    return static_cast<int>(m_fields[static_cast<std::size_t>(column - 1)].m_nPrecision);
}

const char* TQuery::colName(int column)
{
    g_columnName[0] = 0;
    if (m_state != StateReady || !ColumnAvailable(column))
        return g_columnName;
    const std::string& name = m_fields[static_cast<std::size_t>(column - 1)].m_strName;
    const std::size_t point = name.find('.');
    const std::string_view shown = point == std::string::npos
                                       ? std::string_view(name)
                                       : std::string_view(name).substr(point + 1);
    const std::size_t length = std::min(shown.size(), sizeof g_columnName - 1);
    std::memcpy(g_columnName, shown.data(), length);
    g_columnName[length] = 0;
    return g_columnName;
}

int TQuery::isNull(int column)
{
    if (m_state != StateReady || !ColumnAvailable(column) || m_eof != 0)
        return -1;
    try {
        return m_result->IsFieldDataNull(static_cast<short>(column - 1)) ? 1 : 0;
    } catch (const CDBException& e) {
        ReportDatabaseError("TQuery:: isNull", e, "");
        m_state = StateFailed;
        return -1;
    }
}

void TQuery::ReadText(int column, std::string& value)
{
    const short index = static_cast<short>(column - 1);
    if (m_result->IsFieldDataNull(index)) {
        value.clear();
        return;
    }
    m_result->GetFieldData(index, value, colScale(column));
}

int TQuery::Asstring(int column, char* buffer, int limit)
{
    if (limit < 0)
        limit = DefaultTextLimit;
    if (m_state != StateReady) {
        buffer[0] = 0;
        return -1;
    }
    buffer[0] = 0;
    if (!ColumnAvailable(column) || m_eof != 0)
        return 0;
    const int columnClass = m_classes[static_cast<std::size_t>(column - 1)];
    if (columnClass == ClassLongText || columnClass == ClassBinary) {
        const int count = Asmemo(column, buffer, limit);
        buffer[std::max(count, 0)] = 0;
        return count;
    }
    try {
        ReadText(column, m_value);
    } catch (const CDBException& e) {
        ReportDatabaseError("TQuery:: Asstring", e, "");
        m_state = StateFailed;
        return 0;
    }
    const std::size_t length = std::min(m_value.size(), static_cast<std::size_t>(limit));
    std::memcpy(buffer, m_value.data(), length);
    buffer[length] = 0;
    return static_cast<int>(length);
}

int TQuery::Asmemo(int column, char* buffer, int limit, bool* cut)
{
    if (cut != nullptr)
        *cut = false;
    if (limit < 0)
        limit = DefaultMemoLimit;
    if (m_state != StateReady)
        return 0;
    if (!ColumnAvailable(column) || m_eof != 0)
        return 0;
    const int columnClass = m_classes[static_cast<std::size_t>(column - 1)];
    if (columnClass != ClassLongText && columnClass != ClassBinary) {
        std::string text(static_cast<std::size_t>(limit) + 1, '\0');
        const int count = Asstring(column, text.data(), limit);
        if (count > 0)
            std::memcpy(buffer, text.data(), static_cast<std::size_t>(count));
        return std::max(count, 0);
    }
    const short index = static_cast<short>(column - 1);
    std::size_t offset = 0;
    std::size_t length = 0;
    try {
        if (m_result->IsFieldDataNull(index))
            return 0;
        if (columnClass == ClassBinary) {
            std::vector<std::uint8_t> bytes;
            m_result->GetFieldData(index, bytes);
            m_value.assign(bytes.begin(), bytes.end());
            // Only a value whose declared length agrees with its size is in the long
            // format; any other is taken as it stands.
            if (!DecodeLongValue(m_value, offset, length)) {
                offset = 0;
                length = m_value.size();
            }
        } else {
            m_result->GetFieldData(index, m_value, -1);
            length = m_value.size();
        }
    } catch (const CDBException& e) {
        ReportDatabaseError("TQuery:: Asmemo", e, "");
        m_state = StateFailed;
        return 0;
    }
    if (length > static_cast<std::size_t>(limit) && cut != nullptr) {
        *cut = true;
        length = static_cast<std::size_t>(limit);
    } else if (length > static_cast<std::size_t>(limit)) {
        zDbMessage("TQuery:: Asmemo",
                   "значение столбца %d длиннее %d байт (%d байт), прочитано %d\n%-.512s",
                   column, limit, static_cast<int>(length), limit, m_sql.c_str());
        length = static_cast<std::size_t>(limit);
    }
    std::memcpy(buffer, m_value.data() + offset, length);
    return static_cast<int>(length);
}

double TQuery::ReadNumber(int column, const char* caption)
{
    if (m_state != StateReady)
        return -1.0;
    if (!ColumnAvailable(column) || m_eof != 0)
        return 0.0;
    const short index = static_cast<short>(column - 1);
    try {
        if (m_result->IsFieldDataNull(index))
            return 0.0;
        switch (m_classes[static_cast<std::size_t>(column - 1)]) {
        case ClassInteger: {
            std::int32_t value = 0;
            m_result->GetFieldData(index, value);
            return value;
        }
        case ClassNumber: {
            double value = 0;
            if (m_result->GetFieldData(index, value) < 0) {
                ReadText(column, m_value);
                value = std::strtod(m_value.c_str(), nullptr);
            }
            return value;
        }
        case ClassText: {
            char text[NumberTextLimit + 1];
            Asstring(column, text, NumberTextLimit);
            return std::strtod(text, nullptr);
        }
        default:
            return 0.0;
        }
    } catch (const CDBException& e) {
        ReportDatabaseError(caption, e, "");
        m_state = StateFailed;
        return -1.0;
    }
}

std::int32_t TQuery::Aslong(int column)
{
    const double value = std::trunc(ReadNumber(column, "TQuery:: Aslong"));
    if (!(value >= -2147483648.0 && value <= 2147483647.0))
        return value > 0 ? INT32_MAX : INT32_MIN;
    return static_cast<std::int32_t>(value);
}

double TQuery::Asdouble(int column)
{
    return ReadNumber(column, "TQuery:: Asdouble");
}
