#pragma once

#include "wave/wave_results_table.h"

#include <QDialog>

#include <functional>

class QTableWidget;

namespace pelago {

class ImageButton;
class Journal;
class LanguageTable;
class WaveChartWindow;
class WaveCurveWindow;
struct Skin;

// "Wave": the wave results of one data file as a table, with buttons that save copies of the results
// file and of the surface series. With a curve window (PelagoA build) a double click on a value
// column plots it.
class WaveResultsWindow : public QDialog {
    Q_OBJECT
  public:
    static constexpr int kClientWidth = 1226;
    static constexpr int kClientHeight = 800;
    static constexpr int kButtonArea = 120; // below the table
    static constexpr int kButtonWidth = 400;
    static constexpr int kButtonHeight = 90;
    static constexpr int kResultsButtonLeft = 100;
    static constexpr int kSurfaceButtonLeft = 570;
    static constexpr int kChartButtonLeft = 1000;
    static constexpr int kChartButtonWidth = 200;

    // `curves` may be null (no curve window in this build).
    explicit WaveResultsWindow(WaveCurveWindow* curves, QWidget* parent = nullptr);
    // Where the calculator's failure text is read, the texts of the save questions and the log that
    // records each copy saved.
    void attach(const QString& settingsPath, const LanguageTable& language, Journal& journal);
    void setSkin(const Skin& skin);
    // The results button carries the caption of the data page's export button.
    void setExportCaption(const QString& text);

    // Fills the window for the results at `basePath`. `failure` is why the calculation just made
    // ended without complete results (empty when it finished): it shows in the caption. Without a
    // results file the table is emptied and the caption names the calculator's failure.
    void present(const QString& basePath, const QString& failure = {});
    // present(), then shows the window modally, centred on the main window.
    void showResults(const QString& basePath, const QString& failure = {});

    // The two buttons: ask for a file, then copy the results or the surface series there. The results
    // button also offers NetCDF: a ".nc" file gets the results (and the spectral ones) as CF-NetCDF.
    void saveResultsCopy();
    void saveSurfaceCopy();
    // A double click on `column`: its curve, where there is a curve window and the column is plotted.
    void openCurve(int column);
    // The chart button: the results over time, with the window of the selected row below them.
    void openChart();
    WaveChartWindow* chartWindow() const { return chart_; }
    ImageButton* chartButton() const { return chartButton_; }

    // Dialogs the save buttons use (tests replace them): the chosen file, empty when cancelled; the
    // answer to whether an existing file may be replaced; a message box for a failed copy.
    void setSavePathChooser(std::function<QString()> chooser) { chooseSavePath_ = std::move(chooser); }
    void setReplaceQuestion(std::function<bool(const QString&)> ask) { askReplace_ = std::move(ask); }
    void setMessageSink(std::function<void(const QString&)> show) { showMessage_ = std::move(show); }

    QTableWidget* table() const { return table_; }
    ImageButton* resultsButton() const { return resultsButton_; }
    ImageButton* surfaceButton() const { return surfaceButton_; }
    const WaveResultsTable& contents() const { return contents_; }
    QString basePath() const { return basePath_; }

  signals:
    void copySaved(const QString& targetPath);

  private:
    void fillTable();
    // The window of the selected row to the chart, when it is open.
    void showSelectedWindow();
    void saveCopy(const QString& sourcePath, bool netcdfOffered);
    bool saveNetcdf(const QString& target);
    QString languageText(const QString& key) const;

    QString settingsPath_;
    const LanguageTable* language_ = nullptr;
    Journal* journal_ = nullptr;
    WaveCurveWindow* curves_;
    QTableWidget* table_;
    ImageButton* resultsButton_;
    ImageButton* surfaceButton_;
    ImageButton* chartButton_;
    WaveChartWindow* chart_ = nullptr;
    WaveResultsTable contents_;
    QString basePath_;
    bool netcdfOffered_ = false; // the save dialog being shown offers NetCDF
    std::function<QString()> chooseSavePath_;
    std::function<bool(const QString&)> askReplace_;
    std::function<void(const QString&)> showMessage_;
};

} // namespace pelago
