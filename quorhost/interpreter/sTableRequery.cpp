// Running a script recordset again: with another text or the same one substituted anew,
// in another order, after its cursor was closed; its query name and whether it is filtered.
#include "interpreter/sTable.h"

#include "InterpreterText.h"

#include "interpreter/aSelect.h"
#include "interpreter/sField.h"
#include "interpreter/sRuntimeHost.h"
#include "interpreter/sSqlManager.h"
#include "interpreter/sStatement.h"
#include "interpreter/sUtil.h"

#include <except/CException.h>
#include <text/CaseRules.h>

#include <string>

namespace {

// The text without a leading rowset size and without its query name.
const char* QueryBody(const std::string& text)
{
    const char* at = sUtil::skipBlank(text.c_str());
    const char* digits = at;
    while (text::IsDigit(*digits))
        ++digits;
    if (digits != at && (*digits == ' ' || !*digits))
        at = sUtil::skipBlank(digits);
    return sUtil::skipNameSql(at);
}

// The text of the clause, read from the text as a statement.
std::string Clause(const char* text, const char* keyword)
{
    sStatement statement(text, nullptr);
    return statement.getKeyWord(keyword);
}

bool HasVariable(const char* text, const char* keyword)
{
    return Clause(text, keyword).find('@') != std::string::npos;
}

// "t.col" as "[t].[col]": every part in brackets, empty parts without.
std::string BracketedName(const std::string& name)
{
    std::string bracketed = "[";
    for (char c : name)
        bracketed += c == '.' ? std::string("].[") : std::string(1, c);
    bracketed += ']';
    for (std::size_t at; (at = bracketed.find("[]")) != std::string::npos;)
        bracketed.erase(at, 2);
    return bracketed;
}

}

int sTable::ReQuest(bool keepPosition, bool forget)
{
    const std::string text = m_requerySql;
    return ReQuest(text.c_str(), keepPosition, forget);
}

int sTable::ReCompile(bool keepPosition, bool forget)
{
    const std::string text = m_sourceSql;
    return ReQuest(text.c_str(), keepPosition, forget);
}

int sTable::ReQuest(const char* text, bool keepPosition, bool forget)
{
    if (m_state & Inert) {
        m_state |= LastSeen;
        return 1;
    }
    sSqlManager* connection = sqlManager();
    const bool wasValid = valid();
    const std::string requested = text ? text : "";
    if (!wasValid && text::TrimView(requested).empty())
        return 0;
    if (!connection || !connection->IsOpen())
        return 0;
    // A recordset that is not open runs the text it was opened with.
    std::string base = wasValid || m_requerySql.empty() ? requested : m_requerySql;
    m_state &= ~(HasRows | Valid | FirstSeen | LastSeen | Scrolled);
    if (!(m_state & (VariablesInList | VariablesInSource | NoVariableScan))) {
        if (HasVariable(QueryBody(base), sStatement::SELECT))
            m_state |= VariablesInList;
        else if (HasVariable(QueryBody(base), sStatement::FROM))
            m_state |= VariablesInSource;
    }
    const std::uint32_t variables = m_state & (VariablesInList | VariablesInSource);
    bool rebuild = !wasValid;
    if (wasValid && variables) {
        // Variables of the select list or FROM make another query when their values do.
        const char* clause = (variables & VariablesInList) ? sStatement::SELECT
                                                           : sStatement::FROM;
        sDelBindParam markers;
        std::swap(markers, m_params);
        const std::string substituted = Substituted(QueryBody(base));
        std::swap(markers, m_params);
        rebuild = Clause(m_selectSql.c_str(), clause) != Clause(substituted.c_str(), clause);
    }
    if (rebuild || IsForwardOnly()) {
        // A text without its own order keeps the order the query ran in; variables make
        // the order of another query.
        if (variables)
            m_strSort.clear();
        else if ((m_lastOptions & readOnly)
                 && Clause(QueryBody(base), sStatement::ORDER_BY).empty())
            m_strSort = Clause(m_strSQL.c_str(), sStatement::ORDER_BY);
        if (variables) {
            if (forget)
                if (sRuntimeHost* host = sRuntimeHost::Current())
                    host->CloseLookUpByTable(this);
            m_columnAttributes.clear();
            m_params.shutdown();
        }
    }
    if (m_link && !sFieldsManager::ValidPtr(m_link))
        m_link = nullptr;
    // The query's name stands before a text that has none.
    if (m_cursorName.size() > 1 && m_cursorName[0] == '@') {
        const char* body = sUtil::skipBlank(base.c_str());
        if (body[0] != '@' && (!body[0] || body[1] != '@'))
            base = m_cursorName + " " + body;
    }
    try {
        if (!RunText(base, false, rebuild))
            return 0;
    } catch (CException& error) {
        if (m_hstmt)
            SQLCancel(m_hstmt);
        const std::string sent = m_strSQL;
        CloseStatement();
        m_state &= ~Valid;
        ReportRunFailure(error, sent);
        return 0;
    }
    if (!keepPosition) {
        MoveFirstEx();
        if (m_fields && m_fields->GetCurRecord()) {
            m_fields->FreeAllRecords();
            GetOneRecord(0, m_fields);
        }
    } else if (!(m_lastOptions & useMultiRowFetch) && m_params.GetSize() == 0) {
        for (std::size_t i = 0; i < m_record.GetCount(); ++i)
            m_record.SetFldText(static_cast<int>(i), "", true);
    }
    return 1;
}

int sTable::ReCompileSafty(int& changed, bool keepPosition, bool forget)
{
    changed = 0;
    if (!valid())
        return 0;
    const std::string base = (m_state & (VariablesInList | VariablesInSource)) ? m_requerySql
                                                                             : m_statementSql;
    // Substituted as the open did, markers included, without touching the running list.
    sDelBindParam markers;
    std::swap(markers, m_params);
    const std::string substituted = Substituted(QueryBody(base));
    std::swap(markers, m_params);
    if (substituted == m_selectSql && !empty()) {
        interp::Trace(substituted, 1, -102);
        return 1;
    }
    m_strFilter.clear();
    m_strSort.clear();
    const int result = ReQuest(base.c_str(), keepPosition, forget);
    m_selectSql = result ? substituted : std::string();
    changed = 1;
    return result;
}

int sTable::ReOpenIfClosed(const sOneRecord* record, bool force)
{
    if (!force && ((m_state & CursorOpen) || IsForwardOnly() || m_useUpdateSql))
        return 0;
    // The record with its write marks, as the user left it.
    const sOneRecord saved = WriteRecord();
    const std::string filter = m_strFilter;
    // The statement that ran last runs as it was; the query keeps its texts.
    const std::string source = m_sourceSql;
    const std::string statement = m_statementSql;
    const std::string selected = m_selectSql;
    // The text the server was sent holds the typed values' filter: substituted again its
    // words could be read as variables, so the text before substitution runs instead.
    const std::string last = m_params.GetSize() > 0       ? m_sourceSql
                             : HasTypedValues()         ? m_statementSql
                                                       : m_strSQL;
    m_strFilter.clear();
    const int result = ReQuest(last.c_str(), false, false);
    m_strFilter = filter;
    m_sourceSql = source;
    m_statementSql = statement;
    if (result)
        m_selectSql = selected;
    if (!result)
        return 1;
    if (record && !(WriteRecord() == *record))
        return 1;
    WriteRecord() = saved;
    return -1;
}

int sTable::ChangeOrder(int column, bool ascending, bool keep)
{
    sStatement statement(m_statementSql.c_str(), sqlManager());
    if (column & 0x8000) {
        statement - sStatement::ORDER_BY;
    } else {
        if (keep)
            statement + F::Order;
        else
            statement - F::Order;
        const sField* field = m_fields ? m_fields->GetsField(column) : nullptr;
        const std::string name = ColumnName(column);
        // An expression is ordered by its place in the select list.
        const bool calculated = field ? field->IsItCalc()
                                      : sField::is_it_Calc_Field(name.c_str(), false) != 0;
        const std::string item = calculated ? std::to_string(column + 1) : BracketedName(name);
        statement + item.c_str() + (ascending ? sStatement::ASC : sStatement::DESC);
    }
    // The filter is in the text now: applied again it would stand there twice.
    m_strFilter.clear();
    const std::string text = statement.getString();
    return ReQuest(text.c_str(), true, false);
}

bool sTable::IsFiltered() const
{
    if (!m_strFilter.empty() || HasTypedValues())
        return true;
    // The texts after their query name, before their order and their No_Segment.
    auto body = [](const std::string& text) {
        std::string kept = QueryBody(text);
        if (const char* cut = sStatement::wordWhole(kept.c_str(), "No_Segment", 1))
            kept.resize(static_cast<std::size_t>(cut - kept.c_str()));
        const std::size_t order = text::FindNoCase(kept, " ORDER ");
        if (order != std::string::npos)
            kept.resize(order);
        text::TrimRight(kept);
        return kept;
    };
    return !text::EqualNoCase(body(m_requerySql), body(m_sourceSql));
}

void sTable::SetNameSQL(const char* name)
{
    if (!name || !*name)
        return;
    if (m_fields) {
        m_fields->ChangeManagerName(name);
        return;
    }
    const std::string query = aSelect::makeNameSql(name);
    if (!query.empty())
        m_cursorName = query;
}
