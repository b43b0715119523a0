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
// The table dump of debug flag 2, and a free line of it.
void dumpTable(const char* title);
void calcTrace(const std::string& text);

}
