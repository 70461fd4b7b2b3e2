#pragma once

#include <QColor>
#include <QLabel>
#include <QWidget>
#include <array>

namespace pelago {

class ImageButton;
struct Skin;

// The header across the top of the main window: a stretched picture and the three page buttons
// (download, view, task). The current page's caption is red, the others black; the caption under
// the pointer turns blue.
class HeaderBar : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kPageCount = 3;

    explicit HeaderBar(QWidget* parent = nullptr);

    void setSkin(const Skin& skin);
    void setPicture(const QPixmap& picture);
    void setPageCaption(int page, const QString& text); // page 1..3
    QString pageCaption(int page) const;
    ImageButton* pageButton(int page) const { return buttons_[page - 1]; }
    void markPage(int currentPage);
    // Red for the current page; page 1 also when the current page is neither 2 nor 3.
    static QColor captionColor(int page, int currentPage);
    QColor shownCaptionColor(int page) const;
    void setCaptionFontSizes(int pointSize);

  signals:
    void pageRequested(int page);

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

  private:
    void setCaptionColor(int page, const QColor& color);

    QLabel* picture_;
    std::array<ImageButton*, kPageCount> buttons_{};
    int currentPage_ = 1;
};

} // namespace pelago
