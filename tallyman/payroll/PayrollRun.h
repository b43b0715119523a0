// The payroll run "CalcSalary": a month's calculation of the chosen employees, one
// transaction per employee, logged in z_using.
#pragma once

namespace zpay {

void runPayroll(int kind, int id, int runKind, int day, int month, int year, char flag,
                const char* sheetName);
// Computes the loaded employee's rows and saves them; false when the save failed.
bool calculateEmployee();
// The row loop: every row but the last until all are computed, then the last one.
void computeAllRows();

}
