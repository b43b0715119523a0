// The host's table of eight callbacks that the Z library calls; a host leaves a slot null
// when it does not offer it. Texts are code page 1251.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct ZHostCallbacks
{
    // Runs an SQL statement or a script of the host's interpreter on the host's connection.
    int (*runSql)(const char* text) = nullptr;
    // Takes a piece of report text into the host's report preview.
    int (*reportOutput)(const char* text, int flag) = nullptr;
    // Field n (from 0) of the host's current parameter record, as text and as an integer.
    int (*paramText)(int field, std::string& text) = nullptr;
    int (*paramInt)(int field, std::int32_t& value) = nullptr;
    // Formats a number (printed with "%30.8lf") by the host's display mask.
    int (*formatNumber)(const char* number, const char* mask, std::string& text) = nullptr;
    // 0 when the program exists and has code; project (may be null) gets "Замещение" or ".".
    int (*loadCompiledCode)(const char* name, std::vector<std::uint8_t>& code,
                            std::string* project) = nullptr;
    int (*debugLine)(const char* text) = nullptr;
    // Flag 1 marks an error message, 0 a trace line.
    int (*trace)(const char* text, int errorFlag) = nullptr;
};
