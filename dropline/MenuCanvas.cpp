// The canvas's tree, layout and editing rules.
#include "dropline/MenuCanvas.h"

#include "dropline/TextFunctions.h"

#include <algorithm>
#include <cstdlib>

namespace dropline {

namespace {

using Level = CMenuFormLevel;

// These are values of m_itemKind. The other kinds become plain items, and an included menu is also
// an item, measured differently.
constexpr std::int32_t IncludedMenuKind = 7;
constexpr std::int32_t SeparatorKind = 8;
constexpr std::int32_t GroupKind = 9;

Level::Orientation OrientationOfDepth(std::int32_t depth)
{
    return depth == 0 ? Level::Bar : Level::Popup;
}

// Builds the entries of one box from the stored list, from `index` on, while the records
// are at least `depth` deep.
void BuildItems(const std::vector<RIMenuItemForm>& items, std::size_t& index, Level& box,
                std::int32_t depth, bool root)
{
    while (index < items.size()) {
        const RIMenuItemForm& record = items[index];
        if (record.m_level < depth) {
            // At the root there is no caller left: a list that climbs back without a
            // group goes on in the bar rather than losing its remaining entries.
            if (!root) {
                // The caller advances `index` after the recursion, so it steps back here to leave
                // this record for the caller. In the example above it goes from 3 to 2 and then to
                // 3 again.
                --index;
                return;
            }
        }
        const Level::Orientation orientation = OrientationOfDepth(record.m_level);
        if (record.m_itemKind == SeparatorKind) {
            box.AddChild(std::make_unique<Level>(Level::Separator, orientation, record));
            ++index;
            continue;
        }
        if (record.m_itemKind == GroupKind) {
            Level& group = box.AddChild(std::make_unique<Level>(Level::Group, orientation, record));
            // A group holds its entries in a single box, which is its first child. The layout and
            // keyboard code look for the submenu there.
            Level& submenu
                = group.AddChild(std::make_unique<Level>(Level::Box, Level::Popup, record));
            ++index;
            BuildItems(items, index, submenu, record.m_level + 1, false);
            // Undoes the step back made on return. If the list ended inside the group, this moves
            // past the end, which the loop condition tolerates.
            ++index;
        } else {
            box.AddChild(std::make_unique<Level>(Level::Item, orientation, record));
            ++index;
        }
        depth = record.m_level;
    }
}

// Writes the tree back as the flat list, parents before their entries. Depth grows only on
// entering a box, since a group and its box form one menu level. Placeholders are left out, and
// m_level is set from the position in the tree, so moved entries get their new depth.
void SaveItems(const Level& node, std::int32_t depth, std::vector<RIMenuItemForm>& items)
{
    for (const auto& child : node.m_children) {
        if (child->m_placeholder)
            continue;
        if (child->m_type == Level::Box) {
            SaveItems(*child, depth + 1, items);
            continue;
        }
        items.push_back(child->m_record);
        items.back().m_level = depth;
        SaveItems(*child, depth, items);
    }
}

// Brings the children into line with a type changed in the editor: items and separators lose
// theirs, and a group without any gets an empty box. Pictures are loaded only where an icon is
// named and none is held, so a refresh does not load them all again.
void CorrectChangedItems(Level& node, const MenuCanvas::LoadPicture& load)
{
    if ((node.m_type == Level::Item || node.m_type == Level::Separator) && !node.m_children.empty())
        node.m_children.clear();
    if (node.m_type == Level::Group && node.m_children.empty())
        node.AddChild(std::make_unique<Level>(Level::Box, Level::Popup));
    if ((node.m_type == Level::Item || node.m_type == Level::Group) && load
        && !node.m_record.m_icon.empty() && node.m_picture.isNull())
        node.m_picture = load(node.m_record.m_icon);
    for (const auto& child : node.m_children)
        CorrectChangedItems(*child, load);
}

// Layout adds sizes and offsets to what the rectangles already hold, so each pass must start from
// zero.
void ResetItemsRect(Level& node)
{
    node.m_rect = {};
    node.m_keyColumn = 0;
    for (const auto& child : node.m_children)
        ResetItemsRect(*child);
}

// Gives each box one empty entry at its end, where the user can add a new one. A box that already
// has a placeholder gets no second, so repeated refreshes do not pile them up.
void AddVoidItems(Level& node)
{
    if (node.m_type == Level::Box
        && std::none_of(node.m_children.begin(), node.m_children.end(),
                        [](const auto& child) { return child->m_placeholder; })) {
        Level& placeholder
            = node.AddChild(std::make_unique<Level>(Level::Item, node.m_orientation));
        placeholder.m_placeholder = true;
    }
    for (const auto& child : node.m_children)
        AddVoidItems(*child);
}

// Grows the rectangle to cover the node and its descendants. The submenu of a closed group has
// coordinates too but is not counted.
void RequiredRect(const Level& node, LevelRect& rect)
{
    rect.right = std::max(rect.right, node.m_rect.right);
    rect.bottom = std::max(rect.bottom, node.m_rect.bottom);
    if (node.m_type == Level::Group && !node.m_open)
        return;
    for (const auto& child : node.m_children)
        RequiredRect(*child, rect);
}

Level* FindParent(Level& node, const Level& wanted)
{
    for (const auto& child : node.m_children) {
        if (child.get() == &wanted)
            return &node;
        if (Level* found = FindParent(*child, wanted))
            return found;
    }
    return nullptr;
}

// Finds the visible entry at a point. Boxes themselves are never hit, but their children are
// searched. Entries of closed submenus keep their rectangles, so the visibility test is what keeps
// them from being found.
Level* HitTest(Level& node, int x, int y)
{
    if (node.m_type != Level::Box && node.m_visible && node.m_rect.Contains(x, y))
        return &node;
    for (const auto& child : node.m_children)
        if (Level* hit = HitTest(*child, x, y))
            return hit;
    return nullptr;
}

void ClearVisible(Level& node)
{
    node.m_visible = false;
    for (const auto& child : node.m_children)
        ClearVisible(*child);
}

// Counts `index` down in the order in which SaveItems writes records, so number n here is record n
// of the saved list. For a group with two entries followed by an item, index 2 is the group's
// second entry and 3 is the item.
Level* EntryOfIndex(Level& node, int& index)
{
    for (const auto& child : node.m_children) {
        if (child->m_placeholder)
            continue;
        if (child->m_type != Level::Box && index-- == 0)
            return child.get();
        if (Level* found = EntryOfIndex(*child, index))
            return found;
    }
    return nullptr;
}

// Looks at descendants only; a node does not contain itself.
bool Contains(const Level& ancestor, const Level& node)
{
    for (const auto& child : ancestor.m_children)
        if (child.get() == &node || Contains(*child, node))
            return true;
    return false;
}

void CollectHotKeys(const Level& node, std::map<std::uint32_t, const RIMenuItemForm*>& keys)
{
    if (node.m_type != Level::Box && !node.m_placeholder && node.m_record.m_hotKey != 0)
        keys.emplace(static_cast<std::uint32_t>(node.m_record.m_hotKey), &node.m_record);
    for (const auto& child : node.m_children)
        CollectHotKeys(*child, keys);
}

}

MenuCanvas::MenuCanvas(MeasureText measure)
    : m_measure(std::move(measure)),
      m_root(std::make_unique<Level>(Level::Box, Level::Bar)),
      m_clipboard(std::make_unique<Level>(Level::Item, Level::Bar))
{
    // The clipboard starts as a placeholder instead of null, so there is a node to look at before
    // the first copy.
    m_clipboard->m_placeholder = true;
}

MenuCanvas::~MenuCanvas() = default;

void MenuCanvas::Modified()
{
    if (m_onModified)
        m_onModified();
}

void MenuCanvas::Repaint()
{
    if (m_onRepaint)
        m_onRepaint();
}

// Replaces the whole tree with the stored list. The drag and focus pointers refer to nodes that
// are destroyed here, so both are dropped before the new layout is made.
int MenuCanvas::BuildFormFromResorce(const std::vector<RIMenuItemForm>& items)
{
    ClearDrag();
    m_root->m_children.clear();
    // Undoes an earlier SetViewAsPopup(true).
    m_root->m_orientation = Level::Bar;
    m_focus = nullptr;
    std::size_t index = 0;
    BuildItems(items, index, *m_root, 0, true);
    RefreshForm();
    return 1;
}

int MenuCanvas::SaveFormToResource(std::vector<RIMenuItemForm>& items) const
{
    items.clear();
    SaveItems(*m_root, 0, items);
    return 1;
}

// Rebuilds everything derived from the tree; run it after a change to the structure or to an
// entry. The order matters: children are corrected and placeholders added before measuring, sizes
// must be known before positions, and visibility must be marked before the repaint.
void MenuCanvas::RefreshForm()
{
    CorrectChangedItems(*m_root, m_loadPicture);
    ResetItemsRect(*m_root);
    AddVoidItems(*m_root);
    CalcItemsSize(*m_root);
    CalcItemsPos(*m_root);
    ClearVisible(*m_root);
    MarkShown(*m_root);
    const LevelRect required = CalcRequiredRect();
    // Leaves a margin of 10 beyond the lowest and rightmost shown entries.
    m_scrollSize = QSize(required.right + 10, required.bottom + 10);
    Repaint();
}

// Marks the entries of a box and goes down only through open groups. Call ClearVisible first, as
// this only sets flags.
void MenuCanvas::MarkShown(Level& node)
{
    for (const auto& child : node.m_children) {
        if (child->m_type == Level::Box)
            continue;
        child->m_visible = true;
        if (child->m_type == Level::Group && child->m_open && !child->m_children.empty())
            MarkShown(*child->m_children.front());
    }
}

// Works from the leaves up, because a box needs the sizes of its entries. Rectangles get only a
// size here; CalcItemsPos moves them into place afterwards.
void MenuCanvas::CalcItemsSize(Level& node)
{
    for (const auto& child : node.m_children)
        CalcItemsSize(*child);
    const bool popup = node.m_orientation == Level::Popup;
    switch (node.m_type) {
    case Level::Item:
    case Level::Group: {
        const std::string& caption = node.m_record.m_caption;
        // An entry without a caption is measured as "void", so that it keeps a size that can be
        // clicked.
        const QSize text = m_measure(caption.empty() ? std::string("void") : caption,
                                     node.m_record.m_itemKind == IncludedMenuKind);
        // A popup entry needs 30 beyond its text and a popup group another 10; in the bar it is 8.
        // Text of 50 by 16 gives a popup group of 90 by 20 and a bar entry of 58 by 20.
        int width = node.m_type == Level::Group && popup ? 10 : 0;
        width += (popup ? 30 : 8) + text.width();
        node.m_rect.right = node.m_rect.left + width;
        node.m_rect.bottom = node.m_rect.top + text.height() + 4;
        break;
    }
    case Level::Separator:
        // A separator has only a height of its own. In a popup, the box stretches it to the common
        // width below.
        node.m_rect.bottom += 8;
        break;
    case Level::Box: {
        int width = 0;
        int height = 0;
        int keyColumn = 0;
        // The first pass finds the largest width and key text in a popup, or the largest height in
        // the bar. The second gives all entries that common size and sums the other dimension.
        for (const auto& entry : node.m_children) {
            if (popup) {
                std::string key;
                FormatHotKeyText(key, static_cast<std::uint32_t>(entry->m_record.m_hotKey));
                keyColumn = std::max(keyColumn, m_measure(key, false).width() + 10);
                width = std::max(width, entry->m_rect.Width());
            } else {
                height = std::max(height, entry->m_rect.Height());
            }
        }
        // Popup entries of 90 and 70 with a key text of 40 give a key column of 50 and a common
        // width of 140. The box is then 148 wide.
        if (keyColumn > 0)
            width += keyColumn;
        for (const auto& entry : node.m_children) {
            if (popup) {
                entry->m_rect.right = entry->m_rect.left + width;
                entry->m_keyColumn = keyColumn;
                height += entry->m_rect.Height();
            } else {
                entry->m_rect.bottom = entry->m_rect.top + height;
                width += entry->m_rect.Width();
            }
        }
        node.m_keyColumn = keyColumn;
        // The 8 and 4 are the margins on both sides; CalcItemsPos starts the first entry at half
        // of each.
        node.m_rect.right = node.m_rect.left + width + 8;
        node.m_rect.bottom = node.m_rect.top + height + 4;
        break;
    }
    }
}

// Turns sizes into positions from the root down. Every rectangle still starts at zero, so an
// offset by its neighbour's edge puts it in place. An entry is placed before its submenu, which
// hangs on the entry's final position.
void MenuCanvas::CalcItemsPos(Level& node)
{
    if (node.m_type == Level::Box) {
        const Level* previous = nullptr;
        for (const auto& entry : node.m_children) {
            if (!previous)
                entry->m_rect.Offset(node.m_rect.left + 4, node.m_rect.top + 2);
            else if (node.m_orientation == Level::Popup)
                entry->m_rect.Offset(previous->m_rect.left, previous->m_rect.bottom);
            else
                entry->m_rect.Offset(previous->m_rect.right, previous->m_rect.top);
            CalcItemsPos(*entry);
            previous = entry.get();
        }
    } else if (node.m_type == Level::Group && !node.m_children.empty()) {
        Level& box = *node.m_children.front();
        // In a popup the submenu opens to the right of the group, in the bar below it.
        if (node.m_orientation == Level::Popup)
            box.m_rect.Offset(node.m_rect.right + 1, node.m_rect.top);
        else
            box.m_rect.Offset(node.m_rect.left, node.m_rect.bottom + 2);
        CalcItemsPos(box);
    }
}

LevelRect MenuCanvas::CalcRequiredRect() const
{
    LevelRect rect;
    RequiredRect(*m_root, rect);
    return rect;
}

CMenuFormLevel* MenuCanvas::GetFocusItem(int x, int y) const
{
    return HitTest(*m_root, x, y);
}

CMenuFormLevel* MenuCanvas::GetParentItem(const CMenuFormLevel& node) const
{
    return FindParent(*m_root, node);
}

int MenuCanvas::GetItemIndex(const CMenuFormLevel& parent, const CMenuFormLevel& node)
{
    for (std::size_t i = 0; i < parent.m_children.size(); ++i)
        if (parent.m_children[i].get() == &node)
            return static_cast<int>(i);
    return -1;
}

// A negative index gives null, and so does one past the last entry.
CMenuFormLevel* MenuCanvas::ItemOfIndex(int index) const
{
    if (index < 0)
        return nullptr;
    return EntryOfIndex(*m_root, index);
}

void MenuCanvas::ClearOpen(Level& node)
{
    node.m_open = false;
    for (const auto& child : node.m_children)
        ClearOpen(*child);
}

void MenuCanvas::OpenPath(Level* node)
{
    // Only one path is ever open, so closing the whole tree closes the old one.
    ClearOpen(*m_root);
    // The node is opened along with its ancestors, so a focused group shows its submenu. Null
    // leaves everything closed.
    for (Level* step = node; step; step = GetParentItem(*step))
        step->m_open = true;
}

// Null is allowed: it removes the focus and closes the submenus. The node must belong to the tree,
// since its path is found by searching from the root.
void MenuCanvas::ChangeFocus(CMenuFormLevel* node)
{
    OpenPath(node);
    m_focus = node;
    RefreshForm();
}

// Opens a path without touching the focus, which is how a drag unfolds menus on its way. No new
// layout is needed, because closed submenus were already measured and placed.
void MenuCanvas::OpenMenuItem(CMenuFormLevel* node)
{
    OpenPath(node);
    ClearVisible(*m_root);
    MarkShown(*m_root);
    const LevelRect required = CalcRequiredRect();
    m_scrollSize = QSize(required.right + 10, required.bottom + 10);
    Repaint();
}

// Gives the box that holds the focused entry and the entry's index in it. Without a focus the box
// is null, and that is what callers test.
CMenuFormLevel* MenuCanvas::FocusBox(int& index) const
{
    Level* const box = m_focus ? GetParentItem(*m_focus) : nullptr;
    index = box ? GetItemIndex(*box, *m_focus) : -1;
    return box;
}

void MenuCanvas::KeyDown(Key key)
{
    int index = 0;
    Level* const box = FocusBox(index);
    if (!box)
        return;
    const int last = static_cast<int>(box->m_children.size()) - 1;
    // Gives null when the focused entry is no group or its submenu is empty, and the key then does
    // nothing.
    auto firstOfSubmenu = [this]() -> Level* {
        if (m_focus->m_type != Level::Group || m_focus->m_children.empty()
            || m_focus->m_children.front()->m_children.empty())
            return nullptr;
        return m_focus->m_children.front()->m_children.front().get();
    };
    Level* target = nullptr;
    if (box->m_orientation == Level::Bar) {
        switch (key) {
        case Key::Left:
            target = index > 0 ? box->m_children[index - 1].get() : nullptr;
            break;
        case Key::Right:
            target = index < last ? box->m_children[index + 1].get() : nullptr;
            break;
        case Key::Down:
            target = firstOfSubmenu();
            break;
        case Key::Up:
            break;
        }
    } else {
        switch (key) {
        case Key::Up:
            // Up from the first entry of a submenu returns to the group that owns it. The root box
            // has no parent, so there the focus stays.
            target = index > 0 ? box->m_children[index - 1].get() : GetParentItem(*box);
            break;
        case Key::Down:
            target = index < last ? box->m_children[index + 1].get() : nullptr;
            break;
        case Key::Left:
            target = GetParentItem(*box);
            break;
        case Key::Right:
            target = firstOfSubmenu();
            break;
        }
    }
    if (target)
        ChangeFocus(target);
}

bool MenuCanvas::CanMove(Key direction) const
{
    int index = 0;
    const Level* const box = FocusBox(index);
    if (!box)
        return false;
    const bool vertical = direction == Key::Up || direction == Key::Down;
    // Popup entries move up and down, bar entries left and right. The two tests must agree.
    return (box->m_orientation == Level::Popup) == vertical;
}

// Removes the focused entry with its submenu and focuses the one that takes its place. The focus
// is dropped before the refresh because its node no longer exists by then.
void MenuCanvas::DeleteItem()
{
    int index = 0;
    Level* const box = FocusBox(index);
    if (!box)
        return;
    m_focus = nullptr;
    box->RemoveChild(static_cast<std::size_t>(index));
    RefreshForm();
    Modified();
    if (!box->m_children.empty())
        ChangeFocus(
            box->m_children[std::min<std::size_t>(index, box->m_children.size() - 1)].get());
}

void MenuCanvas::CopyItem()
{
    if (CanCopy())
        m_clipboard = m_focus->Copy();
}

void MenuCanvas::CutItem()
{
    if (!CanCopy())
        return;
    CopyItem();
    DeleteItem();
}

// Inserts before the focused entry. A copy of the clipboard goes into the tree, so the same
// content can be pasted again.
void MenuCanvas::PasteItem()
{
    int index = 0;
    Level* const box = FocusBox(index);
    if (!CanPaste() || !box)
        return;
    // The content may come from a box of the other orientation, and its top entry must be laid out
    // like its new neighbours.
    m_clipboard->m_orientation = box->m_orientation;
    Level& pasted = box->InsertChild(static_cast<std::size_t>(index), m_clipboard->Copy());
    ChangeFocus(&pasted);
    Modified();
}

// Moves an entry by inserting a copy and removing the original. Nodes live on the heap, so `moved`
// stays valid while the vector shifts. At the ends, clamping puts the entry back in its place.
void MenuCanvas::MoveItem(Key direction)
{
    int index = 0;
    Level* const box = FocusBox(index);
    if (!box)
        return;
    const int last = static_cast<int>(box->m_children.size()) - 1;
    const bool forward = direction == Key::Down || direction == Key::Right;
    if (direction == Key::Up && index == 0)
        return;
    const int target = std::clamp(index + (forward ? 1 : -1), 0, last);
    std::unique_ptr<Level> copy = m_focus->Copy();
    Level* moved = nullptr;
    if (forward) {
        // Moving A down in A, B, C has target 1: the copy goes in at 2, giving A, B, A, C, and
        // removing index 0 leaves B, A, C.
        moved = &box->InsertChild(static_cast<std::size_t>(target) + 1, std::move(copy));
        box->RemoveChild(static_cast<std::size_t>(index));
    } else {
        moved = &box->InsertChild(static_cast<std::size_t>(target), std::move(copy));
        // The copy went in ahead of the original and pushed it one place further, hence the + 1.
        box->RemoveChild(static_cast<std::size_t>(index) + 1);
    }
    // The old focus was the node just removed.
    m_focus = nullptr;
    ChangeFocus(moved);
    Modified();
}

// Shows the top level as a vertical menu or as a bar. Only the root and its direct entries change
// orientation; the submenus stay as they are.
void MenuCanvas::SetViewAsPopup(bool popup)
{
    const Level::Orientation orientation = popup ? Level::Popup : Level::Bar;
    m_root->m_orientation = orientation;
    for (const auto& entry : m_root->m_children)
        entry->m_orientation = orientation;
    RefreshForm();
}

void MenuCanvas::MousePress(int x, int y)
{
    ChangeFocus(GetFocusItem(x, y));
    // The first move with the button held sets the starting point anew.
    m_pressPoint.reset();
}

// Before a drag this watches for its start; during one it follows the entry under the pointer and
// opens its path, so that submenus can be reached.
void MenuCanvas::MouseMove(int x, int y, bool leftOnly)
{
    Level* const hit = GetFocusItem(x, y);
    if (m_dragging) {
        if (hit != m_dropTarget) {
            m_dropTarget = hit;
            if (hit)
                OpenMenuItem(hit);
            else
                Repaint();
        }
        return;
    }
    if (!leftOnly || !m_focus || !hit)
        return;
    if (!m_pressPoint) {
        m_pressPoint = std::make_pair(x, y);
        return;
    }
    // A drag needs both another entry under the pointer and more than 10 units of travel on one
    // axis. From x = 100, a move to 110 is not enough, but 111 is.
    if (hit != m_focus
        && (std::abs(x - m_pressPoint->first) > 10 || std::abs(y - m_pressPoint->second) > 10)) {
        // The entry passes from the focus to m_dragged, so commands that work on the focus find
        // nothing during a drag.
        m_dragged = m_focus;
        m_focus = nullptr;
        m_dragging = true;
        m_dropTarget = nullptr;
        Repaint();
    }
}

void MenuCanvas::ClearDrag()
{
    m_dragged = nullptr;
    m_dropTarget = nullptr;
    m_dragging = false;
    m_pressPoint.reset();
}

// Ends a drag: the entry is moved in front of the target, or copied there when Alt is held.
// Release over no entry closes the menus, and a drop that is not allowed only focuses the target.
void MenuCanvas::MouseRelease(bool alt)
{
    if (!m_dragging) {
        m_pressPoint.reset();
        return;
    }
    // Kept in locals because ClearDrag resets the members.
    Level* const dragged = m_dragged;
    Level* const target = m_dropTarget;
    ClearDrag();
    if (!target) {
        OpenPath(nullptr);
        RefreshForm();
        return;
    }
    Level* const targetBox = GetParentItem(*target);
    const bool droppable = (dragged->m_type == Level::Item || dragged->m_type == Level::Group)
        && !dragged->m_placeholder;
    // A move into the dragged entry's own submenu, or onto itself, would take the target
    // away with it.
    const bool refused = !alt && (target == dragged || Contains(*dragged, *target));
    if (!targetBox || !droppable || refused) {
        ChangeFocus(target);
        return;
    }
    // Copied before the original is removed, which destroys it. With Alt, this also lets a group
    // be dropped into its own submenu, as the copy is complete before it is inserted.
    std::unique_ptr<Level> copy = dragged->Copy();
    copy->m_orientation = targetBox->m_orientation;
    if (!alt) {
        Level* const draggedBox = GetParentItem(*dragged);
        OpenPath(nullptr);
        draggedBox->RemoveChild(static_cast<std::size_t>(GetItemIndex(*draggedBox, *dragged)));
    }
    // Looked up after the removal, which may have shifted the target. Dragging A onto C in A, B, C
    // leaves B, C with C at 1, and the result is B, A, C.
    const int index = GetItemIndex(*targetBox, *target);
    Level& inserted = targetBox->InsertChild(static_cast<std::size_t>(index), std::move(copy));
    Modified();
    ChangeFocus(&inserted);
}

// A new entry in the bar is offered as a group, since the editor takes its initial type from this
// kind.
void MenuCanvas::PrepareEditing(CMenuFormLevel& node)
{
    if (node.m_type == Level::Item && node.m_orientation == Level::Bar && node.m_placeholder)
        node.m_record.m_itemKind = GroupKind;
}

void MenuCanvas::EditingAccepted(CMenuFormLevel& node)
{
    // Cleared before the refresh, so the entry counts as real and AddVoidItems gives the box a new
    // placeholder.
    node.m_placeholder = false;
    RefreshForm();
    Modified();
}

// The pointers lead into the tree's own records, so the map must not be used after those nodes are
// removed.
std::map<std::uint32_t, const RIMenuItemForm*> MenuCanvas::FillHotKeyMap() const
{
    std::map<std::uint32_t, const RIMenuItemForm*> keys;
    CollectHotKeys(*m_root, keys);
    return keys;
}

}
