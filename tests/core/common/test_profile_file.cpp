/*
 * Pins the reading and writing rules of an INI-style profile, first on a ProfileDocument in memory
 * and then through the helpers that take a file path. Text goes in through fromText(), is looked
 * up by section and key, and after writeString() comes out of toText(). The path helpers work in a
 * temporary folder, one of them on a file whose text is GB18030. Lookups fall back to the caller's
 * default, which lets the tests tell a missing key from an empty one.
 */
#include "common/profile_file.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace pelago;

class ProfileFileTest : public QObject {
    Q_OBJECT
  private slots:
    void read_followsPrivateProfileRules_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "[A]\nk=v\n"
                               << "A"
                               << "k"
                               << "v";
        QTest::newRow("names ignore case") << "[config]\nAutoStart=0\n"
                                           << "CONFIG"
                                           << "AUTOSTART"
                                           << "0";
        QTest::newRow("first match wins") << "[A]\nk=1\nk=2\n[a]\nk=3\n"
                                          << "A"
                                          << "k"
                                          << "1";
        // The search stops at the first [A] even though k is missing there; the later [a] counts
        // as the same name and is not merged in.
        QTest::newRow("second section of same name ignored") << "[A]\nx=1\n[a]\nk=3\n"
                                                             << "A"
                                                             << "k"
                                                             << "<none>";
        // Blanks go from around the section name inside its brackets, the key and the value, while
        // the blank inside the value stays.
        QTest::newRow("blanks trimmed") << "  [ A ]  \n  k  =  v w  \n"
                                        << "A"
                                        << "k"
                                        << "v w";
        // The quotes go but the blanks inside them stay, so a value can begin or end with blanks
        // that would be trimmed without quotes.
        QTest::newRow("double quotes dropped") << "[A]\nk=\"  v \"\n"
                                               << "A"
                                               << "k"
                                               << "  v ";
        QTest::newRow("single quotes dropped") << "[A]\nk='v'\n"
                                               << "A"
                                               << "k"
                                               << "v";
        QTest::newRow("unmatched quote kept") << "[A]\nk=\"v\n"
                                              << "A"
                                              << "k"
                                              << "\"v";
        QTest::newRow("empty value is not missing") << "[A]\nk=\n"
                                                    << "A"
                                                    << "k"
                                                    << "";
        QTest::newRow("key in other section") << "[B]\nk=v\n"
                                              << "A"
                                              << "k"
                                              << "<none>";
        QTest::newRow("CR LF lines") << "[A]\r\nk=v\r\n"
                                     << "A"
                                     << "k"
                                     << "v";
        QTest::newRow("commented line skipped") << "[A]\n;k=1\nk=2\n"
                                                << "A"
                                                << "k"
                                                << "2";
        QTest::newRow("line before any section") << "k=1\n[A]\n"
                                                 << "A"
                                                 << "k"
                                                 << "<none>";
        QTest::newRow("value with equals") << "[A]\nk=a=b\n"
                                           << "A"
                                           << "k"
                                           << "a=b";
    }
    void read_followsPrivateProfileRules() {
        QFETCH(QString, text);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        const ProfileDocument document = ProfileDocument::fromText(text);
        QCOMPARE(document.readString(section, key, QStringLiteral("<none>")), expected);
        // The one-pass reading finds the same.
        QCOMPARE(document.values().value(section, key).value_or(QStringLiteral("<none>")), expected);
    }
    void read_cutsValuesTo2047Characters() {
        const QString doc = QStringLiteral("[A]\nk=") + QString(3000, u'x');
        QCOMPARE(ProfileDocument::fromText(doc).readString(QStringLiteral("A"), QStringLiteral("k")).size(),
                 2047);
    }
    void readInt_takesLeadingIntegerElseDefault_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("expected");
        QTest::newRow("number") << "601" << 601;
        QTest::newRow("negative") << "-5" << -5;
        QTest::newRow("trailing text") << "12abc" << 12;
        QTest::newRow("not a number") << "abc" << 77;
        QTest::newRow("empty") << "" << 77;
    }
    void readInt_takesLeadingIntegerElseDefault() {
        QFETCH(QString, value);
        QFETCH(int, expected);
        const auto doc = ProfileDocument::fromText(QStringLiteral("[S]\nk=") + value);
        QCOMPARE(doc.readInt(QStringLiteral("S"), QStringLiteral("k"), 77), expected);
        QCOMPARE(doc.readInt(QStringLiteral("S"), QStringLiteral("missing"), 77), 77);
    }
    void write_changesOnlyItsLineAndKeepsTheRest() {
        auto doc = ProfileDocument::fromText(QStringLiteral("; comment\n[A]\nk=1\nother=x\n\n[B]\nz=9\n"));
        // The section is found as [A] and its header line stays as it was, but the rewritten key
        // takes the caller's spelling, so k=1 becomes K=2.
        doc.writeString(QStringLiteral("a"), QStringLiteral("K"), QStringLiteral("2"));
        // A new key goes after the last filled line of its section, ahead of the blank line that
        // parts it from [B].
        doc.writeString(QStringLiteral("A"), QStringLiteral("new"), QStringLiteral("3"));
        // A section that does not exist is added at the end together with its key. Line ends come
        // out as CR LF although the input had plain LF.
        doc.writeString(QStringLiteral("C"), QStringLiteral("c"), QStringLiteral("4"));
        QCOMPARE(doc.toText(),
                 QStringLiteral("; comment\r\n[A]\r\nK=2\r\nother=x\r\nnew=3\r\n\r\n[B]\r\nz=9\r\n"
                                "[C]\r\nc=4\r\n"));
    }
    void fileHelpers_roundTripThroughDisk() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("x.ini"));
        // The file does not exist yet, which counts as a missing key and gives the default.
        QCOMPARE(readProfileString(path, QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("d")),
                 QStringLiteral("d"));
        QVERIFY(writeProfileString(path, QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("中文")));
        // The second write must keep the first key, which is read back afterwards.
        QVERIFY(writeProfileString(path, QStringLiteral("A"), QStringLiteral("n"), QStringLiteral("5")));
        QCOMPARE(readProfileString(path, QStringLiteral("a"), QStringLiteral("K")), QStringLiteral("中文"));
        QCOMPARE(readProfileInt(path, QStringLiteral("A"), QStringLiteral("n"), 0), 5);
    }
    void load_readsLegacyGb18030File() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("old.lag"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[MAIN]\r\nbtn_down=" + QByteArray::fromHex("CAFDBEDDCFC2D4D8") + "\r\n"); // GBK "数据下载"
        // Closing flushes QFile's buffer; read by its path before that, the file could still be
        // empty.
        f.close();
        QCOMPARE(readProfileString(path, QStringLiteral("MAIN"), QStringLiteral("btn_down")),
                 QStringLiteral("数据下载"));
    }
};

QTEST_GUILESS_MAIN(ProfileFileTest)
#include "test_profile_file.moc"
