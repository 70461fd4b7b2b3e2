/*
 * Holds one page of cells as text and serves it to the table view, and through cell and
 * headerTitle to the chart. The row count is kept apart from the cell lists, so a page may have
 * more rows than lines, and cell answers an empty string for whatever is absent. Setters notify
 * the view themselves.
 */
#include "table_page_model.h"

#include <QColor>

namespace pelago {

TablePageModel::TablePageModel(QObject* parent) : QAbstractTableModel(parent) {}

void TablePageModel::setHeaderTitle(int column, const QString& title) {
    if (column < 0 || column >= kColumns || titles_[size_t(column)] == title) return;
    titles_[size_t(column)] = title;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

QString TablePageModel::headerTitle(int column) const {
    return column >= 0 && column < kColumns ? titles_[size_t(column)] : QString();
}

void TablePageModel::setPage(int rowCount, const QList<QStringList>& cells) {
    beginResetModel();
    rows_ = qMax(rowCount, 0);
    cells_ = cells;
    // The old highlight would otherwise mark an unrelated row of the new page.
    highlighted_ = -1;
    endResetModel();
}

QString TablePageModel::cell(int row, int column) const {
    if (row < 0 || row >= rows_ || row >= cells_.size()) return {};
    const QStringList& line = cells_.at(row);
    return column >= 0 && column < line.size() ? line.at(column) : QString();
}

void TablePageModel::setHighlightedRow(int row) {
    const int previous = highlighted_;
    // A row outside the page clears the highlight. Both the old and the new row are then
    // announced, so the old one loses its colour.
    highlighted_ = row >= 0 && row < rows_ ? row : -1;
    for (int r : {previous, highlighted_}) {
        if (r >= 0) emit dataChanged(index(r, 0), index(r, kColumns - 1), {Qt::BackgroundRole});
    }
}

int TablePageModel::rowCount(const QModelIndex& parent) const {
    // Table cells have no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : rows_;
}

int TablePageModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumns;
}

QVariant TablePageModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    if (role == Qt::DisplayRole) return cell(index.row(), index.column());
    if (role == Qt::BackgroundRole && index.row() == highlighted_ &&
        index.column() >= kFirstHighlightedColumn)
        return QColor(0x80, 0x80, 0x00); // olive
    return {};
}

QVariant TablePageModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Horizontal) return headerTitle(section);
    // Row headers count from 1 on each page.
    return section + 1;
}

} // namespace pelago
