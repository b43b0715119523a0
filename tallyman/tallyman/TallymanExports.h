// The entry points of the Z library, looked up by name by the programs that load it,
// and their types for the loader. Texts are code page 1251.
#pragma once
#include <tallyman/ZHostCallbacks.h>

#include <cstdint>
#include <string>
#include <vector>

class CDatabase;

// The host's word substitution, given with each command: nonzero when the host knows the
// word and has put its replacement into `text`.
using ZReportCallback = std::uint8_t (*)(const char* word, std::string& text);

extern "C" {

// Takes a copy of the host's callbacks; returns the library's copy. Called once, first.
ZHostCallbacks* InitExtFunc(const ZHostCallbacks* callbacks);

// Adds to `modules`, in the order met and without duplicates (ignoring case), the modules
// the source imports and, with includeStrings, the programs it starts by quoted name.
void ParserModules(const char* source, std::vector<std::string>* modules, int includeStrings);

// Compiles a source: 0 without errors, else the error count (1 for a source too long).
// Errors and warnings are appended to `errors`; `code` (when given) gets the image and
// `modules` (when given) the modules the source refers to; a listing path writes the
// listing there.
int ZCompileExtFunc(CDatabase* database, const char* module, const char* source,
                    std::string* errors, std::vector<std::uint8_t>* code,
                    std::vector<std::string>* modules, const char* listingPath);

// The exchange buffer is switched off: these return at once and change nothing.
int _GetExchBuf(int* command, int* number, char* text1, int size1, char* text2, int size2);
int _GetExchBufEx(int* command, int* number, char* text1, int size1, char* text2, int size2,
                  int timeoutMilliseconds);
void _GetExchBufNoWait(int* command, int* number, char* text1, int size1, char* text2,
                       int size2);
void _PutExchBuf(int command, int number, const char* text1, const char* text2);

// Runs one command line ("Z name args", "z name args", "Z CalcSalary …",
// "Z zcompileDB source target flags"): 0 when it ran, a negative code of the program
// store when the program could not be had (-1 missing, -2 too long, -11 no code loader),
// -1 when the server gave no session id. A database or other exception of the command
// is thrown on after the command's work has been rolled back.
int zFunction(CDatabase* database, const char* command, void* reserved1, void* reserved2,
              ZReportCallback substitute);

// The host's connection is going: when it is the one the library kept, the library forgets
// it, and the next call that passes a connection keeps that one (its prologue runs again).
// Any other connection changes nothing.
void ZConnectionGoes(const CDatabase* database);

}

// The entry points' types, for a loader that finds them by name.
using InitExtFuncFunction = ZHostCallbacks* (*)(const ZHostCallbacks*);
using ParserModulesFunction = void (*)(const char*, std::vector<std::string>*, int);
using ZCompileExtFuncFunction = int (*)(CDatabase*, const char*, const char*, std::string*,
                                        std::vector<std::uint8_t>*, std::vector<std::string>*,
                                        const char*);
using GetExchBufFunction = int (*)(int*, int*, char*, int, char*, int);
using GetExchBufExFunction = int (*)(int*, int*, char*, int, char*, int, int);
using GetExchBufNoWaitFunction = void (*)(int*, int*, char*, int, char*, int);
using PutExchBufFunction = void (*)(int, int, const char*, const char*);
using zFunctionFunction = int (*)(CDatabase*, const char*, void*, void*, ZReportCallback);
using ZConnectionGoesFunction = void (*)(const CDatabase*);
