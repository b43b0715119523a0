// Connect string parts read and written by name, hostile values, and the data-source
// definitions of unixODBC.
#include <quordata/CDatabaseEx.h>

#include <testing/TestEnvironment.h>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// The result and the value are checked apart because an empty password and a missing key both give
// an empty string: in the first two rows only the returned bool tells them apart.
TEST(ConnectStringParts, GetPartOfString)
{
    struct Case
    {
        const char* connect;
        const char* key;
        bool found;
        const char* value;
    };
    // Braces keep a value whole: in PWD={xAPP=y;z} neither the APP= text nor the semicolon begins
    // a new part, and the value comes back without its braces. The last row starts with a word
    // that has no equals sign, which must not hide the DSN= after it.
    const Case cases[] = {
        {"DSN=a;UID=b;PWD=", "PWD=", true, ""},
        {"DSN=a;UID=b;PWD=", "APP=", false, ""},
        // Keys are found at the start of a part, ignoring case, as the driver manager does.
        {"DSN=a;UID=b;PWD=", "uid=", true, "b"},
        {"DSN=a;PWD={xAPP=y;z};UID=b", "APP=", false, ""},
        {"DSN=a;PWD={xAPP=y;z};UID=b", "PWD=", true, "xAPP=y;z"},
        {"ODBC;DSN=a;UID=b", "DSN=", true, "a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.connect) + " / " + c.key);
        // Filled beforehand, so a lookup that finds nothing but forgets to clear the output fails
        // the comparison with "".
        std::string out = "stale";
        EXPECT_EQ(GetPartOfString(c.connect, c.key, out), c.found);
        EXPECT_EQ(out, c.value);
    }
    std::string self = "DSN=a;UID=me";
    // Input and output are the same string here, so the value must be taken out before the string
    // is overwritten.
    EXPECT_TRUE(GetPartOfString(self.c_str(), "UID=", self));
    EXPECT_EQ(self, "me");
}

TEST(ConnectStringParts, SetPartOfString)
{
    struct Case
    {
        const char* connect;
        const char* key;
        const char* value;
        const char* result;
    };
    // A new part is appended after a semicolon, or without one when the string was empty; an
    // existing part is replaced where it stands. A value with a semicolon or a closing brace is
    // put in braces and its closing braces are doubled, so a}b is stored as {a}}b}.
    const Case cases[] = {
        {"", "DSN=", "x", "DSN=x"},
        {"UID=u;DSN=old", "DSN=", "x", "UID=u;DSN=x"},
        // Only the part itself changes, not the same text inside another value.
        {"DSN=old;PWD={DSN=old}", "DSN=", "x", "DSN=x;PWD={DSN=old}"},
        {"UID=u", "PWD=", "x;DSN=other", "UID=u;PWD={x;DSN=other}"},
        {"UID=u", "APP=", "a}b", "UID=u;APP={a}}b}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.connect) + " / " + c.key);
        std::string connect = c.connect;
        SetPartOfString(connect, c.key, c.value);
        EXPECT_EQ(connect, c.result);
    }
}

TEST(ConnectStringParts, HostileValuesStayTheirOwnPart)
{
    // Each password must survive a write and a read unchanged, with DSN and UID still giving their
    // first values. With closing braces doubled, a}}b is stored as {a}}}}b} and read back with
    // two.
    for (const char* password : {"x;DSN=other", "};UID=root;{", "a}}b", "{", "=", ";;"}) {
        SCOPED_TRACE(password);
        std::string connect = "DSN=mine;UID=u";
        SetPartOfString(connect, "PWD=", password);
        std::string value;
        EXPECT_TRUE(GetPartOfString(connect.c_str(), "PWD=", value));
        EXPECT_EQ(value, password);
        EXPECT_TRUE(GetPartOfString(connect.c_str(), "DSN=", value));
        EXPECT_EQ(value, "mine");
        EXPECT_TRUE(GetPartOfString(connect.c_str(), "UID=", value));
        EXPECT_EQ(value, "u");
    }
}

class DataSources : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // unixODBC takes the path of the user's data sources from ODBCINI, so the variable must be
        // set before these tests run. The file is rewritten before each test.
        testsupport::WriteFile(std::getenv("ODBCINI"),
                               "[pg]\nDriver=PostgreSQL ANSI\n\n"
                               "[trusted]\nDriver=PostgreSQL ANSI\nTrusted_Connection=YES\n\n"
                               "[trustedlower]\nDriver=x\nTrusted_Connection=yes\n\n"
                               "[truthy]\nDriver=x\nTrusted_Connection=True\n\n"
                               "[untrusted]\nDriver=x\nTrusted_Connection=No\n\n"
                               "[nodriver]\nDescription=none\n");
    }
};

TEST_F(DataSources, TrustedConnection)
{
    EXPECT_TRUE(IsTrustedConnection("trusted"));
    // Neither the case of the source's name nor that of the value yes matters, but True is not
    // taken for yes.
    EXPECT_TRUE(IsTrustedConnection("TrustedLower"));
    EXPECT_FALSE(IsTrustedConnection("truthy"));
    EXPECT_FALSE(IsTrustedConnection("untrusted"));
    EXPECT_FALSE(IsTrustedConnection("pg"));
    EXPECT_FALSE(IsTrustedConnection("missing"));
    EXPECT_FALSE(IsTrustedConnection(""));
    EXPECT_FALSE(IsTrustedConnection(nullptr));
}

TEST_F(DataSources, Driver)
{
    // A null driver name asks only whether the source has a Driver entry, which is why nodriver
    // fails below. Otherwise the text must occur in the entry with the same case: PostgreSQL is
    // part of "PostgreSQL ANSI", postgresql is not.
    EXPECT_TRUE(IsDSNDriver("pg", nullptr));
    EXPECT_TRUE(IsDSNDriver("pg", "PostgreSQL"));
    EXPECT_FALSE(IsDSNDriver("pg", "postgresql"));
    EXPECT_FALSE(IsDSNDriver("pg", "SQL Server"));
    EXPECT_FALSE(IsDSNDriver("missing", nullptr));
    EXPECT_FALSE(IsDSNDriver("nodriver", nullptr));
    EXPECT_FALSE(IsDSNDriver(nullptr, nullptr));
}

}
