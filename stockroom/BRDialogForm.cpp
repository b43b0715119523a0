// The dialog record and the deep copy of its fields.
#include "stockroom/BRDialogForm.h"

// Copies dialog records deeply, cloning fields so that two records share none; null fields and
// those of Kind::None are left out.
BRDialogForm::BRDialogForm(const BRDialogForm& other) : BRWindowItemForm(other)
{
    m_dialogOptions = other.m_dialogOptions;
    for (const auto& field : other.m_fields)
        if (field && RIDlgFieldForm::KindOfFlags(field->m_flags) != RIDlgFieldForm::Kind::None)
            m_fields.push_back(field->Clone());
}

BRDialogForm& BRDialogForm::operator=(const BRDialogForm& other)
{
    if (this == &other)
        return *this;
    // Cloned before this record changes, so a Clone that throws leaves it as it was.
    BRDialogForm copy(other);
    BRWindowItemForm::operator=(other);
    m_dialogOptions = other.m_dialogOptions;
    m_fields = std::move(copy.m_fields);
    return *this;
}

BRDialogForm::~BRDialogForm() = default;
