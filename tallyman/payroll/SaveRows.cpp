// Saving calculated rows.
#include "SaveRows.h"

#include "AccountsAndTrace.h"
#include "EmployeeData.h"
#include "Messages.h"
#include "PersonalAccounts.h"
#include "TDbSession.h"
#include "TQuery.h"
#include "ZLibrary.h"

#include <odbc/CDBException.h>
#include <odbc/CDatabase.h>
#include <odbc/Statement.h>
#include <quordata/FatalDBError.h>
#include <text/CaseRules.h>

#include <sqlext.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace zpay {
namespace {

bool Zero(double value, double limit)
{
    return std::fabs(value) < limit;
}

void RoundSmall(TCalcRow& row)
{
    if (Zero(row.s, 0.0099))
        row.s = 0;
    if (Zero(row.d, 0.0009))
        row.d = 0;
    if (Zero(row.h, 0.0009))
        row.h = 0;
}

bool AllZero(const TCalcRow& row)
{
    return row.s == 0 && row.d == 0 && row.h == 0;
}

bool Live(const TCalcRow& row)
{
    return row.m > 0;
}

void Drop(TCalcRow& row)
{
    if (row.m > 0)
        row.m = -row.m;
}

bool SameAnalytics(const TCalcRow& a, const TCalcRow& b)
{
    return a.m == b.m && a.y == b.y && a.cpay == b.cpay && a.dept == b.dept && a.acc == b.acc
           && a.theme == b.theme && a.cust == b.cust && a.cat == b.cat && a.cat2 == b.cat2
           && a.stat == b.stat && a.sfin == b.sfin && a.n1 == b.n1 && a.n2 == b.n2
           && a.dept2_id == b.dept2_id && a.cmr == b.cmr && a.df == b.df;
}

bool SameAssignment(const TCalcRow& saved, const TCalcRow& row)
{
    return saved.trans_id == 0 || saved.trans_id == row.trans_id;
}

bool StrictMatch(const TCalcRow& s, const TCalcRow& w)
{
    return Live(w) && s.ndir == w.ndir && s.rId == w.rId && s.tabel_id == w.tabel_id
           && SameAnalytics(s, w) && SameAssignment(s, w);
}

bool LooseMatch(const TCalcRow& s, const TCalcRow& w)
{
    return Live(w) && s.ndir == w.ndir && (s.ndir <= 0 || s.rId == w.rId) && SameAnalytics(s, w)
           && SameAssignment(s, w);
}

// Kinds below 3 and kind 5 are not written without a sum unless the pay type says so.
bool DroppedWhenZero(const TCalcRow& row)
{
    return (row.t_pay < 3 || row.t_pay == 5) && row.w_zero == 0;
}

std::vector<std::size_t> Matches(const std::vector<TCalcRow>& list, const TCalcRow& saved)
{
    std::vector<std::size_t> found;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (StrictMatch(saved, list[i]))
            found.push_back(i);
    if (found.empty())
        for (std::size_t i = 0; i < list.size(); ++i)
            if (LooseMatch(saved, list[i]))
                found.push_back(i);
    return found;
}

struct InsertBinds
{
    std::int32_t emp = 0, tYear = 0, tMonth = 0, pay = 0, cmonth = 0, cmr = 0, dept = 0, acc = 0,
                 rId = 0, ndir = 0, theme = 0, firm = 0, cat = 0, stat = 0, cat2 = 0, cust = 0,
                 tabel = 0, mmonth = 0, sfin = 0, n1 = 0, n2 = 0, trans = 0, dept2 = 0;
    double days = 0, hours = 0, prc = 0, sum = 0, days128 = 0;
    char accCode[34] = {}, subCode[34] = {};
};

// Rows written by one insert: an employee's rows usually go in one statement, since each
// statement costs the server a round trip or two.
constexpr std::size_t InsertBatch = 8;

// The values the account's insert statements are bound to, for as long as they live: row k
// of a statement takes entry k; the employee, month and firm are shared and taken from the
// first.
InsertBinds g_insertBinds[InsertBatch];

// A row's values; "#" stands for the row's own suffix of its parameter names.
constexpr const char* InsertRowValues =
    "(:emp_id,:tYear#,:tMonth#,:Days#,:Hours#,:pay_id#,:Prc#,:Summa#,:cmonth,:cmr#,:dept_id#,"
    ":Acc_id#,:r_Id#,:N_dir#,:theme_id#,:firm_id,:Categ_id#,:Status_id#,:Categ2_id#,:Cust_id#,"
    "nullif(:tabel_id#, 0),:mmonth#,:Acc#,:Sub#,'.',:Days128#,:sfinanc#,:n1#,:n2#,:trans_id#,"
    ":dept2_id#)";

std::string RowSuffix(std::size_t row)
{
    return "_" + std::to_string(row);
}

// The run's delete of the employee's trace and rows of the month, put before his insert
// when the two go as one statement; the delete sees only the rows saved before it.
constexpr const char* MonthDeletePrefix =
    "with trace as (delete from sl_trace where emp_id = :emp_id and cmonth = :cmonth), "
    "replaced as (delete from sl_Lic where emp_id = :emp_id and cmonth = :cmonth) ";

std::string InsertText(std::size_t rows, bool withDelete)
{
    std::string text = withDelete ? MonthDeletePrefix : "";
    text +=
        "insert into sl_Lic(emp_id,tYear,tMonth,Days,Hours,Pay_id,Prc,Summa,cmonth,cmr,dept_id,"
        "Acc_id,id_Main,N_dirM,theme_id,firm_id,Categ_id,Status_id,Categ2_id,cust_id,tabel_id,"
        "mmonth,Acc,Sub,p, Days128,sfinanc_id,n1,n2,trans_id,dept2_id) values";
    for (std::size_t row = 0; row < rows; ++row) {
        if (row != 0)
            text += ',';
        const std::string suffix = RowSuffix(row);
        for (const char* c = InsertRowValues; *c != 0; ++c)
            if (*c == '#')
                text += suffix;
            else
                text += *c;
    }
    return text;
}

// Prepares the insert of so many rows, bound to the first entries of g_insertBinds, with
// the month's delete before it or without.
std::unique_ptr<TQuery> NewInsert(std::size_t rows, bool withDelete)
{
    std::unique_ptr<TQuery> insert = newTQuery(InsertText(rows, withDelete).c_str(), 1, 0);
    if (insert == nullptr)
        return nullptr;
    InsertBinds& shared = g_insertBinds[0];
    insert->bindParamByName(":emp_id", 4, 4, &shared.emp);
    insert->bindParamByName(":cmonth", 4, 4, &shared.cmonth);
    insert->bindParamByName(":firm_id", 4, 4, &shared.firm);
    for (std::size_t row = 0; row < rows; ++row) {
        InsertBinds& b = g_insertBinds[row];
        const std::string suffix = RowSuffix(row);
        const auto name = [&](const char* base) { return base + suffix; };
        const std::pair<const char*, std::int32_t*> numbers[] = {
            {":tYear", &b.tYear},     {":tMonth", &b.tMonth},   {":pay_id", &b.pay},
            {":cmr", &b.cmr},         {":dept_id", &b.dept},    {":Acc_id", &b.acc},
            {":r_Id", &b.rId},        {":N_dir", &b.ndir},      {":theme_id", &b.theme},
            {":Categ_id", &b.cat},    {":Status_id", &b.stat},  {":Categ2_id", &b.cat2},
            {":Cust_id", &b.cust},    {":tabel_id", &b.tabel},  {":mmonth", &b.mmonth},
            {":sfinanc", &b.sfin},    {":n1", &b.n1},           {":n2", &b.n2},
            {":trans_id", &b.trans},  {":dept2_id", &b.dept2},
        };
        for (const auto& [base, value] : numbers)
            insert->bindParamByName(name(base).c_str(), 4, 4, value);
        const std::pair<const char*, double*> doubles[] = {
            {":Days", &b.days}, {":Hours", &b.hours}, {":Prc", &b.prc},
            {":Summa", &b.sum}, {":Days128", &b.days128},
        };
        for (const auto& [base, value] : doubles)
            insert->bindParamByName(name(base).c_str(), 6, 8, value);
        insert->bindParamByName(name(":Acc").c_str(), 12, sizeof b.accCode, b.accCode);
        insert->bindParamByName(name(":Sub").c_str(), 12, sizeof b.subCode, b.subCode);
    }
    return insert;
}

void FillInsertRow(InsertBinds& b, const TCalcRow& w)
{
    b.tYear = w.y;
    b.tMonth = w.m;
    b.days = w.d;
    b.hours = w.h;
    b.prc = w.prc;
    b.sum = w.s;
    b.pay = w.cpay;
    b.cmr = w.cmr;
    b.dept = w.dept;
    b.acc = w.acc;
    b.rId = w.rId;
    b.ndir = w.ndir;
    b.theme = w.theme;
    b.cat = w.cat;
    b.stat = w.stat;
    b.cat2 = w.cat2;
    b.cust = w.cust;
    b.tabel = w.tabel_id;
    b.mmonth = w.y * 12 + w.m;
    b.sfin = w.sfin;
    b.n1 = w.n1;
    b.n2 = w.n2;
    b.trans = w.trans_id;
    b.dept2 = w.dept2_id;
    b.days128 = w.d + 128;
    std::snprintf(b.accCode, sizeof b.accCode, "%s", w.accCode);
    std::snprintf(b.subCode, sizeof b.subCode, "%s", w.subCode);
}

// The save's dump of rows: those of kind 4 and the dropped ones are left out.
void DumpRows(const std::vector<TCalcRow>& rows)
{
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const TCalcRow& r = rows[i];
        if (r.t_pay == 4 || !Live(r))
            continue;
        zTrace("...ind %3d num = %3d  cpay =%4d s = %.13g  m = %2d y = %4d d = %3.0f h = %6.2f "
               "%02d.%02d.%d-%02d.%02d.%d\n%*s ndir = %3d rId =%9d  ndirM = %3d idMain =%9d "
               "tabel_id =%9d df =%5d\n%*s dept = %d theme = %d sfin = %d cust = %d acc = %d "
               "stat = %d cat = %d cat2 = %d cmr = %d n1= %d n2 = %d",
               static_cast<int>(i), r.num, r.cpay, r.s, r.m, r.y, r.d, r.h, r.d_from[0],
               r.d_from[1], r.d_from[2], r.d_to[0], r.d_to[1], r.d_to[2], 10, "", r.ndir, r.rId,
               r.ndirM, r.idMain, r.tabel_id, r.df, 10, "", r.dept, r.theme, r.sfin, r.cust,
               r.acc, r.stat, r.cat, r.cat2, r.cmr, r.n1, r.n2);
    }
}

}

std::vector<TCalcRow> nettedRows(const TPersonalAccountContext& account,
                                 const TCalcTableContext& tables, std::vector<TCalcRow> saved)
{
    std::vector<TCalcRow> list;
    const auto take = [&](const TCalcRow& source) {
        if (source.t_pay == 4 || source.m <= 0)
            return;
        TCalcRow row = source;
        if (Zero(row.s, 0.0099)) {
            row.s = 0;
            if (DroppedWhenZero(row) && (!isMainPayType(account, row.cpay) || tables.filtered()))
                return;
        }
        if ((row.ndir == 0 && row.ndirM >= 4 && row.ndirM <= 49)
            || (row.ndirM == 0 && row.idMain != 0)) {
            row.ndir = row.ndirM;
            row.rId = row.idMain;
        }
        if (row.cmr != 0 && row.df != 0) {
            row.ndir = 234;
            row.rId = row.df;
        }
        if (row.tabel_id == row.rId && row.ndir == 0)
            row.tabel_id = 0;
        if (row.rId == 0)
            DetachFromSource(row);
        row.acc = accountIdOf(row.accCode, row.subCode);
        if (row.dept2_id == 0)
            row.dept2_id = row.dept;
        list.push_back(row);
    };
    for (const TCalcRow& row : account.rows)
        take(row);
    for (const TCalcRow& row : account.recalcRows)
        take(row);
    if (account.deleteMode == 0)
        saved.clear();
    const std::int32_t flags = ZLibrary::Instance().z_debug;
    const bool tracingAll = (flags & 0x4f) == 0x4f;
    const bool differs = list.size() != account.rows.size();
    const bool tracing = tracingAll || (flags != 0 && differs);
    if (tracing) {
        zTrace("SaveToDB: pn_n = %d  ps_n = %d", static_cast<int>(list.size()),
               static_cast<int>(saved.size()));
        DumpRows(list);
    }
    if (tracingAll) {
        zTrace("SaveToDB: OK SaveToCalcStr ps_n = %d", static_cast<int>(saved.size()));
        DumpRows(saved);
    }
    const std::size_t savedCount = saved.size();

    for (TCalcRow s : saved) {
        if (account.deleteMode == 3 && s.t_pay != 2
            && std::none_of(list.begin(), list.end(),
                            [&](const TCalcRow& w) { return w.cpay == s.cpay; }))
            continue;
        const std::vector<std::size_t> matches = Matches(list, s);
        bool absorbed = false;
        for (std::size_t i : matches) {
            TCalcRow& w = list[i];
            if (!Live(w))
                continue;
            if (s.s > w.s || Zero(w.s, 0.0099)) {
                s.s -= w.s;
                s.d -= w.d;
                s.h -= w.h;
                w.s = w.d = w.h = 0;
                Drop(w);
                RoundSmall(s);
                if (AllZero(s)) {
                    absorbed = true;
                    break;
                }
            } else {
                w.s -= s.s;
                w.d -= s.d;
                w.h -= s.h;
                RoundSmall(w);
                if (AllZero(w))
                    Drop(w);
                absorbed = true;
                break;
            }
        }
        if (absorbed)
            continue;
        // What the new rows do not cover of the saved row is reversed, so that the saved
        // and the written rows together hold the new result.
        s.s = -s.s;
        s.d = -s.d;
        s.h = -s.h;
        s.t_pay = s.t_pay == 4 ? 1 : s.t_pay;
        list.push_back(s);
    }
    for (TCalcRow& w : list)
        if (!Live(w) && (!Zero(w.s, 0.0099) || !Zero(w.d, 0.0099) || !Zero(w.h, 0.0099)))
            w.m = -w.m;
    if (tracingAll)
        zTrace("SaveToDB: 2 pn_n = %d", static_cast<int>(list.size()));
    for (std::size_t i = 0; i < list.size(); ++i)
        for (std::size_t j = i + 1; j < list.size(); ++j) {
            TCalcRow& a = list[i];
            TCalcRow& b = list[j];
            if (Live(a) && Live(b) && a.ndir == b.ndir && a.rId == b.rId
                && a.tabel_id == b.tabel_id && SameAnalytics(a, b) && SameAssignment(a, b)
                && Zero(a.prc - b.prc, 0.0099) && Zero(a.d + b.d, 0.0099)
                && Zero(a.h + b.h, 0.0099) && Zero(a.s + b.s, 0.0099)) {
                a.s = b.s = 0;
                a.m = b.m = -1;
            }
        }
    std::vector<TCalcRow> written;
    for (TCalcRow& w : list) {
        if (Zero(w.d, 0.0009))
            w.d = 0;
        if (Zero(w.h, 0.0009))
            w.h = 0;
        if (Live(w) && Zero(w.s, 0.0099)) {
            w.s = 0;
            const bool main = isMainPayType(account, w.cpay);
            if (DroppedWhenZero(w)
                && (!main || (w.cmr != 0 && w.d == 0 && w.h == 0) || tables.filtered()))
                Drop(w);
        }
        if (Live(w) && w.t_pay != 4)
            written.push_back(w);
    }
    if (tracing || (flags != 0 && savedCount != 0)) {
        zTrace("SaveToDB: write db wr_n = %d  pn_n = %d  ps_n = %d",
               static_cast<int>(written.size()), static_cast<int>(list.size()),
               static_cast<int>(savedCount));
        if (savedCount != 0)
            DumpRows(written);
    }
    return written;
}

namespace {

// One employee's write: his rows by themselves, or after the month's delete in one
// statement. False when a statement failed.
bool WriteEmployee(TPersonalAccountContext& account, const InsertBinds* rows, std::size_t count,
                   bool withDelete)
{
    // Each statement is prepared on the first save of the account that needs its row count
    // and kept: a refused statement drops it, so that the next save starts on a fresh one.
    std::vector<std::unique_ptr<TQuery>>& statements
        = withDelete ? account.replaceStatements : account.insertStatements;
    if (statements.size() != InsertBatch)
        statements.resize(InsertBatch);
    const InsertBinds shared = rows[0];
    for (std::size_t first = 0; first < count; first += InsertBatch) {
        const std::size_t batch = std::min(InsertBatch, count - first);
        std::unique_ptr<TQuery>& statement = statements[batch - 1];
        if (statement == nullptr) {
            statement = NewInsert(batch, withDelete);
            if (statement == nullptr)
                return false;
        }
        for (std::size_t row = 0; row < batch; ++row)
            g_insertBinds[row] = rows[first + row];
        g_insertBinds[0].emp = shared.emp;
        g_insertBinds[0].cmonth = shared.cmonth;
        g_insertBinds[0].firm = shared.firm;
        statement->ExecSQL();
        if (statement->executionFailed() || statement->state() != zsql::StateReady) {
            statement.reset();
            return false;
        }
    }
    return true;
}

std::vector<InsertBinds> Binds(const std::vector<TCalcRow>& written, int employee, int month,
                               int firm)
{
    std::vector<InsertBinds> rows(written.size());
    for (std::size_t i = 0; i < written.size(); ++i) {
        FillInsertRow(rows[i], written[i]);
        rows[i].emp = employee;
        rows[i].cmonth = month;
        rows[i].firm = firm;
    }
    return rows;
}

TBlockWrites* g_blockWrites = nullptr;

}

bool SaveToDB()
{
    TPersonalAccountContext& account = *Account();
    const TCalcTableContext& tables = *Tables();
    std::vector<TCalcRow> saved = savedRowsOfMonth(account.empId, tables.firmId,
                                                   tables.calcMonth(), true);
    const std::vector<TCalcRow> written = nettedRows(account, tables, std::move(saved));
    // The month's delete the run held back goes with the rows when nothing has reached the
    // server since it was held back: his rows then wait for the run's next block write, which
    // replaces them whole or not at all, or they go in one insert with the delete. What the
    // run held back is held again, with the delete done, for anything sent after the save.
    // Otherwise the delete goes first, by itself, as the insert is sent.
    const CDatabase* db = SharedConnection();
    const bool held = account.monthDeleteHeld && account.heldDeleteMonth == tables.calcMonth()
                      && db != nullptr && db->GetRequestCount() == account.heldDeleteRequests;
    if (held && g_blockWrites != nullptr) {
        account.monthDeleteHeld = false;
        g_blockWrites->Add(account.empId, tables.calcMonth(), tables.firmId, written);
        return true;
    }
    if (written.empty())
        return true;
    zsql::Deferred deferred;
    if (held && written.size() <= InsertBatch)
        deferred = zsql::TakeDeferred();
    const bool withDelete = static_cast<bool>(deferred);
    if (withDelete)
        account.monthDeleteHeld = false;
    const std::vector<InsertBinds> rows = Binds(written, account.empId, tables.calcMonth(),
                                                tables.firmId);
    const bool ok = WriteEmployee(account, rows.data(), rows.size(), withDelete);
    if (ok && withDelete)
        zsql::Defer(deferred);
    return ok;
}

namespace {

// The statement of a block: the employees' deletes of their month (their numbers an array,
// which the deletes look up one by one in an index on them), then their rows, an array of
// the table's own row type, which the server reads field by field through each column
// type's input as a bound value would be, in their order. Read so, a row costs the server
// about half of what the same row costs as a JSON object by column name.
constexpr const char* BlockWriteText
    = "with trace as (delete from sl_trace where cmonth = ? and emp_id = any(cast(? as "
      "integer[]))), replaced as (delete from sl_Lic where cmonth = ? and emp_id = any(cast(? as "
      "integer[]))) insert into sl_Lic(emp_id,tYear,tMonth,Days,Hours,Pay_id,Prc,Summa,cmonth,"
      "cmr,dept_id,Acc_id,id_Main,N_dirM,theme_id,firm_id,Categ_id,Status_id,Categ2_id,cust_id,"
      "tabel_id,mmonth,Acc,Sub,p,Days128,sfinanc_id,n1,n2,trans_id,dept2_id) (select emp_id,tyear,"
      "tmonth,days,hours,pay_id,prc,summa,cmonth,cmr,dept_id,acc_id,id_main,n_dirm,theme_id,"
      "firm_id,categ_id,status_id,categ2_id,cust_id,tabel_id,mmonth,acc,sub,p,days128,"
      "sfinanc_id,n1,n2,trans_id,dept2_id from unnest(cast(? as sl_Lic[])) with ordinality as r "
      "order by ordinality)";

// The columns of sl_Lic in the table's order, which its row type's text follows.
constexpr const char* TableColumnsText = "select * from sl_Lic where 1 = 0";

// A column the block writes, by its name, and where its value is: a number, a double or a
// text of the row, or the mark '.'; a sheet row of 0 is written as null.
struct WrittenColumn
{
    const char* name;
    std::int32_t InsertBinds::*number = nullptr;
    double InsertBinds::*real = nullptr;
    char (InsertBinds::*text)[34] = nullptr;
    bool nullWhenZero = false;
};

constexpr WrittenColumn WrittenColumns[] = {
    {"emp_id", &InsertBinds::emp},
    {"tyear", &InsertBinds::tYear},
    {"tmonth", &InsertBinds::tMonth},
    {"days", nullptr, &InsertBinds::days},
    {"hours", nullptr, &InsertBinds::hours},
    {"pay_id", &InsertBinds::pay},
    {"prc", nullptr, &InsertBinds::prc},
    {"summa", nullptr, &InsertBinds::sum},
    {"cmonth", &InsertBinds::cmonth},
    {"cmr", &InsertBinds::cmr},
    {"dept_id", &InsertBinds::dept},
    {"acc_id", &InsertBinds::acc},
    {"id_main", &InsertBinds::rId},
    {"n_dirm", &InsertBinds::ndir},
    {"theme_id", &InsertBinds::theme},
    {"firm_id", &InsertBinds::firm},
    {"categ_id", &InsertBinds::cat},
    {"status_id", &InsertBinds::stat},
    {"categ2_id", &InsertBinds::cat2},
    {"cust_id", &InsertBinds::cust},
    {"tabel_id", &InsertBinds::tabel, nullptr, nullptr, true},
    {"mmonth", &InsertBinds::mmonth},
    {"acc", nullptr, nullptr, &InsertBinds::accCode},
    {"sub", nullptr, nullptr, &InsertBinds::subCode},
    {"p"},
    {"days128", nullptr, &InsertBinds::days128},
    {"sfinanc_id", &InsertBinds::sfin},
    {"n1", &InsertBinds::n1},
    {"n2", &InsertBinds::n2},
    {"trans_id", &InsertBinds::trans},
    {"dept2_id", &InsertBinds::dept2},
};

// The block's column of a column of the table; null for one it does not write.
const WrittenColumn* WrittenColumnNamed(const std::string& name)
{
    for (const WrittenColumn& column : WrittenColumns)
        if (text::EqualNoCase(name, column.name))
            return &column;
    return nullptr;
}

void AppendNumber(std::string& text, std::int32_t value)
{
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    text.append(digits, end);
}

// A double as the driver sends a bound one (17 significant digits), so that the column's
// input rounds the same text; a value that is not a number goes as that text.
void AppendNumber(std::string& text, double value)
{
    char digits[40];
    const auto end
        = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::general, 17).ptr;
    text.append(digits, end);
}

// A text field of a row inside the array: quoted for the row, and that quoted again for the
// array, so a quote becomes \\\" and a backslash four of them.
void AppendText(std::string& text, const char* value)
{
    text += "\\\"";
    for (const char* c = value; *c != 0; ++c) {
        if (*c == '"' || *c == '\\')
            text += "\\\\\\";
        text += *c;
    }
    text += "\\\"";
}

// One row as an element of the array: "(field,field,...)", a column the block does not
// write left empty, which reads as null.
void AppendRow(std::string& text, const InsertBinds& b,
               const std::vector<const WrittenColumn*>& columns)
{
    text += "\"(";
    bool first = true;
    for (const WrittenColumn* column : columns) {
        if (!first)
            text += ',';
        first = false;
        if (column == nullptr)
            continue;
        if (column->number != nullptr) {
            const std::int32_t value = b.*column->number;
            if (value != 0 || !column->nullWhenZero)
                AppendNumber(text, value);
        } else if (column->real != nullptr) {
            AppendNumber(text, b.*column->real);
        } else if (column->text != nullptr) {
            AppendText(text, b.*column->text);
        } else {
            text += '.';
        }
    }
    text += ")\"";
}

bool LinkLost()
{
    const CDatabase* db = SharedConnection();
    return db == nullptr || !db->IsOpen() || db->IsConnectionLost();
}

}

struct TBlockWrites::Impl
{
    Impl(int& saved, std::string& notSaved) : saved(saved), notSaved(notSaved) {}

    struct Waiting
    {
        std::int32_t employee = 0;
        std::int32_t month = 0;
        std::size_t first = 0, count = 0;   // in rows
        std::string label;
    };

    // Before a request or an output of the run's thread; another thread's are not the run's.
    static void Send(void* self)
    {
        if (OwnedByThisThread())
            static_cast<Impl*>(self)->Flush();
    }
    bool IsOurs(const zsql::Deferred& deferred) const
    {
        return deferred.send == &Impl::Send && deferred.context == this;
    }

    void Flush();
    // The waiting employees [first, first + count) in one statement; false when it failed.
    bool WriteBlock(std::size_t first, std::size_t count);
    bool WriteOne(std::size_t index);

    int& saved;
    std::string& notSaved;
    std::vector<Waiting> waiting;
    std::vector<InsertBinds> rows;
    std::string label;
    // The current employee's rows were handed over; they wait at this place (-1 when no
    // more), and were written.
    bool tookCurrent = false;
    std::ptrdiff_t currentAt = -1;
    bool currentWritten = false;
    bool flushing = false;
    std::unique_ptr<odbc::Statement> statement;
    // What the block writes in each of the table's columns, in the table's order, read when
    // the statement is prepared.
    std::vector<const WrittenColumn*> columns;
    std::string employees, array;
    std::int32_t month = 0;
};

bool TBlockWrites::Impl::WriteBlock(std::size_t first, std::size_t count)
{
    CDatabase* db = SharedConnection();
    if (db == nullptr)
        return false;
    const bool tracing = (ZLibrary::Instance().z_debug & 0x40) != 0;
    const std::uint32_t start = tracing ? zsql::TickCount() : 0;
    try {
        if (statement == nullptr) {
            odbc::Statement table(*db);
            table.ExecuteDirect(TableColumnsText, odbc::TextDialect::Native);
            const SQLSMALLINT columnCount = table.ResultColumns();
            columns.clear();
            for (SQLSMALLINT column = 1; column <= columnCount; ++column)
                columns.push_back(WrittenColumnNamed(table.ColumnName(column)));
            table.CloseCursor();
            statement = std::make_unique<odbc::Statement>(*db);
            statement->Prepare(BlockWriteText, odbc::TextDialect::Native);
        }
        employees = "{";
        array = "{";
        for (std::size_t i = first; i < first + count; ++i) {
            const Waiting& w = waiting[i];
            if (i != first)
                employees += ',';
            AppendNumber(employees, w.employee);
            for (std::size_t r = w.first; r < w.first + w.count; ++r) {
                if (array.size() > 1)
                    array += ',';
                AppendRow(array, rows[r], columns);
            }
        }
        employees += '}';
        array += '}';
        month = waiting[first].month;
        const SQLHSTMT handle = statement->Handle();
        SQLLEN employeesLength = static_cast<SQLLEN>(employees.size());
        SQLLEN arrayLength = static_cast<SQLLEN>(array.size());
        for (SQLUSMALLINT marker : {SQLUSMALLINT{1}, SQLUSMALLINT{3}}) {
            statement->Check(SQLBindParameter(handle, marker, SQL_PARAM_INPUT, SQL_C_SLONG,
                                              SQL_INTEGER, 0, 0, &month, 0, nullptr));
            statement->Check(SQLBindParameter(handle, marker + 1, SQL_PARAM_INPUT, SQL_C_CHAR,
                                              SQL_LONGVARCHAR, employees.size(), 0,
                                              employees.data(), employeesLength,
                                              &employeesLength));
        }
        statement->Check(SQLBindParameter(handle, 5, SQL_PARAM_INPUT, SQL_C_CHAR,
                                          SQL_LONGVARCHAR, array.size(), 0, array.data(),
                                          arrayLength, &arrayLength));
        statement->Execute();
        statement->DrainResults();
        statement->CloseCursor();
    } catch (const CDBException& e) {
        statement.reset();
        // A lost link ends the program; a refusal is answered by the employees' own writes,
        // which report what the server says.
        FatalDBError(e);
        return false;
    }
    if (tracing)
        zSqlTrace("%dms for Execute %-.62s", static_cast<int>(zsql::TickCount() - start),
                  BlockWriteText);
    return true;
}

bool TBlockWrites::Impl::WriteOne(std::size_t index)
{
    const Waiting& w = waiting[index];
    // One employee's rows that fit one insert go with his delete in the insert's statement.
    if (w.count >= 1 && w.count <= InsertBatch)
        return WriteEmployee(*Account(), rows.data() + w.first, w.count, true);
    return WriteBlock(index, 1);
}

void TBlockWrites::Impl::Flush()
{
    if (waiting.empty() || flushing)
        return;
    flushing = true;
    // What the run holds back for the current employee waits for his own first statement:
    // these writes are not his.
    const zsql::Deferred held = zsql::TakeDeferred();
    CDatabase* db = SharedConnection();
    const std::uint64_t requests = db != nullptr ? db->GetRequestCount() : 0;
    const auto outcome = [&](std::size_t i, bool written) {
        if (written)
            ++saved;
        else if (!LinkLost())
            notSaved += waiting[i].label;
        if (static_cast<std::ptrdiff_t>(i) == currentAt)
            currentWritten = written;
    };
    if (waiting.size() == 1) {
        outcome(0, WriteOne(0));
    } else if (WriteBlock(0, waiting.size())) {
        for (std::size_t i = 0; i < waiting.size(); ++i)
            outcome(i, true);
    } else {
        for (std::size_t i = 0; i < waiting.size() && !LinkLost(); ++i)
            outcome(i, WriteOne(i));
    }
    currentAt = -1;
    waiting.clear();
    rows.clear();
    if (TPersonalAccountContext* account = Account(); account != nullptr && db != nullptr
                                                      && account->monthDeleteHeld)
        account->heldDeleteRequests += db->GetRequestCount() - requests;
    if (held && !IsOurs(held))
        zsql::Defer(held);
    flushing = false;
}

TBlockWrites::TBlockWrites(int& saved, std::string& notSaved)
    : d(std::make_unique<Impl>(saved, notSaved))
{
    g_blockWrites = this;
    zmessages::SetBeforeOutput(&Impl::Send, d.get());
}

TBlockWrites::~TBlockWrites()
{
    zmessages::SetBeforeOutput(nullptr, nullptr);
    if (const zsql::Deferred held = zsql::TakeDeferred(); held && !d->IsOurs(held))
        zsql::Defer(held);
    if (g_blockWrites == this)
        g_blockWrites = nullptr;
}

void TBlockWrites::BeginEmployee(const std::string& label)
{
    d->label = label;
    d->tookCurrent = false;
    d->currentAt = -1;
    d->currentWritten = false;
}

bool TBlockWrites::TookCurrent() const
{
    return d->tookCurrent;
}

void TBlockWrites::CurrentNotSaved()
{
    if (!d->tookCurrent)
        return;
    if (d->currentAt >= 0) {
        Impl::Waiting& w = d->waiting[static_cast<std::size_t>(d->currentAt)];
        d->rows.erase(d->rows.begin() + static_cast<std::ptrdiff_t>(w.first), d->rows.end());
        d->waiting.pop_back();
        d->notSaved += d->label;
    } else if (d->currentWritten) {
        --d->saved;
        d->notSaved += d->label;
    }
    d->tookCurrent = false;
    d->currentAt = -1;
}

void TBlockWrites::Add(int employee, int month, int firm, const std::vector<TCalcRow>& rows)
{
    Impl::Waiting w;
    w.employee = employee;
    w.month = month;
    w.first = d->rows.size();
    w.count = rows.size();
    w.label = d->label;
    const std::vector<InsertBinds> binds = Binds(rows, employee, month, firm);
    d->rows.insert(d->rows.end(), binds.begin(), binds.end());
    d->waiting.push_back(w);
    d->tookCurrent = true;
    d->currentAt = static_cast<std::ptrdiff_t>(d->waiting.size()) - 1;
}

std::size_t TBlockWrites::Waiting() const
{
    return d->waiting.size();
}

void TBlockWrites::Flush()
{
    d->Flush();
}

void TBlockWrites::HoldUntilNextRequest()
{
    if (!d->waiting.empty())
        zsql::Defer({&Impl::Send, d.get()});
}

}
