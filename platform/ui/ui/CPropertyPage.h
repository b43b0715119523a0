// A page of a property sheet: a child dialog made from its template inside the sheet,
// whose caption is the string of its template id; the sheet applies it on OK.
#pragma once
#include "ui/CDialog.h"

#include <string>

class CPropertyPage : public CDialog
{
public:
    explicit CPropertyPage(std::uint32_t templateId, QWidget* parent = nullptr);
    ~CPropertyPage() override;

    // The string of the template id (empty when the resource chain has none).
    std::string Caption() const;
    // Makes the page's controls inside `parent` (the sheet's page area) and runs
    // OnInitDialog; false when the template cannot be had.
    bool Create(QWidget* parent) override;

    // Takes the controls' values (false, the page staying as it is, when that fails) and
    // writes them where the page keeps them. The default only takes the values and clears
    // the modified mark.
    virtual bool OnApply();
    // The sheet asks this before it leaves the page or applies the sheet: the controls'
    // values are taken and checked.
    virtual bool OnKillActive();

    void SetModified(bool modified = true) { m_modified = modified; }
    bool IsModified() const { return m_modified; }

private:
    bool m_modified = false;
};
