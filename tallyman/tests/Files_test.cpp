// The file built-ins: files in their encodings and the text mode, the slots, copies and
// moves that never replace a file unasked, the status of a file and the file dialogs.
#include "BuiltinTests.h"

#include "FileSlots.h"

#include <quorstores/RookUserPath.h>

#include <folders/Folders.h>
#include <testing/ModalDriver.h>
#include <ui/QtText.h>

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <unistd.h>

namespace {

using namespace ztest;

// Files written in each encoding read back equal; text mode keeps CR LF on disk.
TEST_F(Builtins, FilesInTheirEncodings)
{
    // The program writes the same two lines in each case, so the rows differ only in the bytes the
    // mode leaves on disk. The "wb" row keeps a bare LF. The "uw" row starts with three bytes that
    // the "Uw" row lacks, and the two are equal after that.
    const struct
    {
        const char* mode;
        const char* bytes;   // the file's bytes
    } cases[] = {
        {"w", "Ёжик 1\r\nстрока\r\n"},
        {"wb", "Ёжик 1\nстрока\n"},
        {"dw", "\xF0\xa6\xa8\xaa 1\r\n\xe1\xe2\xe0\xae\xaa\xa0\r\n"},
        {"uw", "\xEF\xBB\xBF\xD0\x81\xD0\xB6\xD0\xB8\xD0\xBA 1\r\n"
               "\xD1\x81\xD1\x82\xD1\x80\xD0\xBE\xD0\xBA\xD0\xB0\r\n"},
        {"Uw", "\xD0\x81\xD0\xB6\xD0\xB8\xD0\xBA 1\r\n"
               "\xD1\x81\xD1\x82\xD1\x80\xD0\xBE\xD0\xBA\xD0\xB0\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        ZTestHost host;
        // The same file name serves all the modes, so opening for writing must empty what the case
        // before it left; the byte comparison below would catch a remainder.
        const std::string name = Quoted(Path("f.txt"));
        // The write letters are cut off and read letters put in their place, keeping an encoding
        // prefix: "wb" loses two characters and becomes "rb", "dw" loses one and becomes "dr", "w"
        // becomes "r". For "w" the test of c.mode[1] reads the terminating null, which is still
        // inside the literal.
        const std::string readMode = std::string(c.mode, std::strlen(c.mode) - (c.mode[1] == 'b'
                                                                                    ? 2 : 1))
                                     + (c.mode[1] == 'b' ? "rb" : "r");
        // The count 7 given to fwrite_str takes the six letters of the word and the line break, so
        // the tail after it must not reach the file. The third fget stands at the end of the file
        // and must give 0.
        const ProgramRun run = RunProgram(
            host, "{ number h, n1, n2; string a[20], b[20];\n"
                  "  h = fopen(" + name + ", \"" + c.mode + "\");\n"
                  "  fput(h, \"%s %d\\n\", \"Ёжик\", 1); fwrite_str(h, \"строка\\nхвост\", 7);\n"
                  "  fclose(h);\n"
                  "  h = fopen(" + name + ", \"" + readMode + "\");\n"
                  "  n1 = fget(h, a, 20); n2 = fget(h, b, 20);\n"
                  "  put(\"[%s][%s] %d %d %d\", a, b, n1, n2, fget(h, b, 20)); fclose(h);"
                  "  return h; }");
        // The program returns the handle of the second fopen. Slot numbers start at 0, so 0 means
        // that the first fclose gave the slot back.
        EXPECT_EQ(run.value, 0);
        EXPECT_EQ(Bytes("f.txt"), c.bytes);
        // Both lengths are 7 because fget counts the line break, as in four letters, a blank, a
        // digit and the break. The text stored in the string comes without it, and in text mode CR
        // LF counts as one character.
        ExpectShown(run.output, {"[Ёжик 1][строка] 7 7 0"});
    }
}

// The first argument after the handle picks how a number is stored. The test writes one value of
// each kind, reads them back in the same order and then checks characters of UTF-8 files, where
// one value can take several bytes.
TEST_F(Builtins, NumbersAndCharactersInFiles)
{
    ZTestHost host;
    const std::string name = Quoted(Path("n.bin"));
    ProgramRun run = RunProgram(
        host, "{ number h, x, r; h = fopen(" + name + ", \"wb\");\n"
              "  r = fwrite_num(h, 1, -2.9) + fwrite_num(h, 2, 258) + fwrite_num(h, 4, -1)\n"
              "    + fwrite_num(h, 14, 1.5) + fwrite_num(h, 18, 0.1) + fwrite_num(h, 21, 199)\n"
              "    + fwrite_num(h, 3, 1);\n"
              "  fclose(h); h = fopen(" + name + ", \"rb\");\n"
              "  fread_num(h, 1, x); put(\"%d\", x); fread_num(h, 2, x); put(\"%d\", x);\n"
              "  fread_num(h, 4, x); put(\"%d\", x); fread_num(h, 14, x); put(\"%d\", x);\n"
              "  fread_num(h, 18, x); put(\"%d\", x); fread_num(h, 21, x); put(\"%d\", x);\n"
              "  put(\"%d %d\", fread_num(h, 1, x), fread_num(h, 5, x)); fclose(h);\n"
              "  return r; }");
    // Six writes give 1 each and the unknown kind 3 gives -1, so the sum is 6 - 1 = 5.
    EXPECT_EQ(run.value, 5);
    // The fraction of -2.9 is cut off, not rounded, which leaves -2. The last pair tells two
    // failures apart: 0 is the end of the file, -1 is a kind that does not exist.
    ExpectShown(run.output, {"-2\n258\n-1\n1.5\n0.1\n199\n0 -1"});
    // The sizes follow the order of the writes: kinds 1, 2 and 4 take that many bytes, 14 takes
    // four, 18 takes eight and 21 takes one. The refused kind 3 adds nothing to the 20 bytes.
    EXPECT_EQ(Bytes("n.bin").size(), 1u + 2 + 4 + 4 + 8 + 1);
    // A character of UTF-8 files is its code in code page 1251: the euro sign takes three
    // bytes there.
    testsupport::WriteFile(folders::ToOsPath(Path("u.txt")), "A\xD0\x96\xE2\x82\xAC!");
    run = RunProgram(host, "{ number h, x, y, z, w; h = fopen(" + Quoted(Path("u.txt"))
                           + ", \"ur\");\n"
                           "  fread_num(h, 21, x); fread_num(h, 21, y); fread_num(h, 21, z);"
                           " fread_num(h, 21, w);\n"
                           "  fclose(h); put(\"%d %d %d %d\", x, y, z, w); h = fopen("
                           + Quoted(Path("u2.txt"))
                           + ", \"Uw\"); x = fwrite_num(h, 21, 136) + fwrite_num(h, 21, 198);"
                           " fclose(h); return x; }");
    ExpectShown(run.output, {"65 198 136 33"});
    // For characters of a UTF-8 file the result counts bytes, not values: 3 for the euro sign and
    // 2 for the Cyrillic letter.
    EXPECT_EQ(run.value, 5);
    EXPECT_EQ(Bytes("u2.txt"), "\xE2\x82\xAC\xD0\x96");
}

// The string is filled with x first, so that the output shows whether a read ends the text with a
// terminator or only overwrites the characters it got.
TEST_F(Builtins, StringsReadFromFiles)
{
    ZTestHost host;
    testsupport::WriteFile(folders::ToOsPath(Path("s.txt")), "abcdefghij\r\nkl");
    const std::string name = Quoted(Path("s.txt"));
    const ProgramRun run = RunProgram(
        host, "{ number h, n; string s[15]; s = \"xxxxxxxxxxxxxxx\"; h = fopen(" + name
                  + ", \"rb\");\n"
                    "  n = fread_str(h, 22, s, 3); put(\"%d [%s]\", n, s);\n"
                    "  n = fread_str(h, 23, s, 4); put(\"%d [%s]\", n, s);\n"
                    "  n = fread_str(h, 23, s, 40); put(\"%d [%s]\", n, s);\n"
                    "  n = fread_str(h, 23, s, 4); put(\"%d [%s]\", n, s);\n"
                    "  put(\"%d\", fread_str(h, 7, s, 1)); put(\"[%s]\", s); fclose(h);\n"
                    "  return fread_str(h, 22, s, 1); }");
    EXPECT_EQ(run.value, -1);
    // Kind 22 replaces three characters and leaves the twelve x after them, while kind 23 ends the
    // text after what it read. The request for 40 is reported and shortened, then gets the 7 bytes
    // that remain of 14. A read at the end gives 0 and keeps the string, but the unknown kind 7
    // gives -1 and empties it.
    ExpectShown(run.output, {"3 [abcxxxxxxxxxxxx]", "4 [defg]",
                             "Мала размерность строки в функции fread_str(0, 23, назнач, 40)",
                             "7 [hij\r\nkl]", "0 [hij\r\nkl]", "-1", "[]"});
}

// The file slots: 15 at most; a bad mode takes none; a line longer than asked is read in
// pieces; a destination too small is reported and the read shortened.
TEST_F(Builtins, FileSlots)
{
    ZTestHost host;
    testsupport::WriteFile(folders::ToOsPath(Path("l.txt")), "0123456789\n");
    const std::string name = Quoted(Path("l.txt"));
    // The sixteenth fopen finds no slot and gives -1. After h[3] is closed, the bad mode "x" gives
    // -1 and the next good fopen takes slot 3 again. The array still holds the number 3 there, so
    // the closing loop over 15 handles closes the reopened file too.
    const ProgramRun run = RunProgram(
        host, "{ number h[16], i, r; string s[7], n[300]; i = 0;\n"
              "  while (i < 16) { h[i] = fopen(" + name + ", \"r\"); i = i + 1; }\n"
              "  r = h[15]; fclose(h[3]); r = r * 100 + fopen(" + name + ", \"x\") * 10;\n"
              "  r = r + fopen(" + name + ", \"r\");\n"
              "  put(\"%d [%s]\", fget(h[0], s, 5), s); put(\"%d [%s]\", fget(h[0], s, 50), s);\n"
              "  Z_filename(h[1], n); put(\"%s\", n);\n"
              "  i = 0; while (i < 15) { fclose(h[i]); i = i + 1; }\n"
              "  return r * 10 + fclose(15) + fget(0, s, 5) + Z_filename(0, n); }");
    // Here r is -1 * 100 - 1 * 10 + 3 = -107. It is multiplied by ten, and the three calls on
    // slots that are not open add -1 each, which makes -1073.
    EXPECT_EQ(run.value, (-100 - 10 + 3) * 10 - 3);
    // The size given to fget includes the terminator, so 5 reads four characters. The request for
    // 50 is cut to the 7 declared for s and gives six. The warning comes first because fget runs
    // while the arguments of put are still being worked out.
    ExpectShown(run.output, {"4 [0123]", "Мала размерность строки в функции fget(0, назнач, 50)",
                             "6 [456789]", Path("l.txt")});
    // Slots belong to the process, not to a machine, so one left open here would shift the handle
    // numbers other tests expect.
    for (int i = 0; i < zfiles::SlotCount; ++i)
        EXPECT_FALSE(zfiles::InUse(i));
}

// Copies and moves never replace a file unasked: a move onto an existing file fails and
// keeps both.
TEST_F(Builtins, CopiesMovesAndDeletes)
{
    ZTestHost host;
    testsupport::WriteFile(folders::ToOsPath(Path("a.txt")), "первый");
    testsupport::WriteFile(folders::ToOsPath(Path("b.txt")), "второй");
    const std::string a = Quoted(Path("a.txt"));
    const std::string b = Quoted(Path("b.txt"));
    const std::string c = Quoted(Path("c.txt"));
    // Each call fills one decimal digit of the result, 0 for success and 1 for failure, so a wrong
    // digit names the call that misbehaved.
    ProgramRun run = RunProgram(
        host, "{ return MoveFile(" + a + ", " + b + ") * 1000 + CopyFile(" + a + ", " + b
                  + ", 1) * 100 + client_CopyFile(" + a + ", " + b + ", 0) * 10"
                  + " + client_MoveFile(" + a + ", " + b + "); }");
    // client_CopyFile refuses the existing target although its last argument is 0, whereas
    // CopyFile with 0 replaces it in the next run. The two flags must not be treated alike.
    EXPECT_EQ(run.value, 1111);
    EXPECT_EQ(Bytes("a.txt"), "первый");
    EXPECT_EQ(Bytes("b.txt"), "второй");
    run = RunProgram(host, "{ return CopyFile(" + a + ", " + b + ", 0) * 1000 + MoveFile(" + a
                           + ", " + c + ") * 100 + DeleteFile(" + c + ") * 10 + DeleteFile("
                           + c + "); }");
    // Only the last digit is set: the second DeleteFile finds that c.txt is already gone.
    EXPECT_EQ(run.value, 1);
    EXPECT_EQ(Bytes("b.txt"), "первый");
    EXPECT_FALSE(testsupport::FileExists(folders::ToOsPath(Path("a.txt"))));
    EXPECT_FALSE(testsupport::FileExists(folders::ToOsPath(Path("c.txt"))));
    // The sum is worked out from left to right, so the first term has created c.txt before the
    // later ones use it.
    run = RunProgram(host, "{ return client_CopyFile(" + b + ", " + c + ", 0) * 10"
                           " + SaveFileToClient(" + b + ", " + c + ") + LoadFileFromClient("
                           + Quoted(Path("d.txt")) + ", " + c + ") * 100 + SaveFileToClient("
                           + c + ", " + Quoted(Path("C.TXT")) + ") * 1000; }");
    // LoadFileFromClient reports success with 1, the reverse of CopyFile, and takes the target as
    // its first argument; d.txt proves that the copy was made.
    EXPECT_EQ(run.value, 100);
    EXPECT_EQ(Bytes("d.txt"), "первый");
    run = RunProgram(host, "{ return CopyFile(" + b + ", " + Quoted(Path("missing/e.txt"))
                           + ", 0); }");
    EXPECT_EQ(run.value, 1) << "no target folder";
}

TEST_F(Builtins, FileStatus)
{
    const std::string documents = GetRookUserPath(false);
    // A leading > in a program's file name stands for this documents folder, which is why the file
    // is put there and not in the test's own folder.
    testsupport::WriteFile(folders::ToOsPath(documents + "/есть.txt"), "12345");
    ZTestHost host;
    const ProgramRun run = RunProgram(
        host, "{ number n, r; string t[30]; n = 7; t = \"x\";\n"
              "  r = FileExists(\">есть.txt\", n, t) * 10 + client_FileExists(\">нет.txt\");\n"
              "  put(\"%d [%s]\", n, t); r = r * 10 + FileExists(\">нет.txt\", n, t);\n"
              "  put(\"%d [%s]\", n, t);\n"
              "  return r * 10 + FileExists(); }");
    // The digits are 1 for the file that exists, 0 and 0 for the missing one, and 0 for the call
    // without arguments.
    EXPECT_EQ(run.value, 1000);
    // The program presets n to 7 and t to "x", so "0 []" shows that a missing file clears both
    // variables and does not leave them as they were.
    ExpectShown(run.output, {"5 [", "0 []",
                             "Неверное количество аргументов при вызове функции FileExists(...)"});
    // The 3 skips "5 [" itself. The time changes from run to run, so only the length and two
    // separators of the stamp are checked.
    const std::string stamp = run.output.substr(run.output.find("5 [") + 3, 19);
    EXPECT_EQ(stamp.size(), 19u);
    EXPECT_EQ(stamp[2], '/');
    EXPECT_EQ(stamp[13], ':');
}

// The open dialog is the framework's own (not the desktop's), on the current folder, with
// the program's filter; a cancelled dialog empties the text.
TEST_F(Builtins, FileDialogs)
{
    testsupport::WriteFile(folders::ToOsPath(Path("a.txt")), "a");
    testsupport::WriteFile(folders::ToOsPath(Path("b.dat")), "b");
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    // The current folder belongs to the whole process. It is remembered above and set back on the
    // last line, or later tests would run in this test's folder.
    ASSERT_EQ(chdir(folders::ToOsPath(m_folder.Path()).c_str()), 0);
    {
        ZTestHost host;
        testsupport::ModalDriver driver;
        driver.HandleDialog<QFileDialog>([this](QFileDialog& dialog) {
            EXPECT_TRUE(dialog.testOption(QFileDialog::DontUseNativeDialog));
            EXPECT_EQ(dialog.fileMode(), QFileDialog::ExistingFile);
            // The program passes "*.txt  " with two blanks at its end; they must not get into the
            // filter.
            EXPECT_EQ(dialog.nameFilters(), QStringList{QStringLiteral("*.txt (*.txt)")});
            dialog.resize(640, 400);
            // Twenty waits of 50 ms give the dialog about a second to list the folder, which Qt
            // reads in the background, before the picture is taken.
            for (int i = 0; i < 20; ++i) {
                QTest::qWait(50);
                QCoreApplication::processEvents();
            }
            // Saving a picture does not create folders, so the target must exist first.
            ASSERT_TRUE(QDir().mkpath(QStringLiteral(QUOR_TEST_PICTURES)));
            EXPECT_TRUE(
                dialog.grab().save(QStringLiteral(QUOR_TEST_PICTURES "/z-open-file-dialog.png")));
            // This is the object name of the input line inside Qt's own dialog, so the lookup
            // depends on the native dialog being off.
            auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(name, nullptr);
            name->setText(QStringLiteral("a.txt"));
            dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Open)->click();
        });
        const ProgramRun run
            = RunProgram(host, "{ string s[100]; number r; s = \"*.txt  \";"
                               " r = GetOpenFileName(s); put(\"%s\", s); return r; }");
        EXPECT_EQ(run.value, 0);
        // The bare name typed into the dialog comes back as a full path.
        ExpectShown(run.output, {Path("a.txt")});
    }
    {
        ZTestHost host;
        testsupport::ModalDriver driver;
        driver.HandleDialog<QFileDialog>([](QFileDialog& dialog) {
            EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptSave);
            // The preset text is not a file pattern, so the dialog falls back to the filter for
            // all files.
            EXPECT_EQ(dialog.nameFilters(), QStringList{QStringLiteral("All Files(*.*) (*)")});
            dialog.reject();
        });
        const ProgramRun run
            = RunProgram(host, "{ string s[100]; s = \"любой\"; number r;"
                               " r = GetSaveFileName(s); return r * 10 + strlen(s); }");
        // A cancelled dialog returns 1 and leaves an empty string: 1 * 10 + 0.
        EXPECT_EQ(run.value, 10);
    }
    ZTestHost host;
    const ProgramRun run = RunProgram(host, "{ string s[300], t[4]; GetCurDir(s); put(\"%s\", s);"
                                            " client_GetCurDir(t); put(\"%s\", t); return 0; }");
    std::string folder = m_folder.Path();
    // Path() ends with a separator, which GetCurDir does not give.
    folder.pop_back();
    // The string t is far too short for the path and must receive only its first seven bytes, with
    // no overrun.
    ExpectShown(run.output, {folder + "\n", folder.substr(0, 7) + "\n"});
    ASSERT_EQ(chdir(previous), 0);
}

}
