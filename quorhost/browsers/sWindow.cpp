// The browser window's view: its children, how a browser object becomes its columns, mask,
// texts and size, its layout, and its answers to activation and document updates.
#include "browsers/sWindow.h"

#include "browsers/BrowserOptions.h"
#include "browsers/sGridPrint.h"
#include "sWindowTree_p.h"

#include <controls/sStaticText.h>
#include <frame/CChildFrame.h>
#include <grid/sShowTable.h>
#include <interpreter/sFieldsManager.h>
#include <interpreter/sSqlManager.h>
#include <interpreter/sStatement.h>
#include <interpreter/sTable.h>
#include <interpreter/sUtil.h>
#include <interpreter/sCharToRect.h>
#include <except/CException.h>
#include <shell/CBRItem.h>
#include <shell/CLaunchpadApp.h>
#include <shell/CLaunchpadDoc.h>
#include <shell/CMainDocOptions.h>
#include <shell/sDialogDoc.h>
#include <shell/sMDISplitter.h>
#include <ui/CommandRouter.h>
#include <ui/QtText.h>

#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cctype>
#include <cstring>

namespace {

// Window updates of a widget switched off for a scope and put back as they were on every
// way out, so that a rebuilt window repaints once.
class UpdatesOff
{
public:
    explicit UpdatesOff(QWidget* widget) : m_widget(widget)
    {
        // The widget's own switch, not the one a locked parent implies.
        if (m_widget) {
            // setUpdatesEnabled(false) sets this attribute on the widget itself. A nested guard on
            // the same widget therefore finds updates off, keeps m_was false and leaves switching
            // them on to the outer guard. This happens when BuildByFieldsManager locks the frame
            // and ReInitialise locks it again.
            m_was = !m_widget->testAttribute(Qt::WA_ForceUpdatesDisabled);
            m_widget->setUpdatesEnabled(false);
        }
    }
    ~UpdatesOff()
    {
        if (m_widget && m_was)
            m_widget->setUpdatesEnabled(true);
    }
    UpdatesOff(const UpdatesOff&) = delete;
    UpdatesOff& operator=(const UpdatesOff&) = delete;

private:
    // The pointer turns null when the widget is destroyed within the scope, and the destructor
    // then does nothing.
    QPointer<QWidget> m_widget;
    bool m_was = true;
};

// The five buttons of terminal mode: command, caption.
struct TerminalButtonSpec
{
    std::uint32_t command;
    const char* caption;
};
// The position in this table is also the index in m_buttons, by which SetPosItem places them: 0 to
// 2 from the left edge, 3 and 4 at the right. Reordering the rows moves the buttons.
constexpr TerminalButtonSpec TerminalButtons[5] = {
    {sWindow::CmdInsert, "Добавить"},
    {sWindow::CmdUpdate, "Изменить"},
    {sWindow::CmdDelete, "Удалить"},
    {sWindow::CmdPageUp, "Вверх"},
    {sWindow::CmdPageDown, "Вниз"},
};

// Whether the select list of a query begins with "*".
bool SelectsAll(const std::string& sql)
{
    const char* text = sUtil::skipNameSql(sql.c_str());
    while (*text && std::isspace(static_cast<unsigned char>(*text)))
        ++text;
    // Text that does not begin with SELECT counts as selecting everything, so ReInitialise takes
    // no editing commands away for it.
    if (!sStatement::wordBegin(text, "SELECT"))
        return true;
    text += 6;
    while (*text && std::isspace(static_cast<unsigned char>(*text)))
        ++text;
    if (sStatement::wordBegin(text, "DISTINCT"))
        text += 8;
    while (*text && std::isspace(static_cast<unsigned char>(*text)))
        ++text;
    // "SELECT DISTINCT * FROM t" gives true and "SELECT name FROM t" false. An asterisk later in
    // the list, as in "SELECT a, *", is not looked for, and a text that ends here gives false.
    return *text == '*';
}

QRect RectOf(const archive::Rect& rect)
{
    // The right and bottom of the stored rectangle lie one past its area, while those of QRect lie
    // inside it: left 10 and right 110 become 10 to 109, a width of 100. A rectangle of zeros
    // becomes an empty one of width 0.
    return QRect(QPoint(rect.left, rect.top), QPoint(rect.right - 1, rect.bottom - 1));
}

}

sWindow::sWindow(QWidget* parent) : sFormView(parent)
{
    // SetPosItem sizes the client widget and places its children itself, so the scroll area must
    // not resize the client on its own.
    setWidgetResizable(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    auto* client = new QWidget;
    setWidget(client);
    m_topText = new sStaticText(client);
    m_topText->setObjectName(QStringLiteral("1008"));
    m_topText->hide();
    m_grid = new sShowTable(client);
    m_grid->setObjectName(QStringLiteral("1002"));
    m_bottomText = new sStaticText(client);
    m_bottomText->setObjectName(QStringLiteral("1007"));
    m_bottomText->hide();
    CLaunchpadApp* app = CLaunchpadApp::App();
    // The buttons exist in terminal mode only; SetPosItem tests m_buttons[0] to learn whether to
    // leave room for them.
    if (app && app->IsTerminalMode()) {
        for (int i = 0; i < 5; ++i) {
            auto* button = new QPushButton(ui::ToQString(TerminalButtons[i].caption), client);
            button->setObjectName(QString::number(TerminalButtons[i].command));
            // A click must not take the focus away from the grid, on whose current row the
            // commands work.
            button->setFocusPolicy(Qt::NoFocus);
            button->setMinimumHeight(48);
            const std::uint32_t command = TerminalButtons[i].command;
            connect(button, &QPushButton::clicked, this, [this, command] { RunCommand(command); });
            m_buttons[i] = button;
        }
    }
    m_router = std::make_unique<ui::CommandRouter>(*this);
    m_grid->m_postCommand = [this](int command) { PostCommand(static_cast<std::uint32_t>(command)); };
    // A cell write selects its row by the key condition of that row.
    m_grid->m_updateCondition = [this](int row) {
        sOneRecord* record = m_grid->GetRecord(row);
        sFieldsManager* fields = m_grid->GetFieldsManager();
        if (!record || !fields)
            return std::string();
        // The condition is built from the manager's current record, so the row's record takes that
        // place for the call and the former one is put back afterwards. The grid's current row is
        // not touched.
        sOneRecord* focused = fields->GetCurRecord();
        fields->SetFocusedRecord(record);
        sStatement statement(sStatement::Conditions);
        std::string text = BuildWhere(fields, statement, 0);
        fields->SetFocusedRecord(focused);
        return text;
    };
    // In a Qt scroll area mouse events arrive at the viewport and key events at the widget itself,
    // so the filter is needed on both.
    m_grid->installEventFilter(this);
    m_grid->viewport()->installEventFilter(this);
    installEventFilter(this);
    InstallCommands();
}

sWindow::~sWindow()
{
    // The held dialog is closed while the grid and its fields still exist: Qt deletes the child
    // widgets later, in the base class destructor.
    m_endBusy = 0;
    CloseHeldDialog();
    // ReInitialise makes this font on demand and the view owns it; it may still be null here.
    delete m_font;
}

QPushButton* sWindow::TerminalButton(int index) const
{
    return index >= 0 && index < 5 ? m_buttons[index] : nullptr;
}

sDialogDoc* sWindow::HeldDialog() const
{
    return m_dialogDoc;
}

sColumn* sWindow::GetInterier() const
{
    return m_inner;
}

// The list is made at most once and then reused by later builds. The result is null as long as no
// manager has wanted an interior, and callers pass that null on to the grid.
sColumn* sWindow::InteriorFor(const sFieldsManager* manager)
{
    // Most browsers have no interior list: it is made for the first build that fills it.
    if (!m_inner && m_grid->WantsInterior(manager)) {
        m_inner = new sColumn(widget());
        m_inner->setObjectName(QStringLiteral("1005"));
        m_inner->m_InterierList = 1;
        // SetPosItem gives the list room only while it is not hidden, so a new list takes no space
        // until it is shown.
        m_inner->hide();
        m_inner->stackUnder(m_bottomText);
    }
    return m_inner;
}

sTable* sWindow::OnGetRecordset() const
{
    return m_viewTable;
}

int sWindow::GetFontTextHeight(const sStaticText&, const QFont& font)
{
    // The sample has tall and descending letters and a bar, so the height depends on the font
    // alone and not on the text being shown.
    return QFontMetrics(font).boundingRect(QStringLiteral("WjqQ|")).height();
}

// Gives the last column that has flag 0x1, the one RowOfRecord takes for a key column. With
// columns 0 and 2 flagged the result is 2. A result of 0 means either that only column 0 has the
// flag or that none has it.
short sWindow::GetLastIndex() const
{
    short last = 0;
    for (short c = 1; c < m_grid->GetCountInfo(); ++c)
        if (const sColumnInfo* info = m_grid->GetColumnInfo(c); info && (info->flags & 0x1))
            last = c;
    return last;
}

void sWindow::resizeEvent(QResizeEvent* event)
{
    sFormView::resizeEvent(event);
    // The layout is not forced here, so SetPosItem may skip a window that has shrunk to a row's
    // height or less.
    if (!isMinimized())
        SetPosItem(0);
}

void sWindow::OnInitialUpdate()
{
    // This bit makes the set-up run once. It is set only after a document has been found, so a
    // call without one can be repeated later, and before any event procedure runs, so a nested
    // call stops here.
    if (GetEmbeddedOptions() & 0x8000000u)
        return;
    CLaunchpadDoc* document = GetDocument();
    if (!document)
        return;
    SetEmbeddedOptions(0x8000000u);
    // ReInitialise reads no rows while one of the 0x1C0 bits is set, so those that ActionPending
    // covers are cleared before the first build.
    document->ClrBitAction(CLaunchpadDoc::ActionPending & 0x1C0);
    const CBRItem* item = document->GetResource();
    m_grid->m_pDocument = document;
    m_grid->m_language = 1;
    // Without a stored object the script's layout text describes the window; the item
    // lives as long as the view, whose grid keeps it.
    if (!item || item->m_strName.empty()) {
        auto layout = std::make_unique<CBRBrowser>();
        try {
            if (BuildFromString(*layout, document)) {
                // The pointer stays valid after the move below, because moving a unique_ptr
                // changes the owner and not the object.
                item = layout.get();
                m_temporaryItem = std::move(layout);
            }
        } catch (CException& error) {
            // The method returns nothing, so a failed start is reported through this bit on the
            // document.
            document->SetBitAction(CLaunchpadDoc::ActionClosed);
            sUtil::ReportError(error, true, nullptr, false);
            return;
        }
    }
    if (document->IsCross()) {
        m_commandRestrictions &= ~(MaskNoSplit | MaskSelection);
        if (!ConstractCrossTab(document, item)) {
            document->SetBitAction(CLaunchpadDoc::ActionClosed);
            return;
        }
        // Code 56 runs before the columns are built and code 57 after. An answer of 4 to either
        // marks the document closed, but only 56 also stops the build.
        if (document->DoResourceProcedure(56, -1, nullptr) == 4) {
            document->SetBitAction(CLaunchpadDoc::ActionClosed);
            return;
        }
        // No table is passed, so ReInitialise skips its steps that read rows from one.
        ReInitialise(document, nullptr, 0, item, 0);
        if (document->DoResourceProcedure(57, -1, nullptr) == 4)
            document->SetBitAction(CLaunchpadDoc::ActionClosed);
        return;
    }
    if (document->IsTree()) {
        // The tree goes beside this view in the frame's splitter; elsewhere it is not built.
        auto* splitter = dynamic_cast<sMDISplitter*>(parentWidget());
        if (!splitter)
            return;
        if (!document->IsEmbedded())
            SizeFrame(dynamic_cast<const CBRWindowItem*>(item));
        CMDIChildWnd* frame = GetParentFrame();
        // The splitter may not have its final size yet, so the larger of it and the frame counts.
        // The tree starts with a third of the width: 900 pixels give it 300.
        const int width = std::max(splitter->width(), frame ? frame->width() : 0);
        const int height = std::max(splitter->height(), frame ? frame->height() : 0);
        const QSize size(std::max(width / 3, 1), height);
        if (!InitTree(document, size, splitter))
            document->SetBitAction(CLaunchpadDoc::ActionClosed);
        return;
    }
    // Without a table the grid shows the document's link record.
    sTable* table = document->GetsTable();
    m_viewTable = table;
    if (table) {
        m_grid->SetsTable(table);
        try {
            // A table that already stands on a row keeps its place, and an inert one is not moved
            // at all.
            if (!table->IsOnRow() && !(table->GetState() & sTable::Inert))
                table->MoveFirstEx();
        } catch (CException& error) {
            document->SetBitAction(CLaunchpadDoc::ActionClosed);
            sUtil::ReportError(error, true, table->sqlManager(), false);
            return;
        }
    }
    if (document->DoResourceProcedure(56, -1, nullptr) == 4) {
        document->SetBitAction(CLaunchpadDoc::ActionClosed);
        return;
    }
    // Unlike the tree branch above, the frame is not sized here: ReInitialise does it when its
    // third argument is 0.
    ReInitialise(document, table, 0, item, 0);
    if (document->DoResourceProcedure(57, -1, nullptr) == 4)
        document->SetBitAction(CLaunchpadDoc::ActionClosed);
}

void sWindow::ApplyItemColumns(const CBRBrowser& browser)
{
    // The stored columns stand for the query's fields in their order.
    for (std::size_t i = 0; i < browser.m_columns.size(); ++i) {
        sColumnInfo* info = m_grid->GetFieldInfo(static_cast<short>(i));
        if (!info)
            continue;
        const RIBColForm& column = browser.m_columns[i];
        // Only these three bits are taken from the stored options, and they are only added: a flag
        // set by the build cannot be removed from here.
        info->flags |= static_cast<std::uint32_t>(column.m_columnOptions)
                       & (0x1u | sColumn::Editable | 0x2000000u);
        // A negative key gives no header section to work on. The flags above have been merged by
        // then, so they reach such fields too.
        if (info->key < 0)
            continue;
        if (!column.m_title.empty()) {
            m_grid->SetHeadingText(info->key, column.m_title);
            m_grid->horizontalHeader()->setVisible(true);
        }
        // The stored width counts average characters: 12 at 7 pixels each make a section of 84
        // pixels. With 0 or less the section keeps its width.
        if (column.m_columnWidth > 0)
            m_grid->horizontalHeader()->resizeSection(
                info->key, column.m_columnWidth * QFontMetrics(m_grid->font()).averageCharWidth());
    }
}

// Brings the view in line with a table and an item: first the item's options and texts, then the
// columns, the command mask, the layout and last the rows. With reinitialise 0 it also sizes the
// frame and takes the focus; otherwise it keeps both and reads the title again. The result is 0
// when building from the table fails or an exception is caught while columns are set up, and 1
// otherwise, even if the document gets marked closed.
int sWindow::ReInitialise(CLaunchpadDoc* document, sTable* table, int reinitialise,
                          const CBRItem* item, int textFlags)
{
    CLaunchpadApp* app = CLaunchpadApp::App();
    const bool keepCursor = table && ((document && document->IsFetchAll()));
    m_viewTable = table;
    m_endBusy = 0;
    // A remembered key column belongs to the former set of columns and must not outlive it.
    m_keyColumn = KeyUnset;
    sCharToRect::SetSize(this);
    CMDIChildWnd* frame = GetParentFrame();
    UpdatesOff frameUpdates(frame ? static_cast<QWidget*>(frame) : this);
    m_grid->m_pDocument = document;
    if (document)
        document->SetActiveView(this);
    const auto* window = dynamic_cast<const CBRWindowItem*>(item);
    // An item without a name counts as no item, so the default command mask further down applies.
    if (window && window->m_strName.empty())
        window = nullptr;
    std::uint32_t style = document ? document->m_showOptions : 0;
    int result = 1;
    m_bottomSql.clear();
    if (window) {
        style |= static_cast<std::uint32_t>(window->m_listOptions);
        // The options go into the document as well, because the choice test below reads them from
        // there and not from the local style.
        if (document)
            document->m_showOptions |= static_cast<std::uint32_t>(window->m_listOptions);
        m_commandRestrictions = static_cast<std::uint32_t>(window->m_toolbarOptions);
        m_dialogName = window->m_strDialog;
        // A value in the item wins, and one set earlier survives an item that has none. The menu
        // name and the status text below follow the same rule.
        if (!m_helpId || window->m_helpId)
            m_helpId = static_cast<std::uint32_t>(window->m_helpId);
        if (m_strMenuName.empty() || !window->m_strMenu.empty())
            m_strMenuName = window->m_strMenu;
        if (m_strStatusText.empty() || !window->m_strStatusLine.empty())
            m_strStatusText = window->m_strStatusLine;
        if (!m_font)
            m_font = new QFont(font());
        m_grid->m_pResource = const_cast<CBRItem*>(item);
        // The window type: 0x1 grid lines, 0x2 check boxes, 0x4 hot tracking of rows.
        if (const auto* browser = dynamic_cast<const CBRBrowser*>(window)) {
            m_grid->m_BitOptions = (m_grid->m_BitOptions & ~sColumn::GridLines)
                                   | ((browser->m_browserFlags & 0x1) ? sColumn::GridLines : 0u);
            // Switched on by the type; a script may switch the check boxes off again.
            if (browser->m_browserFlags & 0x2)
                m_grid->SetCheckBoxes(true);
            if (browser->m_browserFlags & 0x4)
                m_grid->SetHotTracking(true);
        }
        // The texts of the item and the items chained behind it.
        for (const CBRItem* visited : item->ParentChain()) {
            const auto* chained = dynamic_cast<const CBRWindowItem*>(visited);
            if (!chained)
                continue;
            const auto text = [&](int number) {
                const auto found = chained->m_texts.find(number);
                return found == chained->m_texts.end() ? std::string() : found->second;
            };
            if (const std::string top = text(3); !top.empty()) {
                m_topText->setFont(*m_font);
                m_topText->SetsTable(table);
                // Each chained item with a top text replaces the one before, so the last in the
                // chain wins, and the same holds for the bottom text. The end text and the menu
                // items work the other way round: the first one found stays, also through later
                // rebuilds.
                m_topText->SetSql(top.c_str(), 0, 2u | static_cast<std::uint32_t>(textFlags), 255, 0);
                m_topText->show();
            }
            if (const std::string bottom = text(4); !bottom.empty()) {
                m_bottomText->setFont(*m_font);
                m_bottomSql = bottom;
            }
            if (m_endText.empty())
                m_endText = text(5);
            // The extra items of the grid's context menu, each ended by ";".
            if (m_grid->m_menuItems.empty())
                if (std::string items = text(6); !items.empty()) {
                    // "a;b" becomes "a;b;", so the last entry is ended like the others.
                    if (items.back() != ';')
                        items += ';';
                    m_grid->m_menuItems = items;
                }
        }
    }
    try {
        // The inner list takes the columns marked for it; it stays hidden without any.
        if (table && table->GetFields()) {
            // BuildByFieldsManager may have built the columns from this very manager already; they
            // are built again only for another manager or when there are none.
            if (m_grid->GetFieldsManager() != table->GetFields() || m_grid->GetCountInfo() == 0) {
                // The grid has to know the inner list before the build, because the build hands
                // out the marked columns.
                m_grid->SetInterier(InteriorFor(table->GetFields()));
                if (!m_grid->BuildByFieldsManager(table->GetFields()))
                    result = 0;
            }
        } else if (document && document->GetLinkManager()) {
            m_grid->SetInterier(InteriorFor(document->GetLinkManager()));
            m_grid->BuildByFieldsManager(document->GetLinkManager());
        }
        // This has to follow the build, since it changes column descriptions that exist only then.
        // The cast gives null when there is no item.
        if (const auto* browser = dynamic_cast<const CBRBrowser*>(window))
            ApplyItemColumns(*browser);
    } catch (CException& error) {
        sUtil::ReportError(error, true, table ? table->sqlManager() : nullptr, false);
        result = 0;
    }
    if (!window) {
        m_commandRestrictions = MaskWithoutItem;
        // A query with a chosen list, such as "SELECT name FROM t", loses insert, edit, delete and
        // view; "SELECT * FROM t" keeps what the default mask allows.
        if (table && !SelectsAll(table->GetDefaultSQL()))
            m_commandRestrictions &= ~(MaskInsert | MaskEdit | MaskDelete | MaskView);
    }
    // Only a first build sizes the frame. A rebuild leaves the size the user has given it, and an
    // embedded document leaves its frame alone.
    if (!reinitialise && document && !document->IsEmbedded())
        SizeFrame(window);
    // The one-shot bits a script removed from the next browser's commands.
    sSqlManager* connection = table ? table->sqlManager() : app ? app->GetFirstConnect() : nullptr;
    // This comes after both places that assign the whole mask, from the item or from the default;
    // done earlier, the removal would be overwritten.
    if (const std::int32_t removed = sSqlManager::get_Int_Alias("_DEFMENU", -1, connection))
        m_commandRestrictions &= ~static_cast<std::uint32_t>(removed);
    if (style & StyleChoice) {
        // One of three reasons is enough to make the window a choice list: option 0x4000000,
        // option 0x2 together with a dialog name, or a child document when this one is not
        // embedded.
        const bool choice = document
                            && ((document->m_showOptions & 0x4000000u)
                                || ((document->m_showOptions & 0x2u) && !m_dialogName.empty())
                                || (!document->GetChildDoc().empty() && !document->IsEmbedded()));
        if (choice) {
            if (!(app && app->IsTerminalMode()))
                m_statusFlags |= m_strStatusText.empty() ? 0x5u
                                 : (m_commandRestrictions & MaskEdit) ? 0x1u : 0u;
            document->m_showOptions |= CLaunchpadDoc::ModalFrame;
            if (auto* runtime = dynamic_cast<CRuntimeFrame*>(frame))
                runtime->SetFrameState(0x4);
            m_commandRestrictions |= MaskSelection;
        } else {
            style &= ~StyleChoice;
            document->m_showOptions &= ~static_cast<std::uint32_t>(StyleChoice);
        }
    }
    if ((style & StyleStatusButtons) && !(app && app->IsTerminalMode())) {
        // The choice branch above may just have added MaskSelection, which turns 0x2 into 0x1
        // here, so this block must stay behind it.
        if (m_commandRestrictions & MaskEdit)
            m_statusFlags |= (m_commandRestrictions & MaskSelection) ? 0x1u : 0x2u;
        if (m_commandRestrictions & MaskStatusButton)
            m_statusFlags |= 0x8u;
    }
    if (document) {
        // The title is read again before it is copied, or the view would keep the old text.
        if (reinitialise)
            document->ReReadTitle(document->GetTitle().c_str(), nullptr, false);
        m_strViewTitle = document->GetTitle();
    }
    // The grid gets its place before any rows are read. The layout is repeated near the end,
    // because the bottom text shown in between takes room from it.
    SetPosItem(1);
    if (!reinitialise && !(GetEmbeddedOptions() & NoDocumentActivation))
        m_grid->setFocus();
    (void)keepCursor;
    // The bottom text was only noted while the chain was walked; its query runs here, after the
    // columns are built and the table is set.
    if (!m_bottomSql.empty()) {
        m_bottomText->SetsTable(table);
        m_bottomText->SetSql(m_bottomSql.c_str(), 0, 4u | static_cast<std::uint32_t>(textFlags),
                             255, 0);
        m_bottomText->show();
    }
    if (table) {
        // An answer of -4 ends the work before any row is read; the second layout and the saved
        // options are skipped too.
        if (document && document->DoTabSQL(-1, table->GetFields()) == -4) {
            document->SetBitAction(CLaunchpadDoc::ActionClosed);
            return result;
        }
        // With a re-read pending the rows are left to it, so they are not fetched twice.
        if (!document || !(document->m_action & 0x1C0u)) {
            // Rows already in the grid are taken as the complete set, and the flags keep it from
            // fetching them again. Otherwise the first rows are read, provided there is a column
            // to show them in.
            if (m_grid->GetItemCount() > 0 && !(m_grid->m_State & sColumn::NoData))
                m_grid->m_fetchState |= sShowTable::AtStart | sShowTable::AllFetched;
            else if (m_grid->GetCountInfo() > 0)
                m_grid->OnFirst();
        }
    } else if (!m_grid->GetFieldsManager() || m_grid->GetItemCount() == 0) {
        // Without a table there is nothing to fetch, so an empty record gives the grid a row to
        // show.
        m_grid->InsertEmptyRecord();
    } else {
        m_grid->m_fetchState |= sShowTable::AllFetched;
    }
    SetPosItem(1);
    // The saved options come last, so what they change in the grid wins over the item's own column
    // settings.
    if (document && window && !(m_commandRestrictions & MaskNoSavedOptions))
        if (const auto* saved = dynamic_cast<const CBrowserOptions*>(document->GetResOptions(*window)))
            RestoreOptions(*saved);
    return result;
}

// Chooses the frame's size first, then its place. Centring and maximising come at the end, since
// the first needs the final size. In terminal mode the item is ignored and the frame is only
// zoomed.
void sWindow::SizeFrame(const CBRWindowItem* item)
{
    CMDIChildWnd* frame = GetParentFrame();
    if (!frame)
        return;
    CLaunchpadApp* app = CLaunchpadApp::App();
    if (app && app->IsTerminalMode()) {
        if (auto* runtime = dynamic_cast<CRuntimeFrame*>(frame))
            runtime->ZoomFrame();
        return;
    }
    // These numbers hold when there is no item, or when its rectangle is no more than one pixel
    // wide or high.
    QSize size(800, 600);
    if (item && m_legacyLayout) {
        // A legacy layout's width is in character cells; its height in pixels already.
        const int cells = item->m_rect.right - item->m_rect.left;
        QRect rect(QPoint(item->m_rect.left, item->m_rect.top),
                   QSize(0, std::max(item->m_rect.bottom - item->m_rect.top, 1)));
        CLaunchpadDoc* document = GetDocument();
        // A width of zero or less means that none was stored; it is then fitted to the columns,
        // with the length of the title taken into account.
        if (cells <= 0)
            FitFrameWidthToColumns(rect, *m_grid,
                                   document ? static_cast<int>(document->GetTitle().size()) : 0);
        else
            rect.setWidth(static_cast<int>(std::floor(cells * CellWidth() - 0.5)));
        const int caption = style()->pixelMetric(QStyle::PM_TitleBarHeight);
        // A stored height of 200 with a caption of 20 pixels makes a frame 260 high.
        rect.setHeight(rect.height() + 3 * caption);
        if (item->m_placement & 0x4) {
            // The frame is not moved in this case, and the stored offset is added to its size:
            // left 10 and width 300 make it 310 wide.
            frame->resize(rect.right() + 1, rect.bottom() + 1);
        } else {
            frame->move(rect.topLeft());
            frame->resize(rect.size());
        }
        // The frame may not accept the size asked for, so the centring below works with the one it
        // really has.
        size = frame->size();
    } else {
        if (item) {
            const QRect rect = RectOf(item->m_rect);
            if (rect.width() > 1 && rect.height() > 1)
                size = rect.size();
        }
        frame->resize(size);
    }
    if (item && (item->m_placement & 0x1) && frame->mdiArea()) {
        const QRect area = frame->mdiArea()->viewport()->rect();
        QPoint corner = area.center() - QPoint(size.width() / 2, size.height() / 2);
        // A frame larger than the area would get a negative corner: 1200 pixels in an area of 1000
        // give about -100. Zero keeps its top left corner in reach.
        frame->move(std::max(corner.x(), 0), std::max(corner.y(), 0));
    }
    if (item && (item->m_placement & 0x2))
        frame->showMaximized();
}

// Shares out the client area by cutting strips from the rectangle "rest": the top text, the
// terminal buttons, the inner list and the bottom text in turn, with the grid taking what is left.
// The order of the blocks is the order from the edges inwards. With force 0 an area no higher than
// one row is left as it is, apart from the size of the client.
void sWindow::SetPosItem(int force)
{
    QWidget* client = widget();
    if (!client)
        return;
    const QSize area = viewport()->size();
    client->resize(area);
    const int rowHeight = m_grid->verticalHeader()->defaultSectionSize();
    if (!force && area.height() <= rowHeight)
        return;
    UpdatesOff redraw(this);
    QRect rest(QPoint(0, 0), area);
    if (!m_topText->isHidden()) {
        // An empty or very short text may ask for too little height, so a line of the sample text
        // plus 4 pixels is the least it gets.
        const int height = std::max(m_topText->sizeHint().height(),
                                    GetFontTextHeight(*m_topText, m_topText->font()) + 4);
        m_topText->setGeometry(rest.left(), rest.top(), rest.width(), height);
        rest.setTop(rest.top() + height);
    }
    if (m_buttons[0]) {
        const int height = m_buttons[0]->minimumHeight();
        // The width is divided into seven parts for five buttons, which leaves a gap of two in the
        // middle. At 700 pixels the buttons start at 0, 100, 200, 500 and 600.
        const int width = rest.width() / 7;
        // QRect::bottom() is the last row inside the rectangle, hence the 1: with 600 rows it is
        // 599, buttons 48 high start at 552, and the rest ends at 551.
        const int top = rest.bottom() + 1 - height;
        for (int i = 0; i < 3; ++i)
            m_buttons[i]->setGeometry(i * width, top, width, height);
        m_buttons[4]->setGeometry(rest.right() + 1 - width, top, width, height);
        m_buttons[3]->setGeometry(rest.right() + 1 - 2 * width, top, width, height);
        rest.setBottom(top - 1);
    }
    if (m_inner && !m_inner->isHidden()) {
        // Despite its name this is the height of the whole list: twice the height of a visible
        // header, or three rows without one. A header of 24 gives 48, and 65 with a scroll bar of
        // 17.
        int header = m_inner->horizontalHeader()->isHidden() == false
                         ? m_inner->horizontalHeader()->height() * 2
                         : rowHeight * 3;
        // A horizontal scroll bar when the columns do not fit.
        const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
        if (m_inner->horizontalHeader()->length() + scrollBar + 3 >= rest.width())
            header += scrollBar;
        if (m_grid->m_ViewFlags & StyleListAbove) {
            m_inner->setGeometry(rest.left(), rest.top(), rest.width(), header);
            rest.setTop(rest.top() + header);
        } else {
            m_inner->setGeometry(rest.left(), rest.bottom() + 1 - header, rest.width(), header);
            rest.setBottom(rest.bottom() - header);
        }
    }
    if (!m_bottomText->isHidden()) {
        const int height = std::max(m_bottomText->sizeHint().height(),
                                    GetFontTextHeight(*m_bottomText, m_bottomText->font()) + 4);
        m_bottomText->setGeometry(rest.left(), rest.bottom() + 1 - height, rest.width(), height);
        rest.setBottom(rest.bottom() - height);
    } else {
        // Without a bottom text one row of pixels stays free under the grid.
        rest.setBottom(rest.bottom() - 1);
    }
    m_grid->setGeometry(rest);
}

void sWindow::ResetColumns()
{
    // The held dialog goes first, because it may be linked to the grid's fields, and its window
    // shows a row that is about to vanish.
    CloseHeldDialog();
    m_grid->DeleteItems();
    m_grid->ClrAllInfo(0);
    m_topText->Hide();
    m_bottomText->Hide();
    m_keyColumn = KeyUnset;
    // The hidden texts give their strips back to the grid only through a new layout.
    SetPosItem(1);
}

// Fills the window anew in one of two ways: from a given manager, without a table, or from a table
// that the document makes out of the text. Both end in ReInitialise with the columns in place. The
// result is 1 only if the grid then has columns and a manager.
int sWindow::BuildByFieldsManager(sFieldsManager* manager, const CBRItem* item, const char* text,
                                  int textFlags, std::uint32_t tableFlags)
{
    CLaunchpadDoc* document = GetDocument();
    if (!document)
        return 0;
    CMDIChildWnd* frame = GetParentFrame();
    UpdatesOff frameUpdates(frame ? static_cast<QWidget*>(frame) : this);
    UpdatesOff redraw(this);
    // Were one of these bits left set, ReInitialise would skip reading the rows.
    document->ClrBitAction(0xC0);
    m_viewTable = document->GetsTable();
    if (manager) {
        if (!item)
            item = document->GetResource();
        ResetColumns();
        m_grid->SetInterier(InteriorFor(manager));
        m_grid->BuildByFieldsManager(manager);
        m_viewTable = nullptr;
    } else {
        const std::string source = text ? text : "";
        bool isQuery = false;
        if (!item) {
            const char* head = sUtil::skipNameSql(source.c_str());
            while (*head && std::isspace(static_cast<unsigned char>(*head)))
                ++head;
            // The text is examined only when no item was given; after an optional leading name,
            // SELECT or Exec marks it as a query.
            isQuery = sStatement::wordBegin(head, "SELECT") || sStatement::wordBegin(head, "Exec");
        }
        const CBRItem* built = nullptr;
        try {
            // This runs before ResetColumns, so a text that throws leaves the old columns in the
            // window. A table that turns out invalid further down is noticed after the reset and
            // leaves the grid empty.
            built = document->GetWindowResurs_and_Table(isQuery ? 1 : 0, source.c_str(), source,
                                                        true, CLaunchpadDoc::CmdBrowser, false);
        } catch (CException& error) {
            sUtil::ReportError(error, true, nullptr, false);
            return 0;
        }
        (void)tableFlags;
        ResetColumns();
        if (!item)
            item = built;
        sTable* table = document->GetsTable();
        if (!table || !table->valid())
            return 0;
        m_viewTable = table;
        m_grid->SetsTable(table);
        m_grid->SetInterier(InteriorFor(table->GetFields()));
        // The table is moved to its first row only if the columns could be built. An error in the
        // move marks the document closed, but ReInitialise still runs.
        if (m_grid->BuildByFieldsManager(table->GetFields()))
            try {
                table->MoveFirstEx();
            } catch (CException& error) {
                document->SetBitAction(CLaunchpadDoc::ActionClosed);
                sUtil::ReportError(error, true, table->sqlManager(), false);
            }
    }
    ReInitialise(document, m_viewTable, 1, item, textFlags);
    return m_grid->GetCountInfo() > 0 && m_grid->GetFieldsManager() ? 1 : 0;
}

void sWindow::OnActivateView(bool activate, QWidget* activated, QWidget* deactivated)
{
    // A deactivation from a widget to itself changes nothing and is dropped before the base class
    // sees it.
    if (!activate && activated == deactivated)
        return;
    CLaunchpadDoc* document = GetDocument();
    if (activate && document && m_grid->GetCountInfo() > 0)
        document->SetManager(m_grid->GetFieldsManager());
    // This is asked before the base class runs, which may move the focus and so change the answer.
    const bool wasFocused = IsItFocused();
    sFormView::OnActivateView(activate, activated, deactivated);
    if (!activate || !document)
        return;
    if (m_viewTable && document->ReCompile() == 0) {
        m_grid->setFocus();
        m_grid->viewport()->update();
    } else if (!(m_grid->m_BitOptions & 0x10000u)) {
        // The queries of the texts may bring another activation back into this method. While the
        // bit is set, such a nested call skips this branch and does not query again.
        m_grid->m_BitOptions |= 0x10000u;
        RequeryTexts(true, false, false);
        m_grid->viewport()->update();
        RequeryTexts(false, true, false);
        if (!wasFocused)
            SetPosItem(1);
        m_grid->m_BitOptions &= ~0x10000u;
    }
    RefrashStatusLine(true, false);
}

void sWindow::RequeryTexts(bool top, bool bottom, bool force)
{
    // A text without a statement is left alone, so a fixed or cleared one is not touched.
    if (top && !m_topText->Sql().empty())
        m_topText->SetSql(force);
    if (bottom && !m_bottomText->Sql().empty())
        m_bottomText->SetSql(force);
}

// Carries one changed record into the grid without reading the query again. Where the row cannot
// be matched, it falls back on a full re-read. The record comes from the given table or, without
// one, from the document's temporary table.
void sWindow::UpdateGridRecord(std::int32_t hint, sTable* from)
{
    CLaunchpadDoc* document = GetDocument();
    sFieldsManager* fields = m_grid->GetFieldsManager();
    if (!document || !fields)
        return;
    sTable* changed = from ? from : document->m_tempTable;
    const sOneRecord* source = nullptr;
    if (changed) {
        sFieldsManager* own = changed->GetFields();
        // A table whose fields have no current record gives its inner record instead.
        source = own && own->GetCurRecord() ? own->GetCurRecord() : &changed->GetInnersOneRecord();
    }
    // A dialog's change is the row that shows its record, found by the key's values,
    // wherever the grid's focus has gone meanwhile; a row of the view's table is the
    // current one.
    const bool dialogs = !from && hint != CLaunchpadDoc::ActionAdd;
    // The source is set only when there is a changed table, so testing the source also guards the
    // access to that table's fields.
    const int row = dialogs ? (source ? RowOfRecord(*source, changed->GetFields()) : -1)
                            : m_grid->GetCurrentRow();
    if (hint == CLaunchpadDoc::ActionEdit) {
        sOneRecord* shown = m_grid->GetRecord(row);
        if (!source)
            return;
        // Not shown (or shown in another form): the rows are read again.
        if (!shown || shown->GetCount() != source->GetCount()) {
            OnResetCompile();
            return;
        }
        *shown = *source;
        // The record was overwritten in place, so the grid's pointer to it stays good, but texts
        // computed from the old values would still be shown if they were kept.
        m_grid->ForgetExpressionTexts(shown);
        m_grid->viewport()->update();
    } else if (hint == CLaunchpadDoc::ActionDelete) {
        if (row < 0 || !m_grid->GetRecord(row)) {
            OnResetWindows();
            return;
        }
        DeleteGridRow(row);
        // When the last row goes, the query is compiled and read again instead of leaving a bare
        // grid.
        if (m_grid->GetItemCount() == 0)
            OnResetCompile();
    } else if (hint == CLaunchpadDoc::ActionAdd) {
        // With no real row to insert beside, or no record to copy, the rows are read again.
        if (m_grid->GetItemCount() == 0 || (m_grid->m_State & sColumn::NoData) || !source) {
            OnResetCompile();
            return;
        }
        auto record = std::make_unique<sOneRecord>(*source);
        // The manager takes over the copy and returns the pointer that the grid then shows, so the
        // grid does not own the record.
        sOneRecord* added = fields->AddRecord(std::move(record));
        // The new row goes below the current one: after row 3 it becomes row 4. With no current
        // row, -1 + 1 puts it at the top.
        const int at = std::max(row + 1, 0);
        m_grid->InsertRecords(at, {added});
        m_grid->SetCurrentRow(at);
        m_grid->viewport()->update();
    }
}

// Finds the first row whose key fields equal those of the record, or gives -1. The record may
// belong to another manager with its fields in another order, so each key has two positions:
// "keys" for the grid and "values" for the record. Keys 0 and 2 that stand at 1 and 0 in the
// record give {0, 2} and {1, 0}.
int sWindow::RowOfRecord(const sOneRecord& record, sFieldsManager* recordFields) const
{
    sFieldsManager* fields = m_grid->GetFieldsManager();
    if (!fields)
        return -1;
    // The key columns as the key condition takes them: without one, field 0.
    std::vector<int> keys;
    for (const sColumnInfo& info : m_grid->m_pInfo)
        if ((info.flags & 0x1) && info.fieldNumber >= 0)
            keys.push_back(info.fieldNumber);
    if (keys.empty())
        keys.push_back(0);
    std::vector<int> values;
    for (const int key : keys) {
        const sField* field = fields->GetsField(key);
        int at = key;
        if (field && recordFields && recordFields != fields) {
            // The field is sought by its full name, then by its name without the point; if neither
            // is found, the grid's own position is used.
            at = recordFields->GetFieldNo(field->GetFldName());
            if (at < 0)
                at = recordFields->GetFieldNo(field->GetNoPointName());
            if (at < 0)
                at = key;
        }
        // A record too short to hold a key cannot be matched at all, so the search ends without
        // looking at the rows.
        if (at < 0 || at >= static_cast<int>(record.GetCount()))
            return -1;
        values.push_back(at);
    }
    for (int row = 0; row < m_grid->GetItemCount(); ++row) {
        const sOneRecord* shown = m_grid->GetRecord(row);
        if (!shown)
            continue;
        bool same = true;
        for (std::size_t k = 0; k < keys.size() && same; ++k) {
            const int key = keys[k];
            const int at = values[k];
            // A null matches only another null. Other values are compared as texts, so the same
            // number written in two ways does not match.
            same = key < static_cast<int>(shown->GetCount()) && shown->IsNull(key) == record.IsNull(at)
                   && (record.IsNull(at)
                       || std::strcmp(shown->GetFldText(key), record.GetFldText(at)) == 0);
        }
        if (same)
            return row;
    }
    return -1;
}

void sWindow::DeleteGridRow(int row)
{
    sOneRecord* record = m_grid->GetRecord(row);
    if (!record)
        return;
    // The row leaves the grid before its record is freed, or the grid would hold a pointer to a
    // dead record. The pointer was fetched first, because afterwards the row number would name the
    // next record.
    m_grid->DeleteItem(row);
    if (sFieldsManager* fields = m_grid->GetFieldsManager())
        fields->FreeRecord(record, m_grid, row);
    m_grid->viewport()->update();
}

void sWindow::OnUpdate(QWidget* sender, std::int32_t hint, const UpdateObject& object)
{
    if (!object.GetDocument() && !object.GetView() && !object.GetFlag()) {
        if (hint == 0 || hint == 1)
            return;
    }
    // The lowest bit is dropped before the cases are compared, so 65 is handled like 64.
    hint &= ~1;
    CLaunchpadDoc* from = object.GetDocument();
    const bool fromDialog = from && from == static_cast<CLaunchpadDoc*>(m_dialogDoc.data());
    const bool fromSelf = from && from == GetDocument();
    switch (hint) {
    case CLaunchpadDoc::ActionEdit:
    case CLaunchpadDoc::ActionDelete:
    case CLaunchpadDoc::ActionAdd:
        // A change of a dialog opened from this window (held, or opened with Ctrl).
        if (from)
            UpdateGridRecord(hint);
        break;
    case 32:
        if (fromSelf)
            m_grid->OnResetCompile(m_viewTable, true, true);
        break;
    case 64:
        OnResetCompile();
        break;
    case 128:
        // The top text is queried before the rows and the bottom text after them; case 0x10000
        // keeps the same order.
        RequeryTexts(true, false, false);
        // When fresh rows are at hand, the grid takes its fields back from the valid table, reads
        // again and returns to the kept row. Otherwise the query is compiled again.
        if (m_freshRows && m_viewTable && m_viewTable->valid()) {
            m_grid->RestoreFieldsManager(m_viewTable);
            m_grid->ReRead();
            m_grid->Refocus(m_keptRow, false);
        } else {
            m_grid->OnResetCompile(m_viewTable, true, false);
        }
        RequeryTexts(false, true, false);
        break;
    case 256:
        // A grid already marked as having no data is left alone, so no second empty record is
        // added.
        if (!(m_grid->m_State & sColumn::NoData)) {
            m_grid->FreeAllRecords(1);
            m_grid->InsertEmptyRecord();
        }
        m_topText->Clear();
        m_bottomText->Clear();
        break;
    case 1024:
        // A navigation key handed over by a child window's grid, or by the held dialog:
        // the grid moves by it and the held dialog shows the row it reaches.
        if (std::uint32_t* command = object.GetCommand()) {
            m_grid->OnMove(*command);
            // The command is looked at again after the move; a zero means that the held dialog
            // need not follow.
            if (*command)
                ShowFocusedInHeldDialog();
        } else if (fromDialog || fromSelf) {
            m_grid->ShowCurrent();
        }
        break;
    case 8192: {
        // Asked before the window is shown again: with Shift the list keeps its rows, else
        // they go. The flag tells the one who asks to read them again, unless the list kept
        // every row of its query, none filtered out by the database.
        const bool keep = CLaunchpadDoc::s_heldModifiers
                          && (CLaunchpadDoc::s_heldModifiers() & Qt::ShiftModifier);
        if (!keep) {
            m_grid->DeleteItems();
            // The fetch flags must go together with the rows: left set, they would say that
            // everything had been read while the grid is empty.
            m_grid->m_fetchState &= ~(sShowTable::AtStart | sShowTable::AllFetched);
            m_grid->m_State &= ~0x4000000u;
            m_grid->m_State |= sColumn::NoData;
        }
        const bool held = keep && m_grid->HoldsAllRows()
                          && (m_grid->HasFilterCache()
                              || !(m_grid->m_State & (sColumn::NoData | sColumn::FilterActive)));
        if (bool* readAgain = object.GetFlag())
            *readAgain = *readAgain || !held;
        break;
    }
    case 0x4000:
        m_grid->viewport()->update();
        break;
    case 0x10000:
        // The marks of the former reading, Broken included, are taken off so that OnFirst starts
        // from a clear state.
        m_grid->m_fetchState &= ~(sShowTable::AtStart | sShowTable::AllFetched | sShowTable::Broken);
        RequeryTexts(true, false, false);
        m_grid->OnFirst();
        RequeryTexts(false, true, false);
        break;
    default:
        sFormView::OnUpdate(sender, hint, object);
        return;
    }
    (void)fromDialog;
}

// Makes the held dialog follow the grid's current row. The key condition of that row becomes the
// dialog's new request, and the dialog keeps its current action. An empty condition leaves it as
// it is; a request that fails closes it.
void sWindow::ShowFocusedInHeldDialog()
{
    sDialogDoc* dialog = m_dialogDoc;
    const int row = m_grid->GetCurrentRow();
    if (!dialog || !dialog->IsOpen() || !m_grid->GetRecord(row))
        return;
    m_grid->drawCurrentNum(row);
    dialog->SetLinkManager(m_grid->GetFieldsManager());
    sStatement statement(sStatement::Conditions);
    const std::string where = BuildWhere(nullptr, statement, 0);
    if (!where.empty()
        && !dialog->ReQuest(CLaunchpadDoc::MarkedValues(where),
                            dialog->m_action & CLaunchpadDoc::ActionMask))
        CloseHeldDialog();
}

void sWindow::CloseHeldDialog()
{
    // The members are cleared before the dialog is closed, because closing may call back into this
    // window, which must then find no held dialog. The local pointer turns null by itself if the
    // dialog is destroyed.
    QPointer<sDialogDoc> dialog = m_dialogDoc;
    m_dialogDoc = nullptr;
    m_dialogFrame = nullptr;
    if (dialog && dialog->IsOpen())
        dialog->CloseDocument();
}

void sWindow::SaveOptions(void* options)
{
    // The cast is not checked at run time, so a caller must pass a CMainDocOptions or null; null
    // saves nothing.
    if (auto* main = static_cast<CMainDocOptions*>(options)) {
        CLaunchpadDoc* document = GetDocument();
        const auto* item = document ? dynamic_cast<const CBRWindowItem*>(document->GetResource())
                                    : nullptr;
        // The entry is found by the window's item, so a window without one has no place to save
        // to.
        if (!item)
            return;
        SaveOptions(main->BrowserEntry(*item));
    }
}

void sWindow::SaveOptions(CBrowserOptions& options)
{
    browsers::SaveOptions(*m_grid, options);
}

void sWindow::RestoreOptions(const CBrowserOptions& options)
{
    browsers::RestoreOptions(*m_grid, options);
    // Restored columns may change whether the inner list needs a scroll bar, so the strips are
    // laid out again.
    SetPosItem(1);
}

// Moves a window under another parent and lets a form view remember the old one, so that
// RestoreParent can later ask it to go back. The old parent has to be read before the move.
void sWindow::SetParent(QWidget* window, QWidget* parent)
{
    if (!window || window->parentWidget() == parent)
        return;
    QWidget* old = window->parentWidget();
    window->setParent(parent);
    // Qt hides a widget when its parent changes, so it has to be shown again.
    window->show();
    window->update();
    if (auto* view = dynamic_cast<sFormView*>(window)) {
        // The old parent is stored before the message is sent, so a handler already finds it in
        // place.
        view->m_savedParent = old;
        view->OnUserMsg(VC_SAVE_PARENT, ViewArg::OfView(old));
    }
}

void sWindow::RestoreParent(sFormView* view)
{
    if (view)
        view->OnUserMsg(VC_RESTORE_PARENT, ViewArg());
}
