// The recordsets of the chart tables: chart definitions, the rows of multi-chart windows
// and the saved options of both, per login.
#pragma once
#include <odbc/CRecordset.h>

#include <cstdint>
#include <string>
#include <vector>

class CX_CHART_View_Rec : public CRecordset
{
public:
    explicit CX_CHART_View_Rec(CDatabase* database);
    std::string GetDefaultSQL() override { return "[X_CHART_VIEW]"; }
    std::string GetDefaultConnect() override { return "ODBC;"; }
    void DoFieldExchange(CFieldExchange* pFX) override;
    void SetNameFilter(const char* name);

    std::string m_Name;
    std::string m_Title;
    std::string m_X_Name;
    std::string m_Y_Name;
    std::int32_t m_Chart_Type = 0;
    // Read whole, whatever its length.
    std::string m_Query;
    std::string m_Fmt_AxisY;
    std::int32_t m_ID_HELP = 0;
};

class CX_CHART_FRAME : public CRecordset
{
public:
    static constexpr int Cells = 6;

    explicit CX_CHART_FRAME(CDatabase* database);
    std::string GetDefaultSQL() override { return "[X_CHART_FRAME]"; }
    std::string GetDefaultConnect() override { return "ODBC;"; }
    void DoFieldExchange(CFieldExchange* pFX) override;
    void SetNameFilter(const char* name);

    std::string m_Name;
    std::int32_t m_NumRow = 0;
    std::string m_Title;
    std::uint8_t m_View_Col_Type[Cells] = {};
    std::string m_View_Col[Cells];
    int m_LeftPos = 0;
    int m_ShowOptions = 0;
    int m_Size_X = 0;
    int m_Size_Y = 0;
    int m_TopPos = 0;
    std::int32_t m_View_Col_Timer[Cells] = {};
};

class CX_CHART_VIEW_OPTIONS_Rec : public CRecordset
{
public:
    explicit CX_CHART_VIEW_OPTIONS_Rec(CDatabase* database);
    std::string GetDefaultSQL() override { return "[X_CHART_VIEW_OPTIONS]"; }
    std::string GetDefaultConnect() override { return std::string(); }
    void DoFieldExchange(CFieldExchange* pFX) override;
    // The row of the view name and window type for `user`, or for the session's login when
    // `user` is null or empty.
    void SetViewFilter(const char* viewName, std::int32_t windowType, const char* user);

    std::string m_NameChartView;
    std::string m_NameUser;
    std::int32_t m_TypeWnd = 0;
    // Bound whole: options of any size are read and written unchanged.
    std::vector<std::uint8_t> m_Options;
};
