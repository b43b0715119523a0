// The key wrapper: values of each kind written and read back with the results callers
// test, a closed object, absent values, sub-keys and their counts, and the machine store.
#include <quorkit/CRegistry.h>

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(CRegistry, ValuesOfEachKindRoundTrip)
{
    CRegistry key;
    EXPECT_EQ(key.SetValueStr("x", "y"), 0);   // closed: nothing reaches the store
    // The refusal shows only in the return value; the error code stays 0.
    EXPECT_EQ(key.GetLastError(), 0);
    ASSERT_EQ(key.CreateCurUser("Software\\Amberline Systems Inc\\Quor Server\\Тест"), 1);
    EXPECT_EQ(key.IsOpen(), 1);
    // The trailing blank is part of the value and has to come back.
    ASSERT_EQ(key.SetValueStr("Имя", "Значение с пробелом "), 1);
    ASSERT_EQ(key.SetValueStr("", "по умолчанию"), 1);
    // The top bit is set, so a detour through a signed number would show.
    ASSERT_EQ(key.SetValueDWord("Count", 0x80000001u), 1);
    // The zero and the line-end bytes would be lost or changed if the block were handled as text.
    const unsigned char blob[] = {0, 1, 0xFF, '\r', '\n'};
    ASSERT_EQ(key.SetValueByte("Blob", blob, sizeof blob), 1);

    // The same path in other letter case, Cyrillic included, must find the same key.
    CRegistry read(HKEY_CURRENT_USER, "software\\amberline systems inc\\quor server\\ТЕСТ",
                   KEY_READ);
    ASSERT_EQ(read.IsOpen(), 1);
    std::string text = "прежний";
    EXPECT_EQ(read.ReadValueStr("имя", text), 1);
    EXPECT_EQ(text, "Значение с пробелом ");
    EXPECT_EQ(read.ReadValueStr("", text), 1);
    EXPECT_EQ(text, "по умолчанию");
    std::uint32_t count = 0;
    EXPECT_EQ(read.ReadValueDWord("Count", count), 1);
    EXPECT_EQ(count, 0x80000001u);
    unsigned char bytes[8] = {};
    // The size goes both ways: 8 bytes of room in, the 5 bytes stored out.
    std::uint32_t size = sizeof bytes;
    EXPECT_EQ(read.ReadValueByte("Blob", bytes, &size), 1);
    EXPECT_EQ(size, sizeof blob);
    EXPECT_EQ(std::memcmp(bytes, blob, sizeof blob), 0);
    std::uint32_t type = 0;
    size = 0;
    // Without a buffer the call succeeds and tells only the type and the size.
    EXPECT_EQ(read.ReadValue("Blob", &type, nullptr, &size), 1);
    EXPECT_EQ(type, REG_BINARY);
    char small[4];
    // Four bytes cannot hold the 20 characters of the text, so the read fails with a code of its
    // own, different from that of an absent value.
    size = sizeof small;
    EXPECT_EQ(read.ReadValueStr("Имя", small, &size), 0);
    EXPECT_EQ(read.GetLastError(), 234);
    EXPECT_EQ(read.GetValuesCount(), 4u);
    // The longest value name is "Count", five characters.
    EXPECT_EQ(read.GetMaxValueNameLen(), 5u);

    // An absent value leaves the text as it was, with the code for "not found".
    text = "прежний";
    EXPECT_EQ(read.ReadValueStr("Нет", text), 0);
    EXPECT_EQ(text, "прежний");
    EXPECT_EQ(read.GetLastError(), 2);
    std::string message;
    read.GetErrorStr(message);
    EXPECT_FALSE(message.empty());
    // A key opened for reading refuses writes.
    EXPECT_EQ(read.SetValueDWord("Count", 1), 0);
    EXPECT_EQ(read.GetLastError(), 5);
    EXPECT_EQ(read.Close(), 0);   // the last result stays
    EXPECT_EQ(read.IsOpen(), 0);
}

TEST(CRegistry, SubKeysAreListedCountedAndDeleted)
{
    CRegistry key;
    ASSERT_EQ(key.CreateCurUser("Keys"), 1);
    // The old entry must disappear: the list is replaced, even by an empty one.
    std::vector<std::string> names = {"stale"};
    EXPECT_EQ(key.GetSubKeys(names), 1);   // a key without sub-keys
    EXPECT_TRUE(names.empty());
    for (const char* name : {"Первый", "Second", "Третий ключ"}) {
        CRegistry child;
        // The child object lives for one pass of the loop, but the sub-key it made stays.
        ASSERT_EQ(child.Create(key.GetCurrentRegKey(), name), 1);
    }
    EXPECT_EQ(key.GetSubKeys(names), 1);
    // The order is that of creation; sorted by bytes, "Second" would come first.
    EXPECT_EQ(names, (std::vector<std::string>{"Первый", "Second", "Третий ключ"}));
    EXPECT_EQ(key.GetSubKeysCount(), 3u);
    // Counted in characters: "Третий ключ" has 6 + 1 + 4 = 11.
    EXPECT_EQ(key.GetMaxSubKeyLen(), 11u);
    std::string name;
    EXPECT_EQ(key.GetSubKey(1, name), 1);
    EXPECT_EQ(name, "Second");
    // Indexes start at 0, so 3 is one past the last of three.
    EXPECT_EQ(key.GetSubKey(3, name), 0);
    EXPECT_EQ(key.GetLastError(), 259);
    FILETIME time;
    key.GetLastWriteTime(time);
    // A FILETIME counts 100-nanosecond steps from 1601, so a present-day time has a non-zero upper
    // half.
    EXPECT_NE(time.dwHighDateTime, 0u);
    EXPECT_EQ(key.DeleteKey("Second"), 1);
    EXPECT_EQ(key.GetSubKeysCount(), 2u);
    EXPECT_EQ(key.DeleteKey("Second"), 0);
    EXPECT_EQ(key.GetLastError(), 2);

    CRegistry users;
    EXPECT_EQ(users.OpenUsers(".DEFAULT"), 0);
    EXPECT_EQ(users.GetLastError(), 2);
    EXPECT_EQ(users.GetSubKeysCount(), 0u);
    // time still holds the earlier key's value, so the zeros show that a key that failed to open
    // clears it.
    users.GetLastWriteTime(time);
    EXPECT_EQ(time.dwLowDateTime | time.dwHighDateTime, 0u);

    CRegistry machine;
    ASSERT_EQ(machine.CreateLocalMashine("SOFTWARE\\Amberline Systems Inc\\Quor Server"), 1);
    ASSERT_EQ(machine.SetValueStr("Path", "/opt/quor"), 1);
    CRegistry classes;
    // Opening does not create the key; the next line does.
    EXPECT_EQ(classes.OpenClassesRoot("CLSID"), 0);
    EXPECT_EQ(classes.CreateClassesRoot("CLSID"), 1);
    CRegistry viaMachine;
    // The classes root is a view of this branch of the machine store, so the key made there is
    // found by this path as well.
    EXPECT_EQ(viaMachine.OpenLocalMashine("SOFTWARE\\Classes\\CLSID"), 1);
}

}
