// Decoding of help pages and reading of the sitemaps of contents and index.
#include "HelpText_p.h"

#include <text/CodePages.h>
#include <ui/QtText.h>

#include <QRegularExpression>
#include <QStringDecoder>

namespace help {

namespace {

// Suits code pages where one byte is one character: the result has as many UTF-16 units as the
// input has bytes, so the reserve below is exact.
QString DecodeSingleByte(std::string_view bytes, text::CodePage page)
{
    QString result;
    result.reserve(static_cast<qsizetype>(bytes.size()));
    for (const char byte : bytes) {
        // The cast keeps bytes from 0x80 up positive; where char is signed, 0xC1 would otherwise
        // reach the lookup as a negative number.
        const char32_t character = text::CodePageToUnicode(static_cast<unsigned char>(byte), page);
        result += QChar(static_cast<char16_t>(character));
    }
    return result;
}

// The charset named by a <meta> in the page's head, lower case; empty when none is.
QString DeclaredCharset(std::string_view bytes)
{
    // Only the first 4096 bytes are searched, which bounds the work on a long page; a declaration
    // further in is not seen. A shorter page is taken whole.
    const std::string_view head = bytes.substr(0, 4096);
    // Latin-1 turns each byte into one character and cannot fail, so the ASCII markup is readable
    // before the real encoding is known.
    const QString start = QString::fromLatin1(head.data(), static_cast<qsizetype>(head.size()));
    static const QRegularExpression meta(QStringLiteral("<meta\\b[^>]*>"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression charset(QStringLiteral("charset\\s*=\\s*[\"']?([-_.:a-z0-9]+)"),
        QRegularExpression::CaseInsensitiveOption);
    // A tag without a charset is passed over and the first one that names it wins. In
    // content="text/html; charset=KOI8-R" the pattern finds the name inside the quoted value and
    // gives "koi8-r".
    for (auto tags = meta.globalMatch(start); tags.hasNext();) {
        const QRegularExpressionMatch found = charset.match(tags.next().captured());
        if (found.hasMatch())
            return found.captured(1).toLower();
    }
    return {};
}

// Goes over the text once and never looks at its own output again, so "&amp;lt;" becomes "&lt;"
// and not "<".
QString DecodeEntities(QString value)
{
    static const QRegularExpression entity(QStringLiteral("&(#x[0-9a-fA-F]+|#[0-9]+|[a-zA-Z]+);"));
    QString result;
    qsizetype from = 0;
    for (auto found = entity.globalMatch(value); found.hasNext();) {
        const QRegularExpressionMatch match = found.next();
        result += QStringView(value).mid(from, match.capturedStart() - from);
        const QString name = match.captured(1);
        // The replacement starts as the matched text itself, so an unknown name, or a number that
        // is zero, too large or overflows, stays in the result as written.
        QString replacement = match.captured();
        bool ok = false;
        if (name.startsWith(u'#')) {
            const bool hex = name.startsWith(QStringLiteral("#x"), Qt::CaseInsensitive);
            // Both "&#65;" and "&#x41;" give 65, the letter A: the digits start after "#" or "#x"
            // and are read in base 10 or 16.
            const uint code = name.mid(hex ? 2 : 1).toUInt(&ok, hex ? 16 : 10);
            if (ok && code > 0 && code < 0x110000)
                replacement = QString::fromUcs4(reinterpret_cast<const char32_t*>(&code), 1);
        } else {
            static const std::pair<const char16_t*, const char16_t*> Named[] = {
                {u"amp", u"&"}, {u"lt", u"<"}, {u"gt", u">"}, {u"quot", u"\""},
                {u"apos", u"'"}, {u"nbsp", u" "}};
            // Names compare with case, so "&AMP;" is left as it stands.
            for (const auto& [entityName, character] : Named) {
                if (name == QStringView(entityName))
                    replacement = QString::fromUtf16(character);
            }
        }
        result += replacement;
        from = match.capturedEnd();
    }
    result += QStringView(value).mid(from);
    return result;
}

// The pattern of one attribute, made once: a sitemap asks for the same few on every tag.
QRegularExpression AttributePattern(const QString& name)
{
    // Group 1 is the value with its quotes; groups 2, 3 and 4 hold it bare, for double quotes,
    // single quotes and none. Attribute relies on this numbering.
    return QRegularExpression(QStringLiteral("\\b") + name
            + QStringLiteral("\\s*=\\s*(\"([^\"]*)\"|'([^']*)'|([^\\s>]+))"),
        QRegularExpression::CaseInsensitiveOption);
}

// The value of one attribute of a tag's text, entities decoded.
QString Attribute(const QString& tag, const QRegularExpression& pattern)
{
    const QRegularExpressionMatch found = pattern.match(tag);
    if (!found.hasMatch())
        return {};
    for (int group = 2; group <= 4; ++group) {
        // The start is -1 for a group that took no part, so an empty value such as name="" is
        // still recognised as the one found.
        if (found.capturedStart(group) >= 0)
            return DecodeEntities(found.captured(group));
    }
    return {};
}

}

// A byte order mark outranks whatever charset the page declares, and is cut off before decoding.
// Without one the declared charset decides.
QString DecodePage(std::string_view bytes)
{
    if (bytes.starts_with("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.data() + 3, static_cast<qsizetype>(bytes.size() - 3));
    if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) {
        auto decoder = QStringDecoder(bytes.starts_with("\xFF\xFE") ? QStringConverter::Utf16LE
                                                                    : QStringConverter::Utf16BE);
        return decoder(QByteArrayView(bytes.data() + 2, static_cast<qsizetype>(bytes.size() - 2)));
    }
    const QString charset = DeclaredCharset(bytes);
    const auto size = static_cast<qsizetype>(bytes.size());
    if (charset == QStringLiteral("utf-8") || charset == QStringLiteral("utf8"))
        return QString::fromUtf8(bytes.data(), size);
    if (charset == QStringLiteral("koi8-r") || charset == QStringLiteral("koi8r"))
        return DecodeSingleByte(bytes, text::CodePage::Koi8R);
    if (charset == QStringLiteral("cp866") || charset == QStringLiteral("ibm866")
        || charset == QStringLiteral("866"))
        return DecodeSingleByte(bytes, text::CodePage::Oem866);
    if (charset == QStringLiteral("iso-8859-1") || charset == QStringLiteral("latin1")
        || charset == QStringLiteral("us-ascii"))
        return QString::fromLatin1(bytes.data(), size);
    // Pages that declare no charset, or one not listed above, end here.
    return ui::ToQString(bytes);
}

// Entities are decoded before the white space is collapsed, so a title broken over lines comes out
// as one: "A &amp;", a newline and "B" give "A & B". Without a closed title element the result is
// empty.
QString PageTitle(const QString& html)
{
    static const QRegularExpression title(QStringLiteral("<title[^>]*>(.*?)</title>"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch found = title.match(html);
    return found.hasMatch() ? DecodeEntities(found.captured(1)).simplified() : QString();
}

// One pass over the tags, with the text between them ignored. For object A, <UL>, object B, </UL>,
// object C, the levels go from the roots to A's children and back, giving A with child B, then C.
std::vector<SitemapEntry> ParseSitemap(const QString& html)
{
    // The lists nest the entries: an <OBJECT type="text/sitemap"> makes one entry at the
    // current depth, a <UL> opens the children of the latest entry, a </UL> closes them.
    static const QRegularExpression tag(
        QStringLiteral("<(/?)(ul|object|param)\\b([^>]*)>"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression typeAttribute = AttributePattern(QStringLiteral("type"));
    static const QRegularExpression nameAttribute = AttributePattern(QStringLiteral("name"));
    static const QRegularExpression valueAttribute = AttributePattern(QStringLiteral("value"));
    std::vector<SitemapEntry> roots;
    // The open lists: the entries each adds to and how deep they stand.
    struct Level
    {
        std::vector<SitemapEntry>* entries;
        std::size_t depth;
    };
    // Entries are added only through the last level, so a vector never grows while a deeper level
    // points into one of its elements. Adding to an outer list earlier would leave those pointers
    // dangling.
    std::vector<Level> levels {{&roots, 1}};
    SitemapEntry* current = nullptr;
    bool inSitemapObject = false;
    for (auto tags = tag.globalMatch(html); tags.hasNext();) {
        const QRegularExpressionMatch match = tags.next();
        const bool closing = !match.captured(1).isEmpty();
        const QString name = match.captured(2).toLower();
        const QString attributes = match.captured(3);
        if (name == QStringLiteral("ul")) {
            if (!closing) {
                // A copy, so it stays valid when push_back moves the levels to new storage.
                const Level level = levels.back();
                // A list before any entry, or past the deepest level, adds to the level it
                // stands in; its close comes back to it all the same.
                if (level.entries->empty() || level.depth >= MaxSitemapDepth)
                    levels.push_back(level);
                else
                    levels.push_back({&level.entries->back().children, level.depth + 1});
            } else if (levels.size() > 1) {
                // The root level is never popped, so surplus closing tags do no harm and
                // levels.back() always exists.
                levels.pop_back();
            }
            // Any list tag ends the current entry; parameters after it are ignored until the next
            // sitemap object begins.
            current = nullptr;
        } else if (name == QStringLiteral("object")) {
            if (closing) {
                inSitemapObject = false;
                current = nullptr;
            } else if (Attribute(attributes, typeAttribute).compare(
                           QStringLiteral("text/sitemap"), Qt::CaseInsensitive) == 0) {
                inSitemapObject = true;
                // Growing the vector may move its elements, so the pointer is taken anew after
                // each addition.
                levels.back().entries->emplace_back();
                current = &levels.back().entries->back();
            }
        } else if (name == QStringLiteral("param") && inSitemapObject && current) {
            const QString key = Attribute(attributes, nameAttribute);
            const QString value = Attribute(attributes, valueAttribute);
            // The first value that is not empty wins for both keys; a later Name or Local in the
            // same object changes nothing.
            if (key.compare(QStringLiteral("Name"), Qt::CaseInsensitive) == 0 && current->name.isEmpty())
                current->name = value;
            else if (key.compare(QStringLiteral("Local"), Qt::CaseInsensitive) == 0 && current->page.isEmpty())
                current->page = value;
        }
    }
    return roots;
}

}
