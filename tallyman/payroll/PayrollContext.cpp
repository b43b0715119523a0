// The payroll contexts, their counters and owner thread, and the engine's library slots.
#include "PayrollContext.h"

#include "EmployeeData.h"
#include "Messages.h"
#include "PayTypes.h"
#include "Payroll.h"
#include "PayrollRun.h"
#include "PersonalAccounts.h"
#include "ReferenceBuiltins.h"
#include "ReferenceData.h"
#include "Sessions.h"
#include "TQuery.h"
#include "ZLibrary.h"

#include <tallyman/Z2VM.h>

#include <algorithm>
#include <thread>

// Holds at most one calculation table context and one personal account context for the process,
// each with a count of its users: the first acquire builds it and the last release frees it. Every
// acquire of the account also takes a use of the tables, because a new account copies its period
// from them. The thread that acquires while neither context exists becomes the owner, and
// EnterFromThisThread refuses others until both are gone. DropContexts bypasses the counters and
// is what the engine's session start and end call.
bool TCalcTableContext::inFilter(int pay) const
{
    return std::find(payTypeFilter.begin(), payTypeFilter.end(), pay) != payTypeFilter.end();
}

TPersonalAccountContext::TPersonalAccountContext()
{
    machine = std::make_unique<Z2VM>(&ZLibrary::Instance());
    vm = machine.get();
    rows.reserve(30);
    assignments.reserve(80);
    categories.reserve(15);
    // Without tables the period fields stay 0. The month index counts months through the years:
    // March 2024 gives 2024 * 12 + 3 = 24291.
    if (const TCalcTableContext* tables = zpay::Tables()) {
        calcYear = tables->year;
        calcMonth = tables->month;
        calcMonthIndex = tables->calcMonth();
    }
    zpay::prepareAccountStatements(*this);
}

// Defaulted here rather than in the header, where Z2VM and TQuery are only forward-declared:
// destroying their unique_ptr members needs the complete types.
TPersonalAccountContext::~TPersonalAccountContext() = default;

// Searches by the row's own number, which need not match its position; the result is an index into
// rows, or -1.
int TPersonalAccountContext::findNum(int num) const
{
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].num == num)
            return static_cast<int>(i);
    return -1;
}

namespace zpay {
namespace {

std::unique_ptr<TCalcTableContext> g_tables;
int g_tablesUsers = 0;
std::unique_ptr<TPersonalAccountContext> g_account;
int g_accountUsers = 0;
std::thread::id g_owner;
RunState g_run;
PayStack g_stack;
PayConstants g_constants;

bool EmployeeLine(std::string& line)
{
    // With no account, or none with an employee id set, the caller's line is left untouched.
    if (g_account == nullptr || g_account->empId == 0)
        return false;
    line = std::string(g_account->tabN) + " " + g_account->fullName;
    return true;
}

void NoteOwner()
{
    // Must run before a context is built; a nested acquire finds one and leaves the owner as it
    // is.
    if (g_tables == nullptr && g_account == nullptr)
        g_owner = std::this_thread::get_id();
}

}

TCalcTableContext* Tables()
{
    return g_tables.get();
}

TPersonalAccountContext* Account()
{
    return g_account.get();
}

std::unique_ptr<TCalcTableContext> MakeTables(const ZCalcPeriod& period)
{
    static std::uint64_t contexts = 0;
    auto context = std::make_unique<TCalcTableContext>();
    context->identity = ++contexts;
    context->deptId = period.department;
    context->firmId = period.value7;
    context->empId = period.employee;
    context->year = context->year0 = period.year;
    context->month = context->month0 = period.month;
    context->day = context->day0 = period.unused;
    context->payTableId = period.firm;
    ZLibrary::Instance().z_debug = period.debugFlags;
    zsession::PayrollTrace().flag = period.traceFlag;
    // From 1 to 899 the number is itself the single pay type to filter by; from 900 it names a
    // table whose members in effect in the period's month are read. Zero or less leaves the filter
    // empty, which admits every pay type.
    if (period.firm > 0 && period.firm < 900) {
        context->payTypeFilter.push_back(period.firm);
    } else if (period.firm >= 900) {
        TQuery members("select pay_id from sl_Pay_Pay where pay_tbl_id = :pt and :cm between "
                       "cm_from and cm_to",
                       20, 0);
        std::int32_t table = period.firm;
        std::int32_t month = period.year * 12 + period.month;
        members.bindParamByName(":pt", 4, 4, &table);
        members.bindParamByName(":cm", 4, 4, &month);
        for (int end = members.ExecSQL(); end == 0; end = members.Next())
            context->payTypeFilter.push_back(members.Aslong(1));
    }
    loadPayTypes(*context);
    loadPayTables(*context);
    loadPayConstants(*context);
    loadMinWages(*context);
    // Indexes payTypes, so it can only run after loadPayTypes has filled them.
    const auto special = [&](const char* name) {
        return context->payTypes[static_cast<std::size_t>(findPayTypeByName(*context, name))].id;
    };
    context->sumNotZeroPay = special("_ВО_сумма_не_0");
    context->runStartPay = special("_ВО_нач_расч");
    context->runEndPay = special("_ВО_кон_расч");
    context->empStartPay = special("_ВО_н_расч_рб");
    context->empEndPay1 = special("_ВО_к_расч_рб1");
    context->empEndPay2 = special("_ВО_к_расч_рб2");
    return context;
}

void AcquireTables(const ZCalcPeriod* period)
{
    NoteOwner();
    ++g_tablesUsers;
    // The period counts only for the first user; later ones share the existing context whatever
    // period they pass.
    if (g_tables == nullptr)
        g_tables = MakeTables(period != nullptr ? *period : readHostPeriod());
}

bool ReleaseTables()
{
    if (g_tablesUsers <= 0)
        return false;
    if (--g_tablesUsers == 0)
        g_tables.reset();
    return true;
}

void AcquireAccount()
{
    // Comes first because the account's constructor reads Tables(). One AcquireTables followed by
    // one AcquireAccount leaves two table uses and one account use.
    AcquireTables();
    ++g_accountUsers;
    if (g_account == nullptr) {
        g_account = std::make_unique<TPersonalAccountContext>();
        clearPayContext();
        zmessages::SetEmployeeLineSource(&EmployeeLine);
    }
}

bool ReleaseAccount()
{
    if (g_accountUsers <= 0)
        return false;
    if (--g_accountUsers == 0) {
        // Needs the live account, so it precedes the reset; the tables are let go only afterwards.
        closeAccount(*g_account);
        g_account.reset();
        freePayContext();
    }
    ReleaseTables();
    return true;
}

void DropContexts()
{
    if (g_account != nullptr)
        closeAccount(*g_account);
    g_account.reset();
    g_tables.reset();
    // With the counters at zero, a release still owed by an earlier user returns false instead of
    // touching a later context.
    g_accountUsers = 0;
    g_tablesUsers = 0;
    g_stack = PayStack{};
    g_run.running = false;
    clearReferenceCaches();
    resetReferenceCalls();
    freePayContext();
}

bool OwnedByThisThread()
{
    return (g_tables == nullptr && g_account == nullptr) || g_owner == std::this_thread::get_id();
}

bool EnterFromThisThread()
{
    if (OwnedByThisThread())
        return true;
    zInfo(false, 0, "Расчёт зарплаты уже идёт в другом потоке");
    return false;
}

RunState& Run()
{
    return g_run;
}

PayStack& Stack()
{
    return g_stack;
}

PayConstants& Constants()
{
    return g_constants;
}

void AttachEngine(ZPayrollEngine& engine)
{
    engine.calcSalary = &runPayroll;
    engine.contextState = [] {
        // Another thread's contexts are reported as 0, the same as none; otherwise 1 means an
        // account exists and -1 only tables.
        if (!OwnedByThisThread())
            return 0;
        return g_account != nullptr ? 1 : g_tables != nullptr ? -1 : 0;
    };
    engine.sessionStart = [] { DropContexts(); };
    engine.sessionEnd = [] { DropContexts(); };
}

}
