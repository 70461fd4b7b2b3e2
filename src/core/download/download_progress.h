#pragma once

#include <QString>

namespace pelago {

// How a download ended.
enum class DownloadOutcome {
    Completed, // every file written
    Cancelled, // the user cancelled; nothing of the current file was written
    Failed,    // the high-speed link gave up, or a file could not be written
};

// The percentage the progress window shows: the bar's whole percent and the label "12.34%".
struct DownloadProgress {
    int percent = 0;
    QString label;

    static DownloadProgress of(double ratio) {
        return {int(ratio * 100.0 + 0.5), QString::number(ratio * 100.0, 'f', 2) + u'%'};
    }
};

} // namespace pelago
