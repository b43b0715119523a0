// Reads any bytes as the contents or index sitemap of a help file and walks the entries as
// the help window fills its panes: however the lists nest, the walk's depth stays bounded.
#include "../../HelpText_p.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace {

std::size_t Walk(const std::vector<help::SitemapEntry>& entries)
{
    std::size_t count = 0;
    for (const help::SitemapEntry& entry : entries)
        count += 1 + Walk(entry.children);
    return count;
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    Walk(help::ParseSitemap(help::DecodePage(bytes)));
    return 0;
}
