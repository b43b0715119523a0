// Loading, marking and clearing the deferred actions.
#include "quorstores/CDeferredActions.h"

#include <quordata/CDatabaseEx.h>
#include <quordata/FieldExchangeEx.h>

#include <except/CException.h>
#include <text/Format.h>

#include <algorithm>

CxDeferredActionRec::CxDeferredActionRec(CDatabase* database) : CRecordset(database)
{
    m_nFields = 5;
    m_nDefaultType = snapshot;
    m_strFilter = "[Passed] <> 1";
    m_strSort = "[id_Action]";
}

void CxDeferredActionRec::DoFieldExchange(CFieldExchange* pFX)
{
    pFX->SetFieldType(CFieldExchange::outputColumn);
    RFX_Long(pFX, "[id_Action]", m_idAction);
    RFX_Text_Ntv(pFX, "[Command]", m_command, 255, SQL_VARCHAR, 0);
    RFX_Text_Ntv(pFX, "[Arguments]", m_arguments, 992, SQL_VARCHAR, 0);
    RFX_Text_Ntv(pFX, "[Description]", m_description, 992, SQL_VARCHAR, 0);
    RFX_Long(pFX, "[Passed]", m_passed);
}

CDeferredActions::CDeferredActions(CDatabaseEx* database, bool all) : m_database(database)
{
    RequireOpenConnection();
    CxDeferredActionRec record(m_database);
    if (all)
        record.m_strFilter.clear();
    record.Open();
    for (; !record.IsEOF(); record.MoveNext()) {
        CDeferredAction action;
        action.m_id = record.m_idAction;
        action.m_command = record.m_command;
        action.m_arguments = record.m_arguments;
        action.m_description = record.m_description;
        action.m_passed = record.IsFieldNull(&record.m_passed) ? 0 : record.m_passed;
        m_actions.push_back(std::move(action));
    }
    record.Close();
}

void CDeferredActions::RequireOpenConnection() const
{
    if (!m_database || !m_database->IsOpen())
        throw CInvalidArgException("The deferred actions need an open connection.");
}

int CDeferredActions::GetCountAction() const
{
    RequireOpenConnection();
    return static_cast<int>(m_actions.size());
}

CDeferredActions::POSITION CDeferredActions::GetFirstAction() const
{
    RequireOpenConnection();
    return m_actions.empty() ? nullptr : m_actions.data();
}

CDeferredAction& CDeferredActions::GetNexAction(POSITION& position)
{
    RequireOpenConnection();
    auto* action = const_cast<CDeferredAction*>(static_cast<const CDeferredAction*>(position));
    const CDeferredAction* next = action + 1;
    position = next == m_actions.data() + m_actions.size() ? nullptr : next;
    return *action;
}

void CDeferredActions::SetActionPassed(std::int32_t id)
{
    RequireOpenConnection();
    const auto found = std::find_if(m_actions.begin(), m_actions.end(),
                                    [id](const CDeferredAction& a) { return a.m_id == id; });
    if (found == m_actions.end())
        return;
    m_database->ExecuteSQL(
        text::Format("UPDATE [dbo].[xDeferredAction] SET [Passed]=1 WHERE [id_Action]=%d", id)
            .c_str());
    found->m_passed = 1;
}

bool CDeferredActions::ClearPassedActions()
{
    RequireOpenConnection();
    if (std::any_of(m_actions.begin(), m_actions.end(),
                    [](const CDeferredAction& a) { return a.m_passed != 1; }))
        return false;
    CxDeferredActionRec pending(m_database);
    pending.Open();
    const bool nonePending = pending.IsEOF();
    pending.Close();
    if (!nonePending)
        return false;
    // Only rows marked passed go: one added after the check above is not one of them.
    m_database->ExecuteSQL("DELETE FROM [dbo].[xDeferredAction] WHERE [Passed] = 1");
    return true;
}
