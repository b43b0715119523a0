// Code page 1251 <-> QString: every byte round-trips, outside characters become "?".
#include <ui/QtText.h>

#include <gtest/gtest.h>

namespace {

TEST(QtText, EveryByteSurvivesTheRoundTrip)
{
    std::string all;
    // The counter is an int because an unsigned char could never reach 256 and the loop would not
    // end. Zero is left out here and has its own test below.
    for (int byte = 1; byte < 256; ++byte)
        all.push_back(static_cast<char>(byte));
    EXPECT_EQ(ui::FromQString(ui::ToQString(all)), all);
}

TEST(QtText, ConvertsCyrillicAndThePunctuationOfTheUpperHalf)
{
    struct Case { const char* cp1251; const char16_t* unicode; };
    const Case cases[] = {
        {"Объект Ёё", u"Объект Ёё"},
        {"\x96\xAB\xBB\xB9\x88", u"\u2013\u00AB\u00BB\u2116\u20AC"},
        {"\xA0", u"\u00A0"},
        {"", u""},
    };
    // Each row is checked in both directions, so a character mapped correctly one way only still
    // fails.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cp1251);
        EXPECT_EQ(ui::ToQString(c.cp1251), QString::fromUtf16(c.unicode));
        EXPECT_EQ(ui::FromQString(QString::fromUtf16(c.unicode)), c.cp1251);
    }
}

TEST(QtText, CharactersOutsideTheCodePageBecomeQuestionMarks)
{
    // A narrow no-break space, a Chinese letter, an emoji (a surrogate pair: one "?"),
    // and a lone surrogate.
    const QString text = QString::fromUtf16(u"a\u202Fb\u4E2Dc\U0001F600d") + QChar(0xD800);
    // Nine UTF-16 units give eight bytes, since the surrogate pair counts as one character.
    EXPECT_EQ(ui::FromQString(text), "a?b?c?d?");
}

TEST(QtText, KeepsZeroBytesInsideATextView)
{
    // The explicit length keeps the zero; built from the literal alone, the string would end after
    // "a".
    const std::string bytes("a\0b", 3);
    const QString converted = ui::ToQString(bytes);
    ASSERT_EQ(converted.size(), 3);
    EXPECT_EQ(ui::FromQString(converted), bytes);
}

TEST(QtText, DisplayTextUsesQtLineEnds)
{
    // "\r\n" must become one line end, not two.
    EXPECT_EQ(ui::ToDisplayText("один\r\nдва\rтри\nчетыре"),
              QStringLiteral("один\nдва\nтри\nчетыре"));
}

}
