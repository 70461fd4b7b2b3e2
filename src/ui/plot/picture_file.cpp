/*
 * Renders a caller's paint callback into a file, choosing the vector or raster route by the path's
 * suffix alone. Both routes give the callback a painter over a canvas of the same size.
 */
#include "picture_file.h"

#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QSvgGenerator>

namespace pelago {

bool savePaintedPicture(const QString& path, QSize size, const QString& title,
                        const std::function<void(QPainter&)>& paint, QString* errorText) {
    if (QFileInfo(path).suffix().compare(QLatin1String("svg"), Qt::CaseInsensitive) == 0) {
        QSvgGenerator svg;
        svg.setFileName(path);
        svg.setSize(size);
        svg.setViewBox(QRect(QPoint(0, 0), size));
        svg.setTitle(title);
        QPainter painter;
        if (!painter.begin(&svg)) {
            if (errorText) *errorText = QStringLiteral("cannot write %1").arg(path);
            return false;
        }
        paint(painter);
        painter.end();
        // An SVG counts as written only if the file has bytes once end() has finished the
        // document; an absent file also gives size 0.
        if (QFileInfo(path).size() > 0) return true;
        if (errorText) *errorText = QStringLiteral("cannot write %1").arg(path);
        return false;
    }
    // The pixels start undefined, so the callback must paint its whole background.
    QImage image(size, QImage::Format_RGB32);
    {
        // The inner scope ends the painter before the image is written.
        QPainter painter(&image);
        paint(painter);
    }
    QImageWriter writer(path);
    if (!writer.write(image)) {
        if (errorText) *errorText = writer.errorString();
        return false;
    }
    return true;
}

} // namespace pelago
