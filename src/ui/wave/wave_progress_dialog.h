#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>

class QLabel;

namespace pelago {

class WaveJob;

// "波浪计算进度显示": follows a running wave calculation through the calculator's status keys
// every 5.8 s and closes itself when the calculator reports its end. Closing it earlier abandons the
// calculation.
class WaveProgressDialog : public QDialog {
    Q_OBJECT
  public:
    static constexpr int kPollMs = 5800;
    static constexpr int kWidth = 420;
    static constexpr int kHeight = 170;

    explicit WaveProgressDialog(QWidget* parent = nullptr);

    // Shows the window modally, centred on its parent, while `job` calculates. True when the
    // calculator reported its end, false when the user closed the window first (the calculation is
    // then abandoned).
    bool follow(WaveJob& job);
    // One look at the calculator (the timer's tick).
    void pollNow();

    QLabel* frequencyLabel() const { return frequency_; }
    QLabel* modeLabel() const { return mode_; }
    QLabel* countLabel() const { return count_; }
    QTimer& pollTimer() { return timer_; }

  private:
    QLabel* frequency_;
    QLabel* mode_;
    QLabel* count_;
    QTimer timer_;
    QElapsedTimer clock_;
    WaveJob* job_ = nullptr;
};

} // namespace pelago
