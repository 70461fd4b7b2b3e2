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
    arrange(clientWidth_);
}

QColor StatusLine::workStateColour() const {
    return workState_->autoFillBackground() ? workState_->palette().color(QPalette::Window) : QColor();
}

void StatusLine::setConnectionText(const QString& text) {
    connection_->setText(text);
    arrange(clientWidth_);
}

void StatusLine::setLinkStateText(const QString& text) {
    linkState_->setText(text);
    arrange(clientWidth_);
}

void StatusLine::arrange(int clientWidth) {
    clientWidth_ = clientWidth;
    constexpr int kTop = 8;
    constexpr int kMargin = 8;
    constexpr int kGap = 4;
    const int height = qMax(22, caption_->sizeHint().height());
    // From the right edge: the link and work states take the room their texts need, at least their
    // designed widths, so that no language cuts them.
    const int linkWidth = qMax(96, linkState_->sizeHint().width());
    const int linkLeft = width() - kMargin - linkWidth;
    const int workWidth = qMax(156, workState_->sizeHint().width());
    const int workLeft = linkLeft - kGap - workWidth;
    const int captionWidth = qMax(56, caption_->sizeHint().width());
    const int connectionLeft = kMargin + captionWidth + 2;
    // The transient message starts 660 pixels before the window's right edge, 436 on a narrow window,
    // or further right when the connection text (a long port path, a longer language) needs it.
    const int designedMessageLeft = clientWidth - (clientWidth <= 1200 ? 436 : 660);
    const int connectionEnd = connectionLeft + connection_->sizeHint().width() + 6;
    const int messageLeft =
        qBound(connectionLeft, qMax(designedMessageLeft, connectionEnd), qMax(connectionLeft, workLeft - 6));
    caption_->setGeometry(kMargin, kTop, captionWidth, height);
    connection_->setGeometry(connectionLeft, kTop, qMax(0, messageLeft - connectionLeft - 6), height);
    message_->setGeometry(messageLeft, kTop, qMax(0, workLeft - messageLeft - 6), height);
    workState_->setGeometry(workLeft, kTop, workWidth, height);
    linkState_->setGeometry(linkLeft, kTop, linkWidth, height);
}

} // namespace pelago
