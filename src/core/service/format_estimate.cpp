/*
 * Simulates the progress of a memory format from elapsed ticks alone, then counts ticks near the
 * end to decide when to stop waiting.
 */
#include "format_estimate.h"

#include <cmath>

namespace pelago {

void FormatEstimate::restart(int pageMask) {
    pageMask_ = pageMask;
    text_ = QStringLiteral("0.00%");
    bar_ = 0;
    nearlyDone_ = 0;
}

bool FormatEstimate::tick() {
    QString shown = text_;
    shown.chop(1);
    bool ok = false;
    double p = shown.toDouble(&ok);
    if (!ok) return false;
    // For a mask of 16384 the step is 12590 / 16384 = 0.768, so the text goes from 0.00% to 0.77%
    // and then to 1.54%.
    p += pageMask_ != 0 ? kGrowthPerPageMask / pageMask_ : kGrowthWithoutMask;
    p = std::min(p, kCap);
    text_ = QString::number(p, 'f', 2) + u'%';
    bar_ = int(std::lround(p));
    // True comes on the 161st tick above 98, and the count then starts over.
    if (p > kNearlyDone && ++nearlyDone_ > kGiveUpCount) {
        nearlyDone_ = 0;
        return true;
    }
    return false;
}

} // namespace pelago
