// Wiping a secret text.
#include <text/Secret.h>

#include <gtest/gtest.h>

#include <string>

namespace {

// The characters are overwritten where they lie: clearing alone would leave the password
// in the buffer the text keeps for later use.
TEST(Secret, WipeOverwritesTheBufferAndEmptiesTheText)
{
    for (const std::size_t length : {std::size_t{0}, std::size_t{5}, std::size_t{300}}) {
        SCOPED_TRACE(length);
        std::string secret(length, 's');
        const char* buffer = secret.data();
        text::Wipe(secret);
        EXPECT_TRUE(secret.empty());
        ASSERT_EQ(secret.data(), buffer) << "the text kept its buffer";
        for (std::size_t i = 0; i < length; ++i)
            ASSERT_EQ(buffer[i], '\0') << "character " << i;
    }
}

}
