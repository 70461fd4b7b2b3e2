#pragma once

#include "plot/overview_chart.h"
#include "view/series_summary.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QHBoxLayout;
class QLabel;
class QPushButton;

namespace pelago {

class LanguageTable;
class OverviewCanvas;

// The overview of a whole data file ("总览"): every record as min/max envelopes per pixel
// column, a check box per series, buttons for the whole record and for saving the picture, and the
// cursor readout. A click on the chart asks the data table for that record's page.
class OverviewWindow : public QDialog {
    Q_OBJECT
  public:
    explicit OverviewWindow(const LanguageTable& language, QWidget* parent = nullptr);
    ~OverviewWindow() override;

    // Shows the overview of `csvPath` (its summary made first when there is none); `columnTitles`
    // name the columns the CSV header leaves unnamed. False with `errorText` when the CSV cannot be read.
    bool open(const QString& csvPath, const QStringList& columnTitles, QString* errorText = nullptr);
    // Saves the picture as shown, PNG or SVG by the suffix.
    bool savePicture(const QString& path, QString* errorText = nullptr);

    OverviewCanvas* canvas() const { return canvas_; }
    OverviewChart* chart() const { return chart_.get(); }
    QLabel* readoutLabel() const { return readout_; }
    const std::vector<QCheckBox*>& seriesBoxes() const { return boxes_; }
    // The save dialog (tests replace it): the chosen file, empty when cancelled.
    void setSavePathChooser(std::function<QString()> chooser) { chooseSavePath_ = std::move(chooser); }

  signals:
    void recordChosen(qint64 record);

  private:
    void updateShown();

    const LanguageTable& language_;
    SeriesSummary summary_;
    std::unique_ptr<OverviewChart> chart_;
    OverviewCanvas* canvas_;
    QHBoxLayout* boxesRow_;
    std::vector<QCheckBox*> boxes_;
    QLabel* readout_;
    QPushButton* whole_;
    QPushButton* save_;
    std::function<QString()> chooseSavePath_;
};

} // namespace pelago
