// Version information, the system's name, the program folder, argument splitting, file
// mapping and mail through the desktop's mail program.
#include <quorkit/CMappingFile.h>
#include <quorkit/CVersionInfo.h>
#include <quorkit/SystemTools.h>

#include "../SystemTools_p.h"

#include <except/CException.h>
#include <testing/ModalDriver.h>
#include <testing/TestEnvironment.h>
#include <text/Cp1251.h>
#include <text/Format.h>
#include <version/ProductVersion.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include <dlfcn.h>
#include <sys/stat.h>
#include <sys/utsname.h>

namespace {

std::string ExpectedVersion(char separator)
{
    return text::Format("%d%c%02d%c%02d%c%03d", version::ProductMajor, separator,
                        version::ProductMinor, separator, version::ProductBuild, separator,
                        version::ProductRevision);
}

TEST(CVersionInfo, ReadsALibrarysTable)
{
    // RTLD_NOLOAD gives a handle only if the library is already in the process, so the assertion
    // also proves that the program runs with it loaded. The call adds a reference, which dlclose
    // drops once the version data has been read through the handle; the library stays loaded by
    // its earlier reference.
    void* module = ::dlopen("libQuorKit.so", RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(module, nullptr);
    const CVersionInfo info(module);
    ::dlclose(module);
    EXPECT_STREQ(info.GetProductName(), version::ProductName);
    EXPECT_STREQ(info.GetCompanyName(), version::CompanyName);
    EXPECT_NE(std::strstr(info.GetLegalCopyright(), version::CompanyName), nullptr);
    EXPECT_STREQ(info.GetProductVersion(), version::ProductVersionText);
    // The key is spelled in lower case here and as FileDescription in the next test; both
    // spellings have to find a value.
    EXPECT_STREQ(info.GetKey("filedescription"), "Common controls and tools");
    EXPECT_STREQ(info.GetKey("OriginalFilename"), "libQuorKit.so");
    // An unknown key gives null and not an empty string, so a caller has to test the result before
    // using it as text.
    EXPECT_EQ(info.GetKey("NoSuchKey"), nullptr);
    ASSERT_NE(info.GetFixedFileInfo(), nullptr);
    EXPECT_EQ(info.GetFixedFileInfo()->dwSignature, 0xFEEF04BDu);
    // The library reports file type 2, while the program in the next test reports 1.
    EXPECT_EQ(info.GetFixedFileInfo()->dwFileType, 2u);
    // The major number sits in the upper 16 bits and the minor in the lower ones: 3.1 would be
    // 0x00030001.
    EXPECT_EQ(info.GetFixedFileInfo()->dwProductVersionMS,
              (std::uint32_t(version::ProductMajor) << 16) | version::ProductMinor);
    EXPECT_EQ(info.GetFmtProductVersion('.'), ExpectedVersion('.'));
    EXPECT_EQ(info.GetFmtFileVersion(','), ExpectedVersion(','));
}

TEST(CVersionInfo, NullIsTheProgram)
{
    // A null module means the running program itself, so the names read below are those of the
    // test executable.
    const CVersionInfo info(nullptr);
    EXPECT_STREQ(info.GetKey("InternalName"), "QuorKit_test");
    EXPECT_STREQ(info.GetKey("FileDescription"), "Tests of the common tools");
    ASSERT_NE(info.GetFixedFileInfo(), nullptr);
    EXPECT_EQ(info.GetFixedFileInfo()->dwFileType, 1u);
}

TEST(CVersionInfo, AModuleWithoutATableHasNoVersionData)
{
    // This library has to be loaded but carry no version table. The getters then answer null while
    // the two formatting methods answer an empty string, so their result can be used without a
    // null test.
    void* module = ::dlopen("libPlatformText.so", RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(module, nullptr);
    const CVersionInfo info(module);
    ::dlclose(module);
    EXPECT_EQ(info.GetProductName(), nullptr);
    EXPECT_EQ(info.GetKey("ProductVersion"), nullptr);
    EXPECT_EQ(info.GetFixedFileInfo(), nullptr);
    EXPECT_EQ(info.GetFmtProductVersion('.'), "");
    EXPECT_EQ(info.GetFmtFileVersion('.'), "");
}

TEST(CVersionInfo, FormatsFourNumbers)
{
    // Each argument packs two numbers, the first of the pair in the upper half. The widths are
    // minimums: a single digit is padded (5 becomes "05"), while 1234, 100 and 1000 in the last
    // case come out whole and 0 becomes "00".
    EXPECT_EQ(quorkit::FormatVersion((3u << 16) | 1, (5u << 16) | 42, '.'), "3.01.05.042");
    EXPECT_EQ(quorkit::FormatVersion((10u << 16) | 2, (3u << 16) | 4, ','), "10,02,03,004");
    EXPECT_EQ(quorkit::FormatVersion((1234u << 16) | 100, (0u << 16) | 1000, '-'),
              "1234-100-00-1000");
}

TEST(GetOSVersionDisplay, NamesTheSystemFromOsRelease)
{
    struct Case { std::string osRelease; const char* name; };
    // PRETTY_NAME wins when it is there; otherwise NAME and VERSION are joined by a blank, and
    // NAME alone is enough. Both kinds of quotes are removed, backslash escapes are undone, and
    // comment lines and a carriage return before the line feed are dropped. A file with neither
    // name, such as one with just ID, gives an empty string.
    const Case cases[] = {
        {"PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nNAME=\"Debian GNU/Linux\"\n",
         "Debian GNU/Linux 12 (bookworm)"},
        {"# comment\nNAME=Fedora\nVERSION='39 (Workstation Edition)'\n",
         "Fedora 39 (Workstation Edition)"},
        {"NAME=\"Say \\\"hi\\\" \\\\ \\$HOME\"\r\n", "Say \"hi\" \\ $HOME"},
        {text::Cp1251ToUtf8("NAME=\"Альт Линукс\"\n"), "Альт Линукс"},   // UTF-8 on disk
        {"ID=debian\n", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.osRelease);
        EXPECT_EQ(quorkit::OsReleaseName(c.osRelease), c.name);
    }
}

TEST(GetOSVersionDisplay, AppendsNameBitnessAndKernel)
{
    struct Case { const char* machine; const char* text; };
    // The bitness follows from the machine name. For one that is not recognised, such as s390,
    // that part is left out and the name is followed directly by the kernel in brackets.
    const Case cases[] = {
        {"x86_64", "Система: Debian 12, 64-bit, (Linux 6.1.0-18-amd64)"},
        {"aarch64", "Система: Debian 12, 64-bit, (Linux 6.1.0-18-amd64)"},
        {"i686", "Система: Debian 12, 32-bit, (Linux 6.1.0-18-amd64)"},
        {"armv7l", "Система: Debian 12, 32-bit, (Linux 6.1.0-18-amd64)"},
        {"s390", "Система: Debian 12, (Linux 6.1.0-18-amd64)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.machine);
        // Zeroing the structure leaves the fields that are not filled in as empty strings.
        utsname system{};
        std::strcpy(system.sysname, "Linux");
        std::strcpy(system.release, "6.1.0-18-amd64");
        std::strcpy(system.machine, c.machine);
        // The text starts with a caption, because the function has to append to what is there and
        // not replace it.
        std::string text = "Система: ";
        EXPECT_EQ(quorkit::AppendOsVersion(text, "Debian 12", system), 1);
        EXPECT_EQ(text, c.text);
    }
    utsname system{};
    std::string text = "Система: ";
    // Without a system name the result is 0 and the whole text is replaced: the caption put in
    // before the call is gone from the expected string.
    EXPECT_EQ(quorkit::AppendOsVersion(text, "", system), 0);
    EXPECT_EQ(text, "Неизвестная версия ОС");
}

TEST(GetOSVersionDisplay, NamesThisMachine)
{
    std::string text;
    ASSERT_EQ(GetOSVersionDisplay(text), 1);
    utsname system{};
    ASSERT_EQ(::uname(&system), 0);
    // The distribution's name differs from machine to machine, so just the kernel part is
    // compared, with what uname reports here.
    EXPECT_NE(text.find(std::string("(") + system.sysname + " " + system.release + ")"),
              std::string::npos)
        << text;
}

TEST(GetAppPath, IsTheProgramsFolder)
{
    std::string path;
    GetAppPath(path);
    ASSERT_FALSE(path.empty());
    // The folder ends with a slash, so a file name can be appended directly, as the next check
    // does.
    EXPECT_EQ(path.back(), '/');
    EXPECT_TRUE(testsupport::FileExists(path + "QuorKit_test"));
}

TEST(ParsingArguments, SplitsAtCommasOrBlanks)
{
    struct Case { const char* text; int result; std::vector<std::string> words; };
    // One comma anywhere makes commas the separators: "a, b,,c" gives four words, the third empty,
    // with the blanks around each trimmed. Without a comma a run of blanks separates once. After a
    // last comma, "a," adds nothing but "a, " adds an empty word, because a blank still follows.
    // Text of blanks alone, among them \a and \b, gives 0.
    const Case cases[] = {
        {"a, b,,c", 1, {"a", "b", "", "c"}},
        {"a   b", 1, {"a", "b"}},
        {"a,", 1, {"a"}},
        {"a, ", 1, {"a", ""}},
        {" \t\r\n первый второй", 1, {"первый", "второй"}},
        {"x y ,z", 1, {"x y", "z"}},   // with a comma, blanks inside a word stay
        {"", 0, {}},
        {" \t \a\b ", 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The list starts with an old entry to show that words are added behind it, and that a
        // result of 0 leaves the list as it was.
        std::vector<std::string> words{"прежнее"};
        EXPECT_EQ(ParsingArguments(c.text, words), c.result);
        std::vector<std::string> expected{"прежнее"};
        expected.insert(expected.end(), c.words.begin(), c.words.end());
        EXPECT_EQ(words, expected);
    }
    std::vector<std::string> words;
    EXPECT_EQ(ParsingArguments(nullptr, words), 0);
}

class MappingFile : public ::testing::Test
{
protected:
    std::string Path(const char* name) const
    {
        // CMappingFile takes paths in code page 1251, while the test helpers take UTF-8. The
        // folder is therefore converted here, and a path with a Cyrillic name is converted back
        // before it goes to WriteFile.
        return text::Utf8ToCp1251(m_folder.Path()) + name;
    }
    testsupport::TemporaryFolder m_folder;
};

TEST_F(MappingFile, MapsTheWholeFileForReading)
{
    const std::string path = Path("данные.bin");
    // The length is given explicitly, so the string is exactly these four bytes. The escape \xFF
    // ends before z, which is not a hexadecimal digit.
    testsupport::WriteFile(text::Cp1251ToUtf8(path), std::string("\x01\x02\xFFz", 4));
    CMappingFile file(path.c_str(), CMappingFile::modeRead);
    EXPECT_EQ(file.GetLength(), 4u);
    ASSERT_TRUE(file.OpenMap(CMappingFile::modeRead));
    EXPECT_EQ(file[0], 0x01);
    // Elements have to read as unsigned bytes: a signed one would give -1 here and not 255.
    EXPECT_EQ(file[2], 0xFF);
    EXPECT_EQ(file[3], 'z');
    EXPECT_FALSE(file.OpenMap(CMappingFile::modeRead));   // mapped already
    file.CloseMap();
    // CloseMap ends just the view. The file stays open and can be mapped again, and Close is then
    // called with that second view still in place.
    EXPECT_TRUE(file.OpenMap(CMappingFile::modeRead));
    file.Close();
    EXPECT_FALSE(file.IsOpen());
}

TEST_F(MappingFile, AReadWriteViewWritesTheFile)
{
    const std::string path = Path("rw.bin");
    testsupport::WriteFile(path, "abcdef");
    {
        CMappingFile file(path.c_str(), CMappingFile::modeReadWrite);
        ASSERT_TRUE(file.OpenMap(CMappingFile::modeReadWrite));
        // Writing through the index changes the mapped view directly, with no separate write call;
        // the file keeps its six bytes.
        file[1] = 'B';
        file[5] = 'F';
    }   // the destructor unmaps and closes
    EXPECT_EQ(testsupport::ReadFile(path), "aBcdeF");

    // A file opened for reading cannot be mapped for writing.
    CMappingFile readOnly(path.c_str(), CMappingFile::modeRead);
    EXPECT_FALSE(readOnly.OpenMap(CMappingFile::modeReadWrite));
}

TEST_F(MappingFile, EmptyAndMissingFiles)
{
    const std::string empty = Path("empty.bin");
    testsupport::WriteFile(empty, "");
    CMappingFile file;
    ASSERT_TRUE(file.Open(empty.c_str(), CMappingFile::modeRead));
    // An empty file opens but cannot be mapped, since a mapping of zero length is not possible.
    // The caller sees false and not an exception.
    EXPECT_FALSE(file.OpenMap(CMappingFile::modeRead));
    file.Abort();

    const std::string missing = Path("нет.bin");
    // The same missing file is reported in two ways: Open returns false, while the constructor
    // that takes a path throws a CFileException.
    EXPECT_FALSE(file.Open(missing.c_str(), CMappingFile::modeRead));
    try {
        CMappingFile opened(missing.c_str(), CMappingFile::modeRead);
        // Reached only if the constructor returned, which would otherwise let the test pass
        // without checking the exception.
        ADD_FAILURE() << "no exception";
    } catch (const CFileException& e) {
        EXPECT_EQ(e.m_cause, CFileException::fileNotFound);
        EXPECT_EQ(e.m_strFileName, missing);
        EXPECT_NE(e.GetErrorMessage().find("нет.bin"), std::string::npos);
    }
    // Created on demand.
    CMappingFile created(Path("новый.bin").c_str(),
                         CMappingFile::modeCreate | CMappingFile::modeReadWrite);
    EXPECT_TRUE(created.IsOpen());
    EXPECT_EQ(created.GetLength(), 0u);
}

// A stand-in for the desktop's mail command, first on PATH: it writes its arguments, one
// per line, to a file and ends with the status the test asks for.
class Mail : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
        ::setenv("PATH", (m_bin.Path() + ":" + m_oldPath).c_str(), 1);
    }
    // The environment belongs to the whole process, so the old value has to come back for later
    // tests, including after a test that sets PATH itself.
    void TearDown() override { ::setenv("PATH", m_oldPath.c_str(), 1); }

    // The mail program's stand-in: it writes its arguments and ends with `ending` (a shell
    // command), by default with the exit status.
    void InstallCommand(int exitStatus, const char* interpreter = "/bin/sh",
                        const char* ending = nullptr)
    {
        // The name is appended without a separator, which relies on the folder's path ending with
        // a slash.
        const std::string script = m_bin.Path() + quorkit::MailCommand;
        // Each run rewrites the arguments file, so Arguments() shows the latest call. When an
        // ending is given, the exit status is ignored.
        const std::string body = "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '"
                                 + ArgumentsFile() + "'\n"
                                 + (ending ? ending : "exit " + std::to_string(exitStatus));
        // Writing the script again replaces the earlier one, so a test can change the behaviour
        // between sends. The execute permission set next is needed for it to be started as a
        // command.
        testsupport::WriteFile(script, std::string("#!") + interpreter + "\n" + body + "\n");
        ::chmod(script.c_str(), 0755);
    }
    std::string ArgumentsFile() const { return m_bin.Path() + "arguments.txt"; }
    std::string Arguments() const { return testsupport::ReadFile(ArgumentsFile()); }

    testsupport::TemporaryFolder m_bin;
    std::string m_oldPath;
};

TEST_F(Mail, HandsTheMailToTheMailProgram)
{
    InstallCommand(0);
    EXPECT_TRUE(SendMailMessage(true, "ivanov@example.ru", "Отчёт", "Добрый день"));
    // The command receives UTF-8, so the code page text of the call is converted for the
    // comparison.
    EXPECT_EQ(Arguments(), text::Cp1251ToUtf8("--utf8\n--subject\nОтчёт\n--body\nДобрый день\n"
                                              "mailto:ivanov@example.ru\n"));
    // With false and three nulls the command gets a default subject and text, both with a blank at
    // the end, and no mailto argument.
    EXPECT_TRUE(SendMailMessage(false, nullptr, nullptr, nullptr));
    EXPECT_EQ(Arguments(), "--utf8\n--subject\nQuestions \n--body\nHello, \n");
}

TEST_F(Mail, ARecipientCannotAddHeadersOrOptions)
{
    InstallCommand(0);
    // Characters with a meaning in a mailto address are percent-encoded, so the recipient stays
    // one address: ? becomes %3F, = becomes %3D, / becomes %2F and & becomes %26, while @ stays.
    EXPECT_TRUE(SendMailMessage(true, "a@b.ru?attach=/etc/shadow&cc=x@y", "s", "t"));
    EXPECT_NE(Arguments().find("mailto:a@b.ru%3Fattach%3D%2Fetc%2Fshadow%26cc%3Dx@y\n"),
              std::string::npos)
        << Arguments();
    // The mailto: prefix keeps leading dashes from being read as an option of the command.
    EXPECT_TRUE(SendMailMessage(true, "--attach=/etc/shadow", "s", "t"));
    EXPECT_NE(Arguments().find("mailto:--attach%3D%2Fetc%2Fshadow\n"), std::string::npos)
        << Arguments();
}

TEST_F(Mail, FailuresAreShownAndReported)
{
    testsupport::ModalDriver driver;
    // The returned check outlives this call and holds just the pointer, which is valid because the
    // texts passed in are string literals.
    const auto stopBox = [](const char* text) {
        return [text](const ui::MessageBoxRequest& request) {
            EXPECT_EQ(request.text, text);
            EXPECT_EQ(request.icon, ui::MessageIcon::Stop);
        };
    };
    // The four answers stand in the order in which the sends below fail, so a new failure case
    // needs its box at the same place in both lists.
    driver.AnswerMessageBox(IDOK, stopBox("Ошибка отправки почтового сообщения.\n"
                                          "Почтовая программа xdg-email завершилась с кодом 4."));
    driver.AnswerMessageBox(IDOK, stopBox("Ошибка отправки почтового сообщения.\n"
                                          "Почтовая программа xdg-email завершилась аварийно."));
    driver.AnswerMessageBox(IDOK, stopBox("Не удалось запустить почтовую программу xdg-email."));
    driver.AnswerMessageBox(IDOK, stopBox("Невозможно загрузить почтовую систему: не найдена "
                                          "программа xdg-email."));

    InstallCommand(4);   // the mail program could not do it
    EXPECT_FALSE(SendMailMessage(true, "ivanov@example.ru", "s", "t"));
    // In the script $$ is the shell's own process number, so it kills itself and ends by a signal,
    // without an exit status. The 0 passed here has no effect.
    InstallCommand(0, "/bin/sh", "kill -KILL $$");   // it crashed
    EXPECT_FALSE(SendMailMessage(true, "ivanov@example.ru", "s", "t"));
    // The script exists and is executable, but its interpreter does not, so the start itself
    // fails. That has to give a different message from a command that is not found.
    InstallCommand(0, "/nonexistent/interpreter");   // cannot be started
    EXPECT_FALSE(SendMailMessage(true, "ivanov@example.ru", "s", "t"));
    ::setenv("PATH", (m_bin.Path() + "nothing").c_str(), 1);   // not installed
    EXPECT_FALSE(SendMailMessage(true, "ivanov@example.ru", "s", "t"));
}

}
