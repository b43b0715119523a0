// Property tests over random records of every kind: packing and unpacking gives the record
// back, and a changed byte never passes unnoticed.
#include "RecordSamples.h"

#include <gtest/gtest.h>

namespace {

using samples::Bytes;

constexpr unsigned SeedCount = 150;

TEST(RoundTrip, RandomRecordsUnpackEqual)
{
    for (const BRType kind : samples::StoredKinds) {
        for (unsigned seed = 0; seed < SeedCount; ++seed) {
            SCOPED_TRACE(testing::Message() << "kind " << kind << " seed " << seed);
            std::mt19937 random(seed);
            auto item = samples::MakeItem(kind);
            samples::FillRandom(*item, random);
            Bytes image;
            ASSERT_EQ(item->Pack(image), RM_OK);
            auto read = samples::MakeItem(kind);
            ASSERT_EQ(read->Unpack(image), RM_OK);
            samples::ExpectSameStoredFields(*item, *read);
            if (HasFailure())
                return;
        }
    }
}

// A changed byte gives a read error or the damage result; when the image still verifies,
// the change did not touch what the record holds (a boolean byte read as true, say).
TEST(RoundTrip, AChangedByteIsCaught)
{
    for (const BRType kind : samples::StoredKinds) {
        for (unsigned seed = 0; seed < SeedCount; ++seed) {
            SCOPED_TRACE(testing::Message() << "kind " << kind << " seed " << seed);
            std::mt19937 random(seed + 1000);
            auto item = samples::MakeItem(kind);
            samples::FillRandom(*item, random);
            Bytes image;
            ASSERT_EQ(item->Pack(image), RM_OK);
            const std::size_t position = random() % image.size();
            image[position] ^= static_cast<std::uint8_t>(1 + random() % 255);

            auto read = samples::MakeItem(kind);
            samples::MessageCatcher catcher;
            const RM_RETTYPE result = read->Unpack(image);
            SCOPED_TRACE(testing::Message() << "byte " << position << " result " << result);
            ASSERT_TRUE(result == RM_OK || result == RM_READERROR || result == RM_DAMAGED);
            EXPECT_EQ(catcher.messages.size(), result == RM_DAMAGED ? 1u : 0u);
            if (result == RM_OK)
                samples::ExpectSameStoredFields(*item, *read);
            if (HasFailure())
                return;
        }
    }
}

}
