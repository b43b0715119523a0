// The owning list: insertion at positions, sorted insertion and sorting, removal, moves
// between lists, and the search history.
#include <quorcore/CSList.h>
#include <quorcore/CSearchHistory.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

int g_alive = 0;

class TKeyItem : public TListItem
{
public:
    explicit TKeyItem(int key, int tag = 0) : m_key(key), m_tag(tag) { ++g_alive; }
    ~TKeyItem() override { --g_alive; }

    int m_key;
    int m_tag;
};

class CKeyList : public CSList
{
public:
    int Compare(const TListItem* first, const TListItem* second, void*) const override
    {
        return static_cast<const TKeyItem*>(first)->m_key
               - static_cast<const TKeyItem*>(second)->m_key;
    }
};

std::unique_ptr<TListItem> Item(int key, int tag = 0)
{
    return std::make_unique<TKeyItem>(key, tag);
}

std::vector<int> Keys(const CSList& list)
{
    std::vector<int> keys;
    for (const TListItem* item = list.First(); item; item = item->Next())
        keys.push_back(static_cast<const TKeyItem*>(item)->m_key);
    EXPECT_EQ(static_cast<int>(keys.size()), list.Count());
    return keys;
}

std::vector<int> Tags(const CSList& list)
{
    std::vector<int> tags;
    for (const TListItem* item = list.First(); item; item = item->Next())
        tags.push_back(static_cast<const TKeyItem*>(item)->m_tag);
    return tags;
}

class ListTest : public ::testing::Test
{
protected:
    void TearDown() override { EXPECT_EQ(g_alive, 0) << "items leaked or deleted twice"; }
};

TEST_F(ListTest, AddAndInsertAtPositions)
{
    struct Case { std::vector<int> before; int position; int result; std::vector<int> after; };
    const Case cases[] = {
        {{}, 3, 0, {9}},
        {{1, 2}, 0, 0, {9, 1, 2}},
        {{1, 2}, -4, 0, {9, 1, 2}},
        {{1, 2}, 1, 1, {1, 9, 2}},
        {{1, 2}, 2, 2, {1, 2, 9}},
        {{1, 2}, 5, 2, {1, 2, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "position " << c.position);
        CKeyList list;
        for (int key : c.before)
            list.Add(Item(key));
        EXPECT_EQ(list.Insert(Item(9), c.position), c.result);
        EXPECT_EQ(Keys(list), c.after);
        EXPECT_EQ(list.GetIndex(list.GetItem(c.result)), c.result);
    }
    CKeyList list;
    list.Add(nullptr);
    EXPECT_EQ(list.Insert(nullptr, 0), -1);
    EXPECT_EQ(list.Count(), 0);
}

TEST_F(ListTest, InsertSortedPutsAnItemBeforeItsEquals)
{
    struct Case { std::vector<int> before; int key; bool ascending; int result; };
    const Case cases[] = {
        {{}, 5, true, 0},
        {{3}, 1, true, 0},
        {{3}, 5, true, 1},
        {{1, 2, 3}, 4, true, 3},
        {{1, 2, 2, 3}, 2, true, 1},
        {{3, 2, 1}, 0, false, 3},
        {{3, 2, 2, 1}, 2, false, 1},
        {{3, 2, 1}, 9, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.key << (c.ascending ? " ascending" : " descending"));
        CKeyList list;
        for (int key : c.before)
            list.Add(Item(key));
        EXPECT_EQ(list.InsertSorted(Item(c.key, 1), c.ascending, nullptr), c.result);
        EXPECT_EQ(static_cast<TKeyItem*>(list.GetItem(c.result))->m_tag, 1);
    }
}

TEST_F(ListTest, SortIsAnInsertionSortThatReversesEquals)
{
    CKeyList list;
    list.Add(Item(3, 1));
    list.Add(Item(1, 2));
    list.Add(Item(2, 3));
    list.Add(Item(1, 4));
    list.Sort(true, nullptr);
    EXPECT_EQ(Keys(list), (std::vector<int>{1, 1, 2, 3}));
    EXPECT_EQ(Tags(list), (std::vector<int>{4, 2, 3, 1}));
    list.Sort(false, nullptr);
    EXPECT_EQ(Keys(list), (std::vector<int>{3, 2, 1, 1}));
    CKeyList empty;
    empty.Sort(true, nullptr);
    EXPECT_EQ(empty.Count(), 0);
    // The base finds all items equal: a sort reverses them.
    CSList plain;
    plain.Add(Item(1));
    plain.Add(Item(2));
    plain.Sort(true, nullptr);
    EXPECT_EQ(Keys(plain), (std::vector<int>{2, 1}));
}

TEST_F(ListTest, RemoveUnlinksAndDeletesOrHandsOver)
{
    CKeyList list;
    list.Add(Item(1));
    std::unique_ptr<TListItem> kept = list.Remove(0, false);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->Next(), nullptr);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.First(), nullptr);

    for (int key : {1, 2, 3})
        list.Add(Item(key));
    EXPECT_EQ(list.Remove(list.GetItem(1), true), nullptr);
    EXPECT_EQ(Keys(list), (std::vector<int>{1, 3}));
    EXPECT_EQ(g_alive, 3);                       // 2 listed and the one handed over
    EXPECT_EQ(list.Remove(kept.get(), true), nullptr);   // not in the list: nothing happens
    EXPECT_EQ(list.Remove(7, true), nullptr);
    EXPECT_EQ(list.Remove(nullptr, true), nullptr);
    EXPECT_EQ(Keys(list), (std::vector<int>{1, 3}));
    list.RemoveAll();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(g_alive, 1);
}

TEST_F(ListTest, NavigationAndReverse)
{
    CKeyList list;
    EXPECT_EQ(list.Lust(), nullptr);
    for (int key : {1, 2, 3})
        list.Add(Item(key));
    TKeyItem outsider(9);
    EXPECT_EQ(static_cast<TKeyItem*>(list.Lust())->m_key, 3);
    EXPECT_EQ(list.Prev(list.GetItem(2)), list.GetItem(1));
    EXPECT_EQ(list.Prev(list.First()), nullptr);
    EXPECT_EQ(list.Prev(&outsider), nullptr);
    EXPECT_EQ(list.Prev(nullptr), nullptr);
    EXPECT_EQ(list.GetIndex(&outsider), -1);
    EXPECT_EQ(list.GetIndex(nullptr), -1);
    EXPECT_EQ(list.GetItem(-1), nullptr);
    EXPECT_EQ(list.GetItem(3), nullptr);
    list.Reverse();
    EXPECT_EQ(Keys(list), (std::vector<int>{3, 2, 1}));
}

TEST_F(ListTest, MovesBetweenLists)
{
    auto filled = [](std::initializer_list<int> keys) {
        auto list = std::make_unique<CKeyList>();
        for (int key : keys)
            list->Add(Item(key));
        return list;
    };
    auto left = filled({1, 2, 3, 4});
    auto right = filled({7});
    EXPECT_TRUE(left->MoveRight(*right, left->GetItem(1)));
    EXPECT_EQ(Keys(*left), (std::vector<int>{1, 2}));
    EXPECT_EQ(Keys(*right), (std::vector<int>{7, 3, 4}));
    EXPECT_TRUE(left->MoveRight(*right, left->Lust()));   // nothing after the last
    EXPECT_EQ(Keys(*right), (std::vector<int>{7, 3, 4}));
    EXPECT_FALSE(left->MoveRight(*right, nullptr));
    EXPECT_FALSE(left->MoveRight(*right, right->First()));

    EXPECT_FALSE(right->MoveLeft(*left, right->First()));
    EXPECT_EQ(Keys(*right), (std::vector<int>{7, 3, 4}));
    EXPECT_TRUE(right->MoveLeft(*left, right->GetItem(2)));
    EXPECT_EQ(Keys(*right), (std::vector<int>{4}));
    EXPECT_EQ(Keys(*left), (std::vector<int>{1, 2, 7, 3}));
    EXPECT_FALSE(right->MoveLeft(*left, left->First()));

    left->MoveAll(*right);
    EXPECT_EQ(left->Count(), 0);
    EXPECT_EQ(Keys(*right), (std::vector<int>{4, 1, 2, 7, 3}));
}

TEST_F(ListTest, DetachAndAttachHandOverTheChain)
{
    CKeyList list;
    for (int key : {1, 2, 3})
        list.Add(Item(key));
    TItemChain chain = list.Detach();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(g_alive, 3);
    CKeyList other;
    other.Add(Item(8));
    other.Attach(std::move(chain));              // what the list held is deleted
    EXPECT_EQ(Keys(other), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(g_alive, 3);
    TItemChain dropped = other.Detach();
    dropped.reset();                             // a chain deletes all its items
    EXPECT_EQ(g_alive, 0);
}

std::vector<std::string> Texts(const CSearchHistory& history)
{
    std::vector<std::string> texts;
    for (const TListItem* item = history.First(); item; item = item->Next())
        texts.push_back(static_cast<const THistoryItem*>(item)->m_strText);
    return texts;
}

TEST(CSearchHistory, MostRecentFirstWithoutDuplicates)
{
    CSearchHistory history(3);
    for (const char* text : {"a", "b", "c", "b", "d"})
        history.AddToHistory(text);
    EXPECT_EQ(Texts(history), (std::vector<std::string>{"d", "b", "c"}));
    history.AddToHistory("");
    history.AddToHistory(nullptr);
    EXPECT_EQ(Texts(history), (std::vector<std::string>{"d", "b", "c"}));
    history.AddToHistory("D");                   // exact comparison: another text
    EXPECT_EQ(Texts(history), (std::vector<std::string>{"D", "d", "b"}));
    EXPECT_EQ(CSearchHistory().GetMaximum(), 10);
}

}
