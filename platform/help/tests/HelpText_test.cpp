// Decoding of help pages by their declared charset and the reading of sitemaps.
#include "../HelpText_p.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// "Ёлки" in each encoding.
const std::string Utf8 = "\xD0\x81\xD0\xBB\xD0\xBA\xD0\xB8";
const std::string Cp1251 = "\xA8\xEB\xEA\xE8";
const std::string Koi8 = "\xB3\xCC\xCB\xC9";

TEST(HelpText, DecodesAPageByItsDeclaredCharset)
{
    struct Case { const char* label; std::string bytes; };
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
        EXPECT_TRUE(help::DecodePage(c.bytes).endsWith(QStringLiteral("<p>Ёлки")))
            << help::DecodePage(c.bytes).toStdString();
    }
}

TEST(HelpText, ReadsTheTitle)
{
    EXPECT_EQ(help::PageTitle(QStringLiteral("<head><TITLE>\n Первая &amp;\n вторая </TITLE>")),
              QStringLiteral("Первая & вторая"));
    EXPECT_EQ(help::PageTitle(QStringLiteral("<body>no title</body>")), QString());
}

TEST(HelpText, NestsTheSitemapsEntriesAsItsLists)
{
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

}
