#include "testing/SourceLiterals.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

struct Case
{
    const char* name;
    const char* text;
    std::vector<int> lines;
};

TEST(SourceLiterals, FindsOnlyCharacterLiteralsOutsideAscii)
{
    const Case cases[] = {
        {"a letter", "char c = 'я';", {1}},
        {"on its line", "int a;\nint b;\nif (c == 'л') {}\n", {3}},
        {"UTF-8 prefixed", "auto c = u8'ж';", {1}},
        {"wide", "auto w = L'ж'; auto u = u'ж'; auto v = U'ж'; auto x = xu'ж';", {1}},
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
TEST(SourceLiterals, TheProjectsSourcesNameNonAsciiCharactersByTheirBytes)
{
    namespace fs = std::filesystem;
    const fs::path root(QUOR_SOURCE_DIR);
    std::vector<std::string> found;
    std::size_t files = 0;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
         ++it) {
        const std::string name = it->path().filename().string();
        if (it->is_directory() && (name == "build" || name.front() == '.')) {
            it.disable_recursion_pending();
            continue;
        }
        const std::string extension = it->path().extension().string();
        if (!it->is_regular_file()
            || (extension != ".cpp" && extension != ".h" && extension != ".c"
                && extension != ".hpp" && extension != ".cc"))
            continue;
        std::ifstream in(it->path(), std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ++files;
        for (const int line : testsupport::NonAsciiCharLiteralLines(text))
            found.push_back(fs::relative(it->path(), root).string() + ":" + std::to_string(line));
    }
    EXPECT_GT(files, 1000u) << "the sources were not found under " << root;
    std::string listing;
    for (const std::string& place : found)
        listing += "\n  " + place;
    EXPECT_TRUE(found.empty())
        << "character literals holding a non-ASCII character (write the byte, '\\xFF', with the "
           "letter in a comment):"
        << listing;
}

}
