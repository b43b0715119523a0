// The repository version check on the repository model of the fixture: the program's
// version against [xRepositoryVer], and the messages of a misfit, a missing version and
// a database error, in Russian and in English.
#include "TestDataSources.h"

#include <quordata/CDatabaseEx.h>

#include <odbc/CDBException.h>
#include <testing/DatabaseQuery.h>
#include <testing/ModalDriver.h>
#include <text/Format.h>
#include <ui/MessageBox.h>
#include <ui/Resources.h>
#include <version/ProductVersion.h>

#include <gtest/gtest.h>

namespace {

using testsupport::ModalDriver;

// Opens the fixture's data source for each test in the language that Language() names, and answers
// the message boxes the checks show. A derived fixture needs only to override Language() to run
// against other texts.
class RepositoryVersion : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ui::SetUiLanguage(Language()));
        // The data sources have to be written before the connection is opened through one of them.
        testdata::WriteTestDataSources();
        ASSERT_TRUE(m_db.OpenEx(testdata::DataSourceConnectString().c_str()));
    }
    // SetUp runs after the whole object is built, so its call reaches an override; a call from the
    // constructor would not.
    virtual ui::Language Language() const { return ui::Language::Russian; }

    // Without a WHERE the update sets each row of the table, and it adds none: after a DELETE it
    // changes nothing.
    void SetVersion(int resVer, int resSubVer, int modelVer, int modelSubVer)
    {
        m_db.ExecuteSQL(text::Format("UPDATE [dbo].[xRepositoryVer] SET [ResVer] = %d, "
                                     "[ResSubVer] = %d, [ModelVer] = %d, [ModelSubVer] = %d",
                                     resVer, resSubVer, modelVer, modelSubVer)
                            .c_str());
    }

    // The next box is an error box with this text.
    void ExpectBox(const std::string& text)
    {
        // The text is captured by value because the check runs later, when the box appears, and
        // the caller's temporary string is gone by then. Call this before the action that shows
        // the box.
        m_driver.AnswerMessageBox(IDOK, [text](const ui::MessageBoxRequest& request) {
            EXPECT_EQ(request.text, text);
            EXPECT_EQ(request.icon, ui::MessageIcon::Stop);
        });
    }

    CDatabaseEx m_db;
    ModalDriver m_driver;
};

TEST_F(RepositoryVersion, TheModelFitsThisProgram)
{
    EXPECT_TRUE(m_db.CheckModelVer(version::ProductVersionText));
    EXPECT_EQ(m_db.GetVersion(), "0.0.0.1");
    // The start value differs from the expected one, so the 1 must have been read from the table.
    std::int32_t value = -1;
    EXPECT_TRUE(m_db.GetVersion("SELECT TOP (1) [ModelSubVer] FROM [dbo].[xRepositoryVer]",
                                value));
    EXPECT_EQ(value, 1);
    EXPECT_TRUE(m_driver.MessageBoxes().empty());
}

TEST_F(RepositoryVersion, TheMiddleNumbersMustMatch)
{
    struct Case
    {
        // In the order of SetVersion: ResVer, ResSubVer, ModelVer, ModelSubVer.
        int version[4];
        const char* program;
        const char* required;   // null: it fits
    };
    // Numbers that are absent or not numeric count as 0, so "", "5" and "1.a.b.2" fit a repository
    // with zeros there. A minus sign is kept, and -2 does not match 2.
    const Case cases[] = {
        {{0, 0, 0, 1}, "1.0.0.1", nullptr},
        {{0, 0, 0, 1}, "7.0.0.99", nullptr},
        {{0, 0, 0, 1}, "", nullptr},
        {{0, 0, 0, 1}, "5", nullptr},
        {{0, 0, 0, 1}, "1.a.b.2", nullptr},
        {{0, 0, 0, 1}, "1.1.0.1", "1.x.0.x"},
        {{0, 0, 0, 1}, "1.0.1.1", "0.x.1.x"},
        {{2, 0, 10, 3}, "11.2.10.45", nullptr},
        {{2, 0, 10, 3}, "11.2.10", nullptr},
        {{2, 0, 11, 3}, "11.2.10.45", "2.x.10.x"},
        {{2, 0, 11, 3}, "11.-2.11.45", "-2.x.11.x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        SetVersion(c.version[0], c.version[1], c.version[2], c.version[3]);
        // A box is prepared only for a misfit; a version that fits must pass without one.
        if (c.required)
            ExpectBox(text::Format(
                "Данная версия приложения не может работать с текущей версией репозитория!\r\n"
                "Источник данных: QuorTest!\r\nТекущая версия репозитория: %d.%d.%d.%d\r\n"
                "Требуемая версия репозитория: %s ",
                c.version[0], c.version[1], c.version[2], c.version[3], c.required));
        EXPECT_EQ(m_db.CheckModelVer(c.program), c.required == nullptr);
        EXPECT_TRUE(m_driver.AllHandled());
    }
}

TEST_F(RepositoryVersion, AMissingVersionIsShownOnce)
{
    m_db.ExecuteSQL("DELETE FROM [dbo].[xRepositoryVer]");
    ExpectBox("Отсутствует информация о версии репозитория!");
    EXPECT_FALSE(m_db.CheckModelVer("1.0.0.1"));
    // A prepared answer serves one box. GetVersion() shows the message itself, so it needs its
    // own.
    ExpectBox("Отсутствует информация о версии репозитория!");
    EXPECT_EQ(m_db.GetVersion(), "");
    // Two calls make two boxes: CheckModelVer() does not repeat the message for the same missing
    // version.
    EXPECT_EQ(m_driver.MessageBoxes().size(), 2u);
}

TEST_F(RepositoryVersion, ADatabaseErrorIsShownWithTheDriversText)
{
    // With the table renamed the version query itself fails, which is a different path from an
    // empty table.
    m_db.ExecuteSQL("ALTER TABLE dbo.xrepositoryver RENAME TO xrepositoryver_old",
                    odbc::TextDialect::Native);
    m_driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& request) {
        // rfind with position 0 tests whether the text starts with the heading. What follows is
        // the driver's wording, so only the table's name is looked for in it.
        EXPECT_EQ(request.text.rfind("Ошибка ODBC драйвера!\r\n", 0), 0u) << request.text;
        EXPECT_NE(request.text.find("xrepositoryver"), std::string::npos) << request.text;
    });
    EXPECT_FALSE(m_db.CheckModelVer("1.0.0.1"));
    // The error ends in a message and a false result; the connection stays usable.
    EXPECT_TRUE(m_db.IsOpen());
}

class RepositoryVersionInEnglish : public RepositoryVersion
{
protected:
    ui::Language Language() const override { return ui::Language::English; }
};

TEST_F(RepositoryVersionInEnglish, MessagesInTheUserInterfacesLanguage)
{
    SetVersion(2, 0, 11, 3);
    ExpectBox("The given version of application can't work with the current version of data "
              "model! \r\n Data source: QuorTest\r\n Current data model: 2.0.11.3\r\n Demanded "
              "data model: 1.x.0.x");
    EXPECT_FALSE(m_db.CheckModelVer("1.1.0.1"));
    m_db.ExecuteSQL("DELETE FROM [dbo].[xRepositoryVer]");
    ExpectBox("There isn't a data model version information!");
    EXPECT_FALSE(m_db.CheckModelVer("1.0.0.1"));
}

}
