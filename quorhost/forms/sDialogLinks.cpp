// The dialog form's saves together with its linked dialogs (every record written in one
// transaction, or none), the OK command of an OK dialog, navigation over the record set and
// the room its command buttons take.
#include "forms/sDialog.h"

#include "CommandGuard_p.h"
#include "forms/FieldExchange.h"

#include <except/CException.h>
#include <interpreter/sCharToRect.h>
#include <interpreter/sException.h>
#include <interpreter/sSqlManager.h>
#include <interpreter/sStatement.h>
#include <interpreter/sTable.h>
#include <interpreter/sUtil.h>
#include <odbc/Savepoint.h>
#include <frame/CLaunchpadFrameApp.h>
#include <frame/CMenuItemData.h>
#include <shell/CRuntimeFrame.h>
#include <shell/ViewProtocol.h>
#include <shell/sDialogDoc.h>

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>

#include <algorithm>
#include <functional>
#include <optional>

namespace {

// The interpreter's code of a linked save that failed.
constexpr int LinkedSaveFailed = 8009;

// A document already in the list keeps its place, even when a later call asks for the other end.
template <class List>
void AddOnce(List& list, CLaunchpadDoc* document, bool atStart)
{
    if (!document || std::find(list.begin(), list.end(), document) != list.end())
        return;
    if (atStart)
        list.insert(list.begin(), document);
    else
        list.push_back(document);
}

// Unmodified documents are left out, and the order of the calls becomes the order of saving.
void AddModified(std::vector<QPointer<CLaunchpadDoc>>& documents, CLaunchpadDoc* document)
{
    if (document && document->IsModified()
        && std::find(documents.begin(), documents.end(), document) == documents.end())
        documents.push_back(document);
}

// SaveLinked takes these in order and finishes a phase for all dialogs before the next begins, so
// no dialog writes until every one has passed PhaseBefore.
constexpr std::uint32_t LinkedPhases[] = {sDialog::PhaseCollect, sDialog::PhaseBefore,
                                          sDialog::PhaseWrite, sDialog::PhaseAfter,
                                          sDialog::PhaseCommit};

}

// One set of options serves all dialogs. StepByEnter and KeepOpen start off and are toggled by
// commands 3826 and 3841 in OnWindowCommand.
std::uint32_t sDialog::s_global_options = 0;

// Null comes back both for no document and for one whose first view is not a dialog, so callers
// test a single result.
sDialog* sDialog::DialogOf(CLaunchpadDoc* document)
{
    return document ? dynamic_cast<sDialog*>(document->GetFirstView()) : nullptr;
}

void sDialog::LinkDocForEdit(std::uint32_t& state, CLaunchpadDoc* linked, std::uint32_t flags)
{
    if ((flags & LinkNone) || !linked)
        return;
    // Bit 0x100 in the caller's state records that the own document is in the lists. It has to go
    // in first, because linked documents are placed before or after it.
    if (!(state & 0x100)) {
        CLaunchpadDoc* own = GetDocument();
        AddOnce(m_insertList, own, false);
        AddOnce(m_updateList, own, false);
        AddOnce(m_deleteList, own, false);
        state |= 0x100;
    }
    // Rights are only taken away: what is disabled here becomes disabled in the linked dialog, and
    // nothing disabled there is enabled.
    if (!(flags & LinkOwnOptions))
        if (sDialog* dialog = DialogOf(linked))
            dialog->m_options |= m_options & (InsertDisabled | UpdateDisabled | DeleteDisabled);
    // By default linked records are written after the dialog's own and deleted before it.
    AddOnce(m_updateList, linked, (flags & LinkUpdateFirst) != 0);
    // With the own document O and default flags, linking A and then B gives O, A, B for inserts
    // and updates, and B, A, O for deletes.
    AddOnce(m_insertList, linked, (flags & LinkInsertFirst) != 0);
    AddOnce(m_deleteList, linked, !(flags & LinkDeleteLast));
}

void sDialog::UndoLinkedSave(CException& error,
                             const std::vector<QPointer<CLaunchpadDoc>>& documents,
                             const std::vector<QPointer<QWidget>>& controls)
{
    sTable* table = GetRecordset();
    sSqlManager* connection = table ? table->sqlManager() : nullptr;
    // Only a transaction this save began is rolled back. One belonging to the caller stays open
    // for the caller to end.
    if (m_linkedTransaction && connection && connection->IsTransactionPending()) {
        try {
            connection->Rollback();
        } catch (const CException&) {
            // The link may be gone; the server has ended the transaction then.
        }
    }
    m_linkedTransaction = false;
    // The documents count as modified again whatever a finished phase did to their flags, so the
    // user's edits can be saved anew. A document that is gone by now has a null pointer and is
    // skipped.
    for (const QPointer<CLaunchpadDoc>& document : documents)
        if (document)
            document->SetModifiedFlag(true);
    MarkModified(controls);
    // A step that failed has said why already: the failure is said once.
    const auto* script = dynamic_cast<const sException*>(&error);
    // The message is held back only if the error is the general linked failure and the connection
    // has already dealt with an operator error. Anything else is reported here.
    if (!(script && script->m_code == LinkedSaveFailed && connection
          && connection->IsProcessedOperatorError()))
        sUtil::ReportError(error, true, connection, false);
}

// The step runs once per dialog and phase, and a false answer becomes an exception. The callers
// catch it and hand it to UndoLinkedSave, which still needs m_linkedTransaction as it was set
// here.
void sDialog::SaveLinked(const std::vector<QPointer<CLaunchpadDoc>>& documents, bool letAgain,
                         const LinkedStep& step)
{
    sSqlManager* connection = GetRecordset() ? GetRecordset()->sqlManager() : nullptr;
    // Inside a transaction of the caller's (a script's) a failed save takes back what it
    // wrote, or where it cannot the transaction is lost and its commit fails and says so:
    // the records of the dialogs written before the failing one never land with it.
    std::optional<odbc::Savepoint> held;
    for (const std::uint32_t phase : LinkedPhases) {
        // The fields' own stores, the before parts, the writes and the after parts of every
        // dialog share one transaction.
        if (phase == PhaseCollect) {
            m_linkedTransaction = BeginOwnTransaction();
            // No transaction was begun here, yet one is pending: it is the caller's, and a
            // savepoint inside it guards this save.
            if (!m_linkedTransaction && connection && connection->IsTransactionPending())
                held.emplace(*connection);
        }
        // PhaseLetOnly joins the write phase alone, and only for inserts, which pass letAgain as
        // true.
        const std::uint32_t bits = phase == PhaseWrite && letAgain ? phase | PhaseLetOnly : phase;
        for (const QPointer<CLaunchpadDoc>& linked : documents) {
            sDialog* dialog = DialogOf(linked);
            // A refused value or a refusing event procedure fails the whole save, as a
            // failure does: no record is written when one of them is not.
            if (!dialog || !step(*dialog, dynamic_cast<sDialogDoc*>(linked.data()), bits))
                sSqlManager::ThrowException(LinkedSaveFailed,
                                            linked ? linked->GetTitle().c_str() : "");
        }
    }
    // Release comes after the last phase has succeeded. An exception before this point destroys
    // the savepoint unreleased.
    if (held)
        held->Release();
    // The pending check is repeated because a step may have ended the transaction itself; there
    // would be nothing left to commit.
    if (m_linkedTransaction && connection && connection->IsTransactionPending())
        connection->CommitTrans();
    m_linkedTransaction = false;
}

int sDialog::InsertLinkDialog(sDialogDoc* document)
{
    std::vector<QPointer<QWidget>> controls;
    // Without linked dialogs the record goes through all phases in one call, and the answer is
    // InsertRecord's own.
    if (m_insertList.empty())
        return InsertRecord(document, controls, PhaseAll);
    // Only dialogs with something to save take part; every one of them must save.
    std::vector<QPointer<CLaunchpadDoc>> modified;
    for (const QPointer<CLaunchpadDoc>& linked : m_insertList)
        if (DialogOf(linked))
            AddModified(modified, linked);
    try {
        // The controls gathered by all dialogs share one list, so that a failure in a later dialog
        // can mark those of the earlier ones as modified too.
        SaveLinked(modified, true, [&controls](sDialog& dialog, sDialogDoc* linked, std::uint32_t phase) {
            return dialog.InsertRecord(linked, controls, phase) == WriteDone;
        });
    } catch (CException& error) {
        UndoLinkedSave(error, modified, controls);
        return WriteFailed;
    }
    return 0;
}

bool sDialog::UpdateLinkDialog(bool save, sDialogDoc* document)
{
    std::vector<QPointer<QWidget>> controls;
    // With no linked dialogs and save false, nothing is written and the answer is true.
    if (m_updateList.empty())
        return !save || UpdateRecord(document, controls, PhaseAll) == WriteDone;
    // The document passed in need not be in the update list, so its modified state is remembered
    // separately and put back after a failure.
    const bool wasModified = document && document->IsModified();
    std::vector<QPointer<CLaunchpadDoc>> modified;
    for (const QPointer<CLaunchpadDoc>& linked : m_updateList)
        if (DialogOf(linked))
            AddModified(modified, linked);
    try {
        SaveLinked(modified, false, [&controls](sDialog& dialog, sDialogDoc* linked, std::uint32_t phase) {
            return dialog.UpdateRecord(linked, controls, phase) == WriteDone;
        });
    } catch (CException& error) {
        UndoLinkedSave(error, modified, controls);
        if (wasModified && document)
            document->SetModifiedFlag(true);
        return false;
    }
    return true;
}

bool sDialog::DeleteLinkDialog(sDialogDoc* document)
{
    if (m_deleteList.empty())
        return DeleteRecord(document, PhaseAll);
    // Unlike inserts and updates, a delete takes every linked dialog, edited or not.
    std::vector<QPointer<CLaunchpadDoc>> deleting;
    for (const QPointer<CLaunchpadDoc>& linked : m_deleteList)
        if (DialogOf(linked))
            deleting.push_back(linked);
    try {
        SaveLinked(deleting, false, [](sDialog& dialog, sDialogDoc* linked, std::uint32_t phase) {
            return dialog.DeleteRecord(linked, phase);
        });
    } catch (CException& error) {
        // The empty lists mean that a failed delete marks no document or control as modified.
        UndoLinkedSave(error, {}, {});
        return false;
    }
    return true;
}

void sDialog::OnOK()
{
    // The guard holds bit 0x2 while the command runs, so an OK arriving in the meantime returns at
    // once.
    const forms::CommandGuard guard(m_guard, 0x2);
    if (!guard.Entered())
        return;
    m_options &= ~(SavedWithoutClosing | ButtonsCurrent);
    QPushButton* ok = Button(IdOk);
    CLaunchpadDoc* document = GetDocument();
    if (!ok || ok->isHidden() || !document)
        return;
    // Outside an OK dialog, mode bit 0x20, nothing is exchanged or closed. At most the modified
    // flag is cleared.
    if (!(m_mode & 0x20)) {
        if (!(m_options & NoOwnButtons))
            document->SetModifiedFlag(false);
        return;
    }
    sTable* table = GetRecordset();
    sSqlManager* connection = table ? table->sqlManager() : nullptr;
    sSqlManager::Put_Result(10);
    if (!UpdateData(true))
        return;
    int result = IdOk;
    bool began = false;
    try {
        // The before part of the trigger runs ahead of the own transaction; the after part runs
        // inside it.
        DoTrigger(WrkUpdate, m_mode, true, PhaseAll);
        began = BeginOwnTransaction();
        DoTrigger(WrkUpdate, m_mode, false, PhaseAll);
    } catch (CException& error) {
        // A script's return with a value confirms the dialog.
        const auto* script = dynamic_cast<const sException*>(&error);
        // Code -99 continues to the commit and the closing below, with -99 as the dialog's result
        // instead of IdOk.
        if (script && script->m_code == -99) {
            result = -99;
        } else {
            // Other errors take back the own transaction, are reported and leave the dialog open
            // with its document's modified flag as it was.
            if (began && connection && connection->IsTransactionPending())
                connection->Rollback();
            sUtil::ReportError(error, true, connection, false);
            return;
        }
    }
    document->SetModifiedFlag(false);
    if (began && connection && connection->IsTransactionPending())
        connection->CommitTrans();
    if (CLaunchpadDoc* parent = document->GetParentDoc()) {
        std::string filter = m_triggers[WrkQbe];
        // Blanks and line ends are trimmed from both ends, so "  1 = 1 \r\n" becomes "1 = 1" and
        // matches the test below. The comparison is exact: "1=1" would count as a real condition.
        while (!filter.empty() && static_cast<unsigned char>(filter.back()) <= ' ')
            filter.pop_back();
        filter.erase(0, filter.find_first_not_of(" \t\r\n"));
        sTable* parentTable = parent->GetsTable();
        // An empty or always true condition sets an action on the parent instead of replacing its
        // filter.
        if (filter.empty() || filter == "1 = 1") {
            parent->SetAction(0x80);
        } else if (!(sSqlManager::Get_Seek(0) & 0x8000) && parentTable && table) {
            // The dialog's values reach the condition as quoted literals.
            sStatement condition(filter.c_str(), table, 0);
            condition + *table->GetFields();
            parentTable->m_strFilter = condition.getString();
            parent->UpdateAllViews(nullptr, 0x20);
        }
    }
    CloseDialog(result);
}

// Answers -1 when there is no open browser to move, and OnMove then moves the dialog's own table.
// 0 means the move is over without a row to show, 1 that the dialog stands on a row.
int sDialog::MoveParentRow(int command)
{
    sDialogDoc* dialog = GetDialogDoc();
    CLaunchpadDoc* parent = dialog ? dialog->GetWindowDoc() : nullptr;
    if (!parent || !parent->IsOpen())
        return -1;
    sFormView* browser = parent->GetActiveView();
    if (!browser)
        return -1;
    // The calls below may destroy this dialog, so the pointer is checked after them before a
    // member is touched.
    QPointer<sDialog> self(this);
    // The browser returns the message's own number when it has moved. Any other answer means it
    // could not, and the branch records which end was reached.
    if (browser->OnUserMsg(VC_MOVE_ROW, ViewArg::OfNumber(command)) != VC_MOVE_ROW) {
        if (!self)
            return 0;
        switch (command) {
        case MoveFirst:
            m_options = (m_options | AtFirst | NoPrevious) & ~(AtLast | NoNext);
            break;
        case MoveLast:
            m_options = (m_options | AtLast | NoNext) & ~(AtFirst | NoPrevious);
            break;
        // Being unable to go on only adds NoNext; the other limits stay, since the dialog has not
        // left its row.
        case MoveNext:
            m_options |= NoNext;
            break;
        case MovePrevious:
            m_options |= NoPrevious;
            break;
        default:
            m_options |= Limits;
            CloseDialog(IdClose);
            return 0;
        }
        sTable* table = GetRecordset();
        return table && table->IsOnRow() ? 1 : 0;
    }
    if (!self)
        return 0;
    // The browser did move, so earlier limits no longer hold. The condition for its new row is
    // then built and the dialog's record read again by it.
    m_options &= ~Limits;
    std::string where;
    parent->BuildWhereForDialog(nullptr, &where, GetRecordset());
    if (!self)
        return 0;
    const bool read = dialog->ReQuest(where, m_mode) != 0;
    if (!self)
        return 0;
    sTable* table = GetRecordset();
    if (!read || !table || !table->IsOnRow()) {
        m_options |= Limits;
        CloseDialog(IdClose);
        return 0;
    }
    return 1;
}

int sDialog::OnMove(int command)
{
    CLaunchpadDoc* document = GetDocument();
    sTable* table = GetRecordset();
    if (!document || !table || (m_mode & 0x8000) || (document->m_action & CLaunchpadDoc::ActionClosed))
        return 0;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The destructor gives back the cursor on each of the many returns below and on an exception.
    struct Restore
    {
        ~Restore() { QApplication::restoreOverrideCursor(); }
    } restore;
    QPointer<sDialog> self(this);
    // The event procedure can stop the move by answering -2. It may also close the dialog, hence
    // the check of self.
    if (document->DoResourceProcedure(4, -1, std::to_string(m_mode).c_str()) == -2 || !self)
        return 0;
    if (!(m_options & Navigation) && !(s_global_options & KeepOpen))
        return 0;
    // An update is saved and the move then continues. A pending insert or delete takes the place
    // of the move, which ends there.
    if (document->IsModified()) {
        // The edit is saved first, with the rights every save asks.
        if (m_mode & 0x02) {
            if (!IsUpdateEnable() || !UpdateLinkDialog(true, GetDialogDoc()))
                return 0;
            GetDialogDoc()->UpdateWindowDoc(CLaunchpadDoc::ActionEdit);
        } else if (m_mode & 0x08) {
            OnInsert();
            return 0;
        } else if (m_mode & 0x04) {
            OnDelete();
            return 0;
        }
    }
    // Here the answer 4 closes the dialog instead of moving it.
    if (document->DoResourceProcedure(56, -1, std::to_string(m_mode).c_str()) == 4 || !self) {
        if (self) {
            m_options |= Limits;
            CloseDialog(IdClose);
        }
        return 0;
    }
    // A dialog showing a row of a browser moves the browser's current row and shows the
    // row it moved to; where the browser cannot move, the dialog stays on its row.
    if (const int moved = MoveParentRow(command); moved >= 0)
        return moved;
    try {
        switch (command) {
        case MoveFirst:
            table->MoveFirstEx();
            m_options = (m_options | AtFirst | NoPrevious) & ~(AtLast | NoNext);
            break;
        case MoveLast:
            table->MoveLastEx();
            m_options = (m_options | AtLast | NoNext) & ~(AtFirst | NoPrevious);
            break;
        // Stepping back from the first row lands on no row, so the table returns to the first one
        // and the limits say that nothing comes before it.
        case MovePrevious:
            --*table;
            if (!table->IsOnRow()) {
                table->MoveFirstEx();
                m_options = (m_options | AtFirst | NoPrevious) & ~(AtLast | NoNext);
            } else {
                m_options &= ~Limits;
            }
            break;
        default:
            ++*table;
            m_options &= ~Limits;
            if (!table->IsOnRow()) {
                // Past the last row the dialog has nothing more to show.
                m_options |= Limits;
                CloseDialog(IdClose);
                return 0;
            }
            break;
        }
    } catch (CException& error) {
        sUtil::ReportError(error, true, table->sqlManager(), false);
        return 0;
    }
    // After a move to the first or last row, standing on no row means there is nothing to show,
    // and the dialog closes.
    if (!table->IsOnRow()) {
        m_options |= Limits;
        CloseDialog(IdClose);
        return 0;
    }
    // The limits are kept aside and set again, so they hold whatever Refresh does to the options.
    const std::uint32_t limits = m_options & Limits;
    Refresh(static_cast<std::int32_t>(m_mode));
    m_options |= limits;
    return 1;
}

// With okSpace the answer is a height, for the OK button's row; without it a width, for a column
// of command buttons. 0 means no room is needed.
int sDialog::OnGetDlgSpace(bool okSpace, int yLimit) const
{
    if (m_options & NoOwnButtons)
        return 0;
    const int cell = sCharToRect::m_size.cy;
    if (okSpace) {
        const QPushButton* ok = Button(IdOk);
        return (m_mode & 0x20) && ok ? ok->height() + cell : 0;
    }
    if (m_mode & 0x20)
        return 0;
    const QPushButton* close = Button(IdClose);
    if (!close)
        return 0;
    // bottom() is the last pixel inside, hence the 1. A button at 100 with height 24 ends at 124;
    // with a cell of 16 that makes 140, so a yLimit of 140 asks for the column and 141 does not.
    return close->geometry().bottom() + 1 + cell >= yLimit ? close->width() + cell : 0;
}

bool sDialog::eventFilter(QObject* watched, QEvent* event)
{
    // The filter sees every event of the application while the dialog lives: only keys and
    // tool tips are its own, and they are told apart before anything is looked up.
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride && type != QEvent::ToolTip)
        return sFormView::eventFilter(watched, event);
    if (FilterFormEvent(qobject_cast<QWidget*>(watched), event))
        return true;
    // A shortcut override or tool tip the form did not take goes on to the base class, so the keys
    // below act once, on the press.
    if (event->type() != QEvent::KeyPress)
        return sFormView::eventFilter(watched, event);
    auto* widget = qobject_cast<QWidget*>(watched);
    // Keys meant for widgets outside this dialog are passed on, as the filter sees those of other
    // windows too.
    if (!widget || (widget != this && !isAncestorOf(widget)))
        return sFormView::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool control = key->modifiers() & Qt::ControlModifier;
    switch (key->key()) {
    case Qt::Key_F2:
        if (!control)
            break;
        OnDlgsave(false);
        return true;
    case Qt::Key_PageUp:
        // The move is queued because it may close the dialog, which must not happen while its
        // event filter is still running. Ctrl turns a step into a jump to the first row.
        QMetaObject::invokeMethod(this, [self = QPointer<sDialog>(this), control] {
            if (self)
                self->OnMove(control ? MoveFirst : MovePrevious);
        }, Qt::QueuedConnection);
        return true;
    case Qt::Key_PageDown:
        QMetaObject::invokeMethod(this, [self = QPointer<sDialog>(this), control] {
            if (self)
                self->OnMove(control ? MoveLast : MoveNext);
        }, Qt::QueuedConnection);
        return true;
    default:
        break;
    }
    return sFormView::eventFilter(watched, event);
}

void sDialog::OnWindowCommand(std::uint32_t command, std::intptr_t)
{
    switch (command) {
    case IdOk:
    case 4021:
        OnOK();
        break;
    case IdCancel:
    case IdClose:
        OnCancel();
        break;
    case IdInsert:
    case 4026:
        OnInsert();
        break;
    case IdUpdate:
    case 4020:
        OnUpdateCommand();
        break;
    case IdDelete:
    case 4025:
        OnDelete();
        break;
    case 3812:
        OnAddRecord();
        break;
    case 9663:
        OnButtonDesigner();
        break;
    case 3987:
        OnButtonPermissions();
        break;
    // The exclusive or switches the option on and off in turn. ButtonsCurrent is dropped along
    // with it.
    case 3826:
        m_options &= ~ButtonsCurrent;
        s_global_options ^= StepByEnter;
        break;
    case 3827:
        OnDlgsave(false);
        break;
    case 3841:
        s_global_options ^= KeepOpen;
        break;
    case MoveFirst:
    case MoveLast:
    case MoveNext:
    case MovePrevious:
        OnMove(static_cast<int>(command));
        break;
    default:
        // A stored menu's item of the form's button line runs as its menu item does.
        if (command >= FirstMenuCommand && command <= LastMenuCommand) {
            if (CLaunchpadFrameApp* app = CLaunchpadFrameApp::App())
                app->MenuCommand(command);
            break;
        }
        // A number not known here is offered to the focused edit, whose answer is not used.
        OnEditCommand(command);
        break;
    }
}

void sDialog::OnAddRecord()
{
    CLaunchpadDoc* document = GetDocument();
    sTable* table = GetRecordset();
    // The exchange stands last in the condition, so the controls are read only when there is a
    // document and a table and function 9 is allowed.
    if (!document || !table || !MayUseFunction(9) || !UpdateData(true))
        return;
    // A document in search keeps that action; it is not turned into an add.
    if (!(document->m_action & CLaunchpadDoc::ActionSearch))
        document->SetAction(CLaunchpadDoc::ActionAdd);
    sOneRecord& record = table->WriteRecord();
    // Every field of the write record becomes an empty null before the views are told, so they do
    // not show the previous record's values.
    for (int i = 0; i < table->getCount(); ++i)
        record.SetFldText(i, "", true);
    document->UpdateAllViews(nullptr, static_cast<std::int32_t>(CLaunchpadDoc::ActionAdd));
}
