// The editor library's test fixture.
#include "QuillsetTest_p.h"

#include <quillset/LanguageFiles.h>
#include <quillset/SECEditLangConfig.h>
#include <testing/TestEnvironment.h>
#include <text/Cp1251.h>
#include <ui/Documents.h>
#include <ui/Resources.h>
#include <waypoint/ProfilePaths.h>

#include <ui/QtText.h>

#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>


namespace {

// Each case starts the settings services afresh, in its own folders.
const bool WaypointReset = testsupport::AddTestReset(waypoint::ResetProcessState);

}

namespace quillsettest {

void QuillsetTest::SetUp()
{
    // The texts the tests compare are the Russian ones.
    ui::SetUiLanguage(ui::Language::Russian);
    ::setenv("QUOR_PROGRAM_DIR", m_program.Path().c_str(), 1);
    // Runs after the program folder is put in the environment. A failure here is fatal, and the
    // test's body is then skipped.
    ASSERT_EQ(InitWaypoint(nullptr, nullptr), 1);
    // Settings written by an earlier case of the process are gone.
    std::vector<std::string> settings;
    // Collects the paths of the settings files so that they can be deleted; a file that doesn't
    // exist is no error.
    GetPrivateProfilePaths(settings, false);
    for (const std::string& file : settings)
        std::remove(file.c_str());
    SECEditLangConfig::UnregisterAllLanguages();
}

void QuillsetTest::TearDown()
{
    SECEditLangConfig::UnregisterAllLanguages();
}

void QuillsetTest::LoadShippedLanguages()
{
    // The files are copied first because the load below reads them from the program folder. What
    // it registers is dropped again in TearDown.
    for (const char* name : {"sql.ini", "cpp.ini"})
        testsupport::WriteFile(m_program.Path() + "EditorsINI/" + name,
                               testsupport::ReadFile(std::string(QUILLSET_LANGUAGES) + "/"
                                                     + name));
    LoadSecINIConfig("EditorsINI\\");
}

void QuillsetTest::WriteLanguageFile(const std::string& path, const std::string& cp1251)
{
    testsupport::WriteFile(path, text::Cp1251ToUtf8(cp1251));
}

std::string QuillsetTest::WriteTestFile(const std::string& name, const std::string& bytes) const
{
    const std::string path = FilePath(name);
    // The temporary stream closes at the end of this statement, so the bytes are written before
    // the caller gets the path.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

std::string QuillsetTest::ReadTestFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void MdiWindowTest::SetUp()
{
    QuillsetTest::SetUp();
    // The window becomes the area's parent although both are members. The area is declared second
    // and so destroyed first, which takes it out of the window before the window deletes its
    // children.
    m_window.setCentralWidget(&m_area);
    m_window.resize(820, 520);
    m_window.show();
    ui::SetDocumentArea(&m_area);
}

void MdiWindowTest::CloseFrames()
{
    // Walks a copy of the list, which the deletions don't disturb.
    for (QMdiSubWindow* frame : m_area.subWindowList())
        delete frame;
}

void MdiWindowTest::TearDown()
{
    // The frames go while the area is still registered, and the base class cleans up last.
    CloseFrames();
    ui::SetDocumentArea(nullptr);
    QuillsetTest::TearDown();
}

bool WithFileSizeLimit(std::size_t limit, const std::function<bool()>& write)
{
    testsupport::FileSizeLimit full(limit);
    // The result is taken before `full` goes out of scope and lifts the limit.
    return write();
}

void SavePicture(QWidget& window, const char* name)
{
    QDir().mkpath(QStringLiteral(QUOR_TEST_PICTURES));
    const QString path = QStringLiteral(QUOR_TEST_PICTURES) + u'/' + QString::fromLatin1(name);
    EXPECT_TRUE(window.grab().save(path)) << name;
}

void ChooseFile(QFileDialog& dialog, const std::string& path)
{
    const QString name = ui::ToQString(path);
    // Keeps the slash: "/tmp/a/b.txt" splits into "/tmp/a/" and "b.txt".
    dialog.setDirectory(name.left(name.lastIndexOf(u'/') + 1));
    auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(edit, nullptr);
    edit->setText(name.mid(name.lastIndexOf(u'/') + 1));
    static_cast<QDialog&>(dialog).accept();
}

}
