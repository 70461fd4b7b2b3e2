/*
 * Checks how the text describing an update is read and how its version is weighed against the
 * running one. isLaterVersion compares two version strings; UpdateInfo::parse turns the text into
 * a version, a note and a numbered file list. The tests share no state and need no files or
 * network: literal texts go in and the results are compared, mostly through row tables.
 */
#include "update/update_info.h"
#include "update/update_version.h"

#include <QtTest>

using namespace pelago::update;

class TestUpdateInfo : public QObject {
    Q_OBJECT
  private slots:
    void laterVersion_data();
    void laterVersion();
    void version_data();
    void version();
    void note();
    void files_data();
    void files();
};

void TestUpdateInfo::laterVersion_data() {
    QTest::addColumn<QString>("candidate");
    QTest::addColumn<QString>("running");
    QTest::addColumn<bool>("later");
    QTest::newRow("same version") << "V3.4.54.1"
                                  << "V3.4.54.1" << false;
    QTest::newRow("last number higher") << "V3.4.54.2"
                                        << "V3.4.54.1" << true;
    // Parts are compared as numbers: 10 is above 9, though as text "10" sorts before "9".
    QTest::newRow("two digits beat one") << "1.3.10.0"
                                         << "1.3.9.0" << true;
    QTest::newRow("one digit loses to two") << "1.3.9.0"
                                            << "1.3.10.0" << false;
    // The third number decides, 6 against 54: older, though as text "6" sorts after "54".
    QTest::newRow("older, not a downgrade offer") << "V3.4.6.0"
                                                  << "V3.4.54.1" << false;
    QTest::newRow("major number wins") << "V4.0.0.0"
                                       << "V3.9.99.9" << true;
    QTest::newRow("missing number counts as 0") << "V3.4.54"
                                                << "V3.4.54.0" << false;
    // Read against V3.4.54.0.0, the fifth number decides: 1 beats 0.
    QTest::newRow("extra number") << "V3.4.54.0.1"
                                  << "V3.4.54" << true;
    QTest::newRow("without V") << "3.4.55.0"
                               << "V3.4.54.1" << true;
    QTest::newRow("empty") << ""
                           << "V3.4.54.1" << false;
    QTest::newRow("not a number") << "V3.4.5x.0"
                                  << "V3.4.54.1" << false;
    // Skipping the empty part would leave 3.55.0, which is later than 3.4, so it must not be
    // skipped.
    QTest::newRow("empty part") << "V3..55.0"
                                << "V3.4.54.1" << false;
}

void TestUpdateInfo::laterVersion() {
    QFETCH(QString, candidate);
    QFETCH(QString, running);
    QFETCH(bool, later);
    QCOMPARE(isLaterVersion(candidate, running), later);
}

void TestUpdateInfo::version_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("hasVersion");
    QTest::addColumn<QString>("version");
    QTest::newRow("blanks around") << "softversion = V3.4.55.0\r" << true << "V3.4.55.0";
    QTest::newRow("no blanks, read whole") << "softversion=V3.4.55.0\r" << true << "V3.4.55.0";
    QTest::newRow("upper-cased") << "x\rsoftversion =v3.4.55.0 \r\n" << true << "V3.4.55.0";
    QTest::newRow("line feed only") << "softversion = V3.4.55.0\nnote = x\n" << true << "V3.4.55.0";
    // The key is found but its value reads empty; hasVersion tells this apart from the next row.
    // isLaterVersion gives false for an empty candidate, so a text cut off here does not count as
    // a later version.
    QTest::newRow("no line end reads empty") << "softversion = V3.4.55.0" << true << "";
    QTest::newRow("no version") << "note = hello\r" << false << "";
}

void TestUpdateInfo::version() {
    QFETCH(QString, text);
    QFETCH(bool, hasVersion);
    QFETCH(QString, version);
    const UpdateInfo info = UpdateInfo::parse(text);
    QCOMPARE(info.hasVersion, hasVersion);
    QCOMPARE(info.version, version);
}

void TestUpdateInfo::note() {
    const UpdateInfo info =
        UpdateInfo::parse(QStringLiteral("softversion = V3.4.55.0\rnote = Faster download\r"));
    QVERIFY(info.hasNote);
    QCOMPARE(info.note, QStringLiteral("Faster download"));
    // softversion is read without blanks around its equals sign, but note=x gives no note.
    QVERIFY(!UpdateInfo::parse(QStringLiteral("softversion = V1\rnote=x\r")).hasNote);
}

// english.lag is accepted as entry 02 in the first row but refused as entry 00 in the last, where
// a program must stand. Entries that pass keep their own numbers.
void TestUpdateInfo::files_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("entries"); // "NN:name"
    QTest::newRow("00 and 02, 01 absent")
        << "newfile00 = Pelago2\rnewfile02=english.lag\r" << QStringList{"0:Pelago2", "2:english.lag"};
    QTest::newRow("entry order, not text order")
        << "newfile20 = bat1.sdv\rnewfile03 = Seastat\r" << QStringList{"3:Seastat", "20:bat1.sdv"};
    // The row above still accepts 20, so the range ends there.
    QTest::newRow("21 is not an entry") << "newfile21 = Seastat\r" << QStringList{};
    // Entry 5 survives, so a bad name drops only its own entry and not the whole list.
    QTest::newRow("folders and drives left out")
        << "newfile00 = ../Pelago2\rnewfile01 = sub/a.lag\rnewfile02 = C:a.lag\rnewfile03 = ..\r"
           "newfile04 = b\\c.lag\rnewfile05 = ok.lag\r"
        << QStringList{"5:ok.lag"};
    QTest::newRow("empty name left out") << "newfile00 =\rnewfile01 = Seastat\r" << QStringList{"1:Seastat"};
    // Only the programs, language files and pictures; the new main program must be a program.
    QTest::newRow("settings, state, folders and data refused")
        << "newfile00 = english.lag\rnewfile01 = Dororo.ini\rnewfile02 = dororo.d\rnewfile03 = bakhyr\r"
           "newfile04 = H_recoder\rnewfile05 = selfname.ini\rnewfile06 = 20260101.hyr\rnewfile07 = .lag\r"
           "newfile08 = Syscacq.svd\rnewfile09 = mainico.png\rnewfile10 = pelago-cli\r"
        << QStringList{"8:Syscacq.svd", "9:mainico.png", "10:pelago-cli"};
}

void TestUpdateInfo::files() {
    QFETCH(QString, text);
    QFETCH(QStringList, entries);
    QStringList got;
    // files is a data member, so the loop's reference keeps the temporary UpdateInfo alive; a
    // getter returning a reference would not.
    for (const NewFile& file : UpdateInfo::parse(text).files)
        got << QStringLiteral("%1:%2").arg(file.number).arg(file.name);
    QCOMPARE(got, entries);
}

QTEST_GUILESS_MAIN(TestUpdateInfo)
#include "test_update_info.moc"
