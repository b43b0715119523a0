// The code editor kit's text model: the text of one document in lines, each line with 32
// one-bit flags, undo and redo, the language that colours it and the views that show it.
// Texts and positions are in code page 1251 characters; lines and columns count from 0.
#pragma once
#include <QObject>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class SECEditLangConfig;
class QWidget;

namespace archive {
class Reader;
class Writer;
}

namespace quillset::detail {
class ModelEngine;
}

// A position in the text.
struct SECEditLineColPair
{
    int line = 0;
    int column = 0;
};

// A notice handed to the models of a language.
class IMessage
{
public:
    virtual ~IMessage() = default;
    virtual std::uint32_t GetTypeID() const = 0;
    virtual const char* GetDescription() const = 0;
};

class SECEdit : public QObject
{
    Q_OBJECT

public:
    // How a text file holds its characters; a file is saved the way it was read.
    enum class FileEncoding
    {
        Cp1251,
        Utf8,
        Utf8WithMark,
        Utf16LittleEndian,
        Utf16LittleEndianWithMark,
        Utf16BigEndian,
        Utf16BigEndianWithMark,
    };

    SECEdit();
    ~SECEdit() override;
    SECEdit(const SECEdit&) = delete;
    SECEdit& operator=(const SECEdit&) = delete;

    // Picks up the language (the default: none) and starts with an empty text; 1.
    virtual int Init();
    // The text alone in the stored form (a text with its length); a short or damaged
    // archive throws, and the text stays as it was.
    void SerializeText(archive::Reader& ar);
    void SerializeText(archive::Writer& ar) const;
    // Switches to a registered language; 0 for an unknown one.
    virtual int SetLanguage(const char* name);
    // Reads a file (code page 1251, UTF-8 marked or valid as such, or UTF-16 marked or
    // with the zero bytes of its ASCII characters) and remembers its encoding; every
    // character is kept, also one that code page 1251 does not have. 0 when it cannot be
    // read, and nothing changes then.
    virtual int ReadFile(const char* path);
    // Writes the text in the file encoding through a temporary file renamed over the
    // target; 0 on failure, the old file left whole. In code page 1251 a character it does
    // not have becomes "?" (CanSaveWithoutLoss says whether there is one).
    virtual int SaveFile(const char* path);
    FileEncoding GetFileEncoding() const { return m_fileEncoding; }
    void SetFileEncoding(FileEncoding encoding) { m_fileEncoding = encoding; }
    // Whether the text can be written in the file encoding without changing a character.
    bool CanSaveWithoutLoss() const;
    // Inserts at a position; 1 on success, 0 when the model is read-only.
    virtual int Insert(SECEditLineColPair& where, const char* text, int length = -1);
    // The plain form: the text as it is.
    int Insert(int line, int column, const char* text, int length = -1);
    virtual void UpdateModifiedFlag();
    // A notice from another model (null subject) or the kit.
    virtual void OnUpdate(SECEdit* subject, const IMessage* message);

    int GetLineCount() const;
    int GetLastLine() const { return GetLineCount() - 1; }
    // Characters of the line, its break not counted; -1 for no such line.
    int GetLineLength(int line) const;
    std::string GetLine(int line) const;
    // From the line's start to the next line's start (the last line: to its end).
    std::string GetLineWithBreak(int line) const;
    std::string GetEditText() const;
    // The whole text as UTF-8, with the characters code page 1251 does not have.
    std::string GetEditTextUtf8() const;
    // Replaces the whole text; the undo history starts afresh and the text is not modified.
    void SetEditText(std::string_view text);
    std::string GetText(int line1, int column1, int line2, int column2) const;
    // Removes the range (one undo step); false when read-only.
    bool Delete(int line1, int column1, int line2, int column2);
    // The character offset of a position (line breaks counted) and back.
    int LineIndex(int line, int column) const;
    void PositionOf(int offset, int& line, int& column) const;
    // The column after tab expansion of a character column of a line, and the blanks and
    // tabs that reach a display column by the language's tab rules.
    int ConvertColumn(int column, int line) const;
    std::string PadSpaces(int displayColumn) const;
    int GetTabSize() const;
    std::string GetLineBreakChar() const { return "\r"; }
    std::string GetLineEnd() const { return "\n"; }

    // Line flags 0..31.
    void SetItemDataFlag(int line, int flag, bool on = true);
    bool GetItemDataFlag(int line, int flag) const;
    // The first line from `line` on that carries the flag; -1 for none.
    int GetNextFlag(int line, int flag) const;
    void DeleteAllItemDataFlag(int flag);

    const std::string& GetLangId() const;
    SECEditLangConfig* GetLangPtr() const { return m_language; }
    void SetLangPtr(SECEditLangConfig* language);
    bool GetSyntaxColoring() const { return m_syntaxColoring; }
    void SetSyntaxColoring(bool on);
    bool GetOverStrike() const { return m_overStrike; }
    void SetOverStrike(bool on);
    bool GetReadOnly() const;
    void SetReadOnly(bool on);
    bool IsModified() const { return m_modified; }
    void SetModified(bool modified);

    bool CanUndo() const;
    bool CanRedo() const;
    void Undo();
    void Redo();
    void FreeUndoBuffers();
    // An open group makes every change until it closes one undo step.
    void SetUndoGroup(bool open);
    bool IsUndoGroupOpen() const { return m_undoGroup; }

    // Colours the whole text now (otherwise colouring follows what the views show).
    void ColourWhole();
    // The colour group that colours a character; -1 outside the text.
    int ColorGroupAt(int line, int column) const;

    // The kit's side: the models and views share one document of the engine.
    quillset::detail::ModelEngine& Engine() const { return *m_engine; }
    // The language's settings changed, or the language went away.
    virtual void LanguageSettingsChanged();
    void LanguageDropped(SECEditLangConfig* language);

signals:
    // After every insertion or removal, at once; windows gather them into one notice.
    void TextChanged();
    void ModifiedChanged(bool modified);
    // The language or its settings changed: views take its colours and font again.
    void LanguageApplied();

protected:
    // The text of a file as UTF-8, decoded as ReadFile decodes it, and its encoding; false
    // when it cannot be read.
    static bool ReadTextFile(const char* path, std::string& utf8, FileEncoding& encoding);
    // Loads a text as the new text: code page 1251, or UTF-8.
    void LoadText(std::string&& cp1251);
    void LoadTextUtf8(std::string&& utf8);
    // The modified flag as the text's undo history says it.
    bool UndoSaysModified() const;

private:
    std::unique_ptr<quillset::detail::ModelEngine> m_engine;
    SECEditLangConfig* m_language = nullptr;
    bool m_syntaxColoring = true;
    bool m_overStrike = false;
    bool m_modified = false;
    bool m_undoGroup = false;
    FileEncoding m_fileEncoding = FileEncoding::Cp1251;
};
