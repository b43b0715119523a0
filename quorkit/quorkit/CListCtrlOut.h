// The row source over a list control in report view: its header's column texts and its
// rows' cell texts, read through the control's model.
#pragma once
#include <quorkit/CAbstractListOut.h>

#include <string>
#include <vector>

class QAbstractItemView;

class CListCtrlOut : public CAbstractListOut
{
public:
    // The list must outlive the source; a list without a model has no columns and rows.
    explicit CListCtrlOut(QAbstractItemView* list);
    ~CListCtrlOut() override;

    int GetColumnCount() override;
    // An index outside the columns raises CInvalidArgException.
    std::string GetColName(int index) override;
    std::string GetCellValue(int index) override;
    bool IsEOF() override;
    void MoveNext() override;

private:
    void ReadRow();

    QAbstractItemView* m_pList;
    std::vector<std::string> m_columnHeads;
    std::vector<std::string> m_rowTexts;
    int m_nRow = -1;
};
