/*
 * Checks the table of interface texts from its built-in entries up to the language files shipped
 * with the program. The first tests pin the key table itself: counts, order, uniqueness, lookup
 * and default texts. The load tests write small .lag files into a temporary folder, read them into
 * a LanguageTable and compare the texts and warnings that come out. The resolve tests turn a
 * stored language name into the one to use for a folder, and the last group runs both shipped
 * files through the same loader. The tests share no table or folder, so none depends on another
 * having run first.
 */
#include "lang/language_keys.h"
#include "lang/language_table.h"
#include "shell/app_folder.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

using namespace pelago;

namespace {

// The section is part of the name because the same key can stand in two sections: btn_cancle is in
// both BUTTON and SYSTEMSET. Case is kept here; a caller that wants names compared without case
// lowers the result itself.
QString keyName(const LanguageKey& entry) {
    return QString(entry.section) + u'/' + QString(entry.key);
}

// A failed QVERIFY returns from this helper only: the test is marked as failed, but its caller
// runs on. The file is closed when the QFile goes out of scope, so the bytes are written out
// before the caller loads the path.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// The result of load is not checked, so a load that fails shows up as a built-in text where the
// file's was expected. The folder and its file are removed on return.
QString loadedWith(const QByteArray& content, const QString& section, const QString& key) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("test.lag"));
    writeFile(path, content);
    LanguageTable table;
    table.load(path);
    return table.text(section, key);
}

} // namespace

// Qt Test runs each private slot as a test and pairs it with the slot of the same name ending in
// _data, which supplies its rows. Renaming one of a pair means renaming the other.
class TestLanguageTable : public QObject {
    Q_OBJECT

  private slots:
    void keyTable_countsPerSection_data();
    void keyTable_countsPerSection();
    void keyTable_sectionsInReadingOrderWithoutDuplicates();
    void keyTable_defaults_data();
    void keyTable_defaults();

    void load_onlyDownloadKey_othersKeepTheirDefaults();
    void load_fileTexts_data();
    void load_fileTexts();
    void load_explicitDefaultOnlyWhenKeyMissing();
    void load_missingFile_givesAllDefaultsAndForgetsEarlierFile();
    void load_legacyGb18030File();
    void load_damagedKeyFallsBackAlone_data();
    void load_damagedKeyFallsBackAlone();
    void load_unreadableFile_warningNamesIt();

    void resolve_data();
    void resolve();
    void resolve_everyListedNameFindsItsFile();

    void shippedFiles_defineEveryKeyAndNothingElse_data() { shippedFiles(); }
    void shippedFiles_defineEveryKeyAndNothingElse();
    void shippedFiles_textsTheCodeDependsOn_data() { shippedFiles(); }
    void shippedFiles_textsTheCodeDependsOn();

  private:
    // Kept out of the slots so that Qt Test does not run it as a test of its own. Two _data slots
    // call it.
    static void shippedFiles();
};

// Adding or removing a key changes its section's row here and the total in the reading order test.
// The rows add up to 310; the other 6 of the 316 belong to WATER, which is held by the total
// alone.
void TestLanguageTable::keyTable_countsPerSection_data() {
    QTest::addColumn<QString>("section");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");
    QTest::newRow("MAIN") << "MAIN" << 64 << 0;
    QTest::newRow("TASK") << "TASK" << 19 << 0;
    QTest::newRow("COMLINK") << "COMLINK" << 8 << 0;
    QTest::newRow("SYSTEMINFORMATION")
        << "SYSTEMINFORMATION" << 90 << 0; // with the task write's two and the refused port
    QTest::newRow("GRID") << "GRID" << 7 << 0;
    QTest::newRow("BIT") << "BIT" << 4 << 0;
    QTest::newRow("BUTTON") << "BUTTON" << 2 << 0;
    QTest::newRow("SUB") << "SUB" << 31 << 1; // sub_format_wait belongs to the second list
    QTest::newRow("ITEM") << "ITEM" << 8 << 0;
    QTest::newRow("KV520") << "KV520" << 4 << 9; // with the format question's list of files
    QTest::newRow("MENU") << "MENU" << 11 << 0;
    QTest::newRow("UPDATE") << "UPDATE" << 17 << 0; // with the check's four verdicts and the package manager
    QTest::newRow("SYSTEMSET") << "SYSTEMSET" << 0 << 16; // with the wave interval's caption
    QTest::newRow("OVERVIEW") << "OVERVIEW" << 3 << 0;
    QTest::newRow("TIDES") << "TIDES" << 9 << 0;
    QTest::newRow("WAVECHART") << "WAVECHART" << 7 << 0;
}

void TestLanguageTable::keyTable_countsPerSection() {
    QFETCH(QString, section);
    QFETCH(int, first);
    QFETCH(int, second);
    // The conditional in the loop yields one of these two variables itself, not a copy, so a
    // single increment serves both lists.
    int firstCount = 0, secondCount = 0;
    for (const LanguageKey& entry : languageKeys()) {
        if (entry.section != section) continue;
        (entry.list == KeyList::First ? firstCount : secondCount)++;
    }
    QCOMPARE(firstCount, first);
    QCOMPARE(secondCount, second);
}

void TestLanguageTable::keyTable_sectionsInReadingOrderWithoutDuplicates() {
    const QStringList expectedOrder = {
        "MAIN",  "TASK", "COMLINK", "SYSTEMINFORMATION", "GRID",  "BIT",      "BUTTON", "SUB",      "ITEM",
        "KV520", "MENU", "UPDATE",  "SYSTEMSET",         "WATER", "OVERVIEW", "TIDES",  "WAVECHART"};
    QStringList order;
    QSet<QString> names;
    for (const LanguageKey& entry : languageKeys()) {
        // A section is noted only where it differs from the one before. A section split into two
        // runs would therefore appear twice in the order and fail the comparison after the loop.
        if (order.isEmpty() || order.back() != entry.section) order << QString(entry.section);
        // Lowered because lookup ignores case: two keys that differ only in case would be one key
        // to the program.
        const QString name = keyName(entry).toLower();
        QVERIFY2(!names.contains(name), qPrintable(name));
        names.insert(name);
        // Asks with the case changed on both parts and compares addresses, not contents. Lookup
        // must return the very entry of the table, so a copy or another entry with equal texts
        // would fail.
        QCOMPARE(findLanguageKey(QString(entry.section).toLower(), QString(entry.key).toUpper()), &entry);
    }
    QCOMPARE(order, expectedOrder); // each section is one contiguous run
    // 257 read by the first builds; the format question, the update verdicts and the wave interval add 6,
    // the line lent and the interrupted download 2, the task checks 4, the refusal texts 20; the
    // overview, tides and wave chart windows 19; the refused port 1; the package manager's update 1; the
    // barometric series and clock offset rows 6.
    QCOMPARE(languageKeys().size(), std::size_t(316));
    // The two ends are pinned as well, since the order check above sees sections but not the keys
    // inside them.
    QCOMPARE(languageKeys().front().key, QLatin1StringView("main_name"));
    QCOMPARE(languageKeys().back().key, QLatin1StringView("save"));
}

void TestLanguageTable::keyTable_defaults_data() {
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");
    QTest::newRow("main_name") << "MAIN"
                               << "main_name"
                               << "MR60 Instrument Configuration Software";
    QTest::newRow("page button") << "MAIN"
                                 << "btn_set"
                                 << "Data Set";
    QTest::newRow("sensor_depth") << "MAIN"
                                  << "sensor_depth" << QStringLiteral("海底距离:");
    QTest::newRow("machine_name") << "MAIN"
                                  << "machine_name"
                                  << "KV520P";
    // A known key may have an empty built-in text, so an empty result alone does not tell it from
    // the unknown key in the last row.
    QTest::newRow("empty caption") << "MAIN"
                                   << "cpt_machine_sn"
                                   << "";
    QTest::newRow("task_channel1") << "TASK"
                                   << "task_channel1"
                                   << "1";
    QTest::newRow("task_channel2") << "TASK"
                                   << "task_channel2"
                                   << "2";
    QTest::newRow("item_items8") << "ITEM"
                                 << "item_items8"
                                 << "8";
    QTest::newRow("menu_setsys") << "MENU"
                                 << "menu_setsys"
                                 << "SET";
    QTest::newRow("menu_GetAll any case") << "menu"
                                          << "MENU_GETALL"
                                          << "GetAll";
    QTest::newRow("menu_wave_erase") << "MENU"
                                     << "menu_wave_erase"
                                     << "clear wave";
    QTest::newRow("sub_format_wait") << "SUB"
                                     << "sub_format_wait"
                                     << "Formating...";
    // The blanks at the end belong to the text; trimming the built-in texts would break this row.
    QTest::newRow("fwm7 keeps its blanks")
        << "SYSTEMINFORMATION"
        << "info_check_fwm7" << QStringLiteral("找到更新的版本固件,确定需要更新吗？     ");
    QTest::newRow("fwma") << "SYSTEMINFORMATION"
                          << "info_check_fwma" << QStringLiteral("超时.");
    // The same key has another default in BUTTON, as the next row shows, so a lookup by key alone
    // would get one of the two wrong.
    QTest::newRow("dialog cancel") << "SYSTEMSET"
                                   << "btn_cancle"
                                   << "Cancel";
    QTest::newRow("progress cancel") << "BUTTON"
                                     << "btn_cancle"
                                     << "";
    QTest::newRow("unknown key") << "MAIN"
                                 << "no_such_key"
                                 << "";
}

void TestLanguageTable::keyTable_defaults() {
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    QCOMPARE(defaultLanguageText(section, key), expected);
    // A table that has loaded nothing must give the same texts as the free function.
    QCOMPARE(LanguageTable().text(section, key), expected);
}

void TestLanguageTable::load_onlyDownloadKey_othersKeepTheirDefaults() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("english.lag"));
    writeFile(path, "[MAIN]\r\nbtn_down=Download\r\n");
    LanguageTable table;
    QVERIFY(table.load(path));
    QCOMPARE(table.text("MAIN", "btn_down"), QStringLiteral("Download"));
    // Goes through the whole key table, so a loader that blanks or shifts the texts of absent keys
    // is caught whichever key it hits.
    for (const LanguageKey& entry : languageKeys()) {
        if (entry.section == QLatin1StringView("MAIN") && entry.key == QLatin1StringView("btn_down"))
            continue;
        QCOMPARE(table.text(QString(entry.section), QString(entry.key)), entry.defaultText);
    }
    QCOMPARE(table.text("MAIN", "cpt_machine_sn"), QString());
    QCOMPARE(table.text("MAIN", "main_name"), QStringLiteral("MR60 Instrument Configuration Software"));
    QCOMPARE(table.text("MENU", "menu_setsys"), QStringLiteral("SET"));
}

void TestLanguageTable::load_fileTexts_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");
    // A key present with nothing after the equals sign counts as a text. Only an absent key falls
    // back to its default, as the next row shows with the same content.
    QTest::newRow("empty value beats default") << QByteArray("[MAIN]\nmain_name=\n") << "MAIN"
                                               << "main_name"
                                               << "";
    QTest::newRow("missing key gives default") << QByteArray("[MAIN]\nmain_name=\n") << "MAIN"
                                               << "machine_name"
                                               << "KV520P";
    QTest::newRow("names any case") << QByteArray("[menu]\r\nMENU_SETSYS=Setup\r\n") << "MENU"
                                    << "menu_setsys"
                                    << "Setup";
    QTest::newRow("first of two wins") << QByteArray("[BIT]\nday=d\nday=x\n") << "BIT"
                                       << "day"
                                       << "d";
    QTest::newRow("quotes dropped") << QByteArray("[BIT]\nhour=\"h\"\n") << "BIT"
                                    << "hour"
                                    << "h";
    // The key stands under MAIN, so BIT must not pick it up and gives its own default, which is
    // empty.
    QTest::newRow("key of another section") << QByteArray("[MAIN]\nday=d\n") << "BIT"
                                            << "day"
                                            << "";
    QTest::newRow("utf-8 with bom") << QByteArray("\xEF\xBB\xBF[BIT]\nday=\xE5\xA4\xA9\n") << "BIT"
                                    << "day" << QStringLiteral("天");
    // Texts of this key are limited to 100 characters: 150 go in and 100 come out. The next row
    // sends the same length through another section, where all 150 stay.
    QTest::newRow("connection text cut to 100") << "[COMLINK]\ncom_link_ok=" + QByteArray(150, 'c') + "\n"
                                                << "COMLINK"
                                                << "com_link_ok" << QString(100, u'c');
    QTest::newRow("other texts kept whole")
        << "[SYSTEMINFORMATION]\ninfo_lookfile=" + QByteArray(150, 'c') + "\n"
        << "SYSTEMINFORMATION"
        << "info_lookfile" << QString(150, u'c');
}

void TestLanguageTable::load_fileTexts() {
    QFETCH(QByteArray, content);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    QCOMPARE(loadedWith(content, section, key), expected);
}

void TestLanguageTable::load_explicitDefaultOnlyWhenKeyMissing() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("x.lag"));
    writeFile(path, "[SYSTEMSET]\r\nbtn_ok=\r\n[MAIN]\r\nnot_a_key=text\r\n");
    LanguageTable table;
    table.load(path);
    // The key is in the file with an empty value, so neither the caller's "OK" nor the built-in
    // text takes its place.
    QCOMPARE(table.text("SYSTEMSET", "btn_ok", "OK"), QString());
    QVERIFY(table.hasFileText("SYSTEMSET", "btn_ok"));
    // The built-in text of this key is "Cancel", yet the caller's default comes back. The order is
    // file text, then the caller's default, then the built-in text when no default is passed.
    QCOMPARE(table.text("SYSTEMSET", "btn_cancle", "fallback"), QStringLiteral("fallback"));
    QVERIFY(!table.hasFileText("SYSTEMSET", "btn_cancle"));
    // Only the keys the program knows are taken from a file.
    QCOMPARE(table.text("MAIN", "not_a_key", "d"), QStringLiteral("d"));
}

void TestLanguageTable::load_missingFile_givesAllDefaultsAndForgetsEarlierFile() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("english.lag"));
    // The empty machine_name matters: its built-in text is KV520P, so the sweep below also proves
    // that an empty text from the earlier file is forgotten.
    writeFile(path, "[MAIN]\r\nbtn_down=Download\r\nmachine_name=\r\n");
    LanguageTable table;
    QVERIFY(table.load(path));
    QCOMPARE(table.text("MAIN", "btn_down"), QStringLiteral("Download"));

    // A failed load returns false and still replaces what was there. Keeping the earlier texts
    // would leave the old language showing under the new name.
    QVERIFY(!table.load(dir.filePath(QStringLiteral("chinese.lag"))));
    for (const LanguageKey& entry : languageKeys())
        QCOMPARE(table.text(QString(entry.section), QString(entry.key)), entry.defaultText);

    // Loaded again so that clear has something to drop; after the failed load the table already
    // held only defaults.
    QVERIFY(table.load(path));
    table.clear();
    QCOMPARE(table.text("MAIN", "btn_down"), QStringLiteral("Data Read"));
}

void TestLanguageTable::load_legacyGb18030File() {
    QStringEncoder toGb18030("GB18030");
    // Whether Qt can encode GB18030 depends on how it was built, so the test stops here if it
    // cannot.
    QVERIFY(toGb18030.isValid());
    // The file carries no mark of its encoding. Its bytes are not valid UTF-8: the first character
    // becomes CA FD, and FD cannot follow CA there. The loader has to recognise the older encoding
    // from that.
    const QByteArray legacy = toGb18030.encode(QStringLiteral("[MAIN]\r\nbtn_down=数据下载\r\n"));
    QCOMPARE(loadedWith(legacy, "MAIN", "btn_down"), QStringLiteral("数据下载"));
}

// One damaged line costs its own key only: that key shows its built-in text, the rest the file's.
void TestLanguageTable::load_damagedKeyFallsBackAlone_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");
    QTest::newRow("byte that is no text") << QByteArray("[SUB]\nsub_yes=\xFF\xFE\n") << "SUB"
                                          << "sub_yes" << QStringLiteral("是");
    // A hex escape takes in every hex digit that follows it, so the letter after \x01 must not be
    // 0 to 9 or a to f. The "o" here and the "u" in a later row end the escape.
    QTest::newRow("control character") << QByteArray("[SUB]\nsub_no=N\x01o\n") << "SUB"
                                       << "sub_no" << QStringLiteral("否");
    // The three bytes are U+202E, which makes what follows display backwards: P025VK would appear
    // on screen as KV520P. The result must be the real built-in text, not one that merely looks
    // like it.
    QTest::newRow("right-to-left override")
        << QByteArray("[MAIN]\nmachine_name=\xE2\x80\xAEP025VK\n") << "MAIN"
        << "machine_name"
        << "KV520P";
    // With an empty built-in text, falling back would leave the caption blank, so the control
    // character is dropped and the rest is kept.
    QTest::newRow("no built-in text: the readable rest")
        << QByteArray("[MAIN]\ncpt_rom_type=Circ\x01ular use:\n") << "MAIN"
        << "cpt_rom_type"
        << "Circular use:";
    QTest::newRow("work state") << QByteArray("[SUB]\nsub_now_work_rec=\xFF\xFE\n") << "SUB"
                                << "sub_now_work_rec" << QStringLiteral("正在记录");
    // The built-in text has %1 where a name is filled in. A file text without it would lose that
    // name, so it counts as damaged although every character is readable.
    QTest::newRow("placeholder lost")
        << QByteArray("[SYSTEMINFORMATION]\ninfo_sig_missing=no signature\n") << "SYSTEMINFORMATION"
        << "info_sig_missing" << QStringLiteral("%1 没有签名文件 %1.sig，不予使用.");
    // One %1 is enough even though the built-in text has two: the placeholder must be present, not
    // equally often.
    QTest::newRow("placeholder kept")
        << QByteArray("[SYSTEMINFORMATION]\ninfo_sig_missing=%1: no .sig\n") << "SYSTEMINFORMATION"
        << "info_sig_missing"
        << "%1: no .sig";
}

void TestLanguageTable::load_damagedKeyFallsBackAlone() {
    QFETCH(QByteArray, line);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("english.lag"));
    // A sound UTF-8 key beside the damaged one keeps its text.
    writeFile(path, "[BIT]\nday=\xE5\xA4\xA9\n" + line);
    LanguageTable table;
    // Damage to a single key does not make load fail; it is reported through loadWarning alone.
    QVERIFY(table.load(path));
    QCOMPARE(table.text(section, key), expected);
    QCOMPARE(table.text("BIT", "day"), QStringLiteral("天"));
    // The last row is the only sound one and is recognised by its expected text. Another row
    // without damage must be added to this condition, or the test will expect a warning for it.
    const bool damaged = expected != QLatin1String("%1: no .sig");
    QCOMPARE(table.loadWarning().contains(path), damaged);
    QCOMPARE(table.loadWarning().contains(key), damaged);
}

void TestLanguageTable::load_unreadableFile_warningNamesIt() {
    QTemporaryDir dir;
    const QString english = dir.filePath(QStringLiteral("english.lag"));
    writeFile(english, "[MAIN]\r\nbtn_down=Download\r\n");
    LanguageTable table;
    QVERIFY(table.load(english));
    QCOMPARE(table.loadWarning(), QString());
    const QString path = dir.filePath(QStringLiteral("chinese.lag"));
    QVERIFY(QDir().mkdir(path)); // a folder by the language file's name cannot be read
    QVERIFY(!table.load(path));
    QCOMPARE(table.loadWarning(), QStringLiteral("无法读取语言文件 %1，使用内置文字.").arg(path));
    QCOMPARE(table.text("MAIN", "btn_down"), QStringLiteral("Data Read"));
    // Bytes that hold no known key at all are no language file either.
    const QString garbage = dir.filePath(QStringLiteral("broken.lag"));
    // The length is given because the content holds zero bytes; without it the array would end
    // before the first one, after 2 bytes. The count is 2 + 1 + 7 + 1 + 1 = 12.
    writeFile(garbage, QByteArray("\xFF\xFE\0garbage\0\x01", 12));
    // Unlike the folder above, this file can be read, so load returns true. The warning is the
    // same, and a caller that looks only at the result would miss it.
    QVERIFY(table.load(garbage));
    QCOMPARE(table.loadWarning(), QStringLiteral("无法读取语言文件 %1，使用内置文字.").arg(garbage));
    QCOMPARE(table.text("SUB", "sub_now_work_rec"), QStringLiteral("正在记录"));
}

void TestLanguageTable::resolve_data() {
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("expected");
    QTest::newRow("file exists") << QStringList{"chinese.lag", "english.lag"} << "english"
                                 << "english";
    QTest::newRow("file missing") << QStringList{"chinese.lag"} << "english"
                                  << "chinese";
    // The fallback is "chinese" even when it has no file either, because the built-in texts can
    // stand in for it.
    QTest::newRow("no files at all") << QStringList{} << "english"
                                     << "chinese";
    QTest::newRow("chinese without file") << QStringList{} << "chinese"
                                          << "chinese";
    // A file named just ".lag" would match an empty name, yet an empty name must not count as a
    // language.
    QTest::newRow("empty name") << QStringList{".lag"} << ""
                                << "chinese";
    // The language name ends at the first dot, so "de" finds de.v2.lag.
    QTest::newRow("two dots") << QStringList{"de.v2.lag"} << "de"
                              << "de";
    // A stored name is matched against files of the folder and is not followed as a path.
    QTest::newRow("path outside folder") << QStringList{"english.lag"} << "../english"
                                         << "chinese";
    QTest::newRow("other extension") << QStringList{"english.txt"} << "english"
                                     << "chinese";
}

void TestLanguageTable::resolve() {
    QFETCH(QStringList, files);
    QFETCH(QString, stored);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    for (const QString& name : files)
        writeFile(dir.filePath(name), "[MAIN]\r\n");
    // Only file names decide here, which is why the files hold nothing but a section line.
    QCOMPARE(resolveLanguage(dir.path(), stored), expected);
}

void TestLanguageTable::resolve_everyListedNameFindsItsFile() {
    QTemporaryDir dir;
    writeFile(dir.filePath("english.lag"), "[MAIN]\r\nbtn_down=Download\r\n");
    writeFile(dir.filePath("de.v2.lag"), "[MAIN]\r\nbtn_down=Herunterladen\r\n");
    writeFile(dir.filePath(".lag"), "[MAIN]\r\n");
    const QStringList names = AppFolder(dir.path()).languageNames();
    // The extra parentheses are needed because the macro would otherwise split the braces at the
    // comma. The nameless .lag file must not be listed.
    QCOMPARE(names, (QStringList{"de", "english"}));
    for (const QString& name : names)
        QCOMPARE(resolveLanguage(dir.path(), name), name);

    LanguageTable table;
    // The path for "de" must lead to de.v2.lag; simply appending the extension would give de.lag,
    // which does not exist here.
    QVERIFY(table.load(languageFilePath(dir.path(), "de")));
    QCOMPARE(table.text("MAIN", "btn_down"), QStringLiteral("Herunterladen"));
}

// Adds the column as well as the rows, since each test function has a data table of its own. The
// folder comes from a build definition joined to the file name as one literal.
void TestLanguageTable::shippedFiles() {
    QTest::addColumn<QString>("path");
    QTest::newRow("chinese") << QStringLiteral(PELAGO_LANG_SOURCE_DIR "/chinese.lag");
    QTest::newRow("english") << QStringLiteral(PELAGO_LANG_SOURCE_DIR "/english.lag");
}

void TestLanguageTable::shippedFiles_defineEveryKeyAndNothingElse() {
    QFETCH(QString, path);
    QFile file(path);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
    const QByteArray bytes = file.readAll();

    QStringDecoder fromUtf8(QStringDecoder::Utf8);
    const QString text = fromUtf8.decode(bytes);
    // The decoder reports an error only after it has decoded, so this check has to follow the call
    // above.
    QVERIFY2(!fromUtf8.hasError(), "not valid UTF-8");
    // Equal counts mean that no line feed stands without its carriage return. The split below
    // relies on it: a bare line feed would join two lines into one.
    QCOMPARE(bytes.count('\n'), bytes.count("\r\n"));

    // Every line of the file is a known section or a known key of its section, once.
    QSet<QString> known, seen;
    for (const LanguageKey& entry : languageKeys())
        known.insert(keyName(entry));
    QString section;
    for (const QString& line : text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        if (line.startsWith(u'[')) {
            QVERIFY2(line.endsWith(u']'), qPrintable(line));
            // Drops both brackets: "[MAIN]" has 6 characters, and 4 from position 1 give MAIN.
            section = line.mid(1, line.size() - 2);
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        // Rejects a line without an equals sign (-1) and one with no key before it (0).
        QVERIFY2(eq > 0, qPrintable(line));
        const QString name = section + u'/' + line.left(eq);
        // Compared with case, unlike lookup, so shipped files must spell names exactly as the key
        // table does.
        QVERIFY2(known.contains(name), qPrintable("unknown key " + name));
        QVERIFY2(!seen.contains(name), qPrintable("repeated key " + name));
        seen.insert(name);
        const QString value = line.mid(eq + 1);
        // The loader drops quotes around a value, so a text meant to begin with one would not show
        // as written.
        QVERIFY2(!value.startsWith(u'"') && !value.startsWith(u'\''), qPrintable(name));
    }

    LanguageTable table;
    QVERIFY(table.load(path));
    for (const LanguageKey& entry : languageKeys()) {
        // The lines above prove that the file holds nothing unknown; this loop proves the reverse,
        // that no key is left out. The text alone would not show it, because a missing key quietly
        // gives its built-in text.
        QVERIFY2(table.hasFileText(QString(entry.section), QString(entry.key)), qPrintable(keyName(entry)));
        // Stricter than the defaults: captions that are empty in the key table, such as
        // cpt_machine_sn, need a text in both files.
        QVERIFY2(!table.text(QString(entry.section), QString(entry.key)).isEmpty(),
                 qPrintable(keyName(entry)));
    }
}

void TestLanguageTable::shippedFiles_textsTheCodeDependsOn() {
    QFETCH(QString, path);
    LanguageTable table;
    QVERIFY(table.load(path));
    // "Connected" is recognised by the link-state text, so it must differ from the other states.
    const QString connected = table.text("COMLINK", "com_link_ok");
    QVERIFY(connected != table.text("COMLINK", "com_link_not"));
    QVERIFY(connected != table.text("COMLINK", "com_mac_notlink"));
    QVERIFY(connected != table.text("COMLINK", "com_link_busy"));
    // Texts that become fields of the CSV header, which has no quoting.
    const QList<std::pair<const char*, const char*>> headerTexts = {
        {"GRID", "gridst1"},          {"GRID", "gridst2"},         {"MAIN", "dt_par_depth"},
        {"SUB", "sub_dis_temp"},      {"SUB", "sub_dis_pres"},     {"SUB", "sub_dis_conductivity"},
        {"SUB", "sub_dis_turbidity"}, {"SUB", "sub_dis_salinity"}, {"SUB", "sub_dis_acousticspeed"}};
    for (const auto& [section, key] : headerTexts)
        QVERIFY2(!table.text(section, key).contains(u','), key);
    // The version is taken from the caption's last 16 characters from the first "V" on.
    const QString caption = table.text("MAIN", "main_name") + QStringLiteral("  V3.4.54.1");
    QCOMPARE(caption.right(16).mid(caption.right(16).indexOf(u'V')), QStringLiteral("V3.4.54.1"));
}

// Runs the tests with a core application only, so no display is needed. The generated include
// after it is required because the Q_OBJECT class is declared in a source file.
QTEST_GUILESS_MAIN(TestLanguageTable)
#include "test_language_table.moc"
