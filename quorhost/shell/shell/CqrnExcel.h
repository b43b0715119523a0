// The spreadsheet as scripts and the browser's export drive it: started as a server of the
// class table, made visible, cells written through a sheet's ranges, quit.
#pragma once
#include <quorcore/CqrnDispatch.h>

class CqrnExcel : public CqrnAuto
{
public:
    CqrnDispatch* CreateObject() override { return new CqrnExcel; }
    int StartApp() override;
    // Calls "Quit" on the object held, then lets go of it; 1 also without one.
    automation::DISPID Close() override;
    // 0 when the server does not run; otherwise the put's result.
    int SetVisible(bool visible);
    // "Range"(cell) of the sheet, then its "Value"; 0 when the range cannot be had.
    int SetRangeValue(const automation::DispatchPtr& sheet, const char* cell, double value);
};
