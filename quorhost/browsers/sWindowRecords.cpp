// The browser window's record dialog: the browser object's rights, the dialog opened or
// reused on the focused row, and the OK, Cancel and close paths of the window.
#include "browsers/sWindow.h"

#include "BrowserRecords_p.h"

#include <frame/CChildFrame.h>
#include <gatehouse/CPermissions.h>
#include <grid/sShowTable.h>
#include <interpreter/sFieldsManager.h>
#include <interpreter/sRuntimeHost.h>
#include <interpreter/sSqlManager.h>
#include <interpreter/sStatement.h>
#include <interpreter/sTable.h>
#include <interpreter/sUtil.h>
#include <quorkit/CHotKeyArray.h>
#include <shell/CBRItem.h>
#include <shell/CLaunchpadApp.h>
#include <shell/CLaunchpadDoc.h>
#include <shell/CRuntimeFrame.h>
#include <shell/CRuntimeView.h>
#include <shell/sDialogDoc.h>
#include <shell/sDocTemplate.h>
#include <stockroom/CResourceManager.h>
#include <ui/MessageBox.h>
#include <ui/MessageBoxStyles.h>

#include <QTimer>

namespace browsers {

bool CtrlHeld()
{
    // The modifiers come through a callable that may be unset, in which case Ctrl counts as not
    // held.
    return CLaunchpadDoc::s_heldModifiers
           && (CLaunchpadDoc::s_heldModifiers() & Qt::ControlModifier);
}

// The view's own hot keys are searched first, then the application's, so a procedure bound in
// either place counts.
bool HasHotKeyProcedure(sFormView& view, std::uint16_t key)
{
    if (view.GetHotKey().FindCommand(key, 0))
        return true;
    CLaunchpadApp* app = CLaunchpadApp::App();
    return app && app->HotKeys().FindCommand(key, 0);
}

// A code other than 256 answers 64 and leaves the script alone. For 256 with a script and a
// document, procedure 4 decides: -1 or a positive answer runs the script, whose result is
// returned; 0 or another negative skips it and 256 stands. The caller's string is then emptied in
// both cases, so a second notice cannot run it again.
int CloseNotice(int code, std::string& endScript, CLaunchpadDoc* document)
{
    if (code != 256)
        return 64;
    if (endScript.empty())
        return 256;
    int result = 256;
    if (document) {
        const int answer = document->DoResourceProcedure(4, -1, nullptr);
        if (answer == -1 || answer > 0)
            result = RunEndScript(endScript, document, true);
    }
    endScript.clear();
    return result;
}

// Delivers the choice from the event loop rather than inside this call. The guarded pointers turn
// null if the owner or the document is destroyed first, and the notice is then dropped, as it is
// when the owner is no CRuntimeView.
void PostChoice(QWidget* owner, CLaunchpadDoc* document)
{
    QPointer<QWidget> target(owner);
    QPointer<CLaunchpadDoc> chosen(document);
    QTimer::singleShot(0, owner, [target, chosen] {
        if (auto* view = dynamic_cast<CRuntimeView*>(target.data()); view && chosen)
            view->OnViewMessage(UM_VIEW_NOTICE, 1, ViewArg::OfDocument(chosen));
    });
}

// A modal frame gets its loop ended with -99 for EndStopped or 1 otherwise; any other frame is
// just hidden, and end has no effect.
void EndChoice(CRuntimeFrame& frame, int end)
{
    if (frame.IsModalLoopRunning())
        frame.EndModalLoop(end == EndStopped ? -99 : 1);
    else
        frame.ShowFrame(false);
}

// Only an existing permissions object can refuse: without an application, a resource item or
// permissions for it, the function is allowed.
bool MayUseFunction(const CLaunchpadDoc* document, std::uint32_t function, bool silent)
{
    CLaunchpadApp* app = CLaunchpadApp::App();
    const CBRItem* item = document ? document->GetResource() : nullptr;
    if (!app || !item)
        return true;
    CPermissions* permissions =
        app->ResourceManager().GetPermissions(item->GetType(), item->m_strName.c_str());
    return !permissions || sUtil::MayUseFunction(permissions, function, silent);
}

}

using namespace browsers;

bool sWindow::HasHotKeyProcedure(std::uint16_t key)
{
    return browsers::HasHotKeyProcedure(*this, key);
}

bool sWindow::CanEdit(bool silent)
{
    CLaunchpadDoc* document = GetDocument();
    if (document && document->IsCross())
        return false;
    // A procedure bound to the edit key takes the place of the built-in edit. CanInsert and
    // CanDelete have no such test.
    if (HasHotKeyProcedure(KeyEdit))
        return false;
    return MayUseFunction(document, FunctionEdit, silent);
}

bool sWindow::CanInsert(bool silent)
{
    CLaunchpadDoc* document = GetDocument();
    if (document && document->IsCross())
        return false;
    return MayUseFunction(document, FunctionInsert, silent);
}

bool sWindow::CanDelete(bool silent)
{
    CLaunchpadDoc* document = GetDocument();
    if (document && document->IsCross())
        return false;
    return MayUseFunction(document, FunctionDelete, silent);
}

// Opens the record dialog for the focused row, or for a new record, and reuses the dialog in
// m_dialogDoc where it can. Rights, grid state, the record condition and the field's procedure are
// checked in that order before any dialog is touched. fromCommand also passes the window's command
// mask on to the document.
void sWindow::FormOpen(std::uint32_t action, bool fromCommand)
{
    CLaunchpadDoc* document = GetDocument();
    CLaunchpadApp* app = CLaunchpadApp::App();
    if (!document || !app)
        return;
    // Viewing needs no right here; the three changing actions do.
    if ((action == CLaunchpadDoc::ActionEdit && !CanEdit(false))
        || (action == CLaunchpadDoc::ActionDelete && !CanDelete(false))
        || (action == CLaunchpadDoc::ActionAdd && !CanInsert(false)))
        return;
    if (sRuntimeHost::m_flags & 0x8000u)
        return;
    if (m_grid->m_fetchState & sShowTable::Broken)
        return;
    const bool needsRecord = action == CLaunchpadDoc::ActionEdit
                             || action == CLaunchpadDoc::ActionDelete
                             || action == CLaunchpadDoc::ActionView;
    const int row = m_grid->GetCurrentRow();
    if (needsRecord
        && (m_grid->GetItemCount() == 0 || row < 0 || !m_grid->GetRecord(row)
            || (m_grid->m_State & sColumn::NoData)))
        return;
    if (row >= 0 && m_grid->GetRecord(row))
        m_grid->drawCurrentNum(row);
    const bool ctrl = CtrlHeld();
    // With Ctrl held a further dialog opens, and the one already remembered is neither requeried
    // nor replaced.
    const bool reuse = m_dialogDoc && !ctrl;
    // The record condition: an empty one refuses the command rather than open the dialog
    // on every row.
    std::string where = "1=0";
    // Adding keeps the condition 1=0, which matches no row, so the dialog's query finds no
    // existing record.
    if (needsRecord) {
        sStatement statement(sStatement::Conditions);
        where = BuildWhere(nullptr, statement, 0);
        if (where.empty()) {
            ui::AppMessageBox("Запись не определена: команда не выполнена.",
                              MB_ICONERROR | MB_OK);
            return;
        }
        // The row's values are literals: the dialog joins them to its query after the
        // script's values are written in, so that no value is read as a variable.
        where = CLaunchpadDoc::MarkedValues(where);
    }
    if (const sColumnInfo* info = m_grid->GetCurrentInfo(); info && info->field) {
        document->PutNameField(static_cast<std::int16_t>(info->fieldNumber),
                               m_grid->GetFieldsManager());
        const int procedure = action == CLaunchpadDoc::ActionEdit     ? KeyEdit
                              : action == CLaunchpadDoc::ActionDelete ? KeyDelete
                              : action == CLaunchpadDoc::ActionAdd    ? KeyInsert
                                                                      : KeyView;
        // The procedure gets the current column's field number, and its answer -2 cancels the
        // command. With no current column it is not called.
        if (document->DoResourceProcedure(procedure, static_cast<std::int16_t>(info->fieldNumber),
                                          nullptr)
            == -2)
            return;
    }
    const auto emptyError = [action] {
        sUtil::ErrorBox(action == CLaunchpadDoc::ActionView   ? 8117
                        : action == CLaunchpadDoc::ActionEdit ? 8115
                                                              : 84,
                        nullptr);
    };
    sSqlManager* connection = app->GetFirstConnect();
    if (reuse) {
        sDocTemplate* dialogs = dynamic_cast<sDocTemplate*>(
            app->GetDocTemplateAt(CLaunchpadApp::DialogEditTemplate));
        // The template must confirm m_dialogDoc before it is dereferenced, as the document may be
        // gone. If it is not confirmed, both remembered pointers are cleared and a new dialog
        // opens.
        if (dialogs && dialogs->IsValidDocument(m_dialogDoc, CLaunchpadDoc::CmdDialogEdit)) {
            sDialogDoc* dialog = m_dialogDoc;
            if (!dialog->CanCloseFrame(dialog->GetChildFrame()))
                return;
            dialog->SetLinkManager(m_grid->GetFieldsManager());
            // The mask 0x3E keeps bits 1 to 5, so an action of 0x43 would be stored as 2.
            if (connection)
                connection->put_Int_Alias("DLGACTION", static_cast<std::int32_t>(action & 0x3E), 0);
            // A failed requery closes the remembered dialog, while one that finds no row only
            // hides its frame and keeps it for the next command.
            if (!dialog->ReQuest(where, action)) {
                CloseHeldDialog();
                return;
            }
            sTable* table = dialog->GetsTable();
            if (needsRecord && (!table || !table->IsOnRow())) {
                if (CRuntimeFrame* frame = CRuntimeFrame::Of(dialog->GetChildFrame()))
                    frame->ShowFrame(false);
                emptyError();
                return;
            }
            dialog->ShowFrame(true, true);
            return;
        }
        m_dialogDoc = nullptr;
        m_dialogFrame = nullptr;
    }
    // A new dialog: the browser's row and condition go to it through the view messages.
    if (fromCommand) {
        // The mask permits and the restriction forbids, so the bits are inverted: with only
        // MaskEdit set, the result is 1 | 4 = 5. It replaces the low three bits of m_sdOptions and
        // leaves the others.
        std::uint32_t restriction = 0;
        if (!(m_commandRestrictions & MaskInsert))
            restriction |= 1;
        if (!(m_commandRestrictions & MaskEdit))
            restriction |= 2;
        if (!(m_commandRestrictions & MaskDelete))
            restriction |= 4;
        document->m_sdOptions = (document->m_sdOptions & ~0x7u) | restriction;
    }
    // For a new record the mask is 1 only while the dialog opens; the saved value is put back
    // afterwards.
    const std::uint32_t savedMask = m_commandRestrictions;
    if (!needsRecord)
        m_commandRestrictions = 1;
    if (connection)
        connection->put_Int_Alias("DLGACTION", static_cast<std::int32_t>(action & 0x3E), 0);
    app->SetActiveDocument(document);
    QPointer<sWindow> self(this);
    CLaunchpadDoc* opened = nullptr;
    // The dialog's query is restricted to the row (none for a new one).
    app->m_openRequest.filter = where;
    try {
        opened = app->OpenNewDocument(33038, m_dialogName.c_str(), action, nullptr, nullptr, 0,
                                      ctrl);
    } catch (CException& error) {
        sUtil::ReportError(error, true, connection, false);
    }
    // Cleared after a caught error too, so that the row's condition does not carry over to the
    // next document opened.
    app->m_openRequest.filter.clear();
    // Opening a document can destroy this window, so no member may be touched before this test.
    if (!self)
        return;
    m_commandRestrictions = savedMask;
    auto* dialog = dynamic_cast<sDialogDoc*>(opened);
    if (!dialog) {
        if (opened)
            opened->CloseDocument();
        if (action == CLaunchpadDoc::ActionView || action == CLaunchpadDoc::ActionDelete)
            emptyError();
        if (CRuntimeFrame* frame = CRuntimeFrame::Of(GetParentFrame()))
            (void)frame;
        return;
    }
    // A dialog that closed itself while opening, or that found no row when one was needed, is
    // closed before it can be remembered.
    if ((dialog->m_action & CLaunchpadDoc::ActionClosed)
        || (needsRecord && (!dialog->GetsTable() || !dialog->GetsTable()->IsOnRow()))) {
        dialog->CloseDocument();
        emptyError();
        return;
    }
    if (!ctrl) {
        m_dialogDoc = dialog;
        m_dialogFrame = dialog->GetChildFrame();
    }
}

void sWindow::OnWinEdit()
{
    if (!ViewEnabled())
        return;
    // When editing is masked out or refused, the command falls back to viewing if the mask allows
    // that.
    if ((m_commandRestrictions & MaskEdit) && CanEdit(false))
        FormOpen(CLaunchpadDoc::ActionEdit, true);
    else if (m_commandRestrictions & MaskView)
        FormOpen(CLaunchpadDoc::ActionView, true);
}

void sWindow::OnYes()
{
    if (CtrlHeld())
        return;
    CLaunchpadDoc* document = GetDocument();
    // Both bits must be set: with 0x8 alone the row opens through OnWinEdit instead.
    if (document && (document->m_showOptions & 0x4000008u) == 0x4000008u)
        OnOK();
    else
        OnWinEdit();
}

// Outside a choice window OK is merely posted on as CmdYes. In a choice window procedure 10 runs
// first, and DoEndSQL follows only on -1 or a positive answer; otherwise end stays EndDone.
void sWindow::OnOK()
{
    CLaunchpadDoc* document = GetDocument();
    if (!document)
        return;
    if (!(document->m_showOptions & StyleChoice)) {
        PostCommand(CmdYes);
        return;
    }
    int end = EndDone;
    const int answer = document->DoResourceProcedure(10, -1, nullptr);
    if (answer == -1 || answer > 0)
        end = DoEndSQL(0);
    CRuntimeFrame* frame = CRuntimeFrame::Of(GetParentFrame());
    if (!frame) {
        document->CloseDocument();
        return;
    }
    // A lookup field waiting on the choice gets the chosen record, posted.
    if (auto* owner = qobject_cast<QWidget*>(document->m_lookUpOwner.data())) {
        m_grid->setFocus();
        PostChoice(owner, document);
    }
    // The choice posted above arrives only when the event loop next runs, after this call has
    // ended the modal loop or hidden the frame.
    EndChoice(*frame, end);
}

// Mirrors OnOK with procedure 11 and DoEndSQL(1), but runs both for every window, choice or not.
void sWindow::OnCancel()
{
    CLaunchpadDoc* document = GetDocument();
    if (!document)
        return;
    int end = EndDone;
    const int answer = document->DoResourceProcedure(11, -1, nullptr);
    if (answer == -1 || answer > 0)
        end = DoEndSQL(1);
    CRuntimeFrame* frame = CRuntimeFrame::Of(GetParentFrame());
    if (document->m_showOptions & StyleChoice) {
        if (frame) {
            // The frame is hidden before its modal loop ends; the loop's result is 2 for a cancel,
            // against 1 from OnOK, or -99 for EndStopped.
            frame->ShowFrame(false);
            if (frame->IsModalLoopRunning())
                frame->EndModalLoop(end == EndStopped ? -99 : 2);
        }
        return;
    }
    if (frame)
        frame->PostFrameCommand(CmdParentCancel);
}

int sWindow::OnCloseBrowser(int code)
{
    // m_endText goes by reference, so CloseNotice empties the window's own script once it has been
    // dealt with.
    return CloseNotice(code, m_endText, GetDocument());
}
