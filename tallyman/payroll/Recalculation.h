// The recalculation of an employee's past months: requests of the pay-type programs, the
// list of months to run again, the time compensation of a recalculated month, and the
// differences to what was saved for it, kept as the employee's recalculation rows.
#pragma once
#include "PayrollContext.h"

#include <vector>

namespace zpay {

// Inserts the entry in (requestMonth, monthIndex, fromDay, toDay) order, or adds its days
// and hours to its equal neighbour.
void addRerun(std::vector<TRerun>& list, const TRerun& entry);

// Applies the list's time changes of the month to the rows of the main pay types: 0 when
// every entry of the month was placed, -1 when not.
int compensateTime(int month, int year, bool assignmentCheck, std::vector<TRerun>& list);

// One request: the months (1-12), years, days and hours to take off (negative: to add),
// and the first and last day of each changed period. The contexts are as before on every
// way out.
struct RecalcRequest
{
    int month = 0, year = 0;
    double days = 0, hours = 0;
    int fromDay = 0, toDay = 0;
};
void recalculatePastMonths(const std::vector<RecalcRequest>& requests);

// The recalculation days and hours of the current row's leave or sick leave.
void leaveRecalcDaysHours(double& days, double& hours);

}
