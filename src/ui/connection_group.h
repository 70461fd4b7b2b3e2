/*
 * Holds the connection controls and hands them out as raw pointers, so that LinkView can wire
 * their signals, switch the two lists off in automatic mode and read the chosen port and baud when
 * connecting.
 */
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>

namespace pelago {

class CaptionBinder;
class ImageButton;
struct Skin;

// The connection group under the pages: automatic search, port and baud lists, connect and disconnect.
class ConnectionGroup : public QGroupBox {
    Q_OBJECT
  public:
    explicit ConnectionGroup(QWidget* parent = nullptr);

    void bindCaptions(CaptionBinder& binder);
    void setSkin(const Skin& skin);
    // To be called again after the port entries change, as LinkView::showPorts() does.
    void arrange();

    QCheckBox* automaticBox() const { return automatic_; }
    QComboBox* portList() const { return ports_; }
    QComboBox* baudList() const { return bauds_; }
    ImageButton* connectButton() const { return connect_; }
    ImageButton* disconnectButton() const { return disconnect_; }

  private:
    QCheckBox* automatic_;
    QLabel* portCaption_;
    QComboBox* ports_;
    QLabel* baudCaption_;
    QComboBox* bauds_;
    ImageButton* connect_;
    ImageButton* disconnect_;
};

} // namespace pelago
