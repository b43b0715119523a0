// The form's lookup fields: made from their input line items, each in the form's lookups.
#include "forms/sDialog.h"

#include "forms/sLookUp.h"

#include <interpreter/sField.h>
#include <interpreter/sTable.h>
#include <interpreter/sUtil.h>
#include <shell/CBRItem.h>
#include <text/CaseRules.h>

QWidget* sDialog::GetLookUpEdit(const CRIDInputLine& item, const QRect& rect,
                                std::uint32_t options, sField* field, std::int16_t fieldNo,
                                const std::string& name, const std::string& query)
{
    sTable* table = GetRecordset();
    // A linked lookup shares the query of the one it names; its own text is its check.
    std::string text = query;
    const int link = item.m_link;
    if (link > 0 && static_cast<std::size_t>(link) <= m_lookUps.size() && m_lookUps[link - 1]) {
        const sLookUp& lender = *m_lookUps[static_cast<std::size_t>(link - 1)];
        text = lender.GetSQL() + ";" + lender.GetBrowser() + ";" + query;
    }
    if (text::TrimView(text).empty()) {
        sUtil::ErrorBox(8114, field ? field->GetFldName() : name.c_str());
        return nullptr;
    }
    auto* lookup = new sLookUp(m_client, field, options, table ? table->GetFields() : nullptr,
                               fieldNo, name, text, item.m_dataColumn, item.m_drawColumn,
                               &m_lookUps, table ? table->sqlManager() : nullptr);
    lookup->setGeometry(rect);
    lookup->SetOptionsArray(&m_browserOptions);
    return lookup;
}
