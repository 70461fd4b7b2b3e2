#pragma once

#include <QDialog>
#include <QLabel>

namespace pelago {

class CaptionBinder;
class ImageButton;
struct Skin;

// "Confirm": asks whether to set the logger's clock to the PC's. OK or Enter accepts; Cancel or
// Escape refuses. The picture buttons act only on a release inside them (3 pixels of tolerance above).
class ClockConfirmDialog : public QDialog {
    Q_OBJECT
  public:
    explicit ClockConfirmDialog(QWidget* parent = nullptr);
    void bindCaptions(CaptionBinder& binder);
    void setSkin(const Skin& skin);
    void setLines(const QString& line1, const QString& line2);
    ImageButton* okButton() const { return ok_; }
    ImageButton* cancelButton() const { return cancel_; }

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    QLabel* line1_;
    QLabel* line2_;
    ImageButton* ok_;
    ImageButton* cancel_;
};

} // namespace pelago
