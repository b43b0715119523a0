// Classes of one name defined twice among the programs and libraries of a build. A class
// with virtual functions or type information has a virtual table and a type record that the
// dynamic linker binds by name, so two different classes of one name in libraries one
// program loads make one of them take the other's table or type.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

// A virtual table ("_ZTV…") or type record ("_ZTI…") an ELF file defines for other objects
// to bind to. GCC emits both as weak symbols in every file that compiles the class's first
// out-of-line virtual function, or uses a class without one; `ownMembers` says that the file
// also defines members of the class (functions, static data) as strong symbols, which only
// a file that compiles the class's own source does.
struct ClassSymbol
{
    std::string symbol;
    std::uint64_t size = 0;
    bool ownMembers = false;
};

// Throws std::runtime_error for a file that is no readable 64-bit ELF file.
std::vector<ClassSymbol> DefinedClassSymbols(const std::string& path);

// Whether the file starts as an ELF file does.
bool IsElfFile(const std::string& path);

// The libraries a file needs (its DT_NEEDED names), as the file names them.
std::vector<std::string> NeededLibraries(const std::string& path);

// The libraries of `libraries` a program loads: those it needs, those they need, and those
// that `loadsByName` (a library's or program's file name, to the file names it loads by
// name; "*" for every library, as plug-ins named in stored data may be) adds for any of them.
std::vector<std::string> LoadedLibraries(
    const std::string& program, const std::vector<std::string>& libraries,
    const std::vector<std::pair<std::string, std::string>>& loadsByName);

struct ClassClash
{
    std::string className;   // demangled
    std::string first;       // the two files' paths
    std::string second;
};

// One program (a path, or empty for libraries alone) and the libraries it loads.
struct LoadedProgram
{
    std::string program;
    std::vector<std::string> libraries;
};

// The classes that two libraries one program loads, or the program and one of them, define
// twice: tables or records of different sizes, or both files with members of their own. Two
// classes defined wholly in headers (no member of their own anywhere) with tables of one
// size are not told apart. One clash per class and pair of files.
std::vector<ClassClash> ClassClashes(const std::vector<LoadedProgram>& programs);

}
