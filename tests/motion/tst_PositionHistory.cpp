// The history file: its record format, what a short, missing or damaged file
// reads as, the quote that would shift every later comment, and that a write
// is whole or not at all.

#include "motion/PositionHistory.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class tst_PositionHistory : public QObject {
    Q_OBJECT
private slots:
    void recordsAreQuotedLines();
    void readsWhatWasWritten_data();
    void readsWhatWasWritten();
    void oddFilesReadAsEmptyRecords_data();
    void oddFilesReadAsEmptyRecords();
    void aFailedWriteSaysWhy();
};

void tst_PositionHistory::recordsAreQuotedLines() {
    QCOMPARE(PositionHistory::encode({"first", "", "two\nlines"}, 4),
             QByteArray("\"first\"\r\n\"\"\r\n\"two\r\nlines\"\r\n\"\"\r\n"));
    // A comment holding a double quote would end its record early on the next read.
    QCOMPARE(PositionHistory::encode({"the \"hot\" spot"}, 1), QByteArray("\"the 'hot' spot\"\r\n"));
}

void tst_PositionHistory::readsWhatWasWritten_data() {
    QTest::addColumn<QStringList>("comments");
    QTest::addColumn<QStringList>("expected");
    QStringList plain;
    for (int i = 0; i < 36; ++i)
        plain << QStringLiteral("spot %1: ok").arg(i + 1);
    QTest::newRow("36 comments") << plain << plain;
    QStringList quoted = plain;
    quoted[4] = QStringLiteral("said \"burnt\"\nthen moved, twice");
    QStringList quotedBack = plain;
    quotedBack[4] = QStringLiteral("said 'burnt'\nthen moved, twice");
    QTest::newRow("quote and line break in record 4: later records stay in place") << quoted << quotedBack;
    QStringList accents = plain;
    accents[0] = QStringLiteral("Kristall gepr\u00fcft \u00b0C");
    QTest::newRow("non-ASCII") << accents << accents;
}

void tst_PositionHistory::readsWhatWasWritten() {
    QFETCH(QStringList, comments);
    QFETCH(QStringList, expected);
    QTemporaryDir dir;
    const PositionHistory file(dir.path(), QStringLiteral("tempcryshist.txt"), 36);
    QVERIFY(file.write(comments));
    QCOMPARE(file.read(), expected);
    QCOMPARE(file.comment(4), expected.at(4));
}

void tst_PositionHistory::oddFilesReadAsEmptyRecords_data() {
    QTest::addColumn<QByteArray>("bytes"); // "-" for no file at all
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("missing") << QByteArray("-") << QStringList{"", "", "", ""};
    QTest::newRow("empty") << QByteArray() << QStringList{"", "", "", ""};
    QTest::newRow("short") << QByteArray("\"a\"\r\n\"b\"\r\n") << QStringList{"a", "b", "", ""};
    QTest::newRow("unterminated record") << QByteArray("\"a\"\r\n\"b is cut") << QStringList{"a", "", "", ""};
    QTest::newRow("extra records dropped")
        << QByteArray("\"1\"\r\n\"2\"\r\n\"3\"\r\n\"4\"\r\n\"5\"\r\n") << QStringList{"1", "2", "3", "4"};
    QTest::newRow("older program's code page")
        << QByteArray("\"gepr\xfc\x66t\"\r\n") << QStringList{QStringLiteral("gepr\u00fcft"), "", "", ""};
    QTest::newRow("unquoted lines and LF endings")
        << QByteArray("plain text\n\"b\"\n") << QStringList{"plain text", "b", "", ""};
    // Bytes no operator typed: a damaged record, read as empty like everything after it.
    QTest::newRow("binary") << QByteArray("\x00\x01\"\xff", 4) << QStringList{"", "", "", ""};
    QTest::newRow("binary after a good record")
        << QByteArray("\"a\"\r\n\x00\x01\"\xff\"\r\n\"c\"\r\n", 17) << QStringList{"a", "", "", ""};
    QTest::newRow("CR CR LF in a comment is one line break, as written back")
        << QByteArray("\"a\r\r\nb\rc\"\r\n") << QStringList{"a\nb\rc", "", "", ""};
}

void tst_PositionHistory::oddFilesReadAsEmptyRecords() {
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, expected);
    QTemporaryDir dir;
    const PositionHistory file(dir.path(), QStringLiteral("tempbeamhist.txt"), 4);
    if (bytes != "-") {
        QFile f(file.path());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QCOMPARE(file.read(), expected);
    QCOMPARE(file.comment(3), expected.at(3));
    QCOMPARE(file.comment(99), QString());
}

void tst_PositionHistory::aFailedWriteSaysWhy() {
    QTemporaryDir dir;
    // A folder that does not exist: the save cannot be made, and says so.
    const PositionHistory blocked(dir.filePath(QStringLiteral("nowhere")), QStringLiteral("x.txt"), 2);
    QString error;
    QVERIFY(!blocked.write({"new"}, &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!QFile::exists(blocked.path()));
}

QTEST_GUILESS_MAIN(tst_PositionHistory)
#include "tst_PositionHistory.moc"
