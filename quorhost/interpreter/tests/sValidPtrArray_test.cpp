// The registry of live objects: registrations counted one by one, identities never reused.
#include "interpreter/sValidPtrArray.h"

#include <gtest/gtest.h>

TEST(sValidPtrArray, EachRegistrationIsRemovedByItsOwnRemoval)
{
    sValidPtrArray registry;
    int first = 0;
    int second = 0;
    registry.Add(nullptr);
    EXPECT_FALSE(registry.IsValidPtr(nullptr));
    registry.Add(&first);
    registry.Add(&first);
    EXPECT_TRUE(registry.IsValidPtr(&first));
    EXPECT_FALSE(registry.IsRemoved(&second));
    EXPECT_EQ(registry.GetSize(), 3);
    EXPECT_TRUE(registry.IsRemoved(&first));
    EXPECT_TRUE(registry.IsValidPtr(&first));
    EXPECT_TRUE(registry.IsRemoved(&first));
    EXPECT_FALSE(registry.IsValidPtr(&first));
    EXPECT_FALSE(registry.IsRemoved(&first));
}

TEST(sValidPtrArray, AnIdentityNamesNothingOnceItsRegistrationWent)
{
    sValidPtrArray registry(1025);
    int object = 0;
    const std::int32_t identity = registry.Add(&object);
    EXPECT_EQ(identity, 1025);
    EXPECT_EQ(registry.FromIdentity(identity), &object);
    EXPECT_EQ(registry.IdentityOf(&object), identity);
    EXPECT_TRUE(registry.Remove(identity));
    EXPECT_FALSE(registry.Remove(identity));
    // The same address registered again is a new registration: the old identity stays dead.
    const std::int32_t again = registry.Add(&object);
    EXPECT_GT(again, identity);
    EXPECT_EQ(registry.FromIdentity(identity), nullptr);
    EXPECT_EQ(registry.FromIdentity(again), &object);
}
