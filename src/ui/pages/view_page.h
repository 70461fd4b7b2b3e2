#pragma once

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTableView>
#include <QToolButton>
#include <QWidget>
#include <array>

namespace pelago {

class CaptionBinder;
class ImageButton;
class TablePageModel;
struct Skin;

// The data view page: the local raw files, the chosen file's details, the water constants and the
// data table with its page buttons.
class ViewPage : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kColumns = 11;
    static constexpr int kLanguageColumns = 7; // the header titles the language file sets

    explicit ViewPage(QWidget* parent = nullptr);
    void bindCaptions(CaptionBinder& binder);
    void setSkin(const Skin& skin);

    QListWidget* localFileList() const { return files_; }
    QLineEdit* densityField() const { return density_; }
    QLineEdit* gravityField() const { return gravity_; }
    QLineEdit* correctionField() const { return correction_; }
    QLineEdit* probeDistanceField() const { return probe_; }
    // The atmospheric pressure series in place of the correction: its file (read-only; empty for
    // the constant), a button that chooses one and one that clears it.
    QLineEdit* barometricField() const { return baro_; }
    QToolButton* barometricChooseButton() const { return baroChoose_; }
    QToolButton* barometricClearButton() const { return baroClear_; }
    void showProbeDistance(bool shown);
    // The offset of the opened file's clock from UTC ("+08:00"), kept per file.
    QLineEdit* utcOffsetField() const { return utcOffset_; }
    QTableView* table() const { return table_; }
    TablePageModel* tableModel() const { return model_; }
    QLabel* linesLabel() const { return lines_; }
    // Where the last export went, beside the export button.
    QLabel* exportNote() const { return exportNote_; }
    void showNavigation(bool previousShown, bool nextShown);
    ImageButton* previousPageButton() const { return previous_; }
    ImageButton* nextPageButton() const { return next_; }
    ImageButton* exportButton() const { return export_; }
    // Opens the overview of the whole file.
    ImageButton* overviewButton() const { return overview_; }
    // Runs the tide analysis of the file.
    ImageButton* tidesButton() const { return tides_; }

  private:
    QLabel* banner_;
    QGroupBox* filesGroup_;
    QListWidget* files_;
    std::array<QLabel*, 4> listCaptions_{}; // ID, task time, user ID, download time
    QGroupBox* waterGroup_;
    QLabel* densityCaption_;
    QLineEdit* density_;
    QLabel* gravityCaption_;
    QLineEdit* gravity_;
    QLabel* correctionCaption_;
    QLineEdit* correction_;
    QLabel* probeCaption_;
    QLineEdit* probe_;
    QLabel* utcOffsetCaption_;
    QLineEdit* utcOffset_;
    QLabel* baroCaption_;
    QLineEdit* baro_;
    QToolButton* baroChoose_;
    QToolButton* baroClear_;
    QTableView* table_;
    TablePageModel* model_;
    QLabel* lines_; // "Lines: " and the number of records
    QLabel* exportNote_;
    ImageButton* previous_;
    ImageButton* next_;
    ImageButton* export_;
    ImageButton* overview_;
    ImageButton* tides_;
};

} // namespace pelago
