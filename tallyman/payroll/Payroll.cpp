// The payroll engine's slots and the command that starts a payroll run.
#include "Payroll.h"

#include "Messages.h"
#include "PayrollContext.h"

ZPayrollEngine& PayrollEngine()
{
    // The initializer runs once, on the first call. Later calls return the same object by
    // reference, so a slot changed through it is seen by every later caller.
    static ZPayrollEngine engine = [] {
        ZPayrollEngine attached;
        zpay::AttachEngine(attached);
        return attached;
    }();
    return engine;
}

void CalcSalary(int kind, int id, int first, int second, int month, int year, char mode,
                const char* text)
{
    const ZPayrollEngine& engine = PayrollEngine();
    // An empty slot ends in a message, not a call through null.
    if (engine.calcSalary == nullptr) {
        zInfo(false, 0, "Расчёт зарплаты недоступен в этой сборке библиотеки");
        return;
    }
    engine.calcSalary(kind, id, first, second, month, year, mode, text);
}
