// The chart tables' recordsets.
#include "tools/ChartRecordsets.h"

#include <interpreter/QuotedLiteral.h>
#include <quordata/FieldExchangeEx.h>

#include <odbc/CFieldExchange.h>

#include <string>

namespace {

// The bound buffer of the long columns; a longer value is read (and written) whole.
constexpr int LongValue = 32767;

}

CX_CHART_View_Rec::CX_CHART_View_Rec(CDatabase* database) : CRecordset(database)
{
    m_nFields = 8;
    m_nDefaultType = snapshot;
}

void CX_CHART_View_Rec::DoFieldExchange(CFieldExchange* pFX)
{
    pFX->SetFieldType(CFieldExchange::outputColumn);
    RFX_Text_Ntv(pFX, "[Name]", m_Name, 255, SQL_VARCHAR, 0);
    RFX_Text_Ntv(pFX, "[Title]", m_Title, 255, SQL_VARCHAR, 0);
    RFX_Text_Ntv(pFX, "[X_Name]", m_X_Name, 255, SQL_VARCHAR, 0);
    RFX_Text_Ntv(pFX, "[Y_Name]", m_Y_Name, 255, SQL_VARCHAR, 0);
    RFX_Long(pFX, "[Chart_Type]", m_Chart_Type);
    RFX_Text_Ntv(pFX, "[Query]", m_Query, LongValue, SQL_VARCHAR, 0);
    RFX_Text_Ntv(pFX, "[Fmt_AxisY]", m_Fmt_AxisY, 255, SQL_VARCHAR, 0);
    RFX_Long(pFX, "[ID_HELP]", m_ID_HELP);
}

void CX_CHART_View_Rec::SetNameFilter(const char* name)
{
    m_strFilter = "[Name] = " + interp::QuotedLiteral(name ? name : "");
}

CX_CHART_FRAME::CX_CHART_FRAME(CDatabase* database) : CRecordset(database)
{
    m_nFields = 26;
    m_nDefaultType = snapshot;
    m_strSort = "[NumRow]";
}

void CX_CHART_FRAME::DoFieldExchange(CFieldExchange* pFX)
{
    static const char* const TypeColumns[Cells] = {
        "[View_Col_1_Type]", "[View_Col_2_Type]", "[View_Col_3_Type]",
        "[View_Col_4_Type]", "[View_Col_5_Type]", "[View_Col_6_Type]"};
    static const char* const NameColumns[Cells] = {"[View_Col_1]", "[View_Col_2]",
                                                   "[View_Col_3]", "[View_Col_4]",
                                                   "[View_Col_5]", "[View_Col_6]"};
    static const char* const TimerColumns[Cells] = {
        "[View_Col_1_Timer]", "[View_Col_2_Timer]", "[View_Col_3_Timer]",
        "[View_Col_4_Timer]", "[View_Col_5_Timer]", "[View_Col_6_Timer]"};
    pFX->SetFieldType(CFieldExchange::outputColumn);
    RFX_Text_Ntv(pFX, "[Name]", m_Name, 255, SQL_VARCHAR, 0);
    RFX_Long(pFX, "[NumRow]", m_NumRow);
    RFX_Text_Ntv(pFX, "[Title]", m_Title, 255, SQL_VARCHAR, 0);
    for (int cell = 0; cell < Cells; ++cell) {
        RFX_Byte(pFX, TypeColumns[cell], m_View_Col_Type[cell]);
        RFX_Text_Ntv(pFX, NameColumns[cell], m_View_Col[cell], 255, SQL_VARCHAR, 0);
    }
    RFX_Int(pFX, "[LeftPos]", m_LeftPos);
    RFX_Int(pFX, "[ShowOptions]", m_ShowOptions);
    RFX_Int(pFX, "[Size_X]", m_Size_X);
    RFX_Int(pFX, "[Size_Y]", m_Size_Y);
    RFX_Int(pFX, "[TopPos]", m_TopPos);
    for (int cell = 0; cell < Cells; ++cell)
        RFX_Long(pFX, TimerColumns[cell], m_View_Col_Timer[cell]);
}

void CX_CHART_FRAME::SetNameFilter(const char* name)
{
    m_strFilter = "[Name] = " + interp::QuotedLiteral(name ? name : "");
}

CX_CHART_VIEW_OPTIONS_Rec::CX_CHART_VIEW_OPTIONS_Rec(CDatabase* database) : CRecordset(database)
{
    m_nFields = 4;
    m_nDefaultType = snapshot;
}

void CX_CHART_VIEW_OPTIONS_Rec::DoFieldExchange(CFieldExchange* pFX)
{
    pFX->SetFieldType(CFieldExchange::outputColumn);
    RFX_Text_Ntv(pFX, "[NameChartView]", m_NameChartView, 255, SQL_VARCHAR, 0);
    RFX_Text_Ntv(pFX, "[NameUser]", m_NameUser, 255, SQL_VARCHAR, 0);
    RFX_Long(pFX, "[TypeWnd]", m_TypeWnd);
    RFX_Binary_Ntv(pFX, "[Options]", m_Options, LongValue);
}

void CX_CHART_VIEW_OPTIONS_Rec::SetViewFilter(const char* viewName, std::int32_t windowType,
                                              const char* user)
{
    m_strFilter = "[NameChartView] = " + interp::QuotedLiteral(viewName ? viewName : "")
                  + " AND [TypeWnd] = " + std::to_string(windowType) + " AND [NameUser] = "
                  + (user && *user ? interp::QuotedLiteral(user) : std::string("SUSER_SNAME()"));
}
