/*
 * Checks how a program tells an installation from a build tree, and where it then looks for its
 * files. The first tests pass folder names and an environment variable through InstallLayout
 * alone. The last two give an AppFolder a layout, or none, and follow pictures, language files and
 * programs to the folder that has to supply them. The folders are made below a QTemporaryDir,
 * which removes them when the test function ends.
 */
#include "shell/app_folder.h"
#include "shell/install_layout.h"
#include "shell/skin_files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace pelago;

// An installed program finds its pictures and language files in the user's folder first, then in
// <prefix>/share/pelago, and its sibling programs in <prefix>/bin under their installed names.
class InstallLayoutTest : public QObject {
    Q_OBJECT

    static void touch(const QString& path, const QByteArray& bytes = "x") {
        // QFile::open creates no folders, so the parent folder has to exist first.
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        // QVERIFY returns from this helper only: a failed open is recorded as a failure, but the
        // calling test goes on.
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // A file that cannot be opened reads as empty bytes, so a wrong path shows up as a failed
    // comparison in the caller.
    static QByteArray readAll(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

  private slots:
    void detect_data() {
        QTest::addColumn<QStringList>("folders"); // made below the temporary folder
        QTest::addColumn<QString>("programFolder");
        QTest::addColumn<bool>("installed");
        // Two things make an installation: the folder is named bin, and share/pelago lies beside
        // it. Each refused row below lacks one of them.
        QTest::newRow("prefix with shared data")
            << QStringList{"usr/bin", "usr/share/pelago"} << "usr/bin" << true;
        QTest::newRow("other prefix")
            << QStringList{"opt/p/bin", "opt/p/share/pelago"} << "opt/p/bin" << true;
        QTest::newRow("bin without shared data") << QStringList{"usr/bin", "usr/share"} << "usr/bin" << false;
        QTest::newRow("build tree folder") << QStringList{"app", "share/pelago"} << "app" << false;
        // The data folder is in place here, so a rule that accepted names merely beginning with
        // bin would fail this row.
        QTest::newRow("not named bin") << QStringList{"usr/bin2", "usr/share/pelago"} << "usr/bin2" << false;
    }
    void detect() {
        QFETCH(QStringList, folders);
        QFETCH(QString, programFolder);
        QFETCH(bool, installed);
        QTemporaryDir dir;
        for (const QString& f : folders)
            QVERIFY(QDir(dir.path()).mkpath(f));
        const std::optional<InstallLayout> layout = InstallLayout::detect(dir.filePath(programFolder));
        QCOMPARE(layout.has_value(), installed);
        // A refused folder yields an empty optional, which must not be dereferenced below.
        if (!installed) return;
        QCOMPARE(layout->binFolder(), QDir::cleanPath(dir.filePath(programFolder)));
        // The expected path goes by way of the program folder: usr/bin/../share/pelago is cleaned
        // to usr/share/pelago.
        QCOMPARE(layout->dataFolder(), QDir::cleanPath(dir.filePath(programFolder + "/../share/pelago")));
    }

    void installedName_data() {
        QTest::addColumn<QString>("folderName");
        QTest::addColumn<QString>("installed");
        QTest::newRow("calculator") << "Seastat"
                                    << "seastat";
        QTest::newRow("model A") << "Pelago"
                                 << "pelago";
        // Only the last part of the name is kept, since installed programs lie side by side in one
        // bin folder.
        QTest::newRow("model B below its folder") << "PelagoB/Pelago2"
                                                  << "pelago2";
        // This name is an exception: lower case alone would give pelagoa_b.
        QTest::newRow("launcher") << "PelagoA_B"
                                  << "pelago-launcher";
        QTest::newRow("other") << "Tool"
                               << "tool";
    }
    void installedName() {
        QFETCH(QString, folderName);
        QFETCH(QString, installed);
        QCOMPARE(InstallLayout::installedName(folderName), installed);
    }

    void userDataRoot_data() {
        QTest::addColumn<QByteArray>("xdg");
        QTest::addColumn<QString>("expected"); // "~" stands for HOME
        // The slash at the end of the variable must not be doubled when pelago is appended.
        QTest::newRow("set") << QByteArray("/srv/data/") << "/srv/data/pelago";
        QTest::newRow("unset") << QByteArray() << "~/.local/share/pelago";
        QTest::newRow("relative is ignored") << QByteArray("data") << "~/.local/share/pelago";
    }
    void userDataRoot() {
        QFETCH(QByteArray, xdg);
        QFETCH(QString, expected);
        // The variable belongs to the whole process. It is put back before the comparison, because
        // a failing QCOMPARE leaves the function at once. An empty value is restored as unset.
        const QByteArray saved = qgetenv("XDG_DATA_HOME");
        if (xdg.isEmpty())
            qunsetenv("XDG_DATA_HOME");
        else
            qputenv("XDG_DATA_HOME", xdg);
        const QString root = InstallLayout::userDataRoot();
        if (saved.isEmpty())
            qunsetenv("XDG_DATA_HOME");
        else
            qputenv("XDG_DATA_HOME", saved);
        QCOMPARE(root, expected.replace(u'~', QDir::homePath()));
    }

    // The user's copy of a file wins; what the user lacks comes from the shared folder.
    void installedFolder_readsUserFolderFirstThenSharedData() {
        QTemporaryDir dir;
        const QString share = dir.filePath("usr/share/pelago");
        const QString user = dir.filePath("home/.local/share/pelago/PelagoB");
        QVERIFY(QDir().mkpath(dir.filePath("usr/bin")));
        for (const QString& name : skinFileNames())
            touch(share + u'/' + name, "shared");
        touch(share + "/chinese.lag");
        touch(share + "/english.lag");
        // Syscaco.svd and english.lag now lie in both folders, deutsch only in the user's and
        // chinese only in the shared one, so each way of finding a file occurs.
        touch(user + "/Syscaco.svd", "mine");
        touch(user + "/english.lag");
        touch(user + "/deutsch.v2.lag");

        AppFolder folder(user);
        folder.setInstallLayout(InstallLayout::detect(dir.filePath("usr/bin")));
        QVERIFY(folder.installed());
        QCOMPARE(folder.searchFolders(), (QStringList{user, share}));
        QCOMPARE(readAll(folder.resource("Syscaco.svd")), QByteArray("mine"));
        QCOMPARE(readAll(folder.resource("Syscact.svd")), QByteArray("shared"));
        // A file found in neither folder still gets a path, the one in the user's folder, and not
        // an empty string.
        QCOMPARE(folder.resource("nowhere.png"), user + "/nowhere.png");
        // The user's folder holds a single picture, so this passes only if the shared folder is
        // searched as well.
        QVERIFY(missingSkinFiles(folder).isEmpty());
        // A language present in both folders is listed once, and deutsch.v2.lag counts as deutsch,
        // the part before the first dot.
        QCOMPARE(folder.languageNames(), (QStringList{"chinese", "deutsch", "english"}));
        QCOMPARE(folder.languageFile("chinese"), share + "/chinese.lag");
        QCOMPARE(folder.languageFile("english"), user + "/english.lag");
        QCOMPARE(folder.languageFile("deutsch"), user + "/deutsch.v2.lag");
        QVERIFY(folder.languageFile("french").isEmpty());
        // No such program was created: the path is worked out without asking whether the file
        // exists.
        QCOMPARE(folder.program("Seastat"), QDir::cleanPath(dir.filePath("usr/bin/seastat")));
        QCOMPARE(folder.program("PelagoB/Pelago2"), QDir::cleanPath(dir.filePath("usr/bin/pelago2")));
        // Kept files stay in the user's folder.
        QCOMPARE(folder.settingsPath(), user + "/Dororo.ini");
    }

    // Outside an installation everything is in the one folder, as before.
    void buildTreeFolder_keepsEverythingInItsFolder() {
        QTemporaryDir dir;
        touch(dir.filePath("english.lag"));
        const AppFolder folder(dir.path());
        QVERIFY(!folder.installed());
        QCOMPARE(folder.searchFolders(), QStringList{QDir::cleanPath(dir.path())});
        // Without a layout the name keeps its capitals and its subfolder.
        QCOMPARE(folder.program("PelagoB/Pelago2"), QDir::cleanPath(dir.path()) + "/PelagoB/Pelago2");
        QCOMPARE(folder.languageNames(), QStringList{"english"});
        QCOMPARE(missingSkinFiles(folder).size(), skinFileNames().size());
    }
};

// The guiless main starts a QCoreApplication, so no display is needed. The moc include after it is
// required because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(InstallLayoutTest)
#include "test_install_layout.moc"
