/*
 * Checks the files a program keeps in its own folder: the ini settings, the binary state in
 * dororo.d, the self name, firmware images, language files and pictures. Tests that need files
 * build a folder in a temporary directory, call the code and compare the result in memory, on disk
 * or both. AppSettings is what both loaders fill: the stored decimals are part of the binary
 * state, while the ini file decides whether they are shown. The binary tests write and read bytes
 * at the offsets in persisted_layout, so they depend on that layout staying as it is.
 */
#include "common/profile_file.h"
#include "lang/language_table.h"
#include "shell/app_folder.h"
#include "shell/missing_pictures_notice.h"
#include "shell/persisted_state.h"
#include "shell/settings_file.h"
#include "shell/skin_files.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

using namespace pelago;
namespace layout = pelago::persisted_layout;

class ShellFilesTest : public QObject {
    Q_OBJECT

    static QByteArray readAll(const QString& path) {
        // A missing file reads as empty bytes, the same as an empty file.
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static void writeAll(const QString& path, const QByteArray& bytes) {
        QFile f(path);
        // On failure this leaves only the helper; the test that called it carries on with the file
        // unwritten.
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

  private slots:
    void loadSettings_firstRunCreatesFiveDefaults() {
        QTemporaryDir dir;
        const AppFolder folder(dir.path());
        AppSettings s;
        loadSettings(folder, s);
        // The whole text is compared, so the order of the keys and the CRLF line ends are part of
        // what is fixed here. The folder was empty before, so loadSettings itself wrote the file.
        QCOMPARE(QString::fromUtf8(readAll(folder.settingsPath())),
                 QStringLiteral("[CONFIG]\r\nAUTOSTART=1\r\nDIS_THIRD=1\r\nLINKECHO=0\r\n"
                                "[SAVE]\r\nDISPLAYLENGTH=2\r\nAUTODISPLAY=1\r\n"));
        QCOMPARE(s.autoStart, 1);
        QCOMPARE(s.autoCheckNew, 1);
        QCOMPARE(s.softType, 0);
        QCOMPARE(s.shownPressureDecimals(), 2);
    }

    void loadSettings_readsKeysAndDisplayLength_data() {
        QTest::addColumn<QString>("ini");
        QTest::addColumn<int>("storedDecimals");
        QTest::addColumn<int>("expectedDecimals");
        QTest::addColumn<bool>("diagnostic");
        // The ini value acts as a switch on the stored number of decimals: with 0 the stored 4 is
        // shown as 2, with 1 it is shown as 4.
        QTest::newRow("DISPLAYLENGTH 0 forces 2") << "[SAVE]\nDISPLAYLENGTH=0\n" << 4 << 2 << false;
        QTest::newRow("DISPLAYLENGTH 1 keeps stored") << "[SAVE]\nDISPLAYLENGTH=1\n" << 4 << 4 << false;
        // Even with the switch on, a stored value of 6 is not shown but falls back to 2.
        QTest::newRow("stored 6 shows 2") << "[SAVE]\nDISPLAYLENGTH=1\n" << 6 << 2 << false;
        // DISPLAYLENGTH is absent in this row and the next, and the stored 4 is then shown as 2,
        // as if the key were 0.
        QTest::newRow("diagnostic type") << "[CONFIG]\nSOFTTYPE=650\n" << 4 << 2 << true;
        QTest::newRow("not a number keeps default") << "[CONFIG]\nSOFTTYPE=abc\n" << 4 << 2 << false;
    }
    void loadSettings_readsKeysAndDisplayLength() {
        QFETCH(QString, ini);
        QFETCH(int, storedDecimals);
        QFETCH(int, expectedDecimals);
        QFETCH(bool, diagnostic);
        QTemporaryDir dir;
        const AppFolder folder(dir.path());
        writeAll(folder.settingsPath(), ini.toUtf8());
        AppSettings s;
        // The stored decimals have to be set before loading, as they do not come from the ini
        // file. Both get the same number, so one expected column serves temperature and pressure.
        s.temperatureDecimals = s.pressureDecimals = storedDecimals;
        loadSettings(folder, s);
        QCOMPARE(s.shownTemperatureDecimals(), expectedDecimals);
        QCOMPARE(s.shownPressureDecimals(), expectedDecimals);
        QCOMPARE(s.diagnosticMode(), diagnostic);
        QCOMPARE(readAll(folder.settingsPath()), ini.toUtf8()); // an existing file is never rewritten
    }

    void persistedState_roundTripIsByteExact() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("dororo.d"));
        AppSettings s;
        s.windowLeft = 10;
        s.windowTop = -20;
        s.windowHeight = 700;
        s.windowWidth = 1200;
        s.languageName = QStringLiteral("english");
        s.density = 1.0251;
        s.gravity = 9.81;
        s.pressureCorrection = -101.5;
        s.temperatureDecimals = 3;
        s.pressureDecimals = 4;
        s.tableRows = 500;
        s.probeToSeabed = 0.85f;
        // Index 99999 is used for the position and for a pressure, so that values far into the
        // history are covered as well as the first ones.
        s.liveHistory.position = 99999;
        s.liveHistory.temperature[0] = 12.5;
        s.liveHistory.pressure[99999] = 203.25;
        s.liveHistory.third[42] = 35.1;
        s.liveHistory.stamps[7] = QStringLiteral("2026-12-16 07:30:15");
        // The interval is no part of AppSettings and is passed beside it. The 60 is looked for
        // again below as a 32-bit little-endian number.
        QVERIFY(savePersistedState(path, s, 60));
        const QByteArray bytes = readAll(path);
        QCOMPARE(bytes.size(), layout::kFileSize);
        // Text is stored as a length byte followed by its characters: 7, then english. The literal
        // is split because a hex escape takes every hex digit that follows, and the e of english
        // is one.
        QCOMPARE(bytes.mid(layout::kLanguage, 8), QByteArray("\x07"
                                                             "english"));
        QCOMPARE(bytes.mid(layout::kGravity, 5), QByteArray("\x04"
                                                            "9.81"));
        QCOMPARE(qFromLittleEndian<qint32>(bytes.constData() + layout::kSamplingInterval), 60);
        // A negative position shows that the number is stored with its sign.
        QCOMPARE(qFromLittleEndian<qint32>(bytes.constData() + layout::kWindowTop), -20);
        // A stamp takes 21 bytes: the length 0x13, which is 19, then 19 characters and a zero, so
        // stamp 7 starts 147 bytes into the stamps. The size is given because the literal holds a
        // zero byte, at which QByteArray would otherwise stop.
        QCOMPARE(bytes.mid(layout::kStamps + 7 * 21, 21), QByteArray("\x13"
                                                                     "2026-12-16 07:30:15\0",
                                                                     21));

        AppSettings back;
        QVERIFY(loadPersistedState(path, back));
        QCOMPARE(back.languageName, s.languageName);
        QCOMPARE(back.density, s.density);
        QCOMPARE(back.pressureCorrection, s.pressureCorrection);
        QCOMPARE(back.windowTop, -20);
        QCOMPARE(back.tableRows, 500);
        QCOMPARE(back.probeToSeabed, 0.85f);
        QCOMPARE(back.liveHistory.position, 99999);
        QCOMPARE(back.liveHistory.pressure[99999], 203.25);
        QCOMPARE(back.liveHistory.stamps[7], s.liveHistory.stamps[7]);
        // The part readers find the same in bytes of their own.
        AppSettings parts;
        // The head ends where the temperature history begins, and the tail runs from the table
        // rows to the end of the file. Both are decoded into the same settings and checked
        // afterwards, so the second call must not reset what the first one read.
        decodePersistedHead(bytes.first(layout::kTemperatureHistory), parts);
        decodePersistedTail(bytes.sliced(layout::kTableRows), parts);
        QCOMPARE(parts.languageName, s.languageName);
        QCOMPARE(parts.windowTop, -20);
        QCOMPARE(parts.liveHistory.position, 99999);
        QCOMPARE(parts.tableRows, 500);
        QCOMPARE(parts.probeToSeabed, 0.85f);
        // One stamp can be decoded from its own slot, without the rest of the file.
        QCOMPARE(decodePersistedStamp(
                     bytes.sliced(layout::kStamps + 7 * layout::kStampBytes, layout::kStampBytes)),
                 s.liveHistory.stamps[7]);
        // Saved again, the bytes are the same.
        QCOMPARE(encodePersistedState(back, 60), bytes);
    }

    void persistedState_defaultsAndRepairs_data() {
        QTest::addColumn<QByteArray>("gravityText");
        QTest::addColumn<QByteArray>("densityText");
        QTest::addColumn<double>("gravity");
        QTest::addColumn<double>("density");
        // Gravity has two fallbacks: a readable 0 becomes 9.81, while text that is no usable
        // number gives the built-in 9.8. Density has 1.025 for both cases.
        QTest::newRow("gravity 0 becomes 9.81") << QByteArray("0") << QByteArray("1.03") << 9.81 << 1.03;
        QTest::newRow("density 0 becomes 1.025") << QByteArray("9.7") << QByteArray("0") << 9.7 << 1.025;
        QTest::newRow("unreadable text takes default") << QByteArray("abc") << QByteArray("") << 9.8 << 1.025;
        // A comma is accepted as the decimal separator, so 9,79 reads as 9.79.
        QTest::newRow("comma separator") << QByteArray("9,79") << QByteArray("1.02") << 9.79 << 1.02;
        QTest::newRow("negative gravity takes default")
            << QByteArray("-9.8") << QByteArray("1.02") << 9.8 << 1.02;
        // Number parsers commonly accept nan and inf, so a successful conversion alone is not
        // enough to keep the value.
        QTest::newRow("not-a-number takes default") << QByteArray("nan") << QByteArray("inf") << 9.8 << 1.025;
        QTest::newRow("negative density takes default")
            << QByteArray("9.79") << QByteArray("-1.02") << 9.79 << 1.025;
    }
    void persistedState_defaultsAndRepairs() {
        QFETCH(QByteArray, gravityText);
        QFETCH(QByteArray, densityText);
        QFETCH(double, gravity);
        QFETCH(double, density);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("dororo.d"));
        // A valid file is encoded first and only two texts in it are changed, so whatever differs
        // after loading comes from them.
        QByteArray bytes = encodePersistedState(AppSettings{}, 0);
        bytes[layout::kGravity] = char(gravityText.size());
        // As many bytes are replaced as are put in, so the array keeps its size and the later
        // offsets stay right. Characters of a longer old text may remain behind the new one; the
        // length byte set above excludes them.
        bytes.replace(layout::kGravity + 1, gravityText.size(), gravityText);
        bytes[layout::kDensity] = char(densityText.size());
        bytes.replace(layout::kDensity + 1, densityText.size(), densityText);
        writeAll(path, bytes);
        AppSettings s;
        loadPersistedState(path, s);
        QCOMPARE(s.gravity, gravity);
        QCOMPARE(s.density, density);
    }

    // A failed load returns false and leaves the built-in values usable. windowRectLoaded stays
    // false, which lets a caller tell a rectangle that was read from one that was not.
    void persistedState_missingFileKeepsBuiltIns() {
        AppSettings s;
        QVERIFY(!loadPersistedState(QStringLiteral("/nonexistent/dororo.d"), s));
        QCOMPARE(s.gravity, 9.8);
        QCOMPARE(s.density, 1.025);
        QCOMPARE(s.pressureCorrection, -100.0);
        QCOMPARE(s.tableRows, 10000);
        QVERIFY(!s.windowRectLoaded);
    }

    void persistedState_saveKeepsBytesBeyondLayout() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("dororo.d"));
        // The file is four bytes longer than the layout, and its known part is filled with a value
        // that saving has to overwrite.
        writeAll(path, QByteArray(layout::kFileSize, '\x11') + "tail");
        QVERIFY(savePersistedState(path, AppSettings{}, 0));
        const QByteArray bytes = readAll(path);
        // Saving must neither cut the file to the size of the layout nor move the extra bytes:
        // they still come last, and the file is still four bytes longer.
        QCOMPARE(bytes.size(), layout::kFileSize + 4);
        QVERIFY(bytes.endsWith("tail"));
    }

    void windowRectangleRule_data() {
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("top");
        QTest::addColumn<bool>("fits");
        // The screen is 1920 by 1080. A stored corner may lie a little outside it: 24 to the left
        // passes and 30 does not, 25 above the top does not, 49 below the bottom passes, and 50
        // past the right edge does not.
        QTest::newRow("on screen") << 100 << 100 << true;
        QTest::newRow("left -24") << -24 << 0 << true;
        QTest::newRow("left -30") << -30 << 0 << false;
        QTest::newRow("top -25") << 0 << -25 << false;
        QTest::newRow("just below bottom") << 0 << 1080 + 49 << true;
        QTest::newRow("far right") << 1920 + 50 << 0 << false;
    }
    void windowRectangleRule() {
        QFETCH(int, left);
        QFETCH(int, top);
        QFETCH(bool, fits);
        QCOMPARE(storedRectangleFits(left, top, QSize(1920, 1080)), fits);
    }

    void selfName_writtenUnlessUpdaterRun() {
        QTemporaryDir dir;
        const AppFolder folder(dir.path());
        writeSelfName(folder, QStringLiteral("Pelago2"));
        // Read back through the profile reader, so the section and key names are checked along
        // with the value.
        QCOMPARE(readProfileString(folder.selfNamePath(), QStringLiteral("SELF"), QStringLiteral("NAME")),
                 QStringLiteral("Pelago2"));
        // The name counts with or without .exe, but its case matters: a capital U makes it an
        // ordinary run.
        QVERIFY(isUpdaterRun(QStringLiteral("updtrun")));
        QVERIFY(isUpdaterRun(QStringLiteral("updtrun.exe")));
        QVERIFY(!isUpdaterRun(QStringLiteral("Updtrun.exe")));
        QVERIFY(!isUpdaterRun(QStringLiteral("Pelago2")));
    }

    void folder_createsFoldersDeletesImagesListsLanguages() {
        QTemporaryDir dir;
        const AppFolder folder(dir.path());
        folder.ensureFolders();
        QVERIFY(QFileInfo(folder.rawFolder()).isDir());
        QVERIFY(QFileInfo(folder.exportFolder()).isDir());
        // The names cover the edges of both rules: a second dot before the ending, a file that
        // neither rule may touch, and .lag with nothing in front of the dot.
        for (const char* name : {"fw1.obt", "fw2.OBT.obt", "keep.bin", "chinese.lag", "de.v2.lag", ".lag"})
            writeAll(folder.file(QString::fromLatin1(name)), "x");
        folder.deleteFirmwareImages();
        QVERIFY(!QFile::exists(folder.file(QStringLiteral("fw1.obt"))));
        QVERIFY(!QFile::exists(folder.file(QStringLiteral("fw2.OBT.obt"))));
        QVERIFY(QFile::exists(folder.file(QStringLiteral("keep.bin"))));
        // The name ends at the first dot, so de.v2.lag gives de. The file .lag would give an empty
        // name and is left out.
        QCOMPARE(folder.languageNames(), (QStringList{QStringLiteral("chinese"), QStringLiteral("de")}));
    }

    void skinFiles_reportsFirstMissing() {
        QTemporaryDir dir;
        const AppFolder folder(dir.path());
        for (const QString& name : skinFileNames())
            writeAll(folder.file(name), "png");
        // An empty string means that nothing is missing.
        QCOMPARE(firstMissingSkinFile(folder), QString());
        // The ending sdv is how the list itself spells this name. Under another spelling the
        // removal would have no effect and nothing would be reported.
        QFile::remove(folder.file(QStringLiteral("bat2.sdv")));
        QCOMPARE(firstMissingSkinFile(folder), QStringLiteral("bat2.sdv"));
    }

    // The box names every missing picture and has a caption whatever the language file says.
    void missingPictures_noticeNamesEachFile_data() {
        QTest::addColumn<QByteArray>("languageFile"); // empty: none
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("firstLine");
        // The built-in text has to appear whenever the language file supplies none, since the box
        // is needed even when files are missing.
        const QString builtInText = QStringLiteral("程序文件缺失或已损坏，请重新安装本软件。");
        QTest::newRow("no language file") << QByteArray() << QStringLiteral("系统错误") << builtInText;
        QTest::newRow("english") << QByteArray("[SYSTEMINFORMATION]\r\nsystemfileerror=Files missing\r\n"
                                               "systemerrorinfo=System Error\r\n")
                                 << "System Error"
                                 << "Files missing";
        // A key that is present but empty, or holds only a space, counts as no text. Otherwise the
        // box would have a blank caption.
        QTest::newRow("blank texts")
            << QByteArray("[SYSTEMINFORMATION]\r\nsystemfileerror=\r\nsystemerrorinfo= \r\n")
            << QStringLiteral("系统错误") << builtInText;
    }
    void missingPictures_noticeNamesEachFile() {
        QFETCH(QByteArray, languageFile);
        QFETCH(QString, caption);
        QFETCH(QString, firstLine);
        QTemporaryDir dir;
        const AppFolder folder(dir.path());
        // With every picture in place first, the two removed next are exactly the ones the notice
        // has to name.
        for (const QString& name : skinFileNames())
            writeAll(folder.file(name), "png");
        QFile::remove(folder.file(QStringLiteral("Syscact.svd")));
        QFile::remove(folder.file(QStringLiteral("menupg.svd")));
        // Left unloaded in the first row, the table has no texts at all, which is the case of a
        // missing language file.
        LanguageTable language;
        if (!languageFile.isEmpty()) {
            writeAll(folder.file(QStringLiteral("x.lag")), languageFile);
            QVERIFY(language.load(folder.file(QStringLiteral("x.lag"))));
        }

        const MissingPicturesNotice notice =
            missingPicturesNotice(language, dir.path(), missingSkinFiles(folder));

        QCOMPARE(notice.caption, caption);
        // The text is the message, the folder with a colon, then one indented line for each
        // missing picture, with no line break at the end.
        QCOMPARE(notice.text,
                 firstLine + u'\n' + dir.path() + QStringLiteral(":\n  Syscact.svd\n  menupg.svd"));
    }
};

// Only files and texts are checked, and the notice is compared as data without opening a window,
// so the main without a GUI is enough.
QTEST_GUILESS_MAIN(ShellFilesTest)
#include "test_shell_files.moc"
