/*
 * Checks the reader of ELF symbols that finds classes defined twice within one program, first on
 * small probe binaries and then on the whole build. The probes are handed over by path: two
 * libraries with different classes of the same names, a third with a class of its own, and a
 * program whose class bears that third one's name. The tests go from clashes to the list of
 * libraries a program loads and to the symbols beneath both. The last test joins the first two
 * steps, so a wrong load list there would hide a clash or invent one.
 */
#include "testing/ClassNames.h"
#include "testing/TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// QUOR_CLASS_PROBES is a string macro set by the build, the folder that holds the probes' lib and
// bin.
std::string Probe(const char* name)
{
    return std::string(QUOR_CLASS_PROBES) + "/" + name;
}

const std::string First = Probe("lib/libPlatformClassProbeFirst.so");
const std::string Second = Probe("lib/libPlatformClassProbeSecond.so");
const std::string Distinct = Probe("lib/libPlatformClassProbeDistinct.so");
const std::string Program = Probe("bin/PlatformClassProbeProgram");

TEST(ClassNames, TwoDefinitionsOfOneNameClashAndOneSharedDefinitionDoesNot)
{
    struct Case
    {
        const char* name;
        // The program's path, empty when only libraries are looked at, and the paths of the
        // libraries loaded with it.
        testsupport::LoadedProgram loaded;
        // The clashes found, as "class first second" with the files' names.
        std::vector<std::string> clashes;
    };
    const Case cases[] = {
        {"two libraries, classes with members of their own and inline ones of one name",
         {"", {First, Second}},
         {"ClassNameProbe libPlatformClassProbeFirst.so libPlatformClassProbeSecond.so",
          "InlineProbe libPlatformClassProbeFirst.so libPlatformClassProbeSecond.so"}},
        {"two libraries sharing one inline class", {"", {First, Distinct}}, {}},
        {"a program's own class beside a library's",
         {Program, {First, Distinct}},
         {"DistinctProbe PlatformClassProbeProgram libPlatformClassProbeDistinct.so"}},
        {"a program alone", {Program, {}}, {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> found;
        // Each case is passed as a single program, so all its files count as loaded together.
        for (const testsupport::ClassClash& clash : testsupport::ClassClashes({c.loaded}))
            found.push_back(clash.className + " " + fs::path(clash.first).filename().string() + " "
                            + fs::path(clash.second).filename().string());
        // The expected lists are in alphabetical order, so the test does not depend on the order
        // in which clashes are reported.
        std::sort(found.begin(), found.end());
        EXPECT_EQ(found, c.clashes) << c.name;
    }
    // Libraries that no one program loads together do not clash.
    EXPECT_TRUE(testsupport::ClassClashes({{"", {First}}, {"", {Second}}}).empty());
}

TEST(ClassNames, AProgramLoadsTheLibrariesItNeedsAndThoseLoadedByName)
{
    const std::vector<std::string> libraries = {First, Second, Distinct};
    using Loads = std::vector<std::pair<std::string, std::string>>;
    // The needed names are bare file names, while LoadedLibraries below gives the full paths taken
    // from `libraries`. The program calls a function of the distinct library, so that library
    // stays among its needed ones.
    EXPECT_EQ(testsupport::NeededLibraries(Program).front(), "libPlatformClassProbeDistinct.so");
    EXPECT_EQ(testsupport::LoadedLibraries(Program, libraries, {}),
              std::vector<std::string>{Distinct});
    // A pair names the loader's file and then the file it loads. The loader here is a library, so
    // the pair counts only because the program itself needs that library.
    EXPECT_EQ(testsupport::LoadedLibraries(
                  Program, libraries, {{"libPlatformClassProbeDistinct.so", "libPlatformClassProbeFirst.so"}}),
              (std::vector<std::string>{Distinct, First}));
    // The loader may also be the program, and "*" stands for every library of the list. The needed
    // library comes first and is not repeated, the others follow in the list's order.
    EXPECT_EQ(testsupport::LoadedLibraries(Program, libraries,
                                           Loads{{"PlatformClassProbeProgram", "*"}}),
              (std::vector<std::string>{Distinct, First, Second}));
}

TEST(ClassNames, TheSymbolsOfAClassSayWhetherTheFileDefinesItsMembers)
{
    const auto symbolsOf = [](const char* library) {
        return testsupport::DefinedClassSymbols(Probe(library));
    };
    const std::vector<testsupport::ClassSymbol> first = symbolsOf("lib/libPlatformClassProbeFirst.so");
    const std::vector<testsupport::ClassSymbol> second = symbolsOf("lib/libPlatformClassProbeSecond.so");
    // The pointer returned points into the vector passed in, so `first` and `second` are kept as
    // variables; a pointer into a temporary list would dangle.
    const auto find = [](const std::vector<testsupport::ClassSymbol>& symbols, const char* symbol) {
        const auto it = std::find_if(symbols.begin(), symbols.end(),
                                     [&](const testsupport::ClassSymbol& s) { return s.symbol == symbol; });
        return it == symbols.end() ? nullptr : &*it;
    };
    // Mangled names: _ZTV is a class's virtual table, _ZTI its type record, and the number is the
    // length of the class name, 14 for ClassNameProbe and 11 for InlineProbe.
    const testsupport::ClassSymbol* keyed = find(first, "_ZTV14ClassNameProbe");
    const testsupport::ClassSymbol* inlined = find(first, "_ZTV11InlineProbe");
    const testsupport::ClassSymbol* otherKeyed = find(second, "_ZTV14ClassNameProbe");
    ASSERT_TRUE(keyed && inlined && otherKeyed);
    // ClassNameProbe's destructor is defined outside the class in one source file, which ties the
    // table to that library. InlineProbe has only inline members, so any file that uses it emits a
    // table.
    EXPECT_TRUE(keyed->ownMembers);
    EXPECT_FALSE(inlined->ownMembers);
    // Offset, type record and the destructors' and Value's entries, in both libraries.
    EXPECT_EQ(keyed->size, 5 * sizeof(void*));
    // The second library's Twice is not virtual there and its data member adds nothing to the
    // table. Equal sizes mean that size alone cannot tell these two classes apart.
    EXPECT_EQ(otherKeyed->size, keyed->size);
    ASSERT_NE(find(first, "_ZTI14ClassNameProbe"), nullptr);
    EXPECT_TRUE(find(first, "_ZTI14ClassNameProbe")->ownMembers);

    // A missing file, a text and a file cut inside its ELF header.
    testsupport::TemporaryFolder folder;
    testsupport::WriteFile(folder.Path() + "text.so", "no ELF file");
    // The literal is split after \x7F because the E that follows is a hex digit and would be read
    // into the escape.
    testsupport::WriteFile(folder.Path() + "cut.so", "\x7F" "ELF\x02\x01");
    for (const char* name : {"missing.so", "text.so", "cut.so"})
        EXPECT_THROW(testsupport::DefinedClassSymbols(folder.Path() + name), std::runtime_error)
            << name;
    EXPECT_FALSE(testsupport::IsElfFile(folder.Path() + "text.so"));
    // The six bytes begin as an ELF file does, which is enough for IsElfFile; reading the symbols
    // of the same file must still throw.
    EXPECT_TRUE(testsupport::IsElfFile(folder.Path() + "cut.so"));
}

// Every program of the build with the libraries it loads. Some are loaded by name: the
// permissions library by the object management, and through the script's external libraries
// any library of the build by a program with the stored procedures.
TEST(ClassNames, NoProgramOfTheBuildLoadsTwoDefinitionsOfOneClass)
{
    // Looks at the folder itself, not at folders below it. For libraries ".so" may stand anywhere
    // in the name, so that versioned names such as libX.so.1 count too.
    const auto elfFiles = [](const fs::path& folder, bool libraries) {
        std::vector<std::string> files;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            if (!entry.is_regular_file() || (libraries && name.find(".so") == std::string::npos)
                || !testsupport::IsElfFile(entry.path().string()))
                continue;
            files.push_back(entry.path().string());
        }
        // A directory is read in no fixed order; sorting keeps the lists and the failure message
        // the same from run to run.
        std::sort(files.begin(), files.end());
        return files;
    };
    const std::vector<std::string> programs = elfFiles(QUOR_BUILD_PROGRAMS, false);
    const std::vector<std::string> libraries = elfFiles(QUOR_BUILD_LIBRARIES, true);
    // This program and the project's libraries at least.
    ASSERT_FALSE(programs.empty());
    // Without these lower bounds a wrong or empty folder would pass, having nothing to compare.
    ASSERT_GE(libraries.size(), 10u);
    // The entries are matched by file name, so a library that is renamed must be renamed here as
    // well.
    const std::vector<std::pair<std::string, std::string>> loadsByName = {
        {"libShelfwork.so", "libGatehouse.so"},
        {"libQuorStores.so", "*"},
    };
    std::vector<testsupport::LoadedProgram> loaded;
    for (const std::string& program : programs)
        loaded.push_back({program, testsupport::LoadedLibraries(program, libraries, loadsByName)});
    // All clashes go into one message, so a single run shows the full list.
    std::string listing;
    for (const testsupport::ClassClash& clash : testsupport::ClassClashes(loaded))
        listing += "\n  " + clash.className + ": " + fs::path(clash.first).filename().string()
                   + " and " + fs::path(clash.second).filename().string();
    EXPECT_TRUE(listing.empty())
        << "classes of one name defined twice in what one program loads (put the lower "
           "library's class in its library's namespace):"
        << listing;
}

}
