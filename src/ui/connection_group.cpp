/*
 * Holds the controls for choosing a port and baud rate and for connecting or disconnecting, in one
 * row. The constructor only creates and names them; texts come through bindCaptions and pictures
 * through setSkin. There is no layout object: arrange sets each position from the current
 * captions, fonts and group width, so it has to run again after any of these change.
 */
#include "connection_group.h"

#include "caption_binder.h"
#include "skin.h"
#include "widgets/hover_caption.h"
#include "widgets/image_button.h"

#include <QAbstractItemView>

namespace pelago {

ConnectionGroup::ConnectionGroup(QWidget* parent)
    : QGroupBox(parent), automatic_(new QCheckBox(this)), portCaption_(new QLabel(this)),
      ports_(new QComboBox(this)), baudCaption_(new QLabel(this)), bauds_(new QComboBox(this)),
      connect_(new ImageButton(this)), disconnect_(new ImageButton(this)) {
    automatic_->setObjectName(QStringLiteral("automaticBox"));
    ports_->setObjectName(QStringLiteral("portList"));
    bauds_->setObjectName(QStringLiteral("baudList"));
    bauds_->addItem(QStringLiteral("9600"));
    // A port path longer than the list is wide still shows whole when the list drops down.
    ports_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    ports_->view()->setTextElideMode(Qt::ElideNone);
    connect_->setObjectName(QStringLiteral("connectButton"));
    disconnect_->setObjectName(QStringLiteral("disconnectButton"));
    for (ImageButton* b : {connect_, disconnect_}) {
        b->setCaptionPlacement(-1, 2);
        addHoverColouring(b);
    }
}

// The bindings go to the first list, the default of bind. Their setters capture this group, which
// must outlive the binder's use of them.
void ConnectionGroup::bindCaptions(CaptionBinder& binder) {
    const QString main = QStringLiteral("MAIN");
    binder.bind(main, QStringLiteral("cpt_com_auto"), [this](const QString& t) { automatic_->setText(t); });
    binder.bind(main, QStringLiteral("cpt_port_comm"),
                [this](const QString& t) { portCaption_->setText(t); });
    binder.bind(main, QStringLiteral("cpt_com_baudrate"),
                [this](const QString& t) { baudCaption_->setText(t); });
    binder.bind(main, QStringLiteral("btn_comlink"), [this](const QString& t) { connect_->setCaption(t); });
    binder.bind(main, QStringLiteral("btn_discon"), [this](const QString& t) { disconnect_->setCaption(t); });
}

void ConnectionGroup::setSkin(const Skin& skin) {
    for (ImageButton* b : {connect_, disconnect_})
        b->setLooks(skin.buttonNormal, skin.buttonPressed, skin.buttonHighlight);
}

void ConnectionGroup::arrange() {
    constexpr int kTop = 22;
    constexpr int kGap = 8;
    constexpr int kButtonWidth = 104;
    constexpr int kPortListWidth = 170; // designed; wider for long port paths when there is room
    constexpr int kBaudListWidth = 90;
    // Captions take the width and height their language and font need.
    int x = 12;
    // Each call moves x past the widget just placed, so the order of calls is the order on screen.
    // The dy values line up the middles at the designed heights: 22 + 4 + 12 = 38 for captions and
    // 22 + 2 + 14 = 38 for lists.
    auto place = [&](QWidget* w, int width, int height, int dy) {
        w->setGeometry(x, kTop + dy, width, height);
        x += width + kGap;
    };
    auto height = [](QWidget* w, int designed) { return qMax(designed, w->sizeHint().height()); };
    // The buttons move to the right end when the group is wide.
    const int fixedWidth = automatic_->sizeHint().width() + portCaption_->sizeHint().width() +
                           baudCaption_->sizeHint().width() + kBaudListWidth + 7 * kGap;
    // Relies on x still being the left margin, so this must come before the first place call. The
    // 7 gaps in fixedWidth are the five that place adds and the two extra ones between groups.
    const int buttonsLeft =
        width() > 800 ? width() - 2 * (kButtonWidth + 6) - 12 : x + fixedWidth + kPortListWidth + kGap;
    // In a narrow group this comes to exactly 170. At width 1000 with captions totalling 200,
    // fixedWidth is 346 and buttonsLeft 768, which leaves 768 - 8 - 12 - 346 = 402 for the port
    // list.
    const int portRoom = buttonsLeft - kGap - x - fixedWidth;
    // The inner qMax keeps the upper limit from dropping below the lower one, as qBound requires.
    // With room for 402, a list wanting 250 gets 250 and one wanting 500 gets 402.
    const int portWidth = qBound(kPortListWidth, ports_->sizeHint().width(), qMax(kPortListWidth, portRoom));
    place(automatic_, automatic_->sizeHint().width(), height(automatic_, 24), 4);
    x += kGap;
    place(portCaption_, portCaption_->sizeHint().width(), height(portCaption_, 24), 4);
    place(ports_, portWidth, height(ports_, 28), 2);
    x += kGap;
    place(baudCaption_, baudCaption_->sizeHint().width(), height(baudCaption_, 24), 4);
    place(bauds_, kBaudListWidth, height(bauds_, 28), 2);
    connect_->setGeometry(buttonsLeft, kTop, kButtonWidth, 34);
    disconnect_->setGeometry(buttonsLeft + kButtonWidth + 6, kTop, kButtonWidth, 34);
}

} // namespace pelago
