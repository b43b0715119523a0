// The colouring of the code editor, driven by the language settings files.
#include "LanguageLexer_p.h"

#include "quillset/SECEditLangConfig.h"

#include <text/Cp1251.h>
#include <ui/QtText.h>

#include <Qsci/qsciscintilla.h>

#include <QColor>
#include <QFont>
#include <QGuiApplication>
#include <QPalette>

#include <cctype>

namespace quillset::detail {
namespace {

// The code page 1251 byte of the UTF-8 character at p (length n), for the parser's
// character sets; 0 for a character outside the code page.
unsigned char Cp1251At(const unsigned char* p, int n, int& length)
{
    if (p[0] < 0x80) {
        length = 1;
        return p[0];
    }
    char32_t c = 0;
    if ((p[0] & 0xE0) == 0xC0 && n >= 2) {
        c = ((p[0] & 0x1F) << 6) | (p[1] & 0x3F);
        length = 2;
    } else if ((p[0] & 0xF0) == 0xE0 && n >= 3) {
        c = ((p[0] & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F);
        length = 3;
    } else if ((p[0] & 0xF8) == 0xF0 && n >= 4) {
        // Four-byte characters lie outside the code page, so they are stepped over without being
        // decoded.
        length = 4;
        return 0;
    } else {
        length = 1;
        return 0;
    }
    const int byte = text::UnicodeToCp1251(c);
    return byte < 0 ? 0 : static_cast<unsigned char>(byte);
}

bool IsDigit(unsigned char c)
{
    return c >= '0' && c <= '9';
}

}

LanguageLexer::LanguageLexer(QObject* parent) : QsciLexerCustom(parent) {}

LanguageLexer::~LanguageLexer() = default;

// Groups 0 to 31 keep their number and later ones skip the reserved range: 32 becomes 40 and 247
// becomes 255. Scintilla has no styles above 255, so all groups from 247 on share the last one.
int LanguageLexer::StyleOfGroup(int group)
{
    // Styles 32..39 are Scintilla's own (default, line numbers, brace marks).
    return group < 32 ? group : std::min(40 + group - 32, 255);
}

// The reverse of StyleOfGroup, for styles outside 32 to 39.
int LanguageLexer::GroupOfStyle(int style)
{
    return style < 32 ? style : style - 40 + 32;
}

// Turns a language into the tables that Scan uses. The language is kept as a pointer and read
// again for keywords, colours and font, so it has to outlive its use here. The tables are copies:
// after a change to its tags, character sets or the groups for text, numbers and operators this
// has to be called again. Null leaves the tables empty and all text in style 0.
void LanguageLexer::SetLanguage(const SECEditLangConfig* language)
{
    m_language = language;
    m_tags.clear();
    m_tagPrefixes.clear();
    m_tagIndex.clear();
    m_longestTag = 0;
    m_operator = {};
    m_wordStart = {};
    m_wordMiddle = {};
    m_textStyle = m_numberStyle = m_operatorStyle = 0;
    if (!language)
        return;
    for (const auto& [begin, tag] : language->Tags()) {
        // An empty begin tag would match nowhere, so such an entry is left out.
        if (!tag || tag->beginTag.empty())
            continue;
        Tag t;
        // The settings hold code page 1251 text while the editor's text is UTF-8. Converted once
        // here, the tags can be compared with the text byte by byte.
        t.begin = text::Cp1251ToUtf8(tag->beginTag);
        t.end = text::Cp1251ToUtf8(tag->endTag);
        t.escape = text::Cp1251ToUtf8(tag->escapeChar);
        t.style = StyleOfGroup(tag->colorGroup);
        t.multiLine = tag->multiLine != 0;
        for (std::size_t i = 1; i <= t.begin.size(); ++i)
            m_tagPrefixes.insert(t.begin.substr(0, i));
        m_longestTag = std::max(m_longestTag, t.begin.size());
        // The position in m_tags is also what the line states are made from, as index + 1.
        m_tagIndex[t.begin] = static_cast<int>(m_tags.size());
        m_tags.push_back(std::move(t));
    }
    // The start characters alone decide this: if there are none, the middle and end characters of
    // the language are not used either.
    const bool ownWordChars = !language->CharsOf(SECEditLangConfig::KeywordStart).empty();
    // Entry 0 stays false in all tables. Cp1251At returns 0 for what is outside the code page, so
    // such characters are neither operators nor parts of a word.
    for (int c = 1; c < 256; ++c) {
        const char ch = static_cast<char>(c);
        m_operator[c] = language->IsInSet(SECEditLangConfig::Operators, ch);
        if (ownWordChars) {
            m_wordStart[c] = language->IsInSet(SECEditLangConfig::KeywordStart, ch);
            // Start, middle and end characters may all continue a word; the scanner does not check
            // that its last character is an end character.
            m_wordMiddle[c] = m_wordStart[c]
                              || language->IsInSet(SECEditLangConfig::KeywordMiddle, ch)
                              || language->IsInSet(SECEditLangConfig::KeywordEnd, ch);
        } else {
            // Without word characters of its own a language takes letters, "_" and digits.
            const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'
                                || c >= 0xC0 || c == 0xA8 || c == 0xB8;
            // From 0xC0 up the code page holds the Russian letters; 0xA8 and 0xB8 are the capital
            // and small Yo, which lie apart from them.
            m_wordStart[c] = letter;
            m_wordMiddle[c] = letter || IsDigit(static_cast<unsigned char>(c));
        }
    }
    m_textStyle = StyleOfGroup(language->m_textGroup);
    m_numberStyle = StyleOfGroup(language->m_numberGroup);
    m_operatorStyle = StyleOfGroup(language->m_operatorGroup);
}

const char* LanguageLexer::language() const
{
    return "Quor";
}

QString LanguageLexer::description(int style) const
{
    if (!m_language)
        return style == 0 ? QStringLiteral("Text") : QString();
    const int group = GroupOfStyle(style);
    // The reserved styles would come out as groups 24 to 31, so they are ruled out by their own
    // number.
    if (style >= 32 && style < 40)
        return {};
    if (group < 0 || group >= static_cast<int>(m_language->Groups().size()))
        return {};
    const std::string& name = m_language->Groups()[group].displayName;
    // QScintilla takes an empty description to mean that the style does not exist, so a group
    // without a name still needs some text.
    return name.empty() ? QStringLiteral("Group") : ui::ToQString(name);
}

// A group with an automatic colour, like a style without a group, takes the text colour of the
// application's palette, so it follows a dark or light theme.
QColor LanguageLexer::defaultColor(int style) const
{
    const int group = GroupOfStyle(style);
    if (m_language && group >= 0 && group < static_cast<int>(m_language->Groups().size())) {
        const SECEditColorGroup& g = m_language->Groups()[group];
        if (!g.foregroundAutomatic)
            return QColor(GetRValue(g.foreground), GetGValue(g.foreground),
                          GetBValue(g.foreground));
    }
    return QGuiApplication::palette().color(QPalette::Text);
}

QColor LanguageLexer::defaultPaper(int style) const
{
    const int group = GroupOfStyle(style);
    if (m_language && group >= 0 && group < static_cast<int>(m_language->Groups().size())) {
        const SECEditColorGroup& g = m_language->Groups()[group];
        if (!g.backgroundAutomatic)
            return QColor(GetRValue(g.background), GetGValue(g.background),
                          GetBValue(g.background));
    }
    return QGuiApplication::palette().color(QPalette::Base);
}

// The font is the same for all styles; groups differ only in colour. A size of 0 or less falls
// back to 10 points.
QFont LanguageLexer::defaultFont(int) const
{
    QFont font(m_language ? ui::ToQString(m_language->m_faceName)
                          : QStringLiteral("DejaVu Sans Mono"));
    font.setPointSize(m_language && m_language->m_fontSize > 0 ? m_language->m_fontSize : 10);
    font.setItalic(m_language && m_language->m_italic);
    font.setBold(m_language && m_language->m_bold);
    return font;
}

bool LanguageLexer::defaultEolFill(int) const
{
    return false;
}

// Keywords are looked up in code page 1251, so the word is converted back from UTF-8. Needs a
// language to be set; a word that is no keyword gets the text style.
int LanguageLexer::WordStyle(std::string_view word) const
{
    const std::string cp1251 = text::Utf8ToCp1251(word);
    const auto group = m_language->KeywordGroup(cp1251);
    return group ? StyleOfGroup(*group) : m_textStyle;
}

// Styles length bytes of UTF-8 that begin at the start of a line. State is 0, or index + 1 of the
// tag still open there. One entry is added to lineStates for each line break passed, so a last
// line without a break adds none.
void LanguageLexer::Scan(const char* text, int length, int state, std::vector<char>& styles,
                         std::vector<int>& lineStates) const
{
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    // All bytes start in the text style, so blanks, line breaks and unknown characters need no
    // handling of their own.
    styles.assign(length, static_cast<char>(m_textStyle));
    int i = 0;
    auto lineEnd = [&](int at) { return p[at] == '\r' || p[at] == '\n'; };
    // CR LF is one break and has to give one entry in lineStates, or the states of all following
    // lines would be shifted.
    auto endOfLine = [&](int at) {
        // Records the state of the line ending at `at` (its break included).
        if (p[at] == '\r' && at + 1 < length && p[at + 1] == '\n')
            return at + 1;
        return at;
    };
    // Styles a tagged region from i (after its begin tag); returns the state after it.
    auto runTag = [&](int tagIndex) {
        const Tag& tag = m_tags[tagIndex];
        const char style = static_cast<char>(tag.style);
        while (i < length) {
            if (lineEnd(i)) {
                // Without an end tag the region ends with its line, as for a "//" comment, even if
                // the tag is marked as multi-line. The break is left to the main loop, which
                // records state 0 for it.
                if (!tag.multiLine || tag.end.empty())
                    return 0;
                const int last = endOfLine(i);
                for (; i <= last; ++i)
                    styles[i] = style;
                lineStates.push_back(tagIndex + 1);
                continue;
            }
            // Checked before the end tag: with a backslash as escape and a quote as end tag, a
            // backslash and quote together do not close the string. Near the end of the text the
            // piece compared is shorter than the tag and so cannot match.
            if (!tag.escape.empty()
                && std::string_view(text + i, std::min<int>(tag.escape.size(), length - i))
                       == tag.escape) {
                const int skip = static_cast<int>(tag.escape.size());
                for (int k = 0; k < skip && i < length; ++k)
                    styles[i++] = style;
                // An escaped line break is not consumed here, so that the check for line ends
                // still sees it and records the state.
                if (i < length && !lineEnd(i))
                    styles[i++] = style;
                continue;
            }
            if (!tag.end.empty()
                && std::string_view(text + i, std::min<int>(tag.end.size(), length - i))
                       == tag.end) {
                for (std::size_t k = 0; k < tag.end.size(); ++k)
                    styles[i++] = style;
                return 0;
            }
            styles[i++] = style;
        }
        // The text ran out inside the region.
        return tagIndex + 1;
    };

    // A stored state may come from a language with more tags, so a number beyond the present table
    // is ignored and the line starts as plain text.
    if (state > 0 && state <= static_cast<int>(m_tags.size()))
        state = runTag(state - 1);
    std::string key;
    while (i < length) {
        if (lineEnd(i)) {
            const int last = endOfLine(i);
            i = last + 1;
            lineStates.push_back(0);
            continue;
        }
        // The longest begin tag that starts here.
        if (!m_tags.empty() && m_tagPrefixes.count(std::string(1, text[i]))) {
            int found = -1;
            std::size_t foundLength = 0;
            key.clear();
            for (std::size_t k = 0; k < m_longestTag && i + static_cast<int>(k) < length; ++k) {
                key += text[i + k];
                if (!m_tagPrefixes.count(key))
                    break;
                const auto it = m_tagIndex.find(key);
                if (it != m_tagIndex.end()) {
                    found = it->second;
                    foundLength = key.size();
                }
            }
            if (found >= 0) {
                for (std::size_t k = 0; k < foundLength; ++k)
                    styles[i++] = static_cast<char>(m_tags[found].style);
                const int after = runTag(found);
                if (after && i >= length)
                    break;
                continue;
            }
        }
        int n = 0;
        const unsigned char c = Cp1251At(p + i, length - i, n);
        // Tested before words, so a digit cannot begin a word even if the language lists it as a
        // start character. "0x1F" and "3.14" are each one number; "10px" ends after the 10.
        if (IsDigit(c)) {
            const int start = i;
            while (i < length && (IsDigit(p[i]) || p[i] == '.' || p[i] == 'x' || p[i] == 'X'
                                  || (i > start && std::isxdigit(p[i]))))
                ++i;
            for (int k = start; k < i; ++k)
                styles[k] = static_cast<char>(m_numberStyle);
            continue;
        }
        if (m_wordStart[c]) {
            const int start = i;
            i += n;
            // Takes the whole word before looking it up, so a keyword at the beginning of a longer
            // name is not coloured: "format" is not "for" plus "mat".
            while (i < length) {
                int m = 0;
                const unsigned char d = Cp1251At(p + i, length - i, m);
                if (!m_wordMiddle[d])
                    break;
                i += m;
            }
            const char style = static_cast<char>(
                WordStyle(std::string_view(text + start, i - start)));
            for (int k = start; k < i; ++k)
                styles[k] = style;
            continue;
        }
        if (m_operator[c])
            styles[i] = static_cast<char>(m_operatorStyle);
        // Steps over the whole character, so that the next round does not begin inside a UTF-8
        // sequence.
        i += n;
    }
}

// Called by QScintilla for the range that needs colours. The start is moved back to the beginning
// of its line because states are known only for line ends. A last line that was only partly
// covered is therefore scanned again in full when a later call starts within it.
void LanguageLexer::styleText(int start, int end)
{
    QsciScintilla* ed = editor();
    if (!ed || end <= start)
        return;
    // Begin at the start of the line, in the state the line before left.
    const int line = static_cast<int>(ed->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION,
                                                        static_cast<unsigned long>(start)));
    start = static_cast<int>(ed->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE,
                                               static_cast<unsigned long>(line)));
    const int state =
        !m_language || line == 0
            ? 0
            : static_cast<int>(ed->SendScintilla(QsciScintillaBase::SCI_GETLINESTATE,
                                                 static_cast<unsigned long>(line - 1)));
    // Has to follow the change of start, so that the part of the line before the requested range
    // is included.
    const int length = end - start;
    // This points into Scintilla's own buffer and holds only until the document changes, so it is
    // used up before any message is sent back.
    const char* text = reinterpret_cast<const char*>(
        ed->SendScintilla(QsciScintillaBase::SCI_GETRANGEPOINTER,
                          static_cast<unsigned long>(start), static_cast<long>(length)));
    if (!text)
        return;
    std::vector<char> styles;
    std::vector<int> lineStates;
    if (m_language) {
        lineStates.reserve(1024);
        Scan(text, length, state, styles, lineStates);
    } else {
        styles.assign(length, 0);
    }
    // Entry k belongs to line + k, because scanning began at the start of that line. The next call
    // reads these states to know whether a tag is still open.
    for (std::size_t k = 0; k < lineStates.size(); ++k)
        ed->SendScintilla(QsciScintillaBase::SCI_SETLINESTATE,
                          static_cast<unsigned long>(line + k), static_cast<long>(lineStates[k]));
    // Sets the position from which SCI_SETSTYLINGEX then writes one style byte for each byte of
    // text, so the two have to stay in this order.
    ed->SendScintilla(QsciScintillaBase::SCI_STARTSTYLING, static_cast<unsigned long>(start));
    ed->SendScintilla(QsciScintillaBase::SCI_SETSTYLINGEX, static_cast<unsigned long>(length),
                      styles.data());
}

}
