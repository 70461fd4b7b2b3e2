#pragma once

#include <QStyledItemDelegate>

#include <functional>

namespace pelago {

// Draws the local file list: the file written by the latest download in blue, the others in black.
class LocalFileDelegate : public QStyledItemDelegate {
    Q_OBJECT
  public:
    LocalFileDelegate(std::function<QString()> lastDownloadTime, QObject* parent = nullptr);

    // The text colour of a list item.
    QColor colourFor(const QString& itemText) const;

  protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

  private:
    std::function<QString()> lastDownloadTime_;
};

} // namespace pelago
