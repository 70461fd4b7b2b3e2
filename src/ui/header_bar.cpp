/*
 * Lays out the page buttons over a picture and recolours their captions as the page or the pointer
 * changes. Pages count from 1 while the button array counts from 0, hence the page - 1 throughout.
 * The remembered current page is the reference: hovering only paints over it, and a pointer move
 * across the bare bar calls markPage() with it to bring the colours back. A click just emits
 * pageRequested(); the mark moves when markPage() is called.
 */
#include "header_bar.h"

#include "skin.h"
#include "widgets/image_button.h"

namespace pelago {

namespace {
constexpr int kTabWidth = 180;
constexpr int kTabHeight = 56;
constexpr int kTabSpacing = 8;
constexpr int kPressedCaptionShift = 10;
} // namespace

HeaderBar::HeaderBar(QWidget* parent) : QWidget(parent), picture_(new QLabel(this)) {
    // Without tracking, moves arrive only while a mouse button is held, and the hover look would
    // stay after the pointer left a page button.
    setMouseTracking(true);
    picture_->setScaledContents(true);
    picture_->setMouseTracking(true);
    picture_->setAttribute(Qt::WA_TransparentForMouseEvents); // the bar itself sees the pointer
    for (int page = 1; page <= kPageCount; ++page) {
        auto* button = new ImageButton(this);
        button->setCaptionPlacement(-1, kPressedCaptionShift);
        button->setObjectName(QStringLiteral("pageButton%1").arg(page));
        connect(button, &ImageButton::activated, this, [this, page] { emit pageRequested(page); });
        connect(button, &ImageButton::hovered, this, [this, page] {
            for (int other = 1; other <= kPageCount; ++other)
                if (other != page) buttons_[other - 1]->showNormalLook();
            setCaptionColor(page, Qt::blue);
        });
        buttons_[page - 1] = button;
    }
    // Must follow the loop, since it reaches into the caption label of each button.
    markPage(1);
}

void HeaderBar::setSkin(const Skin& skin) {
    for (ImageButton* b : buttons_)
        b->setLooks(skin.tabNormal, skin.tabPressed, skin.tabHighlight);
}

void HeaderBar::setPicture(const QPixmap& picture) {
    picture_->setPixmap(picture);
}

void HeaderBar::setPageCaption(int page, const QString& text) {
    buttons_[page - 1]->setCaption(text);
}
QString HeaderBar::pageCaption(int page) const {
    return buttons_[page - 1]->caption();
}

QColor HeaderBar::captionColor(int page, int currentPage) {
    const int marked = (currentPage == 2 || currentPage == 3) ? currentPage : 1;
    return page == marked ? QColor(Qt::red) : QColor(Qt::black);
}

void HeaderBar::markPage(int currentPage) {
    currentPage_ = currentPage;
    for (int page = 1; page <= kPageCount; ++page)
        setCaptionColor(page, captionColor(page, currentPage));
}

QColor HeaderBar::shownCaptionColor(int page) const {
    return buttons_[page - 1]->captionLabel()->palette().color(QPalette::WindowText);
}

void HeaderBar::setCaptionFontSizes(int pointSize) {
    // The two data captions are 2 points larger than the base size, the task caption 3.
    for (int page = 1; page <= kPageCount; ++page) {
        QFont font = buttons_[page - 1]->captionLabel()->font();
        // With a base of 12 the captions come out at 14, 14 and 15 points.
        font.setPointSize(pointSize + (page == 3 ? 3 : 2));
        font.setBold(true);
        buttons_[page - 1]->captionLabel()->setFont(font);
        buttons_[page - 1]->setCaption(buttons_[page - 1]->caption());
    }
}

void HeaderBar::setCaptionColor(int page, const QColor& color) {
    QLabel* label = buttons_[page - 1]->captionLabel();
    // Only WindowText is replaced in a copy of the palette; shownCaptionColor() reads the same
    // role.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

void HeaderBar::resizeEvent(QResizeEvent*) {
    picture_->setGeometry(rect());
    // The buttons end 4 pixels above the lower edge and start 188 pixels apart, at x = 20, 208 and
    // 396; in a bar 100 high their top is at 40.
    const int top = height() - kTabHeight - 4;
    for (int i = 0; i < kPageCount; ++i)
        buttons_[i]->setGeometry(20 + i * (kTabWidth + kTabSpacing), top, kTabWidth, kTabHeight);
}

void HeaderBar::mouseMoveEvent(QMouseEvent*) {
    // Over the bare header picture: normal looks back and the page colours restored.
    for (ImageButton* b : buttons_)
        b->showNormalLook();
    markPage(currentPage_);
}

} // namespace pelago
