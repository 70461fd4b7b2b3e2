/*
 * Drives UpdateController with the window replaced by recording hooks and the server and folders
 * by temporary ones. A test builds a Fixture, publishes files, then either requests a check or
 * feeds the controller seconds by hand, and waits for a state or a window flag. The outcome is
 * read from the window's record, the journal, the server's request list and the files on disk.
 * Published files and folder contents must be in place before the controller is set going.
 */
#include "service/update_controller.h"
#include "test_signer.h"
#include "update_test_server.h"

#include "lang/language_table.h"
#include "shell/app_shell.h"
#include "shell/build_profile.h"
#include "shell/install_layout.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace pelago;
using update::State;

// The self-update as the main window runs it: check, question, download, hand-over, against a real
// HTTP server and a real application folder.
class TestUpdateController : public QObject {
    Q_OBJECT
  private slots:
    void offeredAndAgreed_downloadsAndHandsOver();
    void declined_nothingFetched();
    void unsignedInfo_ignoredWithVerdict();
    void offeredNames_onlyProgramFilesReplaced();
    void automaticCheck_data();
    void automaticCheck();
    void updaterRun_replacesProgramAndRestartsIt();
    void normalRun_removesLeftover();
    void installed_sendsToPackageManager_data();
    void installed_sendsToPackageManager();
};

namespace {

// Files are published below this path as base name plus ".zip", each with a ".zip.sig" beside it.
const QString kServerFolder = QStringLiteral("/media/KV520/Pelago2/");

QByteArray readAll(const QString& path) {
    QFile file(path);
    // The marker keeps a file that cannot be opened apart from an empty one, so a comparison fails
    // with a telling text.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The window's side, recorded.
struct Window {
    // The reply to each question; set it before the check starts.
    bool answer = true;
    QStringList questions;
    QStringList started;
    bool portClosed = false;
    bool closed = false;
    // Whether the download page counts as showing, which the automatic check depends on.
    bool downloadPage = true;

    // The initialisers are positional and must follow the order of the members of Hooks. The
    // lambdas hold `this`, so the Window must neither move nor die before the controller; the
    // tests ensure this by declaring the Fixture first.
    UpdateController::Hooks hooks() {
        return {[this](const QString& q) {
                    questions << q;
                    return answer;
                },
                [this] { return downloadPage; },
                [] {},
                [this] { portClosed = true; },
                [this](const QString& path) {
                    // Records the path and reports success; no program is really started.
                    started << path;
                    return true;
                },
                [this] { closed = true; }};
    }
};

enum class Layout { BuildTree, Installed };

// The build tree's folder is the temporary folder itself. An installed copy has its programs in
// usr/bin, its shared files in usr/share/pelago and the user's folder below home/.
AppFolder appFolder(const QTemporaryDir& dir, Layout layout) {
    if (layout == Layout::BuildTree) return AppFolder(dir.path());
    const QString user = dir.filePath(QStringLiteral("home/.local/share/pelago/PelagoB"));
    // The folders are made before detect looks at the tree. The user's folder lies apart from
    // usr/, as it does for a program installed system-wide.
    for (const QString& folder : {QStringLiteral("usr/bin"), QStringLiteral("usr/share/pelago"), user})
        QDir(dir.path()).mkpath(folder);
    AppFolder folder(user);
    folder.setInstallLayout(InstallLayout::detect(dir.filePath(QStringLiteral("usr/bin"))));
    return folder;
}

// Every file and folder below `root` with its size and time of change.
QStringList snapshot(const QString& root) {
    QStringList entries;
    // Hidden is needed because the user's folder lies below home/.local: without it the iterator
    // would not enter that folder and changes there would go unseen.
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        // The time of change also catches a file rewritten with the same length, which the size
        // alone would miss.
        entries << QStringLiteral("%1 %2 %3")
                       .arg(info.filePath())
                       .arg(info.size())
                       .arg(info.lastModified().toMSecsSinceEpoch());
    }
    // Directory order is unspecified, so two snapshots compare equal only when sorted.
    entries.sort();
    return entries;
}

// The order of members matters: `shell` is built from `dir`, so `dir` comes first. Destruction
// runs backwards, so the temporary folder is removed last.
struct Fixture {
    QTemporaryDir dir;
    AppShell shell;
    LanguageTable language;
    test::TestSigner signer;
    test::UpdateTestServer server;
    Window window;

    explicit Fixture(Layout layout = Layout::BuildTree)
        : shell(BuildProfile::pelagoB(), appFolder(dir, layout)) {
        // Listening comes first, so that the address stored in the settings is that of a server
        // already running.
        server.listen();
        shell.settings().updateBase = server.baseAddress();
        shell.settings().updateSigner = signer.publicKeyBase64();
    }
    // A path in the shell's root folder: the temporary folder itself for a build tree, the user's
    // folder for an installed copy, not usr/bin.
    QString file(const QString& name) const { return QDir(shell.folder().root()).filePath(name); }
    // The name is given without its extension: english.lag is fetched as english.zip, Pelago2 as
    // Pelago2.zip. The bytes are served as they are, not as an archive, and the tests expect the
    // same bytes on disk.
    void publishSigned(const QString& baseName, const QByteArray& bytes) {
        server.publish(kServerFolder + baseName + QStringLiteral(".zip"), bytes);
        server.publish(kServerFolder + baseName + QStringLiteral(".zip.sig"), signer.sign(bytes));
    }
    // The info file with its own signature.
    void publishInfo(const QByteArray& text) {
        server.publish(kServerFolder + QStringLiteral("Pelago_ud.zip"), text);
        server.publish(kServerFolder + QStringLiteral("Pelago_ud.zip.sig"), signer.sign(text));
    }
    void publishOffer() {
        // The numbers 00 and 02 leave a gap on purpose for the checks: both files must still be
        // fetched, and they are logged under their own numbers, 0 and 2.
        publishInfo("softversion = V3.4.55.0\r\nnote = Faster downloads\r\nnewfile00 = Pelago2\r\n"
                    "newfile02 = english.lag\r\n");
        publishSigned(QStringLiteral("Pelago2"), "new program");
        publishSigned(QStringLiteral("english"), "new texts");
    }
    // Only the path is passed on; the file need not exist. Its name tells the controller whether
    // it runs as the program or as "updtrun".
    std::unique_ptr<UpdateController> controller(const QString& executable) {
        return controllerAt(file(executable));
    }
    std::unique_ptr<UpdateController> controllerAt(const QString& executablePath) {
        auto c = std::make_unique<UpdateController>(shell, language, executablePath);
        c->setHooks(window.hooks());
        // One millisecond, so waits in the event loop run through many ticks quickly. Tests that
        // count seconds call secondElapsed themselves.
        c->updateTimer().setInterval(1); // the window's second, shortened
        return c;
    }
};

} // namespace

// Lets the data tables and QFETCH carry State. It must stand before their first use and outside
// the unnamed namespace.
Q_DECLARE_METATYPE(pelago::update::State)

void TestUpdateController::offeredAndAgreed_downloadsAndHandsOver() {
    Fixture f;
    f.publishOffer();
    writeFile(f.file(QStringLiteral("english.lag")), "old texts");
    const auto updates = f.controller(QStringLiteral("Pelago2"));
    updates->requestCheck(QStringLiteral("UpDate"));
    // Closing the window is the end of the hand-over, so once it is seen the files, the port and
    // the started program can be compared without further waiting.
    QTRY_VERIFY_WITH_TIMEOUT(f.window.closed, 30000);
    QCOMPARE(f.window.questions.size(), 1);
    QVERIFY(f.window.portClosed);
    // The new program is stored as "updtrun" and started under that name; replacing the old one is
    // left to that run, tested in updaterRun_replacesProgramAndRestartsIt.
    QCOMPARE(f.window.started, QStringList{f.file(QStringLiteral("updtrun"))});
    QCOMPARE(readAll(f.file(QStringLiteral("updtrun"))), QByteArray("new program"));
    QCOMPARE(readAll(f.file(QStringLiteral("english.lag"))), QByteArray("new texts"));
    QCOMPARE(updates->state(), State::Downloaded);
    // The log: the menu line, the version found, the note, agreement, each file's number, the end.
    QStringList lines = f.shell.journal().lines();
    // Only the end of the menu line is compared, as its beginning is not fixed here. value(0)
    // yields an empty string for an empty journal, so the test fails instead of reading out of
    // range.
    QVERIFY(lines.value(0).endsWith(QStringLiteral("  UpDate")));
    lines.removeFirst();
    QCOMPARE(lines,
             (QStringList{QStringLiteral("Update: signed info file, V3.4.55.0 offered (running V3.4.54.1)"),
                          QStringLiteral(" V3.4.55.0"), QStringLiteral("Faster downloads"), QString(),
                          QStringLiteral(" 0"), QStringLiteral(" 2"), QString()}));
}

void TestUpdateController::unsignedInfo_ignoredWithVerdict() {
    Fixture f;
    f.publishOffer();
    // The info file itself stays published and offers a later version, so the missing signature is
    // the only reason to refuse it.
    f.server.withdraw(kServerFolder + QStringLiteral("Pelago_ud.zip.sig"));
    const auto updates = f.controller(QStringLiteral("Pelago2"));
    updates->requestCheck(QString());
    QTRY_COMPARE_WITH_TIMEOUT(updates->state(), State::Unsigned, 30000);
    // The empty text passed to requestCheck adds no menu line, so the verdict is the only entry.
    QCOMPARE(f.shell.journal().lines(),
             QStringList{QStringLiteral("Update: info file ignored, its signature does not verify")});
    // Gives the 1 ms timer time for many ticks, so a question asked late would be caught by the
    // next line.
    QTest::qWait(50);
    QCOMPARE(f.window.questions, QStringList{});
}

// A signed info file may still name files the update must never touch: the settings, the saved
// state, a data folder (renamed aside it would look empty), a data file.
void TestUpdateController::offeredNames_onlyProgramFilesReplaced() {
    Fixture f;
    f.publishInfo("softversion = V3.4.55.0\r\nnewfile00 = Pelago2\r\nnewfile01 = Dororo.ini\r\n"
                  "newfile02 = bakhyr\r\nnewfile03 = dororo.d\r\nnewfile04 = Seastat\r\n");
    // All five are published with valid signatures, so nothing but the name can keep one from
    // being fetched. Dororo.ini and dororo.d are requested without extension, hence "Dororo" and
    // "dororo".
    for (const char* name : {"Pelago2", "Dororo", "bakhyr", "dororo", "Seastat"})
        f.publishSigned(QString::fromLatin1(name), "signed program");
    QVERIFY(QDir(f.dir.path()).mkdir(QStringLiteral("bakhyr")));
    writeFile(f.file(QStringLiteral("Dororo.ini")), "[CONFIG]\r\n");
    const auto updates = f.controller(QStringLiteral("Pelago2"));
    updates->requestCheck(QString());
    QTRY_VERIFY_WITH_TIMEOUT(f.window.closed, 30000);
    // Seastat is the last entry, after three refused ones: a refused name is skipped and does not
    // end the update.
    QCOMPARE(readAll(f.file(QStringLiteral("Seastat"))), QByteArray("signed program"));
    QCOMPARE(readAll(f.file(QStringLiteral("Dororo.ini"))), QByteArray("[CONFIG]\r\n"));
    QVERIFY(QFileInfo(f.file(QStringLiteral("bakhyr"))).isDir());
    QVERIFY(!QFile::exists(f.file(QStringLiteral("dororo.d"))));
    // The refusal comes before the download: these files are not even requested, rather than
    // fetched and thrown away.
    for (const char* name : {"Dororo", "bakhyr", "dororo"})
        QVERIFY(!f.server.requested().contains(kServerFolder + QString::fromLatin1(name) +
                                               QStringLiteral(".zip")));
}

void TestUpdateController::declined_nothingFetched() {
    Fixture f;
    f.publishOffer();
    f.window.answer = false;
    const auto updates = f.controller(QStringLiteral("Pelago2"));
    updates->requestCheck(QStringLiteral("UpDate"));
    QTRY_COMPARE_WITH_TIMEOUT(f.window.questions.size(), 1, 30000);
    // Declining returns the controller to Idle, not to a state that tells of a failed check.
    QCOMPARE(updates->state(), State::Idle);
    QCOMPARE(f.server.requested(), (QStringList{kServerFolder + QStringLiteral("Pelago_ud.zip"),
                                                kServerFolder + QStringLiteral("Pelago_ud.zip.sig")}));
    QVERIFY(!QFile::exists(f.file(QStringLiteral("updtrun"))));
}

void TestUpdateController::automaticCheck_data() {
    QTest::addColumn<int>("autoCheckNew");
    QTest::addColumn<bool>("downloadPage");
    QTest::addColumn<bool>("serverSet");
    QTest::addColumn<bool>("checks");
    // Each later row changes exactly one condition of this one, so each condition is shown to be
    // enough to stop the check.
    QTest::newRow("on, download page") << 1 << true << true << true;
    QTest::newRow("off") << 0 << true << true << false;
    QTest::newRow("another page showing") << 1 << false << true << false;
    QTest::newRow("no update server") << 1 << true << false << false;
}

void TestUpdateController::automaticCheck() {
    QFETCH(int, autoCheckNew);
    QFETCH(bool, downloadPage);
    QFETCH(bool, serverSet);
    QFETCH(bool, checks);
    Fixture f;
    // The same version as the running one, so the check ends in NotLater without a question.
    f.publishInfo("softversion = V3.4.54.1\r\n");
    f.shell.settings().autoCheckNew = autoCheckNew;
    if (!serverSet) f.shell.settings().updateBase.clear();
    f.window.downloadPage = downloadPage;
    const auto updates = f.controller(QStringLiteral("Pelago2"));
    // Stops one call short of the announcement, so the journal must still be empty; the single
    // call after it must write the line.
    for (int second = 1; second < UpdateController::kAnnounceSecond; ++second)
        updates->secondElapsed();
    QCOMPARE(f.shell.journal().lines(), QStringList{});
    updates->secondElapsed();
    QCOMPARE(f.shell.journal().lines().size(), checks ? 1 : 0);
    // Starts at kAnnounceSecond because that many seconds have been fed already; the loop brings
    // the total to kAutoCheckSecond.
    for (int second = UpdateController::kAnnounceSecond; second < UpdateController::kAutoCheckSecond;
         ++second)
        updates->secondElapsed();
    // The event loop has not run since the last call, so no timer tick or answer can have moved
    // the state on. The wait in the next line lets the check proceed.
    QCOMPARE(updates->state(), checks ? State::CheckRequested : State::Idle);
    if (checks) QTRY_COMPARE_WITH_TIMEOUT(updates->state(), State::NotLater, 30000);
}

void TestUpdateController::updaterRun_replacesProgramAndRestartsIt() {
    Fixture f;
    writeFile(f.file(QStringLiteral("updtrun")), "new program");
    writeFile(f.file(QStringLiteral("Pelago2-field")), "old program");
    // Tells the updater which program to replace and restart. The name differs from Pelago2, so a
    // fixed name in the controller would fail the test.
    writeFile(f.file(QStringLiteral("selfname.ini")), "[SELF]\r\nNAME=Pelago2-field\r\n");
    // Running as "updtrun" puts the controller in the updater's role: at kHandOverSecond it
    // replaces the named program with its own file and starts it.
    const auto updates = f.controller(QStringLiteral("updtrun"));
    for (int second = 1; second <= UpdateController::kHandOverSecond; ++second)
        updates->secondElapsed();
    QTRY_VERIFY(f.window.closed);
    QVERIFY(f.window.portClosed);
    QCOMPARE(f.window.started, QStringList{f.file(QStringLiteral("Pelago2-field"))});
    QCOMPARE(readAll(f.file(QStringLiteral("Pelago2-field"))), QByteArray("new program"));
}

void TestUpdateController::normalRun_removesLeftover() {
    Fixture f;
    writeFile(f.file(QStringLiteral("updtrun")), "new program");
    const auto updates = f.controller(QStringLiteral("Pelago2"));
    // The leftover must survive until one second before kHandOverSecond and be gone right after
    // the next call. The same second that makes the updater replace the program makes a normal run
    // clean up.
    for (int second = 1; second < UpdateController::kHandOverSecond; ++second)
        updates->secondElapsed();
    QVERIFY(QFile::exists(f.file(QStringLiteral("updtrun"))));
    updates->secondElapsed();
    QVERIFY(!QFile::exists(f.file(QStringLiteral("updtrun"))));
    QCOMPARE(f.window.started, QStringList{});
}

// Installed, the package manager owns the program and its shared files: the check reports what it
// found as in the build tree, and a later version sends the user to the package manager. Nothing
// beyond the info file is fetched; nothing is asked, written or started, neither then nor at the
// hand-over second (a leftover "updtrun" in the user's folder stays).
void TestUpdateController::installed_sendsToPackageManager_data() {
    QTest::addColumn<QByteArray>("info");
    QTest::addColumn<bool>("automatic");
    QTest::addColumn<State>("state");
    QTest::addColumn<QStringList>("lines"); // after the menu's or the announcement's line
    const QByteArray later = "softversion = V3.4.55.0\r\nnote = Faster downloads\r\nnewfile00 = Pelago2\r\n"
                             "newfile02 = english.lag\r\n";
    // Up to the note these are the lines of the build tree's log; then the pointer to the package
    // manager takes the place of the agreement and the file numbers.
    const QStringList offered{
        QStringLiteral("Update: signed info file, V3.4.55.0 offered (running V3.4.54.1)"),
        QStringLiteral(" V3.4.55.0"), QStringLiteral("Faster downloads"),
        QStringLiteral("此程序由系统的软件包管理器更新，请用它安装新版本 V3.4.55.0.")};
    QTest::newRow("menu, later version") << later << false << State::PackageManaged << offered;
    QTest::newRow("automatic, later version") << later << true << State::PackageManaged << offered;
    QTest::newRow("menu, not later")
        << QByteArray("softversion = V3.4.54.1\r\nnewfile00 = Pelago2\r\n") << false << State::NotLater
        << QStringList{QStringLiteral("Update: signed info file, V3.4.54.1 is not newer than V3.4.54.1: not "
                                      "offered"),
                       QStringLiteral(" V3.4.54.1")};
}

void TestUpdateController::installed_sendsToPackageManager() {
    QFETCH(QByteArray, info);
    QFETCH(bool, automatic);
    QFETCH(State, state);
    QFETCH(QStringList, lines);
    Fixture f(Layout::Installed);
    // Makes sure the premise holds: without a detected installation the rest would test the build
    // tree's behaviour.
    QVERIFY(f.shell.folder().installed());
    f.publishInfo(info);
    // The program files are available and signed, so a download would succeed and show in the
    // request list; their absence there is the controller's decision.
    f.publishSigned(QStringLiteral("Pelago2"), "new program");
    f.publishSigned(QStringLiteral("english"), "new texts");
    writeFile(f.file(QStringLiteral("updtrun")), "leftover");
    writeFile(f.file(QStringLiteral("selfname.ini")), "[SELF]\r\nNAME=pelago2\r\n");
    writeFile(f.dir.filePath(QStringLiteral("usr/bin/pelago2")), "installed program");
    writeFile(f.dir.filePath(QStringLiteral("usr/share/pelago/english.lag")), "installed texts");
    // Whatever the test itself writes must come before this line, or the final comparison would
    // count it as a change by the controller.
    const QStringList before = snapshot(f.dir.path());

    // The program lies in usr/bin, outside the user's folder that file() points into, so its full
    // path is given.
    const auto updates = f.controllerAt(f.dir.filePath(QStringLiteral("usr/bin/pelago2")));
    if (automatic) {
        f.shell.settings().autoCheckNew = 1;
        for (int second = 1; second <= UpdateController::kAutoCheckSecond; ++second)
            updates->secondElapsed();
    } else {
        updates->requestCheck(QStringLiteral("UpDate"));
    }
    QTRY_COMPARE_WITH_TIMEOUT(updates->state(), state, 30000);
    QTest::qWait(50); // the update timer's ticks, shortened, would have acted by now

    QStringList logged = f.shell.journal().lines();
    QVERIFY(!logged.isEmpty());
    // The first line depends on how the check was started, so it is tested by its end and removed;
    // the rest must equal `lines`. The failure message reads the journal again because `logged`
    // has already lost that line.
    QVERIFY2(logged.takeFirst().endsWith(automatic ? QStringLiteral("3秒钟后将检查是否有更新文件.")
                                                   : QStringLiteral("  UpDate")),
             qPrintable(f.shell.journal().lines().join(u'|')));
    QCOMPARE(logged, lines);
    // Compared once more after the wait: the state is final and no later tick moves it on to a
    // download.
    QCOMPARE(updates->state(), state);
    QCOMPARE(f.window.questions, QStringList{});
    QCOMPARE(f.window.started, QStringList{});
    QVERIFY(!f.window.portClosed);
    QVERIFY(!f.window.closed);
    QCOMPARE(f.server.requested(), (QStringList{kServerFolder + QStringLiteral("Pelago_ud.zip"),
                                                kServerFolder + QStringLiteral("Pelago_ud.zip.sig")}));
    // No file or folder may have been added, removed or rewritten, neither the user's "updtrun"
    // nor the installed program and texts.
    QCOMPARE(snapshot(f.dir.path()), before);
}

// Unlike the guiless variant, QTEST_MAIN creates a GUI application object when Qt's GUI or widgets
// module is linked, so a usable display platform may be needed.
QTEST_MAIN(TestUpdateController)
#include "test_update_controller.moc"
