/*
 * Shows a small fixed-size window with three picture buttons on a painted background and turns a
 * click into a program start. The constructor does most of the work: it creates the buttons from
 * fixed placements, gives them the same three pictures, takes the title and model captions from
 * the settings file and connects the signals. A model button leads through startModel to
 * targetPath, and on that path the window closes only after a successful start. The buttons are
 * children of the window, so Qt deletes them with it.
 */
#include "launcher_window.h"

#include "common/profile_file.h"
#include "widgets/image_button.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QProcess>
#include <QScreen>

#include <cmath>

namespace pelago {

namespace {

// Geometry of the controls in client coordinates; caption tops are given in window coordinates.
struct Placement {
    QRect image;
    int captionTop;
};
constexpr Placement kFirstModel{{56, 24, 353, 81}, 56};
constexpr Placement kSecondModel{{56, 120, 353, 81}, 152};
constexpr Placement kExit{{144, 240, 137, 49}, 256};
constexpr int kModelCaptionPixels = 19;
constexpr int kExitCaptionPixels = 16;

const QColor kCaptionInk(0x0B, 0x3D, 0x5C);

// The files carry other extensions, so the format is named. A file that does not load leaves the
// look empty.
QPixmap skinPicture(const AppFolder& folder, const char* name) {
    QPixmap pixmap;
    pixmap.load(folder.resource(QString::fromLatin1(name)), "PNG");
    return pixmap;
}

// Sets what does not depend on files; the constructor adds the pictures and the caption text
// afterwards.
ImageButton* makeButton(QWidget* parent, const Placement& placement, int captionPixels, bool bold) {
    auto* button = new ImageButton(parent);
    button->setGeometry(placement.image);
    QLabel* label = button->captionLabel();
    QFont font = label->font();
    // A size in pixels, not points, keeps the caption in proportion to the fixed pixel geometry of
    // the buttons.
    font.setPixelSize(captionPixels);
    font.setBold(bold);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, kCaptionInk);
    label->setPalette(palette);
    // Subtracting the image top turns the window coordinate into an offset from the button's own
    // top: 56 - 24 gives 32 for the first model, 152 - 120 also 32, and 256 - 240 gives 16 for the
    // exit button.
    button->setCaptionPlacement(placement.captionTop - placement.image.top(),
                                LauncherWindow::kPressedCaptionShift);
    return button;
}

} // namespace

// CustomizeWindowHint drops the default decorations, so only the title, system menu and close
// button named here are asked for, with no minimize or maximize button.
LauncherWindow::LauncherWindow(const AppFolder& appFolder, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      appFolder_(appFolder), first_(makeButton(this, kFirstModel, kModelCaptionPixels, true)),
      second_(makeButton(this, kSecondModel, kModelCaptionPixels, true)),
      exit_(makeButton(this, kExit, kExitCaptionPixels, false)) {
    setFixedSize(kClientWidth, kClientHeight);
    setMouseTracking(true); // the bare window takes the highlight back

    const QPixmap normal = skinPicture(appFolder_, "Syscaco.svd");
    const QPixmap pressed = skinPicture(appFolder_, "Syscact.svd");
    const QPixmap highlight = skinPicture(appFolder_, "Syscacr.svd");
    for (ImageButton* button : {first_, second_, exit_})
        button->setLooks(normal, pressed, highlight);

    // The launcher only reads its settings file, it never writes it.
    const ProfileDocument settings =
        ProfileDocument::load(appFolder_.resource(QStringLiteral("wave_set.ini")));
    const QString section = QStringLiteral("CONFIG");
    setWindowTitle(settings.readString(section, QStringLiteral("MAIN_CAPTION"), QStringLiteral("PELAGO")));
    first_->setCaption(settings.readString(section, QStringLiteral("BTONE"), QStringLiteral("PELAGOA")));
    second_->setCaption(settings.readString(section, QStringLiteral("BTTWO"), QStringLiteral("PELAGOB")));
    // Fixed in the code, unlike the other two captions, so the settings file cannot change it.
    exit_->setCaption(QStringLiteral("退 出"));

    connect(first_, &ImageButton::activated, this, [this] { startModel(1); });
    connect(second_, &ImageButton::activated, this, [this] { startModel(2); });
    connect(exit_, &ImageButton::released, this, &QWidget::close);

    // Centres on the area left free by task bars. With 1920 x 1040 available at the origin, (959,
    // 519) - (232, 159) puts the top left corner at (727, 360). Without a primary screen the
    // window system chooses the place.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

AppFolder LauncherWindow::defaultAppFolder() {
    return AppFolder::fromEnvironment();
}

// Any value but 2 yields the first button. targetPath falls back the same way, which keeps button
// and program matched.
ImageButton* LauncherWindow::modelButton(int model) const {
    return model == 2 ? second_ : first_;
}

QString LauncherWindow::targetPath(int model) const {
    return appFolder_.program(model == 2 ? QStringLiteral("PelagoB/Pelago2") : QStringLiteral("Pelago"));
}

// The program is started detached so that it outlives the launcher, and its working directory is
// the folder it lies in, not the launcher's current one.
void LauncherWindow::startModel(int model) {
    const QFileInfo target(targetPath(model));
    if (!target.isFile()) return; // a missing program: stay open, no message
    // Stay open when the start fails, so the user still has a way to pick a model.
    if (!QProcess::startDetached(target.absoluteFilePath(), {}, target.absolutePath())) return;
    close();
}

// The window does not remember which button was highlighted, so it resets all three.
void LauncherWindow::mouseMoveEvent(QMouseEvent*) {
    for (ImageButton* button : {first_, second_, exit_})
        button->showNormalLook();
}

void LauncherWindow::paintEvent(QPaintEvent*) {
    // A light surface with a calm swell along the bottom, in the pictures' palette.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient surface(0, 0, 0, height());
    surface.setColorAt(0, QColor(0xF7, 0xFA, 0xFC));
    surface.setColorAt(1, QColor(0xE2, 0xEE, 0xF3));
    p.fillRect(rect(), surface);

    // Returns the area below a sine wave: up from the bottom left corner, along the curve in steps
    // of 3 pixels, then down to the bottom right corner. At the fixed width of 465 the last step
    // lands exactly on the right edge (155 * 3); a width not divisible by 3 would end in a slanted
    // line.
    const auto swell = [this](qreal baseY, qreal amplitude, qreal cycles, qreal phase) {
        QPainterPath path(QPointF(0, height()));
        for (int x = 0; x <= width(); x += 3)
            path.lineTo(x, baseY + amplitude * std::sin(2 * M_PI * (cycles * x / width() + phase)));
        path.lineTo(width(), height());
        path.closeSubpath();
        return path;
    };
    // Without a pen the swells get no outline. At height 320 the first curve runs around y = 258,
    // between 252 and 264; the second lies lower, between 275 and 285, and its translucent fill
    // deepens the colour where they overlap.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x5C, 0xC8, 0xCC, 40));
    p.drawPath(swell(height() - 62, 6, 1.2, 0.1));
    p.setBrush(QColor(0x17, 0x95, 0xA3, 36));
    p.drawPath(swell(height() - 40, 5, 1.7, 0.55));
}

} // namespace pelago
