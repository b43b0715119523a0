// Session start and end, the host's period record, the payroll trace statement and the
// session's built-in Z_Context.
#include "Sessions.h"

#include "BuiltinHandlers.h"
#include "Consoles.h"
#include "Cursors.h"
#include "DocumentRouter.h"
#include "FileSlots.h"
#include "Messages.h"
#include "ProgramStore.h"
#include "ReportOutput.h"
#include "SupportServices.h"
#include "TQuery.h"
#include "TSessionCache.h"
#include "ZLibrary.h"
#include "../payroll/Payroll.h"
#include "../payroll/TDate.h"

#include <memory>

namespace {

std::unique_ptr<TSessionCache> g_sessionCache;
std::unique_ptr<TQuery> g_payTraceStatement;
zsession::DocumentStates g_documents;
zsession::PayTrace g_payTrace;

std::int32_t HostField(int field)
{
    std::int32_t value = 0;
    const ZHostCallbacks& host = ZLibrary::Instance().m_host;
    if (host.paramInt != nullptr)
        host.paramInt(field, value);
    return value;
}

}

TSessionCache& SessionCache()
{
    if (!g_sessionCache)
        g_sessionCache = std::make_unique<TSessionCache>(10);
    return *g_sessionCache;
}

namespace zsession {

DocumentStates& Documents()
{
    return g_documents;
}

PayTrace& PayrollTrace()
{
    return g_payTrace;
}

TQuery* PayTraceStatement()
{
    return g_payTraceStatement.get();
}

std::string ReportTypeCode(const DocumentStates& states)
{
    std::string code = "0000";
    const int kinds[3] = {states.report, states.xlsx, states.docx};
    for (int i = 0; i < 3; ++i)
        if (kinds[i] != 0)
            code[static_cast<std::size_t>(i)] = kinds[i] == 1 ? '1' : '2';
    return code;
}

void AbandonDatabaseObjects()
{
    // Their destructors would talk to a connection that may be closed already.
    [[maybe_unused]] TQuery* payTrace = g_payTraceStatement.release();
    zsql::AbandonSupportQuery();
}

}

ZCalcPeriod readHostPeriod()
{
    ZCalcPeriod period;
    period.department = HostField(0);
    period.firm = HostField(1);
    period.employee = HostField(2);
    period.year = HostField(3);
    if (period.year < 50)
        period.year += 2000;
    else if (period.year < 100)
        period.year += 1900;
    period.month = HostField(4);
    period.value7 = HostField(7);
    period.selection8 = HostField(8);
    period.selection9 = HostField(9);
    period.selection10 = HostField(10);
    period.selection11 = HostField(11);
    period.wholeFirm = HostField(22);
    period.debugFlags = HostField(23);
    if (period.department == 0 && period.selection8 == 0 && period.selection11 == 0
        && period.selection0 == 0 && period.selection9 == 0)
        period.wholeFirm = 1;
    period.monthEnd = period.year * 10000 + period.month * 100
                      + daysInMonth(period.month, period.year);
    return period;
}

void preparePayTrace()
{
    zsession::PayTrace& trace = g_payTrace;
    g_payTraceStatement.reset();
    trace.row = -1;
    if (trace.flag == 0)
        return;
    g_payTraceStatement = newTQuery(
        "insert into sl_trace(emp_id,firm_id,pay_id,tYear,tMonth,ind,cmonth,id_Main,N_dirM,"
        "remark) values(:emp_id,:firm,:pay,:tYear,:tMonth,:ind,:cmonth,:r_Id,:N_dir,:rem)",
        1, 0);
    TQuery& statement = *g_payTraceStatement;
    const std::pair<const char*, std::int32_t*> numbers[] = {
        {":emp_id", &trace.employee}, {":firm", &trace.firm},   {":pay", &trace.pay},       {":tYear", &trace.year},
        {":tMonth", &trace.month},    {":ind", &trace.index},     {":cmonth", &trace.calcMonth},
        {":r_Id", &trace.mainId},     {":N_dir", &trace.direction},
    };
    for (const auto& [name, value] : numbers)
        statement.bindParamByName(name, 4, 4, value);
    statement.bindParamByName(":rem", 12, sizeof trace.remark, trace.remark);
}

void freePayTrace()
{
    g_payTraceStatement.reset();
    g_payTrace.row = -1;
}

void z_init0(bool unloading)
{
    ZLibrary& library = ZLibrary::Instance();
    zcursor::Reset(unloading);
    zreport::Reset();
    closeAllConsoles();
    zfiles::Reset(unloading);
    if (unloading)
        zsql::AbandonSupportQuery();
    else
        zsql::FreeSupportQuery();
    library.m_machineDepth = 0;
    freeImportCache();
}

void z_init()
{
    ZLibrary& library = ZLibrary::Instance();
    library.m_project.clear();
    z_init0();
    zsupport::ClearSessionCaches();
    g_sessionCache = std::make_unique<TSessionCache>(10);
    const ZCalcPeriod period = readHostPeriod();
    library.z_debug = period.debugFlags;
    g_payTrace.flag = period.traceFlag;
    zTrace("Версия TALLY.dll от %s %s", __DATE__, __TIME__);
    g_documents = zsession::DocumentStates{};
    zdoc::RouterSessionStart();
    if (PayrollEngine().sessionStart != nullptr)
        PayrollEngine().sessionStart();
    preparePayTrace();
    if (library.m_project.empty())
        library.m_project = "Замещение";
}

void z_done(bool unloading)
{
    ZLibrary& library = ZLibrary::Instance();
    // The documents the session left open are finished before their names are written.
    zdoc::RouterSessionEnd(unloading);
    const std::string code = zsession::ReportTypeCode(g_documents);
    if (!unloading && code != "0000") {
        std::string batch = "exec put_Param :pn, :pv;";
        if (code[1] == '2')
            batch += " exec put_Param :px, :pvx;";
        if (code[2] == '2')
            batch += " exec put_Param :pw, :pvw;";
        char typeName[30] = "Zreport_type";
        char typeValue[8];
        char xlsxName[24] = "Zreport_file_xlsx";
        char xlsxValue[260];
        char docxName[24] = "Zreport_file_docx";
        char docxValue[260];
        std::snprintf(typeValue, sizeof typeValue, "%s", code.c_str());
        std::snprintf(xlsxValue, sizeof xlsxValue, "%s", g_documents.xlsxFile.c_str());
        std::snprintf(docxValue, sizeof docxValue, "%s", g_documents.docxFile.c_str());
        TQuery parameters(batch.c_str(), 1, 0);
        parameters.bindParamByName(":pn", 12, sizeof typeName, typeName);
        parameters.bindParamByName(":pv", 12, sizeof typeValue, typeValue);
        if (code[1] == '2') {
            parameters.bindParamByName(":px", 12, sizeof xlsxName, xlsxName);
            parameters.bindParamByName(":pvx", 12, sizeof xlsxValue, xlsxValue);
        }
        if (code[2] == '2') {
            parameters.bindParamByName(":pw", 12, sizeof docxName, docxName);
            parameters.bindParamByName(":pvw", 12, sizeof docxValue, docxValue);
        }
        parameters.ExecSQL();
    }
    if (unloading) {
        zsession::AbandonDatabaseObjects();
    } else if (PayrollEngine().sessionEnd != nullptr) {
        PayrollEngine().sessionEnd();
    }
    g_sessionCache.reset();
    closeAllConsoles();
    if (!unloading)
        freePayTrace();
    z_init0(unloading);
    library.m_globalMemory = {};
    library.m_userGlobalMemory = {};
    library.m_returnText = {};
}

namespace zbuiltin {

double ZContext(Z2VM&)
{
    const ZPayrollEngine& engine = PayrollEngine();
    return engine.contextState != nullptr ? engine.contextState() : 0;
}

}
