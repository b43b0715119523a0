// The library's own module handle and the free functions the programs call at start-up or
// when they compare versions: the locale, a module's file name, version numbers, their order.
// A module handle is what dlopen gives for a library or the program.
#pragma once
#include <cstdint>
#include <string>

// This library's module handle, kept from its load to its unload.
void* GetQuorCoreInstance();

// The handle of the module (a library or the program) that holds the address; null when
// no loaded module does. Libraries take their own from the address of one of their functions.
void* GetModuleHandleOf(const void* address);

// Puts the calling thread into the Russian locale (the first the machine has of the
// Russian ones, else C.UTF-8) and the C library's global locale into the same one; the
// numeric category stays "C" in both, so numbers in texts keep the period. The user
// interface's texts, Qt's own dialogs' too once the application exists, are the Russian
// ones unless the process chose its language before.
void _SetLocale();

// The module's file name without its folder; empty for a null handle.
void GetModuleName(void* module, std::string& name);

// The version numbers of a library or program file, read from the file without loading
// it. Each output may be null. False for a null or empty path and for a file without
// version data.
bool GetFileVersion(const char* path, std::uint32_t* fileVersionMost,
                    std::uint32_t* fileVersionLeast, std::uint32_t* productVersionMost,
                    std::uint32_t* productVersionLeast);
// GetFileVersion of the module's file.
bool GetModuleVer(void* module, std::uint32_t* fileVersionMost, std::uint32_t* fileVersionLeast,
                  std::uint32_t* productVersionMost, std::uint32_t* productVersionLeast);

// 1 when the first version is greater, -1 when it is smaller, 0 when they are equal: the
// most significant halves decide first, as unsigned numbers.
int CompareVer(std::uint32_t firstMost, std::uint32_t firstLeast, std::uint32_t secondMost,
               std::uint32_t secondLeast);
