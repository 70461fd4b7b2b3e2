#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;

namespace pelago {

// The waiting window ("等待") shown while a raw file is converted to its data CSV: a note and a
// progress bar, no buttons. Modal without blocking the caller; it cannot be closed while busy.
class WaitDialog : public QDialog {
    Q_OBJECT
  public:
    explicit WaitDialog(QWidget* parent = nullptr);

    void begin();
    void setProgress(qint64 done, qint64 total);
    void finish();
    bool isBusy() const { return busy_; }
    QLabel* note() const { return note_; }
    QProgressBar* progressBar() const { return bar_; }

  public slots:
    void reject() override;

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    QLabel* note_;
    QProgressBar* bar_;
    bool busy_ = false;
};

} // namespace pelago
