// The payroll run.
#include "PayrollRun.h"

#include "Consoles.h"
#include "EmployeeBlock.h"
#include "EmployeeData.h"
#include "Evaluation.h"
#include "Messages.h"
#include "PayrollContext.h"
#include "PersonalAccounts.h"
#include "SaveRows.h"
#include "Sessions.h"
#include "SupportServices.h"
#include "TDbSession.h"
#include "TQuery.h"
#include "ZLibrary.h"

#include <odbc/CDBException.h>
#include <odbc/CDatabase.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace zpay {
namespace {

// The employees of a block have their month data read in three statements, and those whose
// calculations send nothing are written in one.
constexpr std::size_t BlockEmployees = 256;
// The employee query's rows fetched at a time.
constexpr int EmployeeFetch = 500;

bool PostgreSql()
{
    const CDatabase* db = SharedConnection();
    return db != nullptr && db->Dialect() == odbc::ServerDialect::PostgreSql;
}

// The run's units of work: the log row, each employee, the log's end. Inside a transaction
// the host keeps open they all belong to it, and the host ends it.
class Work
{
public:
    Work()
    {
        m_db = SharedConnection();
        TDbSession* session = ZLibrary::Instance().m_session.get();
        m_session = session != nullptr && session->ownsTransaction() ? session : nullptr;
        if (m_session != nullptr)
            m_session->commit();
        m_host = m_db != nullptr && m_db->IsTransactionPending();
    }
    ~Work()
    {
        if (m_session != nullptr && !lost())
            m_session->begin();
    }
    Work(const Work&) = delete;
    Work& operator=(const Work&) = delete;

    bool host() const { return m_host; }
    bool lost() const { return m_db == nullptr || !m_db->IsOpen() || m_db->IsConnectionLost(); }

    void begin()
    {
        if (m_host || lost())
            return;
        try {
            m_db->BeginTrans();
        } catch (const CDBException& e) {
            zsql::dbServerError(e);
        }
    }
    bool commit()
    {
        if (m_host || m_db == nullptr || !m_db->IsTransactionPending())
            return !lost();
        try {
            return m_db->CommitTrans();
        } catch (const CDBException& e) {
            if (!lost())
                zsql::dbServerError(e);
            return false;
        }
    }
    void rollback()
    {
        if (m_host || m_db == nullptr || !m_db->IsTransactionPending())
            return;
        try {
            m_db->Rollback();
        } catch (const CDBException&) {
            // A rollback on a lost link has nothing left to undo.
        }
    }

private:
    CDatabase* m_db = nullptr;
    TDbSession* m_session = nullptr;
    bool m_host = false;
};

std::string FirstColumn(const std::string& sql, int limit)
{
    TQuery q(sql.c_str(), 1, 0);
    if (q.ExecSQL() != 0)
        return {};
    std::string text(static_cast<std::size_t>(limit) + 1, '\0');
    const int length = q.Asstring(1, text.data(), limit);
    text.resize(static_cast<std::size_t>(std::max(length, 0)));
    return text;
}

// While the run lasts, the server executes its statements on the plans it made for them
// once, instead of planning each employee's lookups by key again at every execution; the
// session's own mode comes back at the end. A plan is made for the tables as they are when
// it is first used, and the run itself fills the accounts: planned on a month's accounts
// still empty, a read scans them whole for every later employee. The plans are made again
// whenever the count of employees begun doubles, so that each was made for at least half
// the rows there are, at a cost of one planning per doubling.
class GenericPlans
{
public:
    explicit GenericPlans(const Work& work) : m_work(work)
    {
        if (!PostgreSql())
            return;
        m_previous = FirstColumn("select current_setting('plan_cache_mode')", 40);
        if (!m_previous.empty())
            Set("force_generic_plan");
    }
    ~GenericPlans()
    {
        if (!m_previous.empty() && !m_work.lost())
            Set(m_previous);
    }
    GenericPlans(const GenericPlans&) = delete;
    GenericPlans& operator=(const GenericPlans&) = delete;

    // Before the employee numbered `n` from 1, outside his transaction.
    void BeforeEmployee(int n) const
    {
        const int done = n - 1;
        if (m_previous.empty() || done < 1 || (done & (done - 1)) != 0)
            return;
        TQuery discard("discard plans", 1, 0);
        discard.ExecSQL();
    }

private:
    static void Set(const std::string& mode)
    {
        char value[41];
        std::snprintf(value, sizeof value, "%s", mode.c_str());
        TQuery q("select set_config('plan_cache_mode', :mode, false)", 1, zsql::SmallResult);
        q.bindParamByName(":mode", 12, sizeof value, value);
        q.ExecSQL();
    }

    const Work& m_work;
    std::string m_previous;
};

std::string Description(int kind, int id)
{
    const std::string number = std::to_string(id);
    switch (kind) {
    case 1:
        return FirstColumn("select 'выделенную группу работников' from dual", 75);
    case 2:
        return FirstColumn("select 'работников текущей ведомости' from dual", 75);
    case 3:
        return FirstColumn("select 'работника ' + Num_Tab + ' ' + fName from emps where st = "
                           "curstation and pId = "
                               + number,
                           75);
    case 4:
        return FirstColumn("select 'группа ЗП учета ' + name from hr_accgrp where id = " + number,
                           75);
    case 5:
    case 7:
    case 8:
    case 9:
        return FirstColumn("select hr_firm.sname + ' отд. ' + hr_dept.name from hr_dept, hr_firm "
                           "where hr_dept.firm_id = hr_firm.id and hr_dept.id = "
                               + number,
                           75);
    case 6:
    case 63:
        return FirstColumn("select 'группа ' + name from sl_ngrdept where id = " + number, 75);
    case 11:
        return FirstColumn("select 'список ' + name from sl_ngremp where id = " + number, 75);
    case 12:
        return FirstColumn("select 'предприятие ' + sname from hr_firm where Id = " + number, 75);
    default:
        return {};
    }
}

std::string Filter(int kind, int id)
{
    if (kind == 1 || kind == 2)
        return " and e.emp_id in (select emp_id from sl_rep where s_id = curstation) ";
    if (kind == 3)
        return " and e.emp_id = " + std::to_string(id);
    return {};
}

struct Employee
{
    std::int32_t id = 0;
    char tabN[16] = {};
    char name[80] = {};
    std::int32_t dept = 0;
    std::int32_t card = 0;
};

std::string EmployeeLine(const char* head, const Employee& e)
{
    char line[160];
    std::snprintf(line, sizeof line, "%s: %.9s - %.36s", head, e.tabN, e.name);
    return line;
}

// The start of an employee's work: his transaction and his delete, if any. With the run's
// block writes, the employees before him are written before anything of his is sent, and
// his delete waits with his rows when nothing of his was sent.
class EmployeeStart
{
public:
    EmployeeStart(Work& work, TQuery* deletes, TBlockWrites* writes)
        : m_work(work), m_deletes(deletes), m_writes(writes)
    {
    }
    // Whatever the run held back for him is not sent after he is done.
    ~EmployeeStart()
    {
        zsql::TakeDeferred();
        Account()->monthDeleteHeld = false;
    }
    EmployeeStart(const EmployeeStart&) = delete;
    EmployeeStart& operator=(const EmployeeStart&) = delete;

    // Held back, the delete is sent when the calculation sends its first statement or his
    // save's insert; or the save sent it with its insert, and a statement after the save
    // finds it done.
    void hold(std::int32_t month)
    {
        TPersonalAccountContext& account = *Account();
        account.monthDeleteHeld = true;
        account.heldDeleteMonth = month;
        account.heldDeleteRequests = SharedConnection()->GetRequestCount();
        m_held = true;
        zsql::Defer({&EmployeeStart::Send, this});
    }
    void send()
    {
        if (m_writes != nullptr)
            m_writes->Flush();
        m_work.begin();
        TPersonalAccountContext& account = *Account();
        const bool done = m_held && !account.monthDeleteHeld;
        account.monthDeleteHeld = false;
        if (m_deletes == nullptr || done)
            return;
        m_deletes->ExecSQL();
        failed = m_deletes->executionFailed();
    }
    // After the calculation: what is still held back for him goes now, unless the save
    // sent it.
    void finish()
    {
        TPersonalAccountContext& account = *Account();
        if (!zsql::TakeDeferred() || !account.monthDeleteHeld)
            return;
        if (m_writes == nullptr) {
            send();
            return;
        }
        account.monthDeleteHeld = false;
        m_writes->Add(account.empId, account.heldDeleteMonth, Tables()->firmId, {});
    }
    // Something his calculation sent reached the server while his delete was held back.
    bool sent() const { return m_sent; }

    bool failed = false;

private:
    static void Send(void* start)
    {
        auto* self = static_cast<EmployeeStart*>(start);
        self->m_sent = true;
        self->send();
    }

    Work& m_work;
    TQuery* m_deletes;
    TBlockWrites* m_writes;
    bool m_held = false;
    bool m_sent = false;
};

void ClosingPay()
{
    TPersonalAccountContext& account = *Account();
    TCalcTableContext& tables = *Tables();
    account.phase = 2;
    int index = static_cast<int>(account.rows.size()) - 1;
    for (std::size_t i = 0; i < account.rows.size(); ++i)
        if (account.rows[i].cpay == tables.empEndPay1) {
            index = static_cast<int>(i);
            break;
        }
    if (index >= 0 && tables.empEndPay2 != 0) {
        TCalcRow& row = account.rows[static_cast<std::size_t>(index)];
        row.cpay = tables.empEndPay2;
        row.s = row.s0 = 0;
        row.computed = 0;
        computeRow(index);
    }
    account.phase = 0;
}

}

void computeAllRows()
{
    TPersonalAccountContext& account = *Account();
    for (;;) {
        const int count = static_cast<int>(account.rows.size());
        for (int i = 0; i < count - 1 && i < static_cast<int>(account.rows.size()) - 1; ++i) {
            account.restart = false;
            computeRow(i);
            if (account.restart)
                i = -1;
        }
        bool all = true;
        for (std::size_t i = 0; i + 1 < account.rows.size(); ++i)
            if (account.rows[i].computed == 0)
                all = false;
        if (all && !account.rows.empty()) {
            account.restart = false;
            computeRow(static_cast<int>(account.rows.size()) - 1);
        }
        bool done = true;
        for (const TCalcRow& row : account.rows)
            if (row.computed == 0)
                done = false;
        if (done)
            break;
    }
}

bool calculateEmployee()
{
    TPersonalAccountContext& account = *Account();
    TCalcTableContext& tables = *Tables();
    if (account.rows.empty()) {
        zTrace(" А считать то нечего");
        return true;
    }
    startEmployeeCalc();
    if (account.calcMode == 4) {
        account.savedRows = savedRowsOfMonth(account.empId, tables.firmId, tables.calcMonth(), true);
        if (!account.rows.empty()) {
            account.rows.pop_back();
            --account.lastNum;
        }
        for (TCalcRow saved : account.savedRows) {
            if (tables.inFilter(saved.cpay))
                continue;
            saved.num = ++account.lastNum;
            account.rows.push_back(saved);
        }
        account.current = static_cast<int>(account.rows.size()) - 1;
        addPayType(tables.month, tables.year, tables.empEndPay1, 0, 0, 0, 0, 0);
        account.current = 0;
        zTrace("ВМЕСТЕ с сохранёнными в БД");
        dumpTable();
    }
    computeAllRows();
    dumpTable(-1, 1);
    const bool saved = SaveToDB();
    ClosingPay();
    return saved;
}

void runPayroll(int kind, int id, int runKind, int day, int month, int year, char,
                const char* sheetName)
{
    if (month < 0 || month > 12 || year < 0 || year > 2099 || ((month == 0) != (year == 0)))
        return;
    if (!EnterFromThisThread())
        return;
    RunState& run = Run();
    if (run.running) {
        zInfo(false, 0, "Расчет ЗП уже выполняется: вложенный запуск не допускается");
        return;
    }
    ZCalcPeriod period = readHostPeriod();
    if (sheetName == nullptr || *sheetName == 0) {
        zInfo(false, 0, "Не задан № ведомости расчета ...");
        return;
    }
    const bool silent = kind < 0;
    const int given = kind;
    kind = kind < 0 ? -kind : kind;
    if (!(kind == 0 || kind == 1 || kind == 2 || kind == 10 || id != 0)) {
        zInfo(false, 0, "Не заданы параметры расчета (tp = %d  tpid = 0) ...", given);
        return;
    }
    if (month != 0 && year != 0) {
        period.month = month;
        period.year = year;
        period.monthEnd = year * 10000 + month * 100 + daysInMonth(month, year);
    }
    if (day > 0)
        period.unused = day;
    if (kind == 0 || kind == 10) {
        if (period.employee != 0) {
            kind = 3;
            id = period.employee;
        } else if (period.wholeFirm != 0) {
            kind = 12;
            id = period.value7;
        } else if (period.selection9 != 0) {
            kind = 11;
            id = period.selection9;
        } else if (period.selection10 != 0) {
            kind = 63;
            id = period.selection10;
        } else if (period.selection8 != 0) {
            kind = 6;
            id = period.selection8;
        } else if (period.selection11 != 0) {
            kind = 8;
            id = period.selection11;
        } else if (period.department != 0) {
            kind = 5;
            id = period.department;
        }
    }
    if (kind == 3 && id != 0)
        period.employee = id;
    if (kind != 3)
        period.employee = 0;
    if (!silent) {
        char tail[64];
        std::snprintf(tail, sizeof tail, "\nза %d месяц %d года", period.month, period.year);
        const std::string question = "Предыдущий расчет будет удален !!!\nРассчитать\n"
                                     + Description(kind, id) + tail;
        if (zInfoText(false, 4, question) != 6)
            return;
    }
    ZLibrary::Instance().z_debug = period.debugFlags;
    zsession::PayrollTrace().flag = 0;
    const std::int32_t cm = period.year * 12 + period.month;

    Work work;
    run.running = true;
    struct RunningFlag
    {
        ~RunningFlag() { Run().running = false; }
    } runningFlag;

    std::int32_t runId = 0;
    work.begin();
    {
        char sql[512];
        std::snprintf(sql, sizeof sql,
                      "insert into z_using(d,uname,st,p,y,m,shop,id_Firm,pId,ngr,ngr2,idl) %s "
                      "values(GetDate(),suser_name(), CURSTATION, '-',%d,%d,%d,%d,%d,%d,%d,%d)%s",
                      PostgreSql() ? "" : "OUTPUT INSERTED.id", period.year, period.month,
                      period.department, period.value7, period.employee, period.selection8,
                      period.selection10, period.selection9, PostgreSql() ? " RETURNING id" : "");
        TQuery log(sql, 1, 3);
        if (log.ExecSQL() == 0)
            runId = log.Aslong(1);
    }
    {
        std::int32_t firm = period.value7;
        std::int32_t month_ = cm;
        TQuery closed(PostgreSql()
                          ? "select dbo.cm_closed(:cm,:firm,'L',NULL,curstation, NULL), curstation"
                          : "select dbo.cm_closed(:cm,:firm,'L',default,curstation, default), "
                            "curstation",
                      1, 0);
        closed.bindParamByName(":cm", 4, 4, &month_);
        closed.bindParamByName(":firm", 4, 4, &firm);
        if (closed.ExecSQL() == 0 && closed.Aslong(1) != 0) {
            TQuery mark("update z_using set p = '#', nemps = 0,wait_sec= 0,prep_sec= 0,del_sec= "
                        "0,d_to=GetDate() where id = :id",
                        1, 0);
            mark.bindParamByName(":id", 4, 4, &runId);
            mark.ExecSQL();
            work.commit();
            zInfo(false, 0, "Увы, этот месяц уже закрыт ...");
            return;
        }
    }
    work.commit();

    if (run.console < 0)
        run.console = zConsoleOpen("Расчет ЗП", 0);
    ++run.consoleUsers;
    zConsoleSetCancel(run.console, false);
    zConsolePut(run.console, "подготовка к расчету ...", 0);

    // Contexts a program made already stay, with the period they were made for.
    AcquireTables(&period);
    AcquireAccount();
    TCalcTableContext& tables = *Tables();
    TPersonalAccountContext& account = *Account();
    account.runId = runId;
    std::snprintf(tables.sheetName, sizeof tables.sheetName, "%.20s", sheetName);
    account.runKind = runKind;
    account.calcMode = account.deleteMode = tables.filtered() ? 4 : 1;
    char filterText[32] = "";
    if (tables.filtered())
        std::snprintf(filterText, sizeof filterText, "pay_tbl = %d", period.firm);
    zTrace("Вид расчета ЗП w_del = %d w_calc = %d %s", account.deleteMode, account.calcMode,
           filterText);

    const GenericPlans plans(work);
    std::int32_t empId = 0;
    std::int32_t month_ = cm;
    // A run of some pay types deletes nothing of the month: its rows are netted against the
    // saved ones, so that what was saved stays and only differences and reversals are added.
    // Any other run deletes the employee's trace and rows of the month in one statement:
    // on PostgreSQL a single one, which the server plans once for the run (a text of two is
    // planned again at every execution).
    TQuery deleteMonth(PostgreSql()
                           ? "with trace as (delete from sl_trace where emp_id = :emp and "
                             "cmonth = :cm) delete from sl_Lic where emp_id = :emp and cmonth = :cm"
                           : "delete from sl_trace where emp_id = :emp and cmonth = :cm; "
                             "delete from sl_Lic where emp_id = :emp and cmonth = :cm",
                       1, 0);
    deleteMonth.bindParamByName(":emp", 4, 4, &empId);
    deleteMonth.bindParamByName(":cm", 4, 4, &month_);
    TQuery deleteTrace("delete from sl_trace where emp_id = :emp and cmonth = :cm", 1, 0);
    deleteTrace.bindParamByName(":emp", 4, 4, &empId);
    deleteTrace.bindParamByName(":cm", 4, 4, &month_);
    zConsolePut(run.console, "подготовка списка для расчета ...", 0);
    const std::string employeesSql
        = "select e.emp_id,e.tab_n,e.fName,e.dept_id,e.card_id ,2 from sl_emp e where s_id = "
          "curstation and exists (select 1 from sl_tabel t where t.emp_id = e.emp_id and "
          "t.cmonth = "
          + std::to_string(cm) + ")" + Filter(kind, id) + " order by fName,card_id,e.calc_n,emp_id";

    bool cancelled = false;
    bool lostLink = false;
    int saved = 0;
    std::string notSaved;
    for (;;) {
        // The first pass only counts: nothing of an employee goes before his own turn.
        int count = 0;
        {
            TQuery employees(employeesSql.c_str(), EmployeeFetch, 0);
            for (int end = employees.ExecSQL(); end == 0; end = employees.Next())
                ++count;
        }
        zConsolePut(run.console, " ", 0);
        zConsoleSetProgress(run.console, count);
        zConsoleSetCancel(run.console, true);
        work.begin();
        runTableProgram(tables.runStartPay, nullptr);
        if (!work.commit())
            work.rollback();

        cancelled = false;
        saved = 0;
        notSaved.clear();
        zmessages::UserWaitTime() = 0;
        // The pass's employees, read whole before the first is calculated, as a cursor holds
        // the rows of its start.
        std::vector<Employee> list;
        std::vector<TBlockMember> members;
        {
            TQuery employees(employeesSql.c_str(), EmployeeFetch, 0);
            for (int end = employees.ExecSQL(); end == 0; end = employees.Next()) {
                Employee& e = list.emplace_back();
                e.id = employees.Aslong(1);
                employees.Asstring(2, e.tabN, 15);
                employees.Asstring(3, e.name, 79);
                e.dept = employees.Aslong(4);
                e.card = employees.Aslong(5);
                members.push_back({e.id, e.card});
            }
        }
        // A run that replaces the employees' rows of the month holds each one's delete back
        // until his calculation sends a statement: then the month data of a block of
        // employees is read ahead, as long as nothing of theirs was sent in between, and,
        // outside a transaction the host keeps open, their rows are written by blocks.
        const bool deletesRows = account.deleteMode != 0 && account.deleteMode != 4;
        const bool holds = deletesRows && PostgreSql();
        std::optional<TBlockWrites> writes;
        if (holds && !work.host())
            writes.emplace(saved, notSaved);
        TEmployeeBlock block;
        // Employees read ahead by the next block: one after an employee whose calculation
        // sent a statement (what was read after him is dropped), twice as many after each
        // block read, up to a whole block. A run whose every employee sends statements (a
        // recalculation) reads each one once instead of the rest of a block each time.
        std::size_t readAhead = BlockEmployees;
        int n = 1;
        for (std::size_t i = 0; i < list.size() && !lostLink; ++i, ++n) {
            plans.BeforeEmployee(n);
            const Employee& e = list[i];
            if (zConsolePut(run.console, EmployeeLine("Загрузка", e), n) == 0) {
                cancelled = true;
                break;
            }
            tables.deptId = e.dept;
            if (tables.deptId <= 0 && period.selection9 == 0) {
                zInfo(false, 0,
                      "Неверное подразделение у работника %.9s - %.36s\nРасчет ЗП для него "
                      "игнорируется",
                      e.tabN, e.name);
                continue;
            }
            if (loadDeptInfo(tables.deptId, cm) < 1) {
                const int successor = deptSuccessor(tables.deptId);
                zTrace("dept %d расформировано. Заменяем на %d", tables.deptId, successor);
                if (successor != 0)
                    tables.deptId = successor;
            }
            // His assignments, categories, month rows, benefits and accounts are read before
            // his transaction opens, with those of the next employees of his block: they only
            // read what others committed, as they would inside it, and the driver sets no
            // savepoint before a statement outside a transaction. The accounts leave out his
            // rows of the month that it deletes.
            // Outside a transaction the host keeps open, the next block is read meanwhile on a
            // connection of the run's own, and taken here when it starts with him; the
            // employees the block before wrote go first, as they go before a block's read.
            if (holds && !block.Holds(i)) {
                if (writes)
                    writes->Flush();
                if (!writes || !block.TakeReadAhead(i))
                    block.Read(members, i, readAhead, tables, deletesRows);
                readAhead = std::min(readAhead * 2, BlockEmployees);
                if (writes)
                    block.ReadAhead(members, readAhead);
            }
            block.Arm(i);
            const bool loaded = loadEmployee(e.id, e.card, e.tabN, e.name, false);
            account.phase = -1;
            std::string line = EmployeeLine("Загрузка", e);
            line.replace(0, std::string("Загрузка").size(), "Расчет  ");
            if (zConsolePut(run.console, line, n) == 0) {
                block.Disarm();
                cancelled = true;
                break;
            }
            if (!loaded) {
                block.Disarm();
                continue;
            }
            if (!account.rows.empty())
                loadEmployeeAccounts(deletesRows);
            block.Disarm();
            empId = e.id;
            const std::string label = std::string("\n") + e.tabN + " - " + e.name;
            if (writes)
                writes->BeginEmployee(label);
            bool ok = false;
            bool sent = false;
            {
                EmployeeStart start(work,
                                    deletesRows               ? &deleteMonth
                                    : account.deleteMode != 0 ? &deleteTrace
                                                              : nullptr,
                                    writes ? &*writes : nullptr);
                // On PostgreSQL the month's delete waits for the first statement the
                // calculation sends, or goes with his rows: they are then replaced by one
                // statement, with no transaction of the run's around it.
                if (holds)
                    start.hold(month_);
                else
                    start.send();
                zTrace("НАЧАЛО расчета");
                ok = !start.failed && calculateEmployee();
                if (ok)
                    start.finish();
                ok = ok && !start.failed;
                sent = start.sent();
                zTrace("КОНЕЦ расчета");
            }
            // What his calculation sent may have changed what the next employees read.
            if (sent) {
                block.DropAfter(i);
                readAhead = 1;
            }
            const bool waits = writes && writes->TookCurrent();
            if (ok && work.commit()) {
                if (!waits)
                    ++saved;
            } else {
                work.rollback();
                if (work.lost()) {
                    lostLink = true;
                    break;
                }
                if (waits)
                    writes->CurrentNotSaved();
                else
                    notSaved += label;
            }
            if (writes)
                writes->HoldUntilNextRequest();
        }
        // The employees calculated are written before the run-end program, and the run's
        // second connection is gone before it.
        block.EndReadAhead();
        if (writes && !lostLink)
            writes->Flush();
        writes.reset();
        if (lostLink || work.lost()) {
            lostLink = true;
            break;
        }
        work.begin();
        const double again = runTableProgram(tables.runEndPay, cancelled ? "1" : "0");
        if (!work.commit())
            work.rollback();
        if (std::fabs(again) < 0.001)
            break;
    }

    // A lost link has been reported by the database layer, which ends the program.
    if (!lostLink) {
        if (!notSaved.empty())
            zInfo(false, 0, "Расчет ЗП не сохранен для работников:%s", notSaved.c_str());
        char state[2] = {cancelled || !notSaved.empty() ? '!' : '+', 0};
        std::int32_t employeesSaved = saved;
        std::int32_t waited = static_cast<std::int32_t>(std::floor(zmessages::UserWaitTime() + 0.5));
        work.begin();
        TQuery endLog("update z_using set p = :ss, nemps = :n, d_to=GetDate(),wait_sec = :w where "
                      "id = :id",
                      1, 0);
        endLog.bindParamByName(":ss", 12, sizeof state, state);
        endLog.bindParamByName(":n", 4, 4, &employeesSaved);
        endLog.bindParamByName(":w", 4, 4, &waited);
        endLog.bindParamByName(":id", 4, 4, &runId);
        endLog.ExecSQL();
        if (!work.commit())
            work.rollback();
    }

    if (--run.consoleUsers <= 0) {
        run.consoleUsers = 0;
        if (run.console >= 0)
            zConsoleClose(run.console);
        run.console = -1;
    }
    ReleaseAccount();
    ReleaseTables();
}

}
