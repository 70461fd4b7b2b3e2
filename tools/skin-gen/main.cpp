// pelago-skin-gen <outdir>: draws the program's pictures (button and tab looks, page banner, battery
// and menu icons, window header, work-mode pictures) as PNG files under the names the programs load. One
// palette, soft rounded shapes, no text but the level names of the mode pictures: captions are separate
// labels.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>

#include <functional>

namespace {

// Palette: deep sea blue and teal on light surfaces.
const QColor kDeep(0x0B, 0x3D, 0x5C);
const QColor kNavy(0x07, 0x27, 0x3D);
const QColor kTeal(0x17, 0x95, 0xA3);
const QColor kAqua(0x5C, 0xC8, 0xCC);
const QColor kFoam(0xE4, 0xF4, 0xF5);
const QColor kSurface(0xF7, 0xFA, 0xFC);
const QColor kMist(0xE3, 0xEC, 0xF2);
const QColor kEdge(0xB8, 0xCB, 0xD8);
const QColor kLow(0xE0, 0x5A, 0x47);
const QColor kHalf(0xF0, 0xA4, 0x3A);
const QColor kFull(0x22, 0xA6, 0x8A);

enum class Look { Normal, Pressed, Highlight };

QColor withAlpha(QColor c, int alpha) {
    c.setAlpha(alpha);
    return c;
}

QImage canvas(int w, int h) {
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    return img;
}

// A soft shadow from stacked translucent rounded rectangles (no blur filter in QtGui).
void softShadow(QPainter& p, const QRectF& r, qreal radius, qreal spread, QColor color) {
    p.save();
    p.setPen(Qt::NoPen);
    const int steps = qMax(1, int(spread));
    const int alpha = color.alpha();
    for (int i = steps; i > 0; --i) {
        color.setAlpha(alpha * (steps - i + 1) / (steps * steps / 2 + 1));
        p.setBrush(color);
        p.drawRoundedRect(r.adjusted(-i, -i, i, i), radius + i, radius + i);
    }
    p.restore();
}

// The wide rounded button: used stretched (353x81, 137x49, 200x90, 90x27), so it is drawn large
// with a moderate corner and a shadow margin that reads well at all those proportions.
QImage drawButton(Look look) {
    constexpr int w = 400, h = 128, margin = 9;
    constexpr qreal radius = 26;
    QImage img = canvas(w, h);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The shadow falls downwards, so the face keeps less margin above than below.
    const QRectF body = QRectF(margin, 5, w - 2 * margin, h - 5 - margin - 3).adjusted(0.5, 0.5, -0.5, -0.5);

    if (look == Look::Pressed) {
        softShadow(p, body.translated(0, 1), radius, 3, withAlpha(kNavy, 40));
    } else {
        const QColor shadow = look == Look::Highlight ? withAlpha(kTeal, 70) : withAlpha(kNavy, 46);
        softShadow(p, body.translated(0, 4), radius, margin - 2, shadow);
    }

    QLinearGradient fill(body.topLeft(), body.bottomLeft());
    switch (look) {
    case Look::Normal:
        fill.setColorAt(0, Qt::white);
        fill.setColorAt(1, kMist);
        break;
    case Look::Highlight:
        fill.setColorAt(0, Qt::white);
        fill.setColorAt(1, kFoam);
        break;
    case Look::Pressed:
        fill.setColorAt(0, QColor(0xC9, 0xE3, 0xEA));
        fill.setColorAt(1, QColor(0xDD, 0xEE, 0xF2));
        break;
    }
    QPainterPath shape;
    shape.addRoundedRect(body, radius, radius);
    p.fillPath(shape, fill);

    // A teal keel along the bottom edge gives the buttons their accent.
    p.save();
    p.setClipPath(shape);
    const qreal keel = look == Look::Pressed ? 5 : 7;
    QLinearGradient accent(body.topLeft(), body.topRight());
    accent.setColorAt(0, look == Look::Normal ? kDeep : kTeal);
    accent.setColorAt(1, look == Look::Normal ? kTeal : kAqua);
    p.fillRect(QRectF(body.left(), body.bottom() - keel, body.width(), keel), accent);
    if (look == Look::Pressed) { // inner shadow along the top: the face sits lower
        QLinearGradient inset(body.topLeft(), body.topLeft() + QPointF(0, 18));
        inset.setColorAt(0, withAlpha(kNavy, 60));
        inset.setColorAt(1, withAlpha(kNavy, 0));
        p.fillRect(body, inset);
    } else { // glossy top light
        p.setPen(QPen(withAlpha(Qt::white, 230), 2));
        p.drawLine(QPointF(body.left() + radius, body.top() + 2),
                   QPointF(body.right() - radius, body.top() + 2));
    }
    p.restore();

    const QColor border = look == Look::Normal ? kEdge : kTeal;
    p.setPen(QPen(border, look == Look::Highlight ? 3 : 2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(shape);
    return img;
}

// The header-bar page tab: a light rounded tile that stands out on the dark header picture.
QImage drawTab(Look look) {
    constexpr int w = 360, h = 120, margin = 8;
    constexpr qreal radius = 22;
    QImage img = canvas(w, h);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF body =
        QRectF(margin, margin - 2, w - 2 * margin, h - 2 * margin).adjusted(0.5, 0.5, -0.5, -0.5);
    if (look != Look::Pressed) softShadow(p, body.translated(0, 3), radius, margin - 2, withAlpha(kNavy, 70));

    QLinearGradient fill(body.topLeft(), body.bottomLeft());
    switch (look) {
    case Look::Normal:
        fill.setColorAt(0, withAlpha(Qt::white, 240));
        fill.setColorAt(1, withAlpha(kMist, 240));
        break;
    case Look::Highlight:
        fill.setColorAt(0, Qt::white);
        fill.setColorAt(1, kFoam);
        break;
    case Look::Pressed:
        fill.setColorAt(0, QColor(0xBF, 0xDF, 0xE6));
        fill.setColorAt(1, QColor(0xD8, 0xEC, 0xF0));
        break;
    }
    QPainterPath shape;
    shape.addRoundedRect(body, radius, radius);
    p.fillPath(shape, fill);

    if (look != Look::Normal) { // an underline marks the tab under the pointer or held
        p.save();
        p.setClipPath(shape);
        p.setPen(Qt::NoPen);
        p.setBrush(look == Look::Pressed ? kDeep : kTeal);
        const qreal barW = body.width() * 0.42;
        p.drawRoundedRect(QRectF(body.center().x() - barW / 2, body.bottom() - 12, barW, 6), 3, 3);
        p.restore();
    }
    p.setPen(QPen(look == Look::Normal ? withAlpha(Qt::white, 200) : kTeal, 2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(shape);
    return img;
}

// y of a calm swell at x (0..1) for layered waves.
qreal swell(qreal x, qreal phase, qreal amplitude, qreal cycles) {
    return amplitude *
           (qSin(2 * M_PI * (cycles * x + phase)) + 0.35 * qSin(2 * M_PI * (2.3 * cycles * x + phase * 1.7)));
}

QPainterPath waveBand(int w, int h, qreal baseY, qreal amplitude, qreal cycles, qreal phase) {
    QPainterPath path(QPointF(0, h));
    for (int x = 0; x <= w; x += 4)
        path.lineTo(x, baseY + swell(qreal(x) / w, phase, amplitude, cycles));
    path.lineTo(w, h);
    path.closeSubpath();
    return path;
}

// Page banner, 548x109 on screen: a calm sea under a pale sky with a tide curve over a faint grid.
QImage drawBanner() {
    constexpr int w = 1096, h = 218;
    QImage img = canvas(w, h);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath frame;
    frame.addRoundedRect(QRectF(0, 0, w, h), 20, 20);
    p.setClipPath(frame);

    QLinearGradient sky(0, 0, 0, h);
    sky.setColorAt(0, kSurface);
    sky.setColorAt(1, QColor(0xD6, 0xEC, 0xF0));
    p.fillRect(img.rect(), sky);

    p.setPen(QPen(withAlpha(kDeep, 18), 1.5));
    for (int x = 48; x < w; x += 48)
        p.drawLine(x, 0, x, h);
    for (int y = 36; y < h; y += 36)
        p.drawLine(0, y, w, y);

    p.setPen(Qt::NoPen);
    p.setBrush(withAlpha(kAqua, 60));
    p.drawPath(waveBand(w, h, h * 0.70, 8, 1.6, 0.10));
    p.setBrush(withAlpha(kTeal, 70));
    p.drawPath(waveBand(w, h, h * 0.80, 6, 2.2, 0.45));
    QLinearGradient deep(0, h * 0.8, 0, h);
    deep.setColorAt(0, withAlpha(kDeep, 110));
    deep.setColorAt(1, withAlpha(kDeep, 170));
    p.setBrush(deep);
    p.drawPath(waveBand(w, h, h * 0.90, 4, 3.0, 0.8));

    // Tide curve: a slow semi-diurnal swing with sample dots.
    auto tideY = [&](qreal x) { return h * 0.42 - h * 0.17 * qSin(2 * M_PI * (1.35 * x / w + 0.05)); };
    QPainterPath tide(QPointF(0, tideY(0)));
    for (int x = 2; x <= w; x += 2)
        tide.lineTo(x, tideY(x));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(withAlpha(kTeal, 200), 4, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(tide);
    p.setPen(Qt::NoPen);
    for (int x = 60; x < w; x += 120) {
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(x, tideY(x)), 7, 7);
        p.setBrush(kDeep);
        p.drawEllipse(QPointF(x, tideY(x)), 4, 4);
    }
    return img;
}

// Battery icon, 48x24: outlined cell with a terminal, filled to a quarter, half or full.
QImage drawBattery(qreal level, const QColor& color) {
    constexpr int w = 48, h = 24;
    QImage img = canvas(w, h);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF cell(2.5, 3.5, 38, 17);
    p.setPen(Qt::NoPen);
    p.setBrush(kDeep);
    p.drawRoundedRect(QRectF(42, 8.5, 4, 7), 1.5, 1.5);
    p.setBrush(withAlpha(Qt::white, 230));
    p.setPen(QPen(kDeep, 2));
    p.drawRoundedRect(cell, 4.5, 4.5);
    const QRectF inner = cell.adjusted(3, 3, -3, -3);
    QLinearGradient fill(inner.topLeft(), inner.bottomLeft());
    fill.setColorAt(0, color.lighter(118));
    fill.setColorAt(1, color);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(inner.left(), inner.top(), inner.width() * level, inner.height()), 2, 2);
    return img;
}

// Menu picture, 32x32: a teal tile with three bars.
QImage drawMenu() {
    constexpr int s = 32;
    QImage img = canvas(s, s);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient tile(0, 0, 0, s);
    tile.setColorAt(0, kTeal);
    tile.setColorAt(1, kDeep);
    p.setPen(Qt::NoPen);
    p.setBrush(tile);
    p.drawRoundedRect(QRectF(1, 1, s - 2, s - 2), 7, 7);
    p.setBrush(Qt::white);
    for (int i = 0; i < 3; ++i)
        p.drawRoundedRect(QRectF(8, 9.5 + i * 5.5, 16, 2.6), 1.3, 1.3);
    return img;
}

// Window header, stretched across the top: deep water with swells, the sea bed and a moored gauge.
QImage drawHeader() {
    constexpr int w = 2400, h = 160;
    QImage img = canvas(w, h);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient water(0, 0, w, h);
    water.setColorAt(0, kNavy);
    water.setColorAt(0.55, kDeep);
    water.setColorAt(1, QColor(0x12, 0x6E, 0x7E));
    p.fillRect(img.rect(), water);

    QRadialGradient glow(QPointF(w * 0.78, -h * 0.6), w * 0.35);
    glow.setColorAt(0, withAlpha(kAqua, 90));
    glow.setColorAt(1, withAlpha(kAqua, 0));
    p.fillRect(img.rect(), glow);

    p.setPen(Qt::NoPen);
    p.setBrush(withAlpha(kAqua, 28));
    p.drawPath(waveBand(w, h, h * 0.50, 10, 3.0, 0.2));
    p.setBrush(withAlpha(kAqua, 34));
    p.drawPath(waveBand(w, h, h * 0.68, 7, 4.2, 0.6));
    p.setBrush(withAlpha(kNavy, 150));
    p.drawPath(waveBand(w, h, h * 0.88, 3, 6.0, 0.3)); // sea bed

    // A gauge on the sea bed: a capsule on a short mooring with pressure rings rising from it.
    const QPointF gauge(w * 0.86, h * 0.80);
    p.setPen(QPen(withAlpha(kAqua, 170), 3));
    p.drawLine(gauge + QPointF(0, 4), gauge + QPointF(0, 22));
    p.setPen(Qt::NoPen);
    p.setBrush(withAlpha(kAqua, 200));
    p.drawRoundedRect(QRectF(gauge.x() - 30, gauge.y() - 14, 60, 22), 11, 11);
    p.setBrush(Qt::NoBrush);
    for (int i = 1; i <= 3; ++i) {
        p.setPen(QPen(withAlpha(kAqua, 150 - i * 35), 3, Qt::SolidLine, Qt::RoundCap));
        p.drawArc(QRectF(gauge.x() - 30 - i * 22, gauge.y() - 16 - i * 22, 60 + i * 44, 30 + i * 44), 35 * 16,
                  110 * 16);
    }

    // The surface line the gauge measures, a thin bright trace.
    QPainterPath surface(QPointF(0, h * 0.30));
    for (int x = 0; x <= w; x += 4)
        surface.lineTo(x, h * 0.30 + swell(qreal(x) / w, 0.15, 6, 5.0));
    p.setPen(QPen(withAlpha(kAqua, 120), 2.5));
    p.drawPath(surface);
    return img;
}

// Work-mode pictures, about 220x120 on screen: a measured curve over time with the samples the
// logger records in that mode drawn as dots, and the trigger levels as dashed lines.
struct ModeCanvas {
    static constexpr int w = 440, h = 240;
    QImage img = canvas(w, h);
    QPainter p{&img};
    QRectF plot{34, 22, w - 56, h - 60};

    ModeCanvas() {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(kEdge, 2));
        p.setBrush(kSurface);
        p.drawRoundedRect(QRectF(1, 1, w - 2, h - 2), 16, 16);
        p.setPen(QPen(kDeep, 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(plot.bottomLeft(), plot.topLeft());     // value axis
        p.drawLine(plot.bottomLeft(), plot.bottomRight()); // time axis
        p.setBrush(kDeep);
        p.setPen(Qt::NoPen);
        QPolygonF arrow;
        arrow << plot.bottomRight() + QPointF(10, 0) << plot.bottomRight() + QPointF(-4, -7)
              << plot.bottomRight() + QPointF(-4, 7);
        p.drawPolygon(arrow);
    }
    // x (0..1) and y (0..1, upwards) inside the plot.
    QPointF at(qreal x, qreal y) const {
        return {plot.left() + x * plot.width(), plot.bottom() - y * plot.height()};
    }
    void curve(const std::function<qreal(qreal)>& y, QColor color = withAlpha(kTeal, 150)) {
        QPainterPath path(at(0, y(0)));
        for (int i = 1; i <= 200; ++i)
            path.lineTo(at(i / 200.0, y(i / 200.0)));
        p.setPen(QPen(color, 3, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
    }
    void dot(qreal x, qreal y, qreal radius = 6, QColor color = kDeep) {
        p.setPen(QPen(Qt::white, 1.5));
        p.setBrush(color);
        p.drawEllipse(at(x, y), radius, radius);
    }
    void stick(qreal x, qreal y) {
        p.setPen(QPen(withAlpha(kDeep, 90), 2));
        p.drawLine(at(x, 0), at(x, y));
    }
    void level(qreal y, const QString& name, QColor color = kHalf) { levelSpan(y, 0, 1, name, color); }
    void levelSpan(qreal y, qreal from, qreal to, const QString& name, QColor color) {
        p.setPen(QPen(color, 2.5, Qt::DashLine));
        p.drawLine(at(from, y), at(to, y));
        QFont f = p.font();
        f.setPixelSize(20);
        f.setBold(true);
        p.setFont(f);
        p.setPen(color.darker(130));
        p.drawText(QRectF(at(to - 0.15, y) - QPointF(0, 26), QSizeF(70, 24)),
                   Qt::AlignLeft | Qt::AlignVCenter, name);
    }
    // The part of the time axis during which the logger records.
    void recording(qreal from, qreal to) {
        p.setPen(Qt::NoPen);
        p.setBrush(withAlpha(kAqua, 55));
        p.drawRect(QRectF(at(from, 1), at(to, 0)));
    }
};

qreal tide(qreal x) {
    return 0.5 + 0.32 * qSin(2 * M_PI * (1.1 * x - 0.1));
}

QImage drawModePicture(int mode) {
    ModeCanvas c;
    switch (mode) {
    case 1: // single samples at a fixed interval
        c.curve(tide);
        for (qreal x = 0.04; x < 1; x += 0.08) {
            c.stick(x, tide(x));
            c.dot(x, tide(x));
        }
        break;
    case 2: // a group of samples one averaging interval apart gives one record per record interval
        c.curve(tide);
        for (qreal x = 0.08; x < 1; x += 0.2) {
            for (int i = 0; i < 5; ++i)
                c.dot(x + i * 0.014, tide(x + i * 0.014) - 0.12, 3.5, kTeal);
            c.stick(x + 0.028, tide(x + 0.028));
            c.dot(x + 0.028, tide(x + 0.028), 7);
        }
        break;
    case 3: { // recording resumes when the curve crosses Val1 and pauses when it crosses Val2:
              // on the left Val1 lies below Val2 (recording while low), on the right above it
        auto wave = [](qreal x) { return 0.5 + 0.36 * qSin(2 * M_PI * 3 * x); };
        const qreal lowLevels[] = {0.32, 0.68}, highLevels[] = {0.68, 0.32};
        for (int half = 0; half < 2; ++half) {
            const qreal from = half * 0.5, to = from + 0.5;
            const qreal* levels = half == 0 ? lowLevels : highLevels;
            const bool whileLow = half == 0;
            bool on = false;
            qreal began = from;
            for (int i = 0; i <= 200; ++i) {
                const qreal x = from + i * 0.5 / 200;
                const qreal y = wave(x);
                const bool resume = whileLow ? y <= levels[0] : y >= levels[0];
                const bool pause = whileLow ? y >= levels[1] : y <= levels[1];
                if (!on && resume) {
                    on = true;
                    began = x;
                } else if (on && (pause || i == 200)) {
                    on = false;
                    c.recording(began, x);
                    for (qreal d = began; d < x; d += 0.025)
                        c.dot(d, wave(d), 4.5);
                }
            }
            c.levelSpan(levels[0], from, to, QStringLiteral("Val1"), kHalf);
            c.levelSpan(levels[1], from, to, QStringLiteral("Val2"), kLow);
        }
        c.p.setPen(QPen(kEdge, 2));
        c.p.drawLine(c.at(0.5, 0), c.at(0.5, 1));
        c.curve(wave, withAlpha(kTeal, 110));
        break;
    }
    case 4: { // a record each time the curve has moved by one step of Val1
        auto rise = [](qreal x) { return 0.12 + 0.7 * x + 0.06 * qSin(2 * M_PI * 3 * x); };
        c.p.setPen(QPen(withAlpha(kHalf, 150), 1.5, Qt::DashLine));
        for (qreal y = 0.2; y < 0.95; y += 0.15)
            c.p.drawLine(c.at(0, y), c.at(1, y));
        c.level(0.95, QStringLiteral("Val1"), withAlpha(kHalf, 0));
        c.curve(rise);
        qreal next = 0.2;
        for (int i = 0; i <= 400 && next < 0.95; ++i) {
            const qreal x = i / 400.0;
            if (rise(x) >= next) {
                c.stick(x, rise(x));
                c.dot(x, rise(x));
                next += 0.15;
            }
        }
        break;
    }
    case 5:
    case 6: { // recording starts when the curve rises (falls) through Val1 and then continues
        const bool rising = mode == 5;
        auto wave = [rising](qreal x) {
            const qreal y = 0.22 + 0.55 * x + 0.08 * qSin(2 * M_PI * 2.5 * x);
            return rising ? y : 1 - y;
        };
        qreal start = 1;
        for (int i = 0; i <= 400; ++i) {
            const qreal x = i / 400.0;
            if (rising ? wave(x) >= 0.5 : wave(x) <= 0.5) {
                start = x;
                break;
            }
        }
        c.recording(start, 1);
        c.level(0.5, QStringLiteral("Val1"));
        c.curve(wave);
        for (qreal x = start; x < 1; x += 0.05)
            c.dot(x, wave(x), 5);
        break;
    }
    case 7: // uninterrupted samples
        c.curve(tide);
        for (qreal x = 0.01; x < 1; x += 0.018)
            c.dot(x, tide(x), 3.5);
        break;
    case 8: { // bursts of samples separated by pauses
        auto waves = [](qreal x) { return 0.5 + 0.25 * qSin(2 * M_PI * 14 * x) + 0.08 * qSin(2 * M_PI * x); };
        c.curve(waves, withAlpha(kTeal, 90));
        for (qreal from : {0.04, 0.38, 0.72}) {
            c.recording(from, from + 0.2);
            for (qreal x = from; x < from + 0.2; x += 0.012)
                c.dot(x, waves(x), 3.5);
        }
        break;
    }
    }
    return c.img;
}

} // namespace

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    if (!QDir().mkpath(out)) return 1;

    const std::pair<const char*, std::function<QImage()>> pictures[] = {
        {"Syscaco.svd", [] { return drawButton(Look::Normal); }},
        {"Syscact.svd", [] { return drawButton(Look::Pressed); }},
        {"Syscacr.svd", [] { return drawButton(Look::Highlight); }},
        {"Syscacf.svd", [] { return drawTab(Look::Normal); }},
        {"Syscace.svd", [] { return drawTab(Look::Pressed); }},
        {"Syscacl.svd", [] { return drawTab(Look::Highlight); }},
        {"Syscacq.svd", drawBanner},
        {"bat1.sdv", [] { return drawBattery(0.25, kLow); }},
        {"bat2.sdv", [] { return drawBattery(0.55, kHalf); }},
        {"bat3.sdv", [] { return drawBattery(1.0, kFull); }},
        {"menupg.svd", drawMenu},
        {"mainico.png", drawHeader},
        {"Sysmode1.svd", [] { return drawModePicture(1); }},
        {"Sysmode2.svd", [] { return drawModePicture(2); }},
        {"Sysmode3.svd", [] { return drawModePicture(3); }},
        {"Sysmode4.svd", [] { return drawModePicture(4); }},
        {"Sysmode5.svd", [] { return drawModePicture(5); }},
        {"Sysmode6.svd", [] { return drawModePicture(6); }},
        {"Sysmode7.svd", [] { return drawModePicture(7); }},
        {"Sysmode8.svd", [] { return drawModePicture(8); }},
    };
    for (const auto& [name, draw] : pictures) {
        // The names carry other extensions, so the format is given explicitly.
        if (!draw().save(out + u'/' + QString::fromLatin1(name), "PNG")) return 1;
    }
    return 0;
}
