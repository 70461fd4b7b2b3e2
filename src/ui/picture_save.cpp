/*
 * Wires a button to a save action: a click asks for a path, runs the save function and shows a
 * warning if it returns false.
 */
#include "picture_save.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace pelago {

void connectPictureSave(QWidget* window, QPushButton* button, std::function<QString()>* chooser,
                        std::function<bool(const QString& path, QString* errorText)> save) {
    *chooser = [window] {
        return QFileDialog::getSaveFileName(window, QString(), QString(),
                                            QStringLiteral("PNG (*.png);;SVG (*.svg)"));
    };
    // Each click calls through the pointer, so a chooser replaced after connecting takes effect.
    QObject::connect(button, &QPushButton::clicked, window, [window, chooser, save = std::move(save)] {
        const QString path = (*chooser)();
        if (path.isEmpty()) return;
        QString error;
        if (!save(path, &error)) QMessageBox::warning(window, QString(), path + QStringLiteral(": ") + error);
    });
}

} // namespace pelago
