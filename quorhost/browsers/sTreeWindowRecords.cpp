// The tree window's record dialogs, opened for the selected item and restricted to its
// record; the choice handed to a waiting lookup, the cancel and the close with the end
// script.
#include "browsers/sTreeWindow.h"

#include "BrowserRecords_p.h"

#include <frame/CChildFrame.h>
#include <interpreter/sFieldsManager.h>
#include <interpreter/sRuntimeHost.h>
#include <interpreter/sSqlManager.h>
#include <interpreter/sStatement.h>
#include <interpreter/sTable.h>
#include <interpreter/sUtil.h>
#include <shell/CBRItem.h>
#include <shell/CLaunchpadApp.h>
#include <shell/CLaunchpadDoc.h>
#include <shell/CRuntimeFrame.h>
#include <shell/sDialogDoc.h>
#include <shell/sDocTemplate.h>
#include <text/CaseRules.h>
#include <ui/MessageBox.h>
#include <ui/MessageBoxStyles.h>

using namespace browsers;

namespace {

// Adding is left out: it starts without a record, so EditRecord accepts a missing selection for it
// and opens the dialog on a condition that matches nothing.
bool NeedsRecord(std::uint32_t action)
{
    return action == CLaunchpadDoc::ActionEdit || action == CLaunchpadDoc::ActionDelete
           || action == CLaunchpadDoc::ActionView;
}

void MissingRowError(std::uint32_t action)
{
    // 84 serves as the message for deleting and for whatever else is neither viewing nor editing.
    sUtil::ErrorBox(action == CLaunchpadDoc::ActionView   ? 8117
                    : action == CLaunchpadDoc::ActionEdit ? 8115
                                                          : 84,
                    nullptr);
}

// The dialog a level's EDIT text names: after its leading DIALOG, up to the first comma,
// braces removed.
std::string EditDialogName(const std::string& edit)
{
    std::string_view text = text::TrimView(edit);
    if (text.size() >= 6 && text::EqualNoCase(text.substr(0, 6), "DIALOG"))
        text = text.substr(6);
    text = text.substr(0, text.find(','));
    std::string name(text::TrimView(text));
    // "DIALOG { Orders }, 1" loses the keyword and the part from the comma on, which leaves "{
    // Orders }". Removing the braces exposes the inner spaces, hence the second trim that gives
    // "Orders". A text without the keyword is taken as the name itself, and an empty one gives an
    // empty name.
    std::erase_if(name, [](char c) { return c == '{' || c == '}'; });
    return std::string(text::TrimView(name));
}

// The condition on column 0: the field's name from `names`, the value from the current
// record of `values`.
std::string ColumnZeroCondition(sFieldsManager& names, sFieldsManager& values)
{
    if (&names == &values)
        return sTreeView::SelectedCondition(names);
    sField* field = names.GetsField(0);
    sOneRecord* record = values.GetCurRecord();
    if (!field || !record || !values.GetsField(0))
        return {};
    // The value's field stands in for the name's while the text is built.
    const std::string condition = sTreeView::SelectedCondition(values);
    // Everything before the first closing bracket is replaced: a condition "[ID]=7" with the name
    // CUST becomes "[CUST]=7". A condition without a bracket cannot be renamed and counts as no
    // condition.
    const std::size_t end = condition.find(']');
    if (condition.empty() || end == std::string::npos)
        return {};
    return "[" + std::string(field->GetNoPointName()) + condition.substr(end);
}

}

QTreeWidgetItem* sTreeWindow::RememberedItem() const
{
    if (!m_rememberedRecord)
        return nullptr;
    // Items are looked up by record and level each time, so no item pointer has to outlive a
    // refresh. A record may have several items, and the level tells them apart; null means that
    // none matches now.
    for (QTreeWidgetItem* item : m_tree->ItemsOf(m_rememberedRecord))
        if (const sTreeItem* record = sTreeView::ItemOf(item);
            record && record->Level() == m_rememberedLevel)
            return item;
    return nullptr;
}

void sTreeWindow::Remember(QTreeWidgetItem* item)
{
    // An item without a record clears the memory: the record becomes null and the level -1.
    const sTreeItem* record = sTreeView::ItemOf(item);
    m_rememberedRecord = record ? record->m_record : nullptr;
    m_rememberedLevel = record ? record->Level() : -1;
}

std::string sTreeWindow::AddSelectedCondition(sFieldsManager* manager, sStatement& statement)
{
    // With no manager given, the focused one is used and its item remembered, which OnUpdate later
    // relies on. A caller that passes its own manager leaves the remembered item as it was.
    if (!manager) {
        QTreeWidgetItem* item = nullptr;
        manager = m_tree->GetFocusedManager(&item);
        // A focused record set without a selected item must not name a record, so it ends in an
        // empty condition.
        if (!sTreeView::ItemOf(item))
            manager = nullptr;
        Remember(item);
    }
    return AddSelectedCondition2(manager, nullptr, statement);
}

std::string sTreeWindow::AddSelectedCondition2(sFieldsManager* manager, sFieldsManager* second,
                                               sStatement& statement)
{
    statement.setState(sStatement::Conditions);
    if (!manager || !sFieldsManager::ValidPtr(manager))
        return {};
    // `manager` supplies the field name and `second` the value. A missing or invalid `second`
    // falls back to `manager`, so both then come from the same record.
    const std::string condition =
        ColumnZeroCondition(*manager, second && sFieldsManager::ValidPtr(second) ? *second : *manager);
    if (condition.empty())
        return {};
    std::string text = statement.getString();
    // A statement holding "A=1" and the condition "[ID]=7" become "A=1 AND [ID]=7". The return
    // value is the added condition alone, and it is empty when the statement's text was left
    // unchanged.
    text += text.empty() ? condition : " AND " + condition;
    statement = sStatement(text.c_str(), statement.getState(~0u) | sStatement::Conditions,
                           m_tree->Connection());
    return condition;
}

bool sTreeWindow::MayEdit(bool silent)
{
    // A hot key procedure for editing rules out the built-in edit. After that, a window without a
    // browser item has no permission to check.
    if (HasHotKeyProcedure(*this, KeyEdit))
        return false;
    if (!m_browserItem)
        return true;
    return MayUseFunction(GetDocument(), FunctionEdit, silent);
}

sDialogDoc* sTreeWindow::HeldDialog() const
{
    return m_dialogDoc.data();
}

void sTreeWindow::CloseHeldDialog()
{
    // The members are cleared before the dialog closes, so an update sent during the close is no
    // longer taken as coming from the held dialog. Clearing the modified flag first lets the
    // document close as unchanged.
    QPointer<sDialogDoc> dialog = m_dialogDoc;
    m_dialogDoc = nullptr;
    m_dialogFrame = nullptr;
    if (dialog) {
        dialog->SetModifiedFlag(false);
        dialog->CloseDocument();
    }
}

bool sTreeWindow::ShowDialog(sDialogDoc& dialog, std::uint32_t action, bool needsRecord)
{
    sTable* table = dialog.GetsTable();
    if (needsRecord && (!table || !table->IsOnRow())) {
        // The frame is hidden and not closed, so a held dialog stays available for the next
        // record.
        if (CRuntimeFrame* frame = CRuntimeFrame::Of(dialog.GetChildFrame()))
            frame->ShowFrame(false);
        MissingRowError(action);
        return false;
    }
    dialog.ShowFrame(true, true);
    return true;
}

void sTreeWindow::EditRecord(std::uint32_t action)
{
    CLaunchpadDoc* document = GetDocument();
    CLaunchpadApp* app = CLaunchpadApp::App();
    if (!document || !app || (sRuntimeHost::m_flags & 0x8000u) || !document->GetsTable())
        return;
    // The check is repeated here, not silently, because the rules skip it for key presses and a
    // view message can call this method directly. Viewing is not checked.
    if (m_browserItem
        && ((action == CLaunchpadDoc::ActionEdit
             && !MayUseFunction(document, FunctionEdit, false))
            || (action == CLaunchpadDoc::ActionDelete
                && !MayUseFunction(document, FunctionDelete, false))
            || (action == CLaunchpadDoc::ActionAdd
                && !MayUseFunction(document, FunctionInsert, false))))
        return;
    const bool needsRecord = NeedsRecord(action);
    QTreeWidgetItem* item = nullptr;
    sFieldsManager* manager = m_tree->GetFocusedManager(&item);
    const sTreeItem* selected = sTreeView::ItemOf(item);
    if ((needsRecord && (!selected || !selected->m_record)) || !manager)
        return;
    // Without a selected item the current level is used, and a negative one counts as level 0, so
    // an insert into an empty tree still has a level to work with.
    const int level = selected ? selected->Level() : std::max(m_tree->CurrentLevel(), 0);
    const int column = m_levels.Count() ? static_cast<int>(m_levels.Flags(level) & LevelColumnMask) : 0;
    document->PutNameField(static_cast<std::int16_t>(column), manager);
    // The dialog's parent record set: for an insert under a parent item the level above,
    // focused on that parent's record; otherwise the level's own.
    sFieldsManager* parent = manager;
    if (action == CLaunchpadDoc::ActionAdd && level > 0 && item && item->parent())
        if (const sTreeItem* above = sTreeView::ItemOf(item->parent()))
            if (sFieldsManager* upper = m_levels.managers.at(static_cast<std::size_t>(above->Level()));
                upper && above->m_record) {
                upper->SetFocusedRecord(above->m_record);
                parent = upper;
            }
    const int procedure = action == CLaunchpadDoc::ActionEdit     ? KeyEdit
                          : action == CLaunchpadDoc::ActionDelete ? KeyDelete
                          : action == CLaunchpadDoc::ActionAdd    ? KeyInsert
                                                                  : KeyView;
    // The procedure is a script that may close this window, so the window is checked before its
    // members are used again. An answer of -2 means that the script has stopped the command.
    QPointer<sTreeWindow> self(this);
    if (document->DoResourceProcedure(procedure, static_cast<std::int16_t>(column), "TREE", manager,
                                      m_browserItem)
        == -2)
        return;
    if (!self)
        return;
    // The record's condition; an item whose record cannot be named opens nothing.
    std::string where = "1=0";
    // A new record keeps "1=0", which matches no row, so its dialog starts without an existing
    // record.
    if (needsRecord) {
        sStatement statement(sStatement::Conditions);
        where = AddSelectedCondition2(manager, nullptr, statement);
        // An empty condition would not restrict the dialog to the chosen record, so the command
        // stops here instead of opening on some other row.
        if (where.empty()) {
            ui::AppMessageBox("Запись не определена: команда не выполнена.",
                              MB_ICONERROR | MB_OK);
            return;
        }
        // The record's value is a literal, joined after the script's values are written in.
        where = CLaunchpadDoc::MarkedValues(where);
    }
    // OnUpdate uses this item to read the right branch again once the dialog reports its change.
    Remember(item);
    sSqlManager* connection = app->GetFirstConnect();
    const bool ctrl = CtrlHeld();
    // With Ctrl held the existing dialog is left as it is and another one is opened beside it.
    if (m_dialogDoc && !ctrl) {
        auto* dialogs = dynamic_cast<sDocTemplate*>(
            app->GetDocTemplateAt(CLaunchpadApp::DialogEditTemplate));
        if (dialogs && dialogs->IsValidDocument(m_dialogDoc, CLaunchpadDoc::CmdDialogEdit)) {
            sDialogDoc* dialog = m_dialogDoc;
            // If the held dialog refuses to let go of its present record, the command is dropped
            // and the dialog keeps that record.
            if (!dialog->CanCloseFrame(dialog->GetChildFrame()))
                return;
            dialog->SetLinkManager(parent);
            if (connection)
                connection->put_Int_Alias("DLGACTION", static_cast<std::int32_t>(action & 0x3E), 0);
            // A table with this state bit takes the selected record's condition even for an
            // insert; if there is none, the condition falls back to "1=0".
            if (!needsRecord && dialog->GetsTable()
                && (dialog->GetsTable()->GetState() & 0x80000u)) {
                sStatement statement(sStatement::Conditions);
                where = CLaunchpadDoc::MarkedValues(AddSelectedCondition2(manager, nullptr, statement));
                if (where.empty())
                    where = "1=0";
            }
            // The request may close the dialog or this window, so both are checked before they are
            // touched again. A failed request gives up the held dialog, and the next command opens
            // a new one.
            QPointer<sDialogDoc> guard(dialog);
            if (!dialog->ReQuest(where, action)) {
                if (self)
                    CloseHeldDialog();
                return;
            }
            if (guard && self)
                ShowDialog(*dialog, action, needsRecord);
            return;
        }
        m_dialogDoc = nullptr;
        m_dialogFrame = nullptr;
    }
    // A new dialog: the level's own, not held, or the browser's, held for reuse.
    const std::string own = m_levels.Count()
                                ? EditDialogName(m_levels.edits.at(static_cast<std::size_t>(level)))
                                : std::string();
    // The dialog named by the level comes before the browser's own. With neither name there is
    // nothing to open.
    const std::string name = own.empty() ? m_dialogName : own;
    if (name.empty())
        return;
    if (connection)
        connection->put_Int_Alias("DLGACTION", static_cast<std::int32_t>(action & 0x3E), 0);
    // The dialog asks its parent's active view for its record set and condition (25).
    struct Opening
    {
        sTreeWindow& window;
        CLaunchpadDoc& document;
        QPointer<sFormView> active;
        std::uint32_t mask;
        ~Opening()
        {
            window.m_dialogParent = nullptr;
            window.m_commandRestrictions = mask;
            if (active && document.GetActiveView() == &window)
                document.SetActiveView(active);
        }
    } opening{*this, *document, document->GetActiveView(), m_commandRestrictions};
    // OnUserMsg hands this record set to the dialog when it asks during opening, which is why it
    // is set before OpenNewDocument.
    m_dialogParent = parent;
    // With only the insert bit left, OnUserMsg answers the dialog's question for its condition
    // with "1=0", in line with the condition set here.
    if (!needsRecord)
        m_commandRestrictions = MaskInsert;
    document->SetActiveView(this);
    app->SetActiveDocument(document);
    // The filter belongs to this one opening. It is cleared after the call, also when an exception
    // was caught, so that a later opening does not inherit it.
    app->m_openRequest.filter = where;
    CLaunchpadDoc* opened = nullptr;
    try {
        opened = app->OpenNewDocument(33038, name.c_str(), action, nullptr, nullptr, 0, ctrl);
    } catch (CException& error) {
        sUtil::ReportError(error, true, connection, false);
    }
    app->m_openRequest.filter.clear();
    if (!self)
        return;
    auto* dialog = dynamic_cast<sDialogDoc*>(opened);
    // A failed opening and a document of another kind both end here; the latter is closed because
    // the window cannot work with it.
    if (!dialog) {
        if (opened)
            opened->CloseDocument();
        if (needsRecord)
            MissingRowError(action);
        return;
    }
    // The dialog may have closed itself while opening or may stand on no row although the action
    // needs one. Both are closed and reported as a missing row.
    if ((dialog->m_action & CLaunchpadDoc::ActionClosed)
        || (needsRecord && (!dialog->GetsTable() || !dialog->GetsTable()->IsOnRow()))) {
        dialog->CloseDocument();
        MissingRowError(action);
        return;
    }
    // Only the browser's dialog is kept for reuse. A level's own dialog may differ from level to
    // level, and one opened with Ctrl is meant to stand by itself.
    if (own.empty() && !ctrl) {
        m_dialogDoc = dialog;
        m_dialogFrame = dialog->GetChildFrame();
    }
}

int sTreeWindow::RunEndText(bool cancel)
{
    return RunEndScript(m_endText, GetDocument(), cancel);
}

void sTreeWindow::OnChoose()
{
    CLaunchpadDoc* document = GetDocument();
    if (!document)
        return;
    if (!(document->m_showOptions & 0x8u)) {
        PostCommand(CmdYes);
        return;
    }
    QPointer<sTreeWindow> self(this);
    int end = EndDone;
    const int answer = document->DoResourceProcedure(10, -1, nullptr);
    // The end script runs for -1 and for positive answers; 0 and other negative values skip it and
    // leave the result at EndDone.
    if (answer == -1 || answer > 0)
        end = RunEndText(false);
    if (!self)
        return;
    CRuntimeFrame* frame = CRuntimeFrame::Of(GetParentFrame());
    // The lookup bit is tested again because the scripts above have run since the first test.
    if (!(document->m_showOptions & 0x8u) || !frame) {
        document->CloseDocument();
        return;
    }
    QTreeWidgetItem* item = nullptr;
    sFieldsManager* manager = m_tree->GetFocusedManager(&item);
    auto* owner = qobject_cast<QWidget*>(document->m_lookUpOwner.data());
    if (owner && sTreeView::ItemOf(item) && manager) {
        // The chosen record is the table's current one while the lookup reads it.
        if (sTable* table = document->GetsTable(); table && !(document->GetDocState() & 0x2u)) {
            // The record is copied only when it has as many fields as the table's own, since a
            // level's record set may be laid out differently from the document's table.
            if (sOneRecord* record = manager->GetCurRecord();
                record && record->GetCount() == table->GetInnersOneRecord().GetCount()) {
                table->GetInnersOneRecord() = *record;
                table->MarkRecordHeld();
            }
        }
        // The manager is set before the choice is posted, so the lookup finds the chosen level's
        // record set when it reads the document. Without an owner or a selected item nothing is
        // posted, but the lookup still ends below.
        document->SetManager(manager);
        m_tree->setFocus();
        PostChoice(owner, document);
    }
    EndChoice(*frame, end);
}

void sTreeWindow::OnCancelWindow()
{
    CLaunchpadDoc* document = GetDocument();
    if (!document)
        return;
    QPointer<sTreeWindow> self(this);
    int end = EndDone;
    const int answer = document->DoResourceProcedure(11, -1, nullptr);
    if (answer == -1 || answer > 0)
        end = RunEndText(true);
    if (!self)
        return;
    CRuntimeFrame* frame = CRuntimeFrame::Of(GetParentFrame());
    if (document->m_showOptions & 0x8u) {
        if (frame) {
            // A cancelled lookup is hidden and its document stays open. A waiting modal loop gets
            // -99 if the end script returned EndStopped, and 2 otherwise.
            frame->ShowFrame(false);
            if (frame->IsModalLoopRunning())
                frame->EndModalLoop(end == EndStopped ? -99 : 2);
        }
        return;
    }
    if (document->IsEmbedded()) {
        // The close is queued so that this handler returns before the parent closes and takes the
        // embedded window with it.
        if (QWidget* parent = GetParentFrame() ? GetParentFrame()->parentWidget() : nullptr)
            QMetaObject::invokeMethod(parent, &QWidget::close, Qt::QueuedConnection);
        return;
    }
    document->CloseDocument();
}

void sTreeWindow::OnChooseOrEdit()
{
    // Enter belongs to the label editor while it is open, and nothing is chosen or edited while
    // Ctrl is held.
    if (m_tree->IsEditingLabel() || CtrlHeld())
        return;
    CLaunchpadDoc* document = GetDocument();
    if (document && (document->m_showOptions & (0x8u | 0x4000000u)))
        OnChoose();
    else
        RunCommand(CmdUpdate);
}

int sTreeWindow::OnCloseBrowser(int code)
{
    // The result goes back through OnViewMessage as the answer to UM_VIEW_NOTICE.
    return CloseNotice(code, m_endText, GetDocument());
}
