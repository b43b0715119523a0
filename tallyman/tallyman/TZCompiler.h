// The Z compiler: one source text of one module compiled in one pass into a compiled code
// block, with the error and warning texts of the compilation and an optional listing.
#pragma once
#include <tallyman/ZCompiledCode.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class ZEnvironment;

// External constants: names that read as number literals, sorted once and found by binary
// search on their first 31 characters.
class TZExtConstTable
{
public:
    TZExtConstTable();
    // Appends a row (the name cut to 31 characters); the new row count.
    int add(const char* name, std::int32_t value, int type);
    // 1 found, 0 not.
    int find(const char* name, std::int32_t& value, int& type);

private:
    struct Row
    {
        char name[32];
        std::int32_t value;
        int type;
    };
    std::vector<Row> m_rows;
    bool m_sorted = false;
};

class TZCompiler
{
public:
    // module: null or empty is "111"; the source text must outlive the compilations.
    TZCompiler(const char* module, const char* source, int codeLimit,
               ZEnvironment* environment = nullptr);
    ~TZCompiler();
    TZCompiler(const TZCompiler&) = delete;
    TZCompiler& operator=(const TZCompiler&) = delete;

    // The number of errors; the image is made only when there are none. Never throws.
    int compile(const char* module, const char* source, int minimumCodeLimit);

    // level 0 does nothing; open opens the listing file (path, or the module name with
    // ".lst") unless it is open.
    void setListing(int level, const char* path, bool open);
    // Writes the source again with each line's code offset and its errors, then closes.
    void relist(const char* source);

    const ZCompiledCode& code() const;
    int codeLength() const;
    int errorCount() const;
    const std::vector<std::string>& errors() const;     // the first 20
    const std::vector<std::string>& warnings() const;   // the first 20
    TZExtConstTable& externalConstants();

    // The compiler's state; its members are private to the library's sources.
    struct Impl;

private:
    std::unique_ptr<Impl> d;
};
