// The module contents of [dbo].[xModule_Object] with the modules' names: the objects of a
// module, those of one kind, or whether one object belongs to it.
#pragma once
#include <odbc/CRecordset.h>

#include <cstdint>
#include <string>

class CModuleObjectRec : public CRecordset
{
public:
    // The filters, each with its parameters bound in this order.
    static constexpr int ModeModule = 1;                // module code
    static constexpr int ModeModuleAndType = 2;         // module code, object type
    static constexpr int ModeModuleTypeAndName = 3;     // module code, object type, name

    explicit CModuleObjectRec(CDatabase* database, int mode = ModeModule);

    std::string GetDefaultSQL() override { return "[dbo].[xModule_Object] MO,[dbo].[xModules] M"; }
    std::string GetDefaultConnect() override { return "ODBC;"; }
    void DoFieldExchange(CFieldExchange* pFX) override;

    std::string m_moduleCode;
    std::string m_moduleName;
    std::int32_t m_objectType = 0;
    std::string m_objectName;

    std::string m_paramModuleCode;
    std::int32_t m_paramObjectType = 0;
    std::string m_paramObjectName;

private:
    int m_mode;
};
