#pragma once

#include <QObject>

class QComboBox;
class QDialog;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace pelago {

class CaptionBinder;

// The "SYSTEM SETUP" window's controls, filled into the secondary window made at start-up:
// precisions, table rows, identifier, wave interval, the offset calibration group, the format
// group and the advanced, OK and Cancel buttons. The service controller gives them their logic.
class SystemSetupWindow : public QObject {
    Q_OBJECT
  public:
    explicit SystemSetupWindow(QDialog* window);
    void bindCaptions(CaptionBinder& binder);

    QDialog* window() const { return window_; }
    QSpinBox* temperatureDecimals() const { return temperatureDecimals_; }
    QSpinBox* pressureDecimals() const { return pressureDecimals_; }
    QLineEdit* rows() const { return rows_; }
    QLineEdit* identifier() const { return identifier_; }
    QComboBox* waveInterval() const { return waveInterval_; }
    QLineEdit* currentPressure() const { return currentPressure_; }
    QLineEdit* currentTemperature() const { return currentTemperature_; }
    QLineEdit* newPressure() const { return newPressure_; }
    QLineEdit* newTemperature() const { return newTemperature_; }
    QPushButton* changeButton() const { return change_; }
    QPushButton* resetButton() const { return reset_; }
    QPushButton* formatButton() const { return format_; }
    QPushButton* advancedButton() const { return advanced_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }

  private:
    QDialog* window_;
    QLabel* temperatureCaption_;
    QSpinBox* temperatureDecimals_;
    QLabel* temperatureUnit_;
    QLabel* pressureCaption_;
    QSpinBox* pressureDecimals_;
    QLabel* pressureUnit_;
    QLabel* rowsCaption_;
    QLineEdit* rows_;
    QLabel* identifierCaption_;
    QLabel* waveIntervalCaption_;
    QLineEdit* identifier_;
    QComboBox* waveInterval_;
    QGroupBox* offsetGroup_;
    QLabel* currentCaption_;
    QLineEdit* currentPressure_;
    QLineEdit* currentTemperature_;
    QLabel* newCaption_;
    QLineEdit* newPressure_;
    QLineEdit* newTemperature_;
    QPushButton* change_;
    QPushButton* reset_;
    QGroupBox* formatGroup_;
    QPushButton* format_;
    QPushButton* advanced_;
    QPushButton* ok_;
    QPushButton* cancel_;
};

} // namespace pelago
