// The menu customisation dialog: a check-box tree read from a QMenu, and toolbars built
// from menus.
#include "quorkit/CCustomizeMenuTreeDlg.h"

#include "quorkit/MaskColor.h"
#include "QuorKitResources_p.h"
#include "quorkit/CToolBarTrueColor.h"
#include "quorkit/MenuTools.h"

#include <ui/DialogTemplate.h>
#include <ui/MessageBoxStyles.h>
#include <ui/QtText.h>
#include <ui/Resources.h>

#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QResizeEvent>
#include <QTreeWidget>

#include <algorithm>

namespace {

// Lets the user tick commands of a QMenu in a tree, and fills a toolbar from a menu, if wanted
// only with the commands ticked. When the dialog opens, AddItems copies the menu into the tree and
// CutOddBranches removes sub-menus that hold no command; OnOK writes the ticked texts into the
// caller's vector, which stays untouched on any other way out. Commands are recognised by their
// text as cleaned by ConvertString, both when the ticks are set and when BuildToolbar looks them
// up, so the two sides must go on cleaning alike.
constexpr int IdTree = 1159;
// Whether a node has a check box (a command) or not (a sub-menu).
constexpr int CheckableRole = Qt::UserRole + 1;
// The texts a menu entry is read with, as the menu's buffers held them.
constexpr int TreeTextLimit = 1024;
constexpr int ToolbarTextLimit = 259;

QWidget* MakeTreeView(QWidget& parent, const ui::DialogControl&)
{
    auto* tree = new QTreeWidget(&parent);
    tree->setHeaderHidden(true);
    tree->setDragDropMode(QAbstractItemView::NoDragDrop);
    return tree;
}

// Templates name the tree by its window class.
const bool registered = ui::RegisterControlClass(QStringLiteral("TreeView"), MakeTreeView);

// The picture of a command: the icon its action shows in the menu.
QPixmap PictureOf(const QAction& action, const QSize& size)
{
    return action.icon().isNull() ? QPixmap() : action.icon().pixmap(size);
}

// The limit applies to the raw text, before the shortcut part and the ampersand are taken out.
std::string EntryText(const QAction& action, int limit)
{
    std::string text = ui::FromQString(action.text().left(limit));
    CCustomizeMenuTreeDlg::ConvertString(text);
    return text;
}

}

// Only pointers to the menu and the vector are kept, so both have to outlive the dialog. The
// vector serves as input for the first ticks and as output on OK.
CCustomizeMenuTreeDlg::CCustomizeMenuTreeDlg(QWidget* parent, QMenu& menu,
                                             std::vector<std::string>& chosen, int firstPosition)
    : CDialog(298, parent), m_pMenu(&menu), m_nFirstPos(firstPosition), m_pChosen(&chosen)
{
    CSetResourceHandle resources(&quorkit::Resources());
    // Picture 0 of the sub-menus, white transparent.
    m_folderPicture = QIcon(quorkit::WithMaskColor(ui::LoadBitmap(265), RGB(255, 255, 255)));
}

CCustomizeMenuTreeDlg::~CCustomizeMenuTreeDlg() = default;

int CCustomizeMenuTreeDlg::DoModal()
{
    CSetResourceHandle resources(&quorkit::Resources());
    return CDialog::DoModal();
}

void CCustomizeMenuTreeDlg::ConvertString(std::string& text)
{
    // The length 5 is the number of separator characters. Everything from the first of them on is
    // dropped, such as the shortcut after a tab: "&Open\tCtrl+O" becomes "Open".
    const std::size_t cut = text.find_first_of(std::string_view("\t\n\x04\x05\x06", 5));
    if (cut != std::string::npos)
        text.resize(cut);
    const std::size_t ampersand = text.find('&');
    // Only the first ampersand goes, so "A && B" becomes "A & B".
    if (ampersand != std::string::npos)
        text.erase(ampersand, 1);
}

// The comparison is exact, including case. A null list contains nothing.
bool CCustomizeMenuTreeDlg::StringInArray(const std::vector<std::string>* texts,
                                          const std::string& text)
{
    return texts && std::find(texts->begin(), texts->end(), text) != texts->end();
}

void CCustomizeMenuTreeDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, 1, m_btnOK);
    DDX_Control(pDX, 2, m_btnCancel);
    DDX_Control(pDX, IdTree, m_tree);
}

bool CCustomizeMenuTreeDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The dialog's frame can be sized; the tree and the buttons follow it.
    setMinimumSize(size() / 2);
    // Lifts any upper limit on the size, so that the frame can be pulled larger than the template.
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    m_tree->setIconSize(QSize(16, 16));
    BiuldItemTree();
    m_tree->setFocus();
    // As in MFC, false says that the focus has been set here, on the tree.
    return false;
}

void CCustomizeMenuTreeDlg::BiuldItemTree()
{
    m_tree->clear();
    // AddItems counts up on entry, so the top menu gets depth 0, the one depth at which
    // m_nFirstPos applies.
    m_nDepth = -1;
    AddItems(m_pMenu, nullptr);
    CutOddBranches(nullptr);
    m_tree->expandAll();
    if (m_tree->topLevelItemCount())
        m_tree->scrollToItem(m_tree->topLevelItem(0), QAbstractItemView::PositionAtTop);
}

// Adds one node for each sub-menu and each usable command, and calls itself for the sub-menus.
// Separators and commands without a text or an icon are left out.
void CCustomizeMenuTreeDlg::AddItems(QMenu* menu, QTreeWidgetItem* parent)
{
    ++m_nDepth;
    const QList<QAction*> entries = menu->actions();
    QTreeWidgetItem* last = nullptr;
    for (qsizetype position = m_nDepth == 0 ? m_nFirstPos : 0; position < entries.size();
         ++position) {
        if (position < 0)
            continue;
        const QAction& entry = *entries[position];
        const std::string text = EntryText(entry, TreeTextLimit);
        auto makeNode = [&] {
            auto* node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_tree);
            node->setText(0, ui::ToQString(text));
            return node;
        };
        if (entry.menu()) {
            last = makeNode();
            last->setIcon(0, m_folderPicture);
            // CutOddBranches and StoreItems tell sub-menus from commands by this value, not by the
            // item flags.
            last->setData(0, CheckableRole, false);
            last->setFlags(last->flags() & ~Qt::ItemIsUserCheckable);
        } else if (!entry.isSeparator() && !text.empty() && !entry.icon().isNull()) {
            last = makeNode();
            last->setIcon(0, entry.icon());
            last->setData(0, CheckableRole, true);
            last->setFlags(last->flags() | Qt::ItemIsUserCheckable);
            // Setting a check state is what makes the box appear; commands already in the caller's
            // list start ticked.
            last->setCheckState(0, StringInArray(m_pChosen, text) ? Qt::Checked : Qt::Unchecked);
        }
        if (entry.menu() && last)
            AddItems(entry.menu(), last);
    }
    --m_nDepth;
}

void CCustomizeMenuTreeDlg::CutOddBranches(QTreeWidgetItem* parent)
{
    const int count = parent ? parent->childCount() : m_tree->topLevelItemCount();
    // Runs backwards because a deleted node shifts the indexes of those after it.
    for (int index = count - 1; index >= 0; --index) {
        QTreeWidgetItem* node = parent ? parent->child(index) : m_tree->topLevelItem(index);
        // Children are dealt with first, so a sub-menu that held only empty sub-menus is itself
        // empty by the time it is tested, and goes too.
        if (node->childCount())
            CutOddBranches(node);
        if (!node->data(0, CheckableRole).toBool() && node->childCount() == 0)
            delete node;
    }
}

// Collects ticked commands in the order of the tree, a parent's entries before those that follow
// it. Two ticked commands with the same text are both stored. The result tells whether anything
// was added.
bool CCustomizeMenuTreeDlg::StoreItems(QTreeWidgetItem* parent)
{
    bool stored = false;
    const int count = parent ? parent->childCount() : m_tree->topLevelItemCount();
    for (int index = 0; index < count; ++index) {
        QTreeWidgetItem* node = parent ? parent->child(index) : m_tree->topLevelItem(index);
        if (node->data(0, CheckableRole).toBool() && node->checkState(0) == Qt::Checked) {
            m_pChosen->push_back(ui::FromQString(node->text(0)));
            stored = true;
        }
        // The recursive call does the collecting and stands in the condition, so it must not be
        // placed behind a test of stored.
        if (node->childCount() && StoreItems(node))
            stored = true;
    }
    return stored;
}

void CCustomizeMenuTreeDlg::OnOK()
{
    // The old list is dropped whole, so texts that match no command in the tree disappear as well,
    // and with nothing ticked the list ends up empty.
    m_pChosen->clear();
    if (m_tree->topLevelItemCount())
        StoreItems(nullptr);
    EndDialog(IDOK);
}

void CCustomizeMenuTreeDlg::resizeEvent(QResizeEvent* event)
{
    CDialog::resizeEvent(event);
    // Resize events can come before DoDataExchange has bound the controls, and the first one has
    // no valid old size to take a difference from.
    if (!m_btnOK || !m_btnCancel || !m_tree || !event->oldSize().isValid())
        return;
    // The difference is passed on: from 400 x 300 to 450 x 320 the buttons move by 50 and 20, and
    // the tree grows by the same.
    const QSize change = event->size() - event->oldSize();
    const QPoint shift(change.width(), change.height());
    m_btnOK->move(m_btnOK->pos() + shift);
    m_btnCancel->move(m_btnCancel->pos() + shift);
    m_tree->resize(m_tree->size() + change);
}

// A null list of texts takes every command that has a text and an icon. With append the existing
// buttons stay and the new ones are added to them.
bool CCustomizeMenuTreeDlg::BuildToolbar(QMenu& menu, const std::vector<std::string>* texts,
                                         CToolBarTrueColor& toolbar, int firstPosition,
                                         bool append)
{
    // Deletes the first button until none is left; a failed deletion also ends the loop, which
    // would otherwise run forever.
    if (!append)
        while (toolbar.GetButtonCount() && toolbar.DeleteButton(0)) {
        }
    int depth = -1;
    AddToolbarItems(depth, toolbar, texts, &menu, firstPosition);
    return true;
}

void CCustomizeMenuTreeDlg::AddToolbarItems(int& depth, CToolBarTrueColor& toolbar,
                                            const std::vector<std::string>* texts, QMenu* menu,
                                            int firstPosition)
{
    ++depth;
    const QList<QAction*> entries = menu->actions();
    // firstPosition skips entries of the top menu only; sub-menus are read from their start. A
    // negative value counts as 0.
    for (qsizetype position = depth == 0 ? std::max(firstPosition, 0) : 0;
         position < entries.size(); ++position) {
        const QAction& entry = *entries[position];
        const std::uint32_t command = MenuCommandOf(entry);
        const std::string text = EntryText(entry, ToolbarTextLimit);
        if (command && !text.empty() && !entry.icon().isNull()
            && (!texts || StringInArray(texts, text))) {
            const QPixmap picture = PictureOf(entry, toolbar.iconSize());
            // The picture is added first, as its result is what AddButton needs to go with the
            // command.
            toolbar.AddButton(command, toolbar.AddBitmap(1, &picture));
        }
        // Sub-menus are not filtered by their own text: their commands land in the same toolbar,
        // one after the other, without any nesting.
        if (entry.menu())
            AddToolbarItems(depth, toolbar, texts, entry.menu(), firstPosition);
    }
    --depth;
}
