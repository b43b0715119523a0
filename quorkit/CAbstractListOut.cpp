// The export of a row source: the steps of the document's and the sheet's filling, the
// file under a name of its own in the user's temporary folder, and the desktop's program.
#include "quorkit/CAbstractListOut.h"

#include "QuorKitResources_p.h"

#include <folders/Folders.h>
#include <launcher/Launcher.h>
#include <office/WordDocument.h>
#include <office/Workbook.h>
#include <ui/CWaitCursor.h>
#include <ui/MessageBox.h>
#include <ui/Resources.h>
#include <waypoint/FolderPaths.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

// Writes the rows of a source into a text document or a workbook, saves it under a fresh temporary
// name and hands it to the desktop. The source keeps a title and three font settings, stored and
// read back through one pair of templates. Both exporters read these first, then the column names,
// then walk the rows with IsEOF and MoveNext. The walk starts where the source stands and ends at
// its end; nothing here moves it back, so a second export needs a repositioned source. True comes
// back only when the file was saved and the launcher took it.
CAbstractListOut::CAbstractListOut() = default;
CAbstractListOut::~CAbstractListOut() = default;

void CAbstractListOut::SetTitle(const char* text)
{
    // Null clears the title; a std::string must not be assigned from a null pointer.
    m_title = text ? text : "";
}

namespace {

// Serves any setting type with these four members, so title, column head and cell share one body.
// Nothing is range-checked: a negative alignment is kept and gets its meaning in AlignmentOr. A
// null face is stored as an empty one.
template <class Setting>
void Store(Setting& setting, const char* face, float size, bool bold, std::int32_t alignment)
{
    setting.face = face ? face : "";
    setting.size = size;
    setting.bold = bold;
    setting.alignment = alignment;
}

// The reverse of Store: all four values come back just as they were stored.
template <class Setting>
void Load(const Setting& setting, std::string& face, float& size, bool& bold,
          std::int32_t& alignment)
{
    face = setting.face;
    size = setting.size;
    bold = setting.bold;
    alignment = setting.alignment;
}

}

void CAbstractListOut::SetFontTitle(const char* face, float size, bool bold,
                                    std::int32_t alignment)
{
    Store(m_fontTitle, face, size, bold, alignment);
}

void CAbstractListOut::SetFontColumnHead(const char* face, float size, bool bold,
                                         std::int32_t alignment)
{
    Store(m_fontColumnHead, face, size, bold, alignment);
}

void CAbstractListOut::SetFontCell(const char* face, float size, bool bold,
                                   std::int32_t alignment)
{
    Store(m_fontCell, face, size, bold, alignment);
}

void CAbstractListOut::GetFontTitle(std::string& face, float& size, bool& bold,
                                    std::int32_t& alignment) const
{
    Load(m_fontTitle, face, size, bold, alignment);
}

void CAbstractListOut::GetFontColumnHead(std::string& face, float& size, bool& bold,
                                         std::int32_t& alignment) const
{
    Load(m_fontColumnHead, face, size, bold, alignment);
}

void CAbstractListOut::GetFontCell(std::string& face, float& size, bool& bold,
                                   std::int32_t& alignment) const
{
    Load(m_fontCell, face, size, bold, alignment);
}

namespace {

// One font setting of a source as the exporters read it: the face, size and bold of the
// setting, the document's own where the setting keeps them; and its alignment.
struct Setting
{
    office::Font font;
    // Negative means that the document's alignment stays; 0 is a real choice, not an absent one.
    std::int32_t alignment = -1;
};

using Getter = void (CAbstractListOut::*)(std::string&, float&, bool&, std::int32_t&) const;

// The member pointer picks which of the three settings is read; the getter writes straight into
// the font's fields through its reference parameters.
Setting Read(const CAbstractListOut& source, Getter getter)
{
    Setting setting;
    (source.*getter)(setting.font.face, setting.font.size, setting.font.bold,
                     setting.alignment);
    return setting;
}

// The alignment of a setting, or the document's default when the setting keeps it.
int AlignmentOr(const Setting& setting, int fallback)
{
    // With a fallback of 1, a setting of -1 gives 1 and a setting of 0 gives 0.
    return setting.alignment < 0 ? fallback : setting.alignment;
}

void Tell(const std::string& text, const char* caption, std::uint32_t style)
{
    // Has to be a named object: it lives until the box has closed, where a temporary would be gone
    // at the end of its own line.
    CSetResourceHandle resources(&quorkit::Resources());
    ui::MessageBox(nullptr, text, caption, style);
}

// A new file of the folder (the user's temporary folder when none is given) under a name of
// its own (OS path); empty, after a message, when none can be made.
std::string NewTemporaryFile(const char* prefix, const char* extension, const char* into)
{
    const std::string folder = into && *into ? std::string(into) : GetTEMPFolderPath();
    // mkstemps overwrites the six X in place, so the pattern must be a writable string and the X
    // must stand right before the suffix. "Word_" and ".docx" end in Word_XXXXXX.docx with a
    // suffix length of 5.
    std::string pattern = folders::ToOsPath(folder) + prefix + "XXXXXX" + extension;
    const int suffix = static_cast<int>(std::strlen(extension));
    // An empty folder counts as a failure before any file is tried.
    const int descriptor = folder.empty() ? -1 : ::mkstemps(pattern.data(), suffix);
    if (descriptor < 0) {
        Tell("Не удалось создать временный файл в папке \"" + folder + "\": "
                 + std::strerror(errno),
             "COM Error", MB_OK | MB_ICONSTOP);
        return {};
    }
    ::close(descriptor);
    // The file already exists, empty, and so holds its name; the descriptor is closed because the
    // document is saved by path.
    return pattern;
}

// Writes the file and hands it to the desktop; on a failure the user is told, and the
// file nobody will see is removed.
template <class Document>
bool SaveAndOpen(const Document& document, const char* prefix, const char* extension,
                 const char* noProgramMessage, const char* folder = nullptr)
{
    const std::string path = NewTemporaryFile(prefix, extension, folder);
    // The user has been told already by NewTemporaryFile, so no second message follows.
    if (path.empty())
        return false;
    std::string error;
    if (!document.Save(path, error)) {
        ::unlink(path.c_str());
        Tell(error, "COM Error", MB_OK | MB_ICONSTOP);
        return false;
    }
    // The path is in the system's form here and is turned back for the launcher. After a
    // successful start the file stays on disk, since the started program still has to read it.
    if (!launcher::OpenFile(folders::FromOsPath(path))) {
        ::unlink(path.c_str());
        Tell(noProgramMessage, nullptr, MB_OK | MB_ICONSTOP);
        return false;
    }
    return true;
}

}

// Builds the whole document in memory and touches the disk only in the last step, so a null
// source, a template that fails to load or an unknown layout leaves no file behind. A source
// without rows still gives a document with its title and, in the table and tab layouts, its heads.
bool OutToWord(CAbstractListOut* source, eTypeOutWord layout, const char* templatePath,
               const char* folder)
{
    if (!source)
        return false;
    CWaitCursor wait;
    office::WordDocument document;
    if (templatePath && *templatePath) {
        std::string error;
        if (!document.LoadTemplate(folders::ToOsPath(templatePath), error)) {
            Tell(error, "COM Error", MB_OK | MB_ICONSTOP);
            return false;
        }
    }
    const Setting title = Read(*source, &CAbstractListOut::GetFontTitle);
    const Setting head = Read(*source, &CAbstractListOut::GetFontColumnHead);
    const Setting cell = Read(*source, &CAbstractListOut::GetFontCell);

    // The title in its own paragraph; the document's alignment comes back after it.
    document.SetFont(title.font);
    // Has to be read before the title's alignment is set, or it would return the title's. It is
    // also the fallback for the table's heads and cells.
    const int defaultAlignment = document.GetAlignment();
    document.SetAlignment(AlignmentOr(title, defaultAlignment));
    document.TypeText(source->GetTitle());
    document.TypeParagraph();
    document.SetAlignment(defaultAlignment);

    const int columns = source->GetColumnCount();
    switch (layout) {
    case eTable: {
        // Starts with the head row alone: the number of rows is unknown until the source reaches
        // its end, so each record adds its own.
        office::WordDocument::Table& table = document.AddTable(1, columns);
        table.SetRowsAlignment(AlignmentOr(head, defaultAlignment));
        // Rows and cells of the table count from 1, the source's columns from 0: column 0 goes
        // into cell 1.
        office::WordDocument::Row* heads = table.GetRow(1);
        heads->SetFont(head.font);
        for (int i = 0; i < columns; ++i)
            heads->InsertAfter(i + 1, source->GetColName(i));
        table.SetRowsAlignment(AlignmentOr(cell, defaultAlignment));
        while (!source->IsEOF()) {
            office::WordDocument::Row& row = table.AddRow();
            row.SetFont(cell.font);
            for (int i = 0; i < columns; ++i)
                row.InsertAfter(i + 1, source->GetCellValue(i));
            source->MoveNext();
        }
        break;
    }
    case eTabText:
        document.SetFont(head.font);
        for (int i = 0; i < columns; ++i) {
            // The tab goes before each column but the first, so three columns give A, tab, B, tab,
            // C with no tab at the end.
            if (i)
                document.TypeText("\t");
            document.TypeText(source->GetColName(i));
        }
        document.SetFont(cell.font);
        while (!source->IsEOF()) {
            // The break comes before each row: the first one ends the line of heads, and no empty
            // paragraph follows the last row.
            document.TypeParagraph();
            for (int i = 0; i < columns; ++i) {
                if (i)
                    document.TypeText("\t");
                document.TypeText(source->GetCellValue(i));
            }
            source->MoveNext();
        }
        break;
    // One paragraph for each field, the name in the head font and the value in the cell font,
    // which is why the font changes twice per field. The two further breaks set the records apart.
    case eRecordBlocks:
        while (!source->IsEOF()) {
            for (int i = 0; i < columns; ++i) {
                document.SetFont(head.font);
                document.TypeText(source->GetColName(i));
                document.TypeText(" :\t");
                document.SetFont(cell.font);
                document.TypeText(source->GetCellValue(i));
                document.TypeParagraph();
            }
            document.TypeParagraph();
            document.TypeParagraph();
            source->MoveNext();
        }
        break;
    // Only the document in memory has been written to so far, so there is nothing to remove.
    default:
        return false;
    }
    return SaveAndOpen(document, "Word_", ".docx", "Couldn't CreateDispatch on Word", folder);
}

// Lays the sheet out with the title in row 1, the heads in row 2 and the records from row 3 on:
// five records fill rows 3 to 7. Of the settings only the fonts are used here, not the alignments.
bool OutExel(CAbstractListOut* source, bool grouping, [[maybe_unused]] const char* ignored)
{
    if (!source)
        return false;
    if (grouping) {
        // Only the title could be written: nothing is made, and the caller hears so.
        Tell("Группировка Находится в разработке!", nullptr, MB_OK | MB_ICONINFORMATION);
        return false;
    }
    CWaitCursor wait;
    office::Workbook book;
    const Setting title = Read(*source, &CAbstractListOut::GetFontTitle);
    const Setting head = Read(*source, &CAbstractListOut::GetFontColumnHead);
    const Setting cell = Read(*source, &CAbstractListOut::GetFontCell);

    book.SetFont(1, 1, 1, title.font);
    book.SetText(1, 1, source->GetTitle());
    int row = 2;
    const int columns = source->GetColumnCount();
    book.SetFont(row, 1, columns, head.font);
    for (int i = 0; i < columns; ++i)
        book.SetText(row, i + 1, source->GetColName(i));
    ++row;
    while (!source->IsEOF()) {
        book.SetFont(row, 1, columns, cell.font);
        for (int i = 0; i < columns; ++i)
            book.SetText(row, i + 1, source->GetCellValue(i));
        ++row;
        source->MoveNext();
    }
    // No folder is passed, so the file goes to the user's temporary folder.
    return SaveAndOpen(book, "Excel_", ".xlsx", "Couldn't CreateDispatch on Excel");
}
