// A new word-processing document (.docx) written as a typist fills it: text typed with the
// current font into the current paragraph, paragraphs ended, tables added with rows whose
// cells take text. On a template, the template's document comes first and its styles stay.
#pragma once
#include <office/Font.h>
#include <office/Package.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace office {

class WordDocument
{
public:
    // Paragraph and row alignments, with the numbers word processors give them; another
    // number leaves the document's own.
    enum Alignment { Left = 0, Center = 1, Right = 2, Justify = 3 };

    WordDocument();
    ~WordDocument();
    WordDocument(const WordDocument&) = delete;
    WordDocument& operator=(const WordDocument&) = delete;

    // Bases the document on a package (.docx or .dotx, UTF-8 path); false with the reason
    // when it cannot be read or holds no document.
    bool LoadTemplate(const std::string& path, std::string& error);

    // The font of the text typed from now on.
    void SetFont(const Font& font);
    // The current paragraph's alignment; the paragraphs that follow it keep it.
    void SetAlignment(int alignment);
    int GetAlignment() const;
    // A tab is a tab stop, a line break a break; code page 1251.
    void TypeText(std::string_view text);
    void TypeParagraph();

    // A row of a table; it lives as long as its document.
    class Row
    {
    public:
        explicit Row(int cells);
        // The font of the row's text, given to text added from now on.
        void SetFont(const Font& font);
        // Appends text to cell `cell` (from 1); false past the last cell.
        bool InsertAfter(int cell, std::string_view text);
        // Replaces the cell's text with one run in the row's font; false past the last cell.
        bool SetCellText(int cell, std::string_view text);
        // The cell's text, its runs joined; empty past the last cell.
        std::string CellText(int cell) const;

    private:
        friend class WordDocument;
        struct Run
        {
            std::string text;
            Font font;
        };
        Font m_font;
        int m_alignment = -1;
        std::vector<std::vector<Run>> m_cells;
    };
    // A table before the current paragraph; it lives as long as its document.
    class Table
    {
    public:
        Table(int rows, int columns);
        int RowCount() const { return static_cast<int>(m_rows.size()); }
        int ColumnCount() const { return m_columns; }
        // Rows count from 1; null past the last.
        Row* GetRow(int index);
        // A row at the end, with the last row's alignment.
        Row& AddRow();
        // The alignment of every row, and of the rows added later.
        void SetRowsAlignment(int alignment);

    private:
        friend class WordDocument;
        int m_columns;
        int m_alignment = -1;
        std::vector<std::unique_ptr<Row>> m_rows;
    };
    Table& AddTable(int rows, int columns);

    // The package's document part as written so far.
    std::string DocumentXml() const;
    // Writes the package (UTF-8 path); false with the reason.
    bool Save(const std::string& path, std::string& error) const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

}
