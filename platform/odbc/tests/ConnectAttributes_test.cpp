// Connect strings as attribute lists: values cannot end their part early, keys are found
// only at the start of a part, and the PostgreSQL driver gets the settings it needs.
#include <odbc/ConnectAttributes.h>

#include <testing/TestEnvironment.h>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using odbc::ConnectAttributes;

// Keys match with or without their "=" and in either case, so "uid=" finds "UID=b". A key that is
// present with nothing after it counts as found with an empty value, unlike a missing one.
TEST(ConnectAttributes, Get)
{
    struct Case
    {
        const char* text;
        const char* key;
        bool found;
        const char* value;
    };
    // Braces hold a value together: in "PWD={APP=z};APP=y" the first APP belongs to the password,
    // so the answer is y. A doubled closing brace stands for one, which makes "{a}}b{c}" read as
    // "a}b{c", and a brace left open takes the rest of the text. Blanks around a key are dropped
    // but one after "=" is kept, hence " u". With duplicates the first part wins.
    const Case cases[] = {
        {"DSN=a;UID=b;PWD=", "PWD=", true, ""},
        {"DSN=a;UID=b;PWD=", "APP=", false, ""},
        {"DSN=a;UID=b;PWD=", "uid=", true, "b"},
        {"DSN=a;UID=b", "UID", true, "b"},
        {"PWD={APP=z};APP=y", "APP=", true, "y"},
        {"PWD=xAPP=z", "APP=", false, ""},
        {"UID=u;PWD={a;DSN=evil}", "DSN=", false, ""},
        {"UID=u;PWD={a;DSN=evil}", "PWD=", true, "a;DSN=evil"},
        {"PWD={a}}b{c}", "PWD=", true, "a}b{c"},
        {"PWD={unterminated;DSN=x", "DSN=", false, ""},
        {"PWD={unterminated;DSN=x", "PWD=", true, "unterminated;DSN=x"},
        {"ODBC;DSN=a", "DSN=", true, "a"},
        {" UID = u;DSN=a", "UID=", true, " u"},
        {"DSN=first;DSN=second", "DSN", true, "first"},
        {"", "DSN=", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + c.key);
        // The old content must not survive a miss: the rows that are not found expect an empty
        // string here.
        std::string value = "stale";
        EXPECT_EQ(ConnectAttributes(c.text).Get(c.key, value), c.found);
        EXPECT_EQ(value, c.value);
    }
}

TEST(ConnectAttributes, Set)
{
    struct Case
    {
        const char* text;
        const char* key;
        const char* value;
        const char* result;
    };
    // A key already there is replaced in its place with its spelling kept, and later duplicates
    // go, so setting DSN to c in "DSN=a;UID=u;dsn=b" leaves "DSN=c;UID=u". A new key goes to the
    // end, without doubling a closing semicolon. Braces are added just where the value needs them;
    // inside, only the closing brace is doubled, so {x} is written as {{x}}}.
    const Case cases[] = {
        {"", "DSN=", "x", "DSN=x"},
        {"UID=u;DSN=old", "DSN=", "x", "UID=u;DSN=x"},
        {"UID=u;dsn=old", "DSN=", "x", "UID=u;dsn=x"},
        {"DSN=a;", "UID=", "u", "DSN=a;UID=u"},
        {"DSN=a;UID=u;dsn=b", "DSN", "c", "DSN=c;UID=u"},
        {"UID=u", "PWD=", "x;DSN=other", "UID=u;PWD={x;DSN=other}"},
        {"UID=u", "PWD=", "a}b", "UID=u;PWD={a}}b}"},
        {"UID=u", "PWD=", "{x}", "UID=u;PWD={{x}}}"},
        {"UID=u", "PWD=", " padded ", "UID=u;PWD={ padded }"},
        {"ODBC;DSN=a;PWD={k;j}", "UID=", "u", "ODBC;DSN=a;PWD={k;j};UID=u"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + c.key + " / " + c.value);
        ConnectAttributes attributes(c.text);
        attributes.Set(c.key, c.value);
        EXPECT_EQ(attributes.ToString(), c.result);
        std::string back;
        // The written text is parsed afresh, which keeps the quoting of Set and the unquoting of
        // Get in step.
        EXPECT_TRUE(ConnectAttributes(attributes.ToString()).Get(c.key, back));
        EXPECT_EQ(back, c.value);
    }
}

TEST(ConnectAttributes, HostileValuesNeverAddParts)
{
    const char* const values[] = {"x;DSN=other", "}", "}}", "{", ";", "a};DSN=b;{", "=;=",
                                  "PWD=evil", "x;Driver={Other}"};
    for (const char* value : values) {
        SCOPED_TRACE(value);
        ConnectAttributes attributes("DSN=mine;UID=u");
        attributes.Set("PWD", value);
        const ConnectAttributes parsed(attributes.ToString());
        std::string dsn, password, driver;
        EXPECT_TRUE(parsed.Get("DSN", dsn));
        EXPECT_EQ(dsn, "mine");
        EXPECT_TRUE(parsed.Get("PWD", password));
        EXPECT_EQ(password, value);
        // The starting string names no driver, so a hit could only come from "x;Driver={Other}"
        // having split into parts of its own.
        EXPECT_FALSE(parsed.Get("Driver", driver));
    }
}

TEST(DriverConnectString, PostgresDriverGetsTheSettingsOfTheSystem)
{
    // The password and the application name both hold a semicolon, so each has to come through the
    // rewriting with its braces understood.
    const std::string text = odbc::DriverConnectString(
        "ODBC;Driver={PostgreSQL ANSI};Database=d;UID=u;PWD={p;w};APP={Quor;Host}");
    const ConnectAttributes attributes(text);
    struct Expected
    {
        const char* key;
        const char* value;
    };
    const Expected expected[] = {
        {"Driver", "PostgreSQL ANSI"},
        {"PWD", "p;w"},
        {"ConnSettings",
         "SET client_encoding TO 'WIN1251';SET standard_conforming_strings TO on"},
        {"TextAsLongVarchar", "0"},
        {"MaxVarcharSize", "8000"},
        {"BoolsAsChar", "0"},
        {"ByteaAsLongVarBinary", "1"},
        {"UseServerSidePrepare", "1"},
        {"Protocol", "7.4-2"},
        {"LowerCaseIdentifier", "1"},
        {"pqopt", "application_name='Quor;Host'"},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.key);
        std::string value;
        EXPECT_TRUE(attributes.Get(e.key, value));
        EXPECT_EQ(value, e.value);
    }
    // The leading "ODBC;" is dropped from the result, not just skipped when reading.
    EXPECT_EQ(text.substr(0, 7), "Driver=");
}

TEST(DriverConnectString, CallersSettingsWin)
{
    std::string value;
    // The caller's ConnSettings are placed between the layer's two statements, and a pqopt of the
    // caller's own makes APP count for nothing.
    ConnectAttributes attributes(odbc::DriverConnectString(
        "Driver={PostgreSQL ANSI};MaxVarcharSize=9000;ConnSettings={SET x TO 1};"
        "pqopt={application_name=own};APP=ignored"));
    attributes.Get("MaxVarcharSize", value);
    EXPECT_EQ(value, "9000");
    attributes.Get("ConnSettings", value);
    EXPECT_EQ(value, "SET client_encoding TO 'WIN1251';SET x TO 1;SET "
                     "standard_conforming_strings TO on");
    // A caller's setting cannot turn the standard strings off.
    ConnectAttributes(odbc::DriverConnectString(
                          "Driver={PostgreSQL ANSI};ConnSettings={SET standard_conforming_strings "
                          "= off}"))
        .Get("ConnSettings", value);
    // The caller's "off" stays in the text but is overruled: the statements run in order, and the
    // layer's "on" comes last.
    EXPECT_EQ(value, "SET client_encoding TO 'WIN1251';SET standard_conforming_strings = off;"
                     "SET standard_conforming_strings TO on");
    // This reads the first connect string again, not the temporary one just above.
    attributes.Get("pqopt", value);
    EXPECT_EQ(value, "application_name=own");

    // The name is O'Brien\x once C++ has read the literal. Within the single quotes of a libpq
    // option, a quote and a backslash each take a backslash before them, giving O\'Brien\\x.
    ConnectAttributes quoted(odbc::DriverConnectString("Driver=PostgreSQL;APP=O'Brien\\x"));
    quoted.Get("pqopt", value);
    EXPECT_EQ(value, "application_name='O\\'Brien\\\\x'");
}

TEST(DriverConnectString, ReadOnlyConnectionsAskTheServer)
{
    std::string value;
    ConnectAttributes(odbc::DriverConnectString("Driver={PostgreSQL ANSI};APP=a", true))
        .Get("pqopt", value);
    // The read-only flag adds its option after the application name, parted by a space. Without
    // APP it stands alone, and with neither there is no pqopt at all.
    EXPECT_EQ(value, "application_name='a' options='-c default_transaction_read_only=on'");
    ConnectAttributes(odbc::DriverConnectString("Driver={PostgreSQL ANSI}", true))
        .Get("pqopt", value);
    EXPECT_EQ(value, "options='-c default_transaction_read_only=on'");
    EXPECT_FALSE(
        ConnectAttributes(odbc::DriverConnectString("Driver={PostgreSQL ANSI}")).Has("pqopt"));
}

TEST(DriverConnectString, OtherDriversAreLeftAlone)
{
    // For another driver just the "ODBC;" prefix goes and APP stays an attribute. A string with
    // neither driver nor data source comes back as it was.
    EXPECT_EQ(odbc::DriverConnectString("ODBC;Driver={SQL Server};Server=s;APP=a"),
              "Driver={SQL Server};Server=s;APP=a");
    EXPECT_EQ(odbc::DriverConnectString("UID=u"), "UID=u");
}

TEST(DriverConnectString, DataSourceOfThePostgresDriver)
{
    // The strings below name no driver, only a DSN, so the driver has to be looked up in this
    // file, which must be written before the first lookup.
    testsupport::WriteFile(std::getenv("ODBCINI"),
                           "[quorpg]\nDriver=PostgreSQL ANSI\nTrusted_Connection=Yes\n\n"
                           "[other]\nDriver=/opt/other/libdriver.so\n");
    std::string value;
    EXPECT_TRUE(ConnectAttributes(odbc::DriverConnectString("DSN=quorpg;UID=u"))
                    .Get("ConnSettings", value));
    EXPECT_FALSE(ConnectAttributes(odbc::DriverConnectString("DSN=other;UID=u"))
                     .Get("ConnSettings", value));
    EXPECT_EQ(odbc::DataSourceDriver("quorpg"), "PostgreSQL ANSI");
    EXPECT_EQ(odbc::DataSourceDriver("missing"), "");
    EXPECT_TRUE(odbc::DataSourceValue("quorpg", "Trusted_Connection", value));
    EXPECT_EQ(value, "Yes");
    EXPECT_FALSE(odbc::DataSourceValue("other", "Trusted_Connection", value));
}

// The password moved to a libpq password file: gone from the string under either key, the
// driver's other libpq options kept; a password of several lines cannot go there.
TEST(PasswordFile, TakesThePasswordOutOfTheConnectString)
{
    // The path holds a blank, so passfile must be quoted to remain one libpq option; it is added
    // after the option already there.
    const std::string text = odbc::WithPasswordFile(
        ConnectAttributes("Driver={PostgreSQL ANSI};UID=u;PWD={a;b};Password=c;"
                          "pqopt={application_name='x'}"),
        "/run/user/1/quor pass");
    const ConnectAttributes attributes(text);
    std::string value;
    EXPECT_FALSE(attributes.Has("PWD")) << text;
    EXPECT_FALSE(attributes.Has("Password")) << text;
    EXPECT_TRUE(attributes.Get("pqopt", value));
    EXPECT_EQ(value, "application_name='x' passfile='/run/user/1/quor pass'");
    EXPECT_TRUE(odbc::ConnectPassword(ConnectAttributes("UID=u;Password=c"), value));
    EXPECT_EQ(value, "c");
    // An empty PWD counts as no password.
    EXPECT_FALSE(odbc::ConnectPassword(ConnectAttributes("UID=u;PWD="), value));

    std::string line;
    EXPECT_TRUE(odbc::PasswordFileLine("a:b\\c", line));
    // Four wildcards match whatever host, port, database and user is asked for. The colon parts
    // the fields and the backslash escapes, so both are escaped in the password: a:b\c becomes
    // a\:b\\c.
    EXPECT_EQ(line, "*:*:*:*:a\\:b\\\\c\n");
    // A line break would end the entry early, so the password is refused and the line left by the
    // call before is cleared.
    EXPECT_FALSE(odbc::PasswordFileLine("two\nlines", line));
    EXPECT_EQ(line, "");
}

}
