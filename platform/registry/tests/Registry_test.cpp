// The key store: every value type round-trips with its type, names compare without regard
// to case and may hold any character, the result codes callers test, rights, deleting,
// enumeration, last-write times, the machine store and writers that run at once.
#include <registry/Registry.h>

#include <folders/Folders.h>
#include <testing/TestEnvironment.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>
#include <vector>

namespace {

// Joins the two halves so that times compare as one number. The cast comes before the shift
// because a 32-bit value cannot be shifted by 32; high 1 and low 5 give 4294967301.
std::uint64_t Ticks(const FILETIME& time)
{
    return (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

// Takes ints so that values such as 0xFF need no cast in the list; each is narrowed to one char,
// and zeros are kept as ordinary bytes.
std::string Bytes(std::initializer_list<int> values)
{
    std::string bytes;
    for (int value : values)
        bytes += static_cast<char>(value);
    return bytes;
}

// One value to store. `bytes` is the whole data, with the terminator where the case has one,
// because its size is what SetValue is given.
struct ValueCase
{
    const char* name;
    std::uint32_t type;
    std::string bytes;
};

TEST(Registry, EveryValueTypeRoundTripsWithItsType)
{
    // Names must differ: a repeated one would overwrite its earlier value and break the count
    // checked at the end. Terminators are appended by hand, so "NoZero" shows that none is added.
    // "Multi" needs its explicit length, since construction from the bare literal would stop at
    // the first zero.
    const std::vector<ValueCase> cases = {
        {"Path", REG_SZ, std::string("C:\\Программы\\Quor", 18) + '\0'},
        {"", REG_SZ, std::string("значение по умолчанию") + '\0'},
        {"Пробелы", REG_SZ, std::string("  в начале и в конце  ") + '\0'},
        {"Кавычки", REG_SZ, std::string("\"a=b\" ; [c] %41\r\n") + '\0'},
        {"Empty", REG_SZ, std::string(1, '\0')},
        {"NoZero", REG_SZ, "no terminator"},
        {"Expand", REG_EXPAND_SZ, std::string("%HOME%/x") + '\0'},
        {"Multi", REG_MULTI_SZ, std::string("один\0два\0\0", 10)},
        {"Count", REG_DWORD, Bytes({0x0A, 0, 0, 0x80})},
        {"Big", REG_DWORD_BIG_ENDIAN, Bytes({0, 0, 1, 2})},
        {"Wide", REG_QWORD, Bytes({1, 2, 3, 4, 5, 6, 7, 8})},
        {"Blob", REG_BINARY, Bytes({0, 0xFF, 0x25, 0x0D, 0x0A, 0x5B})},
        {"NoData", REG_BINARY, ""},
        {"= [odd] name ;", REG_NONE, Bytes({7})},
        {"@", REG_SZ, std::string("at") + '\0'},
    };
    HKEY key = 0;
    ASSERT_EQ(registry::CreateKey(HKEY_CURRENT_USER, "Software\\Amberline\\Тест", KEY_ALL_ACCESS,
                                  key),
              registry::Success);
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(registry::SetValue(key, c.name, c.type,
                                     reinterpret_cast<const std::uint8_t*>(c.bytes.data()),
                                     static_cast<std::uint32_t>(c.bytes.size())),
                  registry::Success);
    }
    // Closed before reading, so that the checks below go through a handle that took no part in the
    // writing.
    EXPECT_EQ(registry::CloseKey(key), registry::Success);

    // A new handle reads the store again.
    ASSERT_EQ(registry::OpenKey(HKEY_CURRENT_USER, "SOFTWARE\\amberline\\ТЕСТ", KEY_READ, key),
              registry::Success);
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(c.name);
        // 99 is none of the declared types, so a call that left the type untouched would fail the
        // check.
        std::uint32_t type = 99;
        std::uint32_t size = 0;
        // Null data asks for the size alone. The same variable then tells the second call how
        // large the buffer is, which here fits exactly.
        ASSERT_EQ(registry::QueryValue(key, c.name, &type, nullptr, &size), registry::Success);
        EXPECT_EQ(type, c.type);
        ASSERT_EQ(size, c.bytes.size());
        // The filler makes bytes that were not copied show up in the comparison.
        std::string read(size, '?');
        EXPECT_EQ(registry::QueryValue(key, c.name, nullptr,
                                       reinterpret_cast<std::uint8_t*>(read.data()), &size),
                  registry::Success);
        EXPECT_EQ(read, c.bytes);
    }
    registry::KeyInfo info;
    ASSERT_EQ(registry::QueryInfoKey(key, info), registry::Success);
    // The value with the empty name counts like the others.
    EXPECT_EQ(info.values, cases.size());
    // The longest name, 14 characters; the length leaves out a terminator.
    EXPECT_EQ(info.maxValueNameLength, std::string("= [odd] name ;").size());
    EXPECT_EQ(info.subKeys, 0u);
    registry::CloseKey(key);
}

// The steps build on one another: the key "Codes" made here is filled, emptied and at last
// reopened for reading, so their order matters.
TEST(Registry, ResultCodesOfTheCallsCallersTest)
{
    HKEY key = 0;
    EXPECT_EQ(registry::OpenKey(HKEY_USERS, ".DEFAULT", KEY_READ, key), registry::FileNotFound);
    EXPECT_EQ(registry::CreateKey(HKEY_USERS, "X", KEY_ALL_ACCESS, key), registry::FileNotFound);
    EXPECT_EQ(registry::OpenKey(HKEY_CURRENT_USER, "Nobody\\Here", KEY_READ, key),
              registry::FileNotFound);
    // The failed calls above must leave the caller's handle as it was, here still zero.
    EXPECT_EQ(key, 0u);
    EXPECT_EQ(registry::CloseKey(12345), registry::InvalidHandle);

    ASSERT_EQ(registry::CreateKey(HKEY_CURRENT_USER, "Codes", KEY_ALL_ACCESS, key),
              registry::Success);
    std::uint32_t size = 0;
    EXPECT_EQ(registry::QueryValue(key, "absent", nullptr, nullptr, &size),
              registry::FileNotFound);
    const std::string text = std::string("длинный текст") + '\0';
    ASSERT_EQ(registry::SetValue(key, "Text", REG_SZ,
                                 reinterpret_cast<const std::uint8_t*>(text.data()),
                                 static_cast<std::uint32_t>(text.size())),
              registry::Success);
    std::uint8_t small[4] = {1, 2, 3, 4};
    size = sizeof small;
    EXPECT_EQ(registry::QueryValue(key, "Text", nullptr, small, &size), registry::MoreData);
    // The size now holds what the value needs instead of the 4 passed in, so a caller can allocate
    // that much and ask again.
    EXPECT_EQ(size, text.size());
    EXPECT_EQ(small[0], 1);   // nothing copied

    HKEY child = 0;
    // One call makes both levels, and the handle returned is that of the deeper one.
    ASSERT_EQ(registry::CreateKey(key, "Child\\Grandchild", KEY_ALL_ACCESS, child),
              registry::Success);
    registry::CloseKey(child);
    std::string name;
    // Only direct sub-keys are listed: "Child" is item 0, and "Grandchild" does not appear as item
    // 1.
    EXPECT_EQ(registry::EnumKey(key, 0, name), registry::Success);
    EXPECT_EQ(name, "Child");
    EXPECT_EQ(registry::EnumKey(key, 1, name), registry::NoMoreItems);
    // A key with sub-keys is not deleted; its last level first.
    EXPECT_EQ(registry::DeleteKey(key, "Child"), registry::AccessDenied);
    EXPECT_EQ(registry::DeleteKey(key, "Child\\Grandchild"), registry::Success);
    EXPECT_EQ(registry::DeleteKey(key, "Child"), registry::Success);
    EXPECT_EQ(registry::DeleteKey(key, "Child"), registry::FileNotFound);
    EXPECT_EQ(registry::EnumKey(key, 0, name), registry::NoMoreItems);
    EXPECT_EQ(registry::DeleteValue(key, "Text"), registry::Success);
    EXPECT_EQ(registry::DeleteValue(key, "Text"), registry::FileNotFound);
    registry::CloseKey(key);

    // A key opened for reading refuses writes.
    ASSERT_EQ(registry::OpenKey(HKEY_CURRENT_USER, "Codes", KEY_READ, key), registry::Success);
    // KEY_READ is 0x20019, which has neither the 0x0002 bit for setting values nor the 0x0004 bit
    // for creating sub-keys.
    EXPECT_EQ(registry::SetValue(key, "x", REG_BINARY, small, 1), registry::AccessDenied);
    // The rights of the parent handle decide; asking for KEY_ALL_ACCESS on the new key does not
    // help.
    EXPECT_EQ(registry::CreateKey(key, "y", KEY_ALL_ACCESS, child), registry::AccessDenied);
    registry::CloseKey(key);
    // 1234 is not a declared result, so an unknown code must give some text too.
    for (registry::Result result : {0, 2, 5, 234, 259, 1234})
        EXPECT_FALSE(registry::ResultText(result).empty());
}

TEST(Registry, TheLastWriteTimeFollowsTheKeysChanges)
{
    HKEY key = 0;
    ASSERT_EQ(registry::CreateKey(HKEY_CURRENT_USER, "Times", KEY_ALL_ACCESS, key),
              registry::Success);
    registry::KeyInfo before;
    ASSERT_EQ(registry::QueryInfoKey(key, before), registry::Success);
    // The number is the 11644473600 seconds from 1601 to 1970 in 100-nanosecond steps. Creating
    // the key must already have set a time, as no value is written yet.
    EXPECT_GT(Ticks(before.lastWriteTime), 116444736000000000ull);   // after 1970
    // The pause of 50000 steps keeps the two times apart for the strict comparison below.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const std::uint8_t one = 1;
    ASSERT_EQ(registry::SetValue(key, "v", REG_BINARY, &one, 1), registry::Success);
    registry::KeyInfo after;
    ASSERT_EQ(registry::QueryInfoKey(key, after), registry::Success);
    EXPECT_GT(Ticks(after.lastWriteTime), Ticks(before.lastWriteTime));
    registry::CloseKey(key);
}

TEST(Registry, ClassesRootIsTheMachineStoresClassesKey)
{
    HKEY key = 0;
    // Written through one root and read through the other, to show that both lead to the same key.
    ASSERT_EQ(registry::CreateKey(HKEY_CLASSES_ROOT, "CLSID\\{0}", KEY_ALL_ACCESS, key),
              registry::Success);
    registry::CloseKey(key);
    ASSERT_EQ(registry::OpenKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\Classes\\CLSID\\{0}", KEY_READ,
                                key),
              registry::Success);
    registry::CloseKey(key);
    // An empty sub-key name opens the root itself.
    ASSERT_EQ(registry::OpenKey(HKEY_LOCAL_MACHINE, "", KEY_READ, key), registry::Success);
    std::string name;
    // Needs "SOFTWARE" to come first at the top of the machine store; another key made there could
    // take index 0.
    EXPECT_EQ(registry::EnumKey(key, 0, name), registry::Success);
    EXPECT_EQ(name, "SOFTWARE");
    registry::CloseKey(key);
    // The machine store lies in the system folder, not in the user's.
    EXPECT_TRUE(testsupport::FileExists(folders::ToOsPath(folders::Path(folders::Kind::System))
                                        + "quor-registry.ini"));
    // The classes were written to the machine store only, and the user's root must not show them.
    EXPECT_EQ(registry::OpenKey(HKEY_CURRENT_USER, "SOFTWARE\\Classes\\CLSID", KEY_READ, key),
              registry::FileNotFound);
}

TEST(Registry, AStoreThatCannotBeWrittenDeniesAccess)
{
    testsupport::TemporaryFolder folder;
    // A system folder under a plain file cannot hold a store, whoever runs the test.
    testsupport::WriteFile(folder.Path() + "file", "x");
    // Copied, because setenv may invalidate the pointer getenv returns. The variable must already
    // be set, as a string cannot be built from null.
    const std::string previous = std::getenv("QUOR_SYSCONF_DIR");
    ::setenv("QUOR_SYSCONF_DIR", (folder.Path() + "file/etc").c_str(), 1);
    HKEY key = 0;
    // EXPECT rather than ASSERT: a failed ASSERT would leave the test before the variable is
    // restored, and later tests would use the wrong folder.
    EXPECT_EQ(registry::CreateKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\X", KEY_ALL_ACCESS, key),
              registry::AccessDenied);
    // For reading, a store that cannot exist counts as a missing key, not as a refusal.
    EXPECT_EQ(registry::OpenKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\X", KEY_READ, key),
              registry::FileNotFound);
    ::setenv("QUOR_SYSCONF_DIR", previous.c_str(), 1);
}

TEST(Registry, WritersAtOnceLoseNoValue)
{
    HKEY key = 0;
    ASSERT_EQ(registry::CreateKey(HKEY_CURRENT_USER, "Busy", KEY_ALL_ACCESS, key),
              registry::Success);
    std::vector<std::thread> writers;
    // Four threads share one handle and write ten values each under different names, w0_0 to w3_9.
    // If one writer saved over a state read before another's change, a name would vanish and the
    // count would fall below 40.
    for (int writer = 0; writer < 4; ++writer)
        writers.emplace_back([key, writer] {
            for (std::uint8_t i = 0; i < 10; ++i) {
                const std::string name = "w" + std::to_string(writer) + "_" + std::to_string(i);
                registry::SetValue(key, name, REG_BINARY, &i, 1);
            }
        });
    // All writers must end before the values are counted and the handle they share is closed.
    for (std::thread& writer : writers)
        writer.join();
    registry::KeyInfo info;
    ASSERT_EQ(registry::QueryInfoKey(key, info), registry::Success);
    EXPECT_EQ(info.values, 40u);
    registry::CloseKey(key);
}

}
