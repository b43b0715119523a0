// Settings files as found on disk: any bytes parse, the document written back parses to the
// same document, and a key set in one section changes what no other section reads.
#include "IniDocument_p.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

using profile::detail::IniDocument;

namespace {

constexpr std::string_view Section = "FuzzSection";

bool IsFuzzSection(std::string_view name)
{
    return std::equal(name.begin(), name.end(), Section.begin(), Section.end(),
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a))
                                                  == std::tolower(static_cast<unsigned char>(b)); });
}

// Every key of the sections other than the fuzzing one, in file order.
std::string OtherEntries(const IniDocument& document)
{
    std::string entries;
    for (const std::string& section : document.Sections())
        if (!IsFuzzSection(section))
            for (const auto& [key, value] : document.Entries(section))
                entries += section + "\n" + key + "\n" + value + "\n";
    return entries;
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    IniDocument document = IniDocument::Parse(text);
    const std::string written = document.Serialize();
    if (IniDocument::Parse(written).Serialize() != written)
        std::abort();
    const std::string others = OtherEntries(document);
    document.Set(Section, "FuzzKey", "value");
    const auto read = document.Find(Section, "FuzzKey");
    if (!read || *read != "value" || OtherEntries(document) != others)
        std::abort();
    return 0;
}
