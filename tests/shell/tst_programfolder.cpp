// Where the program keeps its own files: beside itself when run from its build
// or an unpacked folder, in the user's data folder when installed, even where
// it could write its binaries folder.

#include "shell/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TstProgramFolder : public QObject {
    Q_OBJECT
private slots:
    void folderChosen_data();
    void folderChosen();
};

// Four rows cross installed with writable. Only a writable binaries folder that is not installed
// is expected to be kept as the program folder; every other row expects the data folder.
void TstProgramFolder::folderChosen_data() {
    QTest::addColumn<bool>("installed");
    QTest::addColumn<bool>("writable");
    QTest::addColumn<bool>("beside");
    QTest::newRow("build folder") << false << true << true;
    QTest::newRow("read-only unpacked folder") << false << false << false;
    QTest::newRow("installed, writable (root)") << true << true << false;
    QTest::newRow("installed, read-only") << true << false << false;
}

void TstProgramFolder::folderChosen() {
    QFETCH(bool, installed);
    QFETCH(bool, writable);
    QFETCH(bool, beside);
    // Everything lives under one temporary root (bin, share/applications, home/data), so removing
    // the root at the end of the test clears every folder the test makes.
    QTemporaryDir root;
    const QString bin = root.filePath(QStringLiteral("bin"));
    QVERIFY(QDir().mkpath(bin));
    // An install is made by a desktop entry under root/share/applications, beside bin. Opening the
    // file write-only is enough to create it empty.
    if (installed) {
        QVERIFY(QDir().mkpath(root.filePath(QStringLiteral("share/applications"))));
        QFile entry(root.filePath(QStringLiteral("share/applications/laser-controller.desktop")));
        QVERIFY(entry.open(QIODevice::WriteOnly));
    }
    // The owner keeps read and execute and loses write. The next line skips the row where the
    // permission is not enforced, as for root.
    if (!writable) QFile::setPermissions(bin, QFile::ReadOwner | QFile::ExeOwner);
    if (!writable && QFileInfo(bin).isWritable()) QSKIP("running as root: every folder is writable");
    // The data folder is not created beforehand, so a row expecting it checks afterwards that
    // ChooseProgramFolder made it.
    const QString data = root.filePath(QStringLiteral("home/data"));

    const QString chosen = ChooseProgramFolder(bin, data);
    // Write permission is given back before any check, so an early return from a failing QCOMPARE
    // still leaves bin removable.
    QFile::setPermissions(bin, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QCOMPARE(chosen, beside ? bin : data);
    if (!beside) QVERIFY(QFileInfo(data).isDir());
}

QTEST_MAIN(TstProgramFolder)
#include "tst_programfolder.moc"
