#pragma once

#include <QObject>
#include <QString>

#include <functional>

namespace pelago {

class ViewPage;
struct AppSettings;

// The data page's choice of an atmospheric pressure series in place of the correction. A chosen
// file is read at once: one that gives no series is refused (marked, with the reason as the
// field's tip) and the choice stays as it was. The settings hold the choice for the next export and
// wave calculation; it is not saved.
class BarometricChooser : public QObject {
    Q_OBJECT
  public:
    BarometricChooser(ViewPage& page, AppSettings& settings, QObject* parent = nullptr);

    // Asks for the file (a file dialog unless replaced, e.g. by tests); empty: cancelled.
    void setFileChooser(std::function<QString()> choose) { chooseFile_ = std::move(choose); }

    // The field property that is true while the last chosen file is refused.
    static constexpr const char* kRefusedProperty = "refused";

    void choose();
    void clear();

  signals:
    // The series in use changed (`path` empty: the constant again).
    void seriesChanged(const QString& path);

  private:
    void show(const QString& path, const QString& refusal);

    ViewPage& page_;
    AppSettings& settings_;
    std::function<QString()> chooseFile_;
};

} // namespace pelago
