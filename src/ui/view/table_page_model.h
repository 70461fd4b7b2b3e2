#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>

#include <array>

namespace pelago {

// The cells of the data table page shown: eleven columns with their titles, one row per CSV line of
// the page, and the highlighted row drawn olive from column 1 on.
class TablePageModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    static constexpr int kColumns = 11;
    static constexpr int kInitialRows = 100;
    static constexpr int kFirstHighlightedColumn = 1;

    explicit TablePageModel(QObject* parent = nullptr);

    void setHeaderTitle(int column, const QString& title);
    QString headerTitle(int column) const;
    // Replaces the page: `rowCount` rows, row r filled from `cells[r]` when present (short or
    // missing lines leave their row empty). Clears the highlight.
    void setPage(int rowCount, const QList<QStringList>& cells);
    QString cell(int row, int column) const;

    void setHighlightedRow(int row); // -1: none
    int highlightedRow() const { return highlighted_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

  private:
    std::array<QString, kColumns> titles_;
    QList<QStringList> cells_;
    int rows_ = kInitialRows;
    int highlighted_ = -1;
};

} // namespace pelago
