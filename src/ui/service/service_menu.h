#pragma once

#include <QObject>

class QAction;
class QGroupBox;
class QMenu;
class QToolButton;
class QWidget;

namespace pelago {

class CaptionBinder;

// The service menu and the small button that opens it just below the mouse pointer: system setup,
// update check, get all files, firmware, load task and about.
class ServiceMenu : public QObject {
    Q_OBJECT
  public:
    explicit ServiceMenu(QWidget* owner);

    // Puts the button at the top right of `group`, where it stays when the group is resized.
    void placeButton(QGroupBox* group);
    void bindCaptions(CaptionBinder& binder);

    QMenu* menu() const { return menu_; }
    QToolButton* button() const { return button_; }
    QAction* setupAction() const { return setup_; }
    QAction* updateAction() const { return update_; }
    QAction* getAllAction() const { return getAll_; }
    QAction* firmwareAction() const { return firmware_; }
    QAction* taskAction() const { return task_; }
    QAction* aboutAction() const { return about_; }

  signals:
    void setupRequested();
    void getAllRequested();
    void loadTaskRequested();
    void aboutRequested();

  private:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keepAtTopRight();

    QMenu* menu_;
    QToolButton* button_;
    QGroupBox* group_ = nullptr;
    QAction* setup_;
    QAction* update_;
    QAction* getAll_;
    QAction* firmware_;
    QAction* task_;
    QAction* about_;
};

} // namespace pelago
