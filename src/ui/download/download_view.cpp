/*
 * Keeps the page's check-list in step with the controller's file list, in both directions. Rows
 * and entries share the same index, so a signal carrying an item is turned into a row number and
 * passed on as an entry number. Changes coming from the list are drawn with the widget's signals
 * blocked, because itemChanged would otherwise write them straight back. Button presses go
 * directly to the controller, whose progress signals drive the progress window.
 */
#include "download_view.h"

#include "progress_dialog.h"

#include "download/download_controller.h"
#include "lang/language_table.h"
#include "pages/download_page.h"
#include "widgets/image_button.h"

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>

namespace pelago {

DownloadView::DownloadView(Session& session, const AppFolder& folder, const BuildProfile& profile,
                           const AppSettings& settings, const LanguageTable& language, Journal& journal,
                           DownloadPage* page, QDialog* progressWindow,
                           std::function<void(const QString&)> showStatus, QObject* parent)
    : QObject(parent), controller_(std::make_unique<DownloadController>(session, folder, profile, settings,
                                                                        language, journal)),
      language_(language), page_(page), progress_(new ProgressDialog(progressWindow)) {
    DownloadController& c = *controller_;
    // The controller asks its questions through this callback, which returns only once the user
    // has answered.
    c.setConfirm([this](const QString& text) { return ask(text); });
    InstrumentFileList& list = c.list();
    QListWidget* widget = page_->fileList();

    connect(&list, &InstrumentFileList::cleared, this, [this] {
        page_->fileList()->clear();
        page_->fileCount()->setText(QStringLiteral("0"));
    });
    connect(&list, &InstrumentFileList::entryAdded, this, &DownloadView::addEntry);
    connect(&list, &InstrumentFileList::checksChanged, this, &DownloadView::showChecks);
    connect(&list, &InstrumentFileList::downloadedChanged, this, &DownloadView::showDownloaded);
    connect(page_->onlyNewBox(), &QCheckBox::toggled, this, &DownloadView::onlyNewToggled);
    // itemChanged reports a new colour or tooltip as well as a new tick, so code that alters items
    // must block it unless it means to set a check.
    connect(widget, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        controller_->list().setChecked(page_->fileList()->row(item), item->checkState() == Qt::Checked);
    });
    connect(widget, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { controller_->selectEntry(page_->fileList()->row(item)); });
    connect(widget, &QListWidget::itemDoubleClicked, this, [this] { controller_->toggleAllChecks(); });

    connect(page_->getButton(), &ImageButton::activated, &c, &DownloadController::get);
    connect(page_->highSpeedButton(), &ImageButton::activated, &c, &DownloadController::getHighSpeed);
    connect(page_->refreshButton(), &ImageButton::activated, &c, &DownloadController::refresh);
    connect(page_->stopButton(), &ImageButton::activated, &c, &DownloadController::stopRecording);
    connect(&c, &DownloadController::highSpeedOfferChanged, page_, &DownloadPage::showHighSpeedButton);
    connect(&c, &DownloadController::statusMessage, this, std::move(showStatus));
    connect(&c, &DownloadController::showDownloadPage, this, &DownloadView::downloadPageRequested);

    connect(&c, &DownloadController::progressOpened, progress_, &ProgressDialog::open);
    connect(&c, &DownloadController::progressChanged, progress_, &ProgressDialog::setProgress);
    connect(&c, &DownloadController::progressClosed, progress_, &ProgressDialog::close);
    // Cancelling only sends a request; the window stays open until the controller emits
    // progressClosed.
    connect(progress_, &ProgressDialog::cancelRequested, &c, &DownloadController::requestCancel);
    connect(&c, &DownloadController::resumeNotice, progress_->message(), &QLabel::setText);
}

// Defined here, where DownloadController is a complete type, as the unique_ptr needs that to
// delete it.
DownloadView::~DownloadView() = default;

void DownloadView::addEntry(int index) {
    const InstrumentFileList& list = controller_->list();
    // The new row goes to the end, so it matches the index only while entries are announced in
    // ascending order after a clear.
    auto* item = new QListWidgetItem(list.at(index).displayText());
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
    const QSignalBlocker block(page_->fileList());
    page_->fileList()->addItem(item);
    page_->fileCount()->setText(list.countText());
}

// Copies the checks of the whole list into the rows. The loop stops at the shorter of the two, so
// 3 rows against 5 entries update rows 0 to 2 and no absent row is touched.
void DownloadView::showChecks() {
    const InstrumentFileList& list = controller_->list();
    QListWidget* widget = page_->fileList();
    const QSignalBlocker block(widget);
    for (int i = 0; i < widget->count() && i < list.count(); ++i)
        widget->item(i)->setCheckState(list.isChecked(i) ? Qt::Checked : Qt::Unchecked);
}

void DownloadView::showDownloaded() {
    const InstrumentFileList& list = controller_->list();
    QListWidget* widget = page_->fileList();
    const QString tip =
        language_.text(QStringLiteral("SYSTEMINFORMATION"), QStringLiteral("info_file_downloaded"));
    const QSignalBlocker block(widget);
    for (int i = 0; i < widget->count() && i < list.count(); ++i) {
        QListWidgetItem* item = widget->item(i);
        const bool done = list.isDownloaded(i);
        // An empty brush and an empty tooltip take the grey look back when an entry no longer
        // counts as downloaded.
        item->setForeground(done ? QBrush(Qt::gray) : QBrush());
        item->setToolTip(done ? tip : QString());
    }
    // A list read again while the tick is on offers its new files at once.
    if (page_->onlyNewBox()->isChecked()) controller_->checkOnlyNew();
}

void DownloadView::onlyNewToggled(bool on) {
    InstrumentFileList& list = controller_->list();
    if (on) {
        list.checkOnlyNew();
        return;
    }
    // Switching the tick off clears every check, including those the user set by hand.
    for (int i = 0; i < list.count(); ++i)
        list.setChecked(i, false);
}

// Yes is the default button, so Enter agrees; an answer other than Yes, such as closing the box,
// counts as no.
bool DownloadView::ask(const QString& text) {
    return QMessageBox::question(page_->window(), QString(), text, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::Yes) == QMessageBox::Yes;
}

} // namespace pelago
