// The dialog form's fields as the enable, disable and redraw statements of scripts drive
// them: per field or all at once, each link remembering what the statement set.
#include "forms/sDialog.h"

#include <ui/CDialog.h>

bool sDialog::MayUseFunction(int function)
{
    return static_cast<const sDialog&>(*this).MayUseFunction(function);
}

void sDialog::EnableAll(bool enable)
{
    for (const auto& link : m_links) {
        if (!link)
            continue;
        link->m_state = enable ? LinkEnabled : LinkDisabled;
        if (link->m_label)
            link->m_label->setEnabled(enable);
        if (link->m_control)
            link->m_control->setEnabled(enable);
    }
}

int sDialog::Reload(int field)
{
    int reloaded = 0;
    CDataExchange exchange(static_cast<QWidget*>(m_client), false);
    for (int index = FindsLinkViewIndex(static_cast<std::int16_t>(field)); index >= 0;
         index = FindsLinkViewIndex(static_cast<std::int16_t>(field), index + 1)) {
        SetGetData(exchange, index);
        ++reloaded;
    }
    return reloaded;
}

int sDialog::Enable(int field, bool enable)
{
    int switched = 0;
    for (int index = FindsLinkViewIndex(static_cast<std::int16_t>(field)); index >= 0;
         index = FindsLinkViewIndex(static_cast<std::int16_t>(field), index + 1)) {
        sLinkView& link = *m_links[static_cast<std::size_t>(index)];
        // The refresh for a mode leaves a field alone once a statement set it.
        link.m_state = enable ? LinkEnabled : LinkDisabled;
        ++switched;
        if (!link.m_control)
            continue;
        if (link.m_control->isEnabled() != enable)
            link.m_control->setEnabled(enable);
        if (link.m_label)
            link.m_label->setEnabled(enable);
        if (enable)
            link.m_control->setFocus(Qt::OtherFocusReason);
    }
    return switched;
}

void sDialog::NotifyChanged()
{
    ChangeDocument(nullptr);
}

void sDialog::UpdateTabs()
{
    // The form has no tab pages of its own to bring up to date.
}

void sDialog::Focus()
{
    setFocus(Qt::OtherFocusReason);
}
