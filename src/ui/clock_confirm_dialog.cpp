/*
 * Lays out two lines of text above a Cancel and an OK picture button and turns clicks and keys
 * into the dialog's accepted or rejected result. The caller supplies the question through setLines
 * and the pictures through setSkin. Captions start with built-in texts, which bindCaptions lets
 * the language table replace.
 */
#include "clock_confirm_dialog.h"

#include "caption_binder.h"
#include "skin.h"
#include "widgets/image_button.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace pelago {

namespace {
constexpr int kToleranceAbove = 3;
}

ClockConfirmDialog::ClockConfirmDialog(QWidget* parent)
    : QDialog(parent), line1_(new QLabel(this)), line2_(new QLabel(this)), ok_(new ImageButton(this)),
      cancel_(new ImageButton(this)) {
    setWindowTitle(QStringLiteral("Confirm"));
    setObjectName(QStringLiteral("clockConfirm"));
    setModal(true);
    cancel_->setCaption(QStringLiteral("取消"));
    ok_->setCaption(QStringLiteral("确定"));
    ok_->setObjectName(QStringLiteral("okButton"));
    cancel_->setObjectName(QStringLiteral("cancelButton"));
    for (ImageButton* b : {cancel_, ok_}) {
        b->setFixedSize(110, 38);
        b->setReleaseToleranceAbove(kToleranceAbove);
    }
    connect(ok_, &ImageButton::activated, this, &QDialog::accept);
    connect(cancel_, &ImageButton::activated, this, &QDialog::reject);
    // The leading stretch takes up the spare width and keeps both buttons at the right, Cancel
    // before OK.
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancel_);
    buttons->addWidget(ok_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(line1_);
    layout->addWidget(line2_);
    layout->addSpacing(12);
    layout->addLayout(buttons);
}

// The setters capture this dialog, so it must live as long as the binder can apply the second
// list.
void ClockConfirmDialog::bindCaptions(CaptionBinder& binder) {
    const QString section = QStringLiteral("SYSTEMSET");
    binder.bind(
        section, QStringLiteral("btn_cancle"), [this](const QString& t) { cancel_->setCaption(t); },
        CaptionBinder::List::Second);
    binder.bind(
        section, QStringLiteral("btn_ok"), [this](const QString& t) { ok_->setCaption(t); },
        CaptionBinder::List::Second);
}

void ClockConfirmDialog::setSkin(const Skin& skin) {
    for (ImageButton* b : {cancel_, ok_})
        b->setLooks(skin.buttonNormal, skin.buttonPressed, skin.buttonHighlight);
}

void ClockConfirmDialog::setLines(const QString& line1, const QString& line2) {
    line1_->setText(line1);
    line2_->setText(line2);
}

// Return is the main key and Enter the one on the keypad. Both accept directly, without relying on
// QDialog to find a default push button. Other keys keep their usual handling.
void ClockConfirmDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        accept();
    else if (event->key() == Qt::Key_Escape)
        reject();
    else
        QDialog::keyPressEvent(event);
}

} // namespace pelago
