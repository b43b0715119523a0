// The whole unload of the fixture's schema into a folder: the thirteen files on worker
// threads and one after the other, the overwrite question with each of its answers, and
// the checks of the options.
#include <scripts/CScriptUnloader.h>

#include <scripts/CDlgReplaceFile.h>

#include "ScriptTestSchema.h"

#include <testing/ModalDriver.h>
#include <testing/TestEnvironment.h>
#include <ui/MessageBoxStyles.h>

#include <QPushButton>

#include <functional>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using scriptstest::ReadDataFile;
using scriptstest::ReadFile;
using scriptstest::ScriptDatabaseTest;

// An unloader whose options select every kind under its default name, as the options
// dialog leaves them.
class UnloadTest : public ScriptDatabaseTest
{
protected:
    // A fresh unloader has no kind selected, which NothingSelectedWritesNothing rests on, so a
    // test that expects files calls this or fills the kinds itself before the run.
    void SelectAll(CScriptUnloader& unloader, int omitCollation = 0)
    {
        unloader.m_options.omitCollation = omitCollation;
        // The loop ends before eSqlNone, whose value equals SqlKindCount (13), so the cast yields
        // the kinds 0 to 12, which have a file.
        for (int kind = 0; kind < SqlKindCount; ++kind) {
            unloader.m_options.kinds[kind].selected = 1;
            unloader.m_options.kinds[kind].fileName =
                CScriptUnloader::DefaultFileName(static_cast<eSqlTypeObjects>(kind));
        }
    }
    // Compares the files byte for byte, since ReadFile opens them in binary mode and "\r\n" stays
    // as written. A file that was not written reads as an empty string and so shows up as a
    // difference from its non-empty expected text.
    void ExpectExpectedFiles(const std::string& folder)
    {
        for (int kind = 0; kind < SqlKindCount; ++kind) {
            const std::string name =
                CScriptUnloader::DefaultFileName(static_cast<eSqlTypeObjects>(kind));
            // EXPECT_EQ goes on to the next kind after a difference; the trace tells which file
            // each failure belongs to.
            SCOPED_TRACE(name);
            const std::string written = ReadFile(fs::path(folder) / name);
            EXPECT_EQ(written, ReadDataFile("expected/" + name));
        }
    }

    testsupport::TemporaryFolder m_folder{"scripts"};
};

TEST_F(UnloadTest, WritesTheThirteenFilesOnWorkerThreads)
{
    // No answer is queued, because nothing exists in the target folder yet and so no overwrite
    // question is due.
    testsupport::ModalDriver driver;
    // The folder "out" does not exist yet and its path ends with a slash. The run has to create
    // it, and the check of m_options.folder expects the slash to be gone.
    CScriptUnloader unloader(m_db, nullptr, (m_folder.Path() + "/out/").c_str());
    SelectAll(unloader);
    unloader.ExecScriptDataThreads();
    EXPECT_EQ(unloader.m_options.folder, m_folder.Path() + "/out");
    ExpectExpectedFiles(m_folder.Path() + "/out");
}

TEST_F(UnloadTest, WritesTheSameFilesOneAfterTheOther)
{
    testsupport::ModalDriver driver;
    CScriptUnloader unloader(m_db, nullptr, m_folder.Path().c_str());
    SelectAll(unloader);
    unloader.ExecScriptData();
    ExpectExpectedFiles(m_folder.Path());
}

// The overwrite question: answered with the live dialog, pressing one of its buttons.
std::function<void(CDlgReplaceFile&)> Press(int id, std::string* shownName = nullptr)
{
    // The id and the pointer are captured by value, so the handler can outlive this call; the
    // string behind shownName must still exist when the dialog opens.
    return [id, shownName](CDlgReplaceFile& dialog) {
        if (shownName != nullptr)
            *shownName = dialog.m_fileName;
        // Cancel goes through reject() instead of a button lookup, as closing the dialog would.
        if (id == IDCANCEL) {
            dialog.reject();
            return;
        }
        auto* button = qobject_cast<QPushButton*>(dialog.GetDlgItem(id));
        // ASSERT_NE returns from the lambda alone, which works because the lambda returns void. It
        // keeps a missing button from being clicked through a null pointer.
        ASSERT_NE(button, nullptr);
        button->click();
    };
}

// Button ids of CDlgReplaceFile. The test of that dialog ties the same numbers to its flags: 23014
// sets m_bYes, 23013 m_bYesToAll and 23010 m_bNo.
constexpr int Yes = 23014;
constexpr int YesToAll = 23013;
constexpr int No = 23010;

// Three files exist but two answers are queued. Udt.sql (kind 1) gets Yes, which holds for that
// file alone, so Tables.sql (kind 2) asks again and gets Yes to all; Views.sql (kind 7) must then
// be replaced without a third question.
TEST_F(UnloadTest, YesToAllOverwritesTheLaterFilesWithoutAsking)
{
    // Each stream is a temporary that closes at the end of its statement, so "old" is on disk
    // before the unload starts.
    for (const char* name : {"Udt.sql", "Tables.sql", "Views.sql"})
        std::ofstream(fs::path(m_folder.Path()) / name) << "old";
    testsupport::ModalDriver driver;
    std::string shown;
    driver.HandleDialog<CDlgReplaceFile>(Press(Yes, &shown));
    driver.HandleDialog<CDlgReplaceFile>(Press(YesToAll));
    CScriptUnloader unloader(m_db, nullptr, m_folder.Path().c_str());
    SelectAll(unloader);
    unloader.ExecScriptData();
    EXPECT_EQ(shown, "Udt.sql");
    EXPECT_EQ(ReadFile(fs::path(m_folder.Path()) / "Views.sql"), ReadDataFile("expected/Views.sql"));
    EXPECT_TRUE(driver.AllHandled());
}

// Yes permits the overwrite, but the new text does not fit on the disk. The old content must
// survive, so it may not be given up before the new file has been written in full.
TEST_F(UnloadTest, AFileTheDiskCannotTakeKeepsTheOldOne)
{
    const fs::path tables = fs::path(m_folder.Path()) / "Tables.sql";
    std::ofstream(tables) << "old";
    CScriptUnloader unloader(m_db, nullptr, m_folder.Path().c_str());
    // With one kind selected, the run can raise one overwrite question and one error box, which
    // matches the two queued answers.
    unloader.m_options.kinds[eSqlTables] = {1, "Tables.sql"};
    {
        testsupport::ModalDriver driver;
        driver.HandleDialog<CDlgReplaceFile>(Press(Yes));
        driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& box) {
            EXPECT_EQ(box.text, "Ошибка выгрузки в файл");
        });
        // The limit starts after "old" has been written, so it affects the unload and not the
        // preparation; the inner block ends before the folder is examined.
        testsupport::FileSizeLimit full(16);
        unloader.ExecScriptData();
        EXPECT_TRUE(driver.AllHandled());
    }
    EXPECT_EQ(ReadFile(tables), "old");
    // Counts the folder's entries: Tables.sql must be the sole one, with no partly written file
    // left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_folder.Path()), fs::directory_iterator()),
              1);
}

// Tables.sql (kind 2) is the one file that exists, so the question comes after Udt.sql (kind 1)
// was written and before PK.sql (kind 3) is begun. Stopping keeps what is already written and
// starts nothing further.
TEST_F(UnloadTest, NoOrCancelStopsTheRun)
{
    // The cast gives both elements the type int; a range-for over a braced list needs one common
    // type.
    for (const int answer : {No, int(IDCANCEL)}) {
        SCOPED_TRACE(answer);
        // Each answer gets its own folder. The first round leaves Udt.sql behind, and in a shared
        // folder that file would raise an extra question in the second round.
        testsupport::TemporaryFolder folder("scripts");
        std::ofstream(fs::path(folder.Path()) / "Tables.sql") << "old";
        testsupport::ModalDriver driver;
        driver.HandleDialog<CDlgReplaceFile>(Press(answer));
        CScriptUnloader unloader(m_db, nullptr, folder.Path().c_str());
        SelectAll(unloader);
        unloader.ExecScriptData();
        EXPECT_EQ(ReadFile(fs::path(folder.Path()) / "Tables.sql"), "old");
        EXPECT_TRUE(fs::exists(fs::path(folder.Path()) / "Udt.sql"));
        EXPECT_FALSE(fs::exists(fs::path(folder.Path()) / "PK.sql"));
    }
}

// With worker threads, a kind close to Tables (2) may already be claimed by another worker when
// the question comes up. The test therefore checks kinds further on, such as Schemas (6) and Views
// (7), and says nothing about the near ones.
TEST_F(UnloadTest, NoOnAWorkerStopsTheClaimsOfLaterKinds)
{
    std::ofstream(fs::path(m_folder.Path()) / "Tables.sql") << "old";
    testsupport::ModalDriver driver;
    driver.HandleDialog<CDlgReplaceFile>(Press(No));
    CScriptUnloader unloader(m_db, nullptr, m_folder.Path().c_str());
    SelectAll(unloader);
    unloader.ExecScriptDataThreads();
    EXPECT_EQ(ReadFile(fs::path(m_folder.Path()) / "Tables.sql"), "old");
    for (const char* name : {"Schemas.sql", "Views.sql", "Udf.sql"})
        EXPECT_FALSE(fs::exists(fs::path(m_folder.Path()) / name)) << name;
    // Shows that the question was really asked, so the missing files follow from the answer No.
    EXPECT_TRUE(driver.AllHandled());
}

// Every worker asks in turn while the others end around it: a worker keeps the claims
// waiting during its question, and the GUI thread must go on serving it meanwhile.
TEST_F(UnloadTest, YesOnEveryWorkerQuestionOverwritesEveryFile)
{
    for (int kind = 0; kind < SqlKindCount; ++kind)
        std::ofstream(fs::path(m_folder.Path()) /
                      CScriptUnloader::DefaultFileName(static_cast<eSqlTypeObjects>(kind)))
            << "old";
    testsupport::ModalDriver driver;
    // One Yes is queued for each of the 13 files, because Yes does not carry over to the next file
    // as Yes to all does. A question left out would leave an answer unused and fail AllHandled.
    for (int kind = 0; kind < SqlKindCount; ++kind)
        driver.HandleDialog<CDlgReplaceFile>(Press(Yes));
    CScriptUnloader unloader(m_db, nullptr, m_folder.Path().c_str());
    SelectAll(unloader);
    unloader.ExecScriptDataThreads();
    ExpectExpectedFiles(m_folder.Path());
    EXPECT_TRUE(driver.AllHandled());
}

TEST_F(UnloadTest, NothingSelectedWritesNothing)
{
    testsupport::ModalDriver driver;
    CScriptUnloader unloader(m_db, nullptr, m_folder.Path().c_str());
    unloader.ExecScriptDataThreads();
    EXPECT_TRUE(fs::is_empty(m_folder.Path()));
}

// Each case spoils one condition and leaves the others valid, so the message shown can be traced
// to that condition. Selecting the kinds beforehand makes sure the run has work to refuse.
TEST_F(UnloadTest, RefusesOptionsThatCannotRun)
{
    struct Case
    {
        const char* why;
        bool open;
        std::string folder;
        // Clears the file name of the views while the kind stays selected; one such entry is
        // enough to refuse the whole run.
        bool emptyName;
        const char* message;
    };
    const Case cases[] = {
        {"closed connection", false, m_folder.Path(), false,
         "Не корректное соединение с базой данных"},
        {"no folder", true, "", false, "Ошибка создания директории выгрузки"},
        {"a folder that cannot be made", true, "relative/folder", false,
         "Ошибка создания директории выгрузки"},
        {"a selected kind without a file", true, m_folder.Path(), true,
         "Не указан файл выгрузки"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Not opened anywhere, so it serves as the closed connection of the first case.
        CDatabaseEx closed;
        CScriptUnloader unloader(c.open ? static_cast<CDatabase&>(m_db) : closed, nullptr,
                                 c.folder.c_str());
        SelectAll(unloader);
        if (c.emptyName)
            unloader.m_options.kinds[eSqlViews].fileName.clear();
        testsupport::ModalDriver driver;
        driver.AnswerMessageBox(IDOK, [&](const ui::MessageBoxRequest& box) {
            EXPECT_EQ(box.text, c.message);
        });
        unloader.ExecScriptDataThreads();
        EXPECT_TRUE(driver.AllHandled());
    }
    // Two of the cases name this existing folder. It must still be empty, so the checks have to
    // come before the first file is written, even when 12 of the 13 kinds are complete.
    EXPECT_TRUE(fs::is_empty(m_folder.Path()));
}

}
