/*
 * Checks the scanner that reports character literals holding a non-ASCII character, then uses it
 * on the project's own sources. The first test feeds it short texts and compares line numbers,
 * which shows what it must skip: strings, comments, raw strings and digit separators. The other
 * two go through the folder walk, once over the real tree and once over a small planted one. The
 * samples with letters stand inside string literals here, which the scanner passes over.
 */
#include "testing/SourceLiterals.h"

#include <gtest/gtest.h>

#include <testing/TestEnvironment.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

struct Case
{
    const char* name;
    const char* text;
    // The expected line numbers, counted from 1; empty when nothing may be reported.
    std::vector<int> lines;
};

TEST(SourceLiterals, FindsOnlyCharacterLiteralsOutsideAscii)
{
    // Many cases end with a real literal after the tricky part, to show that the scanner has found
    // its way back. In `FOR"x"` the R belongs to an identifier, so an ordinary string follows;
    // taken for a raw string it would swallow the literal after it. In `xu'ж'` the letter is still
    // found, though xu is no prefix.
    const Case cases[] = {
        {"a letter", "char c = 'я';", {1}},
        {"on its line", "int a;\nint b;\nif (c == 'л') {}\n", {3}},
        {"UTF-8 prefixed", "auto c = u8'ж';", {1}},
        {"wide", "auto w = L'ж';\nauto u = u'ж';\nauto v = U'ж';\nauto x = xu'ж';", {1, 2, 3, 4}},
        {"wide by its code", "auto w = u'\\u0429'; auto v = U'\\x429';", {}},
        {"by its byte", "char c = '\\xFF'; // я", {}},
        {"ASCII", "char c = 'a'; char q = '\\''; char s = '\"';", {}},
        {"in a string", "const char* t = \"it's 'я'\";", {}},
        {"escaped quote in a string", "f(\"\\\"'я'\");", {}},
        {"in a line comment", "// the letter 'я'\nchar c = 'a';", {}},
        {"in a block comment", "/* 'я'\n 'ё' */ char c = 'ё';", {2}},
        {"in a raw string", "auto t = R\"x(')' 'я')x\"; char c = 'ю';", {1}},
        {"prefixed raw string", "auto t = u8R\"('я')\";", {}},
        {"digit separators", "int n = 1'000'000; double d = 0x1p-3; char c = 'щ';", {1}},
        {"hex separators", "auto m = 0xFF'FF'FF; auto s = \"'я'\";", {}},
        {"an identifier ending in R", "FOR\"x\"; char c = 'ы';", {1}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(testsupport::NonAsciiCharLiteralLines(c.text), c.lines) << c.name;
}

// The project's own sources: a literal that only GCC's charset option makes one byte would
// stop every other compiler (the fuzzing build's clang first).
TEST(SourceLiterals, TheProjectsSourcesNameNonAsciiCharactersByTheirCodes)
{
    // Filled by the call with the number of files read. The bound below keeps the test from
    // passing on a wrong folder, where nothing would be found either.
    std::size_t files = 0;
    const std::vector<std::string> found =
        testsupport::NonAsciiCharLiteralPlaces(QUOR_SOURCE_DIR, files);
    EXPECT_GT(files, 1000u) << "the sources were not found under " << QUOR_SOURCE_DIR;
    std::string listing;
    for (const std::string& place : found)
        listing += "\n  " + place;
    EXPECT_TRUE(found.empty())
        << "character literals holding a non-ASCII character (write its code, '\\xFF' or "
           "u'\\u0429', with the letter in a comment):"
        << listing;
}

// The walk reads the tests of every library as it reads the libraries, and only what a
// build writes or a tool keeps is passed over.
TEST(SourceLiterals, APlantedLetterIsFoundInATestAsInTheCode)
{
    const testsupport::TemporaryFolder tree("literals");
    testsupport::WriteFile(tree.Path() + "quorkit/tests/Planted_test.cpp",
                           "#include <QChar>\nconst QChar wide(u'\\u0429');\nchar c = 'Щ';\n");
    testsupport::WriteFile(tree.Path() + "quorkit/Planted.h", "inline char c = 'Щ';\n");
    testsupport::WriteFile(tree.Path() + "quorkit/tests/Wide_test.cpp", "auto w = QChar(u'Щ');\n");
    testsupport::WriteFile(tree.Path() + "quorkit/tests/Clean_test.cpp",
                           "char c = '\\xD9'; // Щ\nauto w = u'\\u0429';\n");
    // This file and the next hold the same letter in folders the walk must not enter.
    testsupport::WriteFile(tree.Path() + "build/quorkit/Generated.cpp", "char c = 'Щ';\n");
    testsupport::WriteFile(tree.Path() + ".cache/Kept.cpp", "char c = 'Щ';\n");
    std::size_t files = 0;
    std::vector<std::string> found = testsupport::NonAsciiCharLiteralPlaces(tree.Path(), files);
    std::sort(found.begin(), found.end());
    // Six files are written and two are passed over. The clean test file is one of the four read,
    // though it yields no place.
    EXPECT_EQ(files, 4u);
    EXPECT_EQ(found, (std::vector<std::string>{"quorkit/Planted.h:1",
                                               "quorkit/tests/Planted_test.cpp:3",
                                               "quorkit/tests/Wide_test.cpp:1"}));
}

}
