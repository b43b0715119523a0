// The library's four exported functions: running a report request, closing the engine's
// application objects at exit, and the installed viewer versions with their templates.
#pragma once
#include <quorprintout/CReportProfile.h>
#include <quorprintout/ReportEngine.h>

#include <string>

class CDocTemplate;

// 1 when the report was printed, its modal dialog ran, or its MDI window opened; 0 with
// the reason in `error` otherwise.
int RunCRReport(const CReportProfile& profile, std::string& error);
// Lets every application object go; the next report starts with an empty table.
void CloseAllCRApplication();
// 1 when the version's viewer control is installed, else 0 (also for other numbers).
int IsExistVieverVer(ECRViewerType version);
// The version's MDI template once a report window of it was opened, else null.
CDocTemplate* GetTemplateCRReports(ECRViewerType version);
