/*
 * Turns a text of tree level definitions into parallel per-level lists and runs a window whose
 * tree widget is filled from them. OnInitialUpdate drives the work: it reads the browser settings,
 * hands the tree its connection, document and levels, parses the text, loads pictures, and only
 * then fills the first level. The tree keeps a pointer to the window's m_levels, so the two share
 * one copy. A linked pane, such as the grid pane implemented here, can show a level's records
 * through a fields manager that it borrows and must release.
 */
#include "browsers/sTreeWindow.h"
#include "browsers/sWindow.h"

#include <grid/sColumn.h>
#include <interpreter/sStatement.h>
#include <interpreter/sTable.h>
#include <interpreter/sUtil.h>
#include <shell/CBRItem.h>
#include <shell/CLaunchpadDoc.h>
#include <shell/CRuntimeFrame.h>
#include <interpreter/sSqlManager.h>
#include <shell/sDialogDoc.h>
#include <ui/CommandRouter.h>
#include <frame/CChildFrame.h>
#include <shell/ViewProtocol.h>
#include <text/CaseRules.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// The event procedure's code before the tree is built.
constexpr int BeforeBuild = 56;

std::string Trimmed(std::string_view text)
{
    return std::string(text::TrimView(text));
}

// A clause text without its enclosing braces or parentheses, trimmed.
std::string Unwrapped(std::string_view text)
{
    std::string trimmed = Trimmed(text);
    // Only one enclosing pair comes off, and both ends must match: "{ (a) }" becomes "(a)", while
    // "{a)" stays as it is. The size test keeps a lone "{" from counting as its own closing
    // partner.
    if (trimmed.size() >= 2
        && ((trimmed.front() == '{' && trimmed.back() == '}')
            || (trimmed.front() == '(' && trimmed.back() == ')')))
        trimmed = Trimmed(std::string_view(trimmed).substr(1, trimmed.size() - 2));
    return trimmed;
}

// The whole word, outside brackets and quotes, from `from` on; null when absent.
const char* FindWord(const char* text, const char* from, const char* word)
{
    return sStatement::wordWholeFrom(text, from, word, 1);
}

}

// Appends one entry per non-empty definition and returns false when there was none, as for an
// empty text. For "1 {Q} SHOW {P} TREE 2 {R}" the flags become 1 and 2, the queries "Q" and "R",
// the panes "P" and an empty string. The seek text is left alone unless the first level has a SEEK
// clause.
bool ParseTreeText(const std::string& text, sTreeLevels& levels, std::string& seek)
{
    // Level definitions, separated by the whole word TREE.
    std::vector<std::string> parts;
    const char* start = text.c_str();
    for (;;) {
        const char* next = FindWord(text.c_str(), start, "TREE");
        parts.emplace_back(start, next ? next : text.c_str() + text.size());
        if (!next)
            break;
        start = next + 4;
    }
    std::string previousPane;
    bool repeated = false;
    for (const std::string& part : parts) {
        const std::string level = Trimmed(part);
        if (level.empty())
            continue;
        char* end = nullptr;
        // Base 0 accepts decimal, 0x hexadecimal and, after a leading 0, octal. Without leading
        // digits the flags are 0 and end stays at the start of the level, so the query begins
        // there.
        const auto flags = static_cast<std::uint32_t>(std::strtoul(level.c_str(), &end, 0));
        const char* body = end;
        const char* whole = level.c_str();
        const char* endText = whole + level.size();
        const char* show = FindWord(whole, body, "SHOW");
        // Each search starts behind the keyword found before it, so clauses are recognised in the
        // order SHOW, EDIT, SEEK, ICON. An EDIT written ahead of SHOW is not found as a clause.
        const char* edit = FindWord(whole, show ? show + 4 : body, "EDIT");
        const char* after = edit ? edit + 4 : show ? show + 4 : body;
        const char* seekAt = levels.Count() == 0 ? FindWord(whole, after, "SEEK") : nullptr;
        const char* icon = FindWord(whole, seekAt ? seekAt + 4 : after, "ICON");
        std::vector<const char*> marks;
        for (const char* at : {show, edit, seekAt, icon})
            if (at)
                marks.push_back(at);
        std::sort(marks.begin(), marks.end());
        // A clause runs from behind its keyword to the next found keyword or the end of the level.
        // All four keywords have four letters, hence the 4 in the arithmetic. A missing keyword
        // gives an empty string.
        const auto clause = [&](const char* at) -> std::string {
            if (!at)
                return {};
            const char* stop = endText;
            for (const char* mark : marks)
                if (mark > at) {
                    stop = mark;
                    break;
                }
            return Unwrapped(std::string_view(at + 4, static_cast<std::size_t>(stop - at - 4)));
        };
        const char* queryEnd = marks.empty() ? endText : marks.front();
        levels.flags.push_back(flags);
        levels.queries.push_back(
            Unwrapped(std::string_view(body, static_cast<std::size_t>(queryEnd - body))));
        std::string pane = clause(show);
        // A pane text equal to the previous level's is stored as "&", and an explicit "&"
        // continues such a run. The texts P, P, &, Q are stored as P, &, &, Q. An empty text ends
        // the run, so P, empty, P stores P twice.
        if (!pane.empty() && (pane == previousPane || (repeated && pane == "&"))) {
            repeated = true;
            levels.panes.emplace_back("&");
        } else {
            repeated = false;
            previousPane = pane;
            levels.panes.push_back(pane);
        }
        levels.edits.push_back(clause(edit));
        // The null manager keeps this list as long as the flags, queries, panes and edits, which
        // share one level index.
        levels.managers.push_back(nullptr);
        if (seekAt)
            seek = clause(seekAt);
        // Icons are added only for levels that have the clause, so an index into this list is not
        // a level number.
        if (icon)
            levels.icons.push_back(clause(icon));
    }
    return levels.Count() > 0;
}

// sTreeListPane.

sTreeListPane::sTreeListPane(QWidget* parent) : QWidget(parent), m_grid(std::make_unique<sColumn>())
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The layout makes the grid a Qt child of this pane although m_grid owns it. That works
    // because members are destroyed before the QWidget base deletes its children, and the dying
    // grid leaves the child list by itself.
    layout->addWidget(m_grid.get());
}

sTreeListPane::~sTreeListPane()
{
    Unbind();
}

// Clears the rows first, then detaches the grid from its manager. The manager is not owned here
// and may already be gone, so ValidPtr is asked before it is called. Calling this with nothing
// bound only clears the grid.
void sTreeListPane::Unbind()
{
    m_grid->RemoveAll();
    if (m_manager && sFieldsManager::ValidPtr(m_manager))
        m_manager->FreeControl(m_grid.get());
    m_manager = nullptr;
}

bool sTreeListPane::BuildByFieldsManager(sFieldsManager* manager, const CBRItem*,
                                         const std::string& text, std::uint32_t,
                                         std::uint32_t)
{
    // This pane lists a level's records; a browser object or a layout text needs the
    // browser window's pane.
    if (!manager || !text.empty())
        return false;
    // The old manager has to release the grid before another takes it over; rebuilding with the
    // same manager keeps the binding. If the build then fails after a change of manager, the pane
    // is left unbound.
    if (manager != m_manager)
        Unbind();
    if (m_grid->BuildByFieldsManager(manager) != 1)
        return false;
    m_manager = manager;
    // The tree hands over the rows to list.
    m_grid->RemoveAll();
    return true;
}

// Empties the grid but keeps the manager bound, unlike Unbind.
void sTreeListPane::ResetColumns()
{
    m_grid->RemoveAll();
}

bool sTreeListPane::HasColumns() const
{
    return m_grid->GetItemCount() > 0;
}

int sTreeListPane::AddRecord(sOneRecord* record, int index)
{
    return m_grid->AddRecord(record, 0, index);
}

void sTreeListPane::SetRecordCount(int count)
{
    m_grid->m_MaxRow = count;
}

void sTreeListPane::FocusFirst()
{
    if (m_grid->GetItemCount())
        m_grid->SetCurrentRow(0);
}

bool sTreeListPane::ReRead()
{
    return false;
}

// sTreeWindow.

sTreeWindow::sTreeWindow(QWidget* parent) : sFormView(parent), m_tree(std::make_unique<sTreeView>())
{
    setWidgetResizable(true);
    m_tree->setParent(viewport());
    m_tree->installEventFilter(this);
    // Qt delivers an item view's mouse events to its viewport and its key events to the view
    // itself, so the filter is needed on both.
    m_tree->viewport()->installEventFilter(this);
    m_tree->onChooseOrEdit = [this](QTreeWidgetItem*) { OnChooseOrEdit(); };
    InstallCommands();
}

sTreeWindow::~sTreeWindow()
{
    // A pane still linked lets go of the rows the levels' managers are about to free.
    if (m_pane)
        m_pane->ResetColumns();
    m_tree->SetState(sTreeView::Busy);
    CloseHeldDialog();
    // Destroying the tree explicitly here ensures that m_levels, whose address it holds, still
    // exists while it goes down.
    m_tree.reset();
}

// Window and tree both keep the pointer, and the window does not own the pane. Since the
// destructor calls through it, it must be null or still valid by then.
void sTreeWindow::LinkPane(sTreeLinkedPane* pane)
{
    m_pane = pane;
    m_tree->SetLinkedPane(pane);
}

void sTreeWindow::OnInitialUpdate()
{
    if (m_state & InitialUpdateDone)
        return;
    // Set before any work, so a nested or repeated call returns at once, even when the first one
    // found no document.
    m_state |= InitialUpdateDone;
    CLaunchpadDoc* document = GetDocument();
    if (!document)
        return;
    sTable* table = document->GetsTable();
    const CBRItem* item = document->GetResource();
    // A resource without a name is not kept as the browser item; ReadBrowserItem then takes no
    // window settings from it and the event procedure below is not run.
    if (item && !item->m_strName.empty()) {
        m_browserItem = item;
        m_tree->SetBrowserItem(item);
    }
    ReadBrowserItem();
    if (const auto* browser = dynamic_cast<const CBRBrowser*>(item)) {
        for (std::size_t c = 0; c < browser->m_columns.size(); ++c)
            if (browser->m_columns[c].m_columnOptions & 0x10) {
                m_tree->SetColorColumn(static_cast<int>(c));
                break;
            }
    }
    m_tree->SetConnection(table ? table->sqlManager() : nullptr);
    m_tree->SetEmbedded(GetEmbeddedOptions() & EmbeddedView);
    m_tree->SetDocument(document);
    m_tree->SetLevels(&m_levels);
    if (!ParseTreeText(document->GetTableSQL(), m_levels, m_seekText))
        return;
    m_tree->SetSeekText(m_seekText);
    // Without ICON clauses the two built-in pictures serve every level; an empty first
    // ICON text means no pictures; an icon not found takes the built-in pair.
    const auto addDefault = [this] {
        m_tree->m_images.push_back(style()->standardIcon(QStyle::SP_DirClosedIcon));
        m_tree->m_images.push_back(style()->standardIcon(QStyle::SP_DirOpenIcon));
    };
    if (m_levels.icons.empty()) {
        addDefault();
    } else if (!m_levels.icons.front().empty()) {
        for (const std::string& icon : m_levels.icons) {
            const std::size_t before = m_tree->m_images.size();
            if (m_tree->LoadItemPicture(icon).first < 0) {
                // Drops whatever the failed load added before the built-in pair goes in. With two
                // pictures already present, the list is cut back to two and then grows to four.
                m_tree->m_images.resize(before);
                addDefault();
            }
        }
    }
    m_tree->SetPictureCount(static_cast<int>(m_tree->m_images.size()));
    // The browser's event procedure before the tree is built.
    if (m_browserItem)
        document->DoResourceProcedure(BeforeBuild, -1, "", nullptr, m_browserItem);
    // The first level's flags decide the behaviour of the whole tree: buttons, dragging, label
    // editing, expansion and sorting.
    const std::uint32_t first = m_levels.Flags(0);
    m_tree->setRootIsDecorated(!(first & (LevelNoButtons | LevelNoRootLines)));
    m_tree->setItemsExpandable(!(first & LevelNoButtons));
    if (first & LevelStandAlone) {
        m_state |= StandAloneTree;
        m_tree->SetState(sTreeView::StandAlone);
    }
    // Dragging also needs pictures, so an empty first ICON text turns it off even when the flag is
    // set.
    m_tree->EnableDragging((first & LevelDraggable) && m_tree->PictureCount() > 0);
    if (first & LevelEditable) {
        m_state |= LabelEditing;
        m_tree->EnableLabelEdit(true);
    }
    if (m_tree->FillLevel(0, nullptr)) {
        m_state |= Filled;
        // Remembered only after a successful fill; OnRefresh and OnReRead test the same bit to
        // expand the tree again.
        if (first & LevelExpandAll)
            m_state |= ExpandAfterFill;
        m_tree->SetState(sTreeView::SeekMode | sTreeView::ContainsMode);
    }
    // A window of its own frame finishes at its first activation, once the frame shows it;
    // an embedded one or one without a frame expands at once.
    if (!(GetEmbeddedOptions() & EmbeddedView) && GetParentFrame()) {
        QPointer<sTreeWindow> self(this);
        // The zero timer runs once control is back in the event loop, after this method has
        // finished.
        QTimer::singleShot(0, this, [self] {
            if (self)
                self->OnUserMsg(VC_PREFERRED_WIDTH, ViewArg::OfView(self));
        });
        if ((m_state & StandAloneTree) && document->GetActiveView() != this)
            ActivateInFrame(GetParentFrame(), this);
        // A sortable first level gets the sort button, unless the frame is modal or has no
        // toolbar of its own (frame flags 0x1 and 0x8).
        const CRuntimeFrame* runtime = CRuntimeFrame::Of(GetParentFrame());
        if ((first & LevelSortable) && !(runtime && (runtime->GetFrameState() & 0x9u)))
            sWindow::AddToolBarButton("sort", GetParentFrame(), CmdSort, 4, 0);
    } else if (m_state & ExpandAfterFill) {
        m_tree->ExpandAll(nullptr, false);
    }
}

void sTreeWindow::ReadBrowserItem()
{
    CLaunchpadDoc* document = GetDocument();
    const auto* window = dynamic_cast<const CBRWindowItem*>(m_browserItem);
    m_commandRestrictions = 0xFFFF;
    if (window) {
        m_commandRestrictions = static_cast<std::uint32_t>(window->m_toolbarOptions);
        m_dialogName = window->m_strDialog;
        if (window->m_helpId)
            m_helpId = static_cast<std::uint32_t>(window->m_helpId);
        m_strMenuName = window->m_strMenu;
        m_strStatusText = window->m_strStatusLine;
        // Each text is the nearest level's that has one.
        const std::vector<const CBRItem*> chain = window->ParentChain();
        // Walks the parent chain in order and treats an empty text like a missing one, so an empty
        // entry does not hide a parent's text. The callers below ask only while their own text is
        // still empty.
        const auto nearest = [&chain](std::int32_t number) {
            for (const CBRItem* visited : chain)
                if (const auto* chained = dynamic_cast<const CBRWindowItem*>(visited))
                    if (const auto found = chained->m_texts.find(number);
                        found != chained->m_texts.end() && !found->second.empty())
                        return found->second;
            return std::string();
        };
        if (m_endText.empty())
            m_endText = nearest(5);
        if (m_contextMenuText.empty())
            m_contextMenuText = nearest(6);
    }
    if (document)
        m_strViewTitle = document->GetTitle();
    // The one-shot bits a script removed from the next browser's commands.
    sSqlManager* connection = document && document->GetsTable()
                                  ? document->GetsTable()->sqlManager()
                                  : nullptr;
    // Each set bit takes away one command: a value of 0x6 turns 0xFFFF into 0xFFF9. Zero changes
    // nothing.
    if (const std::int32_t removed = sSqlManager::get_Int_Alias("_DEFMENU", -1, connection))
        m_commandRestrictions &= ~static_cast<std::uint32_t>(removed);
    if (!document || !(document->m_showOptions & 0x8u))
        return;
    // A choice list: asked for by its opener, or a browser with an end script or a child.
    const bool choice = (document->m_showOptions & 0x4000000u)
                        || ((document->m_showOptions & 0x2u) && !m_endText.empty())
                        || !document->GetChildDoc().empty();
    if (!choice) {
        document->m_showOptions &= ~0x8u;
        return;
    }
    // Must come before the restrictions are changed below, because it depends on whether editing
    // was allowed originally.
    m_statusFlags |= m_strStatusText.empty() ? 0x5u : (m_commandRestrictions & MaskEdit) ? 0x1u : 0u;
    document->m_showOptions |= CLaunchpadDoc::ModalFrame;
    if (auto* frame = CRuntimeFrame::Of(GetParentFrame()))
        frame->SetFrameState(0x4);
    // Selection is allowed after this step either way. Where it was already allowed, the 0x2
    // status bit records that; otherwise it replaces editing.
    if (m_commandRestrictions & MaskSelection) {
        m_statusFlags |= 0x2u;
    } else {
        m_commandRestrictions &= ~static_cast<std::uint32_t>(MaskEdit);
        m_commandRestrictions |= MaskSelection;
    }
}

void sTreeWindow::resizeEvent(QResizeEvent* event)
{
    // The base class goes first so that the viewport has its new size when the tree is fitted to
    // it.
    sFormView::resizeEvent(event);
    m_tree->setGeometry(viewport()->rect());
}

void sTreeWindow::OnRefresh()
{
    m_tree->RefreshAll();
    if (m_state & ExpandAfterFill)
        m_tree->ExpandAll(nullptr, false);
}

void sTreeWindow::OnReRead()
{
    m_tree->RefreshBranch(m_tree->currentItem());
    if (m_state & ExpandAfterFill)
        m_tree->ExpandAll(nullptr, false);
    m_tree->SelectFirst();
}

// Returns false and leaves text untouched when no item is current or the current one is at the top
// level.
bool sTreeWindow::GetParentText(int column, std::string& text) const
{
    QTreeWidgetItem* item = m_tree->currentItem();
    if (!item || !item->parent())
        return false;
    text = m_tree->GetItemTextAt(item->parent(), column);
    return true;
}

void sTreeWindow::ExpandAll(int flags)
{
    // Bit 0x1 limits the expansion to the current item, and bit 0x2 is passed on as the second
    // argument. With no current item the null pointer means the same as leaving 0x1 out.
    m_tree->ExpandAll(flags & 0x1 ? m_tree->currentItem() : nullptr, flags & 0x2);
}

bool sTreeWindow::FindText(const std::string& text, const std::string& field, int flags)
{
    // The field name is looked up in the first level's manager only. Without a manager, or with an
    // empty or unknown name, the search stays on LevelColumn.
    int column = sTreeView::LevelColumn;
    if (sFieldsManager* manager = m_levels.Count() ? m_levels.managers[0] : nullptr)
        if (!field.empty()) {
            const int number = manager->GetFieldNo(field.c_str());
            if (number >= 0)
                column = number;
        }
    // 1 the whole text, 8 with its case, 4 after the selected item, 2 without expanding.
    QTreeWidgetItem* start = (flags & 0x4) ? m_tree->currentItem() : nullptr;
    // Bits 1, 2 and 8 are passed inverted. Flags 5, for example, search for the whole text after
    // the current item, ignoring case and expanding as needed.
    return m_tree->FindText(text, !(flags & 0x2), column, !(flags & 0x8), start, !(flags & 0x1))
           != nullptr;
}

bool sTreeWindow::InsertItem(const std::string& text, int position)
{
    return m_tree->InsertItem(text, static_cast<std::uint32_t>(position));
}

bool sTreeWindow::DeleteBranch(int flag)
{
    return m_tree->DeleteBranch(static_cast<std::uint32_t>(flag)) != 0;
}

QWidget* sTreeWindow::InnerView(int index) const
{
    if (index == 0)
        return m_tree.get();
    // Any index other than 0 means the linked pane. The cast yields null when none is linked or
    // when the pane is not a widget.
    return dynamic_cast<QWidget*>(m_pane);
}
