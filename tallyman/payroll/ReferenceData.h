// Reference data of the calculation kept by the calculation-table context (planned time
// of a regime and month, work regimes, pay systems, external pay codes), read once per
// context, and the generic value getters of pay-type programs over the employee's
// assignments, regimes and pay systems.
#pragma once
#include "PayrollContext.h"

#include "BuiltinHandlers.h"

namespace zpay {

inline constexpr std::size_t PlanTimeLimit = 4000;
inline constexpr std::size_t WorkRegimeLimit = 4000;
inline constexpr std::size_t PaySystemLimit = 1000;

// Years below 50 are of this century, below 100 of the last.
inline int fixedYear(int year)
{
    return year < 50 ? year + 2000 : year < 100 ? year + 1900 : year;
}

const TPlanTime& planTimeEntry(TCalcTableContext& context, int regime, int month, int year,
                               bool report);
const TWorkRegime& workRegimeEntry(TCalcTableContext& context, int regime, bool report);

struct TPaySystem
{
    std::int32_t id = 0, period = 0, pay_id = 0, time = 0, pay_tbl_id = 0;
    char iso[8] = {};
};
const TPaySystem& paySystemEntry(TCalcTableContext& context, int id, bool report);
int paySystemPay(TCalcTableContext& context, int id);
int extPayCode(TCalcTableContext& context, int pay, int month, int which);

// Read once when the context is made, in date order.
void loadMinWages(TCalcTableContext& context);
// The amount of the type and region that took effect last on or before the month (region 0
// serving a region without entries); 0.001 with a message when none.
double minWage(const TCalcTableContext& context, int month, int year, int type, int region);
// The salary of a rank on a date: 0 for rank 0; no rank salaries are kept, so any other
// rank is reported and gives 0.001.
double rankSalary(int day, int month, int year, int rank);

double valueOf(Z2VM& machine, int emp, int kind, int attr, int day, int month, int year);
double textOf(Z2VM& machine, int emp, int kind, int attr, const zbuiltin::StringArgument& out,
              int day, int month, int year);
double arrayOp(Z2VM& machine, int kind, int attr, double* array, int size, int day, int month,
               int year);

// Empties the caches a new context starts without.
void clearReferenceCaches();

}
