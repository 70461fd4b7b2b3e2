/*
 * Takes a raw file from a click in the local list to a paged table, and sends its records out as
 * CSV or NetCDF. Opening passes through a timer, the CSV export job and a line index, each stage
 * handing over to the next by a callback. The busy state of the shared waiting window keeps a
 * second open or export from starting meanwhile, so each path that begins it must also finish it.
 * Indexing for an opened file and NetCDF writing run on worker threads, and their results are
 * taken over on the window's thread. The table, overview and tides then work from the CSV path,
 * which changes only after indexing succeeds.
 */
#include "view_page_controller.h"

#include "caption_binder.h"
#include "chart_window.h"
#include "csv_save_path.h"
#include "lang/language_table.h"
#include "local_file_delegate.h"
#include "netcdf/record_netcdf_export.h"
#include "overview_window.h"
#include "pages/view_page.h"
#include "shell/app_shell.h"
#include "shell/build_profile.h"
#include "table_page_model.h"
#include "tides_window.h"
#include "view/clock_offset_file.h"
#include "view/line_count_file.h"
#include "view/local_file_list.h"
#include "view/table_page.h"
#include "wait_dialog.h"
#include "widgets/image_button.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileDialog>
#include <QFileInfo>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QThread>
#include <QTimer>

namespace pelago {

namespace {
const QString kSystemInformation = QStringLiteral("SYSTEMINFORMATION");

bool isNetcdfPath(const QString& path) {
    return path.endsWith(QLatin1String(".nc"), Qt::CaseInsensitive);
}
} // namespace

// The dialog parent is also the QObject parent, so the pointer the three dialog functions capture
// stays valid for as long as this object is its child.
ViewPageController::ViewPageController(ViewPage& page, WaitDialog& wait, ChartWindow& chart, AppShell& shell,
                                       const LanguageTable& language, const BuildProfile& profile,
                                       QWidget* dialogParent)
    : QObject(dialogParent), page_(page), wait_(wait), chart_(chart), shell_(shell), language_(language),
      profile_(profile), job_(shell.folder(), shell.settings(), language) {
    chooseSavePath_ = [dialogParent] {
        // The records go to the data CSV or, with the second filter, to a CF-NetCDF file.
        const QString netcdf = QStringLiteral("NetCDF (*.nc)");
        QString filter;
        // The dialog's own overwrite question is off because exportHighlightedFile asks it, in the
        // chosen language and about the name with its extension already added.
        const QString path = QFileDialog::getSaveFileName(dialogParent, QString(), QString(),
                                                          QStringLiteral("*.csv (*.csv);;") + netcdf, &filter,
                                                          QFileDialog::DontConfirmOverwrite);
        // With the NetCDF filter, "run1" becomes "run1.nc", while a name that already has a
        // suffix, such as "run1.csv", is returned as typed.
        if (filter == netcdf && !path.isEmpty() && QFileInfo(path).suffix().isEmpty())
            return path + QStringLiteral(".nc");
        return path;
    };
    askReplace_ = [dialogParent](const QString& question) {
        return QMessageBox::question(dialogParent, QString(), question, QMessageBox::Yes | QMessageBox::No) ==
               QMessageBox::Yes;
    };
    showMessage_ = [dialogParent](const QString& text) {
        QMessageBox::information(dialogParent, QString(), text);
    };

    QListWidget* list = page_.localFileList();
    // The delegate gets a function and not a fixed time, so a source set later through
    // setLastDownloadTimeSource still reaches it.
    delegate_ = new LocalFileDelegate([this] { return lastDownloadTime(); }, list);
    list->setItemDelegate(delegate_);
    connect(list, &QListWidget::itemClicked, this, [this] { openLocalFile(); });
    // The check boxes show no choice: a tick is taken back at once.
    connect(list, &QListWidget::itemChanged, this, [](QListWidgetItem* item) {
        // Setting the state emits itemChanged again; that nested call finds the box unchecked and
        // ends there.
        if (item->checkState() != Qt::Unchecked) item->setCheckState(Qt::Unchecked);
    });

    QTableView* table = page_.table();
    connect(table, &QTableView::clicked, this, [this](const QModelIndex& i) { onRowClicked(i.row()); });
    connect(table, &QTableView::doubleClicked, this,
            [this](const QModelIndex& i) { onCellDoubleClicked(i.row(), i.column()); });
    connect(table, &QTableView::customContextMenuRequested, this, &ViewPageController::onTableMenu);
    connect(page_.previousPageButton(), &ImageButton::activated, this, &ViewPageController::showPreviousPage);
    connect(page_.nextPageButton(), &ImageButton::activated, this, &ViewPageController::showNextPage);
    connect(page_.exportButton(), &ImageButton::activated, this, &ViewPageController::exportHighlightedFile);
    connect(page_.overviewButton(), &ImageButton::activated, this, &ViewPageController::openOverview);
    connect(page_.utcOffsetField(), &QLineEdit::editingFinished, this,
            &ViewPageController::onClockOffsetEdited);
    connect(page_.tidesButton(), &ImageButton::activated, this, &ViewPageController::openTides);

    connect(&job_, &ExportJob::progress, &wait_, &WaitDialog::setProgress);
    connect(&job_, &ExportJob::finished, this, [this](bool ok, const QString& csv, const QString&) {
        // The callback is moved out and the member cleared before the call, so a callback that
        // starts another export can store its own without having it wiped afterwards.
        auto done = std::move(afterExport_);
        afterExport_ = nullptr;
        // Failure reaches the callback as an empty path, which the callers of prepareCsv test for.
        if (done) done(ok ? csv : QString());
    });

    waveMenu_ = new QMenu(table);
    waveMenu_->setObjectName(QStringLiteral("waveMenu"));
    const bool pelagoA = profile_.model == LoggerModel::PelagoA;
    waveRun_ =
        waveMenu_->addAction(pelagoA ? QStringLiteral("计算波参数") : QStringLiteral("计算/显示波参数"));
    waveMenu_->addSeparator();
    waveErase_ = waveMenu_->addAction(pelagoA ? QStringLiteral("清除上次计算参数")
                                              : QStringLiteral("清除上次波浪参数"));
    waveRun_->setEnabled(false);
    waveErase_->setEnabled(false);
}

ViewPageController::~ViewPageController() {
    // The index worker reports progress through this object and the waiting window, so it must
    // have ended before the members go. Waiting blocks the window's thread until each worker is
    // done.
    if (indexWorker_) indexWorker_->wait();
    if (netcdfWorker_) netcdfWorker_->wait();
}

void ViewPageController::bindCaptions(CaptionBinder& binder) {
    const QString menu = QStringLiteral("MENU");
    binder.bind(menu, QStringLiteral("menu_wave_run"), [this](const QString& t) { waveRun_->setText(t); });
    // Without this profile flag the erase command keeps the text given in the constructor.
    if (profile_.readsHighSpeedCaptions)
        binder.bind(menu, QStringLiteral("menu_wave_erase"),
                    [this](const QString& t) { waveErase_->setText(t); });
}

void ViewPageController::fillLocalFileList() {
    QListWidget* list = page_.localFileList();
    list->clear();
    for (const QString& text : LocalFileList::scan(shell_.folder().rawFolder())) {
        auto* item = new QListWidgetItem(text, list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // Qt draws a check box only for an item that has a check state, so it is set even though
        // it is unchecked.
        item->setCheckState(Qt::Unchecked);
    }
}

void ViewPageController::setLastDownloadTimeSource(std::function<QString()> source) {
    lastDownloadTime_ = std::move(source);
    // A new source changes no item, so the list is told to repaint itself.
    page_.localFileList()->viewport()->update();
}

QString ViewPageController::highlightedItem() const {
    const QListWidgetItem* item = page_.localFileList()->currentItem();
    return item ? item->text() : QString();
}

// The window turns busy before the timer starts, so further clicks during the delay are ignored.
// The delay goes through the event loop, which lets the waiting window appear before work begins.
// Which file is opened is decided when the timer fires, not at the click.
void ViewPageController::openLocalFile() {
    if (wait_.isBusy()) return;
    wait_.begin();
    QTimer::singleShot(kOpenDelayMs, this, &ViewPageController::onOpenTimer);
}

void ViewPageController::onOpenTimer() {
    // The waiting window is already busy here, so each early return has to finish it and report
    // openFinished, or later clicks would be ignored.
    if (calculationRunning_ && calculationRunning_()) {
        finishWaiting();
        showMessage_(QStringLiteral("Calculation in progress."));
        emit openFinished(false);
        return;
    }
    const QString item = highlightedItem();
    if (item.isEmpty()) {
        finishWaiting();
        emit openFinished(false);
        return;
    }
    shell_.journal().append(language_.text(kSystemInformation, QStringLiteral("info_lookfile")) + item);
    // The callback may run before prepareCsv returns, namely when the job is already running and
    // an empty path comes back at once.
    prepareCsv(item, [this, item](const QString& csv) {
        if (csv.isEmpty() || !QFileInfo::exists(csv)) {
            // A file that cannot be converted leaves the table as it was.
            finishWaiting();
            emit openFinished(false);
            return;
        }
        indexCsv(csv, [this, csv, item](bool ok) {
            if (ok) {
                // Path and page change only after a successful index, so after a failed one the
                // previous file remains the current one.
                csvPath_ = csv;
                pageNumber_ = 1;
                showTablePage();
                showClockOffset(item);
            }
            finishWaiting();
            emit openFinished(ok);
        });
    });
}

// There is room for one waiting callback only. A request made while the job runs is answered with
// an empty path, so that it does not replace the callback of the export under way.
void ViewPageController::prepareCsv(const QString& item, std::function<void(const QString&)> done) {
    if (job_.isRunning()) {
        done({});
        return;
    }
    // The callback is stored before the start, so it is in place even if the job reports its end
    // from within start.
    afterExport_ = std::move(done);
    job_.start(item);
}

// Calls done at once with true when the index already fits the file, and at once with false when
// another index is being built. Otherwise done runs later, when the worker has finished.
void ViewPageController::indexCsv(const QString& csv, std::function<void(bool)> done) {
    if (index_.isCurrentFor(csv)) {
        done(true);
        return;
    }
    if (indexWorker_) {
        done(false);
        return;
    }
    // One pass over the CSV, off the window's thread: a full memory gives hundreds of megabytes.
    auto built = std::make_shared<LineIndex>();
    // The worker fills an index of its own, held by the shared pointer, so the window's thread can
    // go on reading index_ without a lock.
    indexWorker_ = QThread::create([this, built, csv] {
        built->build(csv, [this](qint64 doneBytes, qint64 totalBytes) {
            // Widgets may be touched only on the window's thread, so the progress is queued to the
            // waiting window instead of being set from the worker.
            QMetaObject::invokeMethod(
                &wait_, [this, doneBytes, totalBytes] { wait_.setProgress(doneBytes, totalBytes); },
                Qt::QueuedConnection);
        });
    });
    // With this object as the context, the handler runs on its thread, after the worker's last
    // write to the new index.
    connect(indexWorker_, &QThread::finished, this, [this, built, done = std::move(done)] {
        indexWorker_->deleteLater();
        // The pointer is cleared before done is called, so that done could start another index.
        indexWorker_ = nullptr;
        // The new index is taken over even when it is empty. It may then not belong to csvPath_,
        // which showTablePage finds out through isCurrentFor and answers by building again.
        index_ = std::move(*built);
        done(!index_.isEmpty());
    });
    indexWorker_->start();
}

void ViewPageController::finishWaiting() {
    wait_.finish();
}

void ViewPageController::showTablePage() {
    if (csvPath_.isEmpty()) return;
    if (!index_.isCurrentFor(csvPath_))
        index_.build(csvPath_); // the CSV changed on disk since it was indexed
    const AppSettings& settings = shell_.settings();
    const int rows = TablePage::rowsPerPage(settings.tableRows);

    // The line count comes from the cache beside the CSV when there is one, even a stale one.
    qint64 lineCount = LineCountFile::read(csvPath_);
    // A negative count means that no cached count could be read. The index then supplies it, and
    // only a non-empty index is written to the cache, so a failed build leaves no wrong count
    // behind.
    if (lineCount < 0) {
        lineCount = index_.lineCount();
        if (!index_.isEmpty()) LineCountFile::write(csvPath_, lineCount);
    }
    // The header line is not a record: 1001 lines show as "Lines: 1000". waveMenuAllowed passes
    // this label's text on to its check, so a change of wording here can affect the wave menu.
    page_.linesLabel()->setText(QStringLiteral("Lines: ") + QString::number(lineCount - 1));

    const TablePageLayout layout = TablePage::layout(rows, lineCount, pageNumber_);
    // showNextPage raises the number without an upper check, so the page the layout settles on is
    // taken back before any line is read.
    pageNumber_ = layout.page;
    const TablePageText text = TablePage::read(index_, rows, pageNumber_);

    TablePageModel* model = page_.tableModel();
    const QStringList titles = TablePage::headerTitles(text.header, headerFallbacks());
    // The titles start at column 2; the headers of columns 0 and 1 are not touched here.
    for (int i = 0; i < titles.size(); ++i)
        model->setHeaderTitle(2 + i, titles.at(i));

    QList<QStringList> cells;
    cells.reserve(text.lines.size());
    const int temperatureDecimals = settings.shownTemperatureDecimals();
    const int pressureDecimals = settings.shownPressureDecimals();
    for (const QString& line : text.lines)
        cells.append(TablePage::rowCells(line, temperatureDecimals, pressureDecimals));
    model->setPage(layout.dataRows, cells);
    page_.showNavigation(layout.previousShown, layout.nextShown);
    page_.table()->scrollToTop();
    emit tablePageShown();
}

TableHeaderFallbacks ViewPageController::headerFallbacks() const {
    return {language_.text(QStringLiteral("GRID"), QStringLiteral("gridst5")),
            language_.text(QStringLiteral("GRID"), QStringLiteral("gridst6")),
            language_.text(QStringLiteral("GRID"), QStringLiteral("gridst7")),
            language_.text(QStringLiteral("MAIN"), QStringLiteral("dt_par_depth")),
            language_.text(QStringLiteral("SUB"), QStringLiteral("sub_dis_mark"))};
}

void ViewPageController::openOverview() {
    if (csvPath_.isEmpty() || wait_.isBusy()) return;
    // The window is made on first use and then kept, so its signal is connected just once.
    if (!overview_) {
        overview_ = new OverviewWindow(language_, page_.window());
        connect(overview_, &OverviewWindow::recordChosen, this, &ViewPageController::showRecord);
    }
    QString error;
    // The summary is made once per data CSV (a fraction of a second for millions of lines) and
    // kept beside it.
    if (!overview_->open(
            csvPath_, TablePage::headerTitles(index_.readLines(0, 1).value(0), headerFallbacks()), &error)) {
        showMessage_(csvPath_ + QStringLiteral(": ") + error);
        return;
    }
    overview_->show();
    overview_->raise();
}

void ViewPageController::openTides() {
    if (csvPath_.isEmpty() || wait_.isBusy()) return;
    if (!tides_) tides_ = new TidesWindow(language_, page_.window());
    // A running analysis is left to go on, even if another file has been opened since, and the
    // window is only brought to the front. With none running, each press analyses the current CSV
    // anew.
    if (!tides_->isRunning()) tides_->analyse(csvPath_);
    tides_->show();
    tides_->raise();
}

// With 100 rows per page, record 250 is on page 250 / 100 + 1 = 3, in row 250 % 100 + 1 = 51.
// Records count from 0 but their rows from 1, so record 0 is in row 1.
void ViewPageController::showRecord(qint64 record) {
    if (csvPath_.isEmpty() || record < 0) return;
    const int rows = TablePage::rowsPerPage(shell_.settings().tableRows);
    pageNumber_ = int(record / rows) + 1;
    // The page is shown before the row is marked, because showTablePage replaces the cells and
    // scrolls to the top, which would undo the scrolling below.
    showTablePage();
    const int row = int(record % rows) + 1;
    page_.tableModel()->setHighlightedRow(row);
    page_.table()->scrollTo(page_.tableModel()->index(row, 1));
}

void ViewPageController::showPreviousPage() {
    if (csvPath_.isEmpty()) return;
    pageNumber_ = qMax(1, pageNumber_ - 1);
    showTablePage();
}

void ViewPageController::showNextPage() {
    if (csvPath_.isEmpty()) return;
    ++pageNumber_;
    showTablePage();
}

void ViewPageController::onRowClicked(int row) {
    page_.tableModel()->setHighlightedRow(row);
}

void ViewPageController::onCellDoubleClicked(int row, int column) {
    const TablePageModel* model = page_.tableModel();
    // Column 0 and empty cells, such as those of unfilled rows, open no chart.
    if (column < 1 || model->cell(row, column).isEmpty()) return;
    chart_.openFor(*model, column);
}

// The answer depends on the item highlighted in the file list, which need not be the file shown in
// the table.
bool ViewPageController::waveMenuAllowed() const {
    return TablePage::waveMenuAllowed(!highlightedItem().isEmpty(), page_.linesLabel()->text(),
                                      shell_.settings().softType);
}

void ViewPageController::onTableMenu(const QPoint& pos) {
    if (!waveMenuAllowed()) return;
    // For a scroll area such as the table, Qt gives the position relative to the viewport, so the
    // viewport has to map it to the screen.
    waveMenu_->popup(page_.table()->viewport()->mapToGlobal(pos));
}

// Exports the highlighted file, which may differ from the opened one; the table and csvPath_ stay
// as they are. Refusing to replace an existing file leads back to the file dialog, and cancelling
// that ends the export without a signal.
void ViewPageController::exportHighlightedFile() {
    const QString item = highlightedItem();
    if (item.isEmpty() || wait_.isBusy()) return;
    QString target;
    for (;;) {
        target = withCsvExtension(chooseSavePath_());
        if (target.isEmpty()) return;
        if (!QFileInfo::exists(target) ||
            askReplace_(language_.text(kSystemInformation, QStringLiteral("info_fileexists"))))
            break;
    }
    // The ending of the final name decides the format, not the dialog's filter, and ".NC" counts
    // as well.
    if (isNetcdfPath(target)) {
        exportNetcdf(item, target);
        return;
    }
    wait_.begin();
    prepareCsv(item, [this, target](const QString& csv) {
        // The waiting window is finished first, so it does not stand modal beside a message shown
        // below.
        finishWaiting();
        if (csv.isEmpty() || !QFileInfo::exists(csv)) {
            emit exportFinished(false, target);
            return;
        }
        QString error;
        if (!ExportJob::copyCsvTo(csv, target, &error)) {
            showMessage_(target + QStringLiteral(": ") + error);
            emit exportFinished(false, target);
            return;
        }
        noteExport(target);
    });
}

void ViewPageController::noteExport(const QString& target) {
    const QString note =
        language_.text(kSystemInformation, QStringLiteral("info_excel_file")) + target + QStringLiteral("(") +
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) + QStringLiteral(").");
    shell_.journal().append(note);
    page_.exportNote()->setText(note); // the log is on the download page
    emit exportFinished(true, target);
}

void ViewPageController::showClockOffset(const QString& item) {
    // Later edits of the field go to this CSV, so it is recorded together with the text. This
    // relies on csvPath_ having been set to the new file before the call.
    clockOffsetCsv_ = csvPath_;
    QLineEdit* field = page_.utcOffsetField();
    // Setting the text from code does not emit editingFinished, so filling the field does not
    // write the offset again.
    field->setText(ClockOffsetFile::fixForRawFile(shell_.folder(), item).text());
    field->setEnabled(true);
}

void ViewPageController::onClockOffsetEdited() {
    QLineEdit* field = page_.utcOffsetField();
    if (clockOffsetCsv_.isEmpty()) return;
    const std::optional<UtcOffset> kept = ClockOffsetFile::read(clockOffsetCsv_);
    const std::optional<UtcOffset> typed = UtcOffset::parse(field->text());
    // An unreadable text stores nothing. The kept offset returns to the field if there is one;
    // otherwise the typed text stays.
    if (!typed) {
        if (kept) field->setText(kept->text());
        showMessage_(QStringLiteral("UTC offset: ±HH:MM from -18:00 to +18:00, such as +08:00"));
        return;
    }
    field->setText(typed->text());
    // editingFinished also comes when the field merely loses the focus, so an unchanged offset is
    // neither written nor noted in the journal. With no kept offset the two differ, and the typed
    // one is written.
    if (kept == typed) return;
    if (!ClockOffsetFile::write(clockOffsetCsv_, *typed)) {
        showMessage_(ClockOffsetFile::pathFor(clockOffsetCsv_) + QStringLiteral(": cannot be written"));
        return;
    }
    shell_.journal().append(QStringLiteral("UTC offset of %1: %2")
                                .arg(QFileInfo(clockOffsetCsv_).completeBaseName(), typed->text()));
}

// Works from the raw file's item and needs no data CSV, so prepareCsv is not involved.
void ViewPageController::exportNetcdf(const QString& item, const QString& target) {
    if (netcdfWorker_) return;
    wait_.begin();
    // The worker writes the outcome and the finished handler reads it only after the thread has
    // ended, so it needs no lock; the shared pointer keeps it alive for both.
    auto outcome = std::make_shared<ExportOutcome>();
    NetcdfExportOptions options;
    options.program = QCoreApplication::applicationName();
    options.programVersion = profile_.versionText;
    // The offset is settled here, before the worker starts, so the thread gets a finished value in
    // its options.
    options.utcOffset = ClockOffsetFile::fixForRawFile(shell_.folder(), item);
    // The worker gets copies, so that editing the water parameters meanwhile cannot race with it.
    netcdfWorker_ = QThread::create(
        [outcome, options, item, target, folder = shell_.folder(), settings = shell_.settings()] {
            *outcome = RecordNetcdfExport::exportFile(folder, settings, item, target, options);
        });
    connect(netcdfWorker_, &QThread::finished, this, [this, outcome, target] {
        netcdfWorker_->deleteLater();
        netcdfWorker_ = nullptr;
        finishWaiting();
        if (!outcome->ok) {
            showMessage_(target + QStringLiteral(": ") + outcome->errorText);
            emit exportFinished(false, target);
            return;
        }
        noteExport(target);
    });
    netcdfWorker_->start();
}

} // namespace pelago
