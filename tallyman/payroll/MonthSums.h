// Sums of a pay type or of the pay types of a pay table over months: the cursor over a
// person's saved rows (the personal-accounts cache, or a statement for months far from the
// calculation), the compound membership of pay tables, the income tax pay type of an
// income, and the sum over saved rows, recalculation rows, current rows and base rows.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

class TQuery;
struct TCalcTableContext;

namespace zpay {

// Compound membership of a pay type (or income type) in the pay tables of two zero-ended
// lists under a rule code (11, 12, 21, 22 and the like).
int inTablesByRule(int id, int month, int rule, const double* list1, const double* list2);
int incomeInTablesByRule(int id, int month, int rule, const double* list1, const double* list2);

// The income tax pay type of an income type with its tax code in a month; 0 when the income
// is in none of the tax pay tables. The tables and pay types are looked up once per
// calculation-table context.
int taxPayTypeFor(TCalcTableContext& context, int income, int taxCode, int month);

struct MonthSumRow
{
    int pay = 0;
    double days = 0, hours = 0, prc = 0, sum = 0;
    int calcMonth = 0, cmr = 0, employee = 0, ndirM = 0, idMain = 0, workMonth = 0, firm = 0;
    int kind = 0;
};

// A walk over the rows of one person; its statement (months far from the calculation) goes
// with it on every way out.
class MonthSumCursor
{
public:
    struct Request
    {
        int card = 0, employee = 0;
        int pay = 0, payTable = 0;
        int calcMonth = 0;
        int from = 0, to = 0;
        int mode = 0;
        int fixedMonth = 0;
        int scope = 0;   // 0 the employee, 1 and 2 the person's employees in the firm, 3 all
        int firm = 0;
        bool withIncome = false;
        int listMode = 0;
        const double* tables1 = nullptr;   // zero-ended
        const double* tables2 = nullptr;
    };
    explicit MonthSumCursor(const Request& request);
    ~MonthSumCursor();
    MonthSumCursor(const MonthSumCursor&) = delete;
    MonthSumCursor& operator=(const MonthSumCursor&) = delete;

    // 0 cache, 1 statement, -1 no rows.
    int source() const { return m_source; }
    // False at the end.
    bool next(MonthSumRow& row);

private:
    bool Listed(int employee, int firm) const;
    bool Takes(int pay, int kind, int month) const;

    Request m_request;
    int m_source = -1;
    std::size_t m_position = 0;
    std::unique_ptr<TQuery> m_query;
    bool m_first = true;
    std::vector<std::pair<int, int>> m_employeeFirms;
};

// A request of the accumulated-value built-ins.
struct SumRequest
{
    int code = 0, table = 0;
    int firstMonth = 0, firstYear = 0, lastMonth = 0, lastYear = 0;
    int kind = 0, bound = 0;
    char letter = 's';
    int person = 0;
    int sheet = -1;
    int extra = 0;
    int selector = 0;
    const double* list1 = nullptr;   // zero-ended
    const double* list2 = nullptr;
};
double sumOverMonths(const SumRequest& request);

// The label of a month index in a sum's detail text, counted from the run month.
int monthLabel(int month, int runMonth);

}
