// The dialog form's record commands: the writes of its record in a transaction of its own,
// the buttons and their enabled states, the refresh for a new mode, and the saves asked
// from outside.
#include "forms/sDialog.h"

#include "FormsResources_p.h"
#include "CommandGuard_p.h"
#include "forms/FieldExchange.h"

#include <controls/ControlDefinitions.h>
#include <controls/UserMessage.h>
#include <controls/sStatusLine.h>

#include <except/CException.h>
#include <interpreter/sException.h>
#include <interpreter/sSqlManager.h>
#include <interpreter/sTable.h>
#include <interpreter/sUtil.h>
#include <odbc/CDBException.h>
#include <odbc/CFieldExchange.h>
#include <frame/CLaunchpadFrameApp.h>
#include <shell/CBRItem.h>
#include <shell/CLaunchpadApp.h>
#include <shell/CRuntimeFrame.h>
#include <shell/sDialogDoc.h>
#include <stockroom/CResourceManager.h>
#include <ui/DialogTemplate.h>
#include <ui/Documents.h>
#include <ui/MessageBox.h>
#include <ui/MessageBoxStyles.h>
#include <ui/QtText.h>

#include <QLineEdit>
#include <QPushButton>

#include <optional>

namespace {

// The code error of a row that another session changed or deleted meanwhile.
constexpr int RowChangedError = 8106;

// True only for a database exception whose return code says that no row was affected. The
// dynamic_cast gives null for another exception type, so that one is reported with its own text
// instead of the changed-row message.
bool IsRowGone(const CException& error)
{
    const auto* database = dynamic_cast<const CDBException*>(&error);
    return database && database->m_nRetCode == AFX_SQL_ERROR_NO_ROWS_AFFECTED;
}

// A transaction this call began: rolled back unless committed, however the call ends.
class OwnTransaction
{
public:
    // Begins nothing when a transaction is already pending, so a nested save joins the outer one
    // and leaves its commit or rollback to whoever began it. m_began also stays false when
    // BeginTrans answers 0, and then the destructor and Commit do nothing.
    OwnTransaction(sSqlManager* connection, bool wanted) : m_connection(connection)
    {
        if (wanted && m_connection && !m_connection->IsTransactionPending())
            m_began = m_connection->BeginTrans() != 0;
    }
    ~OwnTransaction()
    {
        // The pending state is asked again because code run in between may already have ended the
        // transaction. The exception must not leave the destructor: during the unwinding of
        // another one it would end the program.
        if (m_began && m_connection && m_connection->IsTransactionPending()) {
            try {
                m_connection->Rollback();
            } catch (const CException&) {
                // The link may be gone; the server has ended the transaction then.
            }
        }
    }
    // A copy would end the same transaction a second time.
    OwnTransaction(const OwnTransaction&) = delete;
    OwnTransaction& operator=(const OwnTransaction&) = delete;

    void Commit()
    {
        // When CommitTrans throws, m_began is still true, so the destructor tries the rollback. It
        // is cleared only after the commit has returned.
        if (m_began && m_connection && m_connection->IsTransactionPending())
            m_connection->CommitTrans();
        m_began = false;
    }

private:
    sSqlManager* m_connection;
    bool m_began = false;
};

}

// Function numbers in use here are 4 for insert, 5 for update and 6 for delete. A missing
// document, resource item or application counts as no rights check, and so does an item for which
// no permissions are found.
bool sDialog::MayUseFunction(int function) const
{
    CLaunchpadDoc* document = GetDocument();
    const CBRItem* item = document ? document->GetResource() : nullptr;
    CLaunchpadApp* app = CLaunchpadApp::App();
    // Without rights checked every function may be used.
    if (!item || !app || !app->ResourceManager().GetUserPermitionsStatus())
        return true;
    CPermissions* permissions =
        app->ResourceManager().GetPermissions(item->GetType(), item->m_strName.c_str());
    return !permissions || sUtil::MayUseFunction(permissions, static_cast<std::uint32_t>(function), true);
}

// The code is the command's number as text, such as "113" for an update. Two sources can disable
// it: the form's own check and the application-wide set of disabled commands.
bool sDialog::IsCommandDisabled(const char* code) const
{
    if (IsDisabledCommand(code))
        return true;
    CLaunchpadFrameApp* app = CLaunchpadFrameApp::App();
    return app && app->DisabledCommands().count(code) != 0;
}

// Adds to the list without emptying it, so one list can serve several calls, and the search keeps
// a control from being entered twice. It has to run before UpdateData(true) so that MarkModified
// can later restore the marks of fields whose write failed.
void sDialog::CollectModifiedControls(std::vector<QPointer<QWidget>>& controls) const
{
    for (const auto& link : m_links) {
        if (!link || !link->m_control)
            continue;
        auto* field = dynamic_cast<sFieldExchange*>(link->m_control.data());
        if (!field || !field->GetModify())
            continue;
        if (std::find(controls.begin(), controls.end(), link->m_control) == controls.end())
            controls.push_back(link->m_control);
    }
}

void sDialog::MarkModified(const std::vector<QPointer<QWidget>>& controls)
{
    // A control destroyed since the list was made reads as null from its QPointer; the cast then
    // yields null and the entry is passed over.
    for (const QPointer<QWidget>& control : controls)
        if (auto* field = dynamic_cast<sFieldExchange*>(control.data()))
            field->SetModify(true);
}

// m_oldRecord is the baseline of the row: ReOpenIfClosed gets it when an update or delete finds
// the cursor closed, and the after part of a delete puts its values back. It must be copied again
// after each successful update, or the next check would work with outdated values.
void sDialog::CopyOldRecord()
{
    if (sTable* table = GetRecordset())
        m_oldRecord = table->WriteRecord();
}

// True means a transaction was begun here and the caller has to commit it or roll it back. False
// leaves the caller nothing to end: there is no connection, the form opts out, one is already
// pending, the record is shared, or BeginTrans answered 0.
bool sDialog::BeginOwnTransaction()
{
    sTable* table = GetRecordset();
    sSqlManager* connection = table ? table->sqlManager() : nullptr;
    CLaunchpadDoc* document = GetDocument();
    if (!connection || (m_options & NoOwnTransaction) || connection->IsTransactionPending()
        || SharesRecord(document))
        return false;
    return connection->BeginTrans() != 0;
}

namespace {

// The script skips the event procedure and the write of a record command.
bool WriteSkipped()
{
    return (sSqlManager::Get_Seek(1) & 0x400) != 0;
}

}

// With PhaseAll set the call does every step, runs its own transaction and reports errors itself.
// With separate phase bits it does just those parts, opens no transaction and passes write errors
// on as exceptions. The controls list is filled by reference, so a caller handling such an
// exception can still mark the fields modified again.
int sDialog::UpdateRecord(sDialogDoc* document, std::vector<QPointer<QWidget>>& controls,
                          std::uint32_t phase)
{
    m_options &= ~(SavedWithoutClosing | ButtonsCurrent);
    sTable* table = GetRecordset();
    if (!document || !table)
        return WriteFailed;
    sSqlManager* connection = table->sqlManager();
    // A form that shares its record runs its collecting and its triggers, but skips the procedure,
    // the write and the transaction.
    const bool embedded = SharesRecord(document);
    const bool all = phase & PhaseAll;
    // The fields' own stores (the bound editors' file rows), the triggers and the write
    // share one transaction: a failure or a refusal anywhere takes back all of it.
    std::optional<OwnTransaction> transaction;
    if (all && !embedded)
        transaction.emplace(connection, !(m_options & NoOwnTransaction));
    if (phase & (PhaseAll | PhaseCollect)) {
        // The list is taken first because it must hold the fields as they stood before the
        // collecting.
        CollectModifiedControls(controls);
        if (!UpdateData(true)) {
            // What a field stored before the refusal is taken back: it is stored again.
            transaction.reset();
            MarkModified(controls);
            return WriteNothing;
        }
        m_options |= WindowsCollected;
    }
    try {
        // A positive answer is treated as a row changed or deleted by someone else. The
        // transaction is rolled back before the message box, so no transaction of this call stays
        // open while the user reads it.
        if ((phase & (PhaseAll | PhaseCollect)) && table->ReOpenIfClosed(&m_oldRecord, false) > 0) {
            transaction.reset();
            sUtil::ErrorBox(RowChangedError, "");
            MarkModified(controls);
            return WriteFailed;
        }
        if (phase & (PhaseAll | PhaseBefore)) {
            // The result is set to the command's number, the same 113 that OnUserMsg maps to the
            // update, before the triggers run. The mask 0x02 likewise matches the update bit of
            // m_mode; the true or false after it tells the before part from the after part.
            sSqlManager::Put_Result(113);
            DoTrigger(WrkUpdate, 0x02, true, phase);
        }
        if ((phase & (PhaseAll | PhaseWrite)) && !embedded && !WriteSkipped()) {
            // The event procedure may refuse the write; the transaction goes with it.
            if (document->DoResourceProcedure(61, -1, std::to_string(m_mode).c_str()) == -2) {
                MarkModified(controls);
                return WriteNothing;
            }
            table->Edit();
            // An Update that answers false becomes an exception, so the after trigger and the
            // commit below are not reached.
            if (!table->Update())
                throw sException(8106, "");
        }
        if (phase & (PhaseAll | PhaseAfter))
            DoTrigger(WrkUpdate, 0x02, false, phase);
        // The commit stands inside the try block, so a failing commit is handled like a failing
        // write: marks restored, error reported, WriteFailed answered.
        if (transaction)
            transaction->Commit();
    } catch (CException& error) {
        // In a partial run the caller drives the phases, so it gets the exception untouched;
        // neither a message nor a mark is made here.
        if (!all)
            throw;
        transaction.reset();
        MarkModified(controls);
        if (IsRowGone(error))
            sUtil::ErrorBox(RowChangedError, "");
        else
            sUtil::ReportError(error, true, connection, false);
        return WriteFailed;
    }
    // The modified flag falls only after the commit, and the record as written becomes the
    // baseline for the next update or delete. Telling other windows is left to the callers,
    // OnUpdateCommand and OnDlgsave.
    if (phase & (PhaseAll | PhaseCommit)) {
        document->SetModifiedFlag(false);
        CopyOldRecord();
    }
    return WriteDone;
}

// Follows the phases of UpdateRecord, with a new record started before the fields are collected.
// An unmodified document gives WriteNothing at once, before the record set is touched. From AddNew
// on, a failure handled here also calls CancelUpdate to drop the started record.
int sDialog::InsertRecord(sDialogDoc* document, std::vector<QPointer<QWidget>>& controls,
                          std::uint32_t phase)
{
    m_options &= ~(SavedWithoutClosing | ButtonsCurrent);
    sTable* table = GetRecordset();
    if (!document || !table)
        return WriteFailed;
    if (!document->IsModified())
        return WriteNothing;
    sSqlManager* connection = table->sqlManager();
    const bool embedded = SharesRecord(document);
    const bool all = phase & PhaseAll;
    if (phase & (PhaseAll | PhaseCollect)) {
        // The order matters: reopen, AddNew, then UpdateData(true) further down. The fields are
        // collected into the record that AddNew starts, so an AddNew after the collecting would
        // lose the typed values. Reopening comes before the transaction, so its early returns have
        // nothing to roll back.
        CollectModifiedControls(controls);
        // A record set whose cursor was closed is opened again first; when that fails (it
        // says why) nothing is written and the typed values stay.
        try {
            if (table->ReOpenIfClosed(nullptr, false) > 0) {
                MarkModified(controls);
                return WriteFailed;
            }
        } catch (CException& error) {
            MarkModified(controls);
            sUtil::ReportError(error, true, connection, false);
            return WriteFailed;
        }
        // The new record's values go into a fresh record: the columns not typed stay NULL,
        // and an identity without a value is the server's to give.
        table->AddNew();
        sOneRecord& record = table->WriteRecord();
        for (int i = 0; i < table->getCount(); ++i)
            if (record.IsNull(i) && table->IsFieldAutoIncrement(i))
                record.SetMarks(i, 0);
    }
    // The fields' own stores, the triggers and the write share one transaction.
    std::optional<OwnTransaction> transaction;
    if (all && !embedded)
        transaction.emplace(connection, !(m_options & NoOwnTransaction));
    if (phase & (PhaseAll | PhaseCollect)) {
        if (!UpdateData(true)) {
            // Rollback first, then the started record is dropped, then the marks are restored, so
            // that the typed values are collected again on the next try.
            transaction.reset();
            table->CancelUpdate();
            MarkModified(controls);
            return WriteFailed;
        }
        m_options |= WindowsCollected;
    }
    try {
        if (phase & (PhaseAll | PhaseBefore)) {
            sSqlManager::Put_Result(112);
            DoTrigger(WrkInsert, 0x08, true, phase);
        }
        if ((phase & (PhaseAll | PhaseWrite)) && !embedded) {
            // A linked save evaluates the assignments once more right before the write.
            if (phase & PhaseLetOnly)
                DoTrigger(WrkInsert, 0x08, true, PhaseLetOnly);
            if (!WriteSkipped()) {
                if (document->DoResourceProcedure(63, -1, std::to_string(m_mode).c_str()) == -2) {
                    table->CancelUpdate();
                    MarkModified(controls);
                    return WriteNothing;
                }
                table->Update();
                std::string identity;
                // A column index below 0 means there is no identity to fetch. Otherwise the
                // server's value is put into the record here, before the after trigger runs, so
                // that the trigger finds the new row's number.
                const int column =
                    connection ? connection->GetAutoInc(identity, table, nullptr, nullptr) : -1;
                if (column >= 0 && !identity.empty() && table->IsFieldAutoIncrement(column))
                    table->WriteRecord().SetFldText(column, identity, false);
            }
        }
        if (phase & (PhaseAll | PhaseAfter))
            DoTrigger(WrkInsert, 0x08, false, phase);
        if (transaction)
            transaction->Commit();
    } catch (CException& error) {
        if (!all)
            throw;
        transaction.reset();
        table->CancelUpdate();
        MarkModified(controls);
        sUtil::ReportError(error, true, connection, false);
        return WriteFailed;
    }
    // Clearing the marks makes the written record count as unchanged. Unlike UpdateRecord, this
    // method sends the ActionAdd notice to the document's windows itself, so OnInsert does not
    // send one.
    if (phase & (PhaseAll | PhaseCommit)) {
        document->SetModifiedFlag(false);
        table->WriteRecord().ClearMarks();
        document->UpdateWindowDoc(CLaunchpadDoc::ActionAdd);
    }
    return WriteDone;
}

// Uses the same phases as UpdateRecord but collects no fields, since typed values do not matter
// for a row that goes. The closed cursor is reopened before the transaction begins. False covers
// both a failure and a refusal by the event procedure; in the second case the optional's
// destructor does the rollback.
bool sDialog::DeleteRecord(sDialogDoc* document, std::uint32_t phase)
{
    sTable* table = GetRecordset();
    if (!document || !table)
        return false;
    sSqlManager* connection = table->sqlManager();
    const bool embedded = SharesRecord(document);
    const bool all = phase & PhaseAll;
    std::optional<OwnTransaction> transaction;
    try {
        if (phase & (PhaseAll | PhaseBefore)) {
            if (table->ReOpenIfClosed(&m_oldRecord, false) > 0) {
                sUtil::ErrorBox(RowChangedError, "");
                // The fields are loaded from the record again, so the form no longer shows what
                // was typed over the changed row.
                UpdateData(false);
                return false;
            }
        }
        if (all && !embedded)
            transaction.emplace(connection, !(m_options & NoOwnTransaction));
        if (phase & (PhaseAll | PhaseBefore)) {
            sSqlManager::Put_Result(114);
            DoTrigger(WrkDelete, 0x04, true, phase);
        }
        if ((phase & (PhaseAll | PhaseWrite)) && !embedded && !WriteSkipped()) {
            // The return leaves the scope of the transaction, which undoes what the before trigger
            // did under PhaseAll.
            if (document->DoResourceProcedure(62, -1, std::to_string(m_mode).c_str()) == -2)
                return false;
            table->Delete();
        }
        if (phase & (PhaseAll | PhaseAfter)) {
            // The after part sees the values the row had.
            table->WriteRecord() = m_oldRecord;
            DoTrigger(WrkDelete, 0x04, false, phase);
        }
        if (transaction)
            transaction->Commit();
    } catch (CException& error) {
        if (!all)
            throw;
        // The rollback comes before the message, so locks are not held while the box is open.
        transaction.reset();
        if (IsRowGone(error))
            sUtil::ErrorBox(RowChangedError, "");
        else
            sUtil::ReportError(error, true, connection, false);
        return false;
    }
    return true;
}

// Insert is allowed in the update mode 0x02 as well as in the insert mode 0x08, so a shown row can
// be saved as a new one. It does not need a current row, unlike update and delete.
bool sDialog::IsInsertEnable() const
{
    CLaunchpadDoc* document = GetDocument();
    return document && (m_mode & (0x02 | 0x08)) && !(m_options & InsertDisabled)
           && !IsCommandDisabled("112") && MayUseFunction(4);
}

// Needs a current row, the 0x02 mode bit, no disabling by option or command code, and the right to
// function 5. The button, the update command and save-and-stay all ask this one test.
bool sDialog::IsUpdateEnable() const
{
    sTable* table = GetRecordset();
    return table && table->IsOnRow() && (m_mode & 0x02) && !(m_options & UpdateDisabled)
           && !IsCommandDisabled("113") && MayUseFunction(5);
}

bool sDialog::IsDeleteEnable() const
{
    sTable* table = GetRecordset();
    return table && table->IsOnRow() && (m_mode & 0x04) && !(m_options & DeleteDisabled)
           && !IsCommandDisabled("114") && MayUseFunction(6);
}

// Delete depends on its rights and the row alone, while Update and Insert also need a modified
// document. ButtonsCurrent records that the states are up to date; the write commands and
// collected edits clear it again.
void sDialog::OnUpdateDlgsave()
{
    CLaunchpadDoc* document = GetDocument();
    const bool modified = document && document->IsModified();
    if (QPushButton* button = Button(IdDelete))
        button->setEnabled(IsDeleteEnable());
    if (QPushButton* button = Button(IdUpdate))
        button->setEnabled(modified && IsUpdateEnable());
    if (QPushButton* button = Button(IdInsert))
        button->setEnabled(modified && IsInsertEnable());
    m_options |= ButtonsCurrent;
    // The form's own button line follows its commands' states.
    if (sStatusLine* line = ButtonLine())
        line->OnUpdateCmdUI(this);
}

void sDialog::ReReadTitle()
{
    CLaunchpadDoc* document = GetDocument();
    if (!document)
        return;
    // A form without a title of its own is named by its mode.
    std::string mode;
    if (!(m_options & NoOwnButtons) && document->m_title.empty())
        document->GetDefaultTitle(mode);
    document->ReReadTitle(nullptr, mode.empty() ? nullptr : mode.c_str(), false);
}

// The result reaches someone only when a modal loop is running. A form with a window document goes
// through ShowWindowFrame instead of being closed. Otherwise the close is queued, so the command
// that called this returns before its frame can be destroyed, and the QPointer covers a frame that
// is gone by then.
void sDialog::CloseDialog(int result)
{
    CLaunchpadDoc* document = GetDocument();
    CMDIChildWnd* frame = document ? document->GetFrame() : nullptr;
    if (!frame)
        return;
    if (CRuntimeFrame* runtime = CRuntimeFrame::Of(frame); runtime && runtime->IsModalLoopRunning()) {
        runtime->EndModalLoop(result);
        return;
    }
    if (auto* dialog = GetDialogDoc(); dialog && dialog->GetWindowDoc()) {
        dialog->ShowWindowFrame(true, false);
        return;
    }
    QMetaObject::invokeMethod(frame, [guarded = QPointer<CMDIChildWnd>(frame)] {
        if (guarded)
            guarded->close();
    }, Qt::QueuedConnection);
}

// The guard bit stops the command from being entered again while it runs, for example from a
// message box or a script. Each command passes a bit of its own: 0x1 here, 0x2 for update, 0x4 for
// delete and 0x10 for cancel.
void sDialog::OnInsert()
{
    const forms::CommandGuard guard(m_guard, 0x1);
    if (!guard.Entered())
        return;
    m_options &= ~(SavedWithoutClosing | ButtonsCurrent);
    // Every way of writing asks the same rights as the buttons.
    if (!IsInsertEnable())
        return;
    sDialogDoc* document = GetDialogDoc();
    // Only WriteFailed keeps the form as it is; any other answer goes on to closing or to the next
    // record.
    if (InsertLinkDialog(document) == WriteFailed)
        return;
    // A save asked through OnViewMessage neither closes the form nor moves the focus; the asker
    // decides what follows.
    if (m_options & OutsideSave)
        return;
    if (!(s_global_options & KeepOpen) || (m_options & AlwaysClose)) {
        CloseDialog(IdInsert);
        return;
    }
    // Kept open: the next record can be typed.
    m_options |= SavedWithoutClosing;
    if (document)
        ReReadTitle();
    if (m_firstFocus)
        if (QWidget* first = ui::DialogItem(*m_client, static_cast<int>(m_firstFocus)))
            first->setFocus(Qt::OtherFocusReason);
}

// Unlike OnDlgsave, this goes on when nothing was modified: the flag is read before the save,
// since the save clears it, then handed to UpdateLinkDialog and used to decide on the ActionEdit
// notice. An unmodified form can thus still be closed by the Update button.
void sDialog::OnUpdateCommand()
{
    const forms::CommandGuard guard(m_guard, 0x2);
    if (!guard.Entered())
        return;
    m_options &= ~(SavedWithoutClosing | ButtonsCurrent);
    if (!IsUpdateEnable())
        return;
    sDialogDoc* document = GetDialogDoc();
    if (!document)
        return;
    const bool modified = document->IsModified();
    if (!UpdateLinkDialog(modified, document))
        return;
    if (modified)
        document->UpdateWindowDoc(CLaunchpadDoc::ActionEdit);
    if (m_options & OutsideSave)
        return;
    if (!(s_global_options & KeepOpen) || (m_options & AlwaysClose)) {
        CloseDialog(IdUpdate);
        return;
    }
    m_options |= SavedWithoutClosing;
    ReReadTitle();
    OnUpdateDlgsave();
}

void sDialog::OnDelete()
{
    const forms::CommandGuard guard(m_guard, 0x4);
    if (!guard.Entered())
        return;
    m_options &= ~ButtonsCurrent;
    if (!IsDeleteEnable())
        return;
    sDialogDoc* document = GetDialogDoc();
    if (!document)
        return;
    std::string title = document->GetTitle();
    std::string defaultTitle;
    document->GetDefaultTitle(defaultTitle);
    // The question names the record without the mode's wording. With a default title of "Edit: "
    // and a title of "Edit: Smith", at is 0 and "Smith" remains. Text before the match is dropped
    // too, and without a match the whole title is used.
    if (!defaultTitle.empty())
        if (const std::size_t at = title.find(defaultTitle); at != std::string::npos)
            title = title.substr(at + defaultTitle.size());
    const std::string question = forms::String(119) + title;
    if (ui::AppMessageBox(question, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    if (!DeleteLinkDialog(document))
        return;
    document->UpdateWindowDoc(CLaunchpadDoc::ActionDelete);
    document->SetModifiedFlag(false);
    // After a delete the form moves to another row, and cancels when there is none. OnMove may
    // destroy the form, hence the QPointer test before OnCancel. OnCancel can still run inside
    // this command because it passes a different guard bit.
    if ((s_global_options & KeepOpen) || (m_options & Navigation)) {
        QPointer<sDialog> self(this);
        if (!OnMove(MoveAfterDelete) && self)
            OnCancel();
        return;
    }
    CloseDialog(IdDelete);
}

void sDialog::OnCancel()
{
    const forms::CommandGuard guard(m_guard, 0x10);
    if (!guard.Entered())
        return;
    // The Cancel text of an OK dialog runs first; its answer does not stop the cancel.
    QPointer<sDialog> self(this);
    // The script run here may destroy the form, so no member is touched until self has been
    // tested.
    OnCloseBrowser(512, ViewArg());
    if (!self)
        return;
    CLaunchpadDoc* document = GetDocument();
    CMDIChildWnd* frame = document ? document->GetFrame() : nullptr;
    if (!frame)
        return;
    // In a modal loop the frame is not closed through close(), so CanCloseFrame has to be asked
    // here; a refusal keeps the loop running.
    if (CRuntimeFrame* runtime = CRuntimeFrame::Of(frame); runtime && runtime->IsModalLoopRunning()) {
        if (document->CanCloseFrame(frame))
            runtime->EndModalLoop(IdCancel);
        return;
    }
    QMetaObject::invokeMethod(frame, [guarded = QPointer<CMDIChildWnd>(frame)] {
        if (guarded)
            guarded->close();
    }, Qt::QueuedConnection);
}

// Saves and stays, or moves to the next row. The title is read again and the windows are told
// before the move, while the saved row is still the current one. When moving, the button states
// are not refreshed here.
void sDialog::OnDlgsave(bool moveOn)
{
    sDialogDoc* document = GetDialogDoc();
    if (!document || !document->IsModified())
        return;
    // Save and stay writes only where the Update button may.
    if (!IsUpdateEnable())
        return;
    if (!UpdateLinkDialog(true, document))
        return;
    ReReadTitle();
    document->UpdateWindowDoc(CLaunchpadDoc::ActionEdit);
    m_options |= SavedWithoutClosing;
    if (moveOn) {
        OnMove(MoveNext);
        return;
    }
    OnUpdateDlgsave();
}

// A field is editable only if no condition forbids it. Modes 0x01 and 0x04 lock the fields, and
// 0x10 does so unless the form is embedded. Links with a non-zero m_state are left as they are.
// The right to update counts only for 0x02 without 0x08: in mode 0x0A it is not asked.
void sDialog::ApplyEditable()
{
    CLaunchpadDoc* document = GetDocument();
    const bool embedded = document && document->IsEmbedded();
    // Without the right to update, the fields of an update stay read-only.
    const bool updateRight = !(m_mode & 0x02) || (m_mode & 0x08) || MayUseFunction(5);
    for (const auto& link : m_links) {
        if (!link || !link->m_control || link->m_state != 0)
            continue;
        const bool editable = !((link->m_options & sLinkView::ReadOnlyOnUpdate) && (m_mode & 0x02))
                              && !(link->m_options & (0x1 | 0x8 | 0x10)) && !(m_mode & 0x04)
                              && !((m_mode & 0x10) && !embedded) && !(m_mode & 0x01)
                              && updateRight;
        // A field editor switches its own editing (it stays readable and scrollable).
        if (auto* field = dynamic_cast<controls::ShowCodeTarget*>(link->m_control.data()))
            field->OnShowCode(editable ? 1 : 0, controls::UM_SHOWCODE);
        else if (auto* edit = qobject_cast<QLineEdit*>(link->m_control.data()))
            edit->setReadOnly(!editable);
        else
            link->m_control->setEnabled(editable);
    }
}

// Takes the mode from the document's action, then sets editability, button texts and the default
// button. False means there is no document, and Refresh stops on it.
bool sDialog::SetDefaultButton()
{
    m_options &= ~0x1F0000u;
    CLaunchpadDoc* document = GetDocument();
    if (!document)
        return false;
    // The bits that are not part of the mode are taken off: an action of 0x8042 gives mode 0x02.
    // The buttons are hidden only when the mode changes, and those that fit the new one are shown
    // again below.
    const std::uint32_t action = document->m_action & ~(0x8000u | 0x100u | 0x80u | 0x40u);
    if (m_mode != action) {
        m_mode = action;
        for (int id : {IdOk, IdCancel, IdInsert, IdUpdate, IdDelete, IdClose})
            if (QPushButton* button = Button(id))
                button->hide();
    }
    ApplyEditable();
    sSqlManager::Put_Result(static_cast<std::int32_t>(m_mode));
    m_defaultButton = 0;
    if (m_options & NoOwnButtons)
        return true;
    std::uint32_t working = m_mode;
    if (m_options & 0x10)
        working = (m_mode & 0x20) ? 0x20 : 0x20;
    // The caption text is cut at its commas into at most four items. An empty item or "~" leaves
    // the button's present text: "A,,~,D" sets the first and the fourth and keeps the two between.
    // A trailing comma yields an empty last item.
    const std::string captions = forms::String(working & 0x20 ? 1043 : 1042);
    std::vector<std::string> items;
    std::size_t start = 0;
    while (start <= captions.size() && items.size() < 4) {
        const std::size_t comma = captions.find(',', start);
        items.push_back(captions.substr(start, comma == std::string::npos ? std::string::npos
                                                                          : comma - start));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    auto show = [&](int id, std::size_t item) {
        QPushButton* button = Button(id);
        if (!button)
            return;
        if (item < items.size() && !items[item].empty() && items[item] != "~")
            button->setText(ui::ToQString(items[item]));
        button->adjustSize();
        button->show();
    };
    if (working & (0x02 | 0x08 | 0x04 | 0x10)) {
        // The loop relies on the ids from IdInsert to IdClose being consecutive, as the distance
        // from IdInsert is the caption's index.
        for (int id = IdInsert; id <= IdClose; ++id)
            show(id, static_cast<std::size_t>(id - IdInsert));
        // The first permitted action wins, in the order insert, update, delete, close. Mode 0x0A
        // makes Insert the default, or Update when InsertDisabled is set.
        if ((working & 0x08) && !(m_options & InsertDisabled))
            m_defaultButton = IdInsert;
        else if ((working & 0x02) && !(m_options & UpdateDisabled))
            m_defaultButton = IdUpdate;
        else if ((working & 0x04) && !(m_options & DeleteDisabled))
            m_defaultButton = IdDelete;
        else if (working & 0x10)
            m_defaultButton = IdClose;
        if (working & 0x10)
            for (int id = IdInsert; id < IdClose; ++id)
                if (QPushButton* button = Button(id))
                    button->setEnabled(false);
    } else if (working & 0x20) {
        show(IdOk, 0);
        show(IdCancel, 1);
        m_defaultButton = IdOk;
    }
    for (int id : {IdOk, IdCancel, IdInsert, IdUpdate, IdDelete, IdClose})
        if (QPushButton* button = Button(id))
            button->setDefault(id == m_defaultButton);
    return true;
}

// Sets the form up for the document's present action. Scripts run at several points and may
// destroy the form, so self is tested after each of them. The order of loading the fields,
// clearing the marks and dropping the modified flag lets whatever changes afterwards count as a
// real edit.
void sDialog::Refresh(std::int32_t hint, bool events)
{
    m_mode &= ~0x8000u;
    CLaunchpadDoc* document = GetDocument();
    sTable* table = GetRecordset();
    if (!document)
        return;
    // The document's events of a new mode: 57 before the fields are set up, 2071 once the
    // old record is copied; 4 from either cancels the refresh.
    events = events && !((document->m_action | static_cast<std::uint32_t>(hint)) & 0x40);
    QPointer<sDialog> self(this);
    if (events && document->DoResourceProcedure(57, -1, std::to_string(m_mode).c_str()) == 4) {
        if (self)
            document->SetBitAction(CLaunchpadDoc::ActionClosed);
        return;
    }
    if (!self)
        return;
    // While FormBuilt is clear, OnUpdate starts no further Refresh and collects no windows, so a
    // notice sent by the events or the loading cannot re-enter this half-done state.
    ClrEmbeddedOptions(FormBuilt);
    if (!SetDefaultButton())
        return;
    const std::uint32_t mode = m_mode;
    if (mode & (0x02 | 0x04 | 0x40))
        CopyOldRecord();
    if (events) {
        // The mode is 0 while the event runs and the windows load.
        m_mode = 0;
        const int answer = document->DoResourceProcedure(2071, -1, std::to_string(mode).c_str());
        if (!self)
            return;
        if (answer == 4) {
            m_mode = mode;
            document->SetBitAction(CLaunchpadDoc::ActionClosed);
            return;
        }
    }
    UpdateData(false);
    m_mode = mode;
    // Must come before DoInitSQL: the dirty test after it recognises what INIT set only because
    // the marks are clear. A shared record is left alone, since its marks belong to the other form
    // as well.
    if (table && !SharesRecord(document))
        table->WriteRecord().ClearMarks();
    document->SetModifiedFlag(false);
    // The defaults of a new record count as its first edit.
    if (mode & 0x08)
        for (const auto& link : m_links)
            if (auto* field = link ? dynamic_cast<sFieldExchange*>(link->m_control.data()) : nullptr;
                field && field->GetModify())
                document->SetModifiedFlag(true);
    SetEmbeddedOptions(FormBuilt);
    const int tab = DoTabSQL(-1);
    // The answers -2 and -4 end the refresh here, before the INIT text, the button states and the
    // title.
    if (!self || tab == -2 || tab == -4)
        return;
    if (!(mode & 0x40) && (mode & (0x08 | 0x20))) {
        // The INIT text fills the new record; what it set is the record's first edit.
        DoInitSQL();
        if (!self)
            return;
        if (table && !SharesRecord(document) && table->WriteRecord().IsAnyDirty()) {
            // With InitNotModified the values INIT set are shown but do not count as an edit.
            // UpdateData(false) is needed again because the fields were loaded before INIT ran.
            document->SetModifiedFlag(!(m_options & InitNotModified));
            UpdateData(false);
        }
    }
    OnUpdateDlgsave();
    // The title shows the record's values.
    if (!(m_options & NoOwnButtons))
        ReReadTitle();
}

void sDialog::OnUpdate(QWidget* sender, std::int32_t hint, const UpdateObject& object)
{
    // Bit 0x1 is ignored. Hint 0x3 leaves 0x2, a mode bit, and leads to Refresh; hint 0x100
    // reloads the fields without changing the mode; hint 0x1 leaves nothing and goes to the base
    // class unchanged.
    const std::int32_t bits = hint & ~0x1;
    if (!(bits & (0x7E | 0x80))) {
        if (bits & 0x10100) {
            UpdateData(false);
            return;
        }
        if (bits & HINT_SAVE_EDITS) {
            // Collect (the flag set) or load (clear) the windows, once per change.
            bool* flag = object.GetFlag();
            if (!flag)
                return;
            // WindowsCollected keeps a second notice from collecting the same edits again. If a
            // field refuses, the flag is set to false, which tells the sender that the edits were
            // not taken.
            if (*flag) {
                if (!GetDocument() || !(GetEmbeddedOptions() & FormBuilt))
                    return;
                if (!(m_options & WindowsCollected)) {
                    if (UpdateData(true))
                        m_options |= WindowsCollected;
                    else
                        *flag = false;
                }
            } else if (UpdateData(false)) {
                m_options |= WindowsCollected;
                *flag = true;
            }
            m_options &= ~ButtonsCurrent;
            return;
        }
        sFormView::OnUpdate(sender, hint, object);
        return;
    }
    if (GetEmbeddedOptions() & FormBuilt)
        Refresh(bits);
}

// The numbered commands answer their own code to say they were handled, whether or not the command
// did anything. Other codes go to DialogUserMsg first, then to the VC_CAN_SAVE question, and last
// to the base class.
std::intptr_t sDialog::OnUserMsg(std::int32_t code, const ViewArg& argument)
{
    switch (code) {
    case 10:
        OnOK();
        return code;
    case 112:
        OnInsert();
        return code;
    case 113:
        OnUpdateCommand();
        return code;
    case 114:
        OnDelete();
        return code;
    default:
        break;
    }
    if (std::intptr_t answer = 0; DialogUserMsg(code, argument, answer))
        return answer;
    if (code == VC_CAN_SAVE) {
        const std::uint32_t mode = m_mode;
        if (((mode & 0x02) && IsUpdateEnable()) || ((mode & 0x08) && IsInsertEnable()))
            return VC_CAN_SAVE;
        return 0;
    }
    return sFormView::OnUserMsg(code, argument);
}

std::intptr_t sDialog::OnViewMessage(std::uint32_t message, std::int32_t code,
                                     const ViewArg& argument)
{
    if (message == UM_VIEW_NOTICE)
        return OnCloseBrowser(code, argument);
    if (message == UM_SET_MODIFY_ITEM)
        return OnSetModifyItem();
    if (message != UM_DIALOG_SAVE)
        return sFormView::OnViewMessage(message, code, argument);
    // OutsideSave holds for this call alone. The local object clears it on every way out,
    // including an exception; left set, it would keep the form's own buttons from closing it.
    m_options |= OutsideSave;
    struct Clear
    {
        std::uint32_t& options;
        ~Clear() { options &= ~static_cast<std::uint32_t>(OutsideSave); }
    } clear{m_options};
    if (m_mode & (0x02 | 0x08)) {
        if (OnUserMsg(VC_CAN_SAVE, ViewArg::OfNumber(m_mode)) == VC_CAN_SAVE) {
            // Update comes first, so mode 0x0A saves the row as an update even though Insert is
            // its default button.
            if (m_mode & 0x02)
                OnUpdateCommand();
            else
                OnInsert();
        }
    } else if (m_mode & 0x10) {
        // Mode 0x10 writes nothing here; the fields are just collected, and a refusal is answered
        // with -1.
        if (!UpdateData(true))
            return -1;
    } else if (m_mode & 0x20) {
        OnOK();
    }
    return UM_DIALOG_SAVE;
}
