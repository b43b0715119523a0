// Ledger account lookups and payroll trace rows.
#include "AccountsAndTrace.h"

#include "Evaluation.h"
#include "Messages.h"
#include "PayTrace.h"
#include "PayrollContext.h"
#include "Sessions.h"
#include "TQuery.h"
#include "ZLibrary.h"

#include <cstdio>
#include <cstring>

namespace zpay {
namespace {

bool Empty(const char* text)
{
    return text == nullptr || *text == 0;
}

}

int accountIdOf(const char* accCode, const char* subCode)
{
    if (Empty(accCode) && Empty(subCode))
        return 0;
    if (const TPersonalAccountContext* account = Account())
        for (const auto* rows : {&account->rows, &account->recalcRows})
            for (const TCalcRow& row : *rows)
                if (row.acc != 0 && std::strcmp(row.accCode, accCode) == 0
                    && std::strcmp(row.subCode, subCode) == 0)
                    return row.acc;
    return chartAccountId(accCode, subCode);
}

int chartAccountId(const char* accCode, const char* subCode)
{
    if (Empty(accCode) && Empty(subCode))
        return 0;
    // The chart is read once per code pair while the calculation-table context lasts.
    TCalcTableContext* tables = Tables();
    const std::string accText = accCode != nullptr ? accCode : "";
    const std::string subText = subCode != nullptr ? subCode : "";
    if (tables != nullptr)
        for (const TChartAccount& known : tables->chartAccounts)
            if (known.acc == accText && known.sub == subText)
                return known.id;
    TQuery q("select GL_AccChart.ID,GL_AccChart.idPlanAcc,GL_AccChart.Acc,GL_AccChart.Sub,"
             "GL_AccChart.Name,gl_accvsfirms.IsMain from GL_AccChart, gl_accvsfirms, GL_PlanAcc, "
             "setup where GL_AccChart.idplanacc = gl_accvsfirms.idplanacc and "
             "GL_AccChart.idplanacc = GL_PlanAcc.id and gl_accvsfirms.idfirm = setup.id_firm and "
             "setup.id_firm = :firm and GL_AccChart.Acc = :Acc and isnull(GL_AccChart.Sub, '?') "
             "= isnull(:Sub,'?') order by gl_accvsfirms.IsMain desc",
             20, 0);
    std::int32_t firm = Tables() != nullptr ? Tables()->firmId : 0;
    char acc[34], sub[34];
    std::snprintf(acc, sizeof acc, "%s", accCode != nullptr ? accCode : "");
    std::snprintf(sub, sizeof sub, "%s", subCode != nullptr ? subCode : "");
    q.bindParamByName(":firm", 4, 4, &firm);
    q.bindParamByName(":Acc", 12, sizeof acc, acc);
    q.bindParamByName(":Sub", 12, sizeof sub, sub);
    int id = 0;
    for (int end = q.ExecSQL(); end == 0; end = q.Next())
        id = q.Aslong(1);
    if (tables != nullptr && !q.executionFailed() && q.state() == zsql::StateReady)
        tables->chartAccounts.push_back({accText, subText, id});
    return id;
}

void accountCodesOf(int id, char* accCode, char* subCode)
{
    accCode[0] = subCode[0] = 0;
    if (const TPersonalAccountContext* account = Account())
        for (const TCalcRow& row : account->rows)
            if (id != 0 && row.acc == id) {
                std::snprintf(accCode, 34, "%s", row.accCode);
                std::snprintf(subCode, 34, "%s", row.subCode);
                return;
            }
    TQuery q("select GL_AccChart.Acc,GL_AccChart.Sub,GL_AccChart.Name,gl_accvsfirms.IsMain from "
             "GL_AccChart, gl_accvsfirms, GL_PlanAcc, setup where GL_AccChart.idplanacc = "
             "gl_accvsfirms.idplanacc and GL_AccChart.idplanacc = GL_PlanAcc.id and "
             "gl_accvsfirms.idfirm = setup.id_firm and setup.id_firm = :firm and GL_AccChart.ID "
             "= :acc order by gl_accvsfirms.IsMain desc",
             20, 0);
    std::int32_t firm = Tables() != nullptr ? Tables()->firmId : 0;
    std::int32_t key = id;
    q.bindParamByName(":firm", 4, 4, &firm);
    q.bindParamByName(":acc", 4, 4, &key);
    for (int end = q.ExecSQL(); end == 0; end = q.Next()) {
        q.Asstring(1, accCode, 33);
        q.Asstring(2, subCode, 33);
    }
}

void deleteTraceRows(bool allRows, int employee, int calcMonth, int num)
{
    if (zsession::PayrollTrace().flag == 0)
        return;
    std::string sql = "delete from sl_trace where emp_id = :emp and firm_id = :firm and cmonth = :cm";
    if (!allRows)
        sql += " and ind = :num";
    TQuery q(sql.c_str(), 1, 0);
    std::int32_t emp = employee, firm = Tables() != nullptr ? Tables()->firmId : 0, cm = calcMonth,
                 n = num;
    q.bindParamByName(":emp", 4, 4, &emp);
    q.bindParamByName(":firm", 4, 4, &firm);
    q.bindParamByName(":cm", 4, 4, &cm);
    if (!allRows)
        q.bindParamByName(":num", 4, 4, &n);
    q.ExecSQL();
}

int rowTrace(int index, const std::string& text)
{
    TPersonalAccountContext* account = Account();
    TCalcTableContext* tables = Tables();
    if (account == nullptr || tables == nullptr)
        return 2;
    if (index == -1)
        index = account->current;
    if (index < 0 || index >= static_cast<int>(account->rows.size()))
        return 2;
    const std::int32_t flags = ZLibrary::Instance().z_debug;
    const bool tracing = zsession::PayrollTrace().flag != 0;
    if (tracing || (flags != 0 && flags != 48 && flags != 49 && flags != 32 && flags != 33)) {
        if (flags != 0)
            calcTrace(text);
    }
    if (!tracing)
        return 1;
    const TCalcRow& row = account->rows[static_cast<std::size_t>(index)];
    int direction = row.ndir, record = row.rId;
    if ((row.ndir == 0 && row.ndirM >= 4 && row.ndirM <= 49) || (row.ndirM == 0 && row.idMain != 0)) {
        direction = row.ndirM;
        record = row.idMain;
    }
    const int runMonth = tables->year0 * 12 + tables->month0;
    const int calcMonth = tables->calcMonth();
    setPayTraceContext(account->empId, tables->firmId, row.cpay, record, direction, row.m, row.y,
                       row.num, runMonth, calcMonth != runMonth ? calcMonth : 0, text);
    return 0;
}

}
