/*
 * Draws one of three pixmaps and turns mouse events into look changes and signals. The press,
 * release and move handlers update the pressed and highlighted flags and point current_ at one of
 * the pixmap members. Events that land on the caption label come in through the event filter, are
 * mapped to the button's coordinates and run the same handlers. The highlighted flag stays set
 * until showNormalLook() or a release clears it.
 */
#include "image_button.h"

#include <QMouseEvent>
#include <QPainter>

namespace pelago {

ImageButton::ImageButton(QWidget* parent) : QWidget(parent), caption_(new QLabel(this)) {
    setMouseTracking(true);
    caption_->setAlignment(Qt::AlignCenter);
    caption_->setMouseTracking(true);
    // Clicking the caption is clicking the button.
    caption_->installEventFilter(this);
    caption_->setAttribute(Qt::WA_TransparentForMouseEvents, false);
}

void ImageButton::setLooks(const QPixmap& normal, const QPixmap& pressed, const QPixmap& highlight) {
    normal_ = normal;
    pressedLook_ = pressed;
    highlight_ = highlight;
    // current_ points at a member, so the look on display gets its new pixmap without being chosen
    // again.
    update();
}

void ImageButton::setCaption(const QString& text) {
    caption_->setText(text);
    placeCaption();
}

void ImageButton::setCaptionPlacement(int top, int pressedShift) {
    captionTop_ = top;
    pressedShift_ = pressedShift;
    placeCaption();
}

void ImageButton::showNormalLook() {
    highlighted_ = false;
    if (!pressed_) show(&normal_);
}

void ImageButton::showHighlightLook() {
    if (highlighted_ || pressed_) return;
    highlighted_ = true;
    show(&highlight_);
}

bool ImageButton::releaseCounts(const QPoint& pos) const {
    // The edges count too: with the default tolerance a release at y = -13 is a click, at y = -14
    // it is not.
    return pos.x() >= 0 && pos.x() <= width() && pos.y() >= -toleranceAbove_ && pos.y() <= height();
}

void ImageButton::show(const QPixmap* look) {
    current_ = look;
    update();
}

void ImageButton::placeCaption() {
    const int h = caption_->sizeHint().height();
    // In a button 80 high a caption 20 high sits at 30, and at 40 while pressed with the default
    // shift of 10.
    const int top = captionTop_ >= 0 ? captionTop_ : (height() - h) / 2;
    caption_->setGeometry(0, top + (pressed_ ? pressedShift_ : 0), width(), h);
}

void ImageButton::paintEvent(QPaintEvent*) {
    if (current_->isNull()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(rect(), *current_); // stretched over the button
}

void ImageButton::mousePressEvent(QMouseEvent*) {
    pressed_ = true;
    show(&pressedLook_);
    placeCaption();
}

void ImageButton::mouseReleaseEvent(QMouseEvent* event) {
    if (!pressed_) return;
    pressed_ = false;
    highlighted_ = false;
    show(&normal_);
    placeCaption();
    // Judged before any signal goes out, so a slot that resizes the button cannot change the
    // answer.
    const bool counts = releaseCounts(event->position().toPoint());
    emit released();
    if (counts) emit activated();
}

// A quick second press arrives as a double click; it is a press like any other.
void ImageButton::mouseDoubleClickEvent(QMouseEvent* event) {
    mousePressEvent(event);
}

void ImageButton::mouseMoveEvent(QMouseEvent*) {
    if (pressed_) return;
    showHighlightLook();
    emit hovered();
}

void ImageButton::resizeEvent(QResizeEvent*) {
    placeCaption();
}

bool ImageButton::eventFilter(QObject* watched, QEvent* event) {
    if (watched != caption_) return false;
    switch (event->type()) {
    case QEvent::FontChange: // a new font changes the caption's height
        placeCaption();
        return false;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove: {
        // Forward in this widget's coordinates.
        auto* me = static_cast<QMouseEvent*>(event);
        const QPointF local = caption_->mapToParent(me->position().toPoint());
        QMouseEvent forwarded(me->type(), local, me->globalPosition(), me->button(), me->buttons(),
                              me->modifiers());
        if (me->type() == QEvent::MouseButtonPress || me->type() == QEvent::MouseButtonDblClick)
            mousePressEvent(&forwarded);
        else if (me->type() == QEvent::MouseButtonRelease)
            mouseReleaseEvent(&forwarded);
        else
            mouseMoveEvent(&forwarded);
        // Returning true keeps the label from passing the event up to the button, which would
        // handle it twice.
        return true;
    }
    default:
        return false;
    }
}

} // namespace pelago
