// Built-ins that act on the machine and the library-wide stores: runs and compilations of
// other programs, program arguments, SQL text filling, parameter numbers, numbered arrays
// and the two growable memories.
#include "ZTestHost.h"

#include <gtest/gtest.h>

namespace {

// Runs the program and expects its errors to be none, its result and, in order, the texts
// it shows.
void ExpectRun(ZTestHost& host, const char* source, double value,
               const std::vector<std::string>& shown)
{
    const ZTestHost::Result result = host.Run(source);
    // A failed ASSERT leaves just this helper, so the test that called it runs on; checks after
    // ExpectRun must not rely on the program having compiled.
    ASSERT_TRUE(result.errors.empty()) << result.errors.front();
    EXPECT_EQ(result.value, value);
    // The search for a text starts where the one before it ended, so order counts and repeated
    // values such as "0" need separate places in the output. Output between the texts is let
    // through, and an empty list checks no output at all.
    std::size_t at = 0;
    for (const std::string& text : shown) {
        const std::size_t found = result.output.find(text, at);
        EXPECT_NE(found, std::string::npos) << "\"" << text << "\" in\n" << result.output;
        // A text that isn't found leaves the position alone, so the texts after it are still
        // looked for from the last match.
        if (found != std::string::npos)
            at = found + text.size();
    }
}

// Arguments are evaluated before put writes, so a child's own output comes ahead of the value it
// returned. The last line of the program gives 1, which means zexec and zexecs without arguments
// return 0.
TEST(MachineBuiltins, ProgramsRunInChildMachines)
{
    ZTestHost host;
    // ParamStr counts from 0, so index 1 is "longer-than-it-holds". The string s[4] takes 7
    // characters of it, "longer-", and the child returns its 2 arguments as the value of zexec.
    ASSERT_TRUE(host.AddModule("child", "{ string s[4]; number r; r = ParamStr(1, s);\n"
                                        "  put(\"[%s] %d\", s, r); return ParamCount(); }")
                    .empty());
    // This one is stored as source text and started with zexecc, whose second argument does not
    // reach the program: ParamStr(0) gives "third", not "unused".
    host.AddSource("fromSource", "{ string s[10]; ParamStr(0, s); put(\"source %s\", s);\n"
                                 "  return 40; }");
    ExpectRun(host,
              "{ put(\"%d\", zexec(\"child\", \"a\", \"longer-than-it-holds\"));\n"
              "  put(\"%d\", zexecc(\"fromSource\", \"unused\", \"third\"));\n"
              "  put(\"%d\", zexecs(\"{ return ParamCount() + 100; }\", \"x\", \"y\"));\n"
              "  put(\"%d\", zexec(\"nowhere\"));\n"
              "  return zexec() + zexecs() + 1; }",
              1, {"[longer-] 1", "2", "source third", "40", "102", "z: отсутствует скрипт nowhere",
                  "0"});
}

// The host hears of every machine that starts and ends, with the depth it runs at: the
// started program's machine runs one deeper than the one that starts it.
TEST(MachineBuiltins, MachinesTellTheHostTheirDepth)
{
    ZTestHost host;
    // The innermost program sits in a string within a string, so its quotes are escaped twice. It
    // returns 3, the middle one adds 1 and the outer one 1 more, giving 5.
    ExpectRun(host, "{ return zexecs(\"{ return zexecs(\\\"{ return 3; }\\\") + 1; }\") + 1; }", 5,
              {});
    // Machines end in the reverse order of their start, and the depth is back at 0 once the outer
    // one has gone.
    EXPECT_EQ(host.m_machineEvents, "+1+2+3-3-2-1");
    EXPECT_EQ(host.m_machineDepth, 0);
}

TEST(MachineBuiltins, ProgramArgumentsOutsideTheListLeaveTheDestination)
{
    ZTestHost host;
    // The program is started without arguments, so index 0 is already past the end and -1 is
    // before the start. Both calls return 0 and s keeps its text.
    ExpectRun(host,
              "{ string s[10]; number r; s = \"keep\"; r = ParamStr(0, s) + ParamStr(-1, s);\n"
              "  put(\"%s %d\", s, r); return ParamCount(); }",
              0, {"keep 0"});
}

TEST(MachineBuiltins, CompilationsIntoTheStore)
{
    ZTestHost host;
    host.AddSource("good", "{ return 3; }");
    host.AddSource("bad", "{ return ; }");
    // The weights keep the results apart: 0 for "good", 1 for "bad" and 0 for the copy add up to 0
    // * 100 + 1 * 10 + 0 = 10. The call without arguments adds 0 as well.
    ExpectRun(host,
              "{ return zcompile(\"good\", 1, 99) * 100 + zcompile(\"bad\") * 10\n"
              "    + zcompileDB(\"good\", \"copy\", 5) + zcompile(); }",
              10, {});
    // Three entries for four calls: zcompile() without a name never reaches the host, while the
    // failing "bad" does.
    ASSERT_EQ(host.m_compilations.size(), 3u);
    EXPECT_EQ(host.m_compilations[0].target, "good");
    // The call with the numbers 1 and 99 arrives with flags 3 and the one with a name alone with
    // 2, whereas zcompileDB below hands its 5 on unchanged.
    EXPECT_EQ(host.m_compilations[0].flags, 3);
    EXPECT_EQ(host.m_compilations[1].flags, 2);
    EXPECT_EQ(host.m_compilations[2].source, "good");
    EXPECT_EQ(host.m_compilations[2].target, "copy");
    EXPECT_EQ(host.m_compilations[2].flags, 5);
    EXPECT_EQ(host.m_compiled.count("copy"), 1u);
}

TEST(MachineBuiltins, MachineStateAndPlatform)
{
    ZTestHost host;
    // The figures differ from run to run, so just the labels are looked for; the leading line
    // breaks check that the later ones begin a line of their own.
    ExpectRun(host, "{ VMstate(); return Z_платформа(); }", 2,
              {"длина программы: ", "\nадрес: ", "\nуказатель стека: ", "\nсвободной памяти: "});
}

// Values written into a statement text in place: strings as SQL literals, plain strings
// after a blank, numbers in 16 characters.
TEST(MachineBuiltins, SqlTextFilling)
{
    ZTestHost host;
    // Filling overwrites characters and neither moves the rest nor ends the text. At position 5
    // the literal 'O''Brien' takes 10 characters, so the old text goes on with the digit of
    // position 15. At position 2 the blank and O'Brien take 8 and it goes on at 10; the number at
    // 0 is padded to 16 and it goes on at 16. Position 10 lies outside the 9 characters of small,
    // so the call reports it and changes nothing.
    ExpectRun(host,
              "{ string t[40], v[10], small[10]; v = \"O'Brien\";\n"
              "  t = \"0123456789012345678901234567890123456\"; strmem(t, v, 5);\n"
              "  put(\"[%s]\", t);\n"
              "  t = \"0123456789012345678901234567890123456\"; strmem2(t, v, 2);\n"
              "  put(\"[%s]\", t);\n"
              "  t = \"0123456789012345678901234567890123456\"; nummem(3.5, t, 0);\n"
              "  put(\"[%s]\", t);\n"
              "  small = \"012345678\"; strmem(small, v, 10); put(\"[%s]\", small);\n"
              "  return 0; }",
              0,
              {"[01234'O''Brien'5678901234567890123456]",
               "[01 O'Brien012345678901234567890123456]",
               "[3.5             678901234567890123456]", "позиция 10 вне строки SQL оператора",
               "[012345678]"});
}

TEST(MachineBuiltins, ParameterNumbersAreSharedWithStartedPrograms)
{
    ZTestHost host;
    // The started program reads 1 + 2 * 10 + 3 * 100 = 321 and adds 7 * 1000 from b[20]. That cell
    // keeps its 7, so reading the parameters fills no more than the first 20 cells, and b[19] is 0
    // because just three were set.
    ExpectRun(host,
              "{ number a[3] = {1, 2, 3}; SetГлобПараметры(a);\n"
              "  return zexecs(\"{ number b[25]; b[20] = 7; ГлобПараметры(b);\n"
              "    return b[0] + b[1] * 10 + b[2] * 100 + b[19] + b[20] * 1000; }\"); }",
              7321, {});
    EXPECT_EQ(host.m_parameterNumbers[2], 3);
}

TEST(MachineBuiltins, NumberedArrays)
{
    ZTestHost host;
    // Reading asks for 100 numbers and gets the 10 stored. After 4 are stored, index 3 is the last
    // valid one and index 9 is reported and gives 0. The part copy puts 1 and 2 at indexes 1 and
    // 2, so the array starts 1, 1, 2. Array numbers 20 and -1 give 0, and so does a count of 11
    // from an array of 10, with a message.
    ExpectRun(host,
              "{ number a[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, b[100];\n"
              "  put(\"%d %d %d\", PutGlobArray(2, a, 10), GetGlobArray(2, b, 100), b[9]);\n"
              "  put(\"%d %d\", PutGlobArray(2, a, 4), GetGlobArray(2, b, 100));\n"
              "  put(\"%d %d\", GetNumGlobArray(2, 3), GetNumGlobArray(2, 9));\n"
              "  PutNumGlobArray(2, 1, 50); put(\"%d\", GetNumGlobArray(2, 1));\n"
              "  PutArrGlobArray(2, 1, a, 2); GetArrGlobArray(2, 0, b, 3);\n"
              "  put(\"%d %d %d\", b[0], b[1], b[2]);\n"
              "  put(\"%d %d\", PutGlobArray(20, a, 1), GetGlobArray(-1, b, 1));\n"
              "  put(\"%d\", PutGlobArray(3, a, 11));\n"
              "  return 0; }",
              0,
              {"10 10 10", "4 4", "GetNumGlobArray(2, 9, ...): вне элементов Глоб. массива (4)",
               "4 0", "50", "1 1 2", "0 0", "PutGlobArray(3, ..., 11): в массиве только 10 чисел",
               "0"});
    // A smaller count keeps the larger allocation.
    EXPECT_EQ(host.m_globArrays[2].cells.size(), 10u);
    // The bounds of a read follow this count, not the allocation: index 9 was refused above
    // although 10 cells are still there.
    EXPECT_EQ(host.m_globArrays[2].count, 4);
    // The arrays belong to the host and outlive a run, so this second program can free what the
    // first one stored.
    ExpectRun(host, "{ number b[1]; FreeGlobArray(2); return GetGlobArray(2, b, 1); }", 0,
              {"попытка чтения невыделенного Глоб. массива 2"});
}

TEST(MachineBuiltins, GrowableMemories)
{
    ZTestHost host;
    // Writing address 1000 makes the addresses below it readable as 0, as 999 shows. Address 1024
    // is the first one past the grown memory. A successful write returns 0 and a refused one 1,
    // while a refused read gives 0 after its message.
    ExpectRun(host,
              "{ put(\"%d\", GMput(1000, 5)); put(\"%d %d\", GMget(1000), GMget(999));\n"
              "  put(\"%d\", GMget(1024)); put(\"%d\", UGMget(1024));\n"
              "  put(\"%d\", GMput(-1, 2)); put(\"%d\", GMget(-3));\n"
              "  return UGMput(5, 1); }",
              0,
              {"0", "5 0", " GMget(1024): Невозможно читать по еще незаписанному адресу", "0",
               "UGMget(1024): Невозможно читать по еще незаписанному адресу", "0",
               "GMput(-1, 2): Невозможно писать по отрицательному адресу", "1",
               " GMget(-3): Невозможно читать по отрицательному адресу", "0"});
    // The memories grow in blocks, not to the exact address: 1000 leads to 1024 cells and 5 to
    // 512. They are separate, so a write to one does not enlarge the other.
    EXPECT_EQ(host.m_globalMemory.size(), 1024u);
    EXPECT_EQ(host.m_userGlobalMemory.size(), 512u);
}

// The array arguments of the array copies take number arrays and strings alike.
TEST(MachineBuiltins, MemoryArrayCopies)
{
    ZTestHost host;
    // Addresses 10 to 12 get 7, 8, 9, so a copy from 9 begins with the unwritten 0. A copy from
    // 2000 reports both addresses one by one and still sets b[0] to 0. The string is copied as one
    // cell; its letters make no round number, so the check asks just for more than 0.
    ExpectRun(host,
              "{ number a[3] = {7, 8, 9}, b[3]; string s[8];\n"
              "  GMputArr(10, a, 3); GMgetArr(9, b, 3); put(\"%d %d %d\", b[0], b[1], b[2]);\n"
              "  UGMputArr(0, a, 2); UGMgetArr(1, b, 1); put(\"%d\", b[0]);\n"
              "  GMgetArr(2000, b, 2); put(\"%d\", b[0]);\n"
              "  s = \"abcdefg\"; GMputArr(0, s, 1); return GMget(0) > 0; }",
              1,
              {"0 7 8", "8", " GMget(2000): Невозможно читать по еще незаписанному адресу",
               " GMget(2001): Невозможно читать по еще незаписанному адресу", "0"});
}

}
