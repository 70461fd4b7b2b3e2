/*
 * Recolours an image button's caption on the button's Enter and Leave events, through an event
 * filter that is the button's child and so is deleted with it.
 */
#include "hover_caption.h"

#include "image_button.h"

#include <QEvent>

namespace pelago {

namespace {
class HoverColouring : public QObject {
  public:
    explicit HoverColouring(ImageButton* button) : QObject(button), button_(button) {
        button->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Enter)
            colour(Qt::red);
        else if (event->type() == QEvent::Leave) {
            colour(Qt::black);
            // The button handles no leave event itself, so its highlight would otherwise stay on.
            button_->showNormalLook();
        }
        return false;
    }

  private:
    void colour(Qt::GlobalColor c) {
        QPalette p = button_->captionLabel()->palette();
        p.setColor(QPalette::WindowText, c);
        button_->captionLabel()->setPalette(p);
    }
    ImageButton* button_;
};
} // namespace

void addHoverColouring(ImageButton* button) {
    new HoverColouring(button);
}

} // namespace pelago
