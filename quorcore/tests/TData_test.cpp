// The exchange records: their exact images, their reading back, and refusal of images that
// are short, too long or damaged, leaving the record as it was.
#include <quorcore/TData.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using Bytes = std::vector<std::uint8_t>;

// make builds a new record at each call, so a test may change one without touching the table;
// image is the exact byte sequence expected from it.
struct Golden
{
    const char* name;
    std::function<std::unique_ptr<TData>()> make;
    Bytes image;
};

std::unique_ptr<TData> Script(std::string text)
{
    return std::make_unique<TScript>(std::move(text));
}

// The arguments follow the order of the image: type, three zero-ended texts, mode. The image
// closes with one more zero byte that no argument here sets.
std::unique_ptr<TData> EditObject(std::int32_t type, std::string name, std::string user,
                                  std::string module, std::int32_t mode)
{
    auto record = std::make_unique<TEditObject>();
    record->m_nObjectType = type;
    record->m_strObjectName = std::move(name);
    record->m_strUserName = std::move(user);
    record->m_strModuleName = std::move(module);
    record->m_nOpenMode = mode;
    return record;
}

// Image order is mode, type, name, module, param. For (0, 12, "Z", "", 0) that is 4 + 4 + 2 + 1 +
// 4 = 15 bytes.
std::unique_ptr<TData> NewObject(std::int32_t mode, std::int32_t type, std::string name,
                                 std::string module, std::int32_t param)
{
    auto record = std::make_unique<TDesignerNewObject>();
    record->m_nMode = mode;
    record->m_nObjectType = type;
    record->m_strObjectName = std::move(name);
    record->m_strModuleName = std::move(module);
    record->m_nDialogParam = param;
    return record;
}

std::unique_ptr<TData> Strings(std::vector<std::string> texts)
{
    auto record = std::make_unique<TArrayString>();
    record->m_array = std::move(texts);
    return record;
}

std::unique_ptr<TData> DebugMode(std::uint8_t mode)
{
    auto record = std::make_unique<TSetDebugMode>();
    record->m_nDebugMode = mode;
    return record;
}

// Joins a short hand-written head with a generated run of bytes, so that long images need not be
// spelled out.
Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Integers are little-endian and texts take one byte per character in Windows-1251, so Ё is 0xA8.
// The texts of the script and object records end with a zero, while those in a string array carry
// a length in front.
const std::vector<Golden>& GoldenImages()
{
    // A string array starts with the number of bytes that follow. For "ab" it is 2 (count) + 1
    // (text length) + 2 = 5. For 300 characters it is 2 + 3 + 300 = 305, or 0x131, with 0xFF
    // marking the long length. For 65535 empty texts it is 6 + 65535 = 65541, or 0x10005.
    static const std::vector<Golden> images = {
        {"script abc", [] { return Script("abc"); }, {0x61, 0x62, 0x63, 0x00}},
        {"empty script", [] { return Script(""); }, {0x00}},
        {"Cyrillic script", [] { return Script("Ёж"); }, {0xA8, 0xE6, 0x00}},
        {"edit object", [] { return EditObject(5, "M", "", "", 1); },
         {0x05, 0, 0, 0, 0x4D, 0x00, 0x00, 0x00, 0x01, 0, 0, 0, 0x00}},
        {"edit object with every text",
         [] { return EditObject(-2, "Ф", "sa", "Главный", 0x01020304); },
         {0xFE, 0xFF, 0xFF, 0xFF, 0xD4, 0x00, 0x73, 0x61, 0x00, 0xC3, 0xEB, 0xE0, 0xE2, 0xED,
          0xFB, 0xE9, 0x00, 0x04, 0x03, 0x02, 0x01, 0x00}},
        {"new object", [] { return NewObject(0, 12, "Z", "", 0); },
         {0, 0, 0, 0, 0x0C, 0, 0, 0, 0x5A, 0x00, 0x00, 0, 0, 0, 0}},
        {"new object in a module", [] { return NewObject(1, 2, "", "M", 7); },
         {1, 0, 0, 0, 2, 0, 0, 0, 0x00, 0x4D, 0x00, 7, 0, 0, 0}},
        {"debug mode on", [] { return DebugMode(1); }, {0x01}},
        {"empty string array", [] { return Strings({}); }, {0x02, 0, 0, 0, 0x00, 0x00}},
        {"string array ab", [] { return Strings({"ab"}); },
         {0x05, 0, 0, 0, 0x01, 0x00, 0x02, 0x61, 0x62}},
        {"string array with an empty text", [] { return Strings({"", "Я"}); },
         {0x05, 0, 0, 0, 0x02, 0x00, 0x00, 0x01, 0xDF}},
        // A text of 255 characters or more has the long length form.
        {"string array with a long text", [] { return Strings({std::string(300, 'x')}); },
         Concat({{0x31, 0x01, 0, 0, 0x01, 0x00, 0xFF, 0x2C, 0x01}, Bytes(300, 'x')})},
        // 65,535 elements or more have the long count form.
        {"string array of 65535 texts",
         [] { return Strings(std::vector<std::string>(65535)); },
         Concat({{0x05, 0x00, 0x01, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}, Bytes(65535, 0)})},
    };
    return images;
}

// A fresh record of the same kind, with fields that no golden image holds.
std::unique_ptr<TData> Blank(const TData& like)
{
    if (dynamic_cast<const TScript*>(&like))
        return Script("прежний");
    if (dynamic_cast<const TEditObject*>(&like))
        return EditObject(77, "прежний", "u", "m", 3);
    if (dynamic_cast<const TDesignerNewObject*>(&like))
        return NewObject(2, 77, "прежний", "m", 3);
    if (dynamic_cast<const TSetDebugMode*>(&like))
        return DebugMode(9);
    // The fallback is a string array, so a new record kind in the golden table needs its own
    // branch above, or its image would be read into the wrong type.
    return Strings({"прежний"});
}

TEST(TData, GoldenImages)
{
    for (const Golden& golden : GoldenImages()) {
        SCOPED_TRACE(golden.name);
        const std::unique_ptr<TData> record = golden.make();
        EXPECT_EQ(record->CalcBufferSize(), golden.image.size());
        EXPECT_EQ(record->Image(), golden.image);
    }
}

// The record starts with other field values, so a field that UnPuck forgot to replace would show
// up in the image written back.
TEST(TData, ImagesReadBackIntoEqualRecords)
{
    for (const Golden& golden : GoldenImages()) {
        SCOPED_TRACE(golden.name);
        const std::unique_ptr<TData> read = Blank(*golden.make());
        ASSERT_TRUE(read->UnPuck(golden.image));
        EXPECT_EQ(read->Image(), golden.image);
    }
}

TEST(TData, ShortAndLongImagesAreRefused)
{
    for (const Golden& golden : GoldenImages()) {
        SCOPED_TRACE(golden.name);
        const std::unique_ptr<TData> read = Blank(*golden.make());
        const Bytes before = read->Image();
        // Every image cut short, at any length (the long ones at their first bytes).
        const std::size_t cuts = std::min<std::size_t>(golden.image.size(), 40);
        // A 4-byte image is tried at lengths 0 to 3; the one of 65545 bytes only at 0 to 39, which
        // keeps the test quick. The cut by a single last byte follows separately for both.
        for (std::size_t length = 0; length < cuts; ++length) {
            const Bytes cut(golden.image.begin(), golden.image.begin() + length);
            EXPECT_FALSE(read->UnPuck(cut)) << "length " << length;
        }
        EXPECT_FALSE(read->UnPuck(Bytes(golden.image.begin(), golden.image.end() - 1)));
        Bytes longer = golden.image;
        // The extra byte is a zero, which could pass for an empty text or padding, and must still
        // be refused.
        longer.push_back(0);
        EXPECT_FALSE(read->UnPuck(longer));
        // One comparison after the many refused reads is enough: a partial change left by one of
        // them would still be there, as no read succeeded in between.
        EXPECT_EQ(read->Image(), before);
    }
}

TEST(TData, DamagedImagesAreRefused)
{
    // make gives the record that must stay as it was, not the one the damaged bytes resemble.
    struct Case { const char* name; std::function<std::unique_ptr<TData>()> make; Bytes image; };
    // In the second case the module text runs 4D 01 and takes the first zero of the mode as its
    // end, leaving two bytes where an integer needs four. In "count beyond the array" the length 6
    // is right, but the long count is 0x7FFFFFFF with no bytes left for texts.
    const Case cases[] = {
        {"text without its zero", [] { return Script("x"); }, {0x61, 0x62}},
        {"text ending in the last integer", [] { return EditObject(0, "", "", "", 0); },
         {5, 0, 0, 0, 0x4D, 0x00, 0x55, 0x00, 0x4D, 0x01, 0x00, 0x00, 0x00}},
        {"length beyond the image", [] { return Strings({}); },
         {0x09, 0, 0, 0, 0x01, 0x00, 0x02, 0x61, 0x62}},
        {"length short of the image", [] { return Strings({}); },
         {0x04, 0, 0, 0, 0x01, 0x00, 0x02, 0x61, 0x62}},
        {"text length beyond the array", [] { return Strings({}); },
         {0x05, 0, 0, 0, 0x01, 0x00, 0x09, 0x61, 0x62}},
        {"count beyond the array", [] { return Strings({}); },
         {0x06, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}},
        {"bytes after the last text", [] { return Strings({}); },
         {0x06, 0, 0, 0, 0x01, 0x00, 0x02, 0x61, 0x62, 0x63}},
        {"length of 4 GB", [] { return Strings({}); }, {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<TData> record = c.make();
        const Bytes before = record->Image();
        EXPECT_FALSE(record->UnPuck(c.image));
        EXPECT_EQ(record->Image(), before);
    }
}

TEST(TData, TextsEndAtTheirFirstZero)
{
    // The explicit length 5 is needed: built from the literal alone, the string would already end
    // at "ab" and the record would never see the inner zero.
    const TScript script(std::string("ab\0cd", 5));
    EXPECT_EQ(script.Image(), (Bytes{0x61, 0x62, 0x00}));
    // The base record has no fields, so its image is empty: it accepts zero bytes and refuses even
    // one.
    const TData base;
    EXPECT_EQ(base.CalcBufferSize(), 0u);
    TData empty;
    EXPECT_TRUE(empty.UnPuck({}));
    EXPECT_FALSE(empty.UnPuck(Bytes{0}));
}

TEST(TData, RecordsCopyTheirFields)
{
    TEditObject original;
    original.m_nObjectType = 5;
    original.m_strObjectName = "Справочник";
    TEditObject copy(original);
    TEditObject assigned;
    assigned = original;
    EXPECT_EQ(copy.Image(), original.Image());
    EXPECT_EQ(assigned.Image(), original.Image());
    // The type defaults to 1, not 0, so a record made without setting it still names a type.
    const TDesignerNewObject fresh;
    EXPECT_EQ(fresh.m_nMode, 0);
    EXPECT_EQ(fresh.m_nObjectType, 1);
}

}
