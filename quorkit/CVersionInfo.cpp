// Version information from the tables the build generates, found by the module's name.
#include "quorkit/CVersionInfo.h"

#include "SystemTools_p.h"

#include <text/CaseRules.h>
#include <text/Format.h>
#include <version/VersionTable.h>

#include <cstring>
#include <string_view>

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

namespace {

std::string ProgramFile()
{
    char path[4096];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    return length > 0 ? std::string(path, static_cast<std::size_t>(length)) : std::string();
}

// The target a module file was built from: libQuorKit.so -> QuorKit, QuorHost -> QuorHost.
std::string TargetOfFile(std::string_view file)
{
    if (const std::size_t slash = file.rfind('/'); slash != std::string_view::npos)
        file.remove_prefix(slash + 1);
    const std::size_t so = file.find(".so");
    if (file.substr(0, 3) == "lib" && so != std::string_view::npos)
        return std::string(file.substr(3, so - 3));
    return std::string(file);
}

const VersionTable* FindTable(void* module)
{
    void* handle = module;
    std::string file;
    if (module) {
        link_map* map = nullptr;
        if (::dlinfo(module, RTLD_DI_LINKMAP, &map) != 0 || !map)
            return nullptr;
        file = map->l_name ? map->l_name : "";
    }
    if (file.empty()) {   // the program: its name is not in the link map
        file = ProgramFile();
        handle = ::dlopen(nullptr, RTLD_NOW);
    }
    const std::string target = TargetOfFile(file);
    if (target.empty() || !handle)
        return nullptr;
    using TableFunction = const VersionTable* (*)();
    const auto function = reinterpret_cast<TableFunction>(
        ::dlsym(handle, ("QuorVersionTable_" + target).c_str()));
    return function ? function() : nullptr;
}

std::uint32_t High(const std::uint16_t (&parts)[4])
{
    return (std::uint32_t(parts[0]) << 16) | parts[1];
}

std::uint32_t Low(const std::uint16_t (&parts)[4])
{
    return (std::uint32_t(parts[2]) << 16) | parts[3];
}

}

std::string quorkit::FormatVersion(std::uint32_t ms, std::uint32_t ls, char separator)
{
    return text::Format("%1d%c%02d%c%02d%c%03d", int(ms >> 16), separator, int(ms & 0xFFFF),
                        separator, int(ls >> 16), separator, int(ls & 0xFFFF));
}

CVersionInfo::CVersionInfo(void* module) : m_table(FindTable(module))
{
    if (!m_table)
        return;
    m_fixed.dwFileVersionMS = High(m_table->fileVersionParts);
    m_fixed.dwFileVersionLS = Low(m_table->fileVersionParts);
    m_fixed.dwProductVersionMS = High(m_table->productVersionParts);
    m_fixed.dwProductVersionLS = Low(m_table->productVersionParts);
    const std::string_view name = m_table->originalFilename ? m_table->originalFilename : "";
    m_fixed.dwFileType = name.find(".so") != std::string_view::npos ? 2 : 1;
}

CVersionInfo::~CVersionInfo() = default;

const char* CVersionInfo::GetKey(const char* key) const
{
    if (!m_table || !key)
        return nullptr;
    const struct
    {
        const char* key;
        const char* value;
    } keys[] = {
        {"ProductName", m_table->productName},
        {"ProductVersion", m_table->productVersion},
        {"FileVersion", m_table->fileVersion},
        {"CompanyName", m_table->companyName},
        {"LegalCopyright", m_table->legalCopyright},
        {"FileDescription", m_table->fileDescription},
        {"InternalName", m_table->internalName},
        {"OriginalFilename", m_table->originalFilename},
    };
    for (const auto& entry : keys)
        if (text::EqualNoCase(entry.key, key))
            return entry.value;
    return nullptr;
}

const char* CVersionInfo::GetProductName() const
{
    return GetKey("ProductName");
}

const char* CVersionInfo::GetCompanyName() const
{
    return GetKey("CompanyName");
}

const char* CVersionInfo::GetLegalCopyright() const
{
    return GetKey("LegalCopyright");
}

const char* CVersionInfo::GetProductVersion() const
{
    return GetKey("ProductVersion");
}

const VS_FIXEDFILEINFO* CVersionInfo::GetFixedFileInfo() const
{
    return m_table ? &m_fixed : nullptr;
}

std::string CVersionInfo::GetFmtProductVersion(char separator) const
{
    if (!m_table)
        return {};
    return quorkit::FormatVersion(m_fixed.dwProductVersionMS, m_fixed.dwProductVersionLS,
                                  separator);
}

std::string CVersionInfo::GetFmtFileVersion(char separator) const
{
    if (!m_table)
        return {};
    return quorkit::FormatVersion(m_fixed.dwFileVersionMS, m_fixed.dwFileVersionLS, separator);
}
