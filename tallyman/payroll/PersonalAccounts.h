// The personal-accounts cache: the saved rows (sl_Lic) and other incomes (sl_profit) of one
// natural person over a contiguous range of calculation months, loaded on demand, refreshed
// in parts after saves, and the queries the calculation makes over it. A month number is
// year x 12 + month; a row carries its work month (year, month) and its calculation month.
#pragma once
#include "CalcRow.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TQuery;

struct TLicRow
{
    std::int32_t serial = 0;
    std::int8_t t = 0;   // 1 account, 2 income, 3 tax of an income; negative: stale
    std::uint8_t t_pay = 0;
    std::int16_t cpay = 0;
    std::int32_t id = 0;
    std::int32_t emp_id = 0;
    std::int32_t firm_id = 0;
    std::int32_t firm_acc_id = 0;
    std::int16_t year = 0;
    std::uint8_t month = 0;
    std::uint8_t day = 0;
    double days = 0, hours = 0, prc = 0, summa = 0, sk = 0;
    std::int16_t cm = 0;
    std::int16_t cmr = 0;
    std::int16_t where_get = 0;
    std::int16_t n_dirm = 0;
    std::int32_t idmain = 0;
    std::int32_t tabel_id = 0;
    std::int32_t gni_id = 0;
    std::int32_t sk_gni_id = 0;
    std::int32_t dept_id = 0;
    std::int32_t acc_id = 0;
    std::int32_t theme = 0;
    std::int32_t sfinanc = 0;
    std::int32_t cust_id = 0;
    std::int32_t categ = 0;
    std::int32_t categ2 = 0;
    std::int32_t status = 0;
    std::int32_t n1 = 0, n2 = 0;
    std::int32_t dept_isl = 0;
    std::int32_t trans_no = 0;
    std::int32_t using_id = 0, rpv_id = 0, dpay = 0;
    std::uint8_t no_tax = 0, no_deduct = 0;
    std::int16_t um = 0;
    char acc[34] = {};
    char sub[34] = {};
    std::int32_t trans_id = 0;
    std::int32_t dept2_id = 0;

    int workMonth() const { return year * 12 + month; }
    bool stale() const { return t < 0; }
};

namespace zpay {

class TResultRows;

inline constexpr int LicRowValueCount = 39;

// Forgets everything (no person, no rows, no statements); keeps the statements but empties
// rows, ranges and bounds; frees rows and statements.
void clearPayContext();
void resetPayContext();
void freePayContext();

// Makes sure the cache holds the person's rows for the months; a negative mode refreshes
// the range after a save (-1 accounts, -2 incomes, else both). -1 when to < from or no card.
int LoadLic(int card, int from, int to, int mode);
// LoadLic of accounts and incomes without the account rows of one employee and calculation
// month, for a read made before a transaction that deletes those rows first.
int LoadLicWithout(int card, int from, int to, int employee, int month);
// The widest calculation-month range of the person's rows whose work months lie in from..to.
void boundCalcMonths(int card, int& from, int& to);
// The first read of persons' accounts and incomes of calculation months from..to with the
// months their rows reach, ordered by card: `cards` is the condition on the card, one bound
// card ("= :card") or several; the account rows of calculation month :skipcm of the
// employees of `skipped` (one or several) are left out, those that the run deletes.
// NewFirstLoads prepares it, bound to the values that ReadFirstLoads gives it but the cards,
// the employees and the month left out (its caller binds those), and ReadFirstLoads reads
// it, keyed by card; false when it failed. With `records` it gives each row as the text of a
// record (RecordsText), which ReadFirstLoads reads with the columns' classes given.
std::string FirstLoadText(const std::string& cards, const std::string& skipped);
// The card of a first read's row (column 45, after the rows' 44); the part (46: 1 the
// accounts, 2 the incomes, 3 the months their rows reach) and the row (47) come after it, in
// the order of the rows.
constexpr int FirstLoadKeyColumn = 45;
std::unique_ptr<TQuery> NewFirstLoads(const std::string& cards, const std::string& skipped,
                                      bool records = false);
bool ReadFirstLoads(TQuery& q, int from, int to, TResultRows& rows,
                    const std::vector<int>* classes = nullptr);
// Appends the rows of calculation months from..to: how 1 accounts, 2 incomes, 3 both.
// -1 when to < from, -2 for another how.
int LoadLic0(int from, int to, int how);

// The 39 values of a cached row: 39, 0 at the row count, -3 outside, -4 for a short array.
int licRowValues(int index, double* values, int capacity);
// Orders the cached rows by a comma-separated key list (a key may end in " desc").
void sortLicRows(const char* keys);

// The cached account rows of the employee, firm and calculation month as calculation rows
// (computed, frozen), ordered by their saved id when sorted.
std::vector<TCalcRow> savedRowsOfMonth(int employee, int firm, int calcMonth, bool sorted);
// The sum over rows that carry a sheet reference: "s" sums, "h" hours, "d" days, "p"
// percents; pay 0 all pay types of the kind.
double savedSheetSum(int employee, int firm, int calcMonth, int kind, char letter, int pay);
// The first day (positive month) or last day (negative month) of a month, format 0
// "%04d-%02d-%02d", else "%02d.%02d.%4d"; months up to 22800 count as 22800.
std::string monthDateText(int month, int format);

// What the cache holds, for the month sums and the tests.
const std::vector<TLicRow>& licRows();
int licCard();
int licFirstMonth();
int licLastMonth();
// How many times the load statement ran since the cache was cleared (statements, not rows).
int licLoads();

}
