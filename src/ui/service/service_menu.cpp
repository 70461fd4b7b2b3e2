/*
 * Builds a popup menu and the small button that opens it. Four of the actions are passed on as
 * signals of this class; the update and firmware actions are not connected here and are reached
 * through their accessors. The button stays hidden until it is placed in a group box, whose resize
 * and show events then keep it in the corner.
 */
#include "service_menu.h"

#include "caption_binder.h"

#include <QCursor>
#include <QEvent>
#include <QGroupBox>
#include <QMenu>
#include <QToolButton>

namespace pelago {

namespace {
constexpr int kButtonMargin = 4;
} // namespace

ServiceMenu::ServiceMenu(QWidget* owner) : QObject(owner) {
    menu_ = new QMenu(owner);
    menu_->setObjectName(QStringLiteral("serviceMenu"));
    setup_ = menu_->addAction(QStringLiteral("SET"));
    update_ = menu_->addAction(QStringLiteral("UpDate"));
    menu_->addSeparator();
    getAll_ = menu_->addAction(QStringLiteral("GetAll"));
    firmware_ = menu_->addAction(QStringLiteral("FirmWare"));
    task_ = menu_->addAction(QStringLiteral("Task"));
    menu_->addSeparator();
    about_ = menu_->addAction(QStringLiteral("About"));
    // The firmware update comes later; until then its entry is not offered.
    firmware_->setVisible(false);
    connect(setup_, &QAction::triggered, this, &ServiceMenu::setupRequested);
    connect(getAll_, &QAction::triggered, this, &ServiceMenu::getAllRequested);
    connect(task_, &QAction::triggered, this, &ServiceMenu::loadTaskRequested);
    connect(about_, &QAction::triggered, this, &ServiceMenu::aboutRequested);

    button_ = new QToolButton(owner);
    button_->setObjectName(QStringLiteral("serviceMenuButton"));
    button_->setText(QStringLiteral("≡"));
    button_->setAutoRaise(true);
    button_->setFixedSize(button_->sizeHint()); // the whole sign, in any font
    button_->hide();
    connect(button_, &QToolButton::clicked, this, [this] { menu_->popup(QCursor::pos()); });
}

// May be called again for another group: the filter leaves the old one first. Giving a widget a
// new parent hides it, so show() has to follow setParent(), and raise() puts the button above the
// group's other children.
void ServiceMenu::placeButton(QGroupBox* group) {
    if (group_) group_->removeEventFilter(this);
    group_ = group;
    button_->setParent(group);
    group->installEventFilter(this);
    keepAtTopRight();
    button_->show();
    button_->raise();
}

void ServiceMenu::keepAtTopRight() {
    // For a group 200 wide and a button 24 wide, x is 200 - 24 - 4 = 172.
    if (group_) button_->move(group_->width() - button_->width() - kButtonMargin, 0);
}

bool ServiceMenu::eventFilter(QObject* watched, QEvent* event) {
    if (watched == group_ && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        keepAtTopRight();
    // False lets the group handle its own events as usual.
    return false;
}

void ServiceMenu::bindCaptions(CaptionBinder& binder) {
    const QString section = QStringLiteral("MENU");
    const auto bind = [&](const char* key, QAction* action) {
        // The setter copies the action pointer, so it does not depend on this function's locals.
        binder.bind(section, QString::fromLatin1(key), [action](const QString& t) { action->setText(t); });
    };
    bind("menu_setsys", setup_);
    bind("menu_updcheck", update_);
    bind("menu_GetAll", getAll_);
    bind("menu_firmware", firmware_);
    bind("menu_task", task_);
    bind("menu_about", about_);
}

} // namespace pelago
