/*
 * Holds the file list as three parallel lists: entries, check marks and downloaded flags. One
 * index must mean the same file in each, so append() grows them together and clear() empties them
 * together. Changes are announced by signals, and a single check or highlight that stays as it was
 * emits nothing.
 */
#include "instrument_file_list.h"

namespace pelago {

void InstrumentFileList::clear() {
    entries_.clear();
    checked_.clear();
    downloaded_.clear();
    shareTotal_ = 0.0f;
    highlighted_ = -1;
    emit cleared();
}

void InstrumentFileList::append(const InstrumentFileEntry& entry) {
    // An entry beyond the capacity is dropped without a signal, so FileListScan asks isFull()
    // first and logs it.
    if (isFull()) return;
    entries_.append(entry);
    checked_.append(false);
    downloaded_.append(false);
    shareTotal_ += float(entry.sharePercent);
    emit entryAdded(int(entries_.size()) - 1);
}

QString InstrumentFileList::countText() const {
    if (entries_.isEmpty()) return QStringLiteral("0");
    return QString::number(entries_.size()) + u'(' + QString::number(double(shareTotal_), 'f', 1) +
           QStringLiteral("%)");
}

void InstrumentFileList::setChecked(int index, bool on) {
    if (index < 0 || index >= checked_.size() || checked_[index] == on) return;
    checked_[index] = on;
    emit checksChanged();
}

void InstrumentFileList::toggleAllChecks() {
    // With one of three files checked, the first call unchecks it and the next checks all three.
    const bool anyChecked = checked_.contains(true);
    for (bool& c : checked_)
        c = !anyChecked;
    emit checksChanged();
}

void InstrumentFileList::setDownloaded(const QList<bool>& downloaded) {
    // A shorter argument leaves the remaining files marked as not downloaded; surplus values are
    // ignored.
    for (qsizetype i = 0; i < downloaded_.size(); ++i)
        downloaded_[i] = downloaded.value(i, false);
    emit downloadedChanged();
}

void InstrumentFileList::checkOnlyNew() {
    for (qsizetype i = 0; i < checked_.size(); ++i)
        checked_[i] = !downloaded_[i];
    emit checksChanged();
}

int InstrumentFileList::nextChecked(int after) const {
    for (int i = std::max(0, after + 1); i < checked_.size(); ++i)
        if (checked_[i]) return i;
    return -1;
}

void InstrumentFileList::setHighlighted(int index) {
    // An index outside the list removes the highlight.
    if (index < -1 || index >= entries_.size()) index = -1;
    if (highlighted_ == index) return;
    highlighted_ = index;
    emit highlightChanged(index);
}

QStringList InstrumentFileList::notDownloadedTexts() const {
    QStringList texts;
    for (int i = 0; i < count(); ++i)
        if (!isDownloaded(i)) texts << entries_.at(i).displayText().trimmed();
    return texts;
}

} // namespace pelago
