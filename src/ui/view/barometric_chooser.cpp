/*
 * Lets the user pick or drop the pressure series file. choose loads the file as a trial and stores
 * its path in the settings only if that succeeds, while clear empties the setting. show redraws
 * the field after either, and seriesChanged goes out once the settings are up to date.
 */
#include "barometric_chooser.h"

#include "pages/view_page.h"
#include "shell/app_settings.h"
#include "view/barometric_source.h"

#include <QFileDialog>
#include <QFileInfo>

namespace pelago {

BarometricChooser::BarometricChooser(ViewPage& page, AppSettings& settings, QObject* parent)
    : QObject(parent), page_(page), settings_(settings) {
    setObjectName(QStringLiteral("barometricChooser"));
    chooseFile_ = [this] {
        return QFileDialog::getOpenFileName(&page_, QStringLiteral("大气压序列"), QString(),
                                            QStringLiteral("CSV / raw (*.csv *.CSV *.txt *.hyr);;* (*)"));
    };
    connect(page.barometricChooseButton(), &QToolButton::clicked, this, &BarometricChooser::choose);
    connect(page.barometricClearButton(), &QToolButton::clicked, this, &BarometricChooser::clear);
    show(settings_.barometricSeriesPath, {});
}

void BarometricChooser::choose() {
    const QString chosen = chooseFile_ ? chooseFile_() : QString();
    if (chosen.isEmpty()) return;
    const QString path = QFileInfo(chosen).absoluteFilePath();
    QString why;
    if (!barometric_source::load(path, &why)) {
        // The field goes back to the path still in use, while the colour and the tip tell of the
        // refused file.
        show(settings_.barometricSeriesPath, why);
        return;
    }
    settings_.barometricSeriesPath = path;
    show(path, {});
    emit seriesChanged(path);
}

void BarometricChooser::clear() {
    // Read before the path is cleared; clearing an already empty choice emits no signal.
    const bool changed = !settings_.barometricSeriesPath.isEmpty();
    settings_.barometricSeriesPath.clear();
    show({}, {});
    if (changed) emit seriesChanged({});
}

void BarometricChooser::show(const QString& path, const QString& refusal) {
    QLineEdit* field = page_.barometricField();
    field->setText(path);
    // Shows the start of a path too long for the field.
    field->setCursorPosition(0);
    const bool refused = !refusal.isEmpty();
    field->setProperty(kRefusedProperty, refused);
    field->setToolTip(refused ? refusal : path);
    field->setStyleSheet(refused ? QStringLiteral("QLineEdit { background: #ffd0d0; }") : QString());
    page_.barometricClearButton()->setEnabled(!path.isEmpty());
}

} // namespace pelago
