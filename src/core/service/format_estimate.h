#pragma once

#include <QString>

namespace pelago {

// The memory format's progress estimate, advanced once a second. The logger does not report its
// progress: the estimate grows with the memory size it reported, stays below 100 %, and after it
// has stayed above 98 % for 160 more seconds the wait is given up.
class FormatEstimate {
  public:
    static constexpr double kGrowthPerPageMask = 12590.0; // percent × pages per second
    static constexpr double kGrowthWithoutMask = 0.78125; // percent per second
    static constexpr double kCap = 99.99;
    static constexpr double kNearlyDone = 98.0;
    static constexpr int kGiveUpCount = 160;

    // `pageMask`: the memory size the logger reported (0 when unknown).
    explicit FormatEstimate(int pageMask = 0) : pageMask_(pageMask) {}

    // Starts at "0.00%".
    void restart(int pageMask);
    // One second passed. True when the wait is given up (closing is then requested).
    bool tick();

    // The shown text: two decimals and "%". The next tick continues from the number shown.
    QString percentText() const { return text_; }
    // The bar: the percentage rounded to a whole number.
    int barValue() const { return bar_; }
    int nearlyDoneCount() const { return nearlyDone_; }

  private:
    int pageMask_;
    QString text_ = QStringLiteral("0.00%");
    int bar_ = 0;
    int nearlyDone_ = 0;
};

} // namespace pelago
