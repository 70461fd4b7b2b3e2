#include "app_fixture.h"
#include "process_signals.h"
#include "shell/persisted_state.h"
#include "test_slowdown.h"

#include <QProcess>
#include <QRect>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

using namespace pelago;

// The main program on a virtual X display managed by a real window manager, which adds its frame
// only after the window is shown: a window must reopen exactly as it was closed.
class WindowManagerTest : public QObject {
    Q_OBJECT

    QProcess xserver_;
    QProcess windowManager_;
    QString display_;

    QProcessEnvironment displayEnvironment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display_);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.remove(QStringLiteral("PELAGO_HOME"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        return env;
    }

    // The windows the window manager manages, as it announces them on the root window.
    QByteArray managedWindows() const {
        QProcess xprop;
        xprop.setProcessEnvironment(displayEnvironment());
        xprop.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST")});
        xprop.waitForFinished(5000);
        return xprop.readAllStandardOutput();
    }

    // The output of an X client run on the virtual display.
    QByteArray xOutput(const QString& program, const QStringList& arguments) const {
        QProcess p;
        p.setProcessEnvironment(displayEnvironment());
        p.start(program, arguments);
        p.waitForFinished(5000);
        return p.readAllStandardOutput();
    }

    // The frame rectangle of the managed window as the window manager has drawn it: the client area
    // widened by the frame extents the manager announced; null while there is no framed window.
    QRect framedRect() const {
        const QByteArray list = managedWindows();
        const qsizetype at = list.indexOf("0x");
        if (at < 0) return {};
        const QString id = QString::fromLatin1(list.mid(at).split(',').first().trimmed());
        const QByteArray extents = xOutput(QStringLiteral("xprop"),
                                           {QStringLiteral("-id"), id, QStringLiteral("_NET_FRAME_EXTENTS")});
        const qsizetype equals = extents.indexOf('=');
        if (equals < 0) return {};
        const QList<QByteArray> sides = extents.mid(equals + 1).split(','); // left, right, top, bottom
        if (sides.size() != 4) return {};
        const QByteArray info = xOutput(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id});
        const auto field = [&info](const char* name) {
            const qsizetype from = info.indexOf(name);
            return from < 0 ? -1 : info.mid(from + qstrlen(name)).split('\n').first().trimmed().toInt();
        };
        const int x = field("Absolute upper-left X:"), y = field("Absolute upper-left Y:");
        const int w = field("Width:"), h = field("Height:");
        if (w <= 0 || h <= 0) return {};
        const int left = sides[0].trimmed().toInt(), right = sides[1].trimmed().toInt();
        const int top = sides[2].trimmed().toInt(), bottom = sides[3].trimmed().toInt();
        return QRect(x - left, y - top, w + left + right, h + top + bottom);
    }

    // Starts the program, waits until the window manager has framed its window and the window has
    // settled (at `expected` when given, else unchanged over several looks), closes it as a
    // session's end does and returns the rectangle it saved.
    QRect startAndClose(const QString& folder, const QRect& expected = {}) {
        QProcess program;
        program.setWorkingDirectory(folder);
        program.setProcessEnvironment(displayEnvironment());
        program.start(folder + QStringLiteral("/Pelago2"), {});
        if (!program.waitForStarted(test::scaledMs(30000))) return {};
        QRect last;
        int unchanged = 0;
        const auto settled = [&] {
            const QRect now = framedRect();
            unchanged = now.isValid() && now == last ? unchanged + 1 : 0;
            last = now;
            return expected.isValid() ? now == expected : unchanged >= 5;
        };
        if (!QTest::qWaitFor(settled, test::scaledMs(20000)))
            qWarning("never settled: last frame seen %d,%d %dx%d", last.x(), last.y(), last.width(),
                     last.height());
        // The close goes through the program's own handler; one that never installed it fails below.
        (void)QTest::qWaitFor([&] { return test::catchesSigterm(program); }, test::scaledMs(10000));
        ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
        if (!program.waitForFinished(test::scaledMs(10000))) {
            program.kill();
            program.waitForFinished(3000);
            return {};
        }
        AppSettings saved;
        if (!loadPersistedState(folder + QStringLiteral("/dororo.d"), saved)) return {};
        return QRect(saved.windowLeft, saved.windowTop, saved.windowWidth, saved.windowHeight);
    }

  private slots:
    void initTestCase() {
        // -displayfd picks a free display and names it once the server accepts clients, so that
        // tests can run side by side.
        xserver_.start(QStringLiteral("Xvfb"),
                       {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                        QStringLiteral("0"), QStringLiteral("1600x1000x24"), QStringLiteral("-nolisten"),
                        QStringLiteral("tcp")});
        QVERIFY2(xserver_.waitForStarted(10000), "Xvfb is missing (scripts/install-packages.sh)");
        QTRY_VERIFY_WITH_TIMEOUT((xserver_.bytesAvailable() > 0 && xserver_.canReadLine()) ||
                                     xserver_.state() != QProcess::Running,
                                 test::scaledMs(20000));
        display_ = QStringLiteral(":") + QString::fromLatin1(xserver_.readLine().trimmed());
        QVERIFY(display_.size() > 1);

        QTemporaryDir marker;
        const QString ready = marker.filePath(QStringLiteral("ready"));
        windowManager_.setProcessEnvironment(displayEnvironment());
        windowManager_.start(
            QStringLiteral("openbox"),
            {QStringLiteral("--sm-disable"), QStringLiteral("--startup"), QStringLiteral("touch ") + ready});
        QVERIFY2(windowManager_.waitForStarted(10000), "openbox is missing (scripts/install-packages.sh)");
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(ready), test::scaledMs(20000));
    }

    void cleanupTestCase() {
        for (QProcess* p : {&windowManager_, &xserver_}) {
            p->terminate();
            if (!p->waitForFinished(5000)) p->kill();
            p->waitForFinished(3000);
        }
    }

    void reopenedWindow_keepsClosedFrameRectangle() {
        QTemporaryDir dir;
        QVERIFY(test::copyAppAssets(dir.path()));
        QVERIFY(QFile::copy(test::stagedAppFolder() + QStringLiteral("/Pelago2"),
                            dir.filePath(QStringLiteral("Pelago2"))));
        const QRect first = startAndClose(dir.path());
        QVERIFY(first.isValid());
        // The frame is drawn by the window manager: it is larger than the client area.
        QVERIFY2(first.height() > 820,
                 qPrintable(QStringLiteral("first frame %1x%2").arg(first.width()).arg(first.height())));
        for (int start = 2; start <= 3; ++start) {
            const QRect again = startAndClose(dir.path(), first);
            qInfo("start %d: frame %d,%d %dx%d", start, again.x(), again.y(), again.width(), again.height());
            QCOMPARE(again, first);
        }
    }
};

QTEST_GUILESS_MAIN(WindowManagerTest)
#include "test_window_manager.moc"
