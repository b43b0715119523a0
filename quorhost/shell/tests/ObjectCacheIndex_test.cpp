// The name and id indexes of the object cache under many items, removals and reuse.
#include <shell/CBRItem.h>
#include <shell/ObjectCache.h>

#include <text/CaseRules.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Any kind but 4 and 5 becomes a dialog. The caller owns the item until Add takes it over.
std::unique_ptr<CBRItem> MakeItem(std::int32_t kind, const std::string& name, std::int32_t id)
{
    std::unique_ptr<CBRItem> item;
    if (kind == 4)
        item = std::make_unique<CBRProc>();
    else if (kind == 5)
        item = std::make_unique<CBRMenu>();
    else
        item = std::make_unique<CBRDialog>();
    item->m_strName = name;
    item->m_id = id;
    return item;
}

// The number at the end keeps the names distinct: 0 gives ОКНО_0, 1 gives Proc1 and 2 the long
// form ending in _2.
std::string NameOf(int i)
{
    // Short and long names, Cyrillic and Latin, so several slots share home positions.
    return (i % 3 == 0 ? "ОКНО_" : i % 3 == 1 ? "Proc" : "Длинное_Имя_Объекта_Склада_")
        + std::to_string(i);
}

// Passed where the cache asks whether an item is still in use. Answering no for each item means
// that none has to be retired.
const auto NobodyHolds = [](const CBRItem*) { return false; };

}

TEST(ObjectCacheIndex, ItemsStayFoundInAnyCaseWhileOthersAreRemovedAndAdded)
{
    shell::ObjectCache cache;
    constexpr int Count = 3000;
    const std::int32_t kinds[] = {1, 4, 5};
    // The cache owns the items. Once an item is removed, its entry here serves only as an address
    // to compare and must not be followed.
    std::vector<CBRItem*> items;
    for (int i = 0; i < Count; ++i)
        items.push_back(cache.Add(MakeItem(kinds[i % 3], NameOf(i), 1000 + i)));
    // Every second item goes, then every third of the rest: the probe chains close up.
    for (int i = 0; i < Count; i += 2)
        cache.Remove(items[i], NobodyHolds);
    // Steps through 1, 7, 13 and so on, which is each third odd number. With the even ones already
    // gone, 1000 of the 3000 items are left.
    for (int i = 1; i < Count; i += 6)
        cache.Remove(items[i], NobodyHolds);
    for (int i = 0; i < Count; ++i) {
        // Mirrors the two removal loops: 3 and 5 stay, 1 and 7 went in the second loop, and 2 in
        // the first. Change this line together with those loops.
        const bool kept = i % 2 == 1 && i % 6 != 1;
        const std::string upper = text::ToUpper(NameOf(i));
        SCOPED_TRACE(upper);
        EXPECT_EQ(cache.FindByName(kinds[i % 3], upper), kept ? items[i] : nullptr);
        // Ids start at 1000 and do not repeat, so a removed item must be missing from this index
        // as well as from the one by name.
        EXPECT_EQ(cache.FindById(kinds[i % 3], 1000 + i), kept ? items[i] : nullptr);
        // Same name, another kind: never this item.
        EXPECT_NE(cache.FindByName(kinds[(i + 1) % 3], upper), items[i]);
    }
    // Names come back as new items and are found again.
    for (int i = 0; i < Count; i += 2) {
        // The even names were freed above, so these calls fill gaps and replace nothing. A
        // replacement would leave a retired item behind and upset the count checked at the end.
        CBRItem* again = cache.Add(MakeItem(kinds[i % 3], NameOf(i), 0));
        EXPECT_EQ(cache.FindByName(kinds[i % 3], NameOf(i)), again);
    }
    EXPECT_EQ(cache.RetiredCount(), 0u);
}

TEST(ObjectCacheIndex, RemoveAllOfSomeKindsKeepsTheOthersFindable)
{
    shell::ObjectCache cache;
    std::vector<CBRItem*> items;
    for (int i = 0; i < 500; ++i)
        items.push_back(cache.Add(MakeItem(i % 2 ? 4 : 1, NameOf(i), i + 1)));
    // The second predicate picks what goes. Odd numbers are kind 4, so 250 procedures leave and
    // the 250 dialogs must still be reachable through the shortened index.
    cache.RemoveAll(NobodyHolds, [](const CBRItem* item) { return item->GetType() == 4; });
    for (int i = 0; i < 500; ++i)
        EXPECT_EQ(cache.FindByName(i % 2 ? 4 : 1, NameOf(i)), i % 2 ? nullptr : items[i]);
    EXPECT_EQ(cache.Size(), 250u);
    // Without the second predicate everything goes. The lines after it show that the emptied index
    // still takes new items and finds them in another case.
    cache.RemoveAll(NobodyHolds);
    EXPECT_EQ(cache.Size(), 0u);
    EXPECT_EQ(cache.FindByName(1, NameOf(0)), nullptr);
    EXPECT_NE(cache.Add(MakeItem(1, NameOf(0), 0)), nullptr);
    EXPECT_NE(cache.FindByName(1, "окно_0"), nullptr);
}

TEST(ObjectCacheIndex, AnItemOfTheSameNameReplacesTheCachedOneWhichIsRetiredWhileHeld)
{
    shell::ObjectCache cache;
    CBRItem* first = cache.Add(MakeItem(1, "Main", 7));
    // The name differs only in case, so this takes the place of the first item. Add is not told
    // who holds the old one, so it is retired instead of being freed at once.
    CBRItem* second = cache.Add(MakeItem(1, "MAIN", 0));
    EXPECT_EQ(cache.FindByName(1, "main"), second);
    // The replaced item leaves the id index too, although the new item does not carry id 7.
    EXPECT_EQ(cache.FindById(1, 7), nullptr);
    EXPECT_EQ(cache.RetiredCount(), 1u);
    // A retired item outlives each sweep in which the predicate still claims it. The next sweep,
    // with nobody holding it, frees it.
    cache.FreeRetired([first](const CBRItem* item) { return item == first; });
    EXPECT_EQ(cache.RetiredCount(), 1u);
    cache.FreeRetired(NobodyHolds);
    EXPECT_EQ(cache.RetiredCount(), 0u);
}

TEST(ObjectCacheIndex, AMissingNameIsKnownInAnyCaseUntilItsItemComesOrTheCacheEmpties)
{
    shell::ObjectCache cache;
    cache.NoteMissing(4, "B:Окно");
    // Noting the same name in another case adds no second entry that could outlive the Add below.
    cache.NoteMissing(4, "b:окно");
    EXPECT_TRUE(cache.IsMissing(4, "B:ОКНО"));
    EXPECT_FALSE(cache.IsMissing(1, "B:ОКНО"));
    EXPECT_FALSE(cache.IsMissing(4, "B:ОКНО2"));
    // An item that arrives under a noted name cancels the note, since a stale one would hide an
    // object that now exists.
    cache.Add(MakeItem(4, "B:окно", 0));
    EXPECT_FALSE(cache.IsMissing(4, "B:Окно"));

    cache.NoteMissing(4, "D:Форма");
    cache.NoteMissing(4, "D:Список");
    cache.ForgetMissing(4, "d:форма");
    EXPECT_FALSE(cache.IsMissing(4, "D:Форма"));
    EXPECT_TRUE(cache.IsMissing(4, "D:Список"));
    // Only dialogs are asked to go, yet the note for kind 4 disappears: RemoveAll forgets the
    // missing names whatever its predicate selects.
    cache.RemoveAll(NobodyHolds, [](const CBRItem* item) { return item->GetType() == 1; });
    EXPECT_FALSE(cache.IsMissing(4, "D:Список"));
}
