#pragma once

#include <QSize>
#include <QString>

#include <functional>

class QPainter;

namespace pelago {

// Writes what `paint` draws on a canvas of `size` to a PNG (or another image format Qt knows by the
// suffix) or, for ".svg", an SVG file. False with `errorText` when the file cannot be written.
bool savePaintedPicture(const QString& path, QSize size, const QString& title,
                        const std::function<void(QPainter&)>& paint, QString* errorText = nullptr);

} // namespace pelago
