// The database exception's texts in the framework's form.
#include <odbc/CDBException.h>
#include <odbc/CDatabase.h>
#include <odbc/CFieldExchange.h>
#include <testing/TestDatabase.h>

#include <gtest/gtest.h>

namespace {

// Checks how a CDBException carries an error: state, native code and origin in
// m_strStateNativeOrigin, the readable text in m_strError, and the flag for a lost connection. The
// errors come from the server, from the driver manager, from the exception's own constructor and
// from AfxThrowDBException. Only this first test gets a connection open; the others share nothing
// with it and need no server.
TEST(CDBException, DriverErrorInTheFrameworksForm)
{
    CDatabase db;
    ASSERT_TRUE(db.OpenEx(testsupport::TestConnectString().c_str()));
    try {
        db.ExecuteSQL("SELECT * FROM [NoSuchTable]");
        FAIL() << "a missing table was read";
    } catch (const CDBException& e) {
        EXPECT_EQ(e.m_nRetCode, SQL_ERROR);
        // rfind from position 0 matches only at the start, so state, native code and origin must
        // stand in this order with nothing before them.
        EXPECT_EQ(e.m_strStateNativeOrigin.rfind("State:42P01,Native:1,Origin:", 0), 0u)
            << e.m_strStateNativeOrigin;
        EXPECT_EQ(e.m_strStateNativeOrigin.back(), '\n');
        // The server's text, in the server's language, names the table.
        EXPECT_NE(e.m_strError.find("\"nosuchtable\""), std::string::npos) << e.m_strError;
        EXPECT_TRUE(e.HasState("42P01"));
        // The first four characters of 42P01 must not pass for the state: HasState answers for a
        // whole code, not for a prefix.
        EXPECT_FALSE(e.HasState("42P0"));
        EXPECT_FALSE(e.m_connectionLost);
        EXPECT_EQ(std::string(e.what()), e.m_strError);
    }
}

TEST(CDBException, DriverManagerErrorKeepsItsOriginApart)
{
    CDatabase db;
    try {
        db.OpenEx("Driver={No Such Driver};UID=u");
        FAIL() << "a connection opened without a driver";
    } catch (const CDBException& e) {
        // Either state passes, so the test does not depend on which one the driver manager gives
        // for a driver it cannot find.
        EXPECT_TRUE(e.HasState("01000") || e.HasState("IM002")) << e.m_strStateNativeOrigin;
        EXPECT_NE(e.m_strStateNativeOrigin.find("Origin:[unixODBC][Driver Manager]"),
                  std::string::npos)
            << e.m_strStateNativeOrigin;
        // The bracketed origin belongs to the other member; a "[" here would mean that it leaked
        // into the text shown to the user.
        EXPECT_EQ(e.m_strError.find('['), std::string::npos) << e.m_strError;
        EXPECT_FALSE(e.m_connectionLost);
    }
}

TEST(CDBException, OwnErrors)
{
    const CDBException e(-1, "Переустановка уже установленной роли.");
    EXPECT_EQ(e.m_nRetCode, -1);
    EXPECT_EQ(e.GetErrorMessage(), "Переустановка уже установленной роли.");
    EXPECT_EQ(std::string(e.what()), e.m_strError);
    EXPECT_TRUE(e.m_strStateNativeOrigin.empty());
    EXPECT_FALSE(e.m_connectionLost);
}

}

namespace {

// The layer's own errors read in the interface's language, whatever raises them.
TEST(CDBException, TheLayersOwnErrorsAreRussian)
{
    struct Case
    {
        SQLRETURN code;
        const char* text;
    };
    // A code without words of its own falls back to the general text with its number: 1099 gives
    // "Ошибка базы данных 1099."
    constexpr Case Cases[] = {
        {AFX_SQL_ERROR_RECORDSET_READONLY, "Набор записей открыт только для чтения.\n"},
        {AFX_SQL_ERROR_NO_ROWS_AFFECTED,
         "Строка не изменена: после того как её прочитали, её изменил или удалил кто-то "
         "другой.\n"},
        {AFX_SQL_ERROR_ILLEGAL_MODE, "Набор записей не изменяет и не добавляет строку.\n"},
        {AFX_SQL_ERROR_FIELD_NOT_FOUND, "В результате нет такого столбца.\n"},
        {1099, "Ошибка базы данных 1099.\n"},
        {SQL_INVALID_HANDLE, "Соединение или оператор не открыты.\n"},
    };
    for (const Case& c : Cases) {
        SCOPED_TRACE(c.code);
        try {
            // With neither a database nor a statement there are no driver diagnostics to read, so
            // the text can come from the code alone.
            AfxThrowDBException(c.code, nullptr, SQL_NULL_HSTMT);
        } catch (const CDBException& e) {
            EXPECT_EQ(e.m_nRetCode, c.code);
            EXPECT_EQ(e.m_strError, c.text);
        }
    }
    // A closed connection's statement is refused in those words as well.
    CDatabase closed;
    try {
        closed.ExecuteSQL("SELECT 1");
        FAIL() << "a closed connection ran a statement";
    } catch (const CDBException& e) {
        EXPECT_EQ(e.m_strError, "Соединение или оператор не открыты.\n");
    }
}

}
