// The menu canvas without a window: the tree built from the stored list and saved back,
// the layout, hit tests, keys, the drag, moves and the clipboard.
#include "TestDesigner.h"

#include <dropline/MenuCanvas.h>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using dropline::MenuCanvas;
using droplinetest::Item;
using Key = MenuCanvas::Key;
using Level = CMenuFormLevel;
using Items = std::vector<RIMenuItemForm>;

constexpr std::int32_t CtrlO = 0x0300 | 'O';

// Six pixels a character (seven in bold), 13 high: the layout's arithmetic in plain numbers.
QSize Measure(const std::string& text, bool bold)
{
    return QSize(static_cast<int>(text.size()) * (bold ? 7 : 6), 13);
}

struct Canvas : MenuCanvas
{
    Canvas() : MenuCanvas(Measure)
    {
        m_onModified = [this] { ++modified; };
    }

    // Saves into a fresh list, so nothing from an earlier call can remain in it. Placeholders
    // don't appear there: an empty menu saves as an empty list although its tree holds one.
    Items Saved() const
    {
        Items items;
        SaveFormToResource(items);
        return items;
    }
    std::vector<std::string> Captions() const
    {
        std::vector<std::string> captions;
        for (const RIMenuItemForm& item : Saved())
            captions.push_back(std::to_string(item.m_level) + ":" + item.m_caption);
        return captions;
    }
    // Follows child indexes from the root; before every index but the first it steps into the
    // group's box. In the sample {0, 2, 0} is Файл, its Последние, then 1.txt. Placeholders count,
    // so {0, 4} is the one that ends the Файл submenu. An index past the end throws from at(), but
    // an entry that is not the last of the path must be a group, since front() needs a child. An
    // empty path gives the root.
    Level& Entry(std::initializer_list<int> path)
    {
        Level* node = &Root();
        bool first = true;
        for (int index : path) {
            if (!first)
                node = node->m_children.front().get(); // the group's box
            node = node->m_children.at(static_cast<std::size_t>(index)).get();
            first = false;
        }
        return *node;
    }
    static std::pair<int, int> Centre(const Level& node)
    {
        return {(node.m_rect.left + node.m_rect.right) / 2,
                (node.m_rect.top + node.m_rect.bottom) / 2};
    }
    int modified = 0;
};

// Файл (Открыть Ctrl+O, separator, Последние (1.txt), Выход), Справка, Склад included.
Items SampleMenu()
{
    // The arguments start with the type and the level. As paths the entries are {0} with {0, 0} to
    // {0, 3}, 1.txt as {0, 2, 0}, then {1} and {2}; the placeholders follow as {3} and {0, 4}.
    // Expected indexes in the tests below depend on this, so a change here shifts them.
    return {Item(9, 0, "Файл"),      Item(5, 1, "Открыть", CtrlO), Item(8, 1, ""),
            Item(9, 1, "Последние"), Item(2, 2, "1.txt"),          Item(0, 1, "Выход"),
            Item(1, 0, "Справка"),   Item(7, 0, "Склад")};
}

TEST(MenuCanvas, LoadedListsSaveBackRecordForRecord)
{
    struct Case
    {
        const char* name;
        Items items;
    };
    // The edges are a group without entries, which must stay a group although its box holds just a
    // placeholder, separators at the start and end of a box, and included menus, which stay one
    // record on the bar as well as in a submenu.
    const Case cases[] = {
        {"empty", {}},
        {"three levels",
         {Item(9, 0, "A"), Item(9, 1, "B"), Item(2, 2, "C"), Item(3, 2, "D"), Item(4, 1, "E"),
          Item(9, 0, "F"), Item(5, 1, "G")}},
        {"separators",
         {Item(1, 0, "A"), Item(8, 0, ""), Item(9, 0, "B"), Item(8, 1, ""), Item(2, 1, "C"),
          Item(8, 1, "")}},
        {"included menus", {Item(7, 0, "Склад"), Item(9, 0, "B"), Item(7, 1, "Касса")}},
        {"an emptied group", {Item(9, 0, "Пусто"), Item(1, 0, "B"), Item(9, 0, "Конец")}},
        {"sample", SampleMenu()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas canvas;
        ASSERT_EQ(canvas.BuildFormFromResorce(c.items), 1);
        EXPECT_EQ(canvas.Saved(), c.items);
        EXPECT_EQ(canvas.modified, 0);
    }
}

TEST(MenuCanvas, EveryBoxEndsInOnePlaceholder)
{
    Canvas canvas;
    canvas.BuildFormFromResorce({});
    ASSERT_EQ(canvas.Root().m_children.size(), 1u);
    EXPECT_TRUE(canvas.Root().m_children[0]->m_placeholder);
    EXPECT_EQ(canvas.Root().m_children[0]->m_orientation, Level::Bar);

    canvas.BuildFormFromResorce({Item(9, 0, "Пусто")});
    // The reference is kept across RefreshForm below, so the refresh has to work on the existing
    // nodes; a rebuilt tree would leave it dangling.
    const Level& box = *canvas.Entry({0}).m_children.at(0);
    EXPECT_EQ(box.m_type, Level::Box);
    ASSERT_EQ(box.m_children.size(), 1u);
    EXPECT_TRUE(box.m_children[0]->m_placeholder);
    EXPECT_EQ(box.m_children[0]->m_orientation, Level::Popup);
    canvas.RefreshForm();
    EXPECT_EQ(box.m_children.size(), 1u) << "a refresh adds no second placeholder";
}

// A is no group, so there is no box for B at level 2 or C at level 1. Both land beside A and save
// as level 0: no entry is lost, but the stored levels change.
TEST(MenuCanvas, AListThatClimbsBackWithoutAGroupKeepsItsEntries)
{
    Canvas canvas;
    canvas.BuildFormFromResorce(
        {Item(1, 0, "A"), Item(2, 2, "B"), Item(3, 1, "C"), Item(4, 0, "D")});
    EXPECT_EQ(canvas.Captions(), (std::vector<std::string>{"0:A", "0:B", "0:C", "0:D"}));
}

TEST(MenuCanvas, LaysOutTheBarAndAnOpenSubmenu)
{
    Canvas canvas;
    canvas.BuildFormFromResorce({Item(9, 0, "File"), Item(5, 1, "Open", CtrlO), Item(8, 1, ""),
                                 Item(0, 1, "Exit"), Item(1, 0, "Help"), Item(7, 0, "Inc")});
    struct Case
    {
        std::initializer_list<int> path;
        LevelRect rect;
    };
    // Rows of the submenu share one width, 54 for the text and 46 for the key, so they run from 8
    // to 108. Down the box the tops are 23, 23 + 17 = 40, 40 + 8 = 48 and 48 + 17 = 65. A closed
    // group's submenu is laid out too, so these can be read before anything is opened.
    const Case closed[] = {
        {{0}, {4, 2, 36, 19}}, // 8 + 4 × 6 wide, 13 + 4 high
        {{1}, {36, 2, 68, 19}},     {{2}, {68, 2, 97, 19}}, // bold: 8 + 3 × 7
        {{3}, {97, 2, 129, 19}}, // the placeholder measures "void"
        {{0, 0}, {8, 23, 108, 40}}, // the box below the group, 2 pixels down
        {{0, 1}, {8, 40, 108, 48}}, // a separator is 8 high
        {{0, 2}, {8, 48, 108, 65}}, {{0, 3}, {8, 65, 108, 82}},
    };
    for (const Case& c : closed) {
        SCOPED_TRACE(testing::PrintToString(std::vector<int>(c.path)));
        EXPECT_EQ(canvas.Entry(c.path).m_rect, c.rect);
    }
    // 30 + 24 wide entries and a key column of "Ctrl+O" (36) + 10.
    EXPECT_EQ(canvas.Entry({0, 0}).m_keyColumn, 46);
    // The last bar entry ends at 129 and 19; the root adds 4 and 2, and the scroll size another 10
    // each way: 133 + 10 by 21 + 10.
    EXPECT_EQ(canvas.Root().m_rect, (LevelRect{0, 0, 133, 21}));
    EXPECT_EQ(canvas.ScrollSize(), QSize(143, 31)) << "a closed group's submenu is not counted";

    // The focus opens File, and its box now counts: the last row ends at 82, the box at 84, and
    // the scroll height is 84 + 10 = 94.
    canvas.ChangeFocus(&canvas.Entry({0}));
    EXPECT_EQ(canvas.ScrollSize(), QSize(143, 94));
    EXPECT_EQ(canvas.CalcRequiredRect(), (LevelRect{0, 0, 133, 84}));

    canvas.SetViewAsPopup(true);
    EXPECT_EQ(canvas.Entry({0}).m_orientation, Level::Popup);
    EXPECT_EQ(canvas.Entry({1}).m_rect.left, canvas.Entry({0}).m_rect.left) << "stacked";
    EXPECT_EQ(canvas.Entry({1}).m_rect.top, canvas.Entry({0}).m_rect.bottom);
    EXPECT_EQ(canvas.Entry({0}).m_children[0]->m_rect.left, canvas.Entry({0}).m_rect.right + 1)
        << "a popup group's submenu opens to its right";
    canvas.SetViewAsPopup(false);
    EXPECT_EQ(canvas.Entry({3}).m_orientation, Level::Bar);
}

TEST(MenuCanvas, OnlyEntriesShownCanBeHit)
{
    Canvas canvas;
    canvas.BuildFormFromResorce(SampleMenu());
    // The point is taken while the group is closed and used again once it is open, so opening must
    // not move the entry.
    const auto [ox, oy] = Canvas::Centre(canvas.Entry({0, 0}));
    EXPECT_EQ(canvas.GetFocusItem(ox, oy), nullptr) << "a closed submenu is not shown";
    canvas.ChangeFocus(&canvas.Entry({0}));
    EXPECT_EQ(canvas.GetFocusItem(ox, oy), &canvas.Entry({0, 0}));
    const LevelRect box = canvas.Entry({0}).m_children[0]->m_rect;
    EXPECT_EQ(canvas.GetFocusItem(box.left + 1, box.top + 1), nullptr) << "boxes are no entries";
    EXPECT_EQ(canvas.GetFocusItem(1000, 1000), nullptr);
    const LevelRect bar = canvas.Entry({1}).m_rect;
    // Left and top belong to an entry and right does not, so neighbours that share a coordinate
    // don't both claim it.
    EXPECT_EQ(canvas.GetFocusItem(bar.left, bar.top), &canvas.Entry({1}));
    EXPECT_EQ(canvas.GetFocusItem(bar.right, bar.top), &canvas.Entry({2})) << "right lies outside";
}

TEST(MenuCanvas, KeysWalkTheBarAndTheSubmenus)
{
    struct Case
    {
        std::initializer_list<int> from;
        Key key;
        std::initializer_list<int> to;
    };
    // On the bar Left and Right step between entries, but in a submenu Left goes back to the group
    // and Right enters a nested one: {0, 2} is Последние, so Right leads to {0, 2, 0}. A key with
    // nowhere to go leaves the focus alone, as on {0, 4}, the placeholder that ends the column.
    const Case cases[] = {
        {{0}, Key::Left, {0}}, // the first stays
        {{0}, Key::Right, {1}},    {{3}, Key::Right, {3}}, // the placeholder is the last
        {{0}, Key::Down, {0, 0}},  {{1}, Key::Down, {1}}, // no group
        {{1}, Key::Up, {1}},       {{0, 0}, Key::Up, {0}}, // the first entry's Up goes to its group
        {{0, 1}, Key::Up, {0, 0}}, {{0, 0}, Key::Down, {0, 1}},     {{0, 4}, Key::Down, {0, 4}},
        {{0, 2}, Key::Left, {0}},  {{0, 2}, Key::Right, {0, 2, 0}}, {{0, 0}, Key::Right, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::vector<int>(c.from)));
        Canvas canvas;
        canvas.BuildFormFromResorce(SampleMenu());
        canvas.ChangeFocus(&canvas.Entry(c.from));
        canvas.KeyDown(c.key);
        EXPECT_EQ(canvas.Focus(), &canvas.Entry(c.to));
        for (Level* node = canvas.Focus(); node; node = canvas.GetParentItem(*node))
            EXPECT_TRUE(node->m_open) << "the path to the focus is open";
    }
}

TEST(MenuCanvas, DragsMoveOrCopyBeforeTheTarget)
{
    struct Case
    {
        const char* name;
        std::initializer_list<int> from;
        std::vector<std::initializer_list<int>> path;
        bool alt;
        std::vector<std::string> saved;
        // Also tells whether the drop was accepted, even one that leaves the order as it was:
        // Выход onto its own placeholder saves the same list and still counts.
        bool modified;
    };
    // A drop inserts before the target. Going forward in one box, the source's own place closes
    // up: Открыть from index 0 onto Выход at index 3 ends at index 2, still just before Выход. The
    // Alt copy into its own submenu holds the group as it was before the insertion, so the inner
    // Файл doesn't contain itself. Without Alt a group moved there would be cut off from the tree,
    // and the drop is refused.
    const Case cases[] = {
        {"a group onto its own submenu only focuses",
         {0},
         {{0, 0}},
         false,
         {"0:Файл", "1:Открыть", "1:", "1:Последние", "2:1.txt", "1:Выход", "0:Справка", "0:Склад"},
         false},
        {"with Alt a copy goes into its own submenu",
         {0},
         {{0, 0}},
         true,
         {"0:Файл", "1:Файл", "2:Открыть", "2:", "2:Последние", "3:1.txt", "2:Выход", "1:Открыть",
          "1:", "1:Последние", "2:1.txt", "1:Выход", "0:Справка", "0:Склад"},
         true},
        {"the last entry onto its placeholder stays",
         {0, 3},
         {{0, 4}},
         false,
         {"0:Файл", "1:Открыть", "1:", "1:Последние", "2:1.txt", "1:Выход", "0:Справка", "0:Склад"},
         true},
        {"a bar entry into a submenu",
         {1},
         {{0}, {0, 0}},
         false,
         {"0:Файл", "1:Справка", "1:Открыть", "1:", "1:Последние", "2:1.txt", "1:Выход", "0:Склад"},
         true},
        {"forward in one box",
         {0, 0},
         {{0, 3}},
         false,
         {"0:Файл", "1:", "1:Последние", "2:1.txt", "1:Открыть", "1:Выход", "0:Справка", "0:Склад"},
         true},
        {"a separator is not dropped",
         {0, 1},
         {{0, 3}},
         false,
         {"0:Файл", "1:Открыть", "1:", "1:Последние", "2:1.txt", "1:Выход", "0:Справка", "0:Склад"},
         false},
        {"copied from a submenu to the bar",
         {0, 2},
         {{2}},
         true,
         {"0:Файл", "1:Открыть", "1:", "1:Последние", "2:1.txt", "1:Выход", "0:Справка",
          "0:Последние", "1:1.txt", "0:Склад"},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas canvas;
        canvas.BuildFormFromResorce(SampleMenu());
        Level& from = canvas.Entry(c.from);
        const std::string draggedCaption = from.m_record.m_caption;
        canvas.ChangeFocus(&from);
        auto [x, y] = Canvas::Centre(from);
        canvas.MousePress(x, y);
        canvas.MouseMove(x, y, true);
        // The path lists the entries the pointer rests on. From Справка to {0, 0} it has to visit
        // {0} first, because that opens the submenu; a closed one can't be hit.
        for (const auto& step : c.path) {
            Level& over = canvas.Entry(step);
            auto [tx, ty] = Canvas::Centre(over);
            canvas.MouseMove(tx, ty, true);
            canvas.MouseMove(tx, ty, true);
            EXPECT_TRUE(canvas.IsDragging());
            EXPECT_EQ(canvas.DropTarget(), &over);
            EXPECT_TRUE(over.m_open) << "the path to the entry under the pointer opens";
        }
        Level* const target = canvas.DropTarget();
        const std::string targetCaption = target->m_record.m_caption;
        canvas.MouseRelease(c.alt);
        EXPECT_FALSE(canvas.IsDragging());
        EXPECT_EQ(canvas.Captions(), c.saved);
        EXPECT_EQ(canvas.modified > 0, c.modified);
        ASSERT_NE(canvas.Focus(), nullptr);
        // A drop focuses the inserted entry; a refused one its target.
        EXPECT_EQ(canvas.Focus()->m_record.m_caption, c.modified ? draggedCaption : targetCaption);
    }
}

TEST(MenuCanvas, ADragStartsOnlyFarEnoughAwayOnAnotherEntryWithTheLeftButtonAlone)
{
    Canvas canvas;
    canvas.BuildFormFromResorce(SampleMenu());
    Level& help = canvas.Entry({1});
    auto [x, y] = Canvas::Centre(help);
    canvas.MousePress(x, y);
    canvas.MouseMove(x, y, true);
    // Eleven pixels to the side are still inside: Справка is 14 bytes in UTF-8, so 8 + 14 × 6 = 92
    // wide, and its centre is 46 from the edge.
    canvas.MouseMove(x + 11, y, true);
    EXPECT_FALSE(canvas.IsDragging()) << "still over the pressed entry";
    const auto [sx, sy] = Canvas::Centre(canvas.Entry({2}));
    canvas.MouseMove(sx, sy, false);
    EXPECT_FALSE(canvas.IsDragging()) << "another button or key was held";
    canvas.MouseMove(sx, sy, true);
    EXPECT_TRUE(canvas.IsDragging());
    EXPECT_EQ(canvas.Focus(), nullptr) << "the dragged entry loses the focus";
    canvas.MouseRelease(false);
    EXPECT_EQ(canvas.Captions().size(), SampleMenu().size());
}

TEST(MenuCanvas, MovesKeepToTheBox)
{
    struct Case
    {
        const char* name;
        std::initializer_list<int> entry;
        Key direction;
        std::vector<std::string> saved;
        // Index among the siblings with the placeholder counted, so it shows moves that the saved
        // list can't.
        int focusIndex;
        bool modified;
    };
    const std::vector<std::string> unchanged = {"0:Файл",  "1:Открыть", "1:",        "1:Последние",
                                                "2:1.txt", "1:Выход",   "0:Справка", "0:Склад"};
    // Выход at index 3 moves down to 4, past the placeholder. Placeholders aren't saved, so the
    // list stays the same although the tree changed and a change is reported. Left on the first
    // bar entry reports a change with index 0 kept, while Up on the first submenu entry reports
    // none.
    const Case cases[] = {
        {"down",
         {0, 0},
         Key::Down,
         {"0:Файл", "1:", "1:Открыть", "1:Последние", "2:1.txt", "1:Выход", "0:Справка", "0:Склад"},
         1,
         true},
        {"up on the first does nothing", {0, 0}, Key::Up, unchanged, 0, false},
        {"the last real entry down passes the placeholder", {0, 3}, Key::Down, unchanged, 4, true},
        {"left on the first stays but counts", {0}, Key::Left, unchanged, 0, true},
        {"right",
         {1},
         Key::Right,
         {"0:Файл", "1:Открыть", "1:", "1:Последние", "2:1.txt", "1:Выход", "0:Склад", "0:Справка"},
         2,
         true},
        {"left",
         {2},
         Key::Left,
         {"0:Файл", "1:Открыть", "1:", "1:Последние", "2:1.txt", "1:Выход", "0:Склад", "0:Справка"},
         1,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas canvas;
        canvas.BuildFormFromResorce(SampleMenu());
        canvas.ChangeFocus(&canvas.Entry(c.entry));
        const std::string caption = canvas.Focus()->m_record.m_caption;
        // True for Up on the first entry as well: the answer goes by the direction the box runs
        // in, not by whether there is room.
        ASSERT_TRUE(canvas.CanMove(c.direction));
        canvas.MoveItem(c.direction);
        EXPECT_EQ(canvas.Captions(), c.saved);
        EXPECT_EQ(canvas.modified > 0, c.modified);
        ASSERT_NE(canvas.Focus(), nullptr);
        EXPECT_EQ(canvas.Focus()->m_record.m_caption, caption);
        const Level* box = canvas.GetParentItem(*canvas.Focus());
        EXPECT_EQ(MenuCanvas::GetItemIndex(*box, *canvas.Focus()), c.focusIndex);
    }
    Canvas canvas;
    canvas.BuildFormFromResorce(SampleMenu());
    canvas.ChangeFocus(&canvas.Entry({1}));
    EXPECT_FALSE(canvas.CanMove(Key::Down)) << "the bar moves sideways";
    canvas.ChangeFocus(&canvas.Entry({0, 1}));
    EXPECT_FALSE(canvas.CanMove(Key::Left)) << "a popup moves up and down";
}

TEST(MenuCanvas, CutCopyPasteAndDelete)
{
    Canvas canvas;
    canvas.BuildFormFromResorce(SampleMenu());
    EXPECT_FALSE(canvas.CanPaste()) << "the clipboard starts empty";
    canvas.ChangeFocus(&canvas.Entry({3}));
    EXPECT_FALSE(canvas.CanCopy()) << "a placeholder is not copied";
    EXPECT_TRUE(canvas.CanDelete());

    canvas.ChangeFocus(&canvas.Entry({0, 2}));
    canvas.CopyItem();
    ASSERT_TRUE(canvas.CanPaste());
    // A paste goes before the focused entry and takes the focus, so the second lands in front of
    // the first. The clipboard has to survive a paste, and the nested 1.txt comes along both
    // times.
    canvas.ChangeFocus(&canvas.Entry({1}));
    canvas.PasteItem();
    canvas.PasteItem();
    EXPECT_EQ(canvas.Captions(),
              (std::vector<std::string>{"0:Файл", "1:Открыть", "1:", "1:Последние", "2:1.txt",
                                        "1:Выход", "0:Последние", "1:1.txt", "0:Последние",
                                        "1:1.txt", "0:Справка", "0:Склад"}))
        << "two pastes give two copies";
    EXPECT_EQ(canvas.Entry({1}).m_orientation, Level::Bar) << "the copy takes its box's way";
    EXPECT_EQ(canvas.Focus(), &canvas.Entry({1}));

    canvas.ChangeFocus(&canvas.Entry({4}));
    canvas.CutItem();
    EXPECT_EQ(canvas.Captions().back(), "0:Справка");
    EXPECT_TRUE(canvas.Focus()->m_placeholder)
        << "the last real entry's place goes to the placeholder";
    EXPECT_EQ(canvas.Clipboard().m_record.m_caption, "Склад");

    canvas.ChangeFocus(&canvas.Entry({0, 0}));
    canvas.DeleteItem();
    // The entry after the deleted one takes over its index and the focus; here that is the
    // separator.
    EXPECT_EQ(canvas.Focus(), &canvas.Entry({0, 0}));
    EXPECT_EQ(canvas.Focus()->m_type, Level::Separator);
    EXPECT_GE(canvas.modified, 4);
}

TEST(MenuCanvas, SearchHitsCountEntriesAsTheStoredList)
{
    Canvas canvas;
    const Items menu = SampleMenu();
    canvas.BuildFormFromResorce(menu);
    // The count goes depth first over the entries, skipping boxes and placeholders: 3 is
    // Последние, 4 its 1.txt and 5 Выход. The separator has a number too, 2, so an index into the
    // stored list fits directly.
    for (int index = 0; index < static_cast<int>(menu.size()); ++index) {
        SCOPED_TRACE(index);
        const Level* entry = canvas.ItemOfIndex(index);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->m_record.m_caption, menu[static_cast<std::size_t>(index)].m_caption);
    }
    EXPECT_EQ(canvas.ItemOfIndex(static_cast<int>(menu.size())), nullptr);
    EXPECT_EQ(canvas.ItemOfIndex(-1), nullptr);
}

TEST(MenuCanvas, TheHotKeyMapHoldsEveryKeyOnce)
{
    Canvas canvas;
    canvas.BuildFormFromResorce(
        {Item(1, 0, "A", CtrlO), Item(9, 0, "B"), Item(2, 1, "C", 0x74), Item(3, 1, "D", CtrlO)});
    // B has no key and D repeats A's, so four records give two map entries. The values point into
    // the tree's own records and are good only while those nodes exist.
    const auto keys = canvas.FillHotKeyMap();
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys.at(CtrlO), &canvas.Entry({0}).m_record) << "the first holder";
    EXPECT_EQ(keys.at(0x74), &canvas.Entry({1, 0}).m_record);
}

TEST(MenuCanvas, PicturesAreReadOnceAndMoveWithACopy)
{
    Canvas canvas;
    std::vector<std::string> reads;
    // Has to be set before the build, which already asks for the pictures. A null image stands for
    // one that couldn't be read.
    canvas.m_loadPicture = [&reads](const std::string& name) {
        reads.push_back(name);
        QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::red);
        return name == "missing" ? QImage() : image;
    };
    canvas.BuildFormFromResorce(
        {Item(1, 0, "A", 0, "pic"), Item(9, 0, "B", 0, "missing"), Item(2, 1, "C")});
    EXPECT_EQ(reads, (std::vector<std::string>{"pic", "missing"}));
    canvas.RefreshForm();
    EXPECT_EQ(reads, (std::vector<std::string>{"pic", "missing", "missing"}))
        << "a picture that could not be read is asked for again";
    // Copying moves the image to the clipboard instead of sharing it, and the source stays without
    // one until the next refresh. So pic is read twice in all: at the build and after the copy.
    canvas.ChangeFocus(&canvas.Entry({0}));
    canvas.CopyItem();
    EXPECT_FALSE(canvas.Clipboard().m_picture.isNull());
    EXPECT_TRUE(canvas.Entry({0}).m_picture.isNull()) << "the copy took the picture";
    canvas.RefreshForm();
    EXPECT_EQ(std::count(reads.begin(), reads.end(), "pic"), 2) << "the source reads it again";
}

}
