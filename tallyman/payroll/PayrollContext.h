// The two payroll contexts every payroll operation and built-in works on: the calculation
// table (period, pay types with their programs, pay tables, reference caches) and the
// personal account (the employee being calculated, his assignments and rows, the machine
// his programs run in). Both are counted: the run and LoadCT/LoadPC share them. They
// belong to the thread that made them; payroll entry from another thread is refused while
// they exist.
#pragma once
#include "CalcRow.h"
#include "TDate.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TQuery;
class Z2VM;
struct ZCalcPeriod;
struct ZPayrollEngine;

struct TPayType
{
    std::int32_t id = 0;
    std::int32_t acc_id = 0;
    std::int32_t theme_id = 0;
    char sname[32] = {};
    char pAcc[34] = {};
    char pSub[34] = {};
    std::uint8_t t_pay = 1;
    std::uint8_t w_zero = 0;
    std::uint32_t crc = 0;
    bool crcKnown = false;
    std::vector<std::uint8_t> code;
};

struct TPayTable
{
    std::int32_t id = 0;
    std::vector<std::int16_t> payTypes;
    std::vector<std::int16_t> payTypeRanges;   // member, first month, last month
    std::vector<std::int16_t> incomeTypes;
    std::vector<std::int16_t> incomeTypeRanges;
};

struct TPlanTime
{
    std::int32_t regime = 0, year = 0, month = 0, days = 0;
    double hours = 0, evening = 0, night = 0;
};

// A minimum wage in effect from its month; entries stay in date order.
struct TMinWage
{
    std::int32_t year = 0, month = 0, type = 0, region = 0;
    double amount = 0;
};

struct TWorkRegime
{
    std::int32_t id = 0, regim_id = 0, regim_id_w = 0, regim_id_n = 0, w_days = 0, period = 0;
    double d_time = 0, w_time = 0, s_time = 0;
};

struct TAssignment
{
    std::int32_t emp_id = 0;
    std::int32_t firm_id = 0;
    TDate d_from;
    TDate d_to;
    double wage_n = 0;
    double wage = 0;
    std::int32_t Syspay_id = 0;
    std::int32_t Regim_id = 0;
    std::int32_t Pay_id = 0;
    std::int32_t empstat_id = 0;
    std::int32_t categ_id = 0;
    double k1 = 0, k2 = 0;
    double number_w = 0;
    std::int32_t id = 0;
    std::int32_t dept_id = 0;
    std::int32_t dept2 = 0;
    std::int32_t isolatedDept = -1;
    std::int32_t acc_id = 0;
    std::int32_t theme_id = 0;
    std::int32_t sfinanc_id = 0;
    std::int32_t cust_id = 0;
    std::int32_t action_id = 0;
    char Bal_Account[34] = {};
    char Sub_Bal_Acc[34] = {};
};

struct TCategoryPeriod
{
    TDate d_from;
    TDate d_to;
    std::int32_t categ2_id = 0;
    std::int32_t emp_id = 0;
};

// The income tax pay tables (_тВх_подох_нал, _тВх_под_налКФ, _тВх_под_нал30, _тВх_под_нал35)
// and pay types (_ВО_подох_нал, _ВО_под_нал30, _ВО_под_нал35, _ВО_под_нал6, _ВО_под_нал9,
// _ВО_под_нал15, _ВО_под_налКФ), looked up once per context.
struct TTaxPayTypes
{
    bool known = false;
    std::int32_t tables[4] = {};
    std::int32_t pays[7] = {};
};

// A ledger account's id by its codes, as the chart answered for the context's firm.
struct TChartAccount
{
    std::string acc, sub;
    std::int32_t id = 0;
};

// A time change of a past month: requested by a program, or taken from the saved rows.
struct TRerun
{
    std::int32_t month = 0, year = 0, monthIndex = 0, requestMonth = 0;
    std::int32_t fromDay = 0, toDay = 0;
    std::int32_t requested = 0;
    double days = 0, hours = 0;   // taken off the month; negative: added
};

struct TCalcTableContext
{
    // Tells this context from every other of the process, also one made later at the same
    // address: what is cached for a context is cached under it.
    std::uint64_t identity = 0;
    std::vector<TPayType> payTypes;   // slot 0: the default program
    std::vector<TPayTable> payTables;
    std::vector<TPlanTime> planTimes;
    std::vector<TWorkRegime> workRegimes;
    std::vector<TMinWage> minWages;
    TTaxPayTypes taxPayTypes;
    std::vector<TChartAccount> chartAccounts;
    std::int32_t deptId = 0;
    std::int32_t firmId = 0;
    std::int32_t empId = 0;
    std::int32_t year = 0, year0 = 0;
    std::int32_t month = 0, month0 = 0;
    std::int32_t day = 0, day0 = 0;
    std::int32_t payTableId = 0;
    std::vector<std::int32_t> payTypeFilter;   // empty: every pay type
    std::int32_t sumNotZeroPay = 0;
    std::int32_t runStartPay = 0;
    std::int32_t runEndPay = 0;
    std::int32_t empStartPay = 0;
    std::int32_t empEndPay1 = 0;
    std::int32_t empEndPay2 = 0;
    std::int32_t noRecalcTable = 0;
    char sheetName[21] = ".";

    int calcMonth() const { return year * 12 + month; }
    bool filtered() const { return !payTypeFilter.empty(); }
    bool inFilter(int pay) const;
};

struct TPersonalAccountContext
{
    TPersonalAccountContext();
    ~TPersonalAccountContext();

    std::int32_t empId = 0;
    std::int32_t cardId = 0;
    char tabN[16] = {};
    char fullName[64] = {};
    TDate hireDate;
    TDate dismissalDate;
    double advance = 0;
    std::int32_t calcMonthIndex = 0;
    char monthStartText[12] = {};
    char monthEndText[12] = {};
    std::int32_t calcYear = 0, calcMonth = 0;

    std::vector<TAssignment> assignments;
    std::vector<TCategoryPeriod> categories;

    std::vector<TCalcRow> rows;
    std::vector<TCalcRow> recalcRows;
    std::vector<TCalcRow> baseRows;
    std::vector<TCalcRow> savedRows;
    // The months being recalculated in this pass of the employee.
    std::vector<TRerun> reruns;
    std::int32_t earliestRerun = 30000;
    std::int32_t runMonthIndex = 0;
    int current = 0;
    int lastNum = 0;
    bool restart = false;

    std::int32_t runKind = 0;
    std::int32_t calcMode = 1;
    std::int32_t deleteMode = 1;
    std::int32_t runId = 0;
    std::int32_t phase = -1;
    // The cache holds the employee's accounts, read before his transaction began.
    bool accountsLoaded = false;

    // The machine the employee's programs run in; a nested evaluation's child while it runs.
    std::unique_ptr<Z2VM> machine;
    Z2VM* vm = nullptr;

    // The run held back the delete of the employee's trace and rows of that month
    // (zsql::Defer) at this count of the connection's requests, so that his save may send
    // it with its insert.
    bool monthDeleteHeld = false;
    std::int32_t heldDeleteMonth = 0;
    std::uint64_t heldDeleteRequests = 0;

    // The save's inserts of one to several rows, each prepared on first use in the context,
    // by themselves and after the month's delete.
    std::vector<std::unique_ptr<TQuery>> insertStatements;
    std::vector<std::unique_ptr<TQuery>> replaceStatements;
    std::unique_ptr<TQuery> benefitStatement;
    std::int32_t benefitPay = 0;

    bool validCurrent() const { return current >= 0 && current < static_cast<int>(rows.size()); }
    TCalcRow* currentRow() { return validCurrent() ? &rows[static_cast<std::size_t>(current)] : nullptr; }
    int findNum(int num) const;
};

namespace zpay {

TCalcTableContext* Tables();
TPersonalAccountContext* Account();

// LoadCT/UnLoadCT and LoadPC/UnLoadPC: counted, the context made on the first and freed on
// the last. An unload without its load is refused with false and changes nothing.
void AcquireTables(const ZCalcPeriod* period = nullptr);
bool ReleaseTables();
void AcquireAccount();
bool ReleaseAccount();
// The session's start and end drop both contexts, whatever their counters say.
void DropContexts();

// False, after saying so, when the payroll state belongs to another thread.
bool EnterFromThisThread();
// The same without a word.
bool OwnedByThisThread();

// Made from the host's period record, or from the period a run set up.
std::unique_ptr<TCalcTableContext> MakeTables(const ZCalcPeriod& period);

// The console of the run, shared by nested users: -1 when none.
struct RunState
{
    bool running = false;
    int console = -1;
    int consoleUsers = 0;
};
RunState& Run();

// The pay-type call stack shared by nested evaluations and выполнитьВО.
constexpr int MaxPayDepth = 70;
struct PayStack
{
    std::int32_t nums[MaxPayDepth] = {};
    int depth = 0;
    int base = 0;   // the depth at which the running recalculation began
};
PayStack& Stack();

// The program constants the loaded pay types keep.
struct PayConstants
{
    std::string payrollAccount;
    std::string payrollSubAccount;
    int runMode = 0;
    double addPayMode = 0;
};
PayConstants& Constants();

// Fills the library's payroll slots with the engine's steps.
void AttachEngine(ZPayrollEngine& engine);

}
