// The database exception's texts in the framework's form.
#include <odbc/CDBException.h>
#include <odbc/CDatabase.h>
#include <testing/TestDatabase.h>

#include <gtest/gtest.h>

namespace {

TEST(CDBException, DriverErrorInTheFrameworksForm)
{
    CDatabase db;
    ASSERT_TRUE(db.OpenEx(testsupport::TestConnectString().c_str()));
    try {
        db.ExecuteSQL("SELECT * FROM [NoSuchTable]");
        FAIL() << "a missing table was read";
    } catch (const CDBException& e) {
        EXPECT_EQ(e.m_nRetCode, SQL_ERROR);
        EXPECT_EQ(e.m_strStateNativeOrigin.rfind("State:42P01,Native:1,Origin:", 0), 0u)
            << e.m_strStateNativeOrigin;
        EXPECT_EQ(e.m_strStateNativeOrigin.back(), '\n');
        EXPECT_NE(e.m_strError.find("relation \"nosuchtable\" does not exist"),
                  std::string::npos)
            << e.m_strError;
        EXPECT_TRUE(e.HasState("42P01"));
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
        EXPECT_TRUE(e.HasState("01000") || e.HasState("IM002")) << e.m_strStateNativeOrigin;
        EXPECT_NE(e.m_strStateNativeOrigin.find("Origin:[unixODBC][Driver Manager]"),
                  std::string::npos)
            << e.m_strStateNativeOrigin;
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
