// The script recordset: its text pipeline, opening in its own order on the platform's
// recordset, block reads into text buffers, moves, the field manager and memo segments.
#include "interpreter/sTable.h"

#include "InterpreterText.h"

#include "interpreter/aAlias.h"
#include "interpreter/sException.h"
#include "interpreter/sField.h"
#include "interpreter/sRuntimeHost.h"
#include "interpreter/sSqlManager.h"
#include "interpreter/sStatement.h"
#include "interpreter/sUtil.h"
#include "interpreter/sXSet.h"

#include <odbc/CDBException.h>
#include <odbc/CODBCFieldInfo.h>
#include <odbc/CFieldExchange.h>
#include <odbc/Statement.h>
#include <text/CaseRules.h>
#include <text/Format.h>

#include <algorithm>
#include <cstring>
#include <optional>

namespace {

// A fixed variable of the scope the connection's scripts see; null when there is none.
const aAlias* FixedVariable(const char* name, sSqlManager* connection)
{
    sRuntimeHost* host = sRuntimeHost::Current();
    if (!host)
        return nullptr;
    void* cookie = connection && connection->GetLocalOn()
                       ? static_cast<void*>(connection->GetCookieAlias())
                       : nullptr;
    return aAlias::GetaAlias(name, host->FixedVariables(), 0, cookie);
}

// The widest text slot of a block column; longer values are read whole from the row.
constexpr int MaxTextSlot = 8001;
// The slot of the memo column: its values are read whole when longer.
constexpr int MemoSlot = 1024;

bool IsLongType(short sqlType)
{
    return sqlType == SQL_LONGVARBINARY || sqlType == SQL_LONGVARCHAR
           || sqlType == SQL_WLONGVARCHAR;
}

bool IsCharType(short sqlType)
{
    return sqlType == SQL_CHAR || sqlType == SQL_VARCHAR || sqlType == SQL_WCHAR
           || sqlType == SQL_WVARCHAR || sqlType == SQL_LONGVARCHAR
           || sqlType == SQL_WLONGVARCHAR || sqlType == SQL_GUID;
}

}

sTable::sTable(sSqlManager* connection, sFieldsManager* link)
    : CRecordset(connection ? connection : sXSet::GetSqlManager()), m_link(link)
{
    m_nDefaultType = dynamic;
}

sTable::~sTable()
{
    Close();
}

sSqlManager* sTable::sqlManager() const
{
    return static_cast<sSqlManager*>(m_pDatabase);
}

void sTable::Close()
{
    // A manager that owns this recordset (a named query's) stays bound to it and takes the
    // columns of its next open.
    if (m_state & OwnsFields) {
        std::unique_ptr<sFieldsManager> owned(m_fields);
        m_fields = nullptr;
        owned.reset();
    }
    m_state &= ~(OwnsFields | Valid | HasRows | CursorOpen | FirstSeen | LastSeen | FetchedAll);
    CRecordset::Close();
    if (m_lastOpenType == forwardOnly && !m_pooledConnection)
        if (sSqlManager* connection = sqlManager();
            connection && connection->Dialect() == odbc::ServerDialect::SqlServer)
            connection->ClrUsedForwardOnly();
    ReleasePooledConnection();
    m_columns.clear();
    m_columnAttributes.clear();
    m_tableName.clear();
    m_nFields = 0;
    m_params.shutdown();
}

std::unique_ptr<sFieldsManager> sTable::ReleaseFields()
{
    if (!(m_state & OwnsFields))
        return nullptr;
    m_state &= ~OwnsFields;
    return std::unique_ptr<sFieldsManager>(m_fields);
}

void sTable::ForgetFields()
{
    m_fields = nullptr;
    m_state &= ~OwnsFields;
}

bool sTable::PrepareSQL(std::string text)
{
    sSqlManager* connection = sqlManager();
    const std::string received = sRuntimeHost::is_showSql_On() ? text : std::string();
    m_state &= ~(InsertText | UpdateText | DeleteText);
    std::size_t at = 0;
    while (at < text.size() && text[at] == ' ')
        ++at;
    // A leading number is the rowset size.
    if (at < text.size() && text::IsDigit(text[at])) {
        std::size_t end = at;
        while (end < text.size() && text::IsDigit(text[end]))
            ++end;
        const long rows = std::atol(text.c_str() + at);
        if (rows > 0)
            m_dwRowsetSize = static_cast<std::uint32_t>(rows);
        while (end < text.size() && text[end] == ' ')
            ++end;
        at = end;
    }
    m_sourceSql = text.substr(at);
    std::string source = m_sourceSql;
    bool raw = false;
    if (text::StartsWithNoCase(sUtil::skipBlank(source.c_str()), "SQL")) {
        std::string body = sUtil::skipBlank(source.c_str()) + 3;
        source = sUtil::del_figurn(body.data(), false);
        raw = true;
    } else if (sStatement::wordWhole(source.c_str(), "STRUCTURE", 0) && connection) {
        std::string expanded = source;
        if (connection->doCreate(expanded) != 0)
            return false;
        source = expanded;
    }
    if (const char* cut = sStatement::wordWhole(source.c_str(), "FORCOUNT", 1)) {
        const std::size_t offset = static_cast<std::size_t>(cut - source.c_str());
        m_countSql = sUtil::skipBlank(source.c_str() + offset + 8);
        source.resize(offset);
    } else {
        m_countSql.clear();
    }
    // "!$" marks a text that is final, substituted already by its maker, which goes as it
    // stands, attribute brackets included and without the server's hints.
    const char* marks = sUtil::skipBlank(source.c_str());
    if (marks[0] == '!' && marks[1] == '$')
        raw = true;
    const char* named = sUtil::skipNameSql(source.c_str());
    if (!(m_state & CallText) && !(m_lastOptions & useMultiRowFetch)) {
        if (sStatement::wordBegin(named, "INSERT INTO"))
            m_state |= InsertText;
        else if (sStatement::wordBegin(named, "UPDATE"))
            m_state |= UpdateText;
        else if (sStatement::wordBegin(named, "DELETE FROM"))
            m_state |= DeleteText;
    }
    const bool query = !(m_state & (InsertText | UpdateText | DeleteText | CallText));
    std::string built = named;
    bool hints = !raw;
    std::size_t length = 0;
    if (query)
        while (const char* word = sStatement::wordWhole(built.c_str(), "NO_HINT", 1, &length)) {
            built.erase(static_cast<std::size_t>(word - built.c_str()), length);
            hints = false;
        }
    m_params.shutdown();
    if (!raw) {
        // The filter and the order go into the text before its values are written in, so
        // that the text can be substituted again with other values.
        sStatement statement(built.c_str(), connection);
        if (!m_strFilter.empty() && !(m_state & (InsertText | CallText)))
            sStatement::AgregatWhere(statement, m_strFilter.c_str());
        if (query && (m_lastOptions & readOnly) && !m_strSort.empty()) {
            statement - F::Order + m_strSort.c_str();
            m_strSort.clear();
        }
        built = statement.getString();
    }
    m_statementSql = built;
    if (!raw)
        built = Substituted(built);
    // The column parser reads the query's text with its column attributes.
    if (query)
        m_selectSql = built;
    else
        m_selectSql.clear();
    if (!raw)
        sSqlManager::del_subst_in_statement(built, false);
    m_builtSql = built;
    if (query && !raw)
        built = WithValuesFilter(built);
    if (sRuntimeHost::s_setup & 0x10)
        interp::LowerOutsideQuotes(built);
    m_strSQL = built;
    interp::Trace(m_strSQL, 1, 0);
    // The step debugger shows the source and the final text.
    if (sRuntimeHost* host = sRuntimeHost::Current(); host && sRuntimeHost::is_showSql_On()) {
        host->NotifyMainWindow(1, received.c_str());
        host->NotifyMainWindow(2, m_strSQL.c_str());
    }
    // SQL Server's hints and options; a text bound to parameters is prepared without them.
    if (query && hints && connection && connection->Dialect() == odbc::ServerDialect::SqlServer
        && connection->IsMsSqlServer() && m_params.GetSize() == 0) {
        const bool readOnlyQuery = m_lastOptions & readOnly;
        ServerQueryOptions server;
        if (const aAlias* hint = FixedVariable(readOnlyQuery ? "_HINTBROWSER" : "_HINTDIALOG",
                                               connection))
            server.tableHint = hint->GetText();
        if (const aAlias* option = FixedVariable("_SQLOPTION", connection))
            server.queryOption = option->GetText();
        server.rows = m_dwRowsetSize;
        server.addOption = (connection->GetServerId() & 0x2) && readOnlyQuery
                           && !(sRuntimeHost::s_setup & 0x20000);
        server.noCount = server.addOption && m_lastOpenType == forwardOnly
                         && !(m_lastOptions & useMultiRowFetch);
        m_strSQL = SqlServerQueryText(m_strSQL, server);
    }
    return !text::TrimView(m_strSQL).empty();
}

std::string sTable::TypedValuesFilter() const
{
    if (m_valuesFilter.empty() || m_locatorFilter.empty())
        return m_valuesFilter.empty() ? m_locatorFilter : m_valuesFilter;
    return "(" + m_valuesFilter + ") AND " + m_locatorFilter;
}

std::string sTable::WithValuesFilter(const std::string& text) const
{
    if (!HasTypedValues())
        return text;
    sStatement statement(text.c_str(), sqlManager());
    if (const std::string where = TypedValuesFilter(); !where.empty())
        if (!statement.BuildHintWhere(where.c_str()))
            sStatement::AgregatWhere(statement, where.c_str());
    if (!m_locatorHaving.empty() && !statement.BuildHintWhere(m_locatorHaving.c_str()))
        statement + F::Having + sStatement::AND + m_locatorHaving.c_str();
    return statement.getString();
}

std::string sTable::Substituted(const std::string& text)
{
    sSqlManager* connection = sqlManager();
    // The window that owns the query is the scope of its variables.
    if (m_fields && m_fields->GetDocument())
        m_fields->SetCookieAlias(connection, nullptr);
    sStatement statement(text.c_str(), connection);
    statement.SetBindParam(&m_params);
    statement.SetCookieAlias(connection && connection->GetLocalOn()
                                 ? static_cast<void*>(connection->GetCookieAlias())
                                 : nullptr);
    if (m_link)
        statement + *m_link;
    statement.subst();
    return statement.getString();
}

std::string sTable::SqlServerQueryText(std::string text, const ServerQueryOptions& options)
{
    if (!options.tableHint.empty()) {
        sStatement statement(text.c_str(), nullptr);
        const std::string from = statement.getKeyWord(sStatement::FROM);
        if (!from.empty() && from.find('(') == std::string::npos) {
            std::string hinted;
            std::string copy = from;
            for (char* table = copy.data(); *table;) {
                char* rest = sUtil::NextChr(table, ',', 1);
                std::string name = sUtil::skipBlank(table);
                text::Trim(name);
                hinted += (hinted.empty() ? "" : ", ") + name + " " + options.tableHint;
                table = rest;
            }
            statement - F::From + hinted.c_str();
            text = statement.getString();
        }
    }
    if (options.addOption && text::FindNoCase(text, " OPTION(") == std::string::npos) {
        // The option ends the whole text: a ";" outside quotes would end the query before it.
        char quote = 0;
        for (char& c : text) {
            if (quote) {
                if (c == quote)
                    quote = 0;
            } else if (c == '\'' || c == '"' || c == '[') {
                quote = c == '[' ? ']' : c;
            } else if (c == ';') {
                c = ' ';
            }
        }
        if (!options.queryOption)
            text += " OPTION(FAST " + std::to_string(options.rows) + ")";
        else if (!options.queryOption->empty())
            text += " " + *options.queryOption;
    }
    if (options.noCount)
        text = "set nocount on " + text + " set nocount off";
    return text;
}

int sTable::Open(int openType, const char* text, std::uint32_t options, bool prepareOnly)
{
    sSqlManager* connection = sqlManager();
    if (IsOpen())
        Close();
    if (options & useMultiRowFetch)
        options |= readOnly | useExtendedFetch | executeDirect;
    m_useUpdateSql = options & firstBulkAdd;
    // A manager the recordset owns stays its own and takes the new columns; the bits its
    // owner set stay.
    m_state &= OwnsFields | Inert | NoVariableScan;
    const std::string given = text ? std::string(text) : GetDefaultSQL();
    if (text::TrimView(given).empty() || !connection || !connection->IsOpen())
        return 0;
    if (openType < 0 || openType > 3)
        openType = static_cast<int>(m_nDefaultType);
    // _OPENTYPE: 1 dynaset, 2 snapshot, 3 forward-only, 4 dynamic.
    switch (sSqlManager::get_Int_Alias("_OPENTYPE", 1, connection)) {
    case 1: openType = dynaset; break;
    case 2: openType = snapshot; break;
    case 3: openType = forwardOnly; break;
    case 4: openType = dynamic; break;
    default: break;
    }
    const char* named = sUtil::skipNameSql(given.c_str());
    if (sStatement::wordBegin(named, "Exec") || sStatement::wordBegin(named, "Call")) {
        openType = forwardOnly;
        options |= executeDirect;
    }
    m_lastOpenType = openType;
    m_lastOptions = options;
    m_requerySql = given;
    try {
        return RunText(given, prepareOnly, true);
    } catch (CException& error) {
        const std::string sent = m_strSQL;
        const bool ownLazyStart = IsLazyStartOpen();
        Close();
        // A read in a read-only start that writes is run again by the one who let it in,
        // after the commit, or by the caller who asked for the start: it is not reported
        // here.
        if (const auto* refused = dynamic_cast<const CDBException*>(&error);
            refused && refused->HasState("25006")
            && (ownLazyStart || connection->IsLazyStartOpen()))
            throw;
        ReportRunFailure(error, sent);
        return 0;
    }
}

void sTable::ReportRunFailure(CException& error, const std::string& sent)
{
    sSqlManager* connection = sqlManager();
    if (connection->is_error_Off())
        interp::Trace(sent, 1, 8009);
    else
        sUtil::ShowNativeSql(connection, sent.c_str());
    sUtil::ReportError(error, true, connection, false);
}

int sTable::RunText(const std::string& text, bool prepareOnly, bool rebuildFields)
{
    std::string source = text;
    m_state &= ~(NoSegments | CallText);
    if (const char* cut = sStatement::wordWhole(source.c_str(), "No_Segment", 1)) {
        source.resize(static_cast<std::size_t>(cut - source.c_str()));
        m_state |= NoSegments;
    }
    const char* named = sUtil::skipNameSql(source.c_str());
    if (sStatement::wordBegin(named, "Exec") || sStatement::wordBegin(named, "Call"))
        m_state |= CallText;
    const int openType = m_lastOpenType;
    const std::uint32_t options = m_lastOptions;
    if (m_dwRowsetSize == 0)
        m_dwRowsetSize = 1;
    // The platform reads a result whole only for one-row reads; every other query goes
    // through its server-side cursor, whatever the script's options ask.
    std::uint32_t platformOptions = (options & ~executeDirect) | useMultiRowFetch;
    const bool oneRow = !(options & useMultiRowFetch) && openType == snapshot;
    if ((options & executeDirect) && (oneRow || (m_state & CallText)))
        platformOptions |= executeDirect;
    // A read asked for in one exchange that goes through a cursor all the same has the
    // cursor declared in one.
    else if ((options & executeDirect) && !prepareOnly)
        platformOptions |= declareDirectly;
    // A text only prepared is asked about before it runs: it needs its prepared statement.
    if (prepareOnly)
        platformOptions &= ~static_cast<std::uint32_t>(declareDirectly);
    if (options & useMultiRowFetch) {
        if (m_dwRowsetSize <= 1)
            m_dwRowsetSize = openType == forwardOnly ? 140 : 35;
    } else {
        m_dwRowsetSize = 1;
    }
    const std::uint32_t rowset = m_dwRowsetSize;
    if (IsOpen()) {
        LeaveCloseToNextOpen();
        CloseStatement();
    }
    sSqlManager* connection = sqlManager();
    // SQL Server gives a connection one forward-only cursor at a time: while another holds
    // it, the recordset runs on a clone of the pool.
    if (connection->Dialect() == odbc::ServerDialect::SqlServer && connection->IsMsSqlServer()
        && connection->GetUsedForwardOnly()) {
        if (!m_pooledConnection) {
            sSqlManager* pooled = sSqlManager::GetPoolConnect(*connection, true);
            if (pooled != connection) {
                m_ownConnection = connection;
                m_pooledConnection = pooled;
            }
        }
        if (m_pooledConnection)
            m_pDatabase = connection = m_pooledConnection;
    }
    if (connection->Dialect() == odbc::ServerDialect::SqlServer
        && (openType == forwardOnly || m_pooledConnection))
        connection->SetUsedForwardOnly();
    const std::vector<std::string> previousAttributes = m_columnAttributes;
    // The statement locks end before the fields are built and before a re-read: the
    // fields read stored attributes under the runtime's shared state, which is taken
    // before the statement lock, never while it is held.
    std::optional<sLockCritical> lock(std::in_place, m_hstmt, sXSet::m_crit_ODBC);
    SetState(static_cast<unsigned>(openType), nullptr, platformOptions);
    m_dwRowsetSize = rowset;
    if (!AllocHstmt())
        return 0;
    OnSetOptions(m_hstmt);
    SetSqlServerOptions();
    if (!PrepareSQL(source)) {
        CloseStatement();
        return 0;
    }
    if (m_state & (InsertText | UpdateText | DeleteText)) {
        // A statement that changes rows returns none: it runs on the connection's
        // working statement, and an insert then reads its new row.
        CloseStatement();
        if (prepareOnly) {
            m_state |= Valid;
            return 1;
        }
        odbc::Statement& working = connection->WorkingStatement();
        if (m_params.GetSize() > 0) {
            working.Prepare(m_strSQL, odbc::TextDialect::TSql);
            m_params.BindParam(working.Handle());
            working.Execute();
            SQLFreeStmt(working.Handle(), SQL_RESET_PARAMS);
        } else {
            working.ExecuteDirect(m_strSQL, odbc::TextDialect::TSql);
        }
        working.DrainResults();
        working.CloseCursor();
        // A condition of bound values cannot be read again: the re-read binds none.
        const bool bound = m_params.GetSize() > 0;
        const std::string reselect = (m_state & InsertText) ? JustInsertedQuery()
                                     : bound              ? std::string()
                                                          : JustChangedQuery();
        if (!reselect.empty()) {
            lock.reset();
            // The change has landed whatever the re-read does: a failed one leaves the
            // recordset without rows, never the statement failed.
            const std::uint32_t before = connection->error_Off();
            const int reread = Open(snapshot, reselect.c_str(), options & ~useMultiRowFetch,
                                    false);
            connection->error_On(before);
            if (reread)
                return 1;
            interp::Trace("Изменённые строки не перечитаны: " + reselect, 0, 0);
        }
        m_state |= Valid;
        return 1;
    }
    // The statement is published while it runs, so that F8 can cancel it.
    std::optional<sLockCritical> running(std::in_place, m_hstmt, sXSet::m_crit_ODBC);
    PrepareStatement();
    if (m_params.GetSize() > 0)
        m_params.BindParam(m_hstmt);
    if (prepareOnly) {
        m_state |= Valid;
        return 1;
    }
    ExecuteStatement();
    // The columns are this result's: as many as it has, whatever the last one had.
    m_nFields = 0;
    AllocAndCacheFieldInfo();
    CorrectSQLType();
    BindColumns();
    getNameFromSql();
    AllocStatusArrays();
    AllocRowset();
    const bool newFields =
        rebuildFields || m_columnAttributes != previousAttributes || !SameColumns();
    running.reset();
    lock.reset();
    if (newFields)
        BuildFieldsManager();
    m_state |= Valid | CursorOpen;
    return 1;
}

void sTable::SetSqlServerOptions()
{
    sSqlManager* connection = sqlManager();
    if (connection->Dialect() != odbc::ServerDialect::SqlServer || (m_state & CallText))
        return;
    if (!(m_lastOptions & readOnly))
        SQLSetStmtAttr(m_hstmt, SQL_ATTR_QUERY_TIMEOUT,
                       reinterpret_cast<SQLPOINTER>(
                           static_cast<std::uintptr_t>(connection->m_dwQueryTimeout)),
                       0);
    SQLSetStmtAttr(m_hstmt, SQL_ATTR_NOSCAN, reinterpret_cast<SQLPOINTER>(SQL_NOSCAN_ON), 0);
    if (m_lastOpenType == forwardOnly)
        SetMssql7Options();
}

void sTable::SetMssql7Options()
{
    // A cursor option of SQL Server's own driver, from version 7 on.
    constexpr SQLINTEGER CursorOption = 1230;
    sSqlManager* connection = sqlManager();
    if (connection->Dialect() == odbc::ServerDialect::SqlServer
        && (connection->GetServerId() & 0x2))
        SQLSetStmtAttr(m_hstmt, CursorOption, reinterpret_cast<SQLPOINTER>(2), 0);
}

void sTable::ReleasePooledConnection()
{
    if (!m_pooledConnection)
        return;
    m_pooledConnection->ClrUsedForwardOnly();
    m_pDatabase = m_ownConnection;
    m_pooledConnection = nullptr;
    m_ownConnection = nullptr;
}

std::string sTable::JustInsertedQuery()
{
    sSqlManager* connection = sqlManager();
    const char* named = sUtil::skipNameSql(m_builtSql.c_str());
    std::size_t length = 0;
    const char* into = sStatement::wordBegin(named, "INSERT INTO", &length);
    if (!into || !connection)
        return {};
    const char* start = sUtil::skipBlank(into + length);
    const char* end = start;
    while (*end && *end != ' ' && *end != '(' && static_cast<unsigned char>(*end) > ' ')
        ++end;
    const std::string table(start, end);
    if (table.empty() || table[0] == '#')
        return {};
    std::string identity;
    if (connection->GetAutoInc(identity, nullptr, table.c_str(), nullptr) < 0
        || identity.empty() || identity == "0")
        return {};
    // The identity column as the driver reports it for the table's columns.
    sTable probe(connection);
    const std::string described = "SELECT * FROM " + table + " WHERE 1 = 0";
    if (!probe.Open(snapshot, described.c_str(), readOnly | executeDirect, false))
        return {};
    for (int i = 0; i < probe.getCount(); ++i)
        if (probe.IsFieldAutoIncrement(i)) {
            CODBCFieldInfo info;
            probe.GetODBCFieldInfo(static_cast<short>(i), info);
            const std::size_t dot = info.m_strName.rfind('.');
            const std::string column =
                dot == std::string::npos ? info.m_strName : info.m_strName.substr(dot + 1);
            return "SELECT * FROM " + table + " WHERE " + column + " = " + identity;
        }
    return {};
}

namespace {

// Past a bracketed or quoted part of a name, or a plain one up to a blank, "(", "." or ",".
const char* NamePartEnd(const char* at)
{
    if (*at == '[' || *at == '"') {
        const char close = *at == '[' ? ']' : '"';
        for (++at; *at; ++at)
            if (*at == close) {
                if (at[1] != close)
                    return at + 1;
                ++at;
            }
        return at;
    }
    while (*at && !std::strchr("(.,;", *at) && static_cast<unsigned char>(*at) > ' ')
        ++at;
    return at;
}

// The table a data-changing statement names after its head, past TOP (…) [PERCENT] and
// ONLY; `end` is left after the name.
std::string ChangedTable(const char* start, const char*& end)
{
    const char* at = sUtil::skipBlank(start);
    std::size_t length = 0;
    if (sStatement::wordBegin(at, "TOP", &length) == at) {
        const char* open = sUtil::skipBlank(at + length);
        if (*open == '(') {
            int depth = 0;
            for (at = open; *at; ++at)
                if (*at == '(')
                    ++depth;
                else if (*at == ')' && --depth == 0) {
                    ++at;
                    break;
                }
            at = sUtil::skipBlank(at);
            if (sStatement::wordBegin(at, "PERCENT", &length) == at)
                at = sUtil::skipBlank(at + length);
        }
    }
    if (sStatement::wordBegin(at, "ONLY", &length) == at)
        at = sUtil::skipBlank(at + length);
    end = at;
    while (true) {
        const char* part = NamePartEnd(end);
        if (part == end)
            break;
        end = part;
        if (*end != '.')
            break;
        ++end;
    }
    return std::string(at, end);
}

}

std::string sTable::JustChangedQuery()
{
    const char* named = sUtil::skipNameSql(m_builtSql.c_str());
    const bool update = m_state & UpdateText;
    std::size_t length = 0;
    const char* head = update ? sStatement::wordBegin(named, "UPDATE", &length)
                              : sStatement::wordBegin(named, "DELETE FROM", &length);
    if (!head)
        return {};
    const char* end = nullptr;
    const std::string table = ChangedTable(head + length, end);
    if (table.empty() || table[0] == '#' || table.back() == '.')
        return {};
    // A change that names other tables or returns rows of its own has no one condition
    // over its table to read again by.
    for (const char* word : {"RETURNING", "OUTPUT", "USING", "FROM", "JOIN"})
        if ((update || std::strcmp(word, "FROM") != 0) && sStatement::wordWhole(end, word, 1))
            return {};
    std::string query = "SELECT * FROM " + table;
    if (update)
        if (const char* where = sStatement::wordWhole(end, "WHERE", 1, &length)) {
            std::string condition = where + length;
            text::Trim(condition);
            // A marker's value was bound to the change only.
            if (condition.find('?') != std::string::npos)
                return {};
            if (!condition.empty())
                query += " WHERE " + condition;
        }
    return query;
}

int sTable::ReOpen(const char* text, int openType, std::uint32_t options)
{
    const std::string again = text && *text ? std::string(text) : m_requerySql;
    if (!openType)
        openType = m_lastOpenType;
    if (!options)
        options = m_lastOptions;
    Close();
    return Open(openType, again.c_str(), options, false);
}

void sTable::CorrectSQLType()
{
    for (short i = 0; i < GetODBCFieldCount(); ++i) {
        CODBCFieldInfo& info = FieldDescription(i);
        if (info.m_nPrecision != 0)
            continue;
        // An unbounded column is a long one: text stays text, the rest is bytes.
        constexpr short ServerXml = -152;
        info.m_nPrecision = 0x20000000;
        if (info.m_nSQLType == SQL_VARCHAR || info.m_nSQLType == SQL_LONGVARCHAR)
            info.m_nSQLType = SQL_LONGVARCHAR;
        else if (info.m_nSQLType == SQL_WVARCHAR || info.m_nSQLType == SQL_WLONGVARCHAR
                 || info.m_nSQLType == ServerXml)
            info.m_nSQLType = SQL_WLONGVARCHAR;
        else
            info.m_nSQLType = SQL_LONGVARBINARY;
    }
}

void sTable::BindColumns()
{
    const short count = GetODBCFieldCount();
    m_columns.assign(static_cast<std::size_t>(std::max<short>(count, 0)), Column{});
    m_autoIncrement.assign(m_columns.size(), -1);
    m_memoColumn = -1;
    for (short i = 0; i < count; ++i) {
        const CODBCFieldInfo& info = FieldDescription(i);
        Column& column = m_columns[static_cast<std::size_t>(i)];
        column.text = IsCharType(info.m_nSQLType);
        // The memo column stands last; its bytes are the row's segment chain.
        const bool memo = info.m_nSQLType == SQL_LONGVARBINARY && i == count - 1;
        if (memo) {
            m_memoColumn = i;
            column.cType = SQL_C_BINARY;
        }
        // A row of the block is as wide as the column's text: its precision (twice that
        // for bytes, shown in hex) and 50 for the signs and separators of a number or a
        // date, none for a long column. A longer value is read whole from its row, so the
        // slot stays within MaxTextSlot (MemoSlot for the memo).
        const SQLULEN precision = info.m_nSQLType == SQL_VARBINARY ? 2 * info.m_nPrecision
                                                                    : info.m_nPrecision;
        const SQLULEN wanted = precision + (IsLongType(info.m_nSQLType) ? 0 : 50);
        column.width = static_cast<int>(
            std::min<SQLULEN>(wanted, static_cast<SQLULEN>(memo ? MemoSlot : MaxTextSlot)));
    }
    m_nFields = static_cast<unsigned>(m_columns.size());
}

bool sTable::SameColumns()
{
    if (!m_fields || m_fields->GetSize() != static_cast<int>(m_columns.size()))
        return false;
    for (std::size_t i = 0; i < m_columns.size(); ++i) {
        const sField* field = m_fields->GetsField(static_cast<int>(i));
        const CODBCFieldInfo& info = FieldDescription(static_cast<short>(i));
        if (!field || !text::EqualNoCase(field->GetFldName(), info.m_strName)
            || field->GetTypeFromODBC() != sField::NormalizedSqlType(info.m_nSQLType))
            return false;
    }
    return true;
}

void sTable::DoBulkFieldExchange(CFieldExchange* pFX)
{
    pFX->SetFieldType(CFieldExchange::outputColumn);
    for (std::size_t i = 0; i < m_columns.size(); ++i) {
        Column& column = m_columns[i];
        CODBCFieldInfo info;
        GetODBCFieldInfo(static_cast<short>(i), info);
        if (column.cType == SQL_C_BINARY)
            RFX_Binary_Bulk(pFX, info.m_strName.c_str(),
                            reinterpret_cast<std::uint8_t**>(&column.values), &column.lengths,
                            column.width);
        else
            RFX_Text_Bulk(pFX, info.m_strName.c_str(), &column.values, &column.lengths,
                          column.width);
    }
}

void sTable::BuildFieldsManager()
{
    if (!m_fields) {
        auto created = std::make_unique<sFieldsManager>(this, nullptr);
        m_fields = created.release();
        m_state |= OwnsFields;
    }
    FillsFieldsManager();
    m_fields->SetSql(m_sourceSql);
    m_record = sOneRecord(m_columns.size());
}

sFieldsManager* sTable::SaftyFillsFieldsManager()
{
    if (m_fields && m_fields->GetSize() == 0)
        return FillsFieldsManager();
    return m_fields;
}

sFieldsManager* sTable::FillsFieldsManager()
{
    sFieldsManager* manager = m_fields;
    if (!manager)
        return nullptr;
    manager->FreeAllRecords();
    manager->shutDown();
    sRuntimeHost* host = sRuntimeHost::Current();
    for (std::size_t i = 0; i < m_columns.size(); ++i) {
        const int index = static_cast<int>(i);
        CODBCFieldInfo info;
        GetODBCFieldInfo(static_cast<short>(i), info);
        const char* name = info.m_strName.c_str();
        // The mask in the brackets after the column, else the field's stored attribute; the
        // quoted heading after them, "+column" taking that column's stored heading.
        std::string mask;
        std::string heading;
        if ((!getFromSql(index, 'M', mask) || mask.empty()) && host && std::strchr(name, '.')
            && !sField::is_it_Calc_Field(name, false))
            host->GetAttrib(name, 'M', mask);
        getFromSql(index, 'H', heading);
        if (!heading.empty() && heading[0] == '+') {
            std::string stored;
            heading = host && host->GetAttrib(heading.substr(1), 'H', stored) ? stored
                                                                              : std::string();
        }
        // A long column shows as much as its mask "x<width>" asks, else its working size.
        if (IsLongType(info.m_nSQLType)) {
            const long width = mask.size() > 1 && mask[0] == 'x' ? std::atol(mask.c_str() + 1)
                                                                 : 0;
            if (width > 0)
                info.m_nPrecision = static_cast<SQLULEN>(width);
            else if (mask.empty() && info.m_nPrecision > 0x10000000)
                info.m_nPrecision = (m_state & NoSegments) ? 0x200000 : 0xFFFB;
        }
        auto field = std::make_unique<sField>(info);
        field->SetNameHeadingMask(name, heading.c_str(), mask.c_str());
        const sField* added = manager->AddField(std::move(field));
        if (!added || added->GetIndex() != index)
            return nullptr;
    }
    // The lists show the new fields.
    if (sRecordList* first = manager->GetControl())
        first->SetFieldsManager(manager);
    if (sRecordList* second = manager->GetSecondControl())
        second->SetFieldsManager(manager);
    return manager;
}

std::unique_ptr<sFieldsManager> sTable::DetachsFieldsManager()
{
    sFieldsManager* fields = m_fields;
    std::unique_ptr<sFieldsManager> owned = ReleaseFields();
    m_fields = nullptr;
    if (fields && fields->GetTable() == this)
        fields->SetTable(nullptr);
    return owned;
}

void sTable::Move(long rows, std::uint16_t fetchType)
{
    if (m_state & Inert)
        return;
    if (!(m_state & Valid))
        sSqlManager::ThrowException(8005, m_builtSql.c_str());
    m_state &= ~(HasRows | FetchedAll | FirstSeen);
    m_focusedRow = 0;
    if (!(m_state & CursorOpen) || m_columns.empty()) {
        m_dwRowsFetched = 0;
        return;
    }
    try {
        sLockCritical lock(m_hstmt, sXSet::m_crit_ODBC);
        CRecordset::Move(rows, fetchType);
    } catch (const CDBException&) {
        m_dwRowsFetched = 0;
        throw;
    }
    if (m_bEOF || m_dwRowsFetched == 0) {
        m_dwRowsFetched = 0;
        m_state |= LastSeen;
    } else {
        m_state |= HasRows;
        if (m_dwRowsFetched < m_dwRowsetSize)
            m_state |= LastSeen;
    }
    RefreshRecord();
}

void sTable::BlockMove(std::uint16_t fetchType)
{
    Move(static_cast<long>(m_dwRowsetSize), fetchType);
}

void sTable::MoveFirstEx()
{
    if (m_state & FirstSeen) {
        m_focusedRow = 0;
        RefreshRecord();
        return;
    }
    BlockMove((m_state & Scrolled) ? SQL_FETCH_FIRST : SQL_FETCH_NEXT);
    m_lRecordCount = static_cast<long>(m_dwRowsFetched);
    m_state |= Scrolled | FirstSeen;
    interp::Trace(m_strSQL, 1, static_cast<long>(m_dwRowsFetched));
}

void sTable::MoveNextEx()
{
    if (m_bEOF || !(m_state & CursorOpen)) {
        m_dwRowsFetched = 0;
        m_state &= ~HasRows;
        sSqlManager::ThrowException(-109, m_sourceSql.c_str());
    }
    BlockMove(SQL_FETCH_NEXT);
}

void sTable::MovePrevEx()
{
    if (m_bBOF || !(m_state & CursorOpen)) {
        m_dwRowsFetched = 0;
        m_state &= ~HasRows;
        sSqlManager::ThrowException(-109, m_sourceSql.c_str());
    }
    BlockMove(SQL_FETCH_PRIOR);
}

void sTable::MoveLastEx()
{
    BlockMove(SQL_FETCH_LAST);
    m_state |= LastSeen;
    m_focusedRow = m_dwRowsFetched > 0 ? static_cast<std::int32_t>(m_dwRowsFetched) - 1 : 0;
    RefreshRecord();
}

sTable& sTable::operator++()
{
    if (m_state & FetchedAll) {
        if (m_fields && m_focusedRow + 1 < m_fields->GetRecordsCount()) {
            ++m_focusedRow;
            m_fields->SetFocusedRecord(m_focusedRow);
        } else {
            m_state &= ~HasRows;
        }
        return *this;
    }
    if (m_focusedRow + 1 < static_cast<std::int32_t>(m_dwRowsFetched)) {
        ++m_focusedRow;
        RefreshRecord();
        return *this;
    }
    if (m_state & LastSeen) {
        m_state &= ~HasRows;
        return *this;
    }
    BlockMove(SQL_FETCH_NEXT);
    return *this;
}

sTable& sTable::operator--()
{
    if (m_state & FetchedAll) {
        if (m_fields && m_focusedRow > 0) {
            --m_focusedRow;
            m_fields->SetFocusedRecord(m_focusedRow);
        } else {
            m_state &= ~HasRows;
        }
        return *this;
    }
    if (m_focusedRow > 0) {
        --m_focusedRow;
        RefreshRecord();
        return *this;
    }
    if (m_lCurrentRecord <= 0 || m_nOpenType == forwardOnly) {
        m_state &= ~HasRows;
        return *this;
    }
    BlockMove(SQL_FETCH_PRIOR);
    m_focusedRow = m_dwRowsFetched > 0 ? static_cast<std::int32_t>(m_dwRowsFetched) - 1 : 0;
    RefreshRecord();
    return *this;
}

void sTable::RefreshRecord()
{
    if (m_state & HasRows)
        FillRecord(m_record, m_focusedRow);
    else
        ZeroFields();
}

void sTable::FillRecord(sOneRecord& record, int row)
{
    record.Resize(m_columns.size());
    // A row deleted (or locked) under the cursor says so in every column.
    const std::uint16_t status = GetRowStatus(static_cast<std::uint16_t>(row + 1));
    if (status == SQL_ROW_DELETED || status == SQL_ROW_NOROW) {
        const char* marker = status == SQL_ROW_DELETED ? "Запись Удалена" : "Запись Заблокирована";
        for (std::size_t i = 0; i < m_columns.size(); ++i)
            record.SetFldText(static_cast<int>(i), marker, false);
        if (m_memoColumn >= 0) {
            record.Memo() = sSegmentArray(8);
            record.Memo().SetOccupiedSize(0);
        }
        record.ClearMarks();
        return;
    }
    for (std::size_t i = 0; i < m_columns.size(); ++i) {
        const Column& column = m_columns[i];
        const int index = static_cast<int>(i);
        if (!column.values || !column.lengths)
            continue;
        const SQLLEN length = column.lengths[row];
        const sField* field = m_fields ? m_fields->GetsField(index) : nullptr;
        if (length == SQL_NULL_DATA) {
            if (index == m_memoColumn) {
                record.Memo() = sSegmentArray(8);
                record.Memo().SetOccupiedSize(0);
                record.SetFldText(index, "", true);
            } else {
                record.SetFldText(index, field ? field->GetNullBuffer("") : std::string(), true);
            }
            continue;
        }
        const char* slot = column.values + static_cast<std::size_t>(row) * column.width;
        const bool longer = length == SQL_NO_TOTAL
                            || (column.cType == SQL_C_BINARY ? length > column.width
                                                             : length >= column.width);
        if (!longer && index != m_memoColumn) {
            // A value the block holds whole goes straight into the record's own text,
            // whose room the rows before left: no copy of its own.
            std::size_t size = static_cast<std::size_t>(length);
            if (column.text)
                while (size > 0 && slot[size - 1] == ' ')
                    --size;
            record.SetFldText(index, std::string_view(slot, size), false);
            continue;
        }
        std::string whole;
        bool cut = false;
        if (longer) {
            cut = !ReadWholeValue(static_cast<unsigned>(i + 1),
                                  static_cast<std::uint16_t>(row + 1), column.cType, whole);
            if (cut)
                whole.assign(slot, strnlen(slot, static_cast<std::size_t>(column.width)));
        } else {
            whole.assign(slot, static_cast<std::size_t>(length));
        }
        if (index == m_memoColumn) {
            // The chain with room for its end mark.
            sSegmentArray memo(whole.size() + 8);
            std::memcpy(memo.GetData(), whole.data(), whole.size());
            memo.SetOccupiedSize(whole.size());
            record.Memo() = std::move(memo);
            record.SetFldText(index, "", false);
            if (cut)
                record.MarkCut(index);
            continue;
        }
        if (column.text)
            while (!whole.empty() && whole.back() == ' ')
                whole.pop_back();
        record.SetFldText(index, whole, false);
        if (cut)
            record.MarkCut(index);
    }
    // As read: nothing of it is to be written.
    record.ClearMarks();
}

void sTable::ZeroFields()
{
    for (std::size_t i = 0; i < m_columns.size(); ++i) {
        const sField* field = m_fields ? m_fields->GetsField(static_cast<int>(i)) : nullptr;
        const bool textual = field && (field->GetFlags() & 0x500000);
        m_record.SetFldText(static_cast<int>(i), textual ? "" : "0", false);
    }
    if (m_memoColumn >= 0) {
        m_record.Memo() = sSegmentArray(8);
        m_record.Memo().SetOccupiedSize(0);
    }
    m_record.ClearMarks();
}

std::string sTable::GetFldText(int index)
{
    if (index < 0)
        return {};
    if (m_fields)
        return m_fields->GetFldBuffer(index);
    return m_record.GetFldText(index);
}

std::string_view sTable::GetFldTextView(int index, std::string& scratch)
{
    if (index < 0)
        return {};
    if (m_fields)
        return m_fields->GetFldView(index, scratch);
    return m_record.GetFldText(index);
}

void sTable::SetFldText(int index, std::string_view text)
{
    SetFieldValue(index, text, text::EqualNoCase(text, "NULL"));
}

void sTable::SetFieldValue(int index, std::string_view text, bool null)
{
    if (index < 0)
        return;
    // The record written is the one the values are read from.
    sOneRecord& record = WriteRecord();
    if (index == m_memoColumn || index >= sFieldsManager::MemoSegment) {
        StoreSegment(record, index == m_memoColumn ? 0 : sMemoSegments::Translate(index),
                     null ? std::string_view("NULL") : text);
        return;
    }
    // A change marks the column for writing; the same value again does not.
    if (index < static_cast<int>(record.GetCount()) && record.GetFldText(index) == text
        && record.IsNull(index) == null)
        return;
    record.SetFldText(index, text, null);
    record.MarkDirty(index);
}

int sTable::PutSegment(sOneRecord& record, int n, std::string_view text)
{
    if (m_memoColumn < 0)
        return -1;
    const bool null = text::EqualNoCase(text, "NULL");
    // A segment's length is 16 bits: a text that does not fit whole with its zero is
    // refused, never cut.
    if (!null && !(m_state & NoSegments) && text.size() + 1 > 0xFFFE)
        return 0;
    record.MarkDirty(m_memoColumn);
    sSegmentArray& memo = record.Memo();
    if (m_state & NoSegments) {
        sSegmentArray flat(text.size() + 8);
        if (!null)
            std::memcpy(flat.GetData(), text.data(), text.size());
        flat.SetOccupiedSize(null ? 0 : text.size());
        memo = std::move(flat);
        return 1;
    }
    // Room for the new segment, its terminator and the chain's end mark.
    const std::size_t needed = memo.GetSize() + text.size() + 8;
    if (memo.Capacity() < needed) {
        sSegmentArray grown(needed);
        std::memcpy(grown.GetData(), memo.GetData(), std::min(memo.Capacity(), needed));
        memo = std::move(grown);
    }
    std::uint16_t length = null ? 0 : static_cast<std::uint16_t>(text.size() + 1);
    std::string stored(text);
    const sMemoSegments segment =
        memo.First().AddSegments(n, memo.Capacity(), null ? nullptr : stored.c_str(), length);
    if (length == 0xFFFF)
        return 1;
    if (!segment)
        return 0;
    memo.SetOccupiedSizeFromSeg(false);
    return 1;
}

void sTable::StoreSegment(sOneRecord& record, int n, std::string_view text)
{
    if (PutSegment(record, n, text) != 0)
        return;
    sException error(interp::OwnMessageCode, m_builtSql);
    error.m_strError = text::FillArguments(
        "Текст длиной %s байт не помещается в сегмент поля memo: значение не изменено",
        {std::to_string(text.size())});
    throw error;
}

bool sTable::IsFieldAutoIncrement(int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_autoIncrement.size() || !m_hstmt)
        return false;
    std::int8_t& known = m_autoIncrement[static_cast<std::size_t>(index)];
    if (known < 0) {
        SQLLEN value = SQL_FALSE;
        const SQLRETURN result =
            SQLColAttribute(m_hstmt, static_cast<SQLUSMALLINT>(index + 1),
                            SQL_DESC_AUTO_UNIQUE_VALUE, nullptr, 0, nullptr, &value);
        known = SQL_SUCCEEDED(result) && value == SQL_TRUE ? 1 : 0;
    }
    return known == 1;
}

sOneRecord* sTable::GetOneRecord(int row, sFieldsManager* manager, bool flag)
{
    if (!manager)
        manager = m_fields;
    else
        manager->SetSql(m_sourceSql);
    if (!manager)
        return nullptr;
    return &SetOneRecord(*manager->GetNewRecord(), row, flag);
}

int sTable::FetchAll(bool keepCursor)
{
    if (!m_fields)
        return 0;
    int count = 0;
    try {
        m_fields->FreeAllRecords();
        MoveFirstEx();
        while (valid() && !empty()) {
            for (int row = 0; row < static_cast<int>(m_dwRowsFetched); ++row)
                GetOneRecord(row, m_fields);
            if (m_state & LastSeen)
                break;
            BlockMove(SQL_FETCH_NEXT);
        }
    } catch (CException& error) {
        sUtil::ReportError(error, true, sqlManager(), false);
    }
    count = m_fields->GetRecordsCount();
    m_state |= FetchedAll;
    m_focusedRow = 0;
    if (count) {
        m_state |= HasRows;
        m_fields->SetFocusedRecord(0);
    } else {
        m_state &= ~HasRows;
    }
    m_dwRowsFetched = static_cast<std::uint32_t>(count);
    if (!keepCursor)
        FreeCursor();
    return count;
}

bool sTable::FreeCursor()
{
    if (!(m_state & CursorOpen))
        return true;
    CloseStatement();
    if (m_lastOpenType == forwardOnly && !m_pooledConnection)
        if (sSqlManager* connection = sqlManager();
            connection && connection->Dialect() == odbc::ServerDialect::SqlServer)
            connection->ClrUsedForwardOnly();
    return true;
}

void sTable::CloseStatement()
{
    // The rows read stay in the own record and the manager; the cursor goes.
    sFieldsManager* fields = m_fields;
    const std::uint32_t keep = m_state & ~CursorOpen;
    m_state &= ~OwnsFields;
    CRecordset::Close();
    m_state = keep;
    m_fields = fields;
    for (Column& column : m_columns)
        column.values = nullptr, column.lengths = nullptr;
}

bool sTable::HasBlock() const
{
    return (m_state & CursorOpen) && !m_columns.empty() && m_columns.front().values;
}

long sTable::getCountRecords(bool fromBuilt)
{
    sSqlManager* connection = sqlManager();
    if (!connection)
        return 0;
    if (!m_countSql.empty())
        return connection->getCountRecords(m_countSql.c_str(), this, true);
    return connection->getCountRecords(fromBuilt ? m_builtSql.c_str() : m_sourceSql.c_str(),
                                       this, false);
}
