// What the desktop settings remember: the folder of each kind of file and the
// editors' recent files; a damaged settings file reads as nothing remembered.

#include "link/Dialogs.h"
#include "platform/DesktopSettings.h"
#include "platform/ScriptedDialogs.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {
QString touch(const QString& path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    return QFileInfo(path).canonicalFilePath();
}
} // namespace

class TstRemembered : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init() { QFile::remove(desktop::settingsFile()); }
    void dialogStartsInTheFolderLastUsed();
    void recentFilesNewestFirstOnceEachExistingOnly();
    void damagedFileMeansNothingRemembered();
};

void TstRemembered::dialogStartsInTheFolderLastUsed() {
    QTemporaryDir dir;
    const QString programs = touch(dir.filePath(QStringLiteral("progs/a.Pro")));
    const QString images = touch(dir.filePath(QStringLiteral("images/m.Mem")));
    ScriptedDialogs dialogs;
    FileDialogOptions o;
    o.title = QStringLiteral("Open File");

    // Nothing remembered: the dialog chooses; the folder of the file taken is kept for its kind alone.
    dialogs.answerText(programs);
    QCOMPARE(desktop::chooseFile(dialogs, o, desktop::kPrograms, false), programs);
    QCOMPARE(dialogs.shown().last().file.directory, QString());
    dialogs.answerText(images);
    QCOMPARE(desktop::chooseFile(dialogs, o, desktop::kMemoryImages, true), images);
    QCOMPARE(dialogs.shown().last().kind, QStringLiteral("save"));

    dialogs.answerCancel(); // a cancelled dialog changes nothing
    QCOMPARE(desktop::chooseFile(dialogs, o, desktop::kPrograms, false), QString());
    QCOMPARE(dialogs.shown().last().file.directory, QFileInfo(programs).absolutePath());
    dialogs.answerCancel();
    desktop::chooseFile(dialogs, o, desktop::kMemoryImages, false);
    QCOMPARE(dialogs.shown().last().file.directory, QFileInfo(images).absolutePath());
    dialogs.answerCancel();
    desktop::chooseFile(dialogs, o, desktop::kBursts, false);
    QCOMPARE(dialogs.shown().last().file.directory, QString());

    // A file named with its folder (the one last chosen in that screen) goes first.
    o.fileName = images;
    dialogs.answerCancel();
    desktop::chooseFile(dialogs, o, desktop::kPrograms, false);
    QCOMPARE(dialogs.shown().last().file.directory, QString());

    // A folder since removed is not offered.
    QVERIFY(QDir(QFileInfo(programs).absolutePath()).removeRecursively());
    QCOMPARE(desktop::lastFolder(desktop::kPrograms), QString());
}

void TstRemembered::recentFilesNewestFirstOnceEachExistingOnly() {
    QTemporaryDir dir;
    QStringList files;
    for (int i = 0; i < 8; ++i)
        files << touch(dir.filePath(QStringLiteral("p%1.Pro").arg(i)));
    QVERIFY(desktop::recentFiles(desktop::kPrograms).isEmpty());
    desktop::addRecentFile(desktop::kPrograms, files[0]);
    QCOMPARE(desktop::recentFiles(desktop::kPrograms), QStringList{files[0]}); // a list of one reads back

    for (int i = 1; i < 8; ++i)
        desktop::addRecentFile(desktop::kPrograms, files[i]);
    // Newest first, at most six.
    QCOMPARE(desktop::recentFiles(desktop::kPrograms),
             (QStringList{files[7], files[6], files[5], files[4], files[3], files[2]}));
    // The same file by another spelling moves to the top, once.
    desktop::addRecentFile(desktop::kPrograms, dir.path() + QStringLiteral("/./sub/../p4.Pro"));
    QCOMPARE(desktop::recentFiles(desktop::kPrograms),
             (QStringList{files[4], files[7], files[6], files[5], files[3], files[2]}));
    // A file gone is not listed; the kinds keep lists of their own.
    QVERIFY(QFile::remove(files[7]));
    QCOMPARE(desktop::recentFiles(desktop::kPrograms),
             (QStringList{files[4], files[6], files[5], files[3], files[2]}));
    QVERIFY(desktop::recentFiles(desktop::kBursts).isEmpty());
    // The next one added keeps six, the vanished one dropped for good.
    desktop::addRecentFile(desktop::kPrograms, files[0]);
    desktop::addRecentFile(desktop::kPrograms, files[1]);
    QCOMPARE(desktop::recentFiles(desktop::kPrograms),
             (QStringList{files[1], files[0], files[4], files[6], files[5], files[3]}));
}

void TstRemembered::damagedFileMeansNothingRemembered() {
    QTemporaryDir dir;
    const QString file = touch(dir.filePath(QStringLiteral("b.Bst")));
    desktop::addRecentFile(desktop::kBursts, file);
    desktop::rememberFolderOf(desktop::kBursts, file);
    QCOMPARE(desktop::recentFiles(desktop::kBursts), QStringList{file});
    // Values of the wrong kind, then a file that is no settings file at all.
    for (const QByteArray& content :
         {QByteArray("[recent]\nbursts=@ByteArray(\\0\\0)\n[folders]\nbursts=@Rect(1 2 3 4)\n"),
          QByteArray("[recent]\nbursts=relative.Bst, \n[folders]\nbursts=not/absolute\n"),
          QByteArray("\x00\xff\xfe[[[\x01\x02", 9)}) {
        QFile f(desktop::settingsFile());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
        f.close();
        QVERIFY(desktop::recentFiles(desktop::kBursts).isEmpty());
        QCOMPARE(desktop::lastFolder(desktop::kBursts), QString());
    }
    // The next write replaces it.
    desktop::addRecentFile(desktop::kBursts, file);
    QCOMPARE(desktop::recentFiles(desktop::kBursts), QStringList{file});
}

QTEST_MAIN(TstRemembered)
#include "tst_remembered.moc"
