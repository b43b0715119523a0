// The kit's text model over a Scintilla document.
#include "quillset/SECEdit.h"

#include "ModelEngine_p.h"
#include "../richtext/WholeFile_p.h"
#include "quillset/SECEditLangConfig.h"

#include <archive/Reader.h>
#include <archive/Writer.h>
#include <text/Cp1251.h>
#include <ui/QtText.h>

#include <QFile>
#include <QTimer>

#include <cstring>

namespace quillset::detail {

// Keeps the edited text in a Scintilla document held as UTF-8, while most callers pass and receive
// code page 1251 text and count positions in characters. ModelEngine translates between lines,
// columns and byte positions, and the SECEdit methods clamp or reject their arguments and send
// Scintilla messages through it. Files are decoded to UTF-8 on reading, with their encoding
// remembered in m_fileEncoding, and encoded back the same way on saving. Scintilla's save point
// and m_modified are kept in step by signals, so loading and saving must end with SetModified.
void PrepareEditor(QsciScintilla& editor)
{
    editor.setUtf8(true);
    editor.setEolMode(QsciScintilla::EolWindows);
    editor.SendScintilla(QsciScintillaBase::SCI_SETVIRTUALSPACEOPTIONS,
                         QsciScintillaBase::SCVS_RECTANGULARSELECTION);
}

ModelEngine::ModelEngine() : m_editor(std::make_unique<QsciScintilla>())
{
    PrepareEditor(*m_editor);
    m_editor->SendScintilla(QsciScintillaBase::SCI_SETUNDOCOLLECTION, 1);
    // The editor is the lexer's Qt parent and deletes it, so m_lexer is a plain pointer that lives
    // as long as m_editor.
    m_lexer = new LanguageLexer(m_editor.get());
    m_editor->setLexer(m_lexer);
}

ModelEngine::~ModelEngine() = default;

long ModelEngine::LineStart(int line) const
{
    return Send(QsciScintillaBase::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
}

long ModelEngine::LineEnd(int line) const
{
    return Send(QsciScintillaBase::SCI_GETLINEENDPOSITION, static_cast<unsigned long>(line));
}

long ModelEngine::CharactersBetween(long from, long to) const
{
    return Send(QsciScintillaBase::SCI_COUNTCHARACTERS, static_cast<unsigned long>(from), to);
}

// Out-of-range input is clamped: a negative line gives 0, a line past the last gives the
// document's end, and a column past the line's end gives that end. With an ASCII line at bytes 10
// to 15, column 3 gives 13 and column 9 gives 15.
long ModelEngine::PositionOf(int line, int column) const
{
    if (line < 0)
        return 0;
    if (line >= LineCount())
        return Length();
    const long start = LineStart(line);
    const long end = LineEnd(line);
    if (column <= 0)
        return start;
    // Plain ASCII lines are the common case: a byte is a character.
    if (end - start == CharactersBetween(start, end))
        return std::min(start + column, end);
    // With characters of several bytes Scintilla has to walk the line. For "Жa" at the document's
    // start, column 1 is byte 2 and column 2 is byte 3.
    const long position = Send(QsciScintillaBase::SCI_POSITIONRELATIVE,
                               static_cast<unsigned long>(start), column);
    // Scintilla answers 0 when the count runs off the document, and as column is above 0 here that
    // cannot be a real position. A result beyond end means the count ran into the line break or
    // later lines.
    return position == 0 || position > end ? end : position;
}

void ModelEngine::LineColumnOf(long position, int& line, int& column) const
{
    line = static_cast<int>(Send(QsciScintillaBase::SCI_LINEFROMPOSITION,
                                 static_cast<unsigned long>(position)));
    column = static_cast<int>(CharactersBetween(LineStart(line), position));
}

// Asking for the character pointer makes Scintilla lay its buffer out in one piece. The length is
// passed explicitly, so zero characters inside the text do not cut the view short.
std::string_view ModelEngine::WholeText() const
{
    const char* bytes =
        reinterpret_cast<const char*>(Send(QsciScintillaBase::SCI_GETCHARACTERPOINTER));
    return bytes ? std::string_view(bytes, static_cast<std::size_t>(Length()))
                 : std::string_view();
}

// An empty or reversed range gives an empty string. The range is converted straight from
// Scintilla's buffer, so no view of it outlives the call.
std::string ModelEngine::Text(long from, long to) const
{
    if (to <= from)
        return {};
    const char* bytes = reinterpret_cast<const char*>(
        Send(QsciScintillaBase::SCI_GETRANGEPOINTER, static_cast<unsigned long>(from),
             to - from));
    return bytes ? text::Utf8ToCp1251(std::string_view(bytes, to - from)) : std::string();
}

}

using quillset::detail::ModelEngine;

namespace {

using Encoding = SECEdit::FileEncoding;

// Reads two bytes, so i + 1 must be inside the buffer. The bytes 16 04 give 0x0416 as
// little-endian and 0x1604 as big-endian.
char16_t Utf16Unit(const unsigned char* u, qsizetype i, bool little)
{
    return little ? char16_t(u[i] | (u[i + 1] << 8)) : char16_t((u[i] << 8) | u[i + 1]);
}

// Every surrogate of the text is one of a pair.
bool IsWellFormedUtf16(const unsigned char* u, qsizetype n, bool little)
{
    for (qsizetype i = 0; i + 1 < n; i += 2) {
        const char16_t unit = Utf16Unit(u, i, little);
        // A low half met here has no high half before it, because the step below skips the low
        // half of each good pair.
        if (unit >= 0xDC00 && unit <= 0xDFFF)
            return false;
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            // The second half takes bytes i + 2 and i + 3; a text ending before them has a broken
            // pair.
            if (i + 3 >= n)
                return false;
            const char16_t next = Utf16Unit(u, i + 2, little);
            if (next < 0xDC00 || next > 0xDFFF)
                return false;
            i += 2;
        }
    }
    return true;
}

// UTF-16 without a mark, told by its zero bytes (text files of the other encodings hold
// none); the byte order is the one the zero bytes of ASCII characters favour, as long as
// the text reads in it. 1 little-endian, 2 big-endian, 0 neither.
int UnmarkedUtf16(const unsigned char* u, qsizetype n)
{
    // UTF-16 text has an even number of bytes, so an odd size rules it out at once.
    if (n < 2 || n % 2 != 0)
        return 0;
    qsizetype evenZeros = 0, oddZeros = 0;
    for (qsizetype i = 0; i < n; ++i)
        if (u[i] == 0)
            ++(i % 2 == 0 ? evenZeros : oddZeros);
    if (evenZeros + oddZeros == 0)
        return 0;
    // ASCII characters have a zero high byte, which is the second of the two in little-endian
    // order. "AB" stored as 41 00 42 00 has two zeros at odd places and none at even ones, so it
    // is little-endian; a tie also counts as little-endian.
    const bool little = oddZeros >= evenZeros;
    if (IsWellFormedUtf16(u, n, little))
        return little ? 1 : 2;
    // The zero count is only a hint. When the favoured order leaves broken surrogate pairs, the
    // other order is accepted if it reads well.
    if (IsWellFormedUtf16(u, n, !little))
        return little ? 2 : 1;
    return 0;
}

// Surrogate halves are appended as separate units and joined into one character by the final
// conversion. An odd last byte, possible after a byte order mark, is left out.
std::string Utf16ToUtf8(const unsigned char* u, qsizetype n, bool little)
{
    QString unicode;
    unicode.reserve(n / 2);
    for (qsizetype i = 0; i + 1 < n; i += 2)
        unicode.append(QChar(Utf16Unit(u, i, little)));
    return unicode.toStdString();
}

// The text of a file's bytes as UTF-8, and the encoding they are in: marked UTF-8 or
// UTF-16, UTF-16 by its zero bytes, valid UTF-8 with characters beyond ASCII, or code page
// 1251 bytes as they are.
std::string DecodeFileBytes(const QByteArray& bytes, Encoding& encoding)
{
    // Unsigned bytes are needed for the comparisons with values such as 0xEF, which a signed char
    // could not equal.
    const auto* u = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype n = bytes.size();
    // Marks are tested first because they settle the encoding without guessing. The mark is not
    // part of the returned text; EncodeFileText puts it back on saving.
    if (n >= 3 && u[0] == 0xEF && u[1] == 0xBB && u[2] == 0xBF) {
        encoding = Encoding::Utf8WithMark;
        return std::string(bytes.constData() + 3, static_cast<std::size_t>(n - 3));
    }
    if (n >= 2 && ((u[0] == 0xFF && u[1] == 0xFE) || (u[0] == 0xFE && u[1] == 0xFF))) {
        const bool little = u[0] == 0xFF;
        encoding = little ? Encoding::Utf16LittleEndianWithMark
                          : Encoding::Utf16BigEndianWithMark;
        return Utf16ToUtf8(u + 2, n - 2, little);
    }
    // This comes before the test for bytes beyond ASCII: Latin text in UTF-16 may have none, and
    // would otherwise be taken for code page 1251 with zero characters in it.
    if (const int unmarked = UnmarkedUtf16(u, n)) {
        encoding = unmarked == 1 ? Encoding::Utf16LittleEndian : Encoding::Utf16BigEndian;
        return Utf16ToUtf8(u, n, unmarked == 1);
    }
    const std::string_view view(bytes.constData(), static_cast<std::size_t>(n));
    // Pure ASCII is the same in UTF-8 and code page 1251 and is reported as code page 1251. Beyond
    // ASCII, validity decides: the bytes D0 96 are a valid UTF-8 "Ж", while a lone C6 is not valid
    // UTF-8 and is read as "Ж" in code page 1251.
    bool beyondAscii = false;
    for (unsigned char c : view)
        if (c >= 0x80) {
            beyondAscii = true;
            break;
        }
    if (beyondAscii && text::IsValidUtf8(view)) {
        encoding = Encoding::Utf8;
        return std::string(view);
    }
    encoding = Encoding::Cp1251;
    return text::Cp1251ToUtf8(view);
}

std::string Utf16Bytes(const std::string& utf8, bool little, bool mark)
{
    const QString unicode = QString::fromStdString(utf8);
    std::string bytes;
    // Two bytes for each unit, with one unit more for the mark.
    bytes.reserve(static_cast<std::size_t>(unicode.size() + 1) * 2);
    const auto put = [&](char16_t unit) {
        const char low = static_cast<char>(unit & 0xFF);
        const char high = static_cast<char>(unit >> 8);
        bytes += little ? low : high;
        bytes += little ? high : low;
    };
    // The mark goes through the same byte order as the text, so it comes out as FF FE or FE FF,
    // the forms DecodeFileBytes looks for.
    if (mark)
        put(0xFEFF);
    for (QChar c : unicode)
        put(c.unicode());
    return bytes;
}

// The bytes of a UTF-8 text in a file encoding.
std::string EncodeFileText(const std::string& utf8, Encoding encoding)
{
    switch (encoding) {
    case Encoding::Cp1251: return text::Utf8ToCp1251(utf8);
    case Encoding::Utf8: return utf8;
    case Encoding::Utf8WithMark: return "\xEF\xBB\xBF" + utf8;
    case Encoding::Utf16LittleEndian: return Utf16Bytes(utf8, true, false);
    case Encoding::Utf16LittleEndianWithMark: return Utf16Bytes(utf8, true, true);
    case Encoding::Utf16BigEndian: return Utf16Bytes(utf8, false, false);
    case Encoding::Utf16BigEndianWithMark: return Utf16Bytes(utf8, false, true);
    }
    // Reached only by a value that matches no case above.
    return text::Utf8ToCp1251(utf8);
}

}

SECEdit::SECEdit() : m_engine(std::make_unique<ModelEngine>())
{
    QsciScintilla* editor = &m_engine->Editor();
    // Scintilla reports other modifications here as well, such as styling and marker changes.
    // Without the filter, recolouring would be announced as a change of text.
    connect(editor, &QsciScintillaBase::SCN_MODIFIED, this,
            [this](int, int type, const char*, int, int, int, int, int, int, int) {
                if (type & (QsciScintillaBase::SC_MOD_INSERTTEXT
                            | QsciScintillaBase::SC_MOD_DELETETEXT))
                    emit TextChanged();
            });
    // Typing, undo and redo can each cross the save point; these two signals are how m_modified
    // follows them.
    connect(editor, &QsciScintillaBase::SCN_SAVEPOINTLEFT, this, [this] { UpdateModifiedFlag(); });
    connect(editor, &QsciScintillaBase::SCN_SAVEPOINTREACHED, this,
            [this] { UpdateModifiedFlag(); });
}

// The language keeps a list of its observers, so the model leaves it before it is gone.
SECEdit::~SECEdit()
{
    if (m_language)
        m_language->RemoveObserver(this);
}

int SECEdit::Init()
{
    LoadText({});
    SetModified(false);
    return 1;
}

void SECEdit::SerializeText(archive::Reader& ar)
{
    SetEditText(ar.ReadText());
}

void SECEdit::SerializeText(archive::Writer& ar) const
{
    ar.WriteText(GetEditText());
}

// A null or unknown name returns 0 and leaves the current language in place.
int SECEdit::SetLanguage(const char* name)
{
    SECEditLangConfig* language = name ? SECEditLangConfig::GetLanguage(name) : nullptr;
    if (!language)
        return 0;
    SetLangPtr(language);
    return 1;
}

// Returns a reference, so the empty name for "no language" is a static that outlives the call.
const std::string& SECEdit::GetLangId() const
{
    static const std::string none;
    return m_language ? m_language->GetName() : none;
}

// The model observes one language at a time: it leaves the old one before joining the new. Null is
// allowed and takes the colouring away.
void SECEdit::SetLangPtr(SECEditLangConfig* language)
{
    if (language == m_language)
        return;
    if (m_language)
        m_language->RemoveObserver(this);
    m_language = language;
    if (m_language)
        m_language->AddObserver(this);
    LanguageSettingsChanged();
}

// With colouring off the lexer gets null, but m_language stays, so the tab settings and the
// language's name still hold.
void SECEdit::LanguageSettingsChanged()
{
    m_engine->Lexer().SetLanguage(m_syntaxColoring ? m_language : nullptr);
    // Detaching the lexer and attaching it again makes the editor take over its styles afresh and
    // colour the text anew.
    m_engine->Editor().setLexer(nullptr);
    m_engine->Editor().setLexer(&m_engine->Lexer());
    emit LanguageApplied();
}

// Here the language itself is withdrawing, so the pointer is simply cleared, without a
// RemoveObserver call. A language other than the current one is ignored.
void SECEdit::LanguageDropped(SECEditLangConfig* language)
{
    if (m_language == language) {
        m_language = nullptr;
        LanguageSettingsChanged();
    }
}

void SECEdit::SetSyntaxColoring(bool on)
{
    if (m_syntaxColoring == on)
        return;
    m_syntaxColoring = on;
    LanguageSettingsChanged();
}

void SECEdit::SetOverStrike(bool on)
{
    m_overStrike = on;
    m_engine->Editor().setOverwriteMode(on);
    emit LanguageApplied();
}

bool SECEdit::GetReadOnly() const
{
    return m_engine->Send(QsciScintillaBase::SCI_GETREADONLY) != 0;
}

void SECEdit::SetReadOnly(bool on)
{
    m_engine->Send(QsciScintillaBase::SCI_SETREADONLY, on ? 1 : 0);
}

// Consumes its argument: the string is emptied as soon as it is converted, before the text goes
// into the document.
void SECEdit::LoadText(std::string&& cp1251)
{
    std::string utf8 = text::Cp1251ToUtf8(cp1251);
    cp1251.clear();
    LoadTextUtf8(std::move(utf8));
}

// Replaces the whole document as a fresh start: no undo steps, no line flags, and the save point
// at the new text. m_modified is not assigned here, so callers such as ReadFile follow with
// SetModified.
void SECEdit::LoadTextUtf8(std::string&& utf8)
{
    // Scintilla refuses changes to a read-only document, so the setting is lifted for the load and
    // put back at the end.
    const bool readOnly = GetReadOnly();
    SetReadOnly(false);
    // With undo collection off, neither the clearing nor the new text becomes an undo step.
    m_engine->Send(QsciScintillaBase::SCI_SETUNDOCOLLECTION, 0);
    m_engine->Send(QsciScintillaBase::SCI_CLEARALL);
    // Marker number -1 stands for all markers; they hold the line flags, which belong to the old
    // text.
    m_engine->Send(QsciScintillaBase::SCI_MARKERDELETEALL, static_cast<unsigned long>(-1));
    // The size is given explicitly, so zero characters in the text are loaded too.
    m_engine->Editor().SendScintilla(QsciScintillaBase::SCI_APPENDTEXT,
                                     static_cast<unsigned long>(utf8.size()), utf8.data());
    utf8.clear();
    m_engine->Send(QsciScintillaBase::SCI_SETUNDOCOLLECTION, 1);
    m_engine->Send(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
    m_engine->Send(QsciScintillaBase::SCI_SETSAVEPOINT);
    SetReadOnly(readOnly);
}

// On failure both utf8 and encoding are left as the caller had them.
bool SECEdit::ReadTextFile(const char* path, std::string& utf8, FileEncoding& encoding)
{
    if (!path || !*path)
        return false;
    QFile file(ui::ToQString(path));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    // readAll can return part of a file when reading fails, so the error state is checked before
    // the bytes are used.
    if (file.error() != QFileDevice::NoError)
        return false;
    utf8 = DecodeFileBytes(bytes, encoding);
    return true;
}

// The file is read completely before the document is touched; a failed read keeps the current
// text, encoding and modified state.
int SECEdit::ReadFile(const char* path)
{
    std::string textRead;
    FileEncoding encoding = FileEncoding::Cp1251;
    if (!ReadTextFile(path, textRead, encoding))
        return 0;
    LoadTextUtf8(std::move(textRead));
    m_fileEncoding = encoding;
    SetModified(false);
    return 1;
}

// Writes in the encoding the text was read in. The modified flag is cleared only after the write
// has succeeded.
int SECEdit::SaveFile(const char* path)
{
    if (!path || !*path)
        return 0;
    // Whole: a write cut short by a full disk or a size limit leaves the old file.
    if (!quillset::WriteFileWhole(path, EncodeFileText(GetEditTextUtf8(), m_fileEncoding)))
        return 0;
    SetModified(false);
    return 1;
}

// The UTF encodings can hold the whole text. For code page 1251 the text is converted there and
// back and compared: "Ж" survives, while "中" does not, which gives false.
bool SECEdit::CanSaveWithoutLoss() const
{
    if (m_fileEncoding != FileEncoding::Cp1251)
        return true;
    const std::string utf8 = GetEditTextUtf8();
    return text::Cp1251ToUtf8(text::Utf8ToCp1251(utf8)) == utf8;
}

int SECEdit::Insert(SECEditLineColPair& where, const char* text, int length)
{
    return Insert(where.line, where.column, text, length);
}

int SECEdit::Insert(int line, int column, const char* text, int length)
{
    if (!text || GetReadOnly())
        return 0;
    // A negative length means the text runs to its terminating zero.
    const std::string_view piece(text, length < 0 ? std::strlen(text) : length);
    const std::string utf8 = text::Cp1251ToUtf8(piece);
    const long position = m_engine->PositionOf(line, column);
    // The message takes a zero-terminated string, so a zero byte inside the piece ends the
    // insertion.
    m_engine->Editor().SendScintilla(QsciScintillaBase::SCI_INSERTTEXT,
                                     static_cast<unsigned long>(position), utf8.c_str());
    return 1;
}

bool SECEdit::UndoSaysModified() const
{
    return m_engine->Send(QsciScintillaBase::SCI_GETMODIFY) != 0;
}

// Compares before it emits, so ModifiedChanged is sent only for a real change.
void SECEdit::UpdateModifiedFlag()
{
    const bool modified = UndoSaysModified();
    if (modified == m_modified)
        return;
    m_modified = modified;
    emit ModifiedChanged(modified);
}

// True sets only the flag and leaves the save point alone, so a text can count as modified with
// nothing to undo.
void SECEdit::SetModified(bool modified)
{
    // Setting the save point brings SCN_SAVEPOINTREACHED, whose handler may already have cleared
    // m_modified and sent the signal. The comparison below then prevents a second one.
    if (!modified)
        m_engine->Send(QsciScintillaBase::SCI_SETSAVEPOINT);
    if (modified == m_modified)
        return;
    m_modified = modified;
    emit ModifiedChanged(modified);
}

void SECEdit::OnUpdate(SECEdit*, const IMessage*) {}

int SECEdit::GetLineCount() const
{
    return m_engine->LineCount();
}

// Counts characters, not bytes, without the line break; -1 tells a line out of range from an empty
// one.
int SECEdit::GetLineLength(int line) const
{
    if (line < 0 || line >= GetLineCount())
        return -1;
    return static_cast<int>(
        m_engine->CharactersBetween(m_engine->LineStart(line), m_engine->LineEnd(line)));
}

std::string SECEdit::GetLine(int line) const
{
    if (line < 0 || line >= GetLineCount())
        return {};
    return m_engine->Text(m_engine->LineStart(line), m_engine->LineEnd(line));
}

std::string SECEdit::GetLineWithBreak(int line) const
{
    if (line < 0 || line >= GetLineCount())
        return {};
    // Up to the start of the next line, which takes in the break between them; the last line has
    // none.
    const long end = line + 1 < GetLineCount() ? m_engine->LineStart(line + 1)
                                               : m_engine->Length();
    return m_engine->Text(m_engine->LineStart(line), end);
}

std::string SECEdit::GetEditText() const
{
    return text::Utf8ToCp1251(m_engine->WholeText());
}

// Returns a copy, which stays valid when the document changes, unlike the view from WholeText.
std::string SECEdit::GetEditTextUtf8() const
{
    return std::string(m_engine->WholeText());
}

void SECEdit::SetEditText(std::string_view text)
{
    LoadText(std::string(text));
    SetModified(false);
}

std::string SECEdit::GetText(int line1, int column1, int line2, int column2) const
{
    return m_engine->Text(m_engine->PositionOf(line1, column1),
                          m_engine->PositionOf(line2, column2));
}

// Returns false only for a read-only text. An empty or reversed range deletes nothing and still
// returns true.
bool SECEdit::Delete(int line1, int column1, int line2, int column2)
{
    if (GetReadOnly())
        return false;
    const long from = m_engine->PositionOf(line1, column1);
    const long to = m_engine->PositionOf(line2, column2);
    if (to > from)
        m_engine->Send(QsciScintillaBase::SCI_DELETERANGE, static_cast<unsigned long>(from),
                       to - from);
    return true;
}

int SECEdit::LineIndex(int line, int column) const
{
    return static_cast<int>(m_engine->CharactersBetween(0, m_engine->PositionOf(line, column)));
}

void SECEdit::PositionOf(int offset, int& line, int& column) const
{
    long position = m_engine->Send(QsciScintillaBase::SCI_POSITIONRELATIVE, 0, offset);
    // Scintilla answers 0 for an offset past the end, which is told from a true 0 by the offset
    // being positive.
    if (offset > 0 && position == 0)
        position = m_engine->Length();
    m_engine->LineColumnOf(position, line, column);
}

int SECEdit::GetTabSize() const
{
    return m_language && m_language->m_tabSize > 0 ? m_language->m_tabSize : 4;
}

// GetLine gives one byte per character, so the column can index it directly. A tab moves to the
// next multiple of the tab size: with size 4, in "a\tb" column 2 is shown at 4 and column 3 at 5.
// Columns past the end add one each, so column 5 is shown at 7.
int SECEdit::ConvertColumn(int column, int line) const
{
    const std::string textOfLine = GetLine(line);
    const int tab = GetTabSize();
    int display = 0;
    for (int i = 0; i < column && i < static_cast<int>(textOfLine.size()); ++i)
        display = textOfLine[i] == '\t' ? (display / tab + 1) * tab : display + 1;
    if (column > static_cast<int>(textOfLine.size()))
        display += column - static_cast<int>(textOfLine.size());
    return display;
}

// Builds the indentation from the line's start to a display column. With tab size 4, column 10
// gives two tabs and two spaces, or ten spaces when the language replaces tabs.
std::string SECEdit::PadSpaces(int displayColumn) const
{
    if (displayColumn <= 0)
        return {};
    const int tab = GetTabSize();
    if (m_language && m_language->m_replaceTabs)
        return std::string(displayColumn, ' ');
    return std::string(displayColumn / tab, '\t') + std::string(displayColumn % tab, ' ');
}

void SECEdit::SetItemDataFlag(int line, int flag, bool on)
{
    if (line < 0 || line >= GetLineCount() || flag < 0 || flag > 31)
        return;
    if (on) {
        // Scintilla stacks a marker added twice and then removes one copy per deletion. Adding it
        // only when absent lets a single deletion clear the flag.
        if (!GetItemDataFlag(line, flag))
            m_engine->Send(QsciScintillaBase::SCI_MARKERADD, static_cast<unsigned long>(line),
                           flag);
    } else {
        m_engine->Send(QsciScintillaBase::SCI_MARKERDELETE, static_cast<unsigned long>(line),
                       flag);
    }
}

bool SECEdit::GetItemDataFlag(int line, int flag) const
{
    if (flag < 0 || flag > 31)
        return false;
    const long mask = m_engine->Send(QsciScintillaBase::SCI_MARKERGET,
                                     static_cast<unsigned long>(line));
    // Flag 31 is the top bit of the 32-bit mask, so the shift is done on an unsigned value.
    return (static_cast<unsigned long>(mask) >> flag) & 1u;
}

// The search includes the given line itself, so a caller walking through the flags goes on from
// the found line + 1. It gives -1 when no further line has the flag.
int SECEdit::GetNextFlag(int line, int flag) const
{
    if (flag < 0 || flag > 31 || line < 0)
        return -1;
    return static_cast<int>(m_engine->Send(QsciScintillaBase::SCI_MARKERNEXT,
                                           static_cast<unsigned long>(line),
                                           static_cast<long>(1u << flag)));
}

void SECEdit::DeleteAllItemDataFlag(int flag)
{
    m_engine->Send(QsciScintillaBase::SCI_MARKERDELETEALL, static_cast<unsigned long>(flag));
}

bool SECEdit::CanUndo() const
{
    return m_engine->Send(QsciScintillaBase::SCI_CANUNDO) != 0;
}

bool SECEdit::CanRedo() const
{
    return m_engine->Send(QsciScintillaBase::SCI_CANREDO) != 0;
}

void SECEdit::Undo()
{
    m_engine->Send(QsciScintillaBase::SCI_UNDO);
}

void SECEdit::Redo()
{
    m_engine->Send(QsciScintillaBase::SCI_REDO);
}

// Scintilla also treats the text as unmodified after this but sends no save point signal, so
// m_modified keeps its value.
void SECEdit::FreeUndoBuffers()
{
    m_engine->Send(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
}

// Scintilla counts nested groups; the check makes repeated calls with the same value harmless to
// that count, so each begin gets one end.
void SECEdit::SetUndoGroup(bool open)
{
    if (open == m_undoGroup)
        return;
    m_undoGroup = open;
    m_engine->Send(open ? QsciScintillaBase::SCI_BEGINUNDOACTION
                        : QsciScintillaBase::SCI_ENDUNDOACTION);
}

void SECEdit::ColourWhole()
{
    m_engine->Send(QsciScintillaBase::SCI_COLOURISE, 0, -1);
}

int SECEdit::ColorGroupAt(int line, int column) const
{
    if (line < 0 || line >= GetLineCount())
        return -1;
    const long position = m_engine->PositionOf(line, column);
    if (position >= m_engine->Length())
        return -1;
    // Scintilla colours only as far as it has needed to, and endStyled is the first position not
    // yet done. With endStyled 120 and position 150, bytes 120 up to 151 are styled before the
    // style is read.
    const long endStyled = m_engine->Send(QsciScintillaBase::SCI_GETENDSTYLED);
    if (endStyled <= position)
        m_engine->Send(QsciScintillaBase::SCI_COLOURISE, static_cast<unsigned long>(endStyled),
                       position + 1);
    return quillset::detail::LanguageLexer::GroupOfStyle(static_cast<int>(
        m_engine->Send(QsciScintillaBase::SCI_GETSTYLEAT, static_cast<unsigned long>(position))));
}
