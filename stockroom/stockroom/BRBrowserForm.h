// The record of a browser (a list window) and its columns.
#pragma once
#include "stockroom/BRItemForm.h"

#include <vector>

struct RIBColForm
{
    std::int32_t m_columnOptions = 0;
    std::int32_t m_columnWidth = 0;
    std::string m_title;

    bool operator==(const RIBColForm&) const = default;
};

class BRBrowserForm : public BRWindowItemForm
{
public:
    BRBrowserForm() : BRWindowItemForm({0, 0, 800, 600}) {}
    void Assign(const BRItemForm& source) override { AssignSameKind<BRBrowserForm>(source); }

    std::int32_t m_listOptions = 1;   // 0x1 grid, 0x2 check boxes
    std::int32_t m_treeWidth = 0;
    std::vector<RIBColForm> m_columns;
};
