// Property pages: child dialogs of a sheet with their apply step.
#include "ui/CPropertyPage.h"

#include "ui/Resources.h"

CPropertyPage::CPropertyPage(std::uint32_t templateId, QWidget* parent)
    : CDialog(templateId, parent)
{
}

CPropertyPage::~CPropertyPage() = default;

// The tab caption is the string resource with the same id as the page's template, so the two must
// be kept in step.
std::string CPropertyPage::Caption() const
{
    return ui::LoadString(TemplateId());
}

bool CPropertyPage::Create(QWidget* parent)
{
    if (parent && parent != parentWidget())
        setParent(parent, Qt::Widget);
    // Plain widget flags embed the page in its parent instead of opening a window. The parent is
    // already set, so CDialog::Create does not reparent it again.
    setWindowFlags(Qt::Widget);
    return CDialog::Create(parent);
}

bool CPropertyPage::OnApply()
{
    if (!UpdateData(true))
        return false;
    // Reached only when all data passed validation; a refused page stays marked as modified.
    SetModified(false);
    return true;
}

bool CPropertyPage::OnKillActive()
{
    return UpdateData(true);
}
