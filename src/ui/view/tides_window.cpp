/*
 * Runs a tide analysis of a CSV on a worker thread and shows the fitted constituents in a table.
 * analyse() starts the worker, whose steps are queued back to showStep(); when the thread ends, a
 * good result is moved into run_ and finish() reports it. saveTable() and openChart() then work
 * from run_. A non-null worker_ means a run is in progress, and just one is allowed at a time.
 * Widgets and run_ are touched on the window's thread alone.
 */
#include "tides_window.h"

#include "common/atomic_file.h"
#include "csv_save_path.h"
#include "lang/language_table.h"
#include "overview_window.h"
#include "tide/tide_files.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QThread>
#include <QVBoxLayout>

namespace pelago {

namespace {
const QString kSection = QStringLiteral("TIDES");
// Default header titles, split at the commas, so a title cannot contain one. Their order must
// match the cells in fillTable().
const QString kColumns =
    QStringLiteral("分潮,频率(周/时),振幅(m),迟角(°),振幅置信限(m),迟角置信限(°),信噪比");

// Drops the last suffix only: "/data/a.b.csv" gives "/data/a.b".
QString baseOf(const QString& csvPath) {
    const QFileInfo info(csvPath);
    return info.dir().filePath(info.completeBaseName());
}
} // namespace

TidesWindow::TidesWindow(const LanguageTable& language, QWidget* parent)
    : QDialog(parent), language_(language), run_(std::make_unique<TideRun>()) {
    setObjectName(QStringLiteral("tidesWindow"));
    resize(760, 560);
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("tidesStatus"));
    status_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    progress_ = new QProgressBar(this);
    progress_->setRange(0, TideRun::kSteps);
    table_ = new QTableWidget(0, kTableColumns, this);
    table_->setObjectName(QStringLiteral("tidesTable"));
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setStretchLastSection(true);
    save_ = new QPushButton(this);
    chartButton_ = new QPushButton(this);
    save_->setEnabled(false);
    chartButton_->setEnabled(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(progress_, 1);
    buttons->addWidget(chartButton_);
    buttons->addWidget(save_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(status_);
    layout->addWidget(table_, 1);
    layout->addLayout(buttons);

    // getSaveFileName() returns an empty string when the user cancels.
    chooseSavePath_ = [this] {
        return QFileDialog::getSaveFileName(this, QString(), QString(), QStringLiteral("*.csv (*.csv)"));
    };
    showMessage_ = [this](const QString& t) { QMessageBox::warning(this, QString(), t); };
    connect(save_, &QPushButton::clicked, this, &TidesWindow::saveTable);
    connect(chartButton_, &QPushButton::clicked, this, &TidesWindow::openChart);
}

// The worker posts its steps to this window, so it has to end first. Nothing here cancels a run,
// so destroying the window blocks until the run is over.
TidesWindow::~TidesWindow() {
    if (worker_) worker_->wait();
}

QString TidesWindow::text(const char* key, const QString& defaultText) const {
    return language_.text(kSection, QString::fromLatin1(key), defaultText);
}

// True means only that the run has started; its outcome comes later with finished(). While a run
// is in progress the call changes nothing and returns false.
bool TidesWindow::analyse(const QString& csvPath) {
    if (worker_) return false;
    csvPath_ = csvPath;
    setWindowTitle(text("caption", QStringLiteral("潮汐")) + QStringLiteral(" - ") +
                   QFileInfo(csvPath).completeBaseName());
    // Set for each run, not in the constructor, so the texts are looked up in the language table
    // again.
    table_->setHorizontalHeaderLabels(text("columns", kColumns).split(u','));
    save_->setText(text("save", QStringLiteral("保存分潮表...")));
    chartButton_->setText(text("chart", QStringLiteral("潮位曲线")));
    // run_ still holds the previous result during the run, so saving and charting stay off until
    // finish() reports success.
    save_->setEnabled(false);
    chartButton_->setEnabled(false);
    table_->setRowCount(0);

    // The run works on its own copy; the window keeps the last one that ended well.
    auto run = std::make_shared<TideRun>();
    // Held by both the worker and the finished handler, so they outlive this call. The handler
    // reads them after the thread's work has ended, which is why no lock is needed.
    auto error = std::make_shared<QString>();
    auto ok = std::make_shared<bool>(false);
    worker_ = QThread::create([this, run, error, ok, csvPath] {
        *ok = run->run(csvPath, baseOf(csvPath), {}, WaterLevelSeries::kDefaultIntervalSeconds, error.get(),
                       [this](TideRun::Step step) {
                           // The step callback runs on the worker thread; queuing hands the step
                           // to the window's thread, where widgets may be used.
                           QMetaObject::invokeMethod(
                               this, [this, step] { showStep(step); }, Qt::QueuedConnection);
                       });
    });
    connect(worker_, &QThread::finished, this, [this, run, error, ok] {
        worker_->deleteLater();
        // Cleared before finish() so that a listener to finished() can start the next analysis at
        // once.
        worker_ = nullptr;
        // After a failed run the earlier result is left as it was.
        if (*ok) *run_ = std::move(*run);
        finish(*ok, *error);
    });
    // Must follow the assignment of worker_, since showStep() ignores steps when there is no
    // worker.
    showStep(TideRun::Reading);
    worker_->start();
    return true;
}

void TidesWindow::showStep(int step) {
    // Indexed by the step number, so the order of both arrays must follow TideRun::Step. Done has
    // no text, and the test below keeps it out.
    static const char* const kKeys[] = {"reading", "fitting", "writing"};
    static const QString kDefaults[] = {QStringLiteral("正在读取水位..."), QStringLiteral("正在拟合分潮..."),
                                        QStringLiteral("正在写入结果...")};
    // Without this test a late step could overwrite the bar and the status text set by finish().
    if (!worker_) return; // a step heard after the end
    progress_->setValue(step);
    if (step < TideRun::Done) status_->setText(text(kKeys[step], kDefaults[step]));
}

// On failure the table stays empty and the buttons stay off, as analyse() left them. On success
// the table is filled and the buttons are on before finished() is emitted, so listeners see the
// complete window.
void TidesWindow::finish(bool ok, const QString& error) {
    progress_->setValue(ok ? TideRun::kSteps : 0);
    if (!ok) {
        status_->setText(text("failed", QStringLiteral("潮汐分析失败：%1")).arg(error));
        emit finished(false);
        return;
    }
    const TideAnalysis& a = run_->analysis;
    // The path is put in last: arg() replaces the lowest marker left, so a file name containing
    // "%1" would otherwise take a later value. A translated text needs the same four markers.
    status_->setText(text("result", QStringLiteral("平均水位 %1 m，残差均方根 %2 m，%3 个分潮：%4"))
                         .arg(QString::number(a.meanLevelM, 'f', 4), QString::number(a.residualRmsM, 'f', 4))
                         .arg(a.constituents.size())
                         .arg(QDir::toNativeSeparators(run_->constituentsPath)));
    fillTable();
    save_->setEnabled(true);
    chartButton_->setEnabled(true);
    emit finished(true);
}

void TidesWindow::fillTable() {
    const QList<ConstituentFit>& fits = run_->analysis.constituents;
    table_->setRowCount(int(fits.size()));
    for (int r = 0; r < fits.size(); ++r) {
        const ConstituentFit& c = fits.at(r);
        // Rounded for display only; saveTable() writes from the analysis, not from these cells. A
        // frequency of 1/12 cycle per hour shows as 0.0833333.
        const QStringList cells{c.name,
                                QString::number(c.frequencyCph, 'f', 7),
                                QString::number(c.amplitudeM, 'f', 4),
                                QString::number(c.phaseDeg, 'f', 2),
                                QString::number(c.amplitudeCiM, 'f', 4),
                                QString::number(c.phaseCiDeg, 'f', 2),
                                QString::number(c.snr, 'f', 1)};
        for (int col = 0; col < kTableColumns; ++col) {
            auto* item = new QTableWidgetItem(cells.at(col));
            // With a fixed number of decimals, right alignment lines up the digits; the name
            // column keeps the default.
            if (col > 0) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            table_->setItem(r, col, item);
        }
    }
    table_->resizeColumnsToContents();
}

void TidesWindow::saveTable() {
    // The constituents file of the run must still exist, although the copy is written from
    // run_->analysis and not read from that file.
    if (run_->constituentsPath.isEmpty() || !QFileInfo::exists(run_->constituentsPath)) return;
    const QString target = withCsvExtension(chooseSavePath_());
    if (target.isEmpty()) return;
    QString error;
    // The table as the analysis wrote it, so that tide-predict reads the copy too.
    if (!writeFileAtomically(target, tide_files::constituentsCsv(run_->analysis), &error)) {
        // A failed write ends with this message, and tableSaved() is not emitted.
        showMessage_(target + QStringLiteral(": ") + error);
        return;
    }
    emit tableSaved(target);
}

void TidesWindow::openChart() {
    if (run_->seriesPath.isEmpty()) return;
    // Made at the first use as a child of this window and kept for later calls.
    if (!chart_) chart_ = new OverviewWindow(language_, this);
    QString error;
    // Opened anew each time, so the chart follows the latest good run. No column titles are
    // supplied for unnamed columns.
    if (!chart_->open(run_->seriesPath, {}, &error)) {
        showMessage_(run_->seriesPath + QStringLiteral(": ") + error);
        return;
    }
    chart_->show();
    // Brings the window to the front when it was already open behind others.
    chart_->raise();
}

} // namespace pelago
