// The browser window's commands with their update rules, its keys, and the view messages
// with which scripts and other windows drive it.
#include "browsers/sWindow.h"

#include "BrowserRecords_p.h"
#include "BrowsersResources_p.h"
#include "browsers/BrowserOptions.h"
#include "browsers/ListExport.h"
#include "browsers/OfficeExport.h"

#include <controls/sStaticText.h>
#include <except/CException.h>
#include <frame/CLaunchpadFrameApp.h>
#include <frame/CMainFrame.h>
#include <frame/sUtilMenu.h>
#include <grid/sShowTable.h>
#include <interpreter/sFieldsManager.h>
#include <interpreter/sSqlManager.h>
#include <interpreter/sStatement.h>
#include <interpreter/sTable.h>
#include <interpreter/sUtil.h>
#include <quorcore/TData.h>
#include <quorkit/CHotKeyArray.h>
#include <shell/CBRItem.h>
#include <shell/CLaunchpadApp.h>
#include <shell/CLaunchpadDoc.h>
#include <shell/CMainDocOptions.h>
#include <shell/CRuntimeFrame.h>
#include <ui/CommandRouter.h>
#include <ui/Resources.h>
#include <ui/MessageBox.h>
#include <ui/MessageBoxStyles.h>

#include <QAction>
#include <QContextMenuEvent>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTimer>

#include <cstdlib>

// The command table: each command's handler and the rule that enables it.
class sWindowCommands
{
public:
    using Run = void (*)(sWindow&);
    using Rule = bool (*)(sWindow&);
    // The two pointers are plain functions that get the window as an argument, so one table serves
    // every sWindow. A lambda stored here must therefore capture nothing.
    struct Entry
    {
        std::uint32_t id;
        Run run;
        Rule enabled;
    };

    // The restriction word mixes two senses: MaskInsert, MaskEdit or MaskFirst permit a command
    // when set, while MaskNoOutput, MaskNoSort and MaskNoFilter forbid one. The rules for the
    // second kind negate the result.
    static bool Mask(sWindow& w, std::uint32_t bit) { return (w.m_commandRestrictions & bit) != 0; }
    static bool Grid(sWindow& w) { return w.GridEditRule(); }
    static bool Output(sWindow& w) { return !Mask(w, sWindow::MaskNoOutput) && w.GridEditRule(); }
    // False both without a table and with one in the Inert state, so a rule may dereference
    // m_viewTable once this has returned true.
    static bool HasTable(sWindow& w)
    {
        return w.m_viewTable && !(w.m_viewTable->GetState() & sTable::Inert);
    }

    // A script procedure on key 118 takes insertion over and switches the built-in command off.
    // While PreTranslateKey tests a hot key, m_accelerator stands in for CanInsert, but the
    // MaskInsert bit is still required. The grid's state is not asked, so a grid without columns
    // does not disable adding a record.
    static bool InsertRule(sWindow& w)
    {
        return w.ViewEnabled() && Mask(w, sWindow::MaskInsert) && !w.HasHotKeyProcedure(118)
               && (w.m_accelerator || w.CanInsert(true));
    }
    // Permission to view is enough, because the same command opens the record either way. A hot
    // key under test passes without the mask or CanEdit being looked at, yet it still needs an
    // enabled window and a grid that passes GridEditRule.
    static bool UpdateRule(sWindow& w)
    {
        return w.ViewEnabled()
               && (w.m_accelerator || (Mask(w, sWindow::MaskEdit) && w.CanEdit(true))
                   || Mask(w, sWindow::MaskView))
               && w.GridEditRule();
    }
    // Built like InsertRule with key 119 as the script's override, but it also asks GridEditRule.
    static bool DeleteRule(sWindow& w)
    {
        return w.ViewEnabled() && Mask(w, sWindow::MaskDelete) && !w.HasHotKeyProcedure(119)
               && (w.m_accelerator || w.CanDelete(true)) && w.GridEditRule();
    }
    // The edit-or-view test of UpdateRule without the accelerator exception and without asking
    // whether the window is enabled.
    static bool YesRule(sWindow& w)
    {
        return ((Mask(w, sWindow::MaskEdit) && w.CanEdit(true)) || Mask(w, sWindow::MaskView))
               && w.GridEditRule();
    }
    // Needs more rows than fit on a page and a current row below the first. With 20 rows to a
    // page, 20 items leave it off; 21 items with row 5 current switch it on.
    static bool PageUpRule(sWindow& w)
    {
        sShowTable* grid = w.m_grid;
        return !(grid->m_State & sColumn::NoData) && grid->GetItemCount() > w.PageRows()
               && grid->GetCurrentRow() > 0;
    }
    // A grid holding exactly one page of rows passes the first test; only a shorter one is
    // refused.
    static bool PageDownRule(sWindow& w)
    {
        sShowTable* grid = w.m_grid;
        if (grid->GetItemCount() < w.PageRows())
            return false;
        // With the count known, the last row ends the paging: of 50 items, row 48 still allows it
        // and row 49 does not. Without a known count more rows may be waiting to be read, so the
        // command stays on even at the last row held, and OnPageDown fetches them.
        if (grid->m_State & sColumn::CountKnown)
            return grid->GetCurrentRow() < grid->GetItemCount() - 1;
        return !(grid->m_State & sColumn::NoData);
    }
    // The grid's own check, which its every way into an edit asks again.
    static bool InPlaceAllowed(sWindow& w)
    {
        const bool allowed = w.m_grid->MayEditCells();
        // This check has a side effect: asking it also ends the edit-on-typing mode, so the mode
        // cannot outlast the permission. Callers put it first in their conditions so that it runs
        // whatever the current column is.
        if (!allowed)
            w.m_grid->m_State &= ~sColumn::EditOnTyping;
        return allowed;
    }

    // Built on the first call and then shared by all windows. InstallCommands goes through it once
    // for each window.
    static const std::vector<Entry>& Table()
    {
        static const std::vector<Entry> table = {
            {sWindow::CmdInsert,
             [](sWindow& w) {
                 // The handler asks for itself whether the window is enabled, so a route that did
                 // not evaluate the rule opens no form on a disabled window.
                 if (w.ViewEnabled())
                     w.FormOpen(CLaunchpadDoc::ActionAdd, true);
             },
             InsertRule},
            {sWindow::CmdUpdate, [](sWindow& w) { w.OnWinEdit(); }, UpdateRule},
            {sWindow::CmdDelete,
             [](sWindow& w) {
                 if (w.ViewEnabled())
                     w.FormOpen(CLaunchpadDoc::ActionDelete, true);
             },
             DeleteRule},
            {sWindow::CmdYes, [](sWindow& w) { w.OnYes(); }, YesRule},
            {sWindow::CmdOk, [](sWindow& w) { w.OnOK(); }, Grid},
            {sWindow::CmdOkSave, [](sWindow& w) { w.OnOK(); }, Grid},
            {sWindow::CmdCancel, [](sWindow& w) { w.OnCancel(); }, [](sWindow&) { return true; }},
            {sWindow::CmdFirst, [](sWindow& w) { w.m_grid->OnFirst(); },
             [](sWindow& w) { return Mask(w, sWindow::MaskFirst) && Grid(w); }},
            {sWindow::CmdLast, [](sWindow& w) { w.m_grid->OnLast(); },
             [](sWindow& w) { return Mask(w, sWindow::MaskLast) && Grid(w); }},
            {sWindow::CmdReadAll, [](sWindow& w) { w.m_grid->OnRecordAll(); }, Grid},
            {sWindow::CmdSort,
             [](sWindow& w) {
                 // The restriction is tested here as well as in the rule, so routing the command
                 // directly cannot sort a grid for which sorting is forbidden.
                 if (!Mask(w, sWindow::MaskNoSort))
                     w.m_grid->OnButtonOrder();
             },
             [](sWindow& w) { return !Mask(w, sWindow::MaskNoSort) && Grid(w); }},
            {sWindow::CmdExcel, [](sWindow& w) { w.RunExcel(nullptr); }, Output},
            {sWindow::CmdWord, [](sWindow& w) { w.RunWord(nullptr); }, Output},
            {sWindow::CmdNotepad, [](sWindow& w) { w.OnRunNotepad(); }, Output},
            {sWindow::CmdPrint, [](sWindow& w) { w.OnFilePrint(); }, Output},
            {sWindow::CmdPrintPreview, [](sWindow& w) { w.OnFilePrintPreview(); }, Output},
            {sWindow::CmdReRead, [](sWindow& w) { w.OnResetCompileBut(); },
             [](sWindow&) { return true; }},
            {sWindow::CmdReReadAll, [](sWindow& w) { w.OnResetCompileBut(); },
             [](sWindow& w) {
                 // Either kind of filter is enough: one on the view's table, provided that table
                 // is not inert, or the grid's own FilterActive state. The null test must stay in
                 // front of IsFiltered.
                 return (w.m_viewTable && w.m_viewTable->IsFiltered() && HasTable(w))
                        || (w.m_grid->m_State & sColumn::FilterActive);
             }},
            {sWindow::CmdRefresh, [](sWindow& w) { w.OnResetWindows(); }, HasTable},
            {sWindow::CmdListOptions, [](sWindow& w) { browsers::OnBrowserOptions(*w.m_grid); },
             [](sWindow&) { return true; }},
            {sWindow::CmdColumnOptions,
             [](sWindow& w) { browsers::OnBrowserOptions(*w.m_grid); }, Grid},
            {sWindow::CmdCount, [](sWindow& w) { w.OnCountRecord(); },
             [](sWindow&) { return true; }},
            {sWindow::CmdEditInColumns,
             [](sWindow& w) { w.m_grid->m_State ^= sColumn::EditOnTyping; },
             [](sWindow& w) {
                 // There may be no current column, so info is tested before its flags are read.
                 const sColumnInfo* info = w.m_grid->GetCurrentInfo();
                 return InPlaceAllowed(w) && w.m_grid->GetCountInfo() > 0 && info
                        && (info->flags & sColumn::Editable);
             }},
            {sWindow::CmdResizeColumns,
             [](sWindow& w) {
                 w.m_grid->horizontalHeader()->resizeSections(QHeaderView::ResizeToContents);
                 w.SetPosItem(1);
             },
             Grid},
            {sWindow::CmdLocatorFilter, [](sWindow& w) { w.m_grid->m_State ^= 0x4000u; }, Grid},
            {sWindow::CmdFilterBuilder, [](sWindow& w) { w.OnBuildWhere(); },
             [](sWindow& w) {
                 return !Mask(w, sWindow::MaskNoFilter) && HasTable(w) && w.m_viewTable->valid()
                        && w.m_grid->GetCountInfo() > 0;
             }},
            {sWindow::CmdHideColumn,
             [](sWindow& w) {
                 // The column is hidden by giving its section zero width; it stays in the header,
                 // so the indexes of the other columns do not shift. The current column then moves
                 // one to the right, except from the last: of 5 columns, hiding 2 makes 3 current,
                 // while hiding 4 leaves 4.
                 const int column = w.m_grid->m_CurColumn;
                 w.m_grid->horizontalHeader()->resizeSection(column, 0);
                 // Marks the options as changed, as the message that switches the 0x200 option
                 // also does.
                 w.m_grid->m_BitOptions |= sColumn::OptionsChanged;
                 if (column + 1 < w.m_grid->GetCountInfo())
                     w.m_grid->m_CurColumn = static_cast<std::uint16_t>(column + 1);
                 w.m_grid->viewport()->update();
             },
             [](sWindow& w) { return w.m_grid->GetCountInfo() > 0 && w.m_grid->GetCurrentInfo(); }},
            {sWindow::CmdPermissions, [](sWindow& w) { shell::GatehouseInterface(&w, 2); },
             [](sWindow&) {
                 CLaunchpadApp* app = CLaunchpadApp::App();
                 return app && app->MayUseFunction(15, true);
             }},
            {sWindow::CmdPageUp, [](sWindow& w) { w.OnPageUp(); }, PageUpRule},
            {sWindow::CmdPageDown, [](sWindow& w) { w.OnPageDown(); }, PageDownRule},
            {sWindow::CmdDesigner,
             [](sWindow& w) { browsers::OpenInDesigner(w.DesignerItem()); },
             [](sWindow& w) { return browsers::MayOpenInDesigner(w.DesignerItem()); }},
            {sWindow::CmdLinkPanes, [](sWindow& w) { w.m_grid->OnLinkList(); },
             [](sWindow& w) {
                 // The rule needs only the return value. The check mark is shown by the separate
                 // update handler in InstallCommands, which passes the same flag on.
                 bool checked = false;
                 return w.m_grid->OnUpdateLinkList(&checked);
             }},
            {sWindow::CmdSave, [](sWindow&) {}, [](sWindow&) { return false; }},
            {sWindow::CmdSaveAs, [](sWindow&) {}, [](sWindow&) { return false; }},
        };
        return table;
    }
};

// Connects the command table to this window's router. The handlers keep a plain pointer to the
// window, so the router must not run them after the window is gone. The three commands that also
// show a check mark get a further update handler after the loop, and a change to the enabling rule
// of one of them has to be made in both places.
void sWindow::InstallCommands()
{
    // A cell is edited in place only where the record may be edited and no script
    // procedure has taken the edit key F2 over.
    m_grid->m_cellEditRule = [this] { return CanEdit(true) && !GetHotKey().FindCommand(113, 0); };
    for (const sWindowCommands::Entry& entry : sWindowCommands::Table()) {
        // The function pointers are copied out, so the lambdas hold them by value and do not refer
        // to the loop's entry.
        const auto run = entry.run;
        const auto enabled = entry.enabled;
        m_router->OnCommand(entry.id, [this, run] { run(*this); });
        m_router->OnUpdate(entry.id, [this, enabled](CCmdUI& state) { state.Enable(enabled(*this)); });
    }
    m_router->OnUpdate(CmdLocatorFilter, [this](CCmdUI& state) {
        state.Enable(GridEditRule());
        // The bit read here is the one the command's handler toggles with an exclusive or.
        state.SetCheck((m_grid->m_State & 0x4000u) ? 1 : 0);
    });
    m_router->OnUpdate(CmdEditInColumns, [this](CCmdUI& state) {
        const sColumnInfo* info = m_grid->GetCurrentInfo();
        // Enable comes before SetCheck on purpose: InPlaceAllowed may clear EditOnTyping, and the
        // check mark must show the state after that.
        state.Enable(sWindowCommands::InPlaceAllowed(*this) && m_grid->GetCountInfo() > 0 && info
                     && (info->flags & sColumn::Editable));
        state.SetCheck((m_grid->m_State & sColumn::EditOnTyping) ? 1 : 0);
    });
    m_router->OnUpdate(CmdLinkPanes, [this](CCmdUI& state) {
        bool checked = false;
        state.Enable(m_grid->OnUpdateLinkList(&checked));
        state.SetCheck(checked ? 1 : 0);
    });
}

// Despite its name this asks for no right to edit. It needs at least one column and a fetch that
// has not broken down, which is why exports, sorting and OK use it too.
bool sWindow::GridEditRule() const
{
    return m_grid->GetCountInfo() > 0 && !(m_grid->m_fetchState & sShowTable::Broken);
}

// Qt reports a widget as disabled when one of its parents is, so disabling the host form also
// switches off the record commands.
bool sWindow::ViewEnabled() const
{
    return isEnabled();
}

// The number of whole rows that fit, counted with the default row height and never below 1. A
// viewport of 410 pixels with rows of 20 gives 20. The lower bounds prevent a division by zero and
// keep the paging moving in a window that has no height yet.
int sWindow::PageRows() const
{
    const int row = std::max(m_grid->verticalHeader()->defaultSectionSize(), 1);
    return std::max(m_grid->viewport()->height() / row, 1);
}

namespace browsers {

// The application's function of the designer.
constexpr std::uint32_t DesignerFunction = 11;
// The designer link mode that opens the object's help manager.
constexpr std::int32_t DesignerHelpManager = 3;

// Shared by the command's rule and by OpenInDesigner. A missing item or application counts as a
// refusal, so after a true result the caller may use both without testing them.
bool MayOpenInDesigner(const CBRItem* item)
{
    CLaunchpadApp* app = CLaunchpadApp::App();
    return item && app && app->MayUseFunction(DesignerFunction, true);
}

void OpenInDesigner(const CBRItem* item)
{
    // The command's state is not its guard: the function is asked again.
    if (!MayOpenInDesigner(item))
        return;
    try {
        // In this mode the item goes to the help manager of the main frame and no edit request is
        // made. Without a main frame nothing happens.
        if (CLaunchpadApp::m_eCallDesignerChildFrame == DesignerHelpManager) {
            CLaunchpadFrameApp* app = CLaunchpadFrameApp::App();
            if (CMainFrame* frame = app ? app->GetMainFrame() : nullptr)
                frame->OnHelpManager(item);
            return;
        }
        // GetDesignerObjectChild describes the item in this object, which is then handed over as
        // the edit request.
        TEditObject edit;
        CLaunchpadApp::GetDesignerObjectChild(item, edit);
        CLaunchpadApp::App()->RequestDesignerEdit(edit);
    } catch (CException& error) {
        // Errors are reported here and end here, since Qt's event delivery is not meant to have
        // exceptions pass through it. Other exception types are not caught.
        sUtil::ReportError(error, true, nullptr, false);
    }
}

// Runs the command's update handlers before reading the action, so the answer reflects the window
// as it is now and not as it was at the last refresh of the menus. If the update reports failure,
// the action is not consulted.
bool CommandEnabled(ui::CommandRouter& router, std::uint32_t command)
{
    if (!router.UpdateCommand(command, true))
        return false;
    return router.Action(command).isEnabled();
}

// Runs the route from the event loop after the current event has been handled, so a key press is
// finished before its command opens a form or closes the view. The view is the timer's context
// object, so destroying it cancels the call and the route may safely capture the view.
void PostRoutedCommand(QWidget& view, std::function<void()> route)
{
    QPointer<QWidget> self(&view);
    QTimer::singleShot(0, &view, [self, route = std::move(route)] {
        if (self)
            route();
    });
}

}

bool sWindow::IsCommandEnabled(std::uint32_t command)
{
    return browsers::CommandEnabled(*m_router, command);
}

// Checks the current state first and returns false for a disabled command without running it.
// OnWindowCommand relies on that result to hand such commands on to the base class.
bool sWindow::RunCommand(std::uint32_t command)
{
    if (!IsCommandEnabled(command))
        return false;
    return m_router->Route(command);
}

void sWindow::OnWindowCommand(std::uint32_t command, std::intptr_t code)
{
    if (!RunCommand(command))
        sFormView::OnWindowCommand(command, code);
}

void sWindow::OnUpdateCmdUI()
{
    m_router->UpdateCommands();
    sFormView::OnUpdateCmdUI();
}

// The state is evaluated when the timer fires and not when the key is pressed. A command disabled
// at that moment is dropped silently.
void sWindow::PostCommand(std::uint32_t command)
{
    browsers::PostRoutedCommand(*this, [this, command] { RunCommand(command); });
}

bool sWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Only keys sent to the grid or to the window itself are translated; those typed into other
    // child widgets take their normal way. Returning true keeps the key from its target.
    if (event->type() == QEvent::KeyPress && (watched == m_grid || watched == this))
        if (PreTranslateKey(*static_cast<QKeyEvent*>(event)))
            return true;
    // The viewport is tested as well, because a Qt scroll area receives its mouse events there and
    // not on its frame.
    if (event->type() == QEvent::ContextMenu && m_grid
        && (watched == m_grid || watched == m_grid->viewport())) {
        auto* menu = static_cast<QContextMenuEvent*>(event);
        QPoint at = menu->globalPos();
        // From the keyboard the menu opens at the current cell.
        if (menu->reason() == QContextMenuEvent::Keyboard) {
            const QModelIndex cell = m_grid->currentIndex();
            const QRect rect = cell.isValid() ? m_grid->visualRect(cell) : QRect();
            // Without a visible current cell the menu opens near the viewport's top left corner.
            at = m_grid->viewport()->mapToGlobal(rect.isValid() ? rect.bottomLeft() : QPoint(5, 5));
        }
        OnContextMenu(at);
        return true;
    }
    return sFormView::eventFilter(watched, event);
}

// Tries the view's hot keys, then the fixed keys, then paging, and returns true when the key is
// used up. The fixed keys are posted and count as used even if their command later turns out to be
// disabled. The plain-key branch excludes only Ctrl, so Shift with Insert acts like Insert.
bool sWindow::PreTranslateKey(QKeyEvent& key)
{
    // The hot key table is searched by virtual key number, as in InstallCommands where F2 is 113,
    // so the Qt key is translated first.
    const std::uint16_t virtualKey = ui::VirtualKeyOf(key.key(), key.modifiers());
    const std::uint8_t modifiers = ui::AcceleratorModifiers(key.modifiers());
    // The view's own keys first: the record commands then ask their rights when they run.
    if (const std::uint32_t command = GetHotKey().FindCommand(virtualKey, modifiers)) {
        // Raised only while the rules are asked and lowered before anything runs, so that no later
        // update of the commands sees it.
        m_accelerator = 1;
        const bool enabled = IsCommandEnabled(command);
        m_accelerator = 0;
        if (enabled) {
            // Routed directly and not through RunCommand, which would evaluate the rules again
            // without the flag and could refuse what was just allowed. A hot key whose command is
            // disabled falls through to the fixed keys below.
            m_router->Route(command);
            return true;
        }
    }
    const bool ctrl = key.modifiers() & Qt::ControlModifier;
    if (!ctrl) {
        CLaunchpadDoc* document = GetDocument();
        switch (key.key()) {
        case Qt::Key_Insert:
            PostCommand(CmdInsert);
            return true;
        case Qt::Key_Plus:
            // Only the plus of the numeric keypad sorts. The one on the main keyboard is left for
            // typing.
            if (key.modifiers() & Qt::KeypadModifier) {
                PostCommand(CmdSort);
                return true;
            }
            break;
        case Qt::Key_Delete:
            PostCommand(CmdDelete);
            return true;
        case Qt::Key_F2:
            PostCommand(CmdUpdate);
            return true;
        case Qt::Key_F9:
            PostCommand(CmdColumnOptions);
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Both bits must be set for Enter to mean OK: 0x4000008 gives CmdOk, while 0x8 alone,
            // or no document, gives CmdYes.
            PostCommand(document && (document->m_showOptions & 0x4000008u) == 0x4000008u ? CmdOk
                                                                                          : CmdYes);
            return true;
        case Qt::Key_F5:
            // Unlike its neighbours this runs at once and asks no update rule.
            OnResetWindows();
            return true;
        case Qt::Key_F3:
            PostCommand(CmdFilterBuilder);
            return true;
        default:
            break;
        }
    } else {
        if (key.key() == Qt::Key_PageDown) {
            PostCommand(CmdCount);
            return true;
        }
        if (key.key() == Qt::Key_Backspace) {
            PostCommand(CmdHideColumn);
            return true;
        }
        if (key.key() == Qt::Key_P) {
            PostCommand(CmdPrint);
            return true;
        }
    }
    // With Shift the grid hands its page keys to a parent document's views.
    const bool toParent = (key.modifiers() & Qt::ShiftModifier) && GetDocument()
                          && GetDocument()->GetParentDoc();
    if (toParent && (key.key() == Qt::Key_PageUp || key.key() == Qt::Key_PageDown))
        return false;
    // The key is used up even when the command is disabled, since otherwise the grid would page by
    // its own means. Without the focus on the grid it is passed on.
    if (!ctrl && key.key() == Qt::Key_PageUp && m_grid->hasFocus()) {
        if (IsCommandEnabled(CmdPageUp))
            OnPageUp();
        return true;
    }
    if (!ctrl && key.key() == Qt::Key_PageDown && m_grid->hasFocus()) {
        if (IsCommandEnabled(CmdPageDown))
            OnPageDown();
        return true;
    }
    return false;
}

// Makes this window's document active while the menu is open and puts the previous one back
// afterwards. Without an application frame, or in terminal mode, there is no menu.
void sWindow::OnContextMenu(const QPoint& point)
{
    CLaunchpadFrameApp* app = CLaunchpadFrameApp::App();
    if (!app || app->IsTerminalMode())
        return;
    // The menu's commands and scripts see this window's document, field and object.
    CLaunchpadDoc* document = GetDocument();
    QPointer<CLaunchpadDoc> previous = app->GetActiveDocument();
    const sColumnInfo* info = m_grid->GetCurrentInfo();
    if (document) {
        app->SetActiveDocument(document);
        // A field number of -2 tells the document that the grid has no current column.
        document->PutNameField(static_cast<std::int16_t>(info ? info->fieldNumber : -2),
                               m_grid->GetFieldsManager());
        if (m_grid->m_pResource)
            document->SetResource(m_grid->m_pResource);
    }
    // A command chosen from the menu may destroy this window, so nothing of it is touched
    // afterwards unless this pointer still holds.
    QPointer<sWindow> self(this);
    CSetResourceHandle resources(&browsers::Resources());
    // The grid is the window the menu focuses: the keys after it go on to the rows.
    sUtilMenu::ContextMenu(m_grid, GridContextMenu, point, *m_router, m_grid->m_menuItems.c_str(),
                           m_grid->m_CurColumn);
    // The previous document may also have closed meanwhile, so it is restored only if the
    // application still lists it. Where there was none, or its object is already deleted, the
    // pointer is null and no document is left active.
    if (self && document && (!previous || app->IsLiveDocument(previous)))
        app->SetActiveDocument(previous);
}

void sWindow::OnPageUp()
{
    if (m_grid->m_State & sColumn::NoData)
        return;
    m_grid->setFocus();
    // Moves by one row less than a page and stops at the first row: with 20 rows to a page, row 50
    // leads to row 31 and row 5 to row 0.
    const int row = std::max(m_grid->GetCurrentRow() - (PageRows() - 1), 0);
    m_grid->SetCurrentRow(row);
    m_grid->drawCurrentNum(row);
}

void sWindow::OnPageDown()
{
    m_grid->setFocus();
    int row = m_grid->GetCurrentRow() + PageRows() + 1;
    // The target may lie beyond the rows read so far, so rows are fetched until it is held. The
    // loop ends when everything has been read or when OnNext reports that it got no further.
    while (row >= m_grid->GetItemCount() && !(m_grid->m_fetchState & sShowTable::AllFetched))
        if (!m_grid->OnNext())
            break;
    // Limits the target to the last row held: with 100 rows, a target of 120 becomes 99. An empty
    // grid gives -1 and leaves the current row alone.
    row = std::min(row, m_grid->GetItemCount() - 1);
    if (row < 0)
        return;
    m_grid->SetCurrentRow(row);
    m_grid->drawCurrentNum(row);
}

void sWindow::RunExcel(const char* templateName)
{
    // An export already running for this window makes a second request return without effect,
    // which matters if the export lets events through while it works.
    if (m_endBusy & BusyExcel)
        return;
    m_endBusy |= BusyExcel;
    // The window may be closed during the export. The busy bit is a member, so it is cleared only
    // if the window still exists.
    QPointer<sWindow> self(this);
    const int done = browsers::OnRunExcel(*m_grid, GetDocument(), templateName);
    if (!self)
        return;
    m_endBusy &= ~BusyExcel;
    (void)done;
}

// Works like RunExcel but with a busy bit of its own, so the two kinds of export do not block each
// other.
void sWindow::RunWord(const char* templateName)
{
    if (m_endBusy & BusyWord)
        return;
    m_endBusy |= BusyWord;
    QPointer<sWindow> self(this);
    browsers::OnRunWord(*m_grid, GetDocument(), templateName);
    if (self)
        m_endBusy &= ~BusyWord;
}

void sWindow::OnRunNotepad()
{
    browsers::OnRunNotepad(*m_grid, GetDocument());
}

// Returns -1 for a column the grid does not know.
int sWindow::FieldOfColumn(int column) const
{
    const sColumnInfo* info = m_grid->GetColumnInfo(static_cast<short>(column));
    return info ? info->fieldNumber : -1;
}

namespace {

// The number a text argument holds, or the fallback without one.
long NumberOf(const ViewArg& argument, long fallback)
{
    const std::string& text = argument.GetText();
    // The fallback applies to missing or empty text and also to an argument of kind Number, whose
    // value is not looked at here.
    if (argument.GetKind() != ViewArg::Text || text.empty())
        return fallback;
    // Parsing stops at the first character that is no digit: "12abc" gives 12. Text without a
    // leading number gives 0 and not the fallback.
    return std::strtol(text.c_str(), nullptr, 10);
}

}

// Answers with the code itself when a message has been taken and with 0 when its argument is of
// the wrong kind or something it needs is absent. Codes not listed here go to sFormView, as does
// every message while there is no grid.
std::intptr_t sWindow::OnUserMsg(std::int32_t code, const ViewArg& argument)
{
    if (!m_grid)
        return sFormView::OnUserMsg(code, argument);
    const ViewArg::Kind kind = argument.GetKind();
    const bool textOrNone = kind == ViewArg::Text || kind == ViewArg::None;
    CLaunchpadDoc* document = GetDocument();
    switch (code) {
    case 10:
        if (!textOrNone)
            return 0;
        // OK is carried out only in a window opened for choosing. In others the message is still
        // answered as taken.
        if (document && (document->m_showOptions & StyleChoice))
            OnOK();
        return code;
    case VC_CURRENT_RECORD:
    case VC_FIELD_MANAGER: {
        if (code == VC_CURRENT_RECORD)
            if (CLaunchpadApp* app = CLaunchpadApp::App()) {
                // The condition a dialog opened now takes: none for an insert-only window.
                sStatement statement(sStatement::Conditions);
                // If insertion is the only one of the three lowest restriction bits set, the
                // condition is "1=0", which matches no record. Otherwise it is built from the
                // current row.
                app->m_openRequest.filter =
                    (m_commandRestrictions & 0x7u) == MaskInsert
                        ? std::string("1=0")
                        : CLaunchpadDoc::MarkedValues(BuildWhere(nullptr, statement, 1));
            }
        // Without an argument the message serves only to prepare the filter above. With a query,
        // both codes return the grid's fields manager.
        if (kind == ViewArg::None)
            return code;
        auto* query = argument.GetQuery<ViewRecordQuery>();
        if (!query)
            return 0;
        query->result = m_grid->GetFieldsManager();
        return code;
    }
    case VC_KEY_CONDITION: {
        auto* key = argument.GetQuery<ViewKeyCondition>();
        if (!key)
            return 0;
        sStatement statement(sStatement::Conditions);
        // The key columns are the grid's; their values come from the dialog's record.
        key->condition = key->dialog ? BuildWhere(nullptr, key->dialog, statement, 1)
                                     : BuildWhere(key->browser, statement, 1);
        return code;
    }
    case VC_DIALOG_WHERE: {
        auto* where = argument.GetQuery<ViewDialogWhere>();
        if (!where || !where->text)
            return 0;
        // Used only when the caller passes no statement of its own; one that is passed in goes to
        // BuildWhereForDialog directly.
        sStatement statement(sStatement::Conditions);
        BuildWhereForDialog(where->statement ? *where->statement : statement, where->table,
                            *where->text);
        return code;
    }
    case 40:
        if (!textOrNone)
            return 0;
        // The column counts from 0. The default of -1 means that a message without a number
        // resizes nothing.
        if (const long column = NumberOf(argument, -1); column >= 0)
            m_grid->resizeColumnToContents(static_cast<int>(column));
        return code;
    case 44:
        if (sFieldsManager* fields = m_grid->GetFieldsManager())
            fields->Focused();
        m_grid->viewport()->update();
        return code;
    case 45:
    case 48:
        if (kind != ViewArg::Text)
            return 0;
        // Code 45 sets the bits and code 48 clears them, leaving the others as they are: "5"
        // affects bits 1 and 4. Empty text yields 0 and changes nothing.
        if (code == 45)
            m_commandRestrictions |= static_cast<std::uint32_t>(NumberOf(argument, 0));
        else
            m_commandRestrictions &= ~static_cast<std::uint32_t>(NumberOf(argument, 0));
        return code;
    case VC_NOTHING:
        SetPosItem(1);
        return code;
    case VC_MENU_STATUS:
        if (kind != ViewArg::None)
            return sFormView::OnUserMsg(code, argument);
        // Saved options are applied only if the window does not forbid it and the entry found
        // really is of the browser's type, which the cast decides.
        if (document && !(m_commandRestrictions & MaskNoSavedOptions))
            if (const CBRItem* item = document->GetResource())
                if (const auto* saved = dynamic_cast<const CBrowserOptions*>(document->GetResOptions(*item)))
                    RestoreOptions(*saved);
        return code;
    case 117:
    case 118:
    case 119:
    case 120:
        if (!textOrNone)
            return 0;
        // The last argument is false here, whereas the insert and delete commands pass true.
        FormOpen(code == 117   ? CLaunchpadDoc::ActionEdit
                 : code == 118 ? CLaunchpadDoc::ActionAdd
                 : code == 119 ? CLaunchpadDoc::ActionDelete
                               : CLaunchpadDoc::ActionView,
                 false);
        return code;
    case 2026:
        m_grid->SetCurrentRow(0);
        m_grid->drawCurrentNum(0);
        return code;
    case 2027:
        // The last row is known only once all rows are read, so reading comes first. An empty
        // result leaves the current row alone.
        m_grid->OnRecordAll();
        if (m_grid->GetItemCount() > 0) {
            m_grid->SetCurrentRow(m_grid->GetItemCount() - 1);
            m_grid->drawCurrentNum(m_grid->GetItemCount() - 1);
        }
        return code;
    case 2036:
        if (!textOrNone)
            return 0;
        // The texts are requeried in two halves around the recompile. The second half runs only if
        // the recompile succeeds.
        RequeryTexts(true, false, false);
        // The filter must be in place before the recompile that applies it. Empty text removes it.
        if (m_viewTable)
            m_viewTable->m_strFilter = argument.GetText();
        if (m_grid->OnResetCompile(m_viewTable, true, true))
            RequeryTexts(false, true, false);
        return code;
    case VC_REFRESH_WINDOWS:
        OnResetWindows();
        return code;
    case VC_REREAD_RECORDSET: {
        if (!textOrNone)
            return 0;
        RequeryTexts(true, false, false);
        // Scripts count rows from 1: "5" becomes row 4, and a missing number means the first row.
        // "0" gives -1, which skips the move below.
        const long row = NumberOf(argument, 1) - 1;
        if (m_grid->OnResetCompile(m_viewTable, true, false, sShowTable::RefocusByPlace)) {
            // The row of the number, read as far as it lies.
            if (row >= 0) {
                sShowTable::FocusedRow place;
                place.valid = true;
                place.place = row;
                m_grid->Refocus(place, true);
            }
            RequeryTexts(false, true, false);
        }
        return code;
    }
    case 2089:
    case 2091: {
        if (!textOrNone)
            return 0;
        // Bits 1 and 2 ask for the requery before the recompile, bits 4 and 8 for the one after
        // it; 2 and 8 also set the last argument. The default 15 asks for everything, while "4"
        // runs only the second half.
        const long bits = NumberOf(argument, 15);
        if (bits & 0x3)
            RequeryTexts(true, false, (bits & 0x2) != 0);
        // Code 2091 requeries the texts without compiling anything. Here the second half does not
        // depend on the recompile's result.
        if (code == 2089)
            m_grid->OnResetCompile(m_viewTable, true, false);
        if (bits & 0xC)
            RequeryTexts(false, true, (bits & 0x8) != 0);
        return code;
    }
    case VC_RECOMPILE:
        ResetCompile(3, 1, 1);
        return code;
    case 2151:
        if (!textOrNone)
            return 0;
        // Given a number, the check boxes are switched off for 0 and on for anything else. Without
        // one they are toggled.
        if (kind == ViewArg::Text && !argument.GetText().empty())
            m_grid->SetCheckBoxes(NumberOf(argument, 0) != 0);
        else
            m_grid->SetCheckBoxes(!m_grid->HasCheckBoxes());
        m_grid->viewport()->update();
        SetPosItem(1);
        return code;
    case 2153: {
        if (!textOrNone)
            return 0;
        // Counted from 1, with the current row as the default: current row 4 gives 5 and then 4
        // again. With no current row the result is -1, and the range test below stops the
        // deletion.
        const long row = NumberOf(argument, m_grid->GetCurrentRow() + 1) - 1;
        if (row >= 0 && row < m_grid->GetItemCount())
            DeleteGridRow(static_cast<int>(row));
        return code;
    }
    case 2123:
    case 2154:
        // A row of the view's table put into the grid: added after the current row, or
        // replacing it. A table named by the text is a script's, not this window's.
        if (!textOrNone || !argument.GetText().empty() || !m_viewTable)
            return 0;
        UpdateGridRecord(code == 2123 ? CLaunchpadDoc::ActionAdd : CLaunchpadDoc::ActionEdit,
                         m_viewTable);
        return code;
    case 2149: {
        if (!document)
            return 0;
        const int field = m_grid->GetCurrentInfo() ? m_grid->GetCurrentInfo()->fieldNumber : -1;
        // The linked documents are read again unless DoTabSQL answers 8009. They are told 256 when
        // the grid has no current row and 128 otherwise.
        if (document->DoTabSQL(static_cast<std::int16_t>(field), m_grid->GetFieldsManager())
            != 8009)
            document->ReReadLinkDoc(m_grid->GetCurrentRow() < 0 ? 256 : 128);
        return code;
    }
    case 2150: {
        if (GetEmbeddedOptions() & 0x4000000u)
            return code;
        // Translates two embedding options into anchor bits: 0x4 becomes 0x1000 and 0x8 becomes
        // 0x2000, so both together give 0x3000.
        std::uint32_t anchors = ((GetEmbeddedOptions() & 0x4u) ? 0x1000u : 0u)
                                | ((GetEmbeddedOptions() & 0x8u) ? 0x2000u : 0u);
        sUtil::OnSizeXY(this, anchors);
        return code;
    }
    case 2170: {
        if (!m_viewTable)
            return 0;
        // Set by the recompile. If it stays 0 the grid keeps its rows and is not read again.
        int changed = 0;
        try {
            m_viewTable->ReCompileSafty(changed, false, false);
        } catch (CException& error) {
            sUtil::ReportError(error, true, m_viewTable->sqlManager(), false);
            return 0;
        }
        if (changed) {
            // The rows held are gone with the old result: the grid reads the new one.
            OnUpdate(this, 128, UpdateObject::OfView(this));
        }
        return code;
    }
    case 2158:
        // The value must arrive as a number; the text "1" is refused. Its bits are only added, so
        // this message cannot clear a flag.
        if (kind != ViewArg::Number)
            return 0;
        m_grid->m_ViewFlags |= static_cast<std::uint32_t>(argument.GetNumber());
        return code;
    case 2161:
        m_grid->DeleteItems();
        return code;
    case 2165:
        if (kind != ViewArg::Text || !m_viewTable)
            return 0;
        BuildByFieldsManager(nullptr, nullptr, argument.GetText().c_str(), 0, 0x80FF);
        return code;
    case 2169: {
        if (!textOrNone)
            return 0;
        // Bit 1 sets the 0x200 option and its absence clears it, so a message without a number
        // switches it off. Of bits 2, 4 and 8 only the lowest one set takes effect: 6 recompiles
        // and does not refresh the windows as well.
        const long bits = NumberOf(argument, 0);
        m_grid->m_BitOptions = (bits & 0x1) ? (m_grid->m_BitOptions | 0x200u)
                                            : (m_grid->m_BitOptions & ~0x200u);
        m_grid->m_BitOptions |= sColumn::OptionsChanged;
        if (bits & 0x2)
            ResetCompile(1, 1, 0);
        else if (bits & 0x4)
            OnResetWindows();
        else if (bits & 0x8)
            OnResetCompile();
        return code;
    }
    case 2201:
        if (!textOrNone)
            return 0;
        // Empty text becomes a null template name, the same value the menu command passes.
        RunExcel(argument.GetText().empty() ? nullptr : argument.GetText().c_str());
        return code;
    case 2202:
        OnRunNotepad();
        return code;
    case 2203:
        if (!textOrNone)
            return 0;
        RunWord(argument.GetText().empty() ? nullptr : argument.GetText().c_str());
        return code;
    default:
        return sFormView::OnUserMsg(code, argument);
    }
}

std::intptr_t sWindow::OnViewMessage(std::uint32_t message, std::int32_t code,
                                     const ViewArg& argument)
{
    switch (message) {
    case UM_VIEW_NOTICE: {
        // The close handler runs while the grid still has its table, and its answer is kept for
        // the caller before the grid is detached.
        const std::intptr_t result = OnCloseBrowser(code);
        // The document lets its record set go next, while the grid may live on inside a
        // host form: nothing of the grid, its pending lazy start included, reads it again.
        if (code == VN_CLOSING && m_grid)
            m_grid->SetsTable(nullptr);
        return result;
    }
    // The message may come from another grid, so the sender is compared with this window's own. It
    // is answered with 1 even when nothing is done.
    case UM_COLUMN_DOUBLE_CLICK:
        // A double click on this grid's row edits, views or chooses it.
        if (argument.GetView() == m_grid && (m_commandRestrictions & (MaskEdit | MaskView | MaskSelection)))
            OnYes();
        return 1;
    case UM_BROWSER_OPTIONS:
        // An options object passed along takes precedence over the document's entry: code 1 writes
        // the window's settings into it and code 2 applies it to the window.
        if (auto* passed = argument.GetQuery<CBrowserOptions>()) {
            if (code == 1)
                SaveOptions(*passed);
            else if (code == 2)
                RestoreOptions(*passed);
            return 1;
        }
        if (CLaunchpadDoc* document = GetDocument())
            if (const CBRItem* item = document->GetResource()) {
                // Saving writes to the entry for this item in the document's main options and is
                // skipped if there are none. Restoring applies an entry only if it is of the
                // browser's type, and otherwise leaves the window as it is.
                if (code == 1 && document->GetMainOptions())
                    SaveOptions(document->GetMainOptions()->BrowserEntry(*item));
                else if (code == 2)
                    if (const auto* saved =
                            dynamic_cast<const CBrowserOptions*>(document->GetResOptions(*item)))
                        RestoreOptions(*saved);
            }
        return 1;
    default:
        return sFormView::OnViewMessage(message, code, argument);
    }
}
