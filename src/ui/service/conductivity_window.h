#pragma once

#include <QList>
#include <QObject>
#include <QStringList>

class QCheckBox;
class QDialog;
class QLabel;
class QLineEdit;
class QPushButton;

namespace pelago {

// The "Setup Conductivity" window's controls: per coefficient A to F the value the logger holds and
// an edit for the new one, the "Use" box, the message line, OK and back.
class ConductivityWindow : public QObject {
    Q_OBJECT
  public:
    explicit ConductivityWindow(QDialog* window);

    void showRead(bool use, const QStringList& labels);
    QStringList edits() const;

    QDialog* window() const { return window_; }
    QCheckBox* useBox() const { return use_; }
    QLabel* message() const { return message_; }
    const QList<QLabel*>& valueLabels() const { return values_; }
    const QList<QLineEdit*>& valueEdits() const { return edits_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* backButton() const { return back_; }

  private:
    QDialog* window_;
    QList<QLabel*> values_;
    QList<QLineEdit*> edits_;
    QCheckBox* use_;
    QLabel* message_;
    QPushButton* ok_;
    QPushButton* back_;
};

} // namespace pelago
