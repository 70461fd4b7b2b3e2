#include "connection_group.h"

#include "caption_binder.h"
#include "skin.h"
#include "widgets/image_button.h"
#include "widgets/hover_caption.h"

namespace pelago {

ConnectionGroup::ConnectionGroup(QWidget* parent)
    : QGroupBox(parent), automatic_(new QCheckBox(this)), portCaption_(new QLabel(this)), ports_(new QComboBox(this)),
      baudCaption_(new QLabel(this)), bauds_(new QComboBox(this)), connect_(new ImageButton(this)),
      disconnect_(new ImageButton(this)) {
    automatic_->setObjectName(QStringLiteral("automaticBox"));
    ports_->setObjectName(QStringLiteral("portList"));
    bauds_->setObjectName(QStringLiteral("baudList"));
    bauds_->addItem(QStringLiteral("9600"));
    connect_->setObjectName(QStringLiteral("connectButton"));
    disconnect_->setObjectName(QStringLiteral("disconnectButton"));
    for (ImageButton* b : {connect_, disconnect_}) {
        b->setCaptionPlacement(-1, 2);
        addHoverColouring(b);
    }
}

void ConnectionGroup::bindCaptions(CaptionBinder& binder) {
    const QString main = QStringLiteral("MAIN");
    binder.bind(main, QStringLiteral("cpt_com_auto"), [this](const QString& t) { automatic_->setText(t); });
    binder.bind(main, QStringLiteral("cpt_port_comm"), [this](const QString& t) { portCaption_->setText(t); });
    binder.bind(main, QStringLiteral("cpt_com_baudrate"), [this](const QString& t) { baudCaption_->setText(t); });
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
    // Captions take the width their language needs.
    int x = 12;
    auto place = [&](QWidget* w, int width, int height, int dy) {
        w->setGeometry(x, kTop + dy, width, height);
        x += width + kGap;
    };
    place(automatic_, automatic_->sizeHint().width(), 24, 4);
    x += kGap;
    place(portCaption_, portCaption_->sizeHint().width(), 24, 4);
    place(ports_, 170, 28, 2);
    x += kGap;
    place(baudCaption_, baudCaption_->sizeHint().width(), 24, 4);
    place(bauds_, 90, 28, 2);
    // The buttons move to the right end when the group is wide.
    const int buttonsLeft = width() > 800 ? width() - 2 * 110 - 12 : x + kGap;
    connect_->setGeometry(buttonsLeft, kTop, 104, 34);
    disconnect_->setGeometry(buttonsLeft + 110, kTop, 104, 34);
}

} // namespace pelago
