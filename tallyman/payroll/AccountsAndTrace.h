// Ledger accounts of calculation rows (codes to the chart's id and back, for the
// calculation table's firm) and the payroll trace rows of sl_trace.
#pragma once
#include <string>

namespace zpay {

int accountIdOf(const char* accCode, const char* subCode);
int chartAccountId(const char* accCode, const char* subCode);
void accountCodesOf(int id, char* accCode, char* subCode);

// Only while payroll tracing is on: the employee's rows of the month, or those of one row.
void deleteTraceRows(bool allRows, int employee, int calcMonth, int num);
// A trace line of a calculation row (-1 the current one): 2 no such row, 1 tracing off, 0
// written.
int rowTrace(int index, const std::string& text);

}
