// The text and HTML exports: their bytes against expected files (title, padding, numbers on
// the right, escaping, the separator's choice), the file under a name of its own in the
// run folder opened through the launcher, a user's own file of the old name untouched, and
// a write that fails leaving one message, 0 and no file.
#include "BrowserGrid.h"
#include "ShellApp.h"

#include <browsers/ListExport.h>
#include <folders/Folders.h>
#include <interpreter/sCharToRect.h>
#include <shell/RunFolder.h>
#include <testing/Launches.h>
#include <testing/ModalDriver.h>
#include <testing/TestEnvironment.h>
#include <ui/MessageBoxStyles.h>

#include <QDir>
#include <QFile>

#include <algorithm>

#include <fstream>
#include <sstream>

using namespace browsertest;

namespace {

// The ampersand, angle brackets and apostrophe in the names exercise the HTML escaping, and
// amounts and codes of unequal length make the right alignment show as padding. The expected files
// hold these very texts, so a change here needs the same change in export.txt and export.htm.
const std::vector<Row> Rows = {{"1", "Иванов & Ко", "10.50", "2024-05-01"},
                               {"22", "<O'Brien>", "7.25", "2024-06-02"}};

std::string ReadBytes(const std::string& path)
{
    // Binary mode keeps the line ends as they were written, so the comparison covers them too. A
    // file that cannot be opened reads as an empty string.
    std::ifstream in(folders::ToOsPath(path), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Each test sets the grid's separator, runs the export and then looks at what the launcher stub
// recorded, since the export itself returns only 1 or 0. The members are destroyed in reverse
// order, so the grid goes before its fields and the application goes last.
class ListExport : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testsupport::ClearLaunches();
        // A static member, so the value outlives the test; setting it here gives each test of this
        // fixture the same measure for its column widths.
        sCharToRect::m_size.cx = 7;
        fields = Query();
        Show(grid, *fields, Rows);
        // Every column narrower than its field: the fields' widths (4, 12, 8, 10) count.
        for (int c = 0; c < 4; ++c)
            grid.setColumnWidth(c, 14);
        document.SetTitle("Клиенты");
    }
    void TearDown() override
    {
        // Undoes the binding that Show made, while both the grid and its fields still exist.
        fields->FreeControl(&grid);
        testsupport::SetLaunchResult(true);
    }
    // The file the last export handed to the launcher.
    std::string Launched() const
    {
        const auto launches = testsupport::Launches();
        // The check for an empty list comes first because back() on an empty vector is undefined;
        // a test then sees an empty path.
        return launches.empty() ? std::string() : launches.back().what;
    }

    ShellApp app;
    std::unique_ptr<sFieldsManager> fields;
    sColumn grid;
    CLaunchpadDoc document;
};

}

TEST_F(ListExport, TheBytesFollowTheSeparatorsChoice)
{
    struct Case
    {
        char separator;
        const char* expected;
        const char* extension;
        char kept;
    };
    // The bar is kept and gives text. The blank, the tab and zero all give the same HTML, and the
    // export leaves the grid's separator at zero after them.
    const Case cases[] = {
        {'|', "export.txt", ".TXT", '|'},
        {' ', "export.htm", ".HTM", '\0'},
        {'\t', "export.htm", ".HTM", '\0'},
        {'\0', "export.htm", ".HTM", '\0'},
    };
    std::vector<std::string> paths;
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.separator));
        // Set anew on every pass, because the export before may have reset it to zero.
        grid.m_Separator = c.separator;
        ASSERT_EQ(browsers::OnRunNotepad(grid, &document), 1);
        const std::string path = Launched();
        EXPECT_EQ(testsupport::Launches().back().target, launcher::Target::File);
        // rfind with start 0 can match only at the beginning, so this tests that the path starts
        // with the run folder.
        EXPECT_EQ(path.rfind(shell::RunFolder(), 0), 0u) << path;
        EXPECT_EQ(path.substr(path.size() - 4), c.extension);
        EXPECT_EQ(ReadBytes(path), ReadBytes(std::string(QUOR_TEST_DATA "/") + c.expected));
        EXPECT_EQ(grid.m_Separator, c.kept);
        paths.push_back(path);
    }
    // Every export has a name of its own.
    std::sort(paths.begin(), paths.end());
    // unique compares neighbours only, hence the sort before it; it returns the end just when no
    // two of the four paths are equal.
    EXPECT_EQ(std::unique(paths.begin(), paths.end()), paths.end());
}

TEST_F(ListExport, AUsersOwnFileOfTheOldNameIsUntouched)
{
    const std::string documents = folders::Path(folders::Kind::UserDocuments);
    ASSERT_FALSE(documents.empty());
    QDir().mkpath(QString::fromStdString(folders::ToOsPath(documents)));
    const std::string own = documents + "Untitled.TXT";
    {
        // The inner block closes the stream, so the text is on disk before the export runs.
        std::ofstream out(folders::ToOsPath(own), std::ios::binary);
        out << "my notes";
    }
    grid.m_Separator = '|';
    ASSERT_EQ(browsers::OnRunNotepad(grid, &document), 1);
    EXPECT_NE(Launched(), own);
    EXPECT_EQ(ReadBytes(own), "my notes");
}

TEST_F(ListExport, APathWithACommaReachesTheLauncherWhole)
{
    const QString previous = qEnvironmentVariable("TMPDIR");
    const QString folder = QDir::tempPath() + QStringLiteral("/exports, old and new");
    QDir().mkpath(folder);
    // The run folder is dropped so that the export makes a new one, under the TMPDIR set on the
    // next line.
    shell::RemoveRunFolder();
    qputenv("TMPDIR", folder.toUtf8());
    grid.m_Separator = '|';
    const int result = browsers::OnRunNotepad(grid, &document);
    // The path is taken and the environment put back before the first check, because a failed
    // ASSERT leaves the test at once and would skip the restoring.
    const std::string path = Launched();
    shell::RemoveRunFolder();
    qputenv("TMPDIR", previous.toUtf8());
    EXPECT_EQ(result, 1);
    ASSERT_EQ(testsupport::Launches().size(), 1u);
    // The whole path has to arrive as the launch's subject, with no part after the comma split off
    // as an argument.
    EXPECT_TRUE(testsupport::Launches().back().arguments.empty());
    EXPECT_EQ(path.rfind(folders::FromOsPath(folder.toStdString()) + "/", 0), 0u) << path;
    QDir(folder).removeRecursively();
}

TEST_F(ListExport, AFailedWriteGivesOneMessageNoFileAndZero)
{
    grid.m_Separator = '|';
    // Asked for before the count, so the folder is known when its files are listed. Hidden files
    // are counted as well, so a leftover with a dotted name would show.
    const std::string folder = shell::RunFolder();
    const auto filesIn = [&] {
        return QDir(QString::fromStdString(folders::ToOsPath(folder)))
            .entryList(QDir::Files | QDir::Hidden)
            .size();
    };
    const auto before = filesIn();
    testsupport::ModalDriver driver;
    driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& box) {
        EXPECT_NE(box.text.find("cannot be written"), std::string::npos) << box.text;
    });
    // Neither of the export's results, so the check below cannot pass on a value that was never
    // assigned.
    int result = -1;
    {
        // The limit of 64 bytes holds only inside this block; the test's own later writes are not
        // bound by it.
        const testsupport::FileSizeLimit full(64);
        result = browsers::OnRunNotepad(grid, &document);
    }
    EXPECT_EQ(result, 0);
    EXPECT_EQ(driver.MessageBoxes().size(), 1u);
    EXPECT_TRUE(testsupport::Launches().empty());
    EXPECT_EQ(filesIn(), before);
}

TEST_F(ListExport, NoExportedColumnMakesNoFile)
{
    // Columns 1 and 3 drop out by their width of 1, columns 0 and 2 by the flag set below, so both
    // ways of leaving a column out are covered. An export with nothing to write returns 1, not 0:
    // it is not a failure.
    for (int c = 0; c < 4; ++c)
        grid.setColumnWidth(c, c % 2 ? 1 : 14);
    grid.GetColumnInfo(0)->flags |= 0x8000000u;
    grid.GetColumnInfo(2)->flags |= 0x8000000u;
    EXPECT_EQ(browsers::OnRunNotepad(grid, &document), 1);
    EXPECT_TRUE(testsupport::Launches().empty());
}
