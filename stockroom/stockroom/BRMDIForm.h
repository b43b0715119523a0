// The record of an MDI window.
#pragma once
#include "stockroom/BRItemForm.h"

class BRMDIForm : public BRWindowItemForm
{
public:
    BRMDIForm() : BRWindowItemForm({0, 0, 800, 600}) {}
    void Assign(const BRItemForm& source) override { AssignSameKind<BRMDIForm>(source); }

    // Taken by the runtime where it takes a browser's list options.
    std::int32_t m_mdiListOptions = 0;
};
