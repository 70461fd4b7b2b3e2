#pragma once

#include "view/export_job.h"
#include "view/line_index.h"
#include "view/table_page.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QAction;
class QMenu;
class QThread;

namespace pelago {

class AppShell;
class CaptionBinder;
class ChartWindow;
class LanguageTable;
class LocalFileDelegate;
class OverviewWindow;
class TidesWindow;
class ViewPage;
class WaitDialog;
struct BuildProfile;

// The behaviour of the data view page: the local file list, opening a raw file (its data CSV made
// behind the waiting window), the table page by page through a line index of the CSV, the row
// highlight, the chart on a double click, the wave menu on a right click and the export button.
class ViewPageController : public QObject {
    Q_OBJECT
  public:
    static constexpr int kOpenDelayMs = 200;

    ViewPageController(ViewPage& page, WaitDialog& wait, ChartWindow& chart, AppShell& shell,
                       const LanguageTable& language, const BuildProfile& profile, QWidget* dialogParent);
    ~ViewPageController() override;
    void bindCaptions(CaptionBinder& binder);

    // Rebuilds the local file list (the page is being shown).
    void fillLocalFileList();
    // Opens the highlighted local file: its data CSV behind the waiting window, then page 1.
    void openLocalFile();
    // Shows the current page of the current data CSV.
    void showTablePage();
    void showPreviousPage();
    void showNextPage();
    // The export button: asks where to, then copies the highlighted file's data CSV there.
    void exportHighlightedFile();
    // The overview button: every record of the current data CSV in the overview window.
    void openOverview();
    // Shows the table page holding `record` (0-based) with its row highlighted.
    void showRecord(qint64 record);
    OverviewWindow* overviewWindow() const { return overview_; }
    // The tides button: the tide analysis of the current data CSV in the tides window.
    void openTides();
    TidesWindow* tidesWindow() const { return tides_; }

    QString csvPath() const { return csvPath_; }
    int pageNumber() const { return pageNumber_; }
    const LineIndex& lineIndex() const { return index_; }

    // Where the download time of the latest raw file written ("yyyymmddhhmmss") comes from (the
    // download store); its list item is drawn blue.
    void setLastDownloadTimeSource(std::function<QString()> source);
    QString lastDownloadTime() const { return lastDownloadTime_ ? lastDownloadTime_() : QString(); }
    LocalFileDelegate* localFileDelegate() const { return delegate_; }
    // Whether a wave calculation runs; file selection then refuses to start.
    void setCalculationRunning(std::function<bool()> running) { calculationRunning_ = std::move(running); }
    // The table's wave menu and its two commands (disabled until the wave calculation connects them).
    QMenu* waveMenu() const { return waveMenu_; }
    QAction* waveRunAction() const { return waveRun_; }
    QAction* waveEraseAction() const { return waveErase_; }
    // Whether a right click at this moment opens the wave menu.
    bool waveMenuAllowed() const;

    // Dialogs the export button uses (tests replace them): the chosen file, empty when cancelled,
    // and the answer to the question whether an existing file may be replaced.
    void setSavePathChooser(std::function<QString()> chooser) { chooseSavePath_ = std::move(chooser); }
    void setReplaceQuestion(std::function<bool(const QString&)> ask) { askReplace_ = std::move(ask); }
    void setMessageSink(std::function<void(const QString&)> show) { showMessage_ = std::move(show); }

  signals:
    void tablePageShown();
    // Opening ended: ok when the table shows the file's first page.
    void openFinished(bool ok);
    void exportFinished(bool ok, const QString& targetPath);

  private:
    void onOpenTimer();
    void onRowClicked(int row);
    void onCellDoubleClicked(int row, int column);
    void onTableMenu(const QPoint& pos);
    // Runs the data CSV export of `item` behind the waiting window, then `done(csvPath)` (empty when
    // none was made).
    void prepareCsv(const QString& item, std::function<void(const QString&)> done);
    // Builds the line index of `csv` on a worker thread, then calls `done`.
    void indexCsv(const QString& csv, std::function<void(bool)> done);
    void finishWaiting();
    QString highlightedItem() const;
    TableHeaderFallbacks headerFallbacks() const;
    // Writes the records of `item` to the NetCDF file `target` on a worker thread, behind the
    // waiting window.
    void exportNetcdf(const QString& item, const QString& target);
    // The export to `target` succeeded: its note in the journal and on the page.
    void noteExport(const QString& target);
    // Shows the clock offset of the file just opened (fixing the default on first sight).
    void showClockOffset(const QString& item);
    // The offset field was edited: keeps a valid offset for the opened file, else shows the kept one.
    void onClockOffsetEdited();

    ViewPage& page_;
    WaitDialog& wait_;
    ChartWindow& chart_;
    AppShell& shell_;
    const LanguageTable& language_;
    const BuildProfile& profile_;
    ExportJob job_;
    LineIndex index_;
    QThread* indexWorker_ = nullptr;
    QThread* netcdfWorker_ = nullptr;
    std::function<void(const QString&)> afterExport_;
    LocalFileDelegate* delegate_ = nullptr;
    OverviewWindow* overview_ = nullptr;
    TidesWindow* tides_ = nullptr;
    QMenu* waveMenu_ = nullptr;
    QAction* waveRun_ = nullptr;
    QAction* waveErase_ = nullptr;
    QString csvPath_;
    QString clockOffsetCsv_; // the data CSV whose offset the field shows
    int pageNumber_ = 1;
    std::function<QString()> lastDownloadTime_;
    std::function<bool()> calculationRunning_;
    std::function<QString()> chooseSavePath_;
    std::function<bool(const QString&)> askReplace_;
    std::function<void(const QString&)> showMessage_;
};

} // namespace pelago
