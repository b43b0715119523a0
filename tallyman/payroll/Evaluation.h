// Computing a calculation row by running its pay type's program, nested evaluations in
// child machines on the shared call stack, adding and resetting rows.
#pragma once
#include <string>

namespace zpay {

void startEmployeeCalc();
// The employee's personal accounts of the last twelve months, read ahead of his
// transaction: without his rows of the calculation month when the run deletes them in it.
// The calculation's start then keeps them instead of reading them again.
void loadEmployeeAccounts(bool withoutMonthRows);
double computeRow(int index);
// Runs a pay type's program outside the rows' bookkeeping (выполнитьВО); refused beyond the
// call stack's depth.
double executePayType(int code);
void resetCalculation();
void resetCurrentPayType();
int addPayType(int month, int year, int code, double days, double hours, double percent,
               double sum, int final);
void setCurrentSum(double value, bool final);
void setRowResult(int index, int month, int year, double days, double hours, double percent,
                  double sum, bool final);
// Runs a program of the calculation table outside any row (the run's start and end).
double runTableProgram(int pay, const char* argument);
// The table dump of debug flag 2. Mode -1 writes the whole table (with `index` not 0 the
// recalculation rows after it); the other modes one line about row `index`: 0 computed
// already, 1 not computed for a benefit of 0, 2 and 3 before and after its program (`text`
// the tail), 4 row number `index` vanished, 5 row `other` added after it, 6 row `other`
// removed with the rows it added, -2 a free text.
void dumpTable(int mode = -1, int index = 0, int other = 0, const char* text = "");
void calcTrace(const std::string& text);

}
