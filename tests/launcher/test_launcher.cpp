/*
 * Runs the launcher window against small shell scripts that stand in for the two main programs,
 * and checks what the user sees and what gets started. Every test builds a fresh window on the
 * folder appDir_, which init() empties beforehand, so the settings file and programs have to be in
 * place before the window is constructed. A started script leaves a marker file holding its
 * working folder, which lets a test tell which program ran and from where. The tests cover
 * captions and geometry, press and release on the image buttons, programs that can't be started,
 * the exit button and hover highlighting.
 */
#include "launcher_window.h"
#include "widgets/image_button.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using pelago::ImageButton;
using pelago::LauncherWindow;

namespace {

constexpr int kModelCaptionTop = 32; // 56 in the window, the image at 24

// A stand-in main program: records its working folder in a marker file beside the test's folder.
bool writeProgram(const QString& path, const QString& marker, bool executable = true) {
    // QFile creates no folders, so PelagoB has to be made before Pelago2 can be written into it.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    // The text goes to a .part file that is then renamed, so the marker appears only once it is
    // complete. modelRelease() waits for the file to exist and reads it at once; a direct
    // redirection could be seen while still empty.
    file.write(QStringLiteral("#!/bin/sh\npwd > '%1.part' && mv '%1.part' '%1'\n").arg(marker).toUtf8());
    file.close();
    const auto exec = QFileDevice::ExeOwner | QFileDevice::ExeUser;
    // Both cases set the bits explicitly, so the outcome does not depend on the permissions a new
    // file gets by default.
    return file.setPermissions(executable ? file.permissions() | exec : file.permissions() & ~exec);
}

// Trimming removes the newline that pwd adds. A marker that can't be opened gives a null string,
// which matches no real folder.
QString readMarker(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).trimmed() : QString();
}

} // namespace

class LauncherWindowTest : public QObject {
    Q_OBJECT

    QTemporaryDir appDir_;
    // Kept apart from appDir_, so a marker is never found among the launcher's own files. Both
    // folders live as long as the test object, not just for one test.
    QTemporaryDir markerDir_;

    QString app(const QString& name) const { return appDir_.filePath(name); }
    QString marker(int model) const { return markerDir_.filePath(QStringLiteral("started%1").arg(model)); }
    // Both main programs in place, each writing its own marker.
    void installPrograms() {
        // The programs sit in different folders, so the recorded working folder also shows whether
        // each one is started from its own place.
        QVERIFY(writeProgram(app(QStringLiteral("Pelago")), marker(1)));
        QVERIFY(writeProgram(app(QStringLiteral("PelagoB/Pelago2")), marker(2)));
    }

  private slots:
    // Qt Test calls this before every test function and every data row, so no program, settings
    // file or marker is carried over from the row before.
    void init() {
        QVERIFY(appDir_.isValid() && markerDir_.isValid());
        // This deletes the folder itself as well as its contents, hence the mkpath after it with
        // the same path.
        QDir(appDir_.path()).removeRecursively();
        QDir().mkpath(appDir_.path());
        QFile::remove(marker(1));
        QFile::remove(marker(2));
    }

    void captions_data() {
        QTest::addColumn<QString>("settings"); // null: no settings file
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::newRow("no settings file") << QString() << "PELAGO"
                                          << "PELAGOA"
                                          << "PELAGOB";
        // CRLF line ends and the quotes around a value must not show up in the caption: "Model B"
        // in quotes is expected as plain Model B.
        QTest::newRow("all three keys")
            << "[CONFIG]\r\nMAIN_CAPTION=Tide gauges\r\nBTONE=Model A\r\nBTTWO=\"Model B\"\r\n"
            << "Tide gauges"
            << "Model A"
            << "Model B";
        // Section and key names match in either case, a key under another section has no effect,
        // and keys that are absent keep their defaults. The Chinese value checks that the file is
        // read as UTF-8.
        QTest::newRow("one key, another section ignored")
            << "[OTHER]\r\nBTONE=wrong\r\n[config]\r\nbttwo=潮位仪\r\n"
            << "PELAGO"
            << "PELAGOA"
            << "潮位仪";
    }
    void captions() {
        QFETCH(QString, settings);
        QFETCH(QString, title);
        QFETCH(QString, first);
        QFETCH(QString, second);
        // Tests for null rather than empty, so that the first row leaves the file out altogether.
        // The QFile ends with this block, which flushes and closes it before the window reads the
        // settings.
        if (!settings.isNull()) {
            QFile file(app(QStringLiteral("wave_set.ini")));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(settings.toUtf8());
        }
        LauncherWindow window(appDir_.path());
        QCOMPARE(window.windowTitle(), title);
        QCOMPARE(window.modelButton(1)->caption(), first);
        QCOMPARE(window.modelButton(2)->caption(), second);
        // The exit caption and the geometry are the same in every row, so the settings must not
        // influence them.
        QCOMPARE(window.exitButton()->caption(), QStringLiteral("退 出"));
        QCOMPARE(window.size(), QSize(465, 320));
        QCOMPARE(window.modelButton(2)->geometry(), QRect(56, 120, 353, 81));
        QCOMPARE(window.exitButton()->geometry(), QRect(144, 240, 137, 49));
    }

    // Together the rows mark out where a release still starts a program: x from 0 to 353 and y
    // from -13 to 81, relative to the image. The image is 353 by 81, so its last pixel is (352,
    // 80) and the corner row lies one pixel beyond it.
    void modelRelease_data() {
        QTest::addColumn<int>("model");
        QTest::addColumn<bool>("onCaption");
        QTest::addColumn<Qt::MouseButton>("mouseButton");
        QTest::addColumn<QPoint>("releasePos"); // in the image's coordinates; null: its centre
        QTest::addColumn<bool>("starts");
        QTest::newRow("first model") << 1 << false << Qt::LeftButton << QPoint() << true;
        QTest::newRow("second model") << 2 << false << Qt::LeftButton << QPoint() << true;
        QTest::newRow("second model by its caption") << 2 << true << Qt::LeftButton << QPoint() << true;
        QTest::newRow("right button") << 2 << false << Qt::RightButton << QPoint() << true;
        QTest::newRow("13 px above the image") << 2 << false << Qt::LeftButton << QPoint(100, -13) << true;
        QTest::newRow("bottom right corner") << 1 << false << Qt::LeftButton << QPoint(353, 81) << true;
        QTest::newRow("14 px above the image") << 2 << false << Qt::LeftButton << QPoint(100, -14) << false;
        QTest::newRow("below the image") << 1 << false << Qt::LeftButton << QPoint(100, 82) << false;
        QTest::newRow("left of the image") << 2 << false << Qt::LeftButton << QPoint(-1, 40) << false;
        QTest::newRow("right of the image") << 2 << false << Qt::LeftButton << QPoint(354, 40) << false;
    }
    void modelRelease() {
        QFETCH(int, model);
        QFETCH(bool, onCaption);
        QFETCH(Qt::MouseButton, mouseButton);
        QFETCH(QPoint, releasePos);
        QFETCH(bool, starts);
        installPrograms();
        LauncherWindow window(appDir_.path());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        ImageButton* button = window.modelButton(model);
        QLabel* caption = button->captionLabel();
        QCOMPARE(caption->y(), kModelCaptionTop);

        QWidget* target = onCaption ? static_cast<QWidget*>(caption) : button;
        // A press only changes the look: the button counts as pressed and its caption moves. The
        // start belongs to the release.
        QTest::mousePress(target, mouseButton);
        QVERIFY(button->isPressed());
        QCOMPARE(caption->y(), kModelCaptionTop + LauncherWindow::kPressedCaptionShift);
        // Qt Test replaces a null point by the widget's centre. QPoint(0, 0) is null too, so the
        // exact top left corner can't be given as a row.
        QTest::mouseRelease(target, mouseButton, {}, releasePos);
        QVERIFY(!button->isPressed());
        QCOMPARE(caption->y(), kModelCaptionTop);

        if (starts) {
            // The program is a separate process and writes its marker some time after the release,
            // so this polls instead of checking once.
            QTRY_VERIFY(QFileInfo::exists(marker(model)));
            const QString folder = model == 1 ? appDir_.path() : app(QStringLiteral("PelagoB"));
            // Canonical paths are compared because the temporary folder may be reached through a
            // symbolic link, in which case pwd can print another spelling of the same folder.
            QCOMPARE(QFileInfo(readMarker(marker(model))).canonicalFilePath(),
                     QFileInfo(folder).canonicalFilePath());
            QVERIFY(!window.isVisible());
        } else {
            // The launcher closes only after a start, so an open window means nothing was started.
            QVERIFY(window.isVisible());
            QVERIFY(!QFileInfo::exists(marker(model)));
        }
        // 3 - model is the other model: 2 for 1, and 1 for 2.
        QVERIFY(!QFileInfo::exists(marker(3 - model)));
    }

    void unusableSecondProgram_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("absent") << "absent";
        QTest::newRow("a folder of that name") << "folder";
        QTest::newRow("not executable") << "plain";
    }
    // The first program is present and usable, so the final check also shows that the launcher
    // does not fall back to it when the second can't be started.
    void unusableSecondProgram() {
        QFETCH(QString, kind);
        QVERIFY(writeProgram(app(QStringLiteral("Pelago")), marker(1)));
        // A folder exists and normally carries execute permission, so neither of those checks
        // alone would turn it down.
        if (kind == QLatin1String("folder")) QVERIFY(QDir().mkpath(app(QStringLiteral("PelagoB/Pelago2"))));
        if (kind == QLatin1String("plain"))
            QVERIFY(writeProgram(app(QStringLiteral("PelagoB/Pelago2")), marker(2), false));
        LauncherWindow window(appDir_.path());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::mousePress(window.modelButton(2), Qt::LeftButton);
        QTest::mouseRelease(window.modelButton(2), Qt::LeftButton);
        QVERIFY(window.isVisible());
        QVERIFY(!QFileInfo::exists(marker(1)));
    }

    void exitRelease_data() {
        QTest::addColumn<bool>("onCaption");
        QTest::addColumn<QPoint>("releasePos");
        QTest::newRow("on the image") << false << QPoint();
        QTest::newRow("on its caption") << true << QPoint();
        // The exit image is at (144, 240), so this point is (4, 10) in the window. Unlike a model
        // button, exit acts wherever the button is released.
        QTest::newRow("far outside") << false << QPoint(-140, -230);
    }
    void exitRelease() {
        QFETCH(bool, onCaption);
        QFETCH(QPoint, releasePos);
        // Both programs could run, so a start by mistake would leave a marker.
        installPrograms();
        LauncherWindow window(appDir_.path());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        ImageButton* exit = window.exitButton();
        QWidget* target = onCaption ? static_cast<QWidget*>(exit->captionLabel()) : exit;
        QTest::mousePress(target, Qt::LeftButton);
        QCOMPARE(exit->captionLabel()->y(), 16 + LauncherWindow::kPressedCaptionShift);
        QVERIFY(window.isVisible());
        QTest::mouseRelease(target, Qt::LeftButton, {}, releasePos);
        QVERIFY(!window.isVisible());
        QCOMPARE(exit->captionLabel()->y(), 16);
        QVERIFY(!QFileInfo::exists(marker(1)) && !QFileInfo::exists(marker(2)));
    }

    void hover_highlightsUntilBareWindow() {
        LauncherWindow window(appDir_.path());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        ImageButton* first = window.modelButton(1);
        ImageButton* exit = window.exitButton();
        // The caption begins at y = 32, so (20, 10) hits the image and not the label on it.
        QTest::mouseMove(first, QPoint(20, 10)); // the bare image
        QVERIFY(first->isHighlighted());
        QTest::mouseMove(exit->captionLabel()); // a caption counts as its image
        QVERIFY(exit->isHighlighted());
        QVERIFY(first->isHighlighted()); // until the pointer crosses the bare window
        // x = 20 is left of all the images, which begin at 56 and 144.
        QTest::mouseMove(&window, QPoint(20, 300));
        QVERIFY(!first->isHighlighted());
        QVERIFY(!exit->isHighlighted());
        QVERIFY(window.isVisible());
    }
};

QTEST_MAIN(LauncherWindowTest)
#include "test_launcher.moc"
