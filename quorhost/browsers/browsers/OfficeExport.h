// A browser grid's rows as a workbook or a word-processing document, opened with the
// desktop's program for the type.
#pragma once
#include <quorkit/CAbstractListOut.h>

#include <memory>
#include <string>
#include <vector>

class CLaunchpadDoc;
class CProgressDlg;
class sColumn;

namespace browsers {

// The workbook: headings in row 1, one row per grid row with typed cells (numbers and
// dates as values), the columns' number formats, the rows' colours, grouping by the first
// column under "label : value" rows, and a column chart. The template (else the grid's)
// is the base of the file. 1 when written and opened (also for the grouping refusal,
// which shows its message), 0 after one message and with no file.
int OnRunExcel(sColumn& grid, CLaunchpadDoc* doc, const char* templatePath);
// The document: a table or text lines of the Word columns, on the template (else the
// grid's). 1 or 0 as the document output reports.
int OnRunWord(sColumn& grid, CLaunchpadDoc* doc, const char* templatePath);

}

// The grid's rows as a row source of the document output: the Word columns' headings and
// texts (a picture cell shows "X"), under a progress window.
class CsColumnOut : public CAbstractListOut
{
public:
    explicit CsColumnOut(sColumn* grid);
    ~CsColumnOut() override;

    int GetColumnCount() override;
    std::string GetColName(int index) override;
    std::string GetCellValue(int index) override;
    bool IsEOF() override;
    void MoveNext() override;

private:
    void ReadRow();
    void EndProgress();

    sColumn* m_grid;
    std::vector<std::string> m_columnNames;
    std::vector<int> m_keys;
    std::vector<std::string> m_currentRow;
    int m_row = -1;
    std::unique_ptr<CProgressDlg> m_progress;
};
