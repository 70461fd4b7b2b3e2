/*
 * Shows the wave results found at one base path as a table, and saves copies or opens plots of
 * them. present() sets the base path and the table contents, and the buttons work from those two,
 * so saving and charting do nothing until it has run. Both save buttons share one routine and
 * differ in the source file and in whether NetCDF is offered. The chart window is made on first
 * use and then follows the table's current row.
 */
#include "wave_results_window.h"

#include "csv_save_path.h"
#include "lang/language_table.h"
#include "shell/journal.h"
#include "skin.h"
#include "view/export_job.h"
#include "wave/wave_hand_over.h"
#include "wave_chart_window.h"
#include "wave_curve_window.h"
#include "widgets/hover_caption.h"
#include "widgets/image_button.h"

#include "common/profile_file.h"
#include "netcdf/wave_netcdf_export.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QMessageBox>
#include <QTableWidget>

namespace pelago {

namespace {
const QString kSystemInformation = QStringLiteral("SYSTEMINFORMATION");
const QString kCaption = QStringLiteral("Wave");
// The trailing space separates the caption from the reason appended to it.
const QString kFailureCaption = QStringLiteral("Wave ");
} // namespace

WaveResultsWindow::WaveResultsWindow(WaveCurveWindow* curves, QWidget* parent)
    : QDialog(parent), curves_(curves) {
    setObjectName(QStringLiteral("waveResults"));
    setWindowTitle(kCaption);
    setFixedSize(kClientWidth, kClientHeight);

    table_ = new QTableWidget(0, WaveResultsTable::kColumns, this);
    table_->setObjectName(QStringLiteral("waveResultsTable"));
    table_->setGeometry(0, 0, kClientWidth, kClientHeight - kButtonArea);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->verticalHeader()->setDefaultSectionSize(22);
    table_->verticalHeader()->hide(); // the first column numbers the windows already
    table_->setHorizontalHeaderLabels(WaveResultsTable::kBuiltInCaptions);
    for (int c = 0; c < WaveResultsTable::kColumns; ++c)
        table_->setColumnWidth(c, WaveResultsTable::kColumnWidths[size_t(c)]);
    connect(table_, &QTableWidget::cellDoubleClicked, this, [this](int, int column) { openCurve(column); });

    // Centres the buttons in the strip below the table: 800 - 120 + (120 - 90) / 2 = 695.
    const int buttonTop = kClientHeight - kButtonArea + (kButtonArea - kButtonHeight) / 2;
    const auto button = [&](int left, const QString& caption, const char* name) {
        auto* b = new ImageButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(left, buttonTop, kButtonWidth, kButtonHeight);
        b->setCaption(caption);
        addHoverColouring(b);
        return b;
    };
    resultsButton_ = button(kResultsButtonLeft, QStringLiteral("导出EXCEL格式文件"), "saveResultsButton");
    surfaceButton_ = button(kSurfaceButtonLeft, QStringLiteral("导出表面波动数据"), "saveSurfaceButton");
    chartButton_ = button(kChartButtonLeft, QStringLiteral("图表"), "waveChartButton");
    // The helper gave it the common width of 400, which from left 1000 would run past the window's
    // 1226 pixels; with 200 it ends at 1200.
    chartButton_->setGeometry(kChartButtonLeft, buttonTop, kChartButtonWidth, kButtonHeight);
    connect(chartButton_, &ImageButton::activated, this, &WaveResultsWindow::openChart);
    // The slot takes none of the signal's arguments and reads the current row itself. The signal
    // also comes when only the column changes, which just shows the same window again.
    connect(table_, &QTableWidget::currentCellChanged, this, &WaveResultsWindow::showSelectedWindow);
    connect(resultsButton_, &ImageButton::activated, this, &WaveResultsWindow::saveResultsCopy);
    connect(surfaceButton_, &ImageButton::activated, this, &WaveResultsWindow::saveSurfaceCopy);

    // netcdfOffered_ is read when the dialog opens, not when this lambda is made, so saveCopy()
    // must set it before each call. The filter text is kept in one constant because the choice is
    // recognised below by comparing it with selectedNameFilter().
    chooseSavePath_ = [this] {
        const QString netcdf = QStringLiteral("NetCDF (*.nc)");
        QFileDialog dialog(this, QString(), QString(),
                           QStringLiteral("*.csv (*.csv)") +
                               (netcdfOffered_ ? QStringLiteral(";;") + netcdf : QString()));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        // Replacing is asked below, in the program's own words.
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
        if (dialog.exec() != QDialog::Accepted) return QString();
        const QString path = dialog.selectedFiles().value(0);
        // A bare name typed under the NetCDF filter gets its extension here, before saveCopy()
        // passes the path to withCsvExtension(): "sea" becomes "sea.nc". A name that already has a
        // suffix is left alone.
        if (dialog.selectedNameFilter() == netcdf && !path.isEmpty() && QFileInfo(path).suffix().isEmpty())
            return path + QStringLiteral(".nc");
        return path;
    };
    askReplace_ = [this](const QString& question) {
        return QMessageBox::question(this, QString(), question, QMessageBox::Yes | QMessageBox::No) ==
               QMessageBox::Yes;
    };
    showMessage_ = [this](const QString& text) { QMessageBox::warning(this, QString(), text); };
}

// Keeps pointers to the language table and the journal, so both must outlive this window. Call it
// before the first openChart(), since the chart window is handed language_ only once, when it is
// created.
void WaveResultsWindow::attach(const QString& settingsPath, const LanguageTable& language, Journal& journal) {
    settingsPath_ = settingsPath;
    language_ = &language;
    journal_ = &journal;
    chartButton_->setCaption(language.text(QStringLiteral("WAVECHART"), QStringLiteral("button")));
}

void WaveResultsWindow::setSkin(const Skin& skin) {
    // The caption turns red under the pointer; the picture only changes while pressed.
    for (ImageButton* b : {resultsButton_, surfaceButton_, chartButton_})
        b->setLooks(skin.buttonNormal, skin.buttonPressed, skin.buttonNormal);
}

void WaveResultsWindow::setExportCaption(const QString& text) {
    resultsButton_->setCaption(text);
}

// The caption is reset first, so a failure shown for an earlier file does not stay. A results file
// can exist although the calculation failed; then the table is filled and the caption still names
// the failure.
void WaveResultsWindow::present(const QString& basePath, const QString& failure) {
    basePath_ = basePath;
    setWindowTitle(kCaption);
    const QString wavePath = WaveHandOver::waveFilePath(basePath);
    if (!QFileInfo::exists(wavePath)) {
        // No results: say why rather than leave an earlier file's table in view.
        contents_ = WaveResultsTable();
        table_->setRowCount(0);
        QString reason = failure;
        // The reason passed in wins over the one in the settings file. "..." stands in when the
        // key is missing, and again below when the text read is empty.
        if (reason.isEmpty() && !settingsPath_.isEmpty())
            reason = readProfileString(settingsPath_, QStringLiteral("Procedure"), QStringLiteral("MError"),
                                       QStringLiteral("..."));
        setWindowTitle(kFailureCaption + (reason.isEmpty() ? QStringLiteral("...") : reason));
        return;
    }
    WaveResultsTable loaded;
    if (!WaveResultsTable::load(wavePath, &loaded)) return;
    loaded.addSpectral(basePath + QStringLiteral("_spectral.csv"));
    contents_ = loaded;
    fillTable();
    if (!failure.isEmpty()) setWindowTitle(kFailureCaption + failure);
}

void WaveResultsWindow::showResults(const QString& basePath, const QString& failure) {
    present(basePath, failure);
    // Puts the two centres on each other: with the owner's centre at (960, 540) and this window's
    // own at (612, 399), the top left corner goes to (348, 141). It has to happen before exec(),
    // which blocks until the window closes.
    if (QWidget* owner = parentWidget()) move(owner->window()->geometry().center() - rect().center());
    exec();
}

void WaveResultsWindow::fillTable() {
    table_->clearContents();
    table_->setRowCount(int(contents_.rows.size()));
    const int columns = int(contents_.captions.size()); // with the spectral ones when there
    // The count follows the loaded captions, so it also shrinks again when a file without spectral
    // columns comes after one that had them.
    table_->setColumnCount(columns);
    table_->setHorizontalHeaderLabels(contents_.captions);
    // The width array covers only the built-in columns; the test keeps the index inside it, and
    // the columns after them share one width.
    for (int c = 0; c < columns; ++c)
        table_->setColumnWidth(c, c < WaveResultsTable::kColumns ? WaveResultsTable::kColumnWidths[size_t(c)]
                                                                 : WaveResultsTable::kSpectralWidth);
    for (int r = 0; r < contents_.rows.size(); ++r) {
        const QStringList& cells = contents_.rows.at(r);
        // A row may hold fewer cells than there are captions. Empty cells get no item, so item()
        // returns null for them, which showSelectedWindow() allows for.
        for (int c = 0; c < columns && c < cells.size(); ++c)
            if (!cells.at(c).isEmpty()) table_->setItem(r, c, new QTableWidgetItem(cells.at(c)));
    }
}

void WaveResultsWindow::saveResultsCopy() {
    saveCopy(WaveHandOver::waveFilePath(basePath_), true);
}

void WaveResultsWindow::saveSurfaceCopy() {
    saveCopy(WaveHandOver::seaFilePath(basePath_), false);
}

QString WaveResultsWindow::languageText(const QString& key) const {
    return language_ ? language_->text(kSystemInformation, key) : QString();
}

// Shows its own error message, so the caller only has to stop on false. If both spellings of the
// extension exist, ".csv" is used, because it is tried last; if neither does, the ".CSV" path is
// passed on all the same.
bool WaveResultsWindow::saveNetcdf(const QString& target) {
    WaveNetcdfOptions options;
    // The data CSV beside the results, whose clock offset the data page keeps.
    for (const char* extension : {".CSV", ".csv"})
        if (QFileInfo::exists(basePath_ + QLatin1String(extension)))
            options.dataCsvPath = basePath_ + QLatin1String(extension);
    if (options.dataCsvPath.isEmpty()) options.dataCsvPath = basePath_ + QStringLiteral(".CSV");
    options.program = QCoreApplication::applicationName();
    const ExportOutcome outcome = WaveNetcdfExport::exportFile(basePath_, target, options);
    if (!outcome.ok) showMessage_(outcome.errorText);
    return outcome.ok;
}

void WaveResultsWindow::saveCopy(const QString& sourcePath, bool netcdfOffered) {
    if (basePath_.isEmpty() || !QFileInfo::exists(sourcePath)) return;
    QString target;
    netcdfOffered_ = netcdfOffered;
    // Declining to replace an existing file leads back to the file dialog rather than ending the
    // save. An empty target ends it with nothing written.
    for (;;) {
        target = withCsvExtension(chooseSavePath_());
        if (target.isEmpty()) return;
        if (!QFileInfo::exists(target) || askReplace_(languageText(QStringLiteral("info_fileexists")))) break;
    }
    QString error;
    // The target's extension decides the format, not the filter picked in the dialog, and ".NC"
    // counts too. For the surface series netcdfOffered is false, so it is copied as it is whatever
    // the name.
    if (netcdfOffered && target.endsWith(QLatin1String(".nc"), Qt::CaseInsensitive)) {
        if (!saveNetcdf(target)) return;
    } else if (!ExportJob::copyCsvTo(sourcePath, target, &error)) {
        // Through a temporary file: a failed copy leaves the chosen file as it was, and is said so.
        showMessage_(target + QStringLiteral(": ") + error);
        return;
    }
    // Reached only after a successful save. The journal is optional, but copySaved is emitted
    // either way.
    if (journal_)
        journal_->append(languageText(QStringLiteral("info_excel_file")) + target + u'(' +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) +
                         QStringLiteral(")."));
    emit copySaved(target);
}

void WaveResultsWindow::openChart() {
    if (basePath_.isEmpty() || contents_.rows.isEmpty()) return;
    // Created once as a child of this window, which therefore deletes it. Later calls reuse it and
    // open() reads the current base path again.
    if (!chart_) chart_ = new WaveChartWindow(language_, this);
    QString error;
    if (!chart_->open(basePath_, &error)) {
        showMessage_(error);
        return;
    }
    // Chosen before show(), so the chart appears with the selected row's window already below the
    // results.
    showSelectedWindow();
    chart_->show();
    chart_->raise();
}

void WaveResultsWindow::showSelectedWindow() {
    if (!chart_ || chart_->timeline().windows.empty()) return;
    const int row = table_->currentRow();
    // The first cell holds the 1-based window number that showWindow() expects. No current row, a
    // missing item or text that is no number all give 0, which shows no window.
    const QTableWidgetItem* number = row >= 0 ? table_->item(row, 0) : nullptr;
    chart_->showWindow(number ? number->text().toInt() : 0);
}

void WaveResultsWindow::openCurve(int column) {
    // Both tests are needed: curves_ may be null, and not every column can be plotted.
    if (curves_ && WaveResultsTable::columnPlotted(column)) curves_->openFor(contents_, column);
}

} // namespace pelago
