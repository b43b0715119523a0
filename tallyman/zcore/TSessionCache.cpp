// The session's program and HR_SETUP caches.
#include "TSessionCache.h"

#include "Sessions.h"
#include "SupportServices.h"
#include "TQuery.h"

#include <text/CaseRules.h>
#include <text/Format.h>

#include <algorithm>
#include <cstdio>

namespace {

// Names are cut to these lengths both when stored and when searched, so two program names that
// agree in their first 79 characters share one entry.
constexpr std::size_t NameLimit = 79;
constexpr std::size_t ProjectLimit = 39;

}

// The floor of five also means that addCode() has a first entry to erase whenever the list is
// full.
TSessionCache::TSessionCache(int programs)
    : m_capacity(static_cast<std::size_t>(std::max(programs, 5)))
{
}

std::size_t TSessionCache::findCode(const std::string& name, const std::string& project,
                                    ZCompiledCode& code, std::int32_t& crc) const
{
    const std::string key = name.substr(0, NameLimit);
    const std::string projectKey = project.substr(0, ProjectLimit);
    for (const Program& program : m_programs)
        if (program.name == key && text::EqualNoCase(program.project, projectKey)) {
            code = program.code;
            crc = program.crc;
            return code.size();
        }
    return 0;
}

std::int32_t TSessionCache::addCode(const std::string& name, const std::string& project,
                                    const ZCompiledCode& code)
{
    const std::string key = name.substr(0, NameLimit);
    const std::string projectKey = project.substr(0, ProjectLimit);
    const auto crc = static_cast<std::int32_t>(
        zCrc32(code.data(), static_cast<int>(code.size())));
    // A program added again is replaced where it stands. It keeps its place in the list, so a new
    // version does not become younger when room is needed.
    for (Program& program : m_programs)
        if (program.name == key && text::EqualNoCase(program.project, projectKey)) {
            program.code = code;
            program.crc = crc;
            return crc;
        }
    // New programs go to the back, so the front one was added first. findCode() does not reorder
    // the list, so frequent use does not keep a program from being dropped.
    if (m_programs.size() >= m_capacity)
        m_programs.erase(m_programs.begin());
    m_programs.push_back({key, projectKey, code, crc});
    return crc;
}

int TSessionCache::setupValue(const HrSetupRequest& request, std::string& out)
{
    const TDate date(request.day, request.month, request.year);
    // Both ends of the validity period count as inside it. The default value is not compared, so
    // requests that differ in it share one entry.
    const auto answers = [&](const Setting& entry) {
        return entry.firm == request.firm && entry.name == request.name
               && entry.arm == request.arm && entry.table == request.table
               && entry.rowId == request.rowId && !TDate::less(date, entry.validFrom)
               && !TDate::less(entry.validTo, date);
    };
    // A missing setting gives the default of the present request, not that of the request that
    // first ran the query.
    const auto answer = [&](const Setting& entry) {
        out = entry.notFound ? request.defaultValue : entry.value;
        return entry.notFound ? 1 : 0;
    };
    for (const Setting& entry : m_settings)
        if (answers(entry))
            return answer(entry);

    const bool byRow = !request.rowId.empty();
    const bool payRow = request.table == "SL_PAY";
    // Several rows may match and the first one is read, so the order decides: a row of the firm
    // before one with no firm (0), the asked arm before 'HR', the asked table before another, then
    // the latest end and start dates.
    std::string sql =
        "select value, isnull(firm_id, 0), datepart(dd, d_from), datepart(mm, d_from), "
        "datepart(yy, d_from), datepart(dd, d_to), datepart(mm, d_to), datepart(yy, d_to), "
        "case when arm = 'HR' then 1 else 0 end, "
        "case when table_name = :tn then 0 else 1 end "
        "from HR_SETUP where name = :nm and (firm_id = :firm or firm_id is null) "
        "and (arm = :arm or arm = 'HR') and d_from <= convert(datetime, :dd) "
        "and d_to >= convert(datetime, :dd)";
    // For SL_PAY the row may be named by its id or by the sname belonging to that id, so both are
    // accepted.
    if (byRow && payRow)
        sql += " and (table_id = :tbl_id or table_id = (select sname from sl_pay "
               "where convert(varchar(31), id) = :tbl_id))";
    else if (byRow)
        sql += " and table_id = :tbl_id";
    sql += " order by 2 desc, 9, 10, d_to desc, d_from desc";

    // The query is given the addresses of these buffers, so they have to live past ExecSQL().
    // snprintf cuts longer text to fit and ends it with a zero.
    char name[124];
    char arm[20];
    char table[32];
    char rowId[32];
    char day[20];
    std::int32_t firm = request.firm;
    std::snprintf(name, sizeof name, "%s", request.name.c_str());
    std::snprintf(arm, sizeof arm, "%s", request.arm.c_str());
    std::snprintf(table, sizeof table, "%s", request.table.c_str());
    std::snprintf(rowId, sizeof rowId, "%s", request.rowId.c_str());
    // 5 March 2024 becomes "2024-03-05".
    std::snprintf(day, sizeof day, "%d-%02d-%02d", date.year, date.month, date.day);
    TQuery& query = zsql::SupportQuery(sql.c_str(), 1);
    query.bindParamByName(":tn", 12, sizeof table, table);
    query.bindParamByName(":nm", 12, sizeof name, name);
    query.bindParamByName(":firm", 4, 4, &firm);
    query.bindParamByName(":arm", 12, sizeof arm, arm);
    query.bindParamByName(":dd", 12, sizeof day, day);
    if (byRow)
        query.bindParamByName(":tbl_id", 12, sizeof rowId, rowId);
    ++m_setupQueries;
    const int end = query.ExecSQL();
    if (query.state() != zsql::StateReady || end < 0) {
        out = request.defaultValue;
        return 1;
    }
    Setting entry;
    entry.name = request.name;
    entry.firm = request.firm;
    entry.arm = request.arm;
    entry.table = request.table;
    entry.rowId = request.rowId;
    if (end == 0) {
        char value[260];
        query.Asstring(1, value, 259);
        entry.value = value;
        entry.validFrom = TDate(query.Aslong(3), query.Aslong(4), query.Aslong(5));
        entry.validTo = TDate(query.Aslong(6), query.Aslong(7), query.Aslong(8));
    } else {
        // With both dates set to the day asked, the missing answer serves that day, and another
        // day runs the query again.
        entry.notFound = true;
        entry.validFrom = date;
        entry.validTo = date;
    }
    // Reading the columns can also change the query's state, so it is tested again before the
    // entry is kept.
    if (query.state() != zsql::StateReady) {
        out = request.defaultValue;
        return 1;
    }
    m_settings.push_back(std::move(entry));
    // The entry has been moved from by now, so the answer is taken from the stored copy.
    return answer(m_settings.back());
}
