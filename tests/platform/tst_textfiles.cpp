// The one reader and writer of the program's text files: lines decoded each
// on its own, files written back in the encoding they were read in, new files
// in the code page when they fit, unchanged files left alone, and the size
// limit at its exact edge.

#include "platform/SmallFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QtTest>

namespace {

// Returns the marker "<missing>" when the file cannot be opened, so a comparison with the expected
// bytes fails and shows why, instead of comparing against an empty array.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The QFile closes when it leaves scope, so the bytes are on disk before the code under test reads
// them.
void make(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

class tst_textfiles : public QObject {
    Q_OBJECT
private slots:
    void linesDecodeEachOnTheirOwn_data();
    void linesDecodeEachOnTheirOwn();
    void controlCharacters_data();
    void controlCharacters();
    void writtenInTheEncodingRead_data();
    void writtenInTheEncodingRead();
    void unchangedFilesAreNotRewritten();
    void editsGetTheirLineEndsBack_data();
    void editsGetTheirLineEndsBack();
    void sizeLimit_data();
    void sizeLimit();
    void atomicWritersNameTheirTemporaryFilesSo();
    void leftoverSaveFilesAndOnlyThoseAreRemoved();
};

// Each row gives raw bytes, the text they must decode to, and the encoding DecodeTextLines
// reports. Undecided appears both for pure ASCII, where no byte chooses, and for a file mixing
// UTF-8 and code-page lines.
void tst_textfiles::linesDecodeEachOnTheirOwn_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("encoding");
    const QString reglage = QStringLiteral("R\u00E9glage");
    QTest::newRow("ASCII") << QByteArray("Rep Rate = 1000\r\n") << QStringLiteral("Rep Rate = 1000\r\n")
                           << int(TextEncoding::Undecided);
    QTest::newRow("UTF-8") << QByteArray("R\xC3\xA9glage\r\n") << reglage + "\r\n" << int(TextEncoding::Utf8);
    // 0xE9 is not valid UTF-8 on its own, so this line falls back to Windows-1252, where 0x80 is
    // the euro sign.
    QTest::newRow("code page") << QByteArray("R\xE9glage \x80\r\n") << reglage + QStringLiteral(" \u20AC\r\n")
                               << int(TextEncoding::Windows1252);
    // The first line is valid UTF-8 and the second is not, so each is decoded separately and the
    // file as a whole is Undecided. The line ends LF and CR pass through unchanged.
    QTest::newRow("both, line by line")
        << QByteArray("R\xC3\xA9glage\r\nR\xE9glage\nok\r") << reglage + "\r\n" + reglage + "\nok\r"
        << int(TextEncoding::Undecided);
    // A lone no-break space is no UTF-8: the older program's code page.
    QTest::newRow("code page, no-break space")
        << QByteArray("50\xA0W\r\n") << QStringLiteral("50\u00A0W\r\n") << int(TextEncoding::Windows1252);
    // The byte order mark is kept as U+FEFF in the text rather than stripped, so writing the text
    // back gives the same bytes.
    QTest::newRow("byte order mark kept") << QByteArray("\xEF\xBB\xBFok\xC3\xA9")
                                          << QStringLiteral("\uFEFFok\u00E9") << int(TextEncoding::Utf8);
}

// Both decoders must agree. The round trip through EncodeText is checked only when one encoding
// was decided, since a mixed file has no single encoding to write.
void tst_textfiles::linesDecodeEachOnTheirOwn() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QFETCH(int, encoding);
    const DecodedText d = DecodeTextLines(bytes);
    QCOMPARE(d.text, text);
    QCOMPARE(int(d.encoding), encoding);
    QCOMPARE(DecodeText(bytes), text);
    // Written in the encoding it was read in, it is the same file.
    if (d.encoding != TextEncoding::Undecided) QCOMPARE(EncodeText(d.text, d.encoding), bytes);
}

// Tab, CR, LF and the no-break space are ordinary. NUL, form feed, DEL and both ends of the C1
// range, U+0080 and U+009F, count as control characters.
void tst_textfiles::controlCharacters_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("control");
    QTest::newRow("tab and line ends") << QStringLiteral("a\tb\r\nc\rd\n") << false;
    QTest::newRow("no-break space") << QStringLiteral("a\u00A0b") << false;
    QTest::newRow("NUL") << QStringLiteral("a") + QChar(0) << true;
    QTest::newRow("form feed") << QStringLiteral("a\fb") << true;
    QTest::newRow("DEL") << QStringLiteral("a\u007Fb") << true;
    QTest::newRow("first C1") << QStringLiteral("a\u0080b") << true;
    QTest::newRow("last C1") << QStringLiteral("a\u009Fb") << true;
    // Whatever DecodeText makes of byte 0x81, which Windows-1252 leaves undefined, must be
    // reported as a control character.
    QTest::newRow("undefined code-page byte") << DecodeText("a\x81"
                                                            "b")
                                              << true;
}

void tst_textfiles::controlCharacters() {
    QFETCH(QString, text);
    QFETCH(bool, control);
    QCOMPARE(HoldsControlCharacters(text), control);
}

// Each row gives the file's bytes before writing, with "-" meaning no file yet, then the text
// written and the exact bytes expected on disk.
void tst_textfiles::writtenInTheEncodingRead_data() {
    QTest::addColumn<QByteArray>("before"); // "-": no file yet
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("after");
    QTest::newRow("new, plain ASCII")
        << QByteArray("-") << QStringLiteral("Qsw = ON\r\n") << QByteArray("Qsw = ON\r\n");
    // Both µ and the en dash exist in Windows-1252, so a new file gets single bytes: 0xB5 and
    // 0x96.
    QTest::newRow("new, fits the code page")
        << QByteArray("-") << QStringLiteral("5 \u00B5s \u2013 ok\r\n") << QByteArray("5 \xB5s \x96 ok\r\n");
    // The arrow has no Windows-1252 byte, so this new file is written in UTF-8, the é line
    // included.
    QTest::newRow("new, beyond the code page")
        << QByteArray("-") << QStringLiteral("\u2192 \u00E9\r\n") << QByteArray("\xE2\x86\x92 \xC3\xA9\r\n");
    // Written in the code page, "Ã©" would be the bytes C3 A9, which read back as é. That line
    // therefore goes out as UTF-8, while the "xé" line, which has no such clash, stays in the code
    // page as 0xE9.
    QTest::newRow("new, code-page bytes that read as UTF-8")
        << QByteArray("-") << QStringLiteral("\u00C3\u00A9\r\nx\u00E9\r\n")
        << QByteArray("\xC3\x83\xC2\xA9\r\nx\xE9\r\n");
    QTest::newRow("code page, edited")
        << QByteArray("\"\xB5s\"\r\n") << QStringLiteral("\"\u00B5s\"\r\n\"\u00E9\"\r\n")
        << QByteArray("\"\xB5s\"\r\n\"\xE9\"\r\n");
    // Only the line the code page cannot hold is written in UTF-8. The existing µ line keeps its
    // single byte.
    QTest::newRow("code page, a line beyond it")
        << QByteArray("\xB5\r\n") << QStringLiteral("\u00B5\r\n\u2192\r\n")
        << QByteArray("\xB5\r\n\xE2\x86\x92\r\n");
    QTest::newRow("UTF-8, edited") << QByteArray("\xC2\xB5\r\n") << QStringLiteral("\u00B5\r\n\u00E9\r\n")
                                   << QByteArray("\xC2\xB5\r\n\xC3\xA9\r\n");
    // The no-break space is the code page's first character past its C1 range.
    QTest::newRow("new, no-break space")
        << QByteArray("-") << QStringLiteral("50\u00A0W \u00FF\r\n") << QByteArray("50\xA0W \xFF\r\n");
    // U+009F lies in the C1 range, which the code page does not hold here, so it is written as
    // UTF-8 C2 9F.
    QTest::newRow("new, the character before the no-break space")
        << QByteArray("-") << QStringLiteral("a\u009F\r\n") << QByteArray("a\xC2\x9F\r\n");
    QTest::newRow("code page with a no-break space, edited")
        << QByteArray("50\xA0W\r\n") << QStringLiteral("50\u00A0W\r\n60\u00A0W\r\n")
        << QByteArray("50\xA0W\r\n60\xA0W\r\n");
    // Unchanged lines keep their own bytes, whatever the new ones are written in.
    QTest::newRow("both encodings, a line added")
        << QByteArray("R\xC3\xA9glage\r\nR\xE9glage\r\n")
        << QStringLiteral("R\u00E9glage\r\nR\u00E9glage\r\nx\u00E9\r\n")
        << QByteArray("R\xC3\xA9glage\r\nR\xE9glage\r\nx\xE9\r\n");
    QTest::newRow("UTF-8 with a code-page line, a line beyond the code page added")
        << QByteArray("\xC2\xB5\r\nR\xE9glage\r\n") << QStringLiteral("\u00B5\r\nR\u00E9glage\r\n\u2192\r\n")
        << QByteArray("\xC2\xB5\r\nR\xE9glage\r\n\xE2\x86\x92\r\n");
    // A file that was pure ASCII has no encoding yet, so its new é takes the code page, as in a
    // new file.
    QTest::newRow("ASCII, gains an accent")
        << QByteArray("a\r\n") << QStringLiteral("a\u00E9\r\n") << QByteArray("a\xE9\r\n");
}

// After writing, the raw bytes must match, and reading back with a 1024-byte limit must give the
// written text unchanged.
void tst_textfiles::writtenInTheEncodingRead() {
    QFETCH(QByteArray, before);
    QFETCH(QString, text);
    QFETCH(QByteArray, after);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("templst.txt"));
    if (before != "-") make(path, before);
    QString error;
    QVERIFY2(WriteTextFile(path, text, &error), qPrintable(error));
    QCOMPARE(readAll(path), after);
    DecodedText back;
    QVERIFY(ReadTextFile(path, 1024, back));
    QCOMPARE(back.text, text);
}

void tst_textfiles::unchangedFilesAreNotRewritten() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("templst.txt"));
    // Written by the older program: the code page, which a rewrite in UTF-8 would spoil for it.
    const QByteArray bytes("\"Current = 5 \xB5"
                           "A\"\r\n");
    make(path, bytes);
    // The file is backdated three days so that any rewrite would show as a new modification time.
    const QDateTime old = QDateTime::currentDateTime().addDays(-3);
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(old, QFileDevice::FileModificationTime));
    }
    // The same text as on disk must leave the file untouched. Its bytes and its modification time,
    // compared to the second, stay as before.
    QVERIFY(WriteTextFile(path, QStringLiteral("\"Current = 5 \u00B5A\"\r\n")));
    QCOMPARE(readAll(path), bytes);
    QCOMPARE(QFileInfo(path).lastModified().toSecsSinceEpoch(), old.toSecsSinceEpoch());
    // A real change is written, and it stays in the file's code page: µ is still 0xB5.
    QVERIFY(WriteTextFile(path, QStringLiteral("\"Current = 6 \u00B5A\"\r\n")));
    QCOMPARE(readAll(path), QByteArray("\"Current = 6 \xB5"
                                       "A\"\r\n"));
}

// The edited text uses LF only. The expected output must give each line the end it had in the
// original.
void tst_textfiles::editsGetTheirLineEndsBack_data() {
    QTest::addColumn<QString>("original");
    QTest::addColumn<QString>("edited"); // line feeds only, as an editor gives it
    QTest::addColumn<QString>("expected");
    QTest::newRow("LF only, a line changed") << "a\nb\nc\n"
                                             << "a\nB\nc\n"
                                             << "a\nB\nc\n";
    // The added line "x" sits between lines that ended in CR, so it gets CR too.
    QTest::newRow("CR only, a line added") << "a\rb\r"
                                           << "a\nx\nb\n"
                                           << "a\rx\rb\r";
    QTest::newRow("each line its own end; a changed line keeps its place's") << "a\r\nb\nc\rd"
                                                                             << "a\nb\nc2\nd\ne"
                                                                             << "a\r\nb\nc2\rd\r\ne";
    QTest::newRow("a line removed") << "a\rb\nc\r\n"
                                    << "a\nc\n"
                                    << "a\rc\r\n";
    // The lines that keep their order keep their ends; the one moved past them is as if new.
    QTest::newRow("a line moved") << "x\ny\r\nz\r\nw\r"
                                  << "w\nx\ny\nz\n"
                                  << "w\r\nx\ny\r\nz\r\n";
    // With no original lines to copy from, CR LF is used, and a last line with no end stays
    // without one.
    QTest::newRow("nothing to go by: CR LF") << ""
                                             << "a\nb"
                                             << "a\r\nb";
}

// UnifyLineEnds must undo RestoreLineEnds, turning every CR, LF or CR LF back into LF to give the
// edited text.
void tst_textfiles::editsGetTheirLineEndsBack() {
    QFETCH(QString, original);
    QFETCH(QString, edited);
    QFETCH(QString, expected);
    QCOMPARE(RestoreLineEnds(original, edited), expected);
    QCOMPARE(UnifyLineEnds(expected), edited);
}

// With a limit of 100, a file of exactly 100 bytes is read and one of 101 is refused.
void tst_textfiles::sizeLimit_data() {
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("read");
    QTest::newRow("empty") << 0 << true;
    QTest::newRow("exactly the limit") << 100 << true;
    QTest::newRow("one byte over") << 101 << false;
}

// A refused read leaves bytes empty, and the fault names the actual size and the limit.
void tst_textfiles::sizeLimit() {
    QFETCH(int, size);
    QFETCH(bool, read);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("f.txt"));
    make(path, QByteArray(size, 'x'));
    QByteArray bytes;
    QString fault;
    QCOMPARE(ReadSmallFile(path, 100, bytes, &fault), read);
    QCOMPARE(bytes.size(), read ? size : 0);
    QCOMPARE(fault.contains(QStringLiteral("too large (101 bytes, where at most 100")), !read);
}

// QTemporaryFile is created 20 times because its suffix is random, and each name must still be the
// base name, a dot and six letters.
void tst_textfiles::atomicWritersNameTheirTemporaryFilesSo() {
    // Where the system offers no unnamed files (Windows), the atomic writer
    // names its temporary file as a temporary file made from the file's name.
    QTemporaryDir dir;
    const QRegularExpression named(QStringLiteral("^binary\\.txt\\.[A-Za-z]{6}$"));
    for (int i = 0; i < 20; ++i) {
        QTemporaryFile f(dir.filePath(QStringLiteral("binary.txt")));
        QVERIFY(f.open());
        QVERIFY2(named.match(QFileInfo(f.fileName()).fileName()).hasMatch(), qPrintable(f.fileName()));
    }
}

void tst_textfiles::leftoverSaveFilesAndOnlyThoseAreRemoved() {
    QTemporaryDir dir;
    // Files that are removed have a known base name followed by a dot and exactly six ASCII
    // letters.
    const QStringList removed = {"binary.txt.qWeRtY", "templst.txt.AbCdEf", "tempcryshist.txt.zzTopQ"};
    // Files that are kept have a wrong suffix length, a digit in the suffix, an unknown base name,
    // or no dot. A "backup" suffix in any letter case is also kept, even though it is six letters.
    const QStringList kept = {"binary.txt",        "binary.txt.backup", "binary.txt.BACKUP",
                              "binary.txt.Backup", "binary.txt.qWeRt1", "binary.txt.qWeRtYu",
                              "notes.txt.qWeRtY",  "binary.txtXqWeRtY"};
    // Every file is aged two minutes, so only the freshly written one is left for being recent.
    const QDateTime old = QDateTime::currentDateTime().addSecs(-120);
    for (const QString& name : removed + kept) {
        make(dir.filePath(name), "x");
        QFile f(dir.filePath(name));
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(old, QFileDevice::FileModificationTime));
    }
    // Just written: perhaps another copy of the program saving right now.
    make(dir.filePath(QStringLiteral("tempbeamhist.txt.xYzAbC")), "x");
    const QStringList known = {"binary.txt", "templst.txt", "tempcryshist.txt", "tempbeamhist.txt"};
    // The return value is the number of files removed, here three.
    QCOMPARE(RemoveStaleSaveFiles(dir.path(), known), int(removed.size()));
    // The remaining names are sorted by name, and the expected list is sorted too, so the two
    // lists compare in order.
    QStringList left = QDir(dir.path()).entryList(QDir::Files, QDir::Name);
    QStringList expected = kept + QStringList{"tempbeamhist.txt.xYzAbC"};
    expected.sort();
    QCOMPARE(left, expected);
}

// The tests need no GUI, so QTEST_GUILESS_MAIN runs them without one.
QTEST_GUILESS_MAIN(tst_textfiles)
#include "tst_textfiles.moc"
