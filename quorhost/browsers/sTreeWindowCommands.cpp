// The tree window's commands with their update rules, its keys, the view messages with
// which scripts and other windows drive it, and the updates its record dialogs send.
#include "browsers/sTreeWindow.h"

#include "BrowserRecords_p.h"

#include <interpreter/sFieldsManager.h>
#include <interpreter/sSqlManager.h>
#include <interpreter/sStatement.h>
#include <interpreter/sTable.h>
#include <interpreter/sUtil.h>
#include <shell/CBRItem.h>
#include <shell/CLaunchpadApp.h>
#include <shell/CLaunchpadDoc.h>
#include <shell/ViewProtocol.h>
#include <shell/sDialogDoc.h>
#include <text/CaseRules.h>
#include <ui/CommandRouter.h>
#include <ui/QtText.h>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QToolTip>

#include <cstdlib>

using namespace browsers;

// The command table: each command's handler and the rule that enables it.
class sTreeWindowCommands
{
public:
    using Run = void (*)(sTreeWindow&);
    using Rule = bool (*)(sTreeWindow&);
    // The handler and the rule are plain function pointers, so the table's lambdas can capture
    // nothing and must reach the window through their parameter.
    struct Entry
    {
        std::uint32_t id;
        Run run;
        Rule enabled;
    };

    // True when at least one bit of the argument is set, so a combined mask such as MaskEdit |
    // MaskView passes with either. Despite the member's name, a set bit permits commands here
    // rather than forbidding them.
    static bool Mask(sTreeWindow& w, std::uint32_t bit) { return (w.m_commandRestrictions & bit) != 0; }
    static bool Always(sTreeWindow&) { return true; }
    static bool Never(sTreeWindow&) { return false; }
    // A current item that carries no sTreeItem does not count as a selection.
    static bool Selected(sTreeWindow& w) { return sTreeView::ItemOf(w.m_tree->currentItem()) != nullptr; }
    static bool HasRoot(sTreeWindow& w) { return w.m_tree->topLevelItemCount() > 0; }
    // The permission question is skipped for a command that came from a key and for a window
    // without a browser item. EditRecord asks again, with the silent argument false, when there is
    // a browser item, so a key press gets past this rule but not past that check.
    static bool Granted(sTreeWindow& w, std::uint32_t function)
    {
        return w.m_accelerator || !w.m_browserItem
               || MayUseFunction(w.GetDocument(), function, true);
    }

    static bool InsertRule(sTreeWindow& w)
    {
        // Needs no selection, unlike DeleteRule, so a record can be inserted into an empty tree. A
        // hot key procedure for insert turns the command off.
        const bool on = w.isEnabled() && Mask(w, sTreeWindow::MaskInsert)
                        && !HasHotKeyProcedure(w, KeyInsert) && Granted(w, FunctionInsert);
        // The key press counts for one evaluation only. It is cleared whatever the outcome, and
        // after Granted has read it, so that the next update from a menu checks the permission
        // again. Evaluating this rule therefore changes the window's state.
        w.m_accelerator = 0;
        return on;
    }
    static bool UpdateRule(sTreeWindow& w)
    {
        // One command serves both editing and viewing, so either right enables it. A key press
        // enables it without either mask; the handler then tests the masks itself and does nothing
        // if neither is set.
        return w.isEnabled()
               && (w.m_accelerator || (Mask(w, sTreeWindow::MaskEdit) && w.MayEdit(true))
                   || Mask(w, sTreeWindow::MaskView));
    }
    static bool DeleteRule(sTreeWindow& w)
    {
        // The selection is required because EditRecord has no record to delete without one. As in
        // InsertRule, the result is formed before the accelerator flag is cleared.
        const bool on = w.isEnabled() && Mask(w, sTreeWindow::MaskDelete) && Selected(w)
                        && !HasHotKeyProcedure(w, KeyDelete) && Granted(w, FunctionDelete);
        w.m_accelerator = 0;
        return on;
    }
    // The item above (Up) or below (Down) the selected one among the visible ones.
    static bool PageRule(sTreeWindow& w, bool up)
    {
        QTreeWidgetItem* item = w.m_tree->currentItem();
        if (!item || !w.m_tree->topLevelItemCount())
            return false;
        // The neighbours are taken across parents and skip the children of collapsed items: with
        // the first top-level item selected there is nothing above, so paging up is off, while
        // paging down needs just one more visible row.
        return up ? w.m_tree->itemAbove(item) != nullptr : w.m_tree->itemBelow(item) != nullptr;
    }
    static void Page(sTreeWindow& w, bool up)
    {
        w.m_tree->setFocus();
        // Paging is left to the tree's own key handling. PreTranslateKey has no case for the page
        // keys, so the press is not turned into a command on its way. sendEvent delivers at once,
        // which is why events on the stack are enough.
        QKeyEvent press(QEvent::KeyPress, up ? Qt::Key_PageUp : Qt::Key_PageDown, Qt::NoModifier);
        QApplication::sendEvent(w.m_tree.get(), &press);
        QKeyEvent release(QEvent::KeyRelease, up ? Qt::Key_PageUp : Qt::Key_PageDown,
                          Qt::NoModifier);
        QApplication::sendEvent(w.m_tree.get(), &release);
    }

    static const std::vector<Entry>& Table()
    {
        // Built on the first call and shared by all tree windows, so an entry must not hold
        // anything that belongs to one window.
        static const std::vector<Entry> table = {
            {sTreeWindow::CmdInsert,
             [](sTreeWindow& w) {
                 if (w.isEnabled())
                     w.EditRecord(CLaunchpadDoc::ActionAdd);
             },
             InsertRule},
            {sTreeWindow::CmdUpdate,
             [](sTreeWindow& w) {
                 if (!w.isEnabled())
                     return;
                 // Editing comes before viewing: a window with both bits edits when MayEdit agrees
                 // and falls back to viewing when it refuses. MayEdit is asked with silent false
                 // here, while the rule, which runs on each update, asks with true.
                 if (Mask(w, sTreeWindow::MaskEdit) && w.MayEdit(false))
                     w.EditRecord(CLaunchpadDoc::ActionEdit);
                 else if (Mask(w, sTreeWindow::MaskView))
                     w.EditRecord(CLaunchpadDoc::ActionView);
             },
             UpdateRule},
            {sTreeWindow::CmdDelete,
             [](sTreeWindow& w) {
                 if (w.isEnabled())
                     w.EditRecord(CLaunchpadDoc::ActionDelete);
             },
             DeleteRule},
            {sTreeWindow::CmdRefresh, [](sTreeWindow& w) { w.OnRefresh(); }, Always},
            {sTreeWindow::CmdReRead, [](sTreeWindow& w) { w.OnReRead(); }, Always},
            {sTreeWindow::CmdReadAll, [](sTreeWindow& w) { w.m_tree->ExpandAll(nullptr, false); },
             HasRoot},
            {sTreeWindow::CmdSort, [](sTreeWindow& w) { w.OnSort(); },
             [](sTreeWindow& w) { return w.m_tree->CanSort(); }},
            {sTreeWindow::CmdFirst, [](sTreeWindow& w) { w.m_tree->SelectFirst(); }, Always},
            {sTreeWindow::CmdLast, [](sTreeWindow& w) { w.m_tree->SelectLast(); }, Always},
            {sTreeWindow::CmdNext, [](sTreeWindow& w) { w.m_tree->SelectNext(); }, Always},
            {sTreeWindow::CmdPrevious, [](sTreeWindow& w) { w.m_tree->SelectPrevious(); }, Always},
            {sTreeWindow::CmdLinkPanes, [](sTreeWindow& w) { w.m_tree->OnLinkPanes(); },
             [](sTreeWindow& w) {
                 return w.m_tree->CurrentLevel() >= 0 && (w.m_tree->GetState() & sTreeView::Linked);
             }},
            {sTreeWindow::CmdEditInColumns,
             [](sTreeWindow& w) {
                 // The command is a toggle; its rule depends on the window's LabelEditing state
                 // and not on the EditMode bit it flips, so the mode can be left the same way it
                 // was entered.
                 if (w.m_tree->GetState() & sTreeView::EditMode)
                     w.m_tree->ClearState(sTreeView::EditMode);
                 else
                     w.m_tree->SetState(sTreeView::EditMode);
             },
             [](sTreeWindow& w) { return (w.m_state & sTreeWindow::LabelEditing) != 0; }},
            {sTreeWindow::CmdSeekMode,
             [](sTreeWindow& w) {
                 if (w.m_tree->GetState() & sTreeView::SeekMode)
                     w.m_tree->ClearState(sTreeView::SeekMode);
                 else
                     w.m_tree->SetState(sTreeView::SeekMode);
             },
             HasRoot},
            {sTreeWindow::CmdFindNext,
             [](sTreeWindow& w) { w.m_tree->SearchNext(w.m_tree->currentItem(), true); },
             [](sTreeWindow& w) { return Selected(w) && !w.m_tree->SearchText().empty(); }},
            {sTreeWindow::CmdYes, [](sTreeWindow& w) { w.OnChooseOrEdit(); },
             [](sTreeWindow& w) {
                 // One of the three bits is enough, because OnChooseOrEdit may end in a choice, an
                 // edit or a view.
                 return Mask(w, sTreeWindow::MaskEdit | sTreeWindow::MaskView
                                    | sTreeWindow::MaskSelection)
                        && Selected(w);
             }},
            {sTreeWindow::CmdOkSave, [](sTreeWindow& w) { w.OnChooseOrEdit(); },
             [](sTreeWindow& w) {
                 return Mask(w, sTreeWindow::MaskEdit | sTreeWindow::MaskView
                                    | sTreeWindow::MaskSelection)
                        && Selected(w);
             }},
            {sTreeWindow::CmdOk, [](sTreeWindow& w) { w.OnChoose(); }, Always},
            {sTreeWindow::CmdCancel, [](sTreeWindow& w) { w.OnCancelWindow(); }, Always},
            {sTreeWindow::CmdPermissions, [](sTreeWindow& w) { shell::GatehouseInterface(&w, 2); },
             [](sTreeWindow&) {
                 CLaunchpadApp* app = CLaunchpadApp::App();
                 return app && app->MayUseFunction(15, true);
             }},
            {sTreeWindow::CmdPageUp, [](sTreeWindow& w) { Page(w, true); },
             [](sTreeWindow& w) { return PageRule(w, true); }},
            {sTreeWindow::CmdPageDown, [](sTreeWindow& w) { Page(w, false); },
             [](sTreeWindow& w) { return PageRule(w, false); }},
            {sTreeWindow::CmdDesigner, [](sTreeWindow& w) { OpenInDesigner(w.m_browserItem); },
             [](sTreeWindow& w) { return MayOpenInDesigner(w.m_browserItem); }},
            {sTreeWindow::CmdPrint, [](sTreeWindow& w) { w.OnFilePrint(); }, HasRoot},
            {sTreeWindow::CmdPrintPreview, [](sTreeWindow& w) { w.OnFilePrintPreview(); }, HasRoot},
            {sTreeWindow::CmdSave, [](sTreeWindow&) {}, Never},
            {sTreeWindow::CmdSaveAs, [](sTreeWindow&) {}, Never},
            {sTreeWindow::CmdSplit, [](sTreeWindow&) {},
             [](sTreeWindow& w) { return !(w.m_state & sTreeWindow::StandAloneTree); }},
        };
        return table;
    }
};

// Binds the shared table to this window: the router gets a handler and an update rule for each
// entry, and the lambdas supply the window that the table's functions take as a parameter.
void sTreeWindow::InstallCommands()
{
    m_router = std::make_unique<ui::CommandRouter>(*this);
    for (const sTreeWindowCommands::Entry& entry : sTreeWindowCommands::Table()) {
        const auto run = entry.run;
        const auto enabled = entry.enabled;
        m_router->OnCommand(entry.id, [this, run] { run(*this); });
        // The rule is evaluated anew on each update and its result is not stored, so a changed
        // mask or selection shows at the next update.
        m_router->OnUpdate(entry.id, [this, enabled](CCmdUI& state) { state.Enable(enabled(*this)); });
        // The actions exist from the start, so the pane's grid can read the window's state
        // of a command before any menu showed it.
        m_router->Action(entry.id);
    }
    // These two commands also carry a check mark, which a table rule cannot express because it
    // returns only enabled or not. Their enabling conditions repeat those in the table, so a
    // change to one must be made in both places.
    m_router->OnUpdate(CmdSeekMode, [this](CCmdUI& state) {
        state.Enable(m_tree->topLevelItemCount() > 0);
        state.SetCheck((m_tree->GetState() & sTreeView::SeekMode) ? 0 : 1);
    });
    m_router->OnUpdate(CmdLinkPanes, [this](CCmdUI& state) {
        state.Enable(m_tree->CurrentLevel() >= 0 && (m_tree->GetState() & sTreeView::Linked));
        // The mark follows the LinkedPanesOption setting, while enabling depends on this tree's
        // Linked bit, so the two can differ.
        state.SetCheck(sTreeView::LinkedPanesOption() ? 1 : 0);
    });
}

bool sTreeWindow::IsCommandEnabled(std::uint32_t command)
{
    return CommandEnabled(*m_router, command);
}

// The result tells whether the command was handled. A disabled command returns false without
// reaching its handler, so messages and posted keys obey the same rules as the menus.
bool sTreeWindow::RunCommand(std::uint32_t command)
{
    if (!IsCommandEnabled(command))
        return false;
    return m_router->Route(command);
}

void sTreeWindow::OnWindowCommand(std::uint32_t command, std::intptr_t code)
{
    // A command that is disabled here is passed on in the same way as one the router does not
    // handle, so the base class may still receive an id from the table.
    if (!RunCommand(command))
        sFormView::OnWindowCommand(command, code);
}

void sTreeWindow::OnUpdateCmdUI()
{
    m_router->UpdateCommands();
    sFormView::OnUpdateCmdUI();
}

void sTreeWindow::PostCommand(std::uint32_t command)
{
    // The rule is judged when the posted call runs, not when it is posted, and the result is
    // dropped: a command that has become disabled by then does nothing.
    PostRoutedCommand(*this, [this, command] { RunCommand(command); });
}

bool sTreeWindow::eventFilter(QObject* watched, QEvent* event)
{
    // This test only compares pointers, while the next one calls into the tree and so checks
    // m_tree for null first.
    if (event->type() == QEvent::KeyPress && watched == m_tree.get())
        if (PreTranslateKey(*static_cast<QKeyEvent*>(event)))
            return true;
    if (m_tree && watched == m_tree->viewport()) {
        // Mouse events of an item view go to its viewport, not to the view, hence the different
        // watched object. Returning true keeps the tree from handling the menu request as well.
        if (event->type() == QEvent::ContextMenu) {
            OnContextMenu(static_cast<QContextMenuEvent*>(event)->globalPos());
            return true;
        }
        // An item shows its own text; the rest of the tree the window's title.
        if (event->type() == QEvent::ToolTip) {
            auto* help = static_cast<QHelpEvent*>(event);
            // The event was sent to the viewport, so its position is already in the coordinates
            // itemAt expects. Over an item the event goes on to the base class.
            if (!m_tree->itemAt(help->pos())) {
                QToolTip::showText(help->globalPos(), ui::ToQString(WindowToolTip()),
                                   m_tree->viewport());
                return true;
            }
        }
    }
    return sFormView::eventFilter(watched, event);
}

void sTreeWindow::keyPressEvent(QKeyEvent* event)
{
    // Keys that reach the window itself get the same translation as those the event filter catches
    // on the tree.
    if (!PreTranslateKey(*event))
        sFormView::keyPressEvent(event);
}

bool sTreeWindow::PreTranslateKey(QKeyEvent& key)
{
    // The label editor and a drag keep their keys.
    if (m_tree->IsEditingLabel() || m_tree->IsDragging())
        return false;
    // Only Ctrl is tested. Shift or Alt with one of the keys below still counts as the plain key.
    if (key.modifiers() & Qt::ControlModifier)
        return false;
    const auto post = [this](std::uint32_t command) {
        // The flag must be set before posting, because the rule reads it when the command finally
        // runs. The key counts as consumed even if the command then proves disabled.
        m_accelerator = 1;
        PostCommand(command);
        return true;
    };
    switch (key.key()) {
    case Qt::Key_Insert:
        return post(CmdInsert);
    case Qt::Key_Delete:
        return post(CmdDelete);
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter does not open the record directly. OnChooseOrEdit makes a choice in a lookup and
        // otherwise runs CmdUpdate, whose rule can still see the flag set by post, since the rule
        // of CmdYes does not clear it.
        return post(CmdYes);
    case Qt::Key_F2:
        return post(CmdUpdate);
    case Qt::Key_F5:
        // F5 acts at once instead of being posted. The order matches update hint 64: mark the
        // synchronization pending, refresh the tree, then the linked pane.
        m_tree->SetState(sTreeView::SyncPending);
        OnRefresh();
        m_tree->RefreshLinked();
        return true;
    default:
        return false;
    }
}

std::string sTreeWindow::FirstColumnText(const CLaunchpadDoc* document)
{
    // The casts are needed because the table's calls are not const. A missing document, a missing
    // table and a table that stands on no row all give an empty string, which callers treat as
    // nothing to search for.
    const sTable* table = document ? document->m_tempTable : nullptr;
    if (!table || !const_cast<sTable*>(table)->IsOnRow())
        return {};
    return const_cast<sTable*>(table)->GetFldText(0);
}

void sTreeWindow::OnUpdate(QWidget* sender, std::int32_t hint, const UpdateObject& object)
{
    // Bit 0 is dropped before the switch, so 64 and 65 take the same case, and a case label with
    // bit 0 set could not be reached.
    hint &= ~1;
    CLaunchpadDoc* document = GetDocument();
    CLaunchpadDoc* from = object.GetDocument();
    // Both sides are compared as CLaunchpadDoc pointers. The test on from comes first so that a
    // missing sender does not match a window that holds no dialog.
    const bool fromDialog = from && from == static_cast<CLaunchpadDoc*>(m_dialogDoc.data());
    const bool shift = QApplication::keyboardModifiers() & Qt::ShiftModifier;
    switch (hint) {
    case CLaunchpadDoc::ActionEdit:
    case CLaunchpadDoc::ActionAdd: {
        // Without a sending document the hint is swallowed: nothing is read again and the base
        // class does not see it either.
        if (!from)
            break;
        m_tree->SetState(sTreeView::SyncPending);
        // The text to find again comes from the window's own document, and from the sender's only
        // when that gives nothing.
        std::string found = FirstColumnText(document);
        if (found.empty())
            found = FirstColumnText(from);
        if (hint == CLaunchpadDoc::ActionEdit) {
            // The remembered item is used and not the current one, because the selection may have
            // moved while the dialog was open.
            m_tree->RefreshBranch(RememberedItem());
        } else {
            // A new record may belong anywhere: the whole tree is read again.
            m_tree->RefreshBranch(m_tree->topLevelItem(0));
        }
        // An empty text is not searched for. The linked pane is refreshed after the search, so it
        // comes after any change of selection the search makes.
        if (!found.empty())
            m_tree->FindText(found, true, 0, true, nullptr, false);
        m_tree->RefreshLinked();
        if (document)
            document->ClrBitAction(0xC0);
        break;
    }
    case CLaunchpadDoc::ActionDelete:
        if (!from)
            break;
        // The deleted record cannot be found again by its text, so the selection goes to the first
        // item instead.
        m_tree->RefreshBranch(RememberedItem());
        m_tree->ClearState(sTreeView::SyncPending);
        m_tree->SelectFirst();
        if (document)
            document->ClrBitAction(0xC0);
        break;
    case 64:
        // Holding Shift while the hint arrives suppresses the refresh, here and for hint 128.
        if (!shift) {
            m_tree->SetState(sTreeView::SyncPending);
            OnRefresh();
            m_tree->RefreshLinked();
        }
        break;
    case 128:
        if (!m_tree->IsBusy() && !shift) {
            m_tree->SetState(sTreeView::SyncPending);
            OnReRead();
            m_tree->Reselect();
        }
        break;
    case 256:
        m_tree->DeleteChildren(nullptr);
        break;
    case 1024:
        // Hints from other documents leave the remembered item alone, so it still points to the
        // record this window's dialog was opened for.
        if (fromDialog || from == document)
            Remember(m_tree->SyncFocus());
        break;
    default:
        sFormView::OnUpdate(sender, hint, object);
        break;
    }
}

std::intptr_t sTreeWindow::OnViewMessage(std::uint32_t message, std::int32_t code,
                                         const ViewArg& argument)
{
    if (message == UM_VIEW_NOTICE)
        return OnCloseBrowser(code);
    return sFormView::OnViewMessage(message, code, argument);
}

namespace {

std::string Trimmed(std::string_view text)
{
    return std::string(text::TrimView(text));
}

long NumberOf(const ViewArg& argument)
{
    // A number is taken as it is and a text is read as decimal up to the first character that is
    // no digit: "12abc" gives 12 and "abc" gives 0. Other kinds of argument also give 0.
    if (argument.GetKind() == ViewArg::Number)
        return static_cast<long>(argument.GetNumber());
    if (argument.GetKind() == ViewArg::Text)
        return std::strtol(argument.GetText().c_str(), nullptr, 10);
    return 0;
}

}

// Handled codes mostly answer with the code itself, and 0 says that the argument did not fit.
// Codes without a case go to the base class.
std::intptr_t sTreeWindow::OnUserMsg(std::int32_t code, const ViewArg& argument)
{
    const ViewArg::Kind kind = argument.GetKind();
    CLaunchpadDoc* document = GetDocument();
    switch (code) {
    case 10:
        // Outside a lookup OnChoose would post CmdYes and might open a record, so the message is
        // ignored there though it is still answered.
        if (document && (document->m_showOptions & 0x8u))
            OnChoose();
        return code;
    case VC_PREFERRED_WIDTH:
        // The first activation the window posts itself; others ask for no width.
        if (kind != ViewArg::View || argument.GetView() != this)
            return 0;
        return FirstActivation();
    case VC_CURRENT_RECORD:
    case VC_FIELD_MANAGER: {
        if (code == VC_CURRENT_RECORD) {
            // The condition a dialog opened now takes: none for an insert-only window.
            CLaunchpadApp* app = CLaunchpadApp::App();
            sStatement statement(sStatement::Conditions);
            // EditRecord reduces the mask to MaskInsert while it opens a dialog for a new record,
            // so a dialog asking at that moment gets "1=0", which matches no row. In the other
            // case AddSelectedCondition also remembers the selected item.
            std::string where =
                (m_commandRestrictions & 0x7u) == MaskInsert
                    ? std::string("1=0")
                    : CLaunchpadDoc::MarkedValues(AddSelectedCondition(nullptr, statement));
            if (app)
                app->m_openRequest.filter = where;
        }
        // A caller without an argument wants only the filter set above, so this is not an error.
        if (kind == ViewArg::None)
            return code;
        auto* query = argument.GetQuery<ViewRecordQuery>();
        if (!query)
            return 0;
        QTreeWidgetItem* item = nullptr;
        sFieldsManager* manager = m_tree->GetFocusedManager(&item);
        if (code == VC_FIELD_MANAGER)
            Remember(item);
        // While EditRecord is opening a dialog, m_dialogParent answers, which for an insert may be
        // the level above. At other times the focused record set does.
        query->result = m_dialogParent ? m_dialogParent : manager;
        return code;
    }
    case VC_KEY_CONDITION: {
        // The key condition is given only while a label is being edited.
        if (!m_tree->IsEditingLabel())
            return 0;
        auto* key = argument.GetQuery<ViewKeyCondition>();
        if (!key)
            return 0;
        sStatement statement(sStatement::Conditions);
        // With a dialog, the field name comes from the tree's focused record set and the value
        // from the dialog's current record; without one, both come from the browser's record set.
        key->condition = key->dialog ? AddSelectedCondition2(m_tree->GetFocusedManager(), key->dialog,
                                                             statement)
                                     : AddSelectedCondition(key->browser, statement);
        return code;
    }
    case VC_DIALOG_WHERE: {
        auto* where = argument.GetQuery<ViewDialogWhere>();
        if (!where || !where->text)
            return 0;
        // Used only when the caller brings no statement of its own. A caller's statement is
        // extended with the condition, while the text receives the new condition alone.
        sStatement statement(sStatement::Conditions);
        *where->text = AddSelectedCondition(nullptr, where->statement ? *where->statement : statement);
        return code;
    }
    case 41: {
        if (kind != ViewArg::Text)
            return 0;
        // "(column, text)" or "{column, text}" with a column from 1.
        std::string text = Trimmed(argument.GetText());
        int column = sTreeView::LevelColumn;
        if (text.size() > 2 && (text.front() == '(' || text.front() == '{')) {
            const std::size_t comma = text.find(',');
            if (comma != std::string::npos) {
                column = std::atoi(text.c_str() + 1) - 1;
                // For "(2, Smith)" the comma is at 2 and the length is 10: the column becomes 1,
                // the 6 characters after the comma are " Smith", and trimming leaves "Smith". Only
                // the first comma separates, so the text may contain others. Without a comma the
                // whole text is searched for in LevelColumn.
                text = Trimmed(std::string_view(text).substr(comma + 1, text.size() - comma - 2));
            }
        }
        m_tree->FindText(text, true, column, true, nullptr, false);
        return 41;
    }
    case 44:
        m_tree->SetState(sTreeView::SyncPending);
        m_tree->SyncFocus();
        m_tree->RefreshLinked();
        return 44;
    case 45:
    case 48:
        if (kind != ViewArg::Text && kind != ViewArg::Number)
            return 0;
        // 45 adds permitted commands and 48 takes them away, so sending 45 and then 48 with the
        // same number leaves those bits clear, whatever they were before.
        if (code == 45)
            m_commandRestrictions |= static_cast<std::uint32_t>(NumberOf(argument));
        else
            m_commandRestrictions &= ~static_cast<std::uint32_t>(NumberOf(argument));
        return code;
    case 117:
        // The answer is the code even when the rule refused the command, so a caller cannot tell
        // from it whether a dialog opened.
        RunCommand(CmdUpdate);
        return code;
    case 118:
        RunCommand(CmdInsert);
        return code;
    case 119:
        RunCommand(CmdDelete);
        return code;
    case 120:
        // Calls EditRecord without passing a command rule, so the masks are not consulted;
        // CmdUpdate would prefer editing where that is permitted.
        EditRecord(CLaunchpadDoc::ActionView);
        return code;
    case 2036:
    case 2037:
    case 2041:
        // 2036, 2037 and 2041 are served as 2136, 2137 and 2141, and the caller gets back the code
        // it sent.
        return OnUserMsg(code + 100, argument) ? code : 0;
    case 2136:
        m_tree->SetState(sTreeView::SyncPending);
        OnReRead();
        if (kind == ViewArg::Text)
            m_tree->FindText(argument.GetText(), true, 0, true, nullptr, false);
        m_tree->RefreshLinked();
        return code;
    case 2137:
    case 2141: {
        m_tree->SetState(sTreeView::SyncPending);
        // The text is fixed before OnRefresh, while the current item can still be read. 2137 keeps
        // the present selection, cut to 257 characters, and 2141 moves to the text the caller
        // names.
        std::string kept;
        if (code == 2137)
            kept = m_tree->GetItemTextAt(m_tree->currentItem(), 0).substr(0, 257);
        else if (kind == ViewArg::Text)
            kept = argument.GetText();
        OnRefresh();
        if (!kept.empty())
            m_tree->FindText(kept, true, 0, true, nullptr, false);
        m_tree->RefreshLinked();
        return code;
    }
    case 2150: {
        if (GetEmbeddedOptions() & 0x4000000u)
            return code;
        // Option 0x4 becomes anchor 0x1000 only when the window has no pane, and 0x8 becomes
        // 0x2000 in either case: options 0xC give 0x3000 without a pane and 0x2000 with one.
        std::uint32_t anchors = ((GetEmbeddedOptions() & 0x4u) && !m_pane ? 0x1000u : 0u)
                                | ((GetEmbeddedOptions() & 0x8u) ? 0x2000u : 0u);
        sUtil::OnSizeXY(this, anchors);
        return code;
    }
    default:
        return sFormView::OnUserMsg(code, argument);
    }
}
