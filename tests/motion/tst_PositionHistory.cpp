// The history file: its record format, what a short, missing or damaged file
// reads as, the quotes and stray bytes that must not shift later comments,
// and that a write is whole or not at all.

#include "motion/PositionHistory.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Each slot drives PositionHistory either through its static encode, decode and storable helpers
// on bytes in memory, or through an instance bound to a file inside its own QTemporaryDir, so
// cases do not share a file.
class tst_PositionHistory : public QObject {
    Q_OBJECT
private slots:
    void recordsAreQuotedLines();
    void readsWhatWasWritten_data();
    void readsWhatWasWritten();
    void oddFilesReadInPlace_data();
    void oddFilesReadInPlace();
    void whateverIsReadIsWrittenBackTheSame();
    void entryKeepsWhatTheFileCanHold();
    void sizeLimit_data();
    void sizeLimit();
    void aFailedWriteSaysWhy();
    void settingACommentLeavesTheOtherRecordsAsTheyAre_data();
    void settingACommentLeavesTheOtherRecordsAsTheyAre();
};

void tst_PositionHistory::recordsAreQuotedLines() {
    // encode quotes each record, ends it with CR LF, turns a line break inside a comment into CR
    // LF, and pads with empty records up to the count given: three comments with a count of 4 give
    // four records.
    QCOMPARE(PositionHistory::encode({"first", "", "two\nlines"}, 4),
             QByteArray("\"first\"\r\n\"\"\r\n\"two\r\nlines\"\r\n\"\"\r\n"));
    // A comment holding a double quote would end its record early on the next read.
    QCOMPARE(PositionHistory::encode({"the \"hot\" spot"}, 1), QByteArray("\"the 'hot' spot\"\r\n"));
}

// Rows pair the comments written with those expected back; they differ only where the file cannot
// hold a character, as the double quotes in record 4 that come back as single quotes.
void tst_PositionHistory::readsWhatWasWritten_data() {
    QTest::addColumn<QStringList>("comments");
    QTest::addColumn<QStringList>("expected");
    QStringList plain;
    for (int i = 0; i < 36; ++i)
        plain << QStringLiteral("spot %1: ok").arg(i + 1);
    QTest::newRow("36 comments") << plain << plain;
    QStringList quoted = plain;
    // Record 4 holds a quote, a line break and a comma together, so a reader that split on any of
    // them would shift records 5 to 35, which the whole-list compare would catch.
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
    // The instance takes the folder, the file name and the record count; exactly 36 comments are
    // written, so no padding is involved.
    const PositionHistory file(dir.path(), QStringLiteral("tempcryshist.txt"), 36);
    QVERIFY(file.write(comments));
    QCOMPARE(file.read(), expected);
    // comment takes a zero-based position, matching expected.at(4).
    QCOMPARE(file.comment(4), expected.at(4));
}

void tst_PositionHistory::oddFilesReadInPlace_data() {
    QTest::addColumn<QByteArray>("bytes"); // "-" for no file at all
    QTest::addColumn<QStringList>("expected");
    // A missing file and an empty one both read as the full count of empty records, not as a
    // shorter list.
    QTest::newRow("missing") << QByteArray("-") << QStringList{"", "", "", ""};
    QTest::newRow("empty") << QByteArray() << QStringList{"", "", "", ""};
    QTest::newRow("short") << QByteArray("\"a\"\r\n\"b\"\r\n") << QStringList{"a", "b", "", ""};
    // A file cut short loses nothing it still holds.
    QTest::newRow("unterminated record")
        << QByteArray("\"a\"\r\n\"b is cut") << QStringList{"a", "b is cut", "", ""};
    QTest::newRow("last record without its closing quote")
        << QByteArray("\"1\"\r\n\"2\"\r\n\"3\"\r\n\"4 is cut\r\n") << QStringList{"1", "2", "3", "4 is cut"};
    QTest::newRow("ends right after the last quote")
        << QByteArray("\"1\"\r\n\"2\"\r\n\"3\"\r\n\"4\"") << QStringList{"1", "2", "3", "4"};
    // The explicit length 30 keeps the bytes after the NULs, where a constructor taking only a C
    // string would stop; the four records are 20 bytes and the junk 10.
    QTest::newRow("junk after the last record")
        << QByteArray("\"1\"\r\n\"2\"\r\n\"3\"\r\n\"4\"\r\n\0\0GARBAGE\xFF", 30)
        << QStringList{"1", "2", "3", "4"};
    // Length 34 likewise reaches past the NUL; the expected list keeps the inner quotes and ends
    // the record at the quote before CR LF.
    QTest::newRow("junk after a last record with a quote inside")
        << QByteArray("\"1\"\r\n\"2\"\r\n\"3\"\r\n\"say \"x\"\"\r\n\0GARBAGE", 34)
        << QStringList{"1", "2", "3", "say \"x\""};
    QTest::newRow("extra records dropped")
        << QByteArray("\"1\"\r\n\"2\"\r\n\"3\"\r\n\"4\"\r\n\"5\"\r\n") << QStringList{"1", "2", "3", "4"};
    // The f is written as an escape because a hex escape would otherwise swallow the hex digit
    // after it; the lone high byte is expected to read as the accented letter shown.
    QTest::newRow("older program's code page")
        << QByteArray("\"gepr\xfc\x66t\"\r\n") << QStringList{QStringLiteral("gepr\u00fcft"), "", "", ""};
    QTest::newRow("unquoted lines and LF endings")
        << QByteArray("plain text\n\"b\"\n") << QStringList{"plain text", "b", "", ""};
    // A stray control byte is a space: its record and the records around it keep their places.
    QTest::newRow("form feed in a comment")
        << QByteArray("\"a\"\r\n\"pasted\x0Chere\"\r\n\"c\"\r\n") << QStringList{"a", "pasted here", "c", ""};
    // The literal is split after \x01 so the b is not taken as a further hex digit, and the length
    // 17 keeps the NUL; each control byte becomes a space, giving "  b".
    QTest::newRow("control bytes in a record") << QByteArray("\"a\"\r\n\"\x00\x01"
                                                             "b\"\r\n\"c\"\r\n",
                                                             17)
                                               << QStringList{"a", "  b", "c", ""};
    // A UTF-8 sequence that decodes to a C1 control character is replaced by one space, the same
    // as a raw control byte.
    QTest::newRow("C1 control from UTF-8")
        << QByteArray("\"x\xC2\x85y\"\r\n\"b\"\r\n") << QStringList{"x y", "b", "", ""};
    // The older program stored quotes inside comments as they were.
    QTest::newRow("inner quotes") << QByteArray("\"he said \"hi\" ok\"\r\n\"b\"\r\n\"c\"\r\n")
                                  << QStringList{"he said \"hi\" ok", "b", "c", ""};
    // A quote directly before CR LF does not end the record here: the expected list keeps it and
    // the next line in record 0, with the break read as \n.
    QTest::newRow("inner quote ending a line inside a comment")
        << QByteArray("\"marked \"x\"\r\nthen moved\"\r\n\"b\"\r\n")
        << QStringList{"marked \"x\"\nthen moved", "b", "", ""};
    QTest::newRow("inner quote before a comma") << QByteArray("\"dull \"spot\", moved\"\r\n\"b\"\r\n")
                                                << QStringList{"dull \"spot\", moved", "b", "", ""};
    QTest::newRow("inner quote in the last record")
        << QByteArray("\"a\"\r\n\"say \"x\"\"\r\n") << QStringList{"a", "say \"x\"", "", ""};
    // A comma between a closing and an opening quote separates records on one line, so c lands in
    // record 2.
    QTest::newRow("two quoted records on one line")
        << QByteArray("\"a\",\"b\"\r\n\"c\"\r\n") << QStringList{"a", "b", "c", ""};
    QTest::newRow("lines in both encodings")
        << QByteArray("\"R\xC3\xA9glage\"\r\n\"R\xE9glage\"\r\n")
        << QStringList{QStringLiteral("R\u00E9glage"), QStringLiteral("R\u00E9glage"), "", ""};
    // Only a CR directly before CR LF is folded into the break; the lone CR between b and c stays.
    QTest::newRow("CR CR LF in a comment is one line break, as written back")
        << QByteArray("\"a\r\r\nb\rc\"\r\n") << QStringList{"a\nb\rc", "", "", ""};
}

// Each row writes its bytes raw through QFile to the path the instance reports, then reads through
// the instance; the "-" sentinel skips the write so no file exists.
void tst_PositionHistory::oddFilesReadInPlace() {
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
    // Position 99 lies past the 4 records and gives a null QString.
    QCOMPARE(file.comment(99), QString());
}

void tst_PositionHistory::whateverIsReadIsWrittenBackTheSame() {
    // Bytes of every kind: whatever comments they read as, the file written
    // from them has its records in place and reads back the same.
    quint32 x = 7;
    // 200 rounds of 64 bytes, drawn from a fixed seed, so every run sees the same inputs.
    for (int round = 0; round < 200; ++round) {
        QByteArray bytes;
        for (int i = 0; i < 64; ++i) {
            // A linear congruential step; bits 16 and up pick the byte because the low bits of
            // such a generator repeat with short periods, and the quote appears twice in pick so
            // it comes up twice as often.
            x = x * 1103515245u + 12345u;
            const char pick[] = {'"', '"', '\r', '\n', ',', ' ', 'a', '\x0C', '\x00', '\xE9', '\xC3', '\xA9'};
            bytes.append(pick[(x >> 16) % sizeof pick]);
        }
        // Whatever the bytes, decode must give exactly 10 comments, none holding NUL or form feed.
        const QStringList read = PositionHistory::decode(bytes, 10);
        QCOMPARE(read.size(), 10);
        for (const QString& c : read)
            QVERIFY2(!c.contains(u'\0') && !c.contains(u'\f'), qPrintable(c));
        // The round trip compares with storable rather than with read, because read may still hold
        // characters, such as inner double quotes, that encode changes.
        QStringList stored;
        for (const QString& c : read)
            stored << PositionHistory::storable(c);
        QCOMPARE(PositionHistory::decode(PositionHistory::encode(read, 10), 10), stored);
    }
}

void tst_PositionHistory::entryKeepsWhatTheFileCanHold() {
    // storable turns double quotes into single quotes and form feed, \x01 and U+0085 into spaces
    // while tab and CR LF stay; the literal is split so \x01 does not absorb the d.
    QCOMPARE(PositionHistory::storable(QStringLiteral("a \"b\"\fc\x01"
                                                      "d\te\r\nf\u0085g")),
             QStringLiteral("a 'b' c d\te\r\nf g"));
}

void tst_PositionHistory::sizeLimit_data() {
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("read");
    // The rows sit on either side of MaxFileBytes: a file of exactly that size loads, one byte
    // more is refused.
    QTest::newRow("exactly the limit") << PositionHistory::MaxFileBytes << true;
    QTest::newRow("one byte over") << PositionHistory::MaxFileBytes + 1 << false;
}

void tst_PositionHistory::sizeLimit() {
    QFETCH(qint64, size);
    QFETCH(bool, read);
    QTemporaryDir dir;
    const PositionHistory file(dir.path(), QStringLiteral("tempcryshist.txt"), 2);
    {
        QFile f(file.path());
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Six opening bytes and three closing bytes with b's between make the body exactly size
        // bytes, and record 0 reads as "a" when it loads.
        QByteArray body = "\"a\"\r\n\"";
        body += QByteArray(size - body.size() - 3, 'b');
        body += "\"\r\n";
        QCOMPARE(f.write(body), size);
    }
    QStringList comments;
    QString fault;
    // On refusal load returns false, yet comments still has a first entry, and that entry is
    // empty.
    QCOMPARE(file.load(comments, &fault), read);
    QCOMPARE(comments.first(), read ? QStringLiteral("a") : QString());
    QCOMPARE(fault.contains(QStringLiteral("too large")), !read);
}

void tst_PositionHistory::aFailedWriteSaysWhy() {
    QTemporaryDir dir;
    // A folder that does not exist: the save cannot be made, and says so.
    const PositionHistory blocked(dir.filePath(QStringLiteral("nowhere")), QStringLiteral("x.txt"), 2);
    QString error;
    QVERIFY(!blocked.write({"new"}, &error));
    QVERIFY(!error.isEmpty());
    // No file appears at the target after the failure, as a write is whole or not at all.
    QVERIFY(!QFile::exists(blocked.path()));
}

// Only the record at the given position may change; the others keep their quotes, stray bytes,
// encodings and line ends byte for byte.
void tst_PositionHistory::settingACommentLeavesTheOtherRecordsAsTheyAre_data() {
    QTest::addColumn<QByteArray>("before"); // "-" for no file at all
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("comment");
    QTest::addColumn<QByteArray>("after");
    QTest::newRow("quotes, stray bytes and both encodings in the others")
        << QByteArray(
               "\"he said \"hi\" ok\"\r\n\"old\"\r\n\"pasted\x0Chere R\xE9glage\"\r\n\"R\xC3\xA9glage\"\r\n")
        << 1 << "new \"one\""
        << QByteArray("\"he said \"hi\" ok\"\r\n\"new 'one'\"\r\n\"pasted\x0Chere "
                      "R\xE9glage\"\r\n\"R\xC3\xA9glage\"\r\n");
    // Record 1 takes the new text, its line break stored as CR LF, but keeps the LF that ended it;
    // records 3 and 4 stay split by a lone CR.
    QTest::newRow("their line ends too") << QByteArray("\"1\"\n\"2\"\n\"3\"\r\"4\"\n") << 1 << "a\nb"
                                         << QByteArray("\"1\"\n\"a\r\nb\"\n\"3\"\r\"4\"\n");
    QTest::newRow("junk after the last record is dropped")
        << QByteArray("\"1\"\r\n\"2\"\r\n\"3\"\r\n\"4\"\r\n\0\0GARBAGE\xFF", 30) << 0 << "x"
        << QByteArray("\"x\"\r\n\"2\"\r\n\"3\"\r\n\"4\"\r\n");
    // The cut record 3 keeps its text and gains its closing quote and CR LF.
    QTest::newRow("a last record cut short is closed")
        << QByteArray("\"1\"\r\n\"2\"\r\n\"3\"\r\n\"4 is cut") << 0 << "x"
        << QByteArray("\"x\"\r\n\"2\"\r\n\"3\"\r\n\"4 is cut\"\r\n");
    // When the set record is the cut one, it and the two padding records after it end in CR LF.
    QTest::newRow("the record cut short is the one set") << QByteArray("\"1\"\r\n\"2 is cut\r\n") << 1 << "x"
                                                         << QByteArray("\"1\"\r\n\"x\"\r\n\"\"\r\n\"\"\r\n");
    // Record 0 keeps its LF; the records added up to the count are empty, quoted and end in CR LF.
    QTest::newRow("a short file gains empty records")
        << QByteArray("\"1\"\n") << 2 << "x" << QByteArray("\"1\"\n\"\"\r\n\"x\"\r\n\"\"\r\n");
    QTest::newRow("no file yet") << QByteArray("-") << 3 << "x"
                                 << QByteArray("\"\"\r\n\"\"\r\n\"\"\r\n\"x\"\r\n");
    // The unquoted text before the comma is record 0; only it is replaced, and the comma, space
    // and quoted record 1 stay on the line.
    QTest::newRow("a record without quotes, set")
        << QByteArray("plain, \"2\"\r\n") << 0 << "x" << QByteArray("\"x\", \"2\"\r\n\"\"\r\n\"\"\r\n");
}

void tst_PositionHistory::settingACommentLeavesTheOtherRecordsAsTheyAre() {
    QFETCH(QByteArray, before);
    QFETCH(int, position);
    QFETCH(QString, comment);
    QFETCH(QByteArray, after);
    QTemporaryDir dir;
    const PositionHistory file(dir.path(), QStringLiteral("tempcryshist.txt"), 4);
    if (before != "-") {
        QFile f(file.path());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(before);
    }
    QString error;
    QVERIFY2(file.setComment(position, comment, &error), qPrintable(error));
    QFile f(file.path());
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), after);
    // The comment then reads back as the storable form of the text set, with its double quotes as
    // single quotes.
    QCOMPARE(file.comment(position), PositionHistory::storable(comment));
}

QTEST_GUILESS_MAIN(tst_PositionHistory)
#include "tst_PositionHistory.moc"
