#pragma once

#include "shell/water_constants.h"

#include <QObject>

#include <functional>

class QLineEdit;

namespace pelago {

class ViewPage;
struct AppSettings;

// The water constants of the data page. Each field filters its text on every change (the caret
// stays) and puts its value into the settings, where the next export reads it and the close saves
// it to dororo.d; a text that gives no usable value puts the constant's default there.
class WaterConstantFields : public QObject {
    Q_OBJECT
  public:
    WaterConstantFields(ViewPage& page, AppSettings& settings, QObject* parent = nullptr);

    // Shows the settings' values (start-up).
    void showSettings();

  private:
    void watch(QLineEdit* field, WaterConstant constant, std::function<void(double)> store);

    ViewPage& page_;
    AppSettings& settings_;
};

} // namespace pelago
