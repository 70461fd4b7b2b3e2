#include "download_view.h"

#include "progress_dialog.h"

#include "download/download_controller.h"
#include "pages/download_page.h"
#include "widgets/image_button.h"

#include <QDialog>
#include <QListWidget>
#include <QMessageBox>

namespace pelago {

DownloadView::DownloadView(Session& session, const AppFolder& folder, const BuildProfile& profile,
                           const AppSettings& settings, const LanguageTable& language, Journal& journal,
                           DownloadPage* page, QDialog* progressWindow,
                           std::function<void(const QString&)> showStatus, QObject* parent)
    : QObject(parent), controller_(std::make_unique<DownloadController>(session, folder, profile, settings,
                                                                        language, journal)),
      page_(page), progress_(new ProgressDialog(progressWindow)) {
    DownloadController& c = *controller_;
    c.setConfirm([this](const QString& text) { return ask(text); });
    InstrumentFileList& list = c.list();
    QListWidget* widget = page_->fileList();

    connect(&list, &InstrumentFileList::cleared, this, [this] {
        page_->fileList()->clear();
        page_->fileCount()->setText(QStringLiteral("0"));
    });
    connect(&list, &InstrumentFileList::entryAdded, this, &DownloadView::addEntry);
    connect(&list, &InstrumentFileList::checksChanged, this, &DownloadView::showChecks);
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
    connect(progress_, &ProgressDialog::cancelRequested, &c, &DownloadController::requestCancel);
}

DownloadView::~DownloadView() = default;

void DownloadView::addEntry(int index) {
    const InstrumentFileList& list = controller_->list();
    auto* item = new QListWidgetItem(list.at(index).displayText());
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
    const QSignalBlocker block(page_->fileList());
    page_->fileList()->addItem(item);
    page_->fileCount()->setText(list.countText());
}

void DownloadView::showChecks() {
    const InstrumentFileList& list = controller_->list();
    QListWidget* widget = page_->fileList();
    const QSignalBlocker block(widget);
    for (int i = 0; i < widget->count() && i < list.count(); ++i)
        widget->item(i)->setCheckState(list.isChecked(i) ? Qt::Checked : Qt::Unchecked);
}

bool DownloadView::ask(const QString& text) {
    return QMessageBox::question(page_->window(), QString(), text, QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
}

} // namespace pelago
