// The rows of a CListBase: code page 1251 cells in plain vectors, shown through a table
// model that makes a QString only for what the view paints. While the list fills, rows
// come in without a signal each; the view learns of them all at once at the end.
#pragma once
#include "quorcore/CListBase.h"

#include <QAbstractTableModel>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace quorcore {

struct ListColumn
{
    std::string heading;
    int format = LVCFMT_LEFT;
    std::unique_ptr<CListBase::TFieldInfo> info;
};

struct ListRow
{
    std::vector<std::string> cells;
    int image = -1;
    std::intptr_t data = 0;
};

class ListModel : public QAbstractTableModel
{
public:
    ListModel(const CImages& images, QObject* parent);
    ~ListModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    void InsertColumn(int at, ListColumn column);
    const std::vector<ListColumn>& Columns() const { return m_columns; }
    ListColumn& Column(int column) { return m_columns[static_cast<std::size_t>(column)]; }
    bool HasColumn(int column) const;

    // Between BeginFill and EndFill rows are added without telling the view, and the
    // view is told of the whole once.
    void BeginFill();
    void EndFill();
    void Reserve(int rows);
    int InsertRow(int at, ListRow row);
    bool RemoveRow(int row);
    void Clear();
    bool HasRow(int row) const;
    const ListRow& Row(int row) const { return m_rows[static_cast<std::size_t>(row)]; }
    void SetText(int row, int column, const char* text);
    void SetImage(int row, int image);
    void SetData(int row, std::intptr_t data);
    int RowCount() const { return static_cast<int>(m_rows.size()); }
    // The rows in the order of `order` (row numbers of the present order).
    void Reorder(const std::vector<int>& order);

private:
    const CImages& m_images;
    std::vector<ListColumn> m_columns;
    std::vector<ListRow> m_rows;
    bool m_filling = false;
};

}
