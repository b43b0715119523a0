// The class symbols of ELF files, read from their symbol tables, and the names defined twice.
#include "testing/ClassNames.h"

#include <cxxabi.h>
#include <elf.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string_view>
#include <tuple>

namespace testsupport {

namespace {

// A file mapped whole for reading; the symbol tables are a small part of a program, so only
// their pages are read.
class MappedFile
{
public:
    // Either maps the whole file or throws, so an object that exists has a mapping to release.
    explicit MappedFile(const std::string& path)
    {
        const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (descriptor < 0)
            throw std::runtime_error("cannot open " + path);
        struct stat status {};
        // An empty file cannot be mapped. It leaves m_data null, as a failed fstat does, and both
        // end in the exception below. The descriptor can be closed afterwards because a mapping
        // stays valid without it.
        if (::fstat(descriptor, &status) == 0 && status.st_size > 0) {
            m_size = static_cast<std::size_t>(status.st_size);
            m_data = ::mmap(nullptr, m_size, PROT_READ, MAP_PRIVATE, descriptor, 0);
        }
        ::close(descriptor);
        if (m_data == MAP_FAILED || !m_data) {
            m_data = nullptr;
            throw std::runtime_error("cannot read " + path);
        }
    }
    ~MappedFile() { ::munmap(m_data, m_size); }
    // A copy would unmap the same pages a second time.
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    // The view is valid only as long as this object lives; results that leave a function are
    // copied out of it.
    std::string_view Bytes() const { return {static_cast<const char*>(m_data), m_size}; }

private:
    void* m_data = nullptr;
    std::size_t m_size = 0;
};

// `count` records of T at `offset`, or null when they do not lie in the file.
template <typename T>
const T* Records(std::string_view bytes, std::uint64_t offset, std::uint64_t count)
{
    // Testing the offset first keeps the subtraction from wrapping, and dividing avoids a product
    // that could overflow. With 100 bytes, offset 40 and records of 24 bytes, 60 / 24 allows 2
    // records, so a count of 3 gives null.
    if (offset > bytes.size() || count > (bytes.size() - offset) / sizeof(T))
        return nullptr;
    return reinterpret_cast<const T*>(bytes.data() + offset);
}

// The class name for a report: "_ZTV10CDlgImport" demangles to "vtable for CDlgImport" and comes
// back as "CDlgImport". Table and type record of one class thus give the same name. A symbol that
// cannot be demangled is returned unchanged.
std::string ClassNameOf(const std::string& symbol)
{
    int status = 0;
    // __cxa_demangle allocates its result with malloc, so it has to be released with free.
    std::unique_ptr<char, decltype(&std::free)> text(
        abi::__cxa_demangle(symbol.c_str(), nullptr, nullptr, &status), &std::free);
    if (status != 0 || !text)
        return symbol;
    std::string_view name(text.get());
    for (const std::string_view prefix : {"vtable for ", "typeinfo for "})
        if (name.starts_with(prefix))
            name.remove_prefix(prefix.size());
    return std::string(name);
}

// Two definitions of one symbol that cannot both be the same class.
bool Differ(const ClassSymbol& left, const ClassSymbol& right)
{
    // Equal sizes are accepted as long as at most one side has strong member functions. When both
    // have them, the class is implemented in two files, which counts as a clash even if the sizes
    // agree.
    return left.size != right.size || (left.ownMembers && right.ownMembers);
}

// The mangled name of the class a table or record is for, as the names of its members hold
// it after "_ZN" (and a member function's qualifiers): "10CDlgImport" of "_ZTV10CDlgImport",
// "9gatehouse12CListObjects" of "_ZTVN9gatehouse12CListObjectsE".
std::string_view MemberPrefix(std::string_view symbol)
{
    // Skips "_ZTV" or "_ZTI", four characters each; callers pass only symbols that begin with one
    // of them.
    std::string_view name = symbol.substr(4);
    // Only a nested name is wrapped in N and E. A plain one starts with the digits of its length,
    // so it cannot be mistaken for one.
    if (name.size() >= 2 && name.front() == 'N' && name.back() == 'E')
        name = name.substr(1, name.size() - 2);
    return name;
}

// Whether one of the sorted names starts with the prefix.
bool AnyStartsWith(const std::vector<std::string_view>& sorted, const std::string& prefix)
{
    // Names with the prefix sort together, starting at the first name not less than it, so looking
    // at that single name is enough. The vector has to be sorted by the same plain comparison.
    const auto it = std::lower_bound(sorted.begin(), sorted.end(), std::string_view(prefix));
    return it != sorted.end() && it->starts_with(prefix);
}
}

bool IsElfFile(const std::string& path)
{
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    char magic[SELFMAG] = {};
    // Only the magic bytes are compared, so a true result does not promise that ReadSections
    // accepts the file. One shorter than the magic gives false.
    const bool elf = ::read(descriptor, magic, SELFMAG) == SELFMAG
                     && std::memcmp(magic, ELFMAG, SELFMAG) == 0;
    ::close(descriptor);
    return elf;
}

namespace {

// The ELF header and section table of a mapped file; throws for anything else.
struct ElfSections
{
    // Both pointers lead into the mapping and must not be used after its MappedFile is gone.
    const Elf64_Ehdr* header;
    const Elf64_Shdr* sections;
};

ElfSections ReadSections(std::string_view bytes, const std::string& path)
{
    const auto* header = Records<Elf64_Ehdr>(bytes, 0, 1);
    // The null test comes first, as the others read the header. The entry size must match the
    // struct because the table is walked as an array of it.
    if (!header || std::memcmp(header->e_ident, ELFMAG, SELFMAG) != 0
        || header->e_ident[EI_CLASS] != ELFCLASS64 || header->e_shentsize != sizeof(Elf64_Shdr))
        throw std::runtime_error(path + " is no 64-bit ELF file");
    // A count of zero passes as an empty table, so the loops over the sections then find nothing.
    const auto* sections = Records<Elf64_Shdr>(bytes, header->e_shoff, header->e_shnum);
    if (!sections)
        throw std::runtime_error(path + " has a damaged section table");
    return {header, sections};
}

}

std::vector<std::string> NeededLibraries(const std::string& path)
{
    // Declared before everything that points into it and kept to the end of the function.
    const MappedFile file(path);
    const std::string_view bytes = file.Bytes();
    const auto [header, sections] = ReadSections(bytes, path);
    std::vector<std::string> needed;
    for (std::uint16_t i = 0; i < header->e_shnum; ++i) {
        const Elf64_Shdr& dynamic = sections[i];
        // For a dynamic section sh_link is the index of its string table, checked here before it
        // is used as one. A file without a dynamic section gives an empty list.
        if (dynamic.sh_type != SHT_DYNAMIC || dynamic.sh_link >= header->e_shnum)
            continue;
        const Elf64_Shdr& names = sections[dynamic.sh_link];
        const auto* entries = Records<Elf64_Dyn>(bytes, dynamic.sh_offset,
                                                 dynamic.sh_size / sizeof(Elf64_Dyn));
        const char* text = Records<char>(bytes, names.sh_offset, names.sh_size);
        if (!entries || !text)
            throw std::runtime_error(path + " has a damaged dynamic section");
        // d_val is an offset into the string table. strnlen stops at the table's end, so with 100
        // bytes and offset 90 at most 10 are read, even when no zero byte follows.
        for (std::uint64_t j = 0; j < dynamic.sh_size / sizeof(Elf64_Dyn); ++j)
            if (entries[j].d_tag == DT_NEEDED && entries[j].d_un.d_val < names.sh_size)
                needed.emplace_back(text + entries[j].d_un.d_val,
                                    strnlen(text + entries[j].d_un.d_val,
                                            names.sh_size - entries[j].d_un.d_val));
    }
    return needed;
}

// Follows the needed names from the program through the given libraries, adding those that
// loadsByName says a file loads at run time. The result is sorted by path, without duplicates.
std::vector<std::string> LoadedLibraries(
    const std::string& program, const std::vector<std::string>& libraries,
    const std::vector<std::pair<std::string, std::string>>& loadsByName)
{
    const auto fileName = [](const std::string& path) {
        const std::size_t slash = path.rfind('/');
        return slash == std::string::npos ? path : path.substr(slash + 1);
    };
    std::map<std::string, std::string> byFileName;
    // Of two libraries with the same file name the first in the list is kept.
    for (const std::string& library : libraries)
        byFileName.emplace(fileName(library), library);
    std::set<std::string> loaded;
    std::vector<std::string> pending{program};
    // A library is queued only when its insertion into loaded is new, so libraries that need each
    // other do not keep the loop going.
    while (!pending.empty()) {
        const std::string path = std::move(pending.back());
        pending.pop_back();
        std::vector<std::string> names = NeededLibraries(path);
        for (const auto& [loader, loads] : loadsByName)
            if (loader == fileName(path)) {
                // "*" stands for every library in the list, not just one name.
                if (loads == "*") {
                    for (const auto& each : byFileName)
                        names.push_back(each.first);
                } else {
                    names.push_back(loads);
                }
            }
        for (const std::string& name : names) {
            const auto it = byFileName.find(name);
            // Libraries of the system are not the build's to check.
            if (it != byFileName.end() && loaded.insert(it->second).second)
                pending.push_back(it->second);
        }
    }
    return {loaded.begin(), loaded.end()};
}

std::vector<ClassSymbol> DefinedClassSymbols(const std::string& path)
{
    const MappedFile file(path);
    const std::string_view bytes = file.Bytes();
    const auto [header, sections] = ReadSections(bytes, path);
    // The full table holds every global symbol; a stripped file keeps the dynamic one.
    const Elf64_Shdr* table = nullptr;
    // The kind is the outer loop, so the dynamic table is considered only after no section turned
    // out to be a full one, whatever their order in the file.
    for (const Elf64_Word kind : {SHT_SYMTAB, SHT_DYNSYM}) {
        for (std::uint16_t i = 0; i < header->e_shnum && !table; ++i)
            if (sections[i].sh_type == kind)
                table = &sections[i];
        if (table)
            break;
    }
    std::vector<ClassSymbol> found;
    if (!table)
        return found;
    if (table->sh_link >= header->e_shnum)
        throw std::runtime_error(path + " has a damaged symbol table");
    const Elf64_Shdr& names = sections[table->sh_link];
    const auto* symbols = Records<Elf64_Sym>(bytes, table->sh_offset,
                                             table->sh_size / sizeof(Elf64_Sym));
    const char* text = Records<char>(bytes, names.sh_offset, names.sh_size);
    if (!symbols || !text)
        throw std::runtime_error(path + " has a damaged symbol table");
    // Member names are looked at only while the file is mapped.
    std::vector<std::string_view> strongMembers;
    for (std::uint64_t i = 0; i < table->sh_size / sizeof(Elf64_Sym); ++i) {
        const Elf64_Sym& symbol = symbols[i];
        const unsigned binding = ELF64_ST_BIND(symbol.st_info);
        // Undefined symbols belong to another file, and local or hidden ones cannot be bound from
        // outside, so none of them can clash between files.
        if (symbol.st_shndx == SHN_UNDEF || symbol.st_name >= names.sh_size
            || (binding != STB_GLOBAL && binding != STB_WEAK && binding != STB_GNU_UNIQUE)
            || ELF64_ST_VISIBILITY(symbol.st_other) == STV_HIDDEN)
            continue;
        const std::string_view name(text + symbol.st_name,
                                    strnlen(text + symbol.st_name, names.sh_size - symbol.st_name));
        // Names of tables and type records are copied, since they are returned; member names stay
        // views. Weak members are left out because inline and template functions are emitted weak
        // wherever they are used and do not show where a class is implemented.
        if (name.starts_with("_ZTV") || name.starts_with("_ZTI"))
            found.push_back({std::string(name), symbol.st_size, false});
        else if (binding == STB_GLOBAL && name.starts_with("_ZN"))
            strongMembers.push_back(name);
    }
    // AnyStartsWith depends on this order, so the marking waits until all the names are collected.
    std::sort(strongMembers.begin(), strongMembers.end());
    for (ClassSymbol& each : found) {
        const std::string_view prefix = MemberPrefix(each.symbol);
        // "_ZNK" begins const member functions. The length inside the mangled name keeps classes
        // apart: "_ZN10CDlgImport" is no prefix of "_ZN12CDlgImportEx", although one class name
        // begins with the other.
        each.ownMembers = AnyStartsWith(strongMembers, "_ZN" + std::string(prefix))
                          || AnyStartsWith(strongMembers, "_ZNK" + std::string(prefix));
    }
    return found;
}

std::vector<ClassClash> ClassClashes(const std::vector<LoadedProgram>& programs)
{
    // Every file is read once, however many programs load it.
    std::map<std::string, std::vector<ClassSymbol>> symbolsOf;
    // The reference stays good while further files are added, because std::map does not move its
    // elements. The pointers kept in byName rely on that.
    const auto symbols = [&](const std::string& path) -> const std::vector<ClassSymbol>& {
        auto it = symbolsOf.find(path);
        if (it == symbolsOf.end())
            it = symbolsOf.emplace(path, DefinedClassSymbols(path)).first;
        return it->second;
    };
    // A set, since the same pair turns up again through other programs that load both files, and
    // through the table and the type record of one class. It also orders the result by class name.
    std::set<std::tuple<std::string, std::string, std::string>> clashes;
    for (const LoadedProgram& loaded : programs) {
        // Built anew for each program: two files that define the same class clash only when one
        // program loads both.
        std::map<std::string, std::vector<std::pair<const std::string*, const ClassSymbol*>>> byName;
        std::vector<const std::string*> files;
        // An empty program name leaves just the libraries to be compared with each other.
        if (!loaded.program.empty())
            files.push_back(&loaded.program);
        for (const std::string& library : loaded.libraries)
            files.push_back(&library);
        for (const std::string* file : files)
            for (const ClassSymbol& symbol : symbols(*file))
                byName[symbol.symbol].emplace_back(file, &symbol);
        // Every pair is compared, so three differing definitions give three clashes. The first
        // file of a pair is the one earlier in the list, with the program ahead of its libraries.
        for (const auto& [name, definitions] : byName)
            for (std::size_t i = 0; i < definitions.size(); ++i)
                for (std::size_t j = i + 1; j < definitions.size(); ++j)
                    if (Differ(*definitions[i].second, *definitions[j].second))
                        clashes.emplace(ClassNameOf(name), *definitions[i].first,
                                        *definitions[j].first);
    }
    std::vector<ClassClash> result;
    for (const auto& [className, first, second] : clashes)
        result.push_back({className, first, second});
    return result;
}

}
