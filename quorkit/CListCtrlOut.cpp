// The row source over a list control: the header's texts and each row's cell texts, whole.
#include "quorkit/CListCtrlOut.h"

#include <except/CException.h>
#include <ui/QtText.h>

#include <QAbstractItemModel>
#include <QAbstractItemView>

// Reads a list view's model as forward-only rows of text. The constructor takes the column headers
// once and loads the first row; MoveNext then steps on and ReadRow replaces the cached cell texts.
// The cell getter reads that cache and not the model, while IsEOF asks the model for its current
// row count.
CListCtrlOut::CListCtrlOut(QAbstractItemView* list) : m_pList(list)
{
    const QAbstractItemModel* model = m_pList ? m_pList->model() : nullptr;
    if (!model)
        return;
    for (int column = 0; column < model->columnCount(); ++column)
        m_columnHeads.push_back(ui::FromQString(
            model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString()));
    if (model->rowCount() == 0)
        return;
    // The first row is read whole, as every later one is.
    m_nRow = 0;
    ReadRow();
}

CListCtrlOut::~CListCtrlOut() = default;

int CListCtrlOut::GetColumnCount()
{
    return static_cast<int>(m_columnHeads.size());
}

namespace {

const std::string& Element(const std::vector<std::string>& texts, int index)
{
    // The test is made on the signed value, so -1 is refused before the cast could turn it into a
    // huge index.
    if (index < 0 || index >= static_cast<int>(texts.size()))
        throw CInvalidArgException("Номер столбца списка вне границ.");
    return texts[static_cast<std::size_t>(index)];
}

}

std::string CListCtrlOut::GetColName(int index)
{
    return Element(m_columnHeads, index);
}

std::string CListCtrlOut::GetCellValue(int index)
{
    return Element(m_rowTexts, index);
}

bool CListCtrlOut::IsEOF()
{
    const QAbstractItemModel* model = m_pList ? m_pList->model() : nullptr;
    return m_nRow == -1 || !model || m_nRow >= model->rowCount();
}

void CListCtrlOut::MoveNext()
{
    if (IsEOF())
        return;
    ++m_nRow;
    // With three rows the index goes 0, 1, 2, 3; at 3 nothing is read.
    if (!IsEOF())
        ReadRow();
}

void CListCtrlOut::ReadRow()
{
    // Callers have already made sure that the list and its model exist.
    const QAbstractItemModel* model = m_pList->model();
    m_rowTexts.clear();
    for (std::size_t column = 0; column < m_columnHeads.size(); ++column)
        m_rowTexts.push_back(ui::FromQString(
            model->index(m_nRow, static_cast<int>(column)).data(Qt::DisplayRole).toString()));
}
