// The month data of a block of the run's employees, read ahead.
#include "EmployeeBlock.h"

#include "EmployeeData.h"
#include "PayrollContext.h"
#include "PersonalAccounts.h"
#include "TDate.h"
#include "TQuery.h"
#include "ZLibrary.h"

#include <odbc/CDatabase.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace zpay {
namespace {

const TEmployeeBlock* g_armed = nullptr;

// " in (a,b,c)": the members' numbers as a list of the statement's text. They are whole
// numbers of our own, so that no text of anybody's enters the statement.
std::string InList(std::vector<std::int32_t> values)
{
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    std::string list = " in (";
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i != 0)
            list += ',';
        list += std::to_string(values[i]);
    }
    return list + ")";
}

// "{a,b,c}": the numbers as the text of an array, in the buffer.
void ArrayText(const std::vector<std::int32_t>& values, std::vector<char>& buffer)
{
    std::string text = "{";
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i != 0)
            text += ',';
        text += std::to_string(values[i]);
    }
    text += '}';
    std::memcpy(buffer.data(), text.c_str(), std::min(text.size() + 1, buffer.size()));
}

}

TEmployeeBlock::~TEmployeeBlock()
{
    if (g_armed == this)
        g_armed = nullptr;
}

TEmployeeBlock::TEmployeeBlock()
{
    const CDatabase* db = SharedConnection();
    m_bound = db != nullptr && db->Dialect() == odbc::ServerDialect::PostgreSql;
}

bool TEmployeeBlock::Kept(const std::unique_ptr<TQuery>& slot) const
{
    return slot != nullptr && m_bound && slot->state() == zsql::StateReady
           && !slot->executionFailed();
}

void TEmployeeBlock::BindKeys(TQuery& q, const char* name, std::vector<char>& keys) const
{
    if (m_bound)
        q.bindParamByName(name, -1, static_cast<int>(keys.size()), keys.data());
}

void TEmployeeBlock::Read(const std::vector<TBlockMember>& list, std::size_t first,
                          std::size_t count, const TCalcTableContext& tables,
                          bool withoutOwnMonth)
{
    Disarm();
    m_first = std::min(first, list.size());
    m_end = std::min(list.size(), m_first + count);
    m_members.assign(list.begin() + static_cast<std::ptrdiff_t>(m_first),
                     list.begin() + static_cast<std::ptrdiff_t>(m_end));
    m_firstOfCard.assign(m_members.size(), 0);
    // The accounts read are those of the first employee of each person, without his rows of
    // the month when his run deletes them.
    std::vector<std::int32_t> employees, cards, skipped;
    for (std::size_t i = 0; i < m_members.size(); ++i) {
        employees.push_back(m_members[i].employee);
        const bool seen = std::find(cards.begin(), cards.end(), m_members[i].card) != cards.end();
        m_firstOfCard[i] = seen ? 0 : 1;
        if (seen)
            continue;
        cards.push_back(m_members[i].card);
        if (withoutOwnMonth)
            skipped.push_back(m_members[i].employee);
    }
    m_assignmentsRead = m_monthRowsRead = m_accountsRead = false;
    m_assignments.Clear();
    m_monthRows.Clear();
    m_accounts.Clear();
    if (m_members.empty())
        return;
    m_month = tables.calcMonth();
    m_firm = tables.firmId;
    std::snprintf(m_firstDay, sizeof m_firstDay, "%4d-%02d-%02d", tables.year, tables.month, 1);
    std::snprintf(m_lastDay, sizeof m_lastDay, "%4d-%02d-%02d", tables.year, tables.month,
                  daysInMonth(tables.month, tables.year));
    m_accountsFrom = m_month - 12;
    m_skippedMonth = withoutOwnMonth ? m_month : 0;

    // On PostgreSQL the statements are prepared once, with the numbers bound as an array
    // (their buffers keep their place while they are bound); elsewhere each block's numbers
    // are a list in the text.
    std::string cardCondition, employeeCondition, skippedCondition;
    if (m_bound) {
        const std::size_t capacity = count * MaxNumberText + 3;
        if (m_cards.size() < capacity) {
            for (TBlockStatement* statement :
                 {&m_assignmentsStatement, &m_monthRowsStatement, &m_accountsStatement}) {
                statement->fields.reset();
                statement->records.reset();
            }
            m_cards.assign(capacity, '\0');
            m_employees.assign(capacity, '\0');
            m_skipped.assign(capacity, '\0');
        }
        ArrayText(cards, m_cards);
        ArrayText(employees, m_employees);
        ArrayText(skipped, m_skipped);
        cardCondition = " = any(cast(:cards as integer[]))";
        employeeCondition = " = any(cast(:employees as integer[]))";
        skippedCondition = " = any(cast(:skipped as integer[]))";
    } else {
        cardCondition = InList(cards);
        employeeCondition = InList(employees);
        // Ids are positive: 0 leaves nobody out.
        skippedCondition = InList(skipped.empty() ? std::vector<std::int32_t>{0} : skipped);
    }

    const auto readAll = [](int key) {
        return [key](TQuery& q, TResultRows& rows, const std::vector<int>* classes) {
            return classes != nullptr ? rows.ReadRecords(q, *classes, key) : rows.Read(q, key);
        };
    };
    const auto newQuery = [](const std::string& text, bool records) {
        return std::make_unique<TQuery>((records ? TResultRows::RecordsText(text) : text).c_str(),
                                        20, zsql::SmallResult);
    };
    const std::string assignments = AssignmentsText(cardCondition);
    m_assignmentsRead = ReadRows(
        m_assignmentsStatement,
        [&](bool records) {
            auto q = newQuery(assignments, records);
            BindKeys(*q, ":cards", m_cards);
            return q;
        },
        readAll(42), m_assignments);

    const std::string monthRows = MonthRowsText(employeeCondition, false);
    m_monthRowsRead = ReadRows(
        m_monthRowsStatement,
        [&](bool records) {
            auto q = newQuery(monthRows, records);
            BindKeys(*q, ":employees", m_employees);
            q->bindParamByName(":cm", 4, 4, &m_month);
            q->bindParamByName(":firm", 4, 4, &m_firm);
            q->bindParamByName(":d1", 12, sizeof m_firstDay, m_firstDay);
            q->bindParamByName(":d2", 12, sizeof m_lastDay, m_lastDay);
            return q;
        },
        readAll(41), m_monthRows);

    // The accounts that the employees' calculations start from (the last twelve months).
    m_accountsRead = ReadRows(
        m_accountsStatement,
        [&](bool records) {
            auto q = NewFirstLoads(cardCondition, skippedCondition, records);
            BindKeys(*q, ":cards", m_cards);
            BindKeys(*q, ":skipped", m_skipped);
            q->bindParamByName(":skipcm", 4, 4, &m_skippedMonth);
            return q;
        },
        [this](TQuery& q, TResultRows& rows, const std::vector<int>* classes) {
            return ReadFirstLoads(q, m_accountsFrom, m_month, rows, classes);
        },
        m_accounts);
}

bool TEmployeeBlock::ReadRows(TBlockStatement& statement, const MakeStatement& make,
                              const ReadStatement& read, TResultRows& rows)
{
    if (m_bound && !statement.classes.empty()) {
        if (!Kept(statement.records))
            statement.records = make(true);
        const bool done = read(*statement.records, rows, &statement.classes);
        // A block whose records did not give its rows is followed by one read field by field.
        if (!done)
            statement.classes.clear();
        return done;
    }
    if (!Kept(statement.fields))
        statement.fields = make(false);
    const bool done = read(*statement.fields, rows, nullptr);
    if (done && m_bound)
        statement.classes = rows.Classes();
    return done;
}

void TEmployeeBlock::DropAfter(std::size_t index)
{
    if (index + 1 < m_end)
        m_end = std::max(index + 1, m_first);
}

void TEmployeeBlock::Arm(std::size_t index)
{
    m_isArmed = Holds(index);
    m_armed = index;
    g_armed = m_isArmed ? this : nullptr;
}

void TEmployeeBlock::Disarm()
{
    m_isArmed = false;
    if (g_armed == this)
        g_armed = nullptr;
}

const TBlockMember* TEmployeeBlock::ArmedMember()
{
    if (g_armed == nullptr)
        return nullptr;
    return &g_armed->Member(g_armed->m_armed);
}

const TResultRows* BlockAssignments(int card)
{
    const TBlockMember* member = TEmployeeBlock::ArmedMember();
    if (member == nullptr || !g_armed->m_assignmentsRead || member->card != card)
        return nullptr;
    return &g_armed->m_assignments;
}

const TResultRows* BlockMonthRows(int employee, int month, int firm, const char* first,
                                  const char* last)
{
    const TBlockMember* member = TEmployeeBlock::ArmedMember();
    const TEmployeeBlock* block = g_armed;
    if (member == nullptr || member->employee != employee || !block->m_monthRowsRead
        || block->m_month != month
        || block->m_firm != firm || std::strcmp(block->m_firstDay, first) != 0
        || std::strcmp(block->m_lastDay, last) != 0)
        return nullptr;
    return &block->m_monthRows;
}

const TResultRows* BlockAccounts(int card, int from, int to, int skippedEmployee,
                                 int skippedMonth)
{
    const TBlockMember* member = TEmployeeBlock::ArmedMember();
    const TEmployeeBlock* block = g_armed;
    if (member == nullptr || member->card != card || !block->m_accountsRead
        || from != block->m_accountsFrom || to != block->m_month
        || block->m_firstOfCard[block->m_armed - block->m_first] == 0)
        return nullptr;
    const bool sameRows = block->m_skippedMonth == 0
                              ? skippedMonth == 0
                              : skippedMonth == block->m_skippedMonth
                                    && skippedEmployee == member->employee;
    return sameRows ? &block->m_accounts : nullptr;
}

}
