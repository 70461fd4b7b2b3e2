#pragma once

#include "tide/tide_run.h"

#include <QDialog>

#include <functional>
#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;
class QTableWidget;
class QThread;

namespace pelago {

class LanguageTable;
class OverviewWindow;

// "Tides" of the data page: the tide analysis of the chosen data CSV run off the window's thread
// with its steps shown, then the constituent table, a button that saves a copy of it, and one that
// opens the overview of the observed, predicted and residual level.
class TidesWindow : public QDialog {
    Q_OBJECT
  public:
    static constexpr int kTableColumns = 7;

    explicit TidesWindow(const LanguageTable& language, QWidget* parent = nullptr);
    ~TidesWindow() override;

    // Starts the analysis of `csvPath` (its files go beside it); false while one runs.
    bool analyse(const QString& csvPath);
    bool isRunning() const { return worker_ != nullptr; }
    // The last analysis that ended well (its series empty otherwise).
    const TideRun& result() const { return *run_; }

    // Copies the constituent table to the chosen file.
    void saveTable();
    // The overview of the tide series.
    void openChart();
    OverviewWindow* chartWindow() const { return chart_; }

    QTableWidget* table() const { return table_; }
    QProgressBar* progressBar() const { return progress_; }
    QLabel* statusLabel() const { return status_; }
    QPushButton* saveButton() const { return save_; }
    QPushButton* chartButton() const { return chartButton_; }
    // Dialogs (tests replace them): the chosen file, empty when cancelled; a message.
    void setSavePathChooser(std::function<QString()> chooser) { chooseSavePath_ = std::move(chooser); }
    void setMessageSink(std::function<void(const QString&)> show) { showMessage_ = std::move(show); }

  signals:
    void finished(bool ok);
    void tableSaved(const QString& targetPath);

  private:
    QString text(const char* key, const QString& defaultText) const;
    void showStep(int step);
    void finish(bool ok, const QString& error);
    void fillTable();

    const LanguageTable& language_;
    std::unique_ptr<TideRun> run_;
    QString csvPath_;
    QThread* worker_ = nullptr;
    QTableWidget* table_;
    QProgressBar* progress_;
    QLabel* status_;
    QPushButton* save_;
    QPushButton* chartButton_;
    OverviewWindow* chart_ = nullptr;
    std::function<QString()> chooseSavePath_;
    std::function<void(const QString&)> showMessage_;
};

} // namespace pelago
