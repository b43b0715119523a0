// Data exchange of the editors' check boxes and radio groups.
#pragma once
#include <ui/CDialog.h>

#include <QAbstractButton>

#include <cstddef>

namespace quillset {

inline void ExchangeCheck(CDataExchange* pDX, int id, bool& value)
{
    auto* box = qobject_cast<QAbstractButton*>(pDX->PrepareCtrl(id));
    if (!box)
        return;
    if (pDX->m_bSaveAndValidate)
        value = box->isChecked();
    else
        box->setChecked(value);
}

// The index of the checked button among `ids`; a value out of range checks none.
template <std::size_t N>
void ExchangeRadio(CDataExchange* pDX, const int (&ids)[N], int& value)
{
    for (std::size_t i = 0; i < N; ++i) {
        auto* button = qobject_cast<QAbstractButton*>(pDX->PrepareCtrl(ids[i]));
        if (!button)
            continue;
        if (!pDX->m_bSaveAndValidate)
            button->setChecked(static_cast<int>(i) == value);
        else if (button->isChecked())
            value = static_cast<int>(i);
    }
}

}
