#pragma once

#include <QLabel>
#include <QPixmap>
#include <QWidget>

namespace pelago {

// A picture that acts as a button: the pressed look while a mouse button is held (its caption moves
// down a few pixels), the highlight look under the pointer, and `activated` on release only when the
// pointer is still over the picture, with some tolerance above it.
class ImageButton : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kReleaseToleranceAbove = 13;

    explicit ImageButton(QWidget* parent = nullptr);

    void setLooks(const QPixmap& normal, const QPixmap& pressed, const QPixmap& highlight);
    void setCaption(const QString& text);
    QString caption() const { return caption_->text(); }
    QLabel* captionLabel() const { return caption_; }
    // Where the caption sits (top, in pixels) when not pressed, and how far it moves when pressed.
    void setCaptionPlacement(int top, int pressedShift);
    // Give back the normal look (the window under the pointer calls this).
    void showNormalLook();
    void showHighlightLook();
    bool isPressed() const { return pressed_; }
    // Whether the look under the pointer is shown.
    bool isHighlighted() const { return highlighted_; }
    // Whether a release at `pos` (in this widget's coordinates) counts as a click.
    bool releaseCounts(const QPoint& pos) const;
    void setReleaseToleranceAbove(int pixels) { toleranceAbove_ = pixels; }

  signals:
    void activated();
    void released(); // every release after a press, wherever the pointer is
    void hovered();  // the pointer moved over the picture or its caption

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void show(const QPixmap* look);
    void placeCaption();

    QPixmap normal_, pressedLook_, highlight_;
    const QPixmap* current_ = &normal_;
    QLabel* caption_;
    int captionTop_ = -1; // -1: centred vertically
    int pressedShift_ = 10;
    bool pressed_ = false;
    bool highlighted_ = false;
    int toleranceAbove_ = kReleaseToleranceAbove;
};

} // namespace pelago
