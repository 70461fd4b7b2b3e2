#pragma once

#include "download/download_progress.h"

#include <QObject>

class QDialog;
class QLabel;
class QProgressBar;
class QPushButton;

namespace pelago {

// The modal "PROGRESS" window (440 × 142) shared by the downloads: a message line, a bar of 100
// parts, the percentage and "取消". It fills the secondary window made at start-up; closing the
// window by its frame asks to cancel like the button.
class ProgressDialog : public QObject {
    Q_OBJECT
  public:
    static constexpr int kWidth = 440;
    static constexpr int kHeight = 142;

    explicit ProgressDialog(QDialog* window);

    void open(const QString& message, const QString& cancelText);
    void setProgress(const DownloadProgress& progress);
    void close();

    QDialog* window() const { return window_; }
    QLabel* message() const { return message_; }
    QProgressBar* bar() const { return bar_; }
    QLabel* percentage() const { return percent_; }
    QPushButton* cancelButton() const { return cancel_; }

  signals:
    void cancelRequested();

  private:
    bool eventFilter(QObject* watched, QEvent* event) override;

    QDialog* window_;
    QLabel* message_;
    QProgressBar* bar_;
    QLabel* percent_;
    QPushButton* cancel_;
    bool closing_ = false;
};

} // namespace pelago
