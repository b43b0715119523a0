// The version table the build gives each library and program, in place of a version
// resource. A module's table is found by the name QuorVersionTable_<target>.
#pragma once
#include <cstdint>

struct VersionTable
{
    const char* productName;
    const char* productVersion;
    const char* fileVersion;
    std::uint16_t fileVersionParts[4];
    std::uint16_t productVersionParts[4];
    const char* companyName;
    const char* legalCopyright;
    const char* fileDescription;
    const char* internalName;
    const char* originalFilename;
};
