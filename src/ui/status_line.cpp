#include "status_line.h"

namespace pelago {

StatusLine::StatusLine(QWidget* parent)
    : QGroupBox(parent), caption_(new QLabel(this)), connection_(new QLabel(this)),
      message_(new QLabel(this)), workState_(new QLabel(this)), linkState_(new QLabel(this)) {
    caption_->setObjectName(QStringLiteral("statusCaption"));
    connection_->setObjectName(QStringLiteral("connectionField"));
    message_->setObjectName(QStringLiteral("messageField"));
    workState_->setObjectName(QStringLiteral("workStateField"));
    linkState_->setObjectName(QStringLiteral("linkStateField"));
    message_->setStyleSheet(QStringLiteral("color: #0b5cad;"));
}

void StatusLine::clearFields() {
    connection_->clear();
    message_->clear();
    showWorkState(QString(), QColor());
    linkState_->clear();
}

void StatusLine::showWorkState(const QString& text, const QColor& colour) {
    workState_->setText(text);
    // A filled background: yellow text would not read on the group's grey.
    QPalette palette = workState_->parentWidget()->palette();
    if (colour.isValid()) palette.setColor(QPalette::Window, colour);
    workState_->setPalette(palette);
    workState_->setAutoFillBackground(colour.isValid());
}

QColor StatusLine::workStateColour() const {
    return workState_->autoFillBackground() ? workState_->palette().color(QPalette::Window) : QColor();
}

void StatusLine::arrange(int clientWidth) {
    constexpr int kTop = 8;
    constexpr int kHeight = 22;
    const int messageLeft = clientWidth - (clientWidth <= 1200 ? 436 : 660);
    const int linkLeft = clientWidth > 900 ? clientWidth - 102 : qMax(messageLeft + 200, clientWidth - 102);
    const int workLeft = linkLeft - 160;
    caption_->setGeometry(8, kTop, 56, kHeight);
    connection_->setGeometry(66, kTop, qMax(0, messageLeft - 72), kHeight);
    message_->setGeometry(messageLeft, kTop, qMax(0, workLeft - messageLeft - 6), kHeight);
    workState_->setGeometry(workLeft, kTop, 156, kHeight);
    linkState_->setGeometry(linkLeft, kTop, 96, kHeight);
}

} // namespace pelago
