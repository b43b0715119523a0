// Decoding of help pages by their declared charset and the reading of sitemaps.
#include "../HelpText_p.h"

#include <testing/ResourceBounds.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// "Ёлки" in each encoding.
const std::string Utf8 = "\xD0\x81\xD0\xBB\xD0\xBA\xD0\xB8";
// One byte a letter, and not valid UTF-8, so a decoder that took these bytes for UTF-8 could not
// give the expected word.
const std::string Cp1251 = "\xA8\xEB\xEA\xE8";
// These bytes also decode in code page 1251, to other letters and without an error, so the koi8-r
// case fails if the declared charset is passed over.
const std::string Koi8 = "\xB3\xCC\xCB\xC9";

TEST(HelpText, DecodesAPageByItsDeclaredCharset)
{
    struct Case { const char* label; std::string bytes; };
    // The declarations differ in letter case, in quoting (single, double or none) and in form,
    // since old pages write them in each way. The last two cases expect code page 1251 as the
    // fallback, both without a charset and with one that is not known.
    const Case cases[] = {
        {"byte-order mark", "\xEF\xBB\xBF<p>" + Utf8},
        {"meta charset", "<html><head><META CHARSET='utf-8'></head><p>" + Utf8},
        {"http-equiv", "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=Windows-1251\">"
                       "<p>" + Cp1251},
        {"koi8-r", "<meta http-equiv=Content-Type content=\"text/html; charset=koi8-r\"><p>" + Koi8},
        {"none declared", "<html><p>" + Cp1251},
        {"unknown charset", "<meta charset=\"x-unknown\"><p>" + Cp1251},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Only the end of the text is compared, so what becomes of the byte-order mark and the
        // head is left open.
        EXPECT_TRUE(help::DecodePage(c.bytes).endsWith(QStringLiteral("<p>Ёлки")))
            << help::DecodePage(c.bytes).toStdString();
    }
}

TEST(HelpText, ReadsTheTitle)
{
    // The tag matches in any letter case, the entity is decoded, and line breaks with the spaces
    // around them shrink to one space or vanish at the ends.
    EXPECT_EQ(help::PageTitle(QStringLiteral("<head><TITLE>\n Первая &amp;\n вторая </TITLE>")),
              QStringLiteral("Первая & вторая"));
    EXPECT_EQ(help::PageTitle(QStringLiteral("<body>no title</body>")), QString());
}

TEST(HelpText, NestsTheSitemapsEntriesAsItsLists)
{
    // The first object has a name but not the sitemap type, so it must give no entry. Of two Local
    // values the first wins. The inner object has lower-case tags, unquoted and single-quoted
    // attributes and a numeric entity: 1025 is U+0401, the letter Ё.
    const QString sitemap = QStringLiteral(
        "<OBJECT type=\"text/site properties\"><param name=\"Name\" value=\"ignored\"></OBJECT>"
        "<UL><LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"A &amp; B\">"
        "<param name=\"Local\" value=\"a.htm\"><param name=\"Local\" value=\"second.htm\"></OBJECT>"
        "<UL><LI><object type=text/sitemap><param name=name value='Inner &#1025;'>"
        "<param name=local value=\"d/inner.htm#x\"></object></UL>"
        "<LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"Last\"></OBJECT></UL>");
    const std::vector<help::SitemapEntry> entries = help::ParseSitemap(sitemap);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].name, QStringLiteral("A & B"));
    EXPECT_EQ(entries[0].page, QStringLiteral("a.htm"));
    ASSERT_EQ(entries[0].children.size(), 1u);
    EXPECT_EQ(entries[0].children[0].name, QStringLiteral("Inner Ё"));
    EXPECT_EQ(entries[0].children[0].page, QStringLiteral("d/inner.htm#x"));
    EXPECT_EQ(entries[1].name, QStringLiteral("Last"));
    EXPECT_TRUE(entries[1].page.isEmpty());
    EXPECT_TRUE(entries[1].children.empty());
}

// A sitemap nesting far deeper than a pane can show keeps every entry, with the deep ones on
// the deepest level, and closes its lists where it opened them.
TEST(HelpText, CapsTheNestingOfASitemapAndKeepsEveryEntry)
{
    // A lambda cannot name itself, so it is passed in as self. An empty list gives 0 and an entry
    // without children gives 1; count grows by one for each entry visited and must start at 0.
    const auto depth = [](const auto& self, const std::vector<help::SitemapEntry>& entries,
                          std::size_t& count) -> std::size_t {
        std::size_t deepest = 0;
        for (const help::SitemapEntry& entry : entries) {
            ++count;
            deepest = std::max(deepest, 1 + self(self, entry.children, count));
        }
        return deepest;
    };
    const QString entry =
        QStringLiteral("<UL><LI><OBJECT type=text/sitemap><param name=Name value=x></OBJECT>");
    // A hundred entries each open a list inside the one before, a hundred closing tags follow, and
    // one more entry stands outside: 101 in all, two of them on the top level.
    const QString sitemap =
        entry.repeated(100) + QStringLiteral("</UL>").repeated(100)
        + QStringLiteral("<OBJECT type=text/sitemap><param name=Name value=last></OBJECT>");
    std::vector<help::SitemapEntry> entries = help::ParseSitemap(sitemap);
    std::size_t count = 0;
    // If levels past the limit were cut off, the count below would fall short; if they were kept
    // as levels, this depth would be 100.
    EXPECT_EQ(depth(depth, entries, count), help::MaxSitemapDepth);
    EXPECT_EQ(count, 101u);
    ASSERT_EQ(entries.size(), 2u) << "the lists close where they opened";
    EXPECT_EQ(entries[1].name, QStringLiteral("last"));

    // Nested two hundred thousand deep: read, walked and let go in bounded memory and time.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The body runs in a child process, so running out of stack there shows as a wrong exit status
    // and does not end the whole test run. The entries are destroyed inside the body too, which
    // puts their nested destructors under the same bounds.
    EXPECT_EXIT(testsupport::ExitWithinBounds({256, 10}, [&] {
        std::size_t all = 0;
        const std::vector<help::SitemapEntry> deep = help::ParseSitemap(entry.repeated(200000));
        // The parent sees only the child's exit status, so a wrong result is reported as code 3.
        if (depth(depth, deep, all) > help::MaxSitemapDepth || all != 200000)
            std::_Exit(3);
    }), ::testing::ExitedWithCode(0), "");
}

}
