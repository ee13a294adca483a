#pragma once

// The editor's grid as a table model: one AdvancedRow per URL, kept as the bytes the store gave,
// and five column titles shown in the horizontal header. Text is converted to QString for display only.

#include "sitemap/SitemapDocument.h"

#include <QAbstractTableModel>
#include <QFont>
#include <QString>

#include <array>
#include <string>
#include <vector>

class SitemapGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { ColInclure = 0, ColUrl = 1, ColDate = 2, ColFrequence = 3, ColPriorite = 4, ColumnCount = 5 };
    // The cell's bytes as a QByteArray, for any column.
    static constexpr int BytesRole = Qt::UserRole + 1;

    explicit SitemapGridModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Replaces every row at once.
    void setRows(std::vector<quillon::AdvancedRow> rows);
    const std::vector<quillon::AdvancedRow>& rows() const { return m_rows; }

    // Cells addressed as a string grid does: row 0 is the title row, rows 1..n the URLs.
    // Addressing a cell outside the grid throws std::out_of_range.
    std::string cell(int column, int row) const;
    void setCell(int column, int row, const std::string& value);
    // Writes `value` into `column` of every URL row.
    void setColumn(int column, const std::string& value);

    void setColumnTitle(int column, const QString& title);

    // The smaller font of the URL column.
    void setUrlFont(const QFont& font) { m_urlFont = font; }

private:
    static std::string quillon::AdvancedRow::*member(int column);
    static void checkColumn(int column);

    std::vector<quillon::AdvancedRow> m_rows;
    std::array<QString, ColumnCount> m_titles;
    QFont m_urlFont;
};
