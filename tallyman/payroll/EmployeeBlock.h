// The month data of a block of the run's employees, read ahead in three statements: their
// persons' assignments with their second categories, their month rows with the firm's
// standing payments and their benefits, and their persons' accounts and incomes of the last
// twelve months. The run arms the block for each employee in turn, and his loads take his
// rows from it instead of sending statements of their own.
#pragma once
#include "ResultRows.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TQuery;
struct TCalcTableContext;

namespace zpay {

class TBlockReadAhead;
struct TReadAheadStatement;

struct TBlockMember
{
    std::int32_t employee = 0;
    std::int32_t card = 0;
};

class TEmployeeBlock
{
public:
    TEmployeeBlock();
    ~TEmployeeBlock();
    TEmployeeBlock(const TEmployeeBlock&) = delete;
    TEmployeeBlock& operator=(const TEmployeeBlock&) = delete;

    // Reads the data of the members [first, first + count) of the list for the context's
    // month and firm, in place of what the block held; with `withoutOwnMonth` the accounts
    // leave out the rows of the month of the members whose runs delete them.
    void Read(const std::vector<TBlockMember>& list, std::size_t first, std::size_t count,
              const TCalcTableContext& tables, bool withoutOwnMonth);
    bool Holds(std::size_t index) const { return index >= m_first && index < m_end; }
    // Forgets the members after this one: what they see is read again, by a new block; a
    // block being read ahead is never taken.
    void DropAfter(std::size_t index);

    // Starts reading the block that Read would read next, the members [end, end + count) of
    // the list after this block, on a connection of its own while the run calculates this
    // one. Nothing is read ahead on another server, with every statement traced or when the
    // run's connection took another role than its login's; before the block's statements
    // have read records once only the connection is opened. A member whose person has an
    // employee in this block reads on his own: this block's rows are not yet written when
    // the next one is read.
    void ReadAhead(const std::vector<TBlockMember>& list, std::size_t count);
    // Takes the block read ahead in place of this one when it starts at the member: false
    // when none does or its read failed, and the caller reads the block itself.
    bool TakeReadAhead(std::size_t index);
    // Ends the reading ahead and closes its connection.
    void EndReadAhead();
    // The member's loads take his rows from the block until Disarm.
    void Arm(std::size_t index);
    void Disarm();

private:
    const TBlockMember& Member(std::size_t index) const { return m_members[index - m_first]; }
    // The statement is kept from an earlier block: prepared once, it reads each block's
    // numbers from the buffer it is bound to.
    bool Kept(const std::unique_ptr<TQuery>& slot) const;
    void BindKeys(TQuery& q, const char* name, std::vector<char>& keys) const;

    // A block statement, prepared once. On PostgreSQL, once its rows were read field by
    // field, which gives its columns' classes, it sends each row as the text of a record:
    // one field a row instead of one a column, which the driver takes far faster.
    struct TBlockStatement
    {
        std::unique_ptr<TQuery> fields, records;
        std::vector<int> classes;
    };
    // A new statement bound to the block's buffers, its rows as records or not.
    using MakeStatement = std::function<std::unique_ptr<TQuery>(bool records)>;
    // Reads the statement's rows, from records of the classes given when not null.
    using ReadStatement
        = std::function<bool(TQuery&, TResultRows&, const std::vector<int>* classes)>;
    bool ReadRows(TBlockStatement& statement, const MakeStatement& make,
                  const ReadStatement& read, TResultRows& rows);

    // The text of one number of an array: a sign, ten digits and a comma.
    static constexpr std::size_t MaxNumberText = 12;

    // The armed block's member being loaded; null when none is armed or he reads on his own.
    static const TBlockMember* ArmedMember();
    // The members' numbers as the statements take them: the employees, the cards of the first
    // employee of each person (marked in `firstOfCard`), and those whose accounts leave out
    // their own month's rows.
    static void Keys(const std::vector<TBlockMember>& members, bool withoutOwnMonth,
                     std::vector<std::int32_t>& employees, std::vector<std::int32_t>& cards,
                     std::vector<std::int32_t>& skipped, std::vector<std::uint8_t>& firstOfCard);
    // After a Read whose statements all read records: the statements as a read ahead sends
    // them, with the values bound now (none change while the run lasts but the numbers).
    void KeepReadAheadStatements();

    friend const TResultRows* BlockAssignments(int card);
    friend const TResultRows* BlockMonthRows(int employee, int month, int firm, const char* first,
                                             const char* last);
    friend const TResultRows* BlockAccounts(int card, int from, int to, int skippedEmployee,
                                            int skippedMonth);

    std::size_t m_first = 0, m_end = 0;
    std::vector<TBlockMember> m_members;
    // The member is the first of his person in the block: the accounts read are his.
    std::vector<std::uint8_t> m_firstOfCard;
    // The member reads on his own: the block's rows are not his.
    std::vector<std::uint8_t> m_own;
    std::size_t m_armed = 0;
    bool m_isArmed = false;
    std::int32_t m_month = 0, m_firm = 0, m_accountsFrom = 0, m_skippedMonth = 0;
    char m_firstDay[12] = {}, m_lastDay[12] = {};
    TResultRows m_assignments, m_monthRows, m_accounts;
    bool m_bound = false;
    std::vector<char> m_cards, m_employees, m_skipped;
    TBlockStatement m_assignmentsStatement, m_monthRowsStatement, m_accountsStatement;
    bool m_assignmentsRead = false, m_monthRowsRead = false, m_accountsRead = false;

    // The statements of a read ahead, and for each of their values the numbers it takes:
    // 0 its own, 1 the cards, 2 the employees, 3 those left out.
    std::vector<TReadAheadStatement> m_aheadStatements;
    std::vector<std::vector<int>> m_aheadKeys;
    std::unique_ptr<TBlockReadAhead> m_readAhead;
    // The run's connection took another role than its login's: nothing is read ahead.
    bool m_readAheadRefused = false;
    // The block being read ahead: its members, and those who read on their own.
    std::size_t m_aheadFirst = 0, m_aheadEnd = 0;
    std::vector<TBlockMember> m_aheadMembers;
    std::vector<std::uint8_t> m_aheadOwn;
};

// For the loads of the employee the run has armed a block for: the block's rows, or null
// where his own statements read them. The assignments are keyed by card, the month rows by
// employee (for the month, the firm and the month's first and last day as texts). The
// accounts (keyed by card, calculation months from..to, without the employee's rows of a
// month, or with all when that is 0) are null for an employee whose person came before him
// in the block: his read must find that one's rows written.
const TResultRows* BlockAssignments(int card);
const TResultRows* BlockMonthRows(int employee, int month, int firm, const char* first,
                                  const char* last);
const TResultRows* BlockAccounts(int card, int from, int to, int skippedEmployee,
                                 int skippedMonth);

}
