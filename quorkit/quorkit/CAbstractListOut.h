// Export of a list of rows to a new word-processing document or a new workbook: the rows
// come from a row source, the file is written into the user's temporary folder under a
// name of its own and opened with the desktop's program for its type.
#pragma once
#include <cstdint>
#include <string>

// A list seen as a title, three fonts (title, column heads, cells), columns and a forward
// cursor over rows: right after construction the cursor stands on the first row, or
// IsEOF is true already; a source never rewinds.
class CAbstractListOut
{
public:
    CAbstractListOut();
    CAbstractListOut(const CAbstractListOut&) = default;
    CAbstractListOut& operator=(const CAbstractListOut&) = default;
    virtual ~CAbstractListOut();

    virtual int GetColumnCount() = 0;
    virtual std::string GetColName(int index) = 0;
    // The text of column `index` in the current row.
    virtual std::string GetCellValue(int index) = 0;
    virtual bool IsEOF() = 0;
    virtual void MoveNext() = 0;

    // Null stores an empty title.
    void SetTitle(const char* text);
    const char* GetTitle() const { return m_title.c_str(); }
    // An empty (or null) face keeps the document's face, a size of 0 or less its size, a
    // negative alignment its alignment (0 left, 1 centre, 2 right, 3 justified).
    void SetFontTitle(const char* face, float size, bool bold, std::int32_t alignment);
    void SetFontColumnHead(const char* face, float size, bool bold, std::int32_t alignment);
    void SetFontCell(const char* face, float size, bool bold, std::int32_t alignment);
    void GetFontTitle(std::string& face, float& size, bool& bold, std::int32_t& alignment) const;
    void GetFontColumnHead(std::string& face, float& size, bool& bold,
                           std::int32_t& alignment) const;
    void GetFontCell(std::string& face, float& size, bool& bold, std::int32_t& alignment) const;

private:
    struct FontSetting
    {
        std::string face;
        float size = 0;
        bool bold = false;
        std::int32_t alignment = -1;
    };
    FontSetting m_fontTitle;
    FontSetting m_fontColumnHead;
    FontSetting m_fontCell;
    std::string m_title;
};

// The document's layout: a table, tab-separated lines, or a block of "name :<tab>value"
// lines per row.
enum eTypeOutWord : std::int32_t { eTable = 0, eTabText = 1, eRecordBlocks = 2 };

// Writes the source into a new document (on the .docx or .dotx template when a path is
// given) under a name of its own in the folder (code page 1251, ending with "/"; the user's
// temporary folder when none is given) and opens it. False, after a message, when the
// template cannot be read, the file cannot be written or the desktop has no program for
// it; false for another layout.
bool OutToWord(CAbstractListOut* source, eTypeOutWord layout, const char* templatePath,
               const char* folder = nullptr);

// Writes the source into the first sheet of a new workbook (title, heads, a row per record)
// and opens it. Grouping is not offered: it gives its message and false. The third argument
// is not used.
bool OutExel(CAbstractListOut* source, bool grouping, const char* ignored);
