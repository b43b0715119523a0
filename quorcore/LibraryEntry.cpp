// The library's module handle, the locale of a program, module names and version numbers.
#include "quorcore/LibraryEntry.h"

#include <folders/Folders.h>
#include <ui/Resources.h>

#include <array>
#include <atomic>
#include <clocale>
#include <cstring>
#include <fstream>
#include <vector>

#include <dlfcn.h>
#include <elf.h>
#include <link.h>
#include <locale.h>

namespace {

std::atomic<bool> g_attached{true};

__attribute__((destructor)) void DetachLibrary()
{
    g_attached = false;
}

// The file a module was loaded from (UTF-8, as the OS gives it); the program's is not in
// the link map.
std::string ModuleFile(void* module)
{
    link_map* map = nullptr;
    if (!module || ::dlinfo(module, RTLD_DI_LINKMAP, &map) != 0 || !map)
        return {};
    if (map->l_name && *map->l_name)
        return map->l_name;
    char path[4096];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    return length > 0 ? std::string(path, static_cast<std::size_t>(length)) : std::string();
}

// The Russian locales a machine may have, best first; C.UTF-8 when it has none.
locale_t NewProgramLocale(const char*& name)
{
    static constexpr const char* Candidates[] = {"ru_RU.UTF-8", "ru_RU.utf8", "ru_RU",
                                                 "C.UTF-8"};
    for (const char* candidate : Candidates) {
        if (locale_t locale = ::newlocale(LC_ALL_MASK, candidate, locale_t(0))) {
            name = candidate;
            if (locale_t numeric = ::newlocale(LC_NUMERIC_MASK, "C", locale))
                return numeric;
            ::freelocale(locale);
        }
    }
    name = "C";
    return ::newlocale(LC_ALL_MASK, "C", locale_t(0));
}

// The locale a thread was given; freed when the thread ends, after it stops using it.
struct ThreadLocale
{
    locale_t locale = locale_t(0);
    ~ThreadLocale()
    {
        if (locale) {
            ::uselocale(LC_GLOBAL_LOCALE);
            ::freelocale(locale);
        }
    }
};

// The fixed version numbers that the build puts into a section of every module.
constexpr char VersionSection[] = ".quor_version";
constexpr std::uint32_t VersionMark = 0xFEEF04BD;

template <class T>
bool ReadAt(std::ifstream& file, std::uint64_t offset, std::uint64_t fileSize, T& value)
{
    if (offset > fileSize || sizeof(T) > fileSize - offset)
        return false;
    file.seekg(static_cast<std::streamoff>(offset));
    return static_cast<bool>(file.read(reinterpret_cast<char*>(&value), sizeof(T)));
}

// Reads the version section of an ELF file of this machine's kind; every offset is checked
// against the file's size first.
bool ReadVersionSection(const std::string& osPath, std::array<std::uint32_t, 5>& numbers)
{
    std::ifstream file(osPath, std::ios::binary | std::ios::ate);
    if (!file)
        return false;
    const std::uint64_t fileSize = static_cast<std::uint64_t>(file.tellg());
    Elf64_Ehdr header;
    if (!ReadAt(file, 0, fileSize, header) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0
        || header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_ident[EI_DATA] != ELFDATA2LSB
        || header.e_shentsize != sizeof(Elf64_Shdr) || header.e_shstrndx >= header.e_shnum)
        return false;
    auto sectionAt = [&](std::uint32_t index, Elf64_Shdr& section) {
        return ReadAt(file, header.e_shoff + std::uint64_t(index) * sizeof(Elf64_Shdr), fileSize,
                      section);
    };
    Elf64_Shdr names;
    if (!sectionAt(header.e_shstrndx, names) || names.sh_offset > fileSize
        || names.sh_size > fileSize - names.sh_offset)
        return false;
    std::vector<char> nameTable(names.sh_size);
    file.seekg(static_cast<std::streamoff>(names.sh_offset));
    if (!file.read(nameTable.data(), static_cast<std::streamsize>(nameTable.size())))
        return false;
    for (std::uint32_t index = 0; index < header.e_shnum; ++index) {
        Elf64_Shdr section;
        if (!sectionAt(index, section))
            return false;
        if (section.sh_name >= nameTable.size()
            || nameTable.size() - section.sh_name < sizeof VersionSection
            || std::memcmp(&nameTable[section.sh_name], VersionSection, sizeof VersionSection)
                   != 0)
            continue;
        return section.sh_size >= sizeof numbers
               && ReadAt(file, section.sh_offset, fileSize, numbers)
               && numbers[0] == VersionMark;
    }
    return false;
}

void Put(std::uint32_t* out, std::uint32_t value)
{
    if (out)
        *out = value;
}

}

void* GetQuorCoreInstance()
{
    static void* const instance = GetModuleHandleOf(reinterpret_cast<const void*>(&ModuleFile));
    return g_attached ? instance : nullptr;
}

void* GetModuleHandleOf(const void* address)
{
    Dl_info info;
    link_map* map = nullptr;
    if (!address || !::dladdr1(address, &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP)
        || !map)
        return nullptr;
    if (!map->l_name || !*map->l_name)
        return ::dlopen(nullptr, RTLD_LAZY);
    // The library is loaded: opening it again only counts a reference, which is given back
    // at once; the handle stays valid while the library is loaded.
    void* handle = ::dlopen(map->l_name, RTLD_LAZY | RTLD_NOLOAD);
    if (handle)
        ::dlclose(handle);
    return handle;
}

void _SetLocale()
{
    static thread_local ThreadLocale threadLocale;
    const char* name = nullptr;
    if (locale_t locale = NewProgramLocale(name)) {
        ::uselocale(locale);
        if (threadLocale.locale)
            ::freelocale(threadLocale.locale);
        threadLocale.locale = locale;
    }
    std::setlocale(LC_ALL, name);
    std::setlocale(LC_NUMERIC, "C");
    // The interface speaks Russian with the locale, whatever the environment names, unless
    // the process chose its language before.
    ui::SetUiLanguage(ui::Language::Russian);
    ui::InstallToolkitTranslations();
}

void GetModuleName(void* module, std::string& name)
{
    name.clear();
    const std::string file = ModuleFile(module);
    name = folders::FromOsPath(file.substr(file.rfind('/') + 1));
}

bool GetFileVersion(const char* path, std::uint32_t* fileVersionMost,
                    std::uint32_t* fileVersionLeast, std::uint32_t* productVersionMost,
                    std::uint32_t* productVersionLeast)
{
    if (!path || !*path)
        return false;
    std::array<std::uint32_t, 5> numbers{};
    if (!ReadVersionSection(folders::ToOsPath(path), numbers))
        return false;
    Put(fileVersionMost, numbers[1]);
    Put(fileVersionLeast, numbers[2]);
    Put(productVersionMost, numbers[3]);
    Put(productVersionLeast, numbers[4]);
    return true;
}

bool GetModuleVer(void* module, std::uint32_t* fileVersionMost, std::uint32_t* fileVersionLeast,
                  std::uint32_t* productVersionMost, std::uint32_t* productVersionLeast)
{
    const std::string path = folders::FromOsPath(ModuleFile(module));
    return GetFileVersion(path.c_str(), fileVersionMost, fileVersionLeast, productVersionMost,
                          productVersionLeast);
}

int CompareVer(std::uint32_t firstMost, std::uint32_t firstLeast, std::uint32_t secondMost,
               std::uint32_t secondLeast)
{
    if (firstMost != secondMost)
        return firstMost > secondMost ? 1 : -1;
    if (firstLeast != secondLeast)
        return firstLeast > secondLeast ? 1 : -1;
    return 0;
}
