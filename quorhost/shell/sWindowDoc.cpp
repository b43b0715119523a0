// The browser document and its update after a dialog's change.
#include "shell/sWindowDoc.h"

#include "shell/CLaunchpadApp.h"
#include "shell/sDialogDoc.h"
#include "shell/sFormView.h"

#include <except/CException.h>
#include <interpreter/sFieldsManager.h>
#include <interpreter/sSqlManager.h>
#include <interpreter/sStatement.h>
#include <interpreter/sTable.h>
#include <interpreter/sUtil.h>
#include <text/CaseRules.h>

#include <cstring>
#include <memory>

sWindowDoc::sWindowDoc()
{
    m_fieldVarName = "WINFIELD";
}

sWindowDoc::~sWindowDoc() = default;

bool sWindowDoc::Activate(int)
{
    m_idleCount = IdleRefresh;
    m_action &= ~ActionClosed;
    if (m_showOptions & CallerUpdates)
        return true;
    return ShowFrame(true, false) != nullptr;
}

bool sWindowDoc::CanCloseFrame(CMDIChildWnd* frame)
{
    if (m_closeDecided)
        return true;
    m_closeDecided = 1;
    if (frame)
        DoResourceProcedure(31, -1, nullptr);
    return true;
}

namespace {

// The current record of a record set: its field manager's, else its own.
sOneRecord* CurrentRecord(sTable& table)
{
    if (sFieldsManager* fields = table.GetFields())
        if (sOneRecord* record = fields->GetCurRecord())
            return record;
    return &table.GetInnersOneRecord();
}

// The dialog's record copied into the browser's current record: by position, else by
// column name (by position when no name matched).
bool CopyRecord(sTable& browser, sTable& dialog, bool byPosition)
{
    if (byPosition)
        return browser.CopyByIndex(dialog, false, 0, 0);
    return browser.CopyByName(dialog, false, nullptr, nullptr)
        || browser.CopyByIndex(dialog, false, 0, 0);
}

// Whether a WHERE clause is a key condition: its first "@" (outside braces and double
// quotes) is a field of the record, not "@@", and no "[?]" follows it.
bool IsKeyCondition(const std::string& where)
{
    const char* at = sUtil::str_find_chr(where.c_str(), '@', 4);
    return at && *at && at[1] != '@' && !std::strstr(at, "[?]");
}

}

void sWindowDoc::SelfUpdate(std::uint32_t action, const std::string& condition, sDialogDoc* dialog)
{
    sSqlManager* connection = RecordSetConnection();
    std::unique_ptr<sTable> temporary;
    QPointer<sDialogDoc> dialogDocument(dialog);
    // The dialog's record set lent through temp_table is never kept past this call, however
    // it returns: the dialog may close and free it.
    struct Unlend
    {
        sTable*& lent;
        ~Unlend() { lent = nullptr; }
    } unlend{m_tempTable};
    try {
        const std::int32_t seek = sSqlManager::Get_Seek(0);
        if (seek & 0x8000)
            return;
        sTable* holding = nullptr;
        if (action != ActionDelete) {
            if (action != ActionEdit && action != ActionAdd)
                return;
            if (!GetsTable())
                return;
            sTable* dialogTable = dialog ? dialog->GetsTable() : nullptr;
            if (sFieldsManager* fields = GetsTable()->GetFields())
                fields->SetCookieAlias(GetsTable()->sqlManager(), this);
            if (seek & (0x01 | 0x80)) {
                if (dialogTable) {
                    sOneRecord* current = CurrentRecord(*GetsTable());
                    const sOneRecord saved = *current;
                    CopyRecord(*GetsTable(), *dialogTable, (seek & 0x80) != 0);
                    temporary = std::make_unique<sTable>(connection);
                    temporary->GetInnersOneRecord() = *current;
                    temporary->MarkRecordHeld();
                    *current = saved;
                    holding = temporary.get();
                }
            } else if (seek & 0x08) {
                if (sFormView* view = GetActiveView())
                    view->update();
                return;
            } else if (seek & (0x02 | 0x04)) {
                SendToActiveView((seek & 0x02) ? VC_REFRESH_WINDOWS : VC_REREAD_RECORDSET, ViewArg());
                return;
            } else if (dialogTable) {
                if (!FindChangedRow(*dialogTable, condition, temporary))
                    return;
                holding = temporary.get();
            }
        }
        SetAction(action);
        m_tempTable = holding ? holding
                              : (dialogDocument ? dialogDocument->m_tempTable : nullptr);
        UpdateActiveView(static_cast<std::int32_t>(action), UpdateObject::OfDocument(dialog));
    } catch (CException& error) {
        sUtil::ReportError(error, true, connection, false);
    }
}

bool sWindowDoc::FindChangedRow(sTable& dialogTable, const std::string& given,
                                std::unique_ptr<sTable>& temporary)
{
    sSqlManager* connection = RecordSetConnection();
    sStatement source(dialogTable.GetDefaultSQL().c_str(), connection);
    const std::string where = source.getKeyWord("WHERE");
    const bool keyCondition = IsKeyCondition(where);
    sFieldsManager* dialogFields = dialogTable.GetFields();
    sFieldsManager* browserFields = GetsTable()->GetFields();
    sFormView* view = GetActiveView();
    std::string condition;
    std::string query;
    sFieldsManager* link = nullptr;
    sOneRecord* current = nullptr;
    sOneRecord saved;
    if (view && view->m_viewTable) {
        if (keyCondition) {
            // The key's fields are read from the browser's row, which holds the dialog's
            // values meanwhile.
            current = CurrentRecord(*GetsTable());
            saved = *current;
            CopyRecord(*GetsTable(), dialogTable, false);
            condition = where;
        } else {
            ViewKeyCondition key{dialogFields, browserFields, {}};
            if (view->OnUserMsg(VC_KEY_CONDITION, ViewArg::OfQuery(&key)) != VC_KEY_CONDITION)
                return true;
            condition = key.condition;
        }
        if (condition.empty())
            condition = given;
        else if (!keyCondition)
            condition = MarkedValues(condition);
        query = GetsTable()->GetDefaultSQL();
        link = keyCondition ? browserFields : GetsTable()->GetLinkManager();
    } else {
        if (keyCondition) {
            condition = where;
        } else {
            ViewKeyCondition key{dialogFields, nullptr, {}};
            if (!view
                || view->OnUserMsg(VC_KEY_CONDITION, ViewArg::OfQuery(&key)) != VC_KEY_CONDITION)
                return true;
            condition = MarkedValues(key.condition);
        }
        ViewRecordQuery named;
        if (view && view->OnUserMsg(VC_FIELD_MANAGER, ViewArg::OfQuery(&named)) == VC_FIELD_MANAGER
            && named.result && sFieldsManager::ValidPtr(named.result))
            query = named.result->GetSql();
        link = dialogTable.GetLinkManager();
    }
    const auto restore = [&] {
        if (current)
            *current = saved;
    };
    const auto lost = [&] {
        m_action |= (IsTree() || IsCross()) ? ActionRefetch : ActionRequery;
        temporary.reset();
        return false;
    };
    // Without a query the row cannot be read again: the next refresh reads everything.
    if (text::TrimView(sUtil::skipNameSql(query.c_str())).empty()) {
        restore();
        return lost();
    }
    sStatement statement(sUtil::skipNameSql(query.c_str()), connection);
    statement.delKeyWord(sStatement::ORDER_BY, "");
    // The key's values as literals join the text after its substitution (they fill its
    // markers there too); a script's condition goes in before.
    std::string filter;
    std::string values;
    SplitCondition(condition, filter, values);
    if (!filter.empty() && statement.BuildHintWhere(filter.c_str()))
        filter.clear();
    temporary = std::make_unique<sTable>(connection, link);
    temporary->m_strFilter = filter;
    temporary->m_valuesFilter = values;
    bool found = false;
    try {
        if (temporary->Open(1, statement.getString(), 0x2004, false)) {
            temporary->MoveFirstEx();
            found = temporary->IsOnRow();
        }
        temporary->FreeCursor();
    } catch (...) {
        restore();
        throw;
    }
    restore();
    return found ? true : lost();
}
