#pragma once

#include <QGroupBox>
#include <QLabel>

namespace pelago {

// The status group along the bottom: a fixed caption, the connection text (port and baud), a
// transient message, the logger's work state and the link state.
class StatusLine : public QGroupBox {
    Q_OBJECT
  public:
    explicit StatusLine(QWidget* parent = nullptr);

    QLabel* caption() const { return caption_; }
    QLabel* connectionField() const { return connection_; }
    QLabel* messageField() const { return message_; }
    QLabel* workStateField() const { return workState_; }
    QLabel* linkStateField() const { return linkState_; }
    void clearFields();
    // The logger's work state: its text on the state's colour (green recording, yellow waiting, red
    // stopped); an invalid colour leaves the field uncoloured.
    void showWorkState(const QString& text, const QColor& colour);
    QColor workStateColour() const;
    void setLinkStateText(const QString& text);
    // The connection text takes the room it needs, before the transient message.
    void setConnectionText(const QString& text);
    // Places the fields for the group's width and the window's (the main window's layout pass calls
    // this; a new link or work state places them again).
    void arrange(int clientWidth);

  private:
    QLabel* caption_;
    QLabel* connection_;
    QLabel* message_;
    QLabel* workState_;
    QLabel* linkState_;
    int clientWidth_ = 0;
};

} // namespace pelago
