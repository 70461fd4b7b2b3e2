/*
 * Colours each list item while it is painted, asking the callback for the latest download time
 * every time, so a new time shows at the next repaint. Without a callback the time is empty.
 */
#include "local_file_delegate.h"

#include "view/local_file_list.h"

namespace pelago {

LocalFileDelegate::LocalFileDelegate(std::function<QString()> lastDownloadTime, QObject* parent)
    : QStyledItemDelegate(parent), lastDownloadTime_(std::move(lastDownloadTime)) {}

QColor LocalFileDelegate::colourFor(const QString& itemText) const {
    const QString latest = lastDownloadTime_ ? lastDownloadTime_() : QString();
    return LocalFileList::isLatestDownload(itemText, latest) ? QColor(Qt::blue) : QColor(Qt::black);
}

void LocalFileDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    const QColor colour = colourFor(index.data(Qt::DisplayRole).toString());
    option->palette.setColor(QPalette::Text, colour);
    // Keeps the blue visible on a selected row; the other rows keep the style's own selection
    // colour.
    if (colour != QColor(Qt::black)) option->palette.setColor(QPalette::HighlightedText, colour);
}

} // namespace pelago
