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

double valueOf(Z2VM& machine, int emp, int kind, int attr, int day, int month, int year);
double textOf(Z2VM& machine, int emp, int kind, int attr, const zbuiltin::StringArgument& out,
              int day, int month, int year);
double arrayOp(Z2VM& machine, int kind, int attr, double* array, int size, int day, int month,
               int year);

// Empties the caches a new context starts without.
void clearReferenceCaches();

}
