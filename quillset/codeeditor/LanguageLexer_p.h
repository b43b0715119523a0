// Colouring of a text by its language's settings: tagged regions (comments, strings),
// keywords, numbers, operators and plain text, each in the style of its colour group.
#pragma once
#include <Qsci/qscilexercustom.h>

#include <array>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class SECEditLangConfig;

namespace quillset::detail {

class LanguageLexer : public QsciLexerCustom
{
public:
    explicit LanguageLexer(QObject* parent = nullptr);
    ~LanguageLexer() override;

    // Null: everything in the default style.
    void SetLanguage(const SECEditLangConfig* language);
    const SECEditLangConfig* Language() const { return m_language; }

    const char* language() const override;
    QString description(int style) const override;
    QColor defaultColor(int style) const override;
    QColor defaultPaper(int style) const override;
    QFont defaultFont(int style) const override;
    bool defaultEolFill(int style) const override;
    void styleText(int start, int end) override;

    // Scintilla's style of a colour group, and back.
    static int StyleOfGroup(int group);
    static int GroupOfStyle(int style);

private:
    struct Tag
    {
        std::string begin;   // UTF-8
        std::string end;
        std::string escape;
        int style = 0;
        bool multiLine = false;
    };
    // Styles [start, end) of the text at `text` (UTF-8 bytes) into `styles`, starting in
    // the state of an open multi-line tag (`state` 0 for none, else its index + 1);
    // returns the state at the end of each line through `lineStates`.
    void Scan(const char* text, int length, int state, std::vector<char>& styles,
              std::vector<int>& lineStates) const;
    int WordStyle(std::string_view word) const;

    const SECEditLangConfig* m_language = nullptr;
    std::vector<Tag> m_tags;
    std::unordered_set<std::string> m_tagPrefixes;   // every prefix of a begin tag
    std::unordered_map<std::string, int> m_tagIndex;  // whole begin tag -> m_tags index
    std::size_t m_longestTag = 0;
    std::array<bool, 256> m_operator{};
    std::array<bool, 256> m_wordStart{};
    std::array<bool, 256> m_wordMiddle{};
    int m_textStyle = 0;
    int m_numberStyle = 0;
    int m_operatorStyle = 0;
};

}
