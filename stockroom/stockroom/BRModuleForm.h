// The record of a module.
#pragma once
#include "stockroom/BRItemForm.h"

class BRModuleForm : public BRItemForm
{
public:
    void Assign(const BRItemForm& source) override { AssignSameKind<BRModuleForm>(source); }

    std::string m_moduleName;   // [ModuleName]; not part of the stored image
    std::string m_constructorText;
    std::string m_destructorText;
    std::string m_moduleIcon;   // the stored picture used as the module's icon
};
