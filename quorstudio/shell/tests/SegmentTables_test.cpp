// The segment, kind and extra segment names, and where each kind stores a segment.
#include <shell/SegmentTables.h>

#include <gtest/gtest.h>

#include <string>

namespace {

// Each table sets valid codes beside codes that must give an empty name: 0, negative codes, the
// first code past the end, and for segments the gaps 14 and 22. Wrapping the result in std::string
// makes EXPECT_EQ compare characters, where two const char* operands would be compared by address.
TEST(SegmentTables, NamesByCode)
{
    struct Case
    {
        int code;
        const char* name;
    };
    const Case segments[] = {{0, ""},          {1, "LET инициализация"}, {14, ""},
                             {19, "SQL-запрос"}, {22, ""},                {32, "Форма"},
                             {35, "Иконка модуля"}, {36, ""},             {-1, ""}};
    for (const Case& c : segments)
        EXPECT_EQ(std::string(quorstudio::SegmentName(c.code)), c.name) << c.code;
    const Case kinds[] = {{0, ""},  {1, "Диалоги"}, {12, "Z процедуры"}, {13, "?????"},
                          {14, ""}, {-3, ""}};
    for (const Case& c : kinds)
        EXPECT_EQ(std::string(quorstudio::ObjectTypeName(c.code)), c.name) << c.code;
    const Case types[] = {{0, ""}, {4, "SQL_FINAL"}, {15, "DESTRUCTOR"}, {16, ""}};
    for (const Case& c : types)
        EXPECT_EQ(std::string(quorstudio::ExtSegmentTypeName(c.code)), c.name) << c.code;
    const Case modes[] = {{0, ""}, {1, "before"}, {2, "instead"}, {3, "after"}, {4, ""}};
    for (const Case& c : modes)
        EXPECT_EQ(std::string(quorstudio::ExtSegmentModeName(c.code)), c.name) << c.code;
}

TEST(SegmentTables, CodeTextsAreNeitherFormsNorSheets)
{
    // The two lists also split the codes that have names: 19 counts as code, while 32 and 35 have
    // a name and still do not.
    for (const int code : {1, 2, 19, 31})
        EXPECT_TRUE(quorstudio::IsCodeSegment(code)) << code;
    for (const int code : {0, 14, 22, 27, 32, 33, 34, 35, 36})
        EXPECT_FALSE(quorstudio::IsCodeSegment(code)) << code;
}

TEST(SegmentTables, StorageKeyOfEachKind)
{
    struct Case
    {
        int kind;
        int segment;
        // 0 means that the kind stores no such segment. The key depends on both numbers: segment
        // 31 goes to 14 in kind 1, to 5 in kind 3, keeps 31 in kind 4 and gives 0 in kind 12. A
        // change to one kind's mapping must therefore leave the others' rows intact.
        int key;
    };
    const Case cases[] = {
        // A dialog's and a list's query share section 1; a procedure has none.
        {1, 19, 1},  {2, 19, 1},  {4, 19, 0},
        {1, 1, 7},   {1, 3, 11},  {1, 31, 14}, {1, 27, 27}, {1, 35, 0}, {1, 2, 0},
        {2, 23, 2},  {2, 28, 11}, {2, 13, 6},  {2, 1, 0},   {2, 32, 32},
        {3, 26, 1},  {3, 31, 5},  {3, 33, 33}, {3, 32, 0},  {3, 19, 0},
        // The kinds of named fields keep the code of the segments they have.
        {4, 2, 2},   {4, 31, 31}, {4, 32, 0},
        {5, 32, 32}, {5, 2, 0},
        {11, 24, 24}, {11, 25, 25}, {11, 35, 0},
        {12, 2, 2},  {12, 34, 34}, {12, 31, 0},
        {0, 2, 0},   {6, 2, 0},   {10, 33, 0}, {13, 2, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetSegmentStorageKey(c.kind, c.segment), c.key) << c.kind << "/" << c.segment;
}

}
