// The library session of an outermost command: its start brings the state of the Z
// programs into its initial form (the debug flags from the host's period), its end writes
// the report parameters of the documents made and frees the session's caches.
#pragma once
#include <cstdint>
#include <string>

class TQuery;

// The host's period record, read through host slot 3.
struct ZCalcPeriod
{
    std::int32_t department = 0;
    std::int32_t employee = 0;
    std::int32_t selection8 = 0;
    std::int32_t selection10 = 0;
    std::int32_t selection11 = 0;
    std::int32_t selection0 = 0;
    std::int32_t selection9 = 0;
    std::int32_t wholeFirm = 0;
    std::int32_t unused = 0;
    std::int32_t month = 0;
    std::int32_t year = 0;
    std::int32_t value7 = 0;
    std::int32_t firm = 0;
    std::int32_t monthEnd = 0;   // yyyymmdd of the month's last day
    std::int32_t fixed15 = 3;
    std::int32_t fixed16 = 0;
    std::int32_t fixed17 = 1;
    std::int32_t fixed18 = 1;
    std::int32_t debugFlags = 0;
    std::int32_t traceFlag = 0;
};

// All fields 0 but the fixed ones when the host has no slot 3.
ZCalcPeriod readHostPeriod();

void z_init();
// The reset shared by the start and the end of a session: cursors, the report, consoles
// and files left open are closed (and named), the support query and the import cache
// freed. Unloading, nothing is said and no statement is freed on the connection.
void z_init0(bool unloading = false);
// unloading: the library goes away and its connection may be gone already, so only
// memory is freed: no statement runs, no document is closed.
void z_done(bool unloading = false);

// The payroll trace statement, prepared while the payroll trace flag is set.
void preparePayTrace();
void freePayTrace();

namespace zsession {

// What the session made of each kind of document: 0 nothing, 1 rows stored for the host,
// 2 a file made from a template; the full names of the xlsx and docx files made.
struct DocumentStates
{
    int report = 0;
    int xlsx = 0;
    int docx = 0;
    std::string xlsxFile;
    std::string docxFile;
};
DocumentStates& Documents();

// The report type code of the states: "0000", a character per document ("1" or "2").
std::string ReportTypeCode(const DocumentStates& states);

struct PayTrace
{
    int flag = 0;
    int row = -1;
    std::int32_t employee = 0, firm = 0, pay = 0, year = 0, month = 0, index = 0,
                 calcMonth = 0, mainId = 0, direction = 0;
    char remark[1000] = {};
};
PayTrace& PayrollTrace();
// The prepared statement while the payroll trace flag is set, else null; each execution
// writes a row of the values in PayrollTrace().
TQuery* PayTraceStatement();

}
