// The dialog document: a dialog of a browser's row, its re-query, activation, and the
// question before a changed dialog closes.
#include "shell/sDialogDoc.h"

#include "ShellResources_p.h"
#include "shell/CBRItem.h"
#include "shell/CLaunchpadApp.h"
#include "shell/CRuntimeFrame.h"
#include "shell/sFormView.h"
#include "shell/sWindowDoc.h"

#include <interpreter/sFieldsManager.h>
#include <interpreter/sSqlManager.h>
#include <interpreter/sStatement.h>
#include <interpreter/sTable.h>
#include <interpreter/sUtil.h>
#include <stockroom/CResourceManager.h>
#include <text/Format.h>
#include <ui/CWaitCursor.h>
#include <ui/MessageBox.h>
#include <ui/MessageBoxStyles.h>

#include <QApplication>
#include <QMetaObject>

namespace {

// A browser's query as a dialog's: every column (the select list becomes "*"), without
// its order, grouping and group condition.
std::string RowQuery(const std::string& query)
{
    sStatement statement(query.c_str(), 0u, nullptr);
    statement.delKeyWord(sStatement::ORDER_BY, "");
    statement.delKeyWord(sStatement::GROUP_BY, "");
    statement.delKeyWord(sStatement::HAVING, "");
    std::string text = statement.getString();
    const char* select = sStatement::wordWhole(text.c_str(), "SELECT", 1);
    const char* from = sStatement::wordWhole(text.c_str(), "FROM", 1);
    if (!select || !from || select >= from)
        return text;
    const std::size_t listAt = static_cast<std::size_t>(select - text.c_str()) + 6;
    const std::size_t fromAt = static_cast<std::size_t>(from - text.c_str());
    return text.substr(0, listAt) + " * " + text.substr(fromAt);
}

}

sDialogDoc::sDialogDoc()
{
    m_fieldVarName = "DLGFIELD";
    m_setVarName = "DLGNAME";
}

sDialogDoc::~sDialogDoc() = default;

int sDialogDoc::OpenDialog(std::int32_t command, int isText, const char* text)
{
    CLaunchpadDoc* parent = GetParentDoc();
    if (parent && !parent->IsItDialogDoc()) {
        if (command == 33038)
            if (sFormView* view = parent->GetActiveView()) {
                ViewRecordQuery current;
                if (view->OnUserMsg(VC_CURRENT_RECORD, ViewArg::OfQuery(&current))
                        == VC_CURRENT_RECORD
                    && current.result && sFieldsManager::ValidPtr(current.result))
                    SetLinkManager(current.result);
            }
        std::string query;
        if (!text || !*text) {
            if (sTable* table = parent->GetsTable())
                query = sUtil::skipNameSql(table->GetDefaultSQL().c_str());
            else if (sFieldsManager* current = GetLinkManager())
                query = current->GetSql();
            if (sStatement::wordWhole(query.c_str(), "FROM", 1))
                query = RowQuery(query);
        }
        SetSql(query, "");
        SetWindowDoc(parent);
    }
    if (!CLaunchpadDoc::OpenDialog(command, isText, text))
        return 0;
    if (const CBRItem* item = GetResource()) {
        CLaunchpadApp* app = CLaunchpadApp::App();
        // An object without a permission set of its own is not restricted, nor is any while
        // rights are not checked: the sets were not read then and would deny everything.
        CPermissions* permissions =
            app && app->ResourceManager().GetUserPermitionsStatus()
                ? app->ResourceManager().GetPermissions(item->GetType(), item->m_strName.c_str())
                : nullptr;
        if (permissions && !sUtil::MayUseFunction(permissions, 9, true))
            m_action = (m_action & ~ActionMask) | ActionView;
    }
    if (sTable* table = GetsTable())
        table->SetNoVariableScan(true);
    return 1;
}

int sDialogDoc::ReQuest(const std::string& condition, std::uint32_t action)
{
    m_idleCount = 0;
    CWaitCursor wait;
    sTable* table = GetsTable();
    if (!table)
        return 0;
    // A browser's key condition of the row comes marked as values: its literals join the
    // query after the script's values are written in, so no value is read as a variable.
    CLaunchpadDoc::SplitCondition(condition, table->m_strFilter, table->m_valuesFilter);
    if (sFieldsManager* fields = table->GetFields())
        fields->SetCookieAlias(table->sqlManager(), this);
    ClrBitAction(ActionPending);
    QPointer<sDialogDoc> self(this);
    DoResourceProcedure(4, -1, std::to_string(m_action).c_str());
    if (!self || !GetsTable())
        return 0;
    if (!GetsTable()->ReQuest(GetsTable()->GetDefaultSQL().c_str(), false, false))
        return 0;
    SetAction(action & ~ActionPending);
    UpdateAllViews(nullptr, static_cast<std::int32_t>(action));
    return IsClosing() ? 0 : 1;
}

bool sDialogDoc::Activate(int activation)
{
    if (activation)
        SetAction(static_cast<std::uint32_t>(activation));
    else
        ClrBitAction(ActionClosed | 0x1C0);
    CLaunchpadApp* app = CLaunchpadApp::App();
    const std::string condition = app ? app->m_openRequest.filter : std::string();
    if (!ReQuest(condition, m_action))
        return false;
    CMDIChildWnd* frame = GetFrame();
    if (!frame)
        return false;
    if (CRuntimeFrame* runtime = CRuntimeFrame::Of(frame); runtime && runtime->IsModalLoopRunning())
        return true;
    frame->setEnabled(true);
    frame->update();
    frame->ActivateFrame();
    return true;
}

CMDIChildWnd* sDialogDoc::UpdateWindowDoc(std::uint32_t action)
{
    if (auto* browser = dynamic_cast<sWindowDoc*>(GetWindowDoc())) {
        m_tempTable = GetsTable();
        browser->m_tempTable = GetsTable();
        std::string condition;
        if (const sTable* table = GetsTable())
            condition = table->m_valuesFilter.empty() ? table->m_strFilter
                                                      : MarkedValues(table->m_valuesFilter);
        browser->SelfUpdate(action, condition, this);
    }
    return GetFrame();
}

int sDialogDoc::ShowWindowFrame(bool hide, bool update)
{
    if (sRuntimeHost::GetExitInstanse())
        return 0;
    CMDIChildWnd* frame = GetFrame();
    if (!frame)
        return 0;
    CRuntimeFrame* runtime = CRuntimeFrame::Of(frame);
    const bool modal = runtime && runtime->IsModalLoopRunning();
    if (!modal) {
        if (hide) {
            frame->hide();
        } else {
            frame->show();
            frame->setEnabled(true);
        }
    }
    if (hide)
        SetModifiedFlag(false);
    CLaunchpadDoc* browser = GetWindowDoc();
    if (!browser) {
        if (modal)
            runtime->PostFrameCommand(3944);
        else
            QMetaObject::invokeMethod(frame, &QWidget::close, Qt::QueuedConnection);
        return 0;
    }
    browser->ShowFrame(hide, update);
    if (sTable* table = GetsTable()) {
        // Kept for reuse: an empty record set until the next row comes.
        table->m_strFilter = "1=0";
        table->m_valuesFilter.clear();
        table->ReQuest(true, false);
    }
    return 1;
}

bool sDialogDoc::CanCloseFrame(CMDIChildWnd* frame)
{
    if (m_closeDecided)
        return true;
    const auto decide = [this](bool discard) {
        if (discard)
            SetModifiedFlag(false);
        m_closeDecided = 1;
        return true;
    };
    if (!IsOpen())
        return decide(false);
    if (!frame || IsEmbedded() || (m_action & ActionClosed) || IsBuilding())
        return decide(true);
    QPointer<CMDIChildWnd> held(frame);
    QPointer<sDialogDoc> self(this);
    if (DoResourceProcedure(31, -1, std::to_string(m_action).c_str()) == -2)
        return self ? decide(true) : true;
    if (!self)
        return true;
    if (!(m_showOptions & OtherFetches) && IsModified() && !Views().empty()) {
        if (QApplication::queryKeyboardModifiers() & Qt::ShiftModifier)
            return decide(true);
        if (SendToActiveView(VC_CAN_SAVE, ViewArg::OfNumber(m_action)) != VC_CAN_SAVE)
            return decide(true);
        if (!held)
            return decide(true);
        int answer = IDYES;
        if (!(sSqlManager::Get_Seek(1) & 0x800))
            answer = ui::AppMessageBox(
                text::Format(shell::LoadShellString(9652).c_str(), GetTitle().c_str()),
                MB_ICONQUESTION | MB_YESNOCANCEL);
        if (answer == IDCANCEL)
            return false;
        if (answer == IDYES) {
            std::vector<QPointer<QWidget>> views(Views().begin(), Views().end());
            for (const QPointer<QWidget>& view : views)
                if (auto* runtime = dynamic_cast<CRuntimeView*>(view.data()))
                    runtime->OnViewMessage(UM_DIALOG_SAVE, static_cast<std::int32_t>(m_action),
                                           ViewArg::OfDocument(this));
            if (!self || !IsOpen())
                return false;
            if (IsModified())
                return false;
            m_closeDecided = 1;
            return true;
        }
        SetModifiedFlag(false);
    } else if (IsModified() && Views().empty()) {
        SetModifiedFlag(false);
    }
    m_closeDecided = 1;
    if (held) {
        if (CRuntimeFrame* runtime = CRuntimeFrame::Of(held))
            runtime->ShowFrame(false);
        else
            held->hide();
    }
    return true;
}

void sDialogDoc::OnCloseDocument()
{
    if (IsOpen() && !IsBuilding()) {
        if (!sRuntimeHost::GetExitInstanse() && IsModified())
            CanCloseFrame(GetFrame());
        if (!(m_showOptions & OtherFetches))
            SetModifiedFlag(false);
    }
    CLaunchpadDoc::OnCloseDocument();
}
