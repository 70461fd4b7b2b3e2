#pragma once

#include <QObject>
#include <QString>

namespace pelago {

// The two connection texts of the status line: the connection field (port and baud, or what the
// search is doing) and the link-state field (found, not found, port busy).
class LinkStatus : public QObject {
    Q_OBJECT
  public:
    using QObject::QObject;

    QString connectionText() const { return connection_; }
    QString linkStateText() const { return linkState_; }
    void setConnectionText(const QString& text) {
        if (text == connection_) return;
        connection_ = text;
        emit connectionTextChanged(text);
    }
    void setLinkStateText(const QString& text) {
        if (text == linkState_) return;
        linkState_ = text;
        emit linkStateTextChanged(text);
    }

  signals:
    void connectionTextChanged(const QString& text);
    void linkStateTextChanged(const QString& text);

  private:
    QString connection_;
    QString linkState_;
};

} // namespace pelago
