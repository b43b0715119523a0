// The rows of a CListBase: code page 1251 cells in plain vectors, shown through a table
// model that makes a QString only for what the view paints. While the list fills, rows
// come in without a signal each; the view learns of them all at once at the end.
#pragma once
#include "quorcore/CListBase.h"

#include <QAbstractTableModel>

#include <cstdint>
#include <functional>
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
    // The check box's state image: 0 none, 1 cleared, 2 checked.
    std::uint32_t stateImage = 0;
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
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    // Rows with check boxes in their first column; a click asks `request` (row, checked),
    // which makes the change itself or refuses it.
    void SetCheckBoxes(bool on, std::function<void(int, bool)> request);
    bool HasCheckBoxes() const { return m_checkBoxes; }
    void SetStateImage(int row, std::uint32_t image);
    // Told of the data of every row that leaves the model.
    void SetRemovedHandler(std::function<void(std::intptr_t)> removed);

    void InsertColumn(int at, ListColumn column);
    bool RemoveColumn(int column);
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
    void TellRemoved(const ListRow& row) const;

    const CImages& m_images;
    bool m_checkBoxes = false;
    std::function<void(int, bool)> m_checkRequest;
    std::function<void(std::intptr_t)> m_removed;
    std::vector<ListColumn> m_columns;
    std::vector<ListRow> m_rows;
    bool m_filling = false;
};

}
