// The scratch buffer: where its storage lives, and copies that own storage of their own.
// Built with the address and undefined-behaviour sanitizers.
#include <controls/TempBuffer.h>

#include <cstring>
#include <string>

#include <gtest/gtest.h>

namespace {

// Checks that a scratch buffer keeps up to 120 bytes inside itself and moves to the heap from 121,
// and that copying, assigning and refilling it keep texts apart. Each test builds its own buffers
// and looks at size, place and content. This text of 300 characters stands for the heap case
// throughout.
const std::string Long(300, 'x');

TEST(TempBuffer, StorageIsInlineUpToItsSizeAndOnTheHeapBeyond)
{
    const TempBuffer empty;
    EXPECT_EQ(empty.Size(), 0u);
    EXPECT_FALSE(empty.IsOnHeap());
    EXPECT_NE(empty.GetBuffer(), nullptr);

    struct Case
    {
        std::size_t size;
        bool heap;
    };
    for (const Case& c : {Case{0, false}, Case{1, false}, Case{120, false}, Case{121, true},
                          Case{5000, true}}) {
        TempBuffer buffer(c.size);
        EXPECT_EQ(buffer.Size(), c.size);
        EXPECT_EQ(buffer.IsOnHeap(), c.heap) << c.size;
        // The whole size is usable.
        std::memset(buffer.GetBuffer(), 'a', c.size);
    }

    // A null text gives size 0, while the size of a real text counts its terminator, so "abc"
    // gives 4.
    const TempBuffer null(static_cast<const char*>(nullptr));
    EXPECT_EQ(null.Size(), 0u);
    const TempBuffer text("abc");
    EXPECT_EQ(text.Size(), 4u);
    EXPECT_STREQ(text.GetBuffer(), "abc");
    const TempBuffer longText(Long.c_str());
    EXPECT_TRUE(longText.IsOnHeap());
    EXPECT_EQ(longText.GetBuffer(), Long);
}

TEST(TempBuffer, CopiesOwnTheirStorage)
{
    for (const std::string& text : {std::string("short"), Long}) {
        TempBuffer original(text.c_str());
        TempBuffer copy(original);
        // Both sides are char pointers, so this compares addresses; the checks against a
        // std::string compare characters.
        EXPECT_NE(copy.GetBuffer(), original.GetBuffer());
        EXPECT_EQ(copy.GetBuffer(), text);
        copy.GetBuffer()[0] = '#';
        EXPECT_EQ(original.GetBuffer(), text);
        // The copy outlives the original.
        original.alloc("other");
        EXPECT_EQ(copy.GetBuffer()[1], text[1]);
    }

    // Assignment across the two kinds of storage, and to itself.
    TempBuffer target("small");
    const TempBuffer big(Long.c_str());
    target = big;
    EXPECT_TRUE(target.IsOnHeap());
    EXPECT_EQ(target.GetBuffer(), Long);
    target = TempBuffer("tiny");
    EXPECT_FALSE(target.IsOnHeap());
    EXPECT_STREQ(target.GetBuffer(), "tiny");
    TempBuffer& self = target;
    target = self;
    EXPECT_STREQ(target.GetBuffer(), "tiny");
}

TEST(TempBuffer, AllocOfItsOwnTextKeepsTheText)
{
    TempBuffer onHeap(Long.c_str());
    // The source lies in the block being replaced, so it must be read before that block goes. 300
    // - 200 leaves 100 characters, which fit inline again.
    onHeap.alloc(onHeap.GetBuffer() + 200);
    EXPECT_EQ(onHeap.GetBuffer(), std::string(100, 'x'));
    EXPECT_FALSE(onHeap.IsOnHeap());

    TempBuffer inlineText("abcdef");
    // Source and destination overlap here; the four letters left and their terminator give size 5.
    inlineText.alloc(inlineText.GetBuffer() + 2);
    EXPECT_STREQ(inlineText.GetBuffer(), "cdef");
    EXPECT_EQ(inlineText.Size(), 5u);
}

}
