// FILE and REPORT on disk: the target modes of Copy and Write, Exists and Include, an OEM
// round trip, SQL, ISQL and engine files, Rename and Remove, folder listings into a record
// set, the open, save and font dialogs, and the store sub-commands' kinds.
#include "ShellApp.h"

#include <except/CException.h>
#include <folders/Folders.h>
#include <interpreter/sException.h>
#include <interpreter/sFieldsManager.h>
#include <interpreter/sRuntimeHost.h>
#include <interpreter/sSqlManager.h>
#include <shell/sXFunction.h>
#include <testing/ModalDriver.h>
#include <testing/TestEnvironment.h>
#include <ui/QtText.h>

#include <QDir>
#include <QFileDialog>
#include <QFontDialog>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// Drives the FILE and REPORT commands with text as a script would write it, and checks the outcome
// on disk, in record sets, in the database or in dialogs. SetUp fetches the application's first
// connection and makes a working folder; Call then sends a command through that connection and
// returns its value. Put and Read go to the disk without the commands under test, so that a fault
// in a command cannot hide itself. Rows reads back the record sets that the listings fill.
class XFunctionFile : public ::testing::Test
{
protected:
    // The failed assertion on the connection keeps the test body from running, so the tests use
    // the pointer without checking it.
    void SetUp() override
    {
        app.DoInit_xFunction();
        connection = app.GetFirstConnect();
        ASSERT_NE(connection, nullptr);
        // The trailing slash matters: File only appends a name to this text. The folder is kept in
        // the program's own path form and goes through ToOsPath wherever the standard library is
        // called.
        folder = folders::FromOsPath(testsupport::ProcessFolder()) + "files/";
        std::filesystem::create_directories(folders::ToOsPath(folder));
    }

    // A call in the function-call state: its code and value.
    std::string Call(const char* family, const std::string& text, std::int32_t* code = nullptr)
    {
        // Passing code means that the caller deals with the answer itself, and nothing is checked
        // here. Without it any answer other than 0 fails the test, so even a comparison with an
        // empty value also proves that the call succeeded.
        std::string value;
        const std::int32_t answer = ShellApp::CallFunction(connection, family, text, value);
        if (code)
            *code = answer;
        else
            EXPECT_EQ(answer, 0) << text;
        return value;
    }
    std::string File(const std::string& name) { return folder + name; }
    std::string Read(const std::string& name)
    {
        return testsupport::ReadFile(folders::ToOsPath(File(name)));
    }
    void Put(const std::string& name, const std::string& bytes)
    {
        testsupport::WriteFile(folders::ToOsPath(File(name)), bytes);
    }
    // The first four fields of each record in the named list. A missing list is recorded as a
    // failure and gives no rows; ASSERT_NE cannot be used because the function returns a value.
    std::vector<std::vector<std::string>> Rows(const char* list)
    {
        std::vector<std::vector<std::string>> rows;
        sFieldsManager* fields = sRuntimeHost::findsFieldsManager(list);
        EXPECT_NE(fields, nullptr) << list;
        if (!fields)
            return rows;
        for (int i = 0; i < fields->GetRecordsCount(); ++i) {
            const sOneRecord* record = fields->GetRecord(i);
            rows.push_back({record->GetFldText(0), record->GetFldText(1), record->GetFldText(2),
                            record->GetFldText(3)});
        }
        return rows;
    }

    ShellApp app;
    // Obtained from app in SetUp and never deleted by the fixture.
    sSqlManager* connection = nullptr;
    std::string folder;
};

TEST_F(XFunctionFile, CopyAndWriteTakeTheTargetModesOfTheirFlags)
{
    struct Case
    {
        int flags;
        // Whether the target is there, holding XXXXXX, before the call.
        bool exists;
        const char* bytes;     // the count the call gives
        const char* content;   // the target afterwards; null: there is none
    };
    // Each mode runs with and without a target. Modes 2 and 3 both append, and differ only when
    // there is no target: 2 writes nothing, 3 creates the file. Mode 1 does not truncate, so three
    // bytes over XXXXXX leave the last three X in place.
    const Case cases[] = {
        {0, true, "3", "abc"},          // made anew
        {0, false, "3", "abc"},
        {1, true, "3", "abcXXX"},       // written from its start over what it holds
        {1, false, "3", "abc"},
        {2, true, "3", "XXXXXXabc"},    // at its end
        {2, false, "0", nullptr},       // which must exist
        {3, true, "3", "XXXXXXabc"},
        {3, false, "3", "abc"},
    };
    // Written once for all the Copy calls, which therefore rely on Copy leaving its source as it
    // was.
    Put("source.txt", "abc");
    for (const Case& c : cases) {
        for (const char* command : {"Write", "Copy"}) {
            SCOPED_TRACE(std::string(command) + " flags " + std::to_string(c.flags)
                         + (c.exists ? " over a file" : " without one"));
            // Each call leaves its result behind. Without the removal, mode 2 "without a file"
            // would find the target of the call before it and append to it. Removing a file that
            // is not there is no error.
            std::filesystem::remove(folders::ToOsPath(File("target.txt")));
            if (c.exists)
                Put("target.txt", "XXXXXX");
            // Write takes the text itself and Copy the path of a file holding the same text, so
            // one row of expectations serves both.
            const std::string what = std::string(command) == "Write" ? "abc" : File("source.txt");
            EXPECT_EQ(Call("FILE", std::string(command) + " '" + what + "', '" + File("target.txt")
                                       + "', " + std::to_string(c.flags)),
                      c.bytes);
            // A refused write must not leave an empty target behind either.
            if (c.content)
                EXPECT_EQ(Read("target.txt"), c.content);
            else
                EXPECT_FALSE(std::filesystem::exists(folders::ToOsPath(File("target.txt"))));
        }
    }
    // A source or a target that cannot be opened gives 0 bytes.
    EXPECT_EQ(Call("FILE", "Copy '" + File("none.txt") + "', '" + File("target.txt") + "'"), "0");
    // The folder "no" does not exist and is not created for the target. The failure shows only in
    // the count, as Call still requires the answer 0.
    EXPECT_EQ(Call("FILE", "Write 'abc', '" + File("no/folder.txt") + "'"), "0");
    // A name with "\" separators.
    std::string windows = File("win.txt");
    // Only the command gets the backslashes; the file is read back under its ordinary name, which
    // shows that both lead to the same place.
    std::replace(windows.begin(), windows.end(), '/', '\\');
    EXPECT_EQ(Call("FILE", "Write 'x', '" + windows + "'"), "1");
    EXPECT_EQ(Read("win.txt"), "x");
}

TEST_F(XFunctionFile, ExistsIncludeRenameAndRemove)
{
    Put("text.txt", "строка один\r\nстрока два");
    Put("empty.txt", "");
    EXPECT_EQ(Call("FILE", "Exists '" + File("text.txt") + "'"), "1");
    EXPECT_EQ(Call("FILE", "Exists '" + File("missing.txt") + "'"), "0");
    EXPECT_EQ(Call("FILE", "Include '" + File("text.txt") + "'"), "строка один\r\nстрока два");
    // An empty file gives 1 and a missing one 0, so a script can tell the two apart.
    EXPECT_EQ(Call("FILE", "Include '" + File("empty.txt") + "'"), "1");
    EXPECT_EQ(Call("FILE", "Include '" + File("missing.txt") + "'"), "0");
    // In the statement form Include still gives its text, through the return signal.
    std::string call = "Include '" + File("text.txt") + "'";
    // xFile is called directly here because the text arrives as an exception: code -99, with the
    // file's contents in the error string. It takes a writable buffer, hence the named string.
    try {
        sXFunction::xFile(connection, call.data(), nullptr, nullptr, sRuntimeHost::ValueCallback);
        ADD_FAILURE() << "no return signal";
    } catch (const sException& signal) {
        EXPECT_EQ(signal.m_code, -99);
        EXPECT_EQ(signal.m_strError, "строка один\r\nстрока два");
    }

    EXPECT_EQ(Call("FILE", "Rename '" + File("text.txt") + "', '" + File("renamed.txt") + "'"), "");
    EXPECT_EQ(Read("renamed.txt"), "строка один\r\nстрока два");
    EXPECT_EQ(Call("FILE", "Remove '" + File("renamed.txt") + "'"), "");
    EXPECT_FALSE(std::filesystem::exists(folders::ToOsPath(File("renamed.txt"))));
    std::string missing = "Remove '" + File("renamed.txt") + "'";
    // Unlike Exists and Include, which answer 0, Remove throws when the file is missing.
    EXPECT_THROW(sXFunction::xFile(connection, missing.data(), nullptr, nullptr,
                                   sRuntimeHost::ValueCallback),
                 CFileException);
}

TEST_F(XFunctionFile, CyrillicGoesToTheOemPageAndBack)
{
    Put("ansi.txt", "Привет, мир");
    // The value is the number of bytes: 6 letters, a comma, a space and 3 letters make 11, one
    // byte to a character in both code pages.
    EXPECT_EQ(Call("FILE", "AnsiToOem '" + File("ansi.txt") + "', '" + File("oem.txt") + "'"), "11");
    const std::string oem = Read("oem.txt");
    // Fatal on a wrong size, since the next check reads the first byte.
    ASSERT_EQ(oem.size(), 11u);
    EXPECT_EQ(static_cast<unsigned char>(oem[0]), 0x8F);   // "П" of code page 866
    EXPECT_EQ(Read("ansi.txt"), "Привет, мир");
    // Without a target the file itself is converted.
    EXPECT_EQ(Call("FILE", "OemToANSI '" + File("oem.txt") + "'"), "11");
    EXPECT_EQ(Read("oem.txt"), "Привет, мир");
    std::string missing = "OemToANSI '" + File("missing.txt") + "'";
    EXPECT_THROW(sXFunction::xFile(connection, missing.data(), nullptr, nullptr,
                                   sRuntimeHost::ValueCallback),
                 CFileException);
}

TEST_F(XFunctionFile, ScriptSqlAndEngineFilesRun)
{
    // Clears away a table left by a run that stopped before its own clean-up.
    ShellApp::Outside("DROP TABLE IF EXISTS dbo.file_rows");
    // GO separates the batches, and the last one has none after it. The count of 2 shows that it
    // runs all the same.
    Put("direct.sql", "CREATE TABLE dbo.file_rows (n int)\r\nGO\r\nINSERT INTO dbo.file_rows "
                      "VALUES (1)\r\nGO\r\nINSERT INTO dbo.file_rows VALUES (2)\r\n");
    // Handing over the code switches off the check in Call; these runs are judged by the rows they
    // leave in the table.
    std::int32_t code = 0;
    Call("FILE", "ISQL '" + File("direct.sql") + "'", &code);
    EXPECT_EQ(ShellApp::OutsideValue("SELECT count(*) FROM dbo.file_rows"), "2");
    Put("script.sql", "INSERT INTO dbo.file_rows VALUES (3)");
    Call("FILE", "SQL '" + File("script.sql") + "'", &code);
    // 1 and 2 from the first file plus 3 from this one.
    EXPECT_EQ(ShellApp::OutsideValue("SELECT sum(n) FROM dbo.file_rows"), "6");
    // With a variable the text is kept, not run.
    EXPECT_EQ(Call("FILE", "SQL '" + File("script.sql") + "', keep"), "");
    EXPECT_STREQ(app.GetText("keep", nullptr), "INSERT INTO dbo.file_rows VALUES (3)");
    // Still 6; a second run of the script would have made it 9.
    EXPECT_EQ(ShellApp::OutsideValue("SELECT sum(n) FROM dbo.file_rows"), "6");
    Put("sum.js", "20 + 22");
    EXPECT_EQ(Call("FILE", "J '" + File("sum.js") + "'"), "42");
    std::string missing = "SQL '" + File("missing.sql") + "'";
    EXPECT_THROW(sXFunction::xFile(connection, missing.data(), nullptr, nullptr,
                                   sRuntimeHost::ValueCallback),
                 CFileException);
    ShellApp::Outside("DROP TABLE dbo.file_rows");
}

TEST_F(XFunctionFile, APatternListsTheFolderIntoItsRecordSet)
{
    Put("a.txt", "");
    Put("B.TXT", "");
    Put("Ёлка.txt", "");
    Put("c.doc", "");
    Put("noext", "");
    EXPECT_EQ(Call("FILE", "DlgOpen '" + File("*.txt") + "'"), "3");
    // Matching ignores case, yet each name keeps its own. The fields are full path, name, name
    // without extension, and extension without the dot. "B" comes before "a" as in character code
    // order; an order that ignored case would put a.txt first.
    EXPECT_EQ(Rows("@dir"), (std::vector<std::vector<std::string>>{
                                {File("B.TXT"), "B.TXT", "B", "TXT"},
                                {File("a.txt"), "a.txt", "a", "txt"},
                                {File("Ёлка.txt"), "Ёлка.txt", "Ёлка", "txt"}}));
    // "ё" matches "Ё" as the code page's rules say; a list of its own name.
    EXPECT_EQ(Call("FILE", "DlgOpen '" + File("ёл?а.*") + "', , , , , @tree"), "1");
    // The sixth argument names the list. In the pattern "?" stands for the one letter "к".
    EXPECT_EQ(Rows("@tree").size(), 1u);
    EXPECT_EQ(Call("FILE", "DlgOpen '" + File("no*") + "'"), "1");
    // The new listing replaces the three earlier rows, and a name without a dot has an empty
    // extension.
    EXPECT_EQ(Rows("@dir"), (std::vector<std::vector<std::string>>{
                                {File("noext"), "noext", "noext", ""}}));
    std::filesystem::create_directories(folders::ToOsPath(File("empty")));
    EXPECT_EQ(Call("FILE", "DlgOpen '" + File("empty/*.*") + "'"), "0");
    // A listing that finds nothing still empties the list rather than keeping the old row; Rows
    // would fail if the list were gone.
    EXPECT_TRUE(Rows("@dir").empty());
}

TEST_F(XFunctionFile, TheDialogsGiveWhatTheUserChose)
{
    // The pictures saved below need the folder to exist.
    QDir().mkpath(QStringLiteral(QUOR_TEST_PICTURES));
    Put("one.txt", "1");
    Put("two.txt", "2");
    testsupport::ModalDriver driver;
    driver.HandleDialog<QFileDialog>([&](QFileDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral(u"Открыть отчёт"));
        // The filter argument holds pairs of label and pattern split by "|" and closed by "||".
        // The pattern *.* is expected to reach Qt as a plain *.
        EXPECT_EQ(dialog.nameFilters(),
                  (QStringList{QStringLiteral("Text (*.txt)"),
                               QStringLiteral("All Files (*.*) (*)")}));
        EXPECT_EQ(dialog.fileMode(), QFileDialog::ExistingFile);
        EXPECT_TRUE(dialog.grab().save(QStringLiteral(QUOR_TEST_PICTURES "/file-open.png")));
        testsupport::ChooseInFileDialog(dialog, File("one.txt"));
    });
    // With the first argument left out, DlgOpen shows a dialog instead of listing a folder.
    EXPECT_EQ(Call("FILE", "DlgOpen , '" + File("one.txt") + "', 0x1000, "
                           "'Text|*.txt|All Files (*.*)|*.*||', 'Открыть отчёт'"),
              File("one.txt"));

    // Several files in the statement form: each a row of the list, the last the result.
    driver.HandleDialog<QFileDialog>([&](QFileDialog& dialog) {
        // The 0x200 in the third argument is what lets the dialog take several files.
        EXPECT_EQ(dialog.fileMode(), QFileDialog::ExistingFiles);
        dialog.setDirectory(ui::ToQString(folder));
        auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->setText(QStringLiteral("\"one.txt\" \"two.txt\""));
        // accept is protected in QFileDialog but public in QDialog. The call is virtual, so the
        // file dialog's own version still runs.
        static_cast<QDialog&>(dialog).accept();
    });
    std::string call = "DlgOpen , , 0x200, , , @chosen";
    sXFunction::xFile(connection, call.data(), nullptr, nullptr, sRuntimeHost::ValueCallback);
    EXPECT_EQ(Rows("@chosen").size(), 2u);

    // Save: the default extension; Cancel leaves the result empty.
    driver.HandleDialog<QFileDialog>([&](QFileDialog& dialog) {
        EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptSave);
        EXPECT_EQ(dialog.defaultSuffix(), QStringLiteral("csv"));
        // The name is chosen without an extension; the csv given to DlgSave completes it to
        // saved.csv.
        testsupport::ChooseInFileDialog(dialog, File("saved"));
    });
    EXPECT_EQ(Call("FILE", "DlgSave csv"), File("saved.csv"));
    driver.HandleDialog<QFileDialog>([](QFileDialog& dialog) { dialog.reject(); });
    EXPECT_EQ(Call("FILE", "DlgSave csv"), "");

    driver.HandleDialog<QFontDialog>([](QFontDialog& dialog) {
        QFont font(QStringLiteral("DejaVu Sans"), 14);
        font.setBold(true);
        dialog.setCurrentFont(font);
        EXPECT_TRUE(dialog.grab().save(QStringLiteral(QUOR_TEST_PICTURES "/file-font.png")));
        dialog.accept();
    });
    EXPECT_EQ(Call("FILE", "DlgFont 0, style, size"), "DejaVu Sans");
    // The variable was named in lower case in the command, so this also shows that names of
    // variables ignore case.
    EXPECT_STREQ(app.GetText("STYLE", nullptr), "Bold");
    EXPECT_STREQ(app.GetText("size", nullptr), "14");
}

TEST_F(XFunctionFile, StoreCommandsTakeTheirKindByName)
{
    const std::pair<const char*, int> kinds[] = {
        {"Picture", 1}, {"picture", 1}, {"REPORT", 2}, {"Doc", 3}, {"Customize", 6},
        {"", 4}, {"other", 4}};
    // The second argument is the kind for a name that is empty or unknown, and a known name
    // overrides it whatever its case.
    for (const auto& [name, kind] : kinds)
        EXPECT_EQ(sXFunction::FileStoreKindOf(name, 4), kind) << name;
    EXPECT_EQ(sXFunction::FileStoreKindOf("", 2), 2);
    // Kind 6 needs its table.
    std::int32_t code = 0;
    // The code is taken because a refusal is expected: 256 instead of the 0 that Call would
    // otherwise demand.
    Call("FILE", "Open name, Customize", &code);
    EXPECT_EQ(code, 256);
    Call("REPORT", "Unload '" + folder + "', , 0, Customize", &code);
    EXPECT_EQ(code, 256);
}

}
