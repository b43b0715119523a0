// The fixture of the editor library's tests: a program folder of its own (with the shipped
// languages on request), the settings search list and a folder for files.
#pragma once
#include <testing/TestEnvironment.h>

#include <gtest/gtest.h>

#include <QMainWindow>
#include <QMdiArea>

#include <cstddef>
#include <functional>
#include <string>

class QFileDialog;
class QWidget;

namespace quillsettest {

class QuillsetTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The shipped languages (SQL, C/C++) in the program's "EditorsINI/", loaded.
    void LoadShippedLanguages();
    // A language folder's file, written as UTF-8 from code page 1251 text.
    static void WriteLanguageFile(const std::string& path, const std::string& cp1251);

    std::string ProgramFolder() const { return m_program.Path(); }
    std::string FilePath(const std::string& name) const { return m_files.Path() + name; }
    // A file of the files folder holding the bytes; its path.
    std::string WriteTestFile(const std::string& name, const std::string& bytes) const;
    static std::string ReadTestFile(const std::string& path);

    testsupport::TemporaryFolder m_program{"quillset-program"};
    testsupport::TemporaryFolder m_files{"quillset-files"};
};

// The tests of document windows: a shown main window whose document area the templates
// open their frames in.
class MdiWindowTest : public QuillsetTest
{
protected:
    void SetUp() override;
    void TearDown() override;
    // Deletes the open frames (before their template goes).
    void CloseFrames();

    QMainWindow m_window;
    QMdiArea m_area;
};

// Runs `write` under a file size limit of `limit` bytes (a write beyond it fails instead
// of ending the process) and gives its result.
bool WithFileSizeLimit(std::size_t limit, const std::function<bool()>& write);

// Types the path's name into a file dialog (in the path's folder) and accepts it.
void ChooseFile(QFileDialog& dialog, const std::string& path);

// Grabs the window into build/pictures/<name>.
void SavePicture(QWidget& window, const char* name);

}
