// The form's radio and check groups: made from their input line items with their labels.
#include "forms/sDialog.h"

#include "forms/sRadioCheck.h"

#include <interpreter/sField.h>
#include <interpreter/sTable.h>
#include <interpreter/sUtil.h>
#include <except/CException.h>
#include <shell/CBRItem.h>

int sDialog::InsertRadioCheck(const CRIDInputLine& item, const QRect& rect, std::uint32_t options,
                              sField* field, std::int16_t fieldNo, const std::string& caption,
                              const std::string& source, std::uint32_t& id,
                              std::uint32_t& firstFocus, std::int16_t& links)
{
    sTable* table = GetRecordset();
    auto* group = new sRadioCheck((options & 0x4000) != 0, table ? table->GetFields() : nullptr,
                                  fieldNo, source);
    const QRect labelRect(item.m_labelRect.left, item.m_labelRect.top,
                          item.m_labelRect.right - item.m_labelRect.left,
                          item.m_labelRect.bottom - item.m_labelRect.top);
    // A group's 0x10 is its linked statement, not the read-only option of a line.
    if (!CreateEditLabelAndLink(id, group, rect, caption, labelRect, firstFocus, fieldNo, field,
                                links, (options & 0x1) != 0,
                                options & ~sRadioCheck::OptLinkedStatement, item.m_strHint,
                                static_cast<std::uint16_t>(item.m_labelOptions)))
        return 0;
    // The group's place is its buttons'; its frame is not shown.
    group->hide();
    QRect place = rect;
    const QFont font = m_client->font();
    try {
        group->CreateButtons(m_client, place, id, &font, options, 0);
    } catch (CException& error) {
        sUtil::ReportError(error, true, table ? table->sqlManager() : nullptr, false);
    }
    if (options & 0x1)
        group->OnUserMsg(2147);
    return 1;
}
