#pragma once

#include <QString>

#include <functional>

class QPushButton;
class QWidget;

namespace pelago {

// The save button of a chart window: `chooser` names the file (it starts as the save dialog for
// PNG or SVG; the window's tests replace it), `save` writes the picture there, and a message box
// over `window` tells when that fails. `chooser` belongs to the window and outlives the button.
void connectPictureSave(QWidget* window, QPushButton* button, std::function<QString()>* chooser,
                        std::function<bool(const QString& path, QString* errorText)> save);

} // namespace pelago
