// The record of a dialog: the window part, its options and its field records.
#pragma once
#include "stockroom/BRItemForm.h"
#include "stockroom/RIDlgFieldForm.h"

#include <memory>
#include <vector>

class BRDialogForm : public BRWindowItemForm
{
public:
    BRDialogForm() : BRWindowItemForm({0, 0, 640, 480}) {}
    // Copies make new field records of the same classes; a field without a kind bit is
    // not copied.
    BRDialogForm(const BRDialogForm& other);
    BRDialogForm& operator=(const BRDialogForm& other);
    ~BRDialogForm() override;
    void Assign(const BRItemForm& source) override { AssignSameKind<BRDialogForm>(source); }

    // 0xC80: no caching (0x800), modal (0x400), reset the modified flag after
    // initialisation (0x80).
    std::int32_t m_dialogOptions = 0xC80;
    std::vector<std::unique_ptr<RIDlgFieldForm>> m_fields;
};
