// The month data of a block of the run's employees, read ahead.
#include "EmployeeBlock.h"

#include "BlockReadAhead.h"
#include "EmployeeData.h"
#include "PayrollContext.h"
#include "PersonalAccounts.h"
#include "TDate.h"
#include "TQuery.h"
#include "ZLibrary.h"

#include <odbc/CDBException.h>
#include <odbc/CDatabase.h>
#include <odbc/Statement.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace zpay {
namespace {

// Reads three sets of rows (assignments, month rows, accounts) for consecutive members of the
// run's list, one statement a set, and offers them to the code that loads one employee. Read fills
// the block on the shared connection; ReadAhead starts the following block on another, and
// TakeReadAhead puts it in place once the run reaches its first index. Arm chooses the current
// member and registers the block in g_armed, where BlockAssignments, BlockMonthRows and
// BlockAccounts find it. They give null unless their arguments match what was read.
const TEmployeeBlock* g_armed = nullptr;

// " in (a,b,c)": the members' numbers as a list of the statement's text. They are whole
// numbers of our own, so that no text of anybody's enters the statement.
std::string InList(std::vector<std::int32_t> values)
{
    // Sorting comes first because unique removes only neighbouring duplicates: {7,3,7} becomes "
    // in (3,7)". An empty list would give " in ()", which is not valid SQL, so a caller must pass
    // at least one number.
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

// "{a,b,c}": the numbers as the text of an array.
std::string ArrayText(const std::vector<std::int32_t>& values)
{
    // Order and duplicates stay as given. No numbers give "{}", an empty array that matches no
    // row, so this form needs no substitute number.
    std::string text = "{";
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i != 0)
            text += ',';
        text += std::to_string(values[i]);
    }
    return text + '}';
}

// The same in the buffer.
void ArrayText(const std::vector<std::int32_t>& values, std::vector<char>& buffer)
{
    const std::string text = ArrayText(values);
    // The + 1 takes the ending zero along, and the min keeps the copy inside the buffer, which
    // Read sizes beforehand.
    std::memcpy(buffer.data(), text.c_str(), std::min(text.size() + 1, buffer.size()));
}

}

TEmployeeBlock::~TEmployeeBlock()
{
    // The lookups go through g_armed, which would otherwise point at a destroyed block. Another
    // block's registration is left alone.
    if (g_armed == this)
        g_armed = nullptr;
}

TEmployeeBlock::TEmployeeBlock()
{
    const CDatabase* db = SharedConnection();
    m_bound = db != nullptr && db->Dialect() == odbc::ServerDialect::PostgreSql;
}

// Tells whether a query can be run again for another block. Without bound parameters the answer is
// no, since the numbers of the old block are part of its text; a query whose last execution failed
// is replaced as well.
bool TEmployeeBlock::Kept(const std::unique_ptr<TQuery>& slot) const
{
    return slot != nullptr && m_bound && slot->state() == zsql::StateReady
           && !slot->executionFailed();
}

void TEmployeeBlock::BindKeys(TQuery& q, const char* name, std::vector<char>& keys) const
{
    // Without bound arrays the statement's text has the numbers themselves and no such marker, so
    // there is nothing to bind.
    if (m_bound)
        q.bindParamByName(name, -1, static_cast<int>(keys.size()), keys.data());
}

void TEmployeeBlock::Read(const std::vector<TBlockMember>& list, std::size_t first,
                          std::size_t count, const TCalcTableContext& tables,
                          bool withoutOwnMonth)
{
    // The lookups must not hand out rows while the members and the rows are being replaced.
    Disarm();
    // What is read now replaces any block read ahead.
    if (m_readAhead != nullptr)
        m_readAhead->Forget();
    m_aheadEnd = 0;
    // Both ends are cut to the list: with 10 members, first 8 and count 5, the block is 8 up to
    // but not including 10. A first beyond the end gives an empty block.
    m_first = std::min(first, list.size());
    m_end = std::min(list.size(), m_first + count);
    m_members.assign(list.begin() + static_cast<std::ptrdiff_t>(m_first),
                     list.begin() + static_cast<std::ptrdiff_t>(m_end));
    // No member is marked here: the mark is for a person who was also in the block being
    // calculated while this one was read ahead.
    m_own.assign(m_members.size(), 0);
    std::vector<std::int32_t> employees, cards, skipped;
    Keys(m_members, withoutOwnMonth, employees, cards, skipped, m_firstOfCard);
    // The flags and rows are cleared before the return for an empty block, so that nothing of the
    // previous block remains to be found.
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
    // 0 means that nobody's month is left out. ReadAhead and TakeReadAhead also take from it
    // whether the run deletes its own month rows.
    m_skippedMonth = withoutOwnMonth ? m_month : 0;

    // On PostgreSQL the statements are prepared once, with the numbers bound as an array
    // (their buffers keep their place while they are bound); elsewhere each block's numbers
    // are a list in the text.
    std::string cardCondition, employeeCondition, skippedCondition;
    if (m_bound) {
        // Sized by count and not by the members present, so that a shorter last block does not
        // matter. The 3 are the two braces and the ending zero.
        const std::size_t capacity = count * MaxNumberText + 3;
        if (m_cards.size() < capacity) {
            // The queries are bound to the addresses of these buffers, and growing a buffer can
            // move it, so they are dropped first and made again by ReadRows. A later block of the
            // same or a smaller count keeps both.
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

    // Gives ReadRows a reader for one key column: with classes the rows come as records, without
    // them field by field.
    const auto readAll = [](int key) {
        return [key](TQuery& q, TResultRows& rows, const std::vector<int>* classes) {
            return classes != nullptr ? rows.ReadRecords(q, *classes, key) : rows.Read(q, key);
        };
    };
    // Records need another statement text than fields do, so a query made for one way of reading
    // cannot serve the other.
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
        readAll(AssignmentsKeyColumn), m_assignments);

    const std::string monthRows = MonthRowsText(employeeCondition, false);
    m_monthRowsRead = ReadRows(
        m_monthRowsStatement,
        [&](bool records) {
            auto q = newQuery(monthRows, records);
            BindKeys(*q, ":employees", m_employees);
            // The month, firm and days are members of the object because a kept query is not bound
            // again: at the next block it takes the new values from the same places.
            q->bindParamByName(":cm", 4, 4, &m_month);
            q->bindParamByName(":firm", 4, 4, &m_firm);
            q->bindParamByName(":d1", 12, sizeof m_firstDay, m_firstDay);
            q->bindParamByName(":d2", 12, sizeof m_lastDay, m_lastDay);
            return q;
        },
        readAll(MonthRowsKeyColumn), m_monthRows);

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
    // Comes last because it copies the statements only when all three reads have succeeded.
    KeepReadAheadStatements();
}

void TEmployeeBlock::Keys(const std::vector<TBlockMember>& members, bool withoutOwnMonth,
                          std::vector<std::int32_t>& employees, std::vector<std::int32_t>& cards,
                          std::vector<std::int32_t>& skipped,
                          std::vector<std::uint8_t>& firstOfCard)
{
    // The accounts read are those of the first employee of each person, without his rows of
    // the month when his run deletes them.
    firstOfCard.assign(members.size(), 0);
    // For employees 11, 12 and 13 with cards 5, 5 and 6, the cards are 5 and 6 and firstOfCard is
    // 1, 0, 1. When the month is left out, skipped is 11 and 13: employee 12 is not in it, and
    // BlockAccounts gives him nothing.
    for (std::size_t i = 0; i < members.size(); ++i) {
        employees.push_back(members[i].employee);
        const bool seen = std::find(cards.begin(), cards.end(), members[i].card) != cards.end();
        firstOfCard[i] = seen ? 0 : 1;
        if (seen)
            continue;
        cards.push_back(members[i].card);
        if (withoutOwnMonth)
            skipped.push_back(members[i].employee);
    }
}

void TEmployeeBlock::KeepReadAheadStatements()
{
    // Emptied first, so that each early return below leaves no statements and ReadAhead starts
    // nothing.
    m_aheadStatements.clear();
    m_aheadKeys.clear();
    if (!m_bound || !m_assignmentsRead || !m_monthRowsRead || !m_accountsRead)
        return;
    const std::pair<TBlockStatement*, int> statements[] = {
        {&m_assignmentsStatement, AssignmentsKeyColumn},
        {&m_monthRowsStatement, MonthRowsKeyColumn},
        {&m_accountsStatement, FirstLoadKeyColumn},
    };
    std::vector<TReadAheadStatement> kept;
    std::vector<std::vector<int>> keys;
    for (const auto& [statement, key] : statements) {
        // The first block is read field by field and only learns the classes, so there are record
        // queries to copy from the second block at the earliest.
        if (statement->classes.empty() || !Kept(statement->records))
            return;
        TQuery& q = *statement->records;
        TReadAheadStatement& ahead = kept.emplace_back();
        std::vector<int>& numbers = keys.emplace_back();
        ahead.text = q.text();
        ahead.classes = statement->classes;
        ahead.keyColumn = key;
        ahead.replanned = statement == &m_accountsStatement;
        CArrayPointParam& parameters = q.parameters();
        for (int i = 0; i < parameters.GetParamCount(); ++i) {
            const void* data = parameters.GetArrayData(i);
            // One value that cannot be copied gives up all three statements, since a block read
            // ahead is used only as a whole.
            if (data == nullptr)
                return;
            TReadAheadStatement::Value& value = ahead.values.emplace_back();
            value.cType = parameters.GetSQL_C_Type(i);
            value.sqlType = parameters.GetSQLType(i);
            value.precision = parameters.GetPrec(i);
            // The key arrays are recognised by the address they are bound to. The number, less
            // one, is the index in the keys of ReadAhead; 0 marks a value that stays the same for
            // the following blocks.
            numbers.push_back(data == m_cards.data()       ? 1
                              : data == m_employees.data() ? 2
                              : data == m_skipped.data()   ? 3
                                                           : 0);
            switch (value.cType) {
            case SQL_C_CHAR:
                value.text = static_cast<const char*>(data);
                break;
            case SQL_C_LONG:
            case SQL_C_SLONG:
                value.number = *static_cast<const std::int32_t*>(data);
                value.cType = SQL_C_SLONG;
                break;
            // Short numbers are widened, because a read ahead carries whole numbers in one 32-bit
            // form.
            case SQL_C_SHORT:
            case SQL_C_SSHORT:
                value.number = *static_cast<const std::int16_t*>(data);
                value.cType = SQL_C_SLONG;
                break;
            default:
                return;
            }
        }
    }
    // Both lists are set together and only when complete, because ReadAhead goes through them with
    // the same indexes.
    m_aheadStatements = std::move(kept);
    m_aheadKeys = std::move(keys);
}

namespace {

// The connection's user, when it is the one it logged in as; empty when it took another
// role (an application role), which a new connection would not have, or when it cannot
// be read.
std::string LoginUser(CDatabase& db)
{
    std::string user;
    try {
        odbc::Statement who(db);
        // Without an else the case gives null when the two users differ, so a name comes back only
        // when they are the same.
        who.ExecuteDirect("select case when current_user = session_user then current_user end",
                          odbc::TextDialect::Native);
        if (!who.Fetch() || !who.GetText(1, user))
            user.clear();
        who.CloseCursor();
    } catch (const CDBException&) {
        // A failure here only costs the reading ahead, so it does not reach the run.
        user.clear();
    }
    return user;
}

}

void TEmployeeBlock::ReadAhead(const std::vector<TBlockMember>& list, std::size_t count)
{
    // 0 means that no block is on its way; it is set again only after Start.
    m_aheadEnd = 0;
    CDatabase* db = SharedConnection();
    // The next block begins where this one ends, also after DropAfter has shortened it. The same
    // number is passed to Start as the count of employees begun.
    const std::size_t first = m_end;
    const std::size_t end = std::min(list.size(), first + count);
    // With every statement traced, the run's own reads are those the trace shows.
    const bool tracing = (ZLibrary::Instance().z_debug & 0x40) != 0;
    if (!m_bound || db == nullptr || first >= end || tracing)
        return;
    // The connection opens while the run still reads its first blocks itself, and only for
    // a run whose connection is its login's.
    if (m_readAhead == nullptr && !m_readAheadRefused) {
        std::string user = LoginUser(*db);
        // The refusal is remembered, so that the user is not asked for again at every block.
        m_readAheadRefused = user.empty();
        if (!m_readAheadRefused)
            m_readAhead = std::make_unique<TBlockReadAhead>(db->GetConnect(), std::move(user));
    }
    // The first call usually ends here with the connection being opened, as there are no record
    // statements to copy yet.
    if (m_readAhead == nullptr || m_aheadStatements.empty() || m_members.empty()
        || m_readAhead->Broken())
        return;
    std::vector<TBlockMember> members(list.begin() + static_cast<std::ptrdiff_t>(first),
                                      list.begin() + static_cast<std::ptrdiff_t>(end));
    std::vector<std::int32_t> employees, cards, skipped;
    std::vector<std::uint8_t> firstOfCard;
    Keys(members, m_skippedMonth != 0, employees, cards, skipped, firstOfCard);
    // The order must agree with the numbers given in KeepReadAheadStatements: 1 cards, 2
    // employees, 3 skipped.
    const std::string keys[] = {ArrayText(cards), ArrayText(employees), ArrayText(skipped)};
    // A copy, since the kept statements serve as the pattern for later blocks too.
    std::vector<TReadAheadStatement> statements = m_aheadStatements;
    for (std::size_t s = 0; s < statements.size(); ++s)
        for (std::size_t v = 0; v < statements[s].values.size(); ++v)
            if (const int key = m_aheadKeys[s][v]; key != 0)
                statements[s].values[v].text = keys[key - 1];
    // A person with an employee in the current block may have his rows changed by the run while
    // they are read ahead. Such a member is marked, and ArmedMember then gives null for him, so
    // that the block's rows are not used.
    m_aheadOwn.assign(members.size(), 0);
    for (std::size_t i = 0; i < members.size(); ++i)
        for (const TBlockMember& member : m_members)
            if (member.card == members[i].card)
                m_aheadOwn[i] = 1;
    m_readAhead->Start(std::move(statements), first);
    m_aheadFirst = first;
    m_aheadEnd = end;
    m_aheadMembers = std::move(members);
}

bool TEmployeeBlock::TakeReadAhead(std::size_t index)
{
    // A block read ahead fits only when the run arrives at exactly its first member; otherwise it
    // is forgotten.
    if (m_readAhead == nullptr || m_aheadEnd == 0 || index != m_aheadFirst) {
        if (m_readAhead != nullptr)
            m_readAhead->Forget();
        m_aheadEnd = 0;
        return false;
    }
    // Cleared before the rows are taken, so that a failed read is not tried a second time.
    const std::size_t end = std::exchange(m_aheadEnd, 0);
    std::vector<TResultRows> rows;
    // On failure the members and rows of the current block are still untouched, and the caller can
    // use Read for this index.
    if (!m_readAhead->Take(rows) || rows.size() != 3)
        return false;
    Disarm();
    m_first = index;
    m_end = end;
    m_members = std::move(m_aheadMembers);
    m_own = std::move(m_aheadOwn);
    // Only m_firstOfCard is wanted here; the three lists are by-products of Keys.
    std::vector<std::int32_t> employees, cards, skipped;
    Keys(m_members, m_skippedMonth != 0, employees, cards, skipped, m_firstOfCard);
    // The rows come in the order of the statements in KeepReadAheadStatements. The month, firm,
    // days and skipped month stay those of the last Read, because the statements carried copies of
    // those values.
    m_assignments = std::move(rows[0]);
    m_monthRows = std::move(rows[1]);
    m_accounts = std::move(rows[2]);
    m_assignmentsRead = m_monthRowsRead = m_accountsRead = true;
    return true;
}

void TEmployeeBlock::EndReadAhead()
{
    // Destroying the object waits for a statement still being read and closes its connection. A
    // later ReadAhead would open a new one.
    m_readAhead.reset();
    m_aheadEnd = 0;
}

bool TEmployeeBlock::ReadRows(TBlockStatement& statement, const MakeStatement& make,
                              const ReadStatement& read, TResultRows& rows)
{
    // The first successful read on PostgreSQL goes field by field and notes the classes of the
    // rows; later blocks use them to read whole records. The two ways have separate queries, each
    // kept as long as it can be run again.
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
    // Classes are noted only from a read that succeeded, and only where the query can be kept.
    if (done && m_bound)
        statement.classes = rows.Classes();
    return done;
}

void TEmployeeBlock::DropAfter(std::size_t index)
{
    // Shortens the block and never lengthens it: with members 10 to 19, index 12 makes the end 13.
    // An index before the block makes it empty.
    if (index + 1 < m_end)
        m_end = std::max(index + 1, m_first);
    // The block on its way began at the old end, so it no longer follows this one.
    if (m_readAhead != nullptr)
        m_readAhead->Forget();
    m_aheadEnd = 0;
}

void TEmployeeBlock::Arm(std::size_t index)
{
    m_isArmed = Holds(index);
    m_armed = index;
    // An index outside the block clears the registration, and the lookups then give null.
    g_armed = m_isArmed ? this : nullptr;
}

void TEmployeeBlock::Disarm()
{
    m_isArmed = false;
    // Another block may have been armed since; its registration stays.
    if (g_armed == this)
        g_armed = nullptr;
}

const TBlockMember* TEmployeeBlock::ArmedMember()
{
    // The mark is found by the place within the block, hence the subtraction of m_first.
    if (g_armed == nullptr || g_armed->m_own[g_armed->m_armed - g_armed->m_first] != 0)
        return nullptr;
    return &g_armed->Member(g_armed->m_armed);
}

const TResultRows* BlockAssignments(int card)
{
    const TBlockMember* member = TEmployeeBlock::ArmedMember();
    if (member == nullptr || !g_armed->m_assignmentsRead || member->card != card)
        return nullptr;
    // These are the rows of the whole block, not of this card alone, and the pointer is to the
    // block's own member: the next Read or TakeReadAhead replaces what it shows.
    return &g_armed->m_assignments;
}

const TResultRows* BlockMonthRows(int employee, int month, int firm, const char* first,
                                  const char* last)
{
    const TBlockMember* member = TEmployeeBlock::ArmedMember();
    const TEmployeeBlock* block = g_armed;
    // The member is tested first, because the block pointer is null when nothing is armed. Then
    // everything the statement was bound with must be equal, or the rows would answer another
    // question.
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
    // A second employee of the same person gets null: the accounts were read for the first one,
    // without that one's month rows and not his.
    if (member == nullptr || member->card != card || !block->m_accountsRead
        || from != block->m_accountsFrom || to != block->m_month
        || block->m_firstOfCard[block->m_armed - block->m_first] == 0)
        return nullptr;
    // With nothing left out, the caller must want nothing left out. Otherwise both the month and
    // the employee must be the ones excluded when reading, or rows would be missing or too many.
    const bool sameRows = block->m_skippedMonth == 0
                              ? skippedMonth == 0
                              : skippedMonth == block->m_skippedMonth
                                    && skippedEmployee == member->employee;
    return sameRows ? &block->m_accounts : nullptr;
}

}
