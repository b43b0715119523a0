// The texts of a help file as the window reads them: pages decoded by their declared
// charset, and the contents and index sitemaps.
#pragma once
#include <QString>

#include <cstddef>
#include <string_view>
#include <vector>

namespace help {

// The page's bytes as text: a byte-order mark, else the charset its <meta> declares
// (UTF-8, code pages 1251, 866, KOI8-R, Latin-1), else code page 1251.
QString DecodePage(std::string_view bytes);

// The text between <title> and </title>, blanks collapsed; empty when there is none.
QString PageTitle(const QString& html);

// One entry of a contents or index sitemap: its name, its page (the first "Local", as the
// file writes it) and, in the contents, the entries under it.
struct SitemapEntry
{
    QString name;
    QString page;
    std::vector<SitemapEntry> children;
};

// Lists nest at most this deep: the contents pane indents each level, and past 32 levels an
// entry would stand beyond the width of any pane. Entries of deeper lists join the deepest
// level, so that none is lost and nothing that walks the entries goes deeper.
inline constexpr std::size_t MaxSitemapDepth = 32;

// The entries of a sitemap (.hhc or .hhk), nested as its lists are.
std::vector<SitemapEntry> ParseSitemap(const QString& html);

}
