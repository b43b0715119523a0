// The user's saved desktop rows of [x$desktop], read by user, menu key and kind.
#pragma once
#include <odbc/CRecordset.h>

#include <cstdint>
#include <string>

class CDeskTop_rec : public CRecordset
{
public:
    explicit CDeskTop_rec(CDatabase* database);
    ~CDeskTop_rec() override;

    std::string GetDefaultSQL() override { return "[x$desktop]"; }
    std::string GetDefaultConnect() override { return "ODBC;"; }
    void DoFieldExchange(CFieldExchange* pFX) override;

    std::string m_name_user;
    std::string m_menu;
    std::int32_t m_typeobj = 0;
    std::string m_nameobj;
    std::string m_icon;
    // The values of the filter's markers, in their order.
    std::string m_paramUser;
    std::string m_paramMenu;
    std::int32_t m_paramKind = 0;
};
