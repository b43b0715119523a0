// The browser window's list as the window built-ins see it: rows counted from 0 in the
// grid, the placeholder row of an empty result counting as none.
#include "browsers/sWindow.h"

#include <grid/sShowTable.h>

// Thin calls onto m_grid, each with its own answer when the window has no grid: -1, 0, 2, false or
// null. The NoData state marks the placeholder row, so FocusedRow and RowCount test it before
// asking the grid, while FocusRow and RowRecord depend on GetRecord alone.
int sWindow::FocusedRow() const
{
    if (!m_grid || (m_grid->m_State & sColumn::NoData))
        return -1;
    return m_grid->GetCurrentRow();
}

bool sWindow::FocusRow(int row)
{
    // A row without a record is refused before the focus moves, so the current row stays.
    if (!m_grid || !m_grid->GetRecord(row))
        return false;
    m_grid->SetCurrentRow(row);
    return true;
}

bool sWindow::FetchNextBlock()
{
    return m_grid && m_grid->OnNext() != 0;
}

int sWindow::FillAndSeek(const std::string& value, int field, int flags)
{
    if (!m_grid)
        return 0;
    return m_grid->FillAndSeek(value, field, m_grid->GetsTable(),
                               static_cast<std::uint32_t>(flags));
}

int sWindow::SetCheckBox(int flags, int value)
{
    return m_grid ? m_grid->SetCheckBox(static_cast<std::uint32_t>(flags), value) : -1;
}

int sWindow::EditCol(const std::string& field, const std::string& initial,
                     const std::string& source, std::string& result)
{
    // The argument order changes: the grid takes result first, then field, initial and source.
    return m_grid ? m_grid->EditCol(result, field, initial, source) : 2;
}

int sWindow::RowCount() const
{
    if (!m_grid || (m_grid->m_State & sColumn::NoData))
        return 0;
    return m_grid->GetItemCount();
}

sOneRecord* sWindow::RowRecord(int row) const
{
    return m_grid ? m_grid->GetRecord(row) : nullptr;
}

sFieldsManager* sWindow::ListFields() const
{
    return m_grid ? m_grid->GetFieldsManager() : nullptr;
}

int sWindow::FlatMode() const
{
    if (!m_grid)
        return -1;
    return (m_grid->m_BitOptions & 0x200u) ? 1 : 0;
}
