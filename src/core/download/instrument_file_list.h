#pragma once

#include "instrument_file_entry.h"

#include <QList>
#include <QObject>
#include <QStringList>

namespace pelago {

// The logger's file list as the download page shows it: the entries in list order (newest first),
// which of them are checked for download, which one is highlighted, and the running share total.
class InstrumentFileList : public QObject {
    Q_OBJECT
  public:
    static constexpr int kCapacity = 4097;

    using QObject::QObject;

    // Empties the list, its checks and highlight, and the share total.
    void clear();
    bool isFull() const { return entries_.size() >= kCapacity; }
    // Appends an entry (numbered by the caller) and adds its share to the total.
    void append(const InstrumentFileEntry& entry);

    int count() const { return int(entries_.size()); }
    const InstrumentFileEntry& at(int index) const { return entries_.at(index); }
    const QList<InstrumentFileEntry>& entries() const { return entries_; }
    float shareTotal() const { return shareTotal_; }
    // "0" when empty, else the count with the share total, "3(12.5%)".
    QString countText() const;

    bool isChecked(int index) const { return checked_.value(index, false); }
    void setChecked(int index, bool on);
    // The list's double click: nothing checked checks everything, otherwise everything is unchecked.
    void toggleAllChecks();
    // Index of the first checked entry after `index` (-1 for the first of all); -1 when none.
    int nextChecked(int after) const;

    // The entry's raw file is already in the logger's folder.
    bool isDownloaded(int index) const { return downloaded_.value(index, false); }
    void setDownloaded(const QList<bool>& downloaded);
    // The list texts of the entries whose raw file is not in the logger's folder.
    QStringList notDownloadedTexts() const;
    // "Only new files": exactly the entries not downloaded yet are checked.
    void checkOnlyNew();

    int highlighted() const { return highlighted_; }
    void setHighlighted(int index);

  signals:
    void cleared();
    void entryAdded(int index);
    void checksChanged();
    void downloadedChanged();
    void highlightChanged(int index);

  private:
    QList<InstrumentFileEntry> entries_;
    QList<bool> checked_;
    QList<bool> downloaded_;
    float shareTotal_ = 0.0f; // single precision, as the total has always been kept
    int highlighted_ = -1;
};

} // namespace pelago
