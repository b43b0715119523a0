// The list's rows and the table model over them.
#include "ListModel_p.h"

#include <ui/QtText.h>

#include <QIcon>

#include <algorithm>

namespace quorcore {

ListModel::ListModel(const CImages& images, QObject* parent)
    : QAbstractTableModel(parent), m_images(images)
{
}

ListModel::~ListModel() = default;

int ListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int ListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

QVariant ListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !HasRow(index.row()) || !HasColumn(index.column()))
        return {};
    const ListRow& row = Row(index.row());
    switch (role) {
    case Qt::DisplayRole: {
        const auto column = static_cast<std::size_t>(index.column());
        return column < row.cells.size() ? ui::ToQString(row.cells[column]) : QString();
    }
    case Qt::CheckStateRole:
        if (m_checkBoxes && index.column() == 0)
            return row.stateImage == 2 ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::DecorationRole:
        if (index.column() == 0 && row.image >= 0 && row.image < m_images.GetImageCount())
            return QIcon(m_images.GetImage(row.image));
        return {};
    case Qt::TextAlignmentRole:
        switch (m_columns[static_cast<std::size_t>(index.column())].format & 3) {
        case LVCFMT_RIGHT: return int(Qt::AlignRight | Qt::AlignVCenter);
        case LVCFMT_CENTER: return int(Qt::AlignHCenter | Qt::AlignVCenter);
        default: return int(Qt::AlignLeft | Qt::AlignVCenter);
        }
    default:
        return {};
    }
}

QVariant ListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || !HasColumn(section))
        return {};
    if (role == Qt::DisplayRole)
        return ui::ToQString(m_columns[static_cast<std::size_t>(section)].heading);
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    return {};
}

Qt::ItemFlags ListModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (m_checkBoxes && index.column() == 0)
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

bool ListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::CheckStateRole || !m_checkBoxes || !HasRow(index.row()) || !m_checkRequest)
        return false;
    m_checkRequest(index.row(), value.toInt() == Qt::Checked);
    return true;
}

void ListModel::SetCheckBoxes(bool on, std::function<void(int, bool)> request)
{
    beginResetModel();
    m_checkBoxes = on;
    m_checkRequest = std::move(request);
    endResetModel();
}

void ListModel::SetStateImage(int row, std::uint32_t image)
{
    m_rows[static_cast<std::size_t>(row)].stateImage = image;
    if (!m_filling)
        emit dataChanged(index(row, 0), index(row, 0), {Qt::CheckStateRole});
}

void ListModel::SetRemovedHandler(std::function<void(std::intptr_t)> removed)
{
    m_removed = std::move(removed);
}

void ListModel::TellRemoved(const ListRow& row) const
{
    if (m_removed)
        m_removed(row.data);
}

bool ListModel::HasColumn(int column) const
{
    return column >= 0 && column < static_cast<int>(m_columns.size());
}

void ListModel::InsertColumn(int at, ListColumn column)
{
    at = std::clamp(at, 0, static_cast<int>(m_columns.size()));
    beginInsertColumns(QModelIndex(), at, at);
    m_columns.insert(m_columns.begin() + at, std::move(column));
    for (ListRow& row : m_rows)
        if (static_cast<int>(row.cells.size()) >= at)
            row.cells.insert(row.cells.begin() + at, std::string());
    endInsertColumns();
}

bool ListModel::RemoveColumn(int column)
{
    if (!HasColumn(column))
        return false;
    beginRemoveColumns(QModelIndex(), column, column);
    m_columns.erase(m_columns.begin() + column);
    for (ListRow& row : m_rows)
        if (column < static_cast<int>(row.cells.size()))
            row.cells.erase(row.cells.begin() + column);
    endRemoveColumns();
    return true;
}

void ListModel::BeginFill()
{
    beginResetModel();
    m_filling = true;
}

void ListModel::EndFill()
{
    m_filling = false;
    endResetModel();
}

void ListModel::Reserve(int rows)
{
    if (rows > 0)
        m_rows.reserve(static_cast<std::size_t>(rows));
}

int ListModel::InsertRow(int at, ListRow row)
{
    at = std::clamp(at, 0, static_cast<int>(m_rows.size()));
    row.cells.resize(m_columns.size());
    if (!m_filling)
        beginInsertRows(QModelIndex(), at, at);
    m_rows.insert(m_rows.begin() + at, std::move(row));
    if (!m_filling)
        endInsertRows();
    return at;
}

bool ListModel::RemoveRow(int row)
{
    if (!HasRow(row))
        return false;
    beginRemoveRows(QModelIndex(), row, row);
    TellRemoved(m_rows[static_cast<std::size_t>(row)]);
    m_rows.erase(m_rows.begin() + row);
    endRemoveRows();
    return true;
}

void ListModel::Clear()
{
    for (const ListRow& row : m_rows)
        TellRemoved(row);
    if (m_filling) {
        m_rows.clear();
        return;
    }
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

bool ListModel::HasRow(int row) const
{
    return row >= 0 && row < static_cast<int>(m_rows.size());
}

void ListModel::SetText(int row, int column, const char* text)
{
    ListRow& target = m_rows[static_cast<std::size_t>(row)];
    target.cells[static_cast<std::size_t>(column)] = text ? text : "";
    if (!m_filling)
        emit dataChanged(index(row, column), index(row, column), {Qt::DisplayRole});
}

void ListModel::SetImage(int row, int image)
{
    m_rows[static_cast<std::size_t>(row)].image = image;
    if (!m_filling)
        emit dataChanged(index(row, 0), index(row, 0), {Qt::DecorationRole});
}

void ListModel::SetData(int row, std::intptr_t data)
{
    m_rows[static_cast<std::size_t>(row)].data = data;
}

void ListModel::Reorder(const std::vector<int>& order)
{
    std::vector<ListRow> sorted;
    sorted.reserve(m_rows.size());
    for (int row : order)
        sorted.push_back(std::move(m_rows[static_cast<std::size_t>(row)]));
    beginResetModel();
    m_rows = std::move(sorted);
    endResetModel();
}

}
