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

namespace {

struct MaskCase
{
    const char* text;
    const char* masked;
};

// Whatever the form, nothing of the password may stay in the text.
constexpr MaskCase MaskCases[] = {
    {"DSN=a;UID=u;PWD=secret;APP=x", "DSN=a;UID=u;PWD=***;APP=x"},
    {"Driver={PostgreSQL ANSI};pwd={se;c}}ret};Port=5", "Driver={PostgreSQL ANSI};pwd=***;Port=5"},
    {"Password = abc", "Password = ***"},
    {"PASSWORD=x\nnext line", "PASSWORD=***\nnext line"},
    {"xLOGIN(\"DSN=q;PWD=a\"b'c\")", "xLOGIN(\"DSN=q;PWD=***"},
    {"PWD=;UID=u", "PWD=;UID=u"},
    {"OLDPWD=keep;NOPWD=x", "OLDPWD=keep;NOPWD=x"},
    {"PWD=one;PWD={two}", "PWD=***;PWD=***"},
    {"PWD={unclosed", "PWD=***"},
    {"SELECT [Pwd] FROM t WHERE pwd = 'x'", "SELECT [Pwd] FROM t WHERE pwd = ***"},
    {"no secret here", "no secret here"},
    {"PWD", "PWD"},
};

TEST(Secret, MaskPasswordsLeavesNoPasswordInTheText)
{
    for (const MaskCase& c : MaskCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(text::MaskPasswords(c.text), c.masked);
    }
}

}
