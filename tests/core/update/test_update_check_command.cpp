/*
 * Runs the built pelago-cli as a child process and compares its exit code, its output and the
 * requests that reached the server. A test sets up its server, writes a Dororo.ini pointing at it
 * into a temporary home folder, then calls runCli, which waits in an event loop so that the server
 * can answer. The program is found through the environment variable PELAGO_APP_A. In these cases
 * exit code 0 goes with a verified, readable server version, newer or not, and 3 with having none.
 */
#include "test_signer.h"
#include "update_test_server.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

using namespace pelago;

// pelago-cli update-check against a real HTTP server on this machine.
class TestUpdateCheckCommand : public QObject {
    Q_OBJECT
  private slots:
    void check_data();
    void check();
    void noServerConfigured();
    void serverText_controlCharactersStripped_data();
    void serverText_controlCharactersStripped();
    void silentServer_timeoutBoundsTheWait();
    void installedCopy_sendsToPackageManager_data();
    void installedCopy_sendsToPackageManager();
};

namespace {

// Appended to the server's base address by the program under test, so it must match the path the
// program asks for. The signature is published under the same path plus ".sig".
const QString kInfoPath = QStringLiteral("/media/KV520/Pelago2/Pelago_ud.zip");

struct Run {
    // Stays -1 when the program did not finish in time, which matches neither of the expected
    // codes 0 and 3.
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

QString builtCli() {
    return qEnvironmentVariable("PELAGO_APP_A") + QStringLiteral("/pelago-cli");
}

Run runCli(const QString& home, const QStringList& arguments, const QString& program = builtCli()) {
    QProcess cli;
    cli.start(program, QStringList{QStringLiteral("--home"), home} + arguments);
    // The spy may follow start() because finished is delivered through the event loop, which has
    // not run yet. A program that cannot be started emits no finished, so that case also ends in
    // the empty Run after 60 s. Leaving early destroys the QProcess, which kills a child still
    // running.
    QSignalSpy done(&cli, &QProcess::finished);
    // The server answers from this process's event loop, so the wait must keep it running.
    if (!done.wait(60000)) return {};
    return {cli.exitCode(), cli.readAllStandardOutput(), cli.readAllStandardError()};
}

void writeSettings(const QString& home, const QString& base, const QString& signer = QString()) {
    QFile ini(QDir(home).filePath(QStringLiteral("Dororo.ini")));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    // An empty base or signer still writes its key, with nothing after the equals sign. The file
    // is flushed and closed when `ini` goes out of scope, so the child started afterwards reads it
    // whole.
    ini.write("[SYSTEM]\r\nUPDATEBASE=" + base.toUtf8() + "\r\nUPDATESIGNER=" + signer.toUtf8() + "\r\n");
}

enum class Signature { Valid, Missing, OtherKey };

} // namespace

// Needed before addColumn and QFETCH can carry the enum, and placed outside the unnamed namespace
// because it specialises a Qt template.
Q_DECLARE_METATYPE(Signature)

void TestUpdateCheckCommand::check_data() {
    QTest::addColumn<QByteArray>("info"); // empty: not published
    QTest::addColumn<Signature>("signature");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<int>("exitCode");
    QTest::newRow("later version offered")
        << QByteArray("softversion = V3.4.55.0\r\nnewfile00 = Pelago2\r\n") << Signature::Valid
        << QByteArray(R"({"offered":true,"running":"V3.4.54.1","server":"V3.4.55.0"})") << 0;
    QTest::newRow("written without blanks")
        << QByteArray("softversion=V3.4.55.0\r\n") << Signature::Valid
        << QByteArray(R"({"offered":true,"running":"V3.4.54.1","server":"V3.4.55.0"})") << 0;
    // An equal version is a successful check with nothing to offer: exit code 0, not 3.
    QTest::newRow("same version") << QByteArray("softversion = V3.4.54.1\r\n") << Signature::Valid
                                  << QByteArray(
                                         R"({"offered":false,"running":"V3.4.54.1","server":"V3.4.54.1"})")
                                  << 0;
    QTest::newRow("older, fewer digits")
        << QByteArray("softversion = V3.4.6.0\r\n") << Signature::Valid
        << QByteArray(R"({"offered":false,"running":"V3.4.54.1","server":"V3.4.6.0"})") << 0;
    // A valid signature does not make up for a missing version: the server's version is null and
    // the exit code 3, as when nothing could be fetched.
    QTest::newRow("no version") << QByteArray("note = nothing\r\n") << Signature::Valid
                                << QByteArray(R"({"offered":false,"running":"V3.4.54.1","server":null})")
                                << 3;
    QTest::newRow("version of letters")
        << QByteArray("softversion=Vabc.def\r\n") << Signature::Valid
        << QByteArray(R"({"offered":false,"running":"V3.4.54.1","server":null})") << 3;
    QTest::newRow("info file missing")
        << QByteArray() << Signature::Valid
        << QByteArray(R"({"offered":false,"running":"V3.4.54.1","server":null})") << 3;
    // An info file names what gets installed: without its own signature it is not believed.
    QTest::newRow("unsigned info file ignored")
        << QByteArray("softversion = V3.4.55.0\r\nnewfile00 = Pelago2\r\n") << Signature::Missing
        << QByteArray(R"({"offered":false,"running":"V3.4.54.1","server":null})") << 3;
    QTest::newRow("info file signed by another key")
        << QByteArray("softversion = V3.4.55.0\r\nnewfile00 = Pelago2\r\n") << Signature::OtherKey
        << QByteArray(R"({"offered":false,"running":"V3.4.54.1","server":null})") << 3;
}

void TestUpdateCheckCommand::check() {
    QFETCH(QByteArray, info);
    QFETCH(Signature, signature);
    QFETCH(QByteArray, expected);
    QFETCH(int, exitCode);
    test::TestSigner signer, stranger;
    test::UpdateTestServer server;
    QVERIFY(server.listen());
    if (!info.isEmpty()) {
        server.publish(kInfoPath, info);
        // Missing leaves the ".sig" path unpublished. OtherKey publishes a well-formed signature
        // made by `stranger`, while the settings name `signer`.
        if (signature != Signature::Missing)
            server.publish(kInfoPath + QStringLiteral(".sig"),
                           (signature == Signature::Valid ? signer : stranger).sign(info));
    }
    QTemporaryDir home;
    writeSettings(home.path(), server.baseAddress(), signer.publicKeyBase64());
    const Run run = runCli(home.path(), {QStringLiteral("update-check"), QStringLiteral("--json")});
    QCOMPARE(run.exitCode, exitCode);
    // Parsing and printing again removes differences in blanks and key order, since QJsonObject
    // keeps its keys sorted. Output that is not JSON becomes an empty text and fails the
    // comparison.
    QCOMPARE(QJsonDocument::fromJson(run.out).toJson(QJsonDocument::Compact), expected);
    // The order counts: the info file first, then its signature. The signature is requested even
    // in the row where it is not published, but not when the info file itself is absent.
    QStringList requested{kInfoPath};
    if (!info.isEmpty()) requested << kInfoPath + QStringLiteral(".sig");
    QCOMPARE(server.requested(), requested);
}

void TestUpdateCheckCommand::noServerConfigured() {
    QTemporaryDir home;
    writeSettings(home.path(), QString());
    const Run run = runCli(home.path(), {QStringLiteral("update-check")});
    QCOMPARE(run.exitCode, 3);
    // In plain output "-" stands where the JSON form has null.
    QCOMPARE(run.out, QByteArray("running: V3.4.54.1\nserver: -\noffered: no\n"));
}

// Text from the server reaches the terminal without its escape sequences' control bytes.
void TestUpdateCheckCommand::serverText_controlCharactersStripped_data() {
    QTest::addColumn<QByteArray>("info");
    QTest::addColumn<QByteArray>("shown"); // what stays visible, on stdout or stderr
    // Only the control bytes go; the printable rest of the sequence, "[31m", stays. In these
    // literals a hex escape runs on over any hex digits after it, so the character following \x1b
    // or \x07 must not be one.
    QTest::newRow("note with colour and bell")
        << QByteArray("softversion = V3.4.55.0\r\nnote = \x1b[31mred\x07 text\r\n")
        << QByteArray("[31mred text");
    QTest::newRow("version with clear screen")
        << QByteArray("softversion = V3.4.55.0\x1b[2J\r\n") << QByteArray("server: -\n");
}

void TestUpdateCheckCommand::serverText_controlCharactersStripped() {
    QFETCH(QByteArray, info);
    QFETCH(QByteArray, shown);
    test::TestSigner signer;
    test::UpdateTestServer server;
    QVERIFY(server.listen());
    server.publish(kInfoPath, info);
    server.publish(kInfoPath + QStringLiteral(".sig"), signer.sign(info));
    QTemporaryDir home;
    writeSettings(home.path(), server.baseAddress(), signer.publicKeyBase64());
    const Run run = runCli(home.path(), {QStringLiteral("update-check")});
    // The two streams are joined because the text may appear on either, and neither may carry a
    // control byte.
    const QByteArray printed = run.out + run.err;
    QVERIFY2(printed.contains(shown), printed.constData());
    // On failure the output is shown percent-encoded, so a stray escape appears as %1B in the test
    // log instead of acting on the terminal.
    for (const char control : {'\x1b', '\x07'})
        QVERIFY2(!printed.contains(control), printed.toPercentEncoding(" :/.=-\n").constData());
}

// A server that takes the connection and never answers: --timeout ends the wait, not the
// fetch's own ten seconds.
void TestUpdateCheckCommand::silentServer_timeoutBoundsTheWait() {
    // Nothing reads from or writes to the connections this server takes. It must stay alive until
    // runCli returns, or the client would see a closed connection instead of silence.
    QTcpServer silent;
    QVERIFY(silent.listen(QHostAddress::LocalHost));
    QTemporaryDir home;
    writeSettings(home.path(), QStringLiteral("http://127.0.0.1:%1").arg(silent.serverPort()));
    QElapsedTimer clock;
    clock.start();
    const Run run = runCli(
        home.path(), {QStringLiteral("update-check"), QStringLiteral("--timeout"), QStringLiteral("1")});
    QCOMPARE(run.exitCode, 3);
    QVERIFY2(run.err.contains("was not answered within 1 s"), run.err.constData());
    // Leaves room for process start on top of the 1 s timeout, yet stays below the fetch's ten
    // seconds, so a wait ended by the fetch itself would fail here.
    QVERIFY2(clock.elapsed() < 8000, QByteArray::number(clock.elapsed()).constData());
}

// Installed (the program in <prefix>/bin with <prefix>/share/pelago beside it), a later version
// is reported as in the build tree, and stderr adds that the package manager installs it.
void TestUpdateCheckCommand::installedCopy_sendsToPackageManager_data() {
    QTest::addColumn<bool>("installed");
    QTest::addColumn<QByteArray>("info");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<bool>("packageLine");
    const QByteArray later = "softversion = V3.4.55.0\r\nnewfile00 = Pelago2\r\n";
    const QByteArray offered = "running: V3.4.54.1\nserver: V3.4.55.0\noffered: yes\n";
    QTest::newRow("installed, later") << true << later << offered << true;
    QTest::newRow("installed, same version")
        << true << QByteArray("softversion = V3.4.54.1\r\n")
        << QByteArray("running: V3.4.54.1\nserver: V3.4.54.1\noffered: no\n") << false;
    // Same server content as in the first row, so only the place of the program decides whether
    // the package manager line appears.
    QTest::newRow("build tree, later") << false << later << offered << false;
}

void TestUpdateCheckCommand::installedCopy_sendsToPackageManager() {
    QFETCH(bool, installed);
    QFETCH(QByteArray, info);
    QFETCH(QByteArray, out);
    QFETCH(bool, packageLine);
    test::TestSigner signer;
    test::UpdateTestServer server;
    QVERIFY(server.listen());
    server.publish(kInfoPath, info);
    server.publish(kInfoPath + QStringLiteral(".sig"), signer.sign(info));
    QTemporaryDir dir;
    QString program = builtCli();
    if (installed) {
        // The program file itself must sit in bin/: a link resolves to the build tree.
        const QDir root(dir.path());
        QVERIFY(root.mkpath(QStringLiteral("usr/bin")) && root.mkpath(QStringLiteral("usr/share/pelago")));
        program = root.filePath(QStringLiteral("usr/bin/pelago-cli"));
        // A hard link puts the file itself into bin/ without copying it. It fails when the
        // temporary folder is on another file system, and then a copy is made, which keeps the
        // permission to execute.
        if (::link(QFile::encodeName(builtCli()).constData(), QFile::encodeName(program).constData()) != 0)
            QVERIFY(QFile::copy(builtCli(), program));
        // The run below asks for English and the expected line is English, so the installed tree
        // needs its own language file.
        QVERIFY(QFile::copy(qEnvironmentVariable("PELAGO_APP_A") + QStringLiteral("/english.lag"),
                            root.filePath(QStringLiteral("usr/share/pelago/english.lag"))));
    }
    const QString home = dir.filePath(QStringLiteral("home"));
    // Opening a file for writing does not create its folder, so the folder must exist before
    // writeSettings.
    QVERIFY(QDir().mkpath(home));
    writeSettings(home, server.baseAddress(), signer.publicKeyBase64());
    const Run run = runCli(
        home, {QStringLiteral("--language"), QStringLiteral("english"), QStringLiteral("update-check")},
        program);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, out);
    const QByteArray line =
        "pelago-cli: This installation is updated by the system's package manager: install "
        "version V3.4.55.0 with it.\n";
    // Comparing with packageLine tests both directions: the line must end stderr when expected and
    // must not when it is not. The next check also rules out the hint turning up elsewhere or in
    // other words.
    QVERIFY2(run.err.endsWith(line) == packageLine, run.err.constData());
    QVERIFY2(run.err.contains("package manager") == packageLine, run.err.constData());
    // The info file names Pelago2, but update-check only reports: no program file is requested,
    // installed or not.
    QCOMPARE(server.requested(), (QStringList{kInfoPath, kInfoPath + QStringLiteral(".sig")}));
}

QTEST_GUILESS_MAIN(TestUpdateCheckCommand)
#include "test_update_check_command.moc"
