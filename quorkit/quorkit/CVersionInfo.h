// Version information of a module (a library or the program), from the version table
// the build gives each one.
#pragma once
#include <cstdint>
#include <string>

struct VersionTable;

// The fixed version record, with the fields of the original's.
struct VS_FIXEDFILEINFO
{
    std::uint32_t dwSignature = 0xFEEF04BD;
    std::uint32_t dwStrucVersion = 0x00010000;
    std::uint32_t dwFileVersionMS = 0;
    std::uint32_t dwFileVersionLS = 0;
    std::uint32_t dwProductVersionMS = 0;
    std::uint32_t dwProductVersionLS = 0;
    std::uint32_t dwFileFlagsMask = 0;
    std::uint32_t dwFileFlags = 0;
    std::uint32_t dwFileOS = 0;
    std::uint32_t dwFileType = 0;   // 1 a program, 2 a library
    std::uint32_t dwFileSubtype = 0;
    std::uint32_t dwFileDateMS = 0;
    std::uint32_t dwFileDateLS = 0;
};

class CVersionInfo
{
public:
    // `module` is a handle as dlopen gives it; null means the program itself. A module
    // without a table gives no version data: null keys and empty texts.
    explicit CVersionInfo(void* module = nullptr);
    virtual ~CVersionInfo();

    // The value of a key ("ProductName", "ProductVersion", "FileVersion", "CompanyName",
    // "LegalCopyright", "FileDescription", "InternalName", "OriginalFilename"; any case),
    // or null. The text lives as long as the module.
    const char* GetKey(const char* key) const;
    const char* GetProductName() const;
    const char* GetCompanyName() const;
    const char* GetLegalCopyright() const;
    const char* GetProductVersion() const;

    // Null without version data.
    const VS_FIXEDFILEINFO* GetFixedFileInfo() const;
    // "%1d%c%02d%c%02d%c%03d": 3.1.5.42 with "." gives 3.01.05.042; empty without data.
    std::string GetFmtProductVersion(char separator) const;
    std::string GetFmtFileVersion(char separator) const;

private:
    const VersionTable* m_table = nullptr;
    VS_FIXEDFILEINFO m_fixed;
};
