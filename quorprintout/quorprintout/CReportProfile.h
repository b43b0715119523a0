// The report request that the REPORT statement fills and the report runner reads.
#pragma once
#include <cstdint>
#include <string>

class CDatabase;
class QWidget;

// The caller's look-up of parameter values: true, and the value's text, for a name it knows.
using ReportValueLookup = bool (*)(const char* name, std::string& value);

struct CReportProfile
{
    CDatabase* pConnection = nullptr;
    std::string strReportFile;
    std::string strTitle;
    QWidget* pParentWnd = nullptr;
    ReportValueLookup pfnGetValue = nullptr;
    std::string strFontName;
    std::string strQuery;
    int nCopies = 1;
    std::uint32_t dwFlags = 0;
};
