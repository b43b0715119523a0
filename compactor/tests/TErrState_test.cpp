// The result record: its codes and the chaining of its texts.
#include <compactor/TErrState.h>

#include <gtest/gtest.h>

// A false flag becomes code 2 rather than 1, the same code that the string functions give for a
// null argument. Neither flag sets a text.
TEST(TErrState, SuccessFlagGivesCodeZeroOrMissingInput)
{
    const TErrState yes(true);
    const TErrState no(false);
    EXPECT_EQ(yes.m_code, 0);
    EXPECT_TRUE(yes.IsOk());
    EXPECT_EQ(no.m_code, 2);
    EXPECT_FALSE(no.IsOk());
    EXPECT_TRUE(yes.m_text.empty());
    EXPECT_TRUE(no.m_text.empty());
}

TEST(TErrState, AppendJoinsWithCrLfAndKeepsTheOwnCode)
{
    struct Case
    {
        const char* own;
        const char* other;
        const char* joined;
    };
    // The line break depends on the own text alone. An empty own text takes the other text without
    // a leading break, while a filled one gets "\r\n" even when nothing follows it.
    const Case cases[] = {
        {"", "Файл отсутствует в архиве.", "Файл отсутствует в архиве."},
        {"Ошибка выгрузки файла из архива.", "Файл отсутствует в архиве.",
         "Ошибка выгрузки файла из архива.\r\nФайл отсутствует в архиве."},
        {"Ошибка архивирования.", "", "Ошибка архивирования.\r\n"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.joined);
        // The two codes differ, 1 and 2, so that a code taken over from the appended state would
        // be noticed.
        TErrState state(1, c.own);
        state.Append(TErrState(2, c.other));
        EXPECT_EQ(state.m_code, 1);
        EXPECT_EQ(state.m_text, c.joined);
    }
}
