#include "SitemapGridModel.h"

#include <stdexcept>

using quillon::AdvancedRow;

SitemapGridModel::SitemapGridModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

int SitemapGridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int SitemapGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

std::string AdvancedRow::*SitemapGridModel::member(int column)
{
    switch (column) {
    case ColInclure:
        return &AdvancedRow::inclure;
    case ColUrl:
        return &AdvancedRow::url;
    case ColDate:
        return &AdvancedRow::date;
    case ColFrequence:
        return &AdvancedRow::frequence;
    default:
        return &AdvancedRow::priorite;
    }
}

void SitemapGridModel::checkColumn(int column)
{
    if (column < 0 || column >= ColumnCount)
        throw std::out_of_range("grid column " + std::to_string(column) + " out of range");
}

QVariant SitemapGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= ColumnCount)
        return {};
    const std::string& value = m_rows[static_cast<size_t>(index.row())].*member(index.column());
    switch (role) {
    case Qt::DisplayRole:
        // The include marker is drawn as a check box, never as text.
        if (index.column() == ColInclure)
            return {};
        return QString::fromStdString(value);
    case Qt::CheckStateRole:
        if (index.column() == ColInclure)
            return value == quillon::kOui ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::TextAlignmentRole:
        if (index.column() == ColUrl || index.column() == ColDate)
            return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
        return QVariant::fromValue(Qt::AlignCenter);
    case Qt::FontRole:
        if (index.column() == ColUrl)
            return m_urlFont;
        return {};
    case BytesRole:
        return QByteArray(value.data(), static_cast<qsizetype>(value.size()));
    default:
        return {};
    }
}

QVariant SitemapGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return m_titles[static_cast<size_t>(section)];
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignCenter);
    return {};
}

Qt::ItemFlags SitemapGridModel::flags(const QModelIndex& index) const
{
    // Cells change only through the editor's double-click actions.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

void SitemapGridModel::setRows(std::vector<AdvancedRow> rows)
{
    // Row removal and insertion rather than a reset: a reset would also reset the column widths.
    if (!m_rows.empty()) {
        beginRemoveRows(QModelIndex(), 0, rowCount() - 1);
        m_rows.clear();
        endRemoveRows();
    }
    if (!rows.empty()) {
        beginInsertRows(QModelIndex(), 0, static_cast<int>(rows.size()) - 1);
        m_rows = std::move(rows);
        endInsertRows();
    }
}

std::string SitemapGridModel::cell(int column, int row) const
{
    checkColumn(column);
    if (row == 0)
        return m_titles[static_cast<size_t>(column)].toStdString();
    if (row < 0 || static_cast<size_t>(row) > m_rows.size())
        throw std::out_of_range("grid row " + std::to_string(row) + " out of range");
    return m_rows[static_cast<size_t>(row - 1)].*member(column);
}

void SitemapGridModel::setCell(int column, int row, const std::string& value)
{
    checkColumn(column);
    if (row == 0) {
        setColumnTitle(column, QString::fromStdString(value));
        return;
    }
    if (row < 0 || static_cast<size_t>(row) > m_rows.size())
        throw std::out_of_range("grid row " + std::to_string(row) + " out of range");
    m_rows[static_cast<size_t>(row - 1)].*member(column) = value;
    const QModelIndex changed = index(row - 1, column);
    Q_EMIT dataChanged(changed, changed);
}

void SitemapGridModel::setColumn(int column, const std::string& value)
{
    checkColumn(column);
    if (m_rows.empty())
        return;
    for (AdvancedRow& row : m_rows)
        row.*member(column) = value;
    Q_EMIT dataChanged(index(0, column), index(rowCount() - 1, column));
}

void SitemapGridModel::setColumnTitle(int column, const QString& title)
{
    checkColumn(column);
    m_titles[static_cast<size_t>(column)] = title;
    Q_EMIT headerDataChanged(Qt::Horizontal, column, column);
}
