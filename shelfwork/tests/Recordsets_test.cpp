// The recordsets bind the caller's columns by position; the templates read their own table.
#include "FakeDesigner.h"

#include "../../stockroom/tests/RepositoryFixture.h"

#include <shelfwork/LibraryFrame.h>
#include <shelfwork/ObjectRecordsets.h>

#include <text/Format.h>

#include <gtest/gtest.h>

namespace {

using Recordsets = samples::Repository;

// Opens the backup recordsets on rows of literals, so a column bound one place off shows up as a
// wrong field. The templates recordset reads rows inserted for the test, filtered by parameters
// that are set before Open.
TEST_F(Recordsets, BackupCopiesReadTheirDataOnlyWhenAsked)
{
    // The %s stands between 'file' and 42. Left empty, the row has no data column and 42 must land
    // in m_crc directly after the file name.
    const char* const columns =
        "SELECT 7, 1, 'Диалоги', 'Orders', 'desc', 'me', localtimestamp, 'ed', localtimestamp, "
        "1, 'Изменен', 'me', localtimestamp, 1, 'Да', 'link', 'file', %s 42, 'dev'";
    CRecAutoBkpBaseObjects without(&db, false);
    ASSERT_TRUE(LibraryOpenRecordSet(without, text::Format(columns, "").c_str(), true, nullptr));
    EXPECT_EQ(without.m_id, 7);
    EXPECT_EQ(without.m_fileName, "file");
    EXPECT_EQ(without.m_crc, 42);
    EXPECT_EQ(without.m_devId, "dev");
    EXPECT_TRUE(without.m_objectData.empty());

    CRecAutoBkpBaseObjects with(&db, true);
    // PostgreSQL reads the hex text \x0102 as the two bytes 1 and 2.
    ASSERT_TRUE(LibraryOpenRecordSet(with, text::Format(columns, "'\\x0102'::bytea,").c_str(),
                                     true, nullptr));
    EXPECT_EQ(with.m_objectData, (std::vector<std::uint8_t>{1, 2}));
    EXPECT_EQ(with.m_crc, 42);

    CRecAutoBkpSubstObjects subst(&db, false);
    // This layout has the group name between object name and description, which moves the later
    // columns by one.
    ASSERT_TRUE(LibraryOpenRecordSet(
        subst,
        "SELECT 7, 1, 'Диалоги', 'Orders', 'Склад', 'desc', 'me', localtimestamp, 'ed', "
        "localtimestamp, 1, 'Изменен', 'me', localtimestamp, 1, 'Да', 'link', 'file', 42, "
        "'dev'",
        true, nullptr));
    EXPECT_EQ(subst.GroupName(), "Склад");
    EXPECT_EQ(subst.m_description, "desc");
    EXPECT_EQ(subst.m_devId, "dev");
}

TEST_F(Recordsets, TemplatesOfOneKindAndName)
{
    Run("INSERT INTO dbo.xtemplates (id_objecttype, templatename, description) VALUES "
        "(1, 'Form', 'dialog'), (2, 'Form', 'browser'), (1, 'Other', 'other')");
    CRecSetTemplates templates(&db);
    templates.m_paramObjectType = 2;
    // Lower case finds Form, and kind 2 leaves out the dialog template of that name.
    templates.m_paramTemplateName = "form";
    ASSERT_TRUE(templates.Open(CRecordset::forwardOnly, nullptr, CRecordset::readOnly));
    ASSERT_FALSE(templates.IsEOF());
    EXPECT_EQ(templates.m_description, "browser");
    templates.MoveNext();
    EXPECT_TRUE(templates.IsEOF());
}

}
