/*
 * Runs the staged Pelago and Pelago2 programs as child processes and judges them from outside, by
 * their exit status and the files they leave. Each test fills a temporary folder with the assets,
 * copies the program into it and starts it there. SIGTERM is sent only once the child catches it;
 * before that, the signal's default action would end the process without an orderly close.
 */
#include "app_fixture.h"
#include "process_signals.h"
#include "shell/persisted_state.h"
#include "test_slowdown.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

using namespace pelago;

// The staged programs, started for real in a copy of their application folder.
class MainProgramTest : public QObject {
    Q_OBJECT

    static QString program(bool pelagoB) {
        return test::stagedAppFolder(pelagoB) +
               (pelagoB ? QStringLiteral("/Pelago2") : QStringLiteral("/Pelago"));
    }

    // Returns false if copying or starting fails. QFile::copy does not overwrite, so a folder
    // serves for one start of each program; it keeps the file permissions, so the copy stays
    // executable.
    static bool startIn(QProcess& process, const QString& folder, bool pelagoB) {
        const QString copy = folder + (pelagoB ? QStringLiteral("/Pelago2") : QStringLiteral("/Pelago"));
        if (!QFile::copy(program(pelagoB), copy)) return false;
        process.setWorkingDirectory(folder);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The offscreen platform lets the child build its windows on a machine without a display.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // A value set in the tester's own environment must not reach the child.
        env.remove(QStringLiteral("PELAGO_HOME"));
        process.setProcessEnvironment(env);
        process.start(copy, {});
        return process.waitForStarted(test::scaledMs(30000));
    }

  private slots:
    void sigterm_closesNormallyAndSavesDefaults_data() {
        QTest::addColumn<bool>("pelagoB");
        QTest::newRow("Pelago2") << true;
        QTest::newRow("Pelago") << false;
    }
    void sigterm_closesNormallyAndSavesDefaults() {
        QFETCH(bool, pelagoB);
        QTemporaryDir dir;
        QVERIFY(test::copyAppAssets(dir.path()));
        QProcess process;
        QVERIFY(startIn(process, dir.path(), pelagoB));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(dir.filePath(QStringLiteral("Dororo.ini"))),
                                 test::scaledMs(10000));
        // The signal handler is set once the window is built.
        QTRY_VERIFY_WITH_TIMEOUT(test::catchesSigterm(process), test::scaledMs(10000));
        ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
        QVERIFY(process.waitForFinished(test::scaledMs(10000)));
        // QProcess reports a process ended by a signal as CrashExit, so NormalExit shows that the
        // program handled SIGTERM and returned by itself.
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);

        const QString statePath = dir.filePath(QStringLiteral("dororo.d"));
        QCOMPARE(QFileInfo(statePath).size(), qint64(persisted_layout::kFileSize));
        // Nobody changed a setting, so the file must hold the defaults.
        AppSettings saved;
        QVERIFY(loadPersistedState(statePath, saved));
        QCOMPARE(saved.density, 1.025);
        QCOMPARE(saved.gravity, 9.8);
        QCOMPARE(saved.pressureCorrection, -100.0);
        QCOMPARE(saved.languageName, QStringLiteral("chinese"));
        QVERIFY(QFileInfo(dir.filePath(QStringLiteral("bakhyr"))).isDir());
        QVERIFY(QFileInfo(dir.filePath(QStringLiteral("H_recoder"))).isDir());
        // Only the PelagoB build tells the updater its name.
        QCOMPARE(QFile::exists(dir.filePath(QStringLiteral("selfname.ini"))), pelagoB);
    }

    void missingPicture_leavesStateUntouched() {
        QTemporaryDir dir;
        // The second argument names the asset to leave out.
        QVERIFY(test::copyAppAssets(dir.path(), {QStringLiteral("Syscacq.svd")}));
        QFile state(dir.filePath(QStringLiteral("dororo.d")));
        QVERIFY(state.open(QIODevice::WriteOnly));
        // Not a valid state, only a marker: a save of any kind would replace it.
        state.write("previous");
        state.close();
        QProcess process;
        QVERIFY(startIn(process, dir.path(), true));
        // The error box waits for the user; the program does nothing else meanwhile.
        QTest::qWait(test::scaledMs(1500));
        QCOMPARE(process.state(), QProcess::Running);
        // A termination signal ends it even while the box shows.
        QTRY_VERIFY_WITH_TIMEOUT(test::catchesSigterm(process), test::scaledMs(10000));
        ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
        const bool ended = process.waitForFinished(test::scaledMs(5000));
        // The result is checked only after this clean-up, because QVERIFY leaves the function at
        // once and the child would still be running.
        if (!ended) {
            process.kill();
            process.waitForFinished(3000);
        }
        QVERIFY(ended);
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("Dororo.ini"))));
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("bakhyr"))));
        QVERIFY(state.open(QIODevice::ReadOnly));
        QCOMPARE(state.readAll(), QByteArray("previous"));
    }
};

// The test itself has no widgets, so a QCoreApplication is enough; only the child needs a platform
// plugin.
QTEST_GUILESS_MAIN(MainProgramTest)
#include "test_main_program.moc"
