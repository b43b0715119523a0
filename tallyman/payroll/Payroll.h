// What the Z library reaches of its payroll engine: the payroll run of the command
// "CalcSalary", the state of its contexts, and its own steps at session start and end.
// The engine fills the slots; emptied, the run says it is not available and there is no
// context.
#pragma once
#include <string>

struct ZPayrollEngine
{
    // The selection kind and id, two values passed on, month 0-12, year 0-2099, the mode
    // character ("+" or "-") and a text of at most 20 characters.
    void (*calcSalary)(int kind, int id, int first, int second, int month, int year,
                       char mode, const char* text) = nullptr;
    // 1 with the employee context of LoadPC, -1 with the data of LoadCT, 0 without.
    int (*contextState)() = nullptr;
    // The contexts dropped and the caches reset at session start; freed at session end.
    void (*sessionStart)() = nullptr;
    void (*sessionEnd)() = nullptr;
};

ZPayrollEngine& PayrollEngine();

// A line of the payroll trace under a pay number (-1 the current pay type): a running
// calculation takes it into its trace; while none runs it goes to payTraceDebug.
void payTracePrint(int pay, const std::string& text);

// The payroll run, or the message that the calculation is not available.
void CalcSalary(int kind, int id, int first, int second, int month, int year, char mode,
                const char* text);
