// The Scintilla document behind a text model, worked through a hidden editor of its own;
// the views show the same document. Positions inside are UTF-8 bytes, outside code page
// 1251 characters.
#pragma once
#include "LanguageLexer_p.h"

#include <Qsci/qsciscintilla.h>

#include <memory>
#include <string>
#include <string_view>

namespace quillset::detail {

class ModelEngine
{
public:
    ModelEngine();
    ~ModelEngine();

    QsciScintilla& Editor() const { return *m_editor; }
    LanguageLexer& Lexer() const { return *m_lexer; }
    long Send(unsigned int message, unsigned long wParam = 0, long lParam = 0) const
    {
        return m_editor->SendScintilla(message, wParam, lParam);
    }
    long Length() const { return Send(QsciScintillaBase::SCI_GETLENGTH); }
    int LineCount() const { return static_cast<int>(Send(QsciScintillaBase::SCI_GETLINECOUNT)); }
    long LineStart(int line) const;
    long LineEnd(int line) const;
    // The byte position of a character position (clamped to the line's end).
    long PositionOf(int line, int column) const;
    void LineColumnOf(long position, int& line, int& column) const;
    long CharactersBetween(long from, long to) const;
    // Code page 1251 text of a byte range.
    std::string Text(long from, long to) const;
    // The document's own UTF-8 bytes, valid until the next change.
    std::string_view WholeText() const;

private:
    std::unique_ptr<QsciScintilla> m_editor;
    LanguageLexer* m_lexer;
};

// Sets up a Scintilla editor (the hidden one or a view) for the system's texts.
void PrepareEditor(QsciScintilla& editor);

}
