// The record of a procedure of the script language.
#pragma once
#include "stockroom/BRItemForm.h"

class BRProcForm : public BRItemForm
{
public:
    void Assign(const BRItemForm& source) override { AssignSameKind<BRProcForm>(source); }

    std::string m_scriptText;
    std::string m_copyDirective;
};
