// The memory image screen against the simulated controller: the 69 reads and
// the file they make, the 74 writes of a file, the round trip, the dialogs and
// messages, and the images and failures that must send nothing or stop.

#include "link/AppInfo.h"
#include "link/FrameCodec.h"
#include "platform/InputGate.h"
#include "shell/Memoryaccess.h"
#include "tests/fixture/RunHandler.h"
#include "tests/fixture/TestHost.h"

#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QtTest>

namespace {

using Codes = QList<int>;
// Caption expected on the screen's success and failure boxes, taken from the application title so
// these tests follow it.
const QString kTitle = QString::fromLatin1(kAppTitle);

// Builds one Memoryaccess screen on a TestHost and exposes helpers that script dialogs, prepare
// files and pick frames out of what the simulated controller received.
struct Rig {
    TestHost host;
    Memoryaccess screen{host};

    Rig() {
        host.sim.setNoise(false);
        host.addScreen(&screen);
    }
    QString path(const QString& name) const { return host.folder.filePath(name); }
    // Writes content under the host's folder and returns the full path, so a test can write a file
    // and pass its name to the screen in one step.
    QString write(const QString& name, const QByteArray& content) const {
        QFile f(path(name));
        f.open(QIODevice::WriteOnly);
        f.write(content);
        return path(name);
    }
    // An unreadable or missing file yields an empty array, so comparisons against it fail visibly
    // instead of throwing.
    static QByteArray read(const QString& file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The controller's memory as a ".Mem" file holds it.
    QByteArray memFile() const { return '"' + host.sim.memory().toHex().toUpper() + "\"\r\n"; }
    // Decodes every frame the simulator received and keeps the word lists of those with the given
    // code; frames that fail to decode are skipped. Code 127 gives the reads, 126 the writes.
    QList<QVector<quint16>> frames(int code) const {
        QList<QVector<quint16>> out;
        for (const QByteArray& raw : host.sim.receivedFrames()) {
            const auto f = DecodeFrame(raw);
            if (f && f->code == code) out << f->words;
        }
        return out;
    }
    // Queues the save dialog's file name and an Ok for the closing message before the click; the
    // answers are used in the order the screen asks for them.
    void readInto(const QString& file) {
        host.boxes().answerText(file);
        host.boxes().answer(MsgAnswer::Ok);
        screen.Command1->click();
        fixture::WaitIdle(host.link);
    }
    // Three answers in order: the file to open, Yes to the "Write ... into Memory" question, and
    // Ok for the result message.
    void writeFrom(const QString& file) {
        host.boxes().answerText(file);
        host.boxes().answer(MsgAnswer::Yes);
        host.boxes().answer(MsgAnswer::Ok);
        screen.Command2->click();
        fixture::WaitIdle(host.link);
    }
    // Puts 0xA5A5 XOR the address into each of the 1024 words, e.g. address 2 gets 0xA5A7, so a
    // later write must restore every word.
    void scramble() {
        for (int a = 0; a < 2048; a += 2)
            host.sim.setMemoryWord(a, quint16(0xA5A5 ^ a));
    }
    QList<ShownDialog> boxes() const { return host.dialogsImpl.shown(); }
};

} // namespace

// Each slot builds its own Rig, so no test depends on the controller memory or the dialogs left by
// another.
class tst_Memoryaccess : public QObject {
    Q_OBJECT
private slots:
    void controlsCarryTheirNames();
    void readCopiesTheWholeMemoryIntoOneQuotedLine();
    void writeSendsTheFileInBlocksOf14Words();
    void roundTripLeavesTheMemoryUnchanged();
    void cancelAndNoSendNothing();
    void failedReadBlockWritesNoFile();
    void failedWriteBlockStopsTheWrite();
    void aStoppedCopySaysWhereItStopped_data();
    void aStoppedCopySaysWhereItStopped();
    void badImagesSendNothing_data();
    void badImagesSendNothing();
    void imagesThatAreWritten_data();
    void imagesThatAreWritten();
    void copyPaintsAndRefusesASecondStartOrClose();
    void theOperatorStopsACopy_data();
    void theOperatorStopsACopy();
};

void tst_Memoryaccess::controlsCarryTheirNames() {
    Rig rig;
    QCOMPARE(rig.screen.windowTitle(), QStringLiteral("Form1"));
    QCOMPARE(rig.screen.Command1->text(), QStringLiteral("Read from Memory"));
    QCOMPARE(rig.screen.Command2->text(), QStringLiteral("Write to Memory"));
}

// The save dialog comes first, then the 69 reads, then the file and the success message.
void tst_Memoryaccess::readCopiesTheWholeMemoryIntoOneQuotedLine() {
    Rig rig;
    const QString file = rig.path(QStringLiteral("laser.Mem"));
    rig.readInto(file);

    const auto save = rig.boxes().at(0);
    QCOMPARE(save.kind, QStringLiteral("save"));
    QCOMPARE(save.file.title, QStringLiteral("Save Memory into file .. "));
    QCOMPARE(save.file.filter, QStringLiteral("Mem Files (*.Mem)|*.Mem|All Files (*.*)|*.*"));
    QCOMPARE(save.file.filterIndex, 1);
    QCOMPARE(save.file.defaultExt, QStringLiteral("Mem"));
    QVERIFY(save.file.overwritePrompt);

    const auto reads = rig.frames(127);
    // Every frame the screen sent is a read; there is no other traffic around the copy.
    QCOMPARE(rig.host.codes().size(), 69);
    QCOMPARE(reads.size(), 69);
    // Each read asks for an address and a word count in the high byte: 68 reads of 15 words step
    // 30 bytes up to 2010, then 4 words at 2040, and 2040 + 8 = 2048 bytes.
    QCOMPARE(reads.first(), (QVector<quint16>{0, 15 * 256}));
    QCOMPARE(reads.at(1), (QVector<quint16>{30, 15 * 256}));
    QCOMPARE(reads.at(67), (QVector<quint16>{2010, 15 * 256}));
    QCOMPARE(reads.last(), (QVector<quint16>{2040, 4 * 256}));

    const QByteArray bytes = Rig::read(file);
    // 2048 bytes make 4096 hex digits, plus the two quotes and CR LF.
    QCOMPARE(bytes.size(), 4096 + 4);
    QCOMPARE(bytes, rig.memFile());

    QCOMPARE(rig.boxes().size(), 2);
    const auto done = rig.boxes().at(1);
    QCOMPARE(done.text, QStringLiteral("Memory is copied sucessfully in ") + file);
    QCOMPARE(done.caption, kTitle);
    QCOMPARE(done.icon, MsgIcon::Information);
    // The progress bar advances once per block, ending at the block count.
    QCOMPARE(rig.screen.prgCopy->value(), 69);
}

void tst_Memoryaccess::writeSendsTheFileInBlocksOf14Words() {
    Rig rig;
    QByteArray image;
    // Word w is written as four upper-case hex digits of 0x1000 + 7w, e.g. w = 1 gives "1007", so
    // each word differs and a misplaced block shows.
    for (int w = 0; w < 1024; ++w)
        image += QByteArray::number(0x1000 + w * 7, 16).toUpper().rightJustified(4, '0');
    const QString file = rig.write(QStringLiteral("new.Mem"), '"' + image + "\"\r\n");
    rig.writeFrom(file);

    const auto open = rig.boxes().at(0);
    QCOMPARE(open.kind, QStringLiteral("open"));
    QCOMPARE(open.file.title, QStringLiteral("Open File to Write into Memory"));
    QCOMPARE(open.file.filter, QStringLiteral("Mem Files (*.Mem)|*.Mem|All Files (*.*)|*.*"));
    QCOMPARE(open.file.defaultExt, QStringLiteral("Mem"));
    const auto ask = rig.boxes().at(1);
    QCOMPARE(ask.text, QStringLiteral("Are you Sure to Write ") + file + QStringLiteral(" into Memory"));
    QCOMPARE(ask.caption, QStringLiteral("Write Memory ??"));
    QCOMPARE(ask.icon, MsgIcon::Question);
    QCOMPARE(ask.buttons, MsgButtons::YesNo);

    // Each full write frame is an address followed by 14 data words; 73 × 14 = 1022 words, and the
    // last frame carries the remaining 2.
    const auto writes = rig.frames(126);
    QCOMPARE(rig.host.codes().size(), 74);
    QCOMPARE(writes.size(), 74);
    for (int i = 0; i < 73; ++i) {
        QCOMPARE(writes.at(i).size(), 15);
        // Addresses step by 28 bytes, the size of 14 words.
        QCOMPARE(writes.at(i).first(), quint16(28 * i));
    }
    // 73 × 28 = 2044, so the last frame writes the final two words at 2044 and 2046.
    QCOMPARE(writes.last(), (QVector<quint16>{2044, quint16(0x1000 + 1022 * 7), quint16(0x1000 + 1023 * 7)}));
    // The memory read back as hex equals the file's digits, which shows each word is stored high
    // byte first.
    QCOMPARE(rig.host.sim.memory().toHex().toUpper(), image);

    const auto done = rig.boxes().last();
    QCOMPARE(done.text, QStringLiteral("Memory is written successfully from ") + file);
    QCOMPARE(done.icon, MsgIcon::Information);
    // Open dialog, confirmation question and result message, and nothing else.
    QCOMPARE(rig.boxes().size(), 3);
    QCOMPARE(rig.screen.prgCopy->maximum(), 74);
    QCOMPARE(rig.screen.prgCopy->value(), 74);
}

// Read, scramble, write the same file back and read again: both files must be identical byte for
// byte.
void tst_Memoryaccess::roundTripLeavesTheMemoryUnchanged() {
    Rig rig;
    const QByteArray original = rig.host.sim.memory();
    const QString file = rig.path(QStringLiteral("copy.Mem"));
    rig.readInto(file);
    rig.scramble();
    QVERIFY(rig.host.sim.memory() != original);
    rig.writeFrom(file);
    QCOMPARE(rig.host.sim.memory(), original);

    const QString again = rig.path(QStringLiteral("again.Mem"));
    rig.readInto(again);
    QCOMPARE(Rig::read(again), Rig::read(file));
}

// Cancel at the save dialog, Cancel at the open dialog, then No at the write question: none of the
// three may send a frame.
void tst_Memoryaccess::cancelAndNoSendNothing() {
    Rig rig;
    const QString file = rig.write(QStringLiteral("keep.Mem"), rig.memFile());
    rig.host.boxes().answerCancel();
    rig.screen.Command1->click();
    fixture::WaitIdle(rig.host.link);
    rig.host.boxes().answerCancel();
    rig.screen.Command2->click();
    fixture::WaitIdle(rig.host.link);
    rig.host.boxes().answerText(file);
    rig.host.boxes().answer(MsgAnswer::No);
    rig.screen.Command2->click();
    fixture::WaitIdle(rig.host.link);
    QVERIFY(rig.host.codes().isEmpty());
    QCOMPARE(rig.boxes().size(), 4); // the three dialogs and the question
}

void tst_Memoryaccess::failedReadBlockWritesNoFile() {
    Rig rig;
    // A file already at the target path must keep its contents when the read fails.
    const QString file = rig.write(QStringLiteral("old.Mem"), "\"0000\"\r\n");
    // The 31st read goes unanswered.
    rig.host.sim.injectFault({SimFault::Late, 0, 30});
    // The zero-delay fault over the first 30 requests lets them through, so the unanswered one is
    // the 31st.
    rig.host.sim.injectFault({SimFault::NoReply, 0, 1});
    rig.host.boxes().answerText(file);
    rig.host.boxes().answer(MsgAnswer::Ok);
    rig.host.boxes().answer(MsgAnswer::Ok);
    rig.screen.Command1->click();
    fixture::WaitIdle(rig.host.link);
    QCOMPARE(rig.host.codes().size(), 31);
    const auto last = rig.boxes().last();
    QCOMPARE(last.text, QStringLiteral("Memory Reading Failed.. Please Retry"));
    QCOMPARE(last.caption, kTitle);
    QCOMPARE(last.icon, MsgIcon::Warning);
    // The old contents are untouched, so a partial image is never written over a file.
    QCOMPARE(Rig::read(file), QByteArray("\"0000\"\r\n"));
    QVERIFY(!rig.screen.copying());
    QVERIFY(rig.screen.Command1->isEnabled());

    // A file that cannot be created is reported, never as a success.
    rig.host.clearLog();
    // The folders do not exist, so saving fails only after all 69 reads succeed.
    const QString nowhere = rig.path(QStringLiteral("no/such/folder/x.Mem"));
    rig.readInto(nowhere);
    QCOMPARE(rig.host.codes().size(), 69);
    QVERIFY(rig.boxes().last().text.startsWith(
        QStringLiteral("The memory was read but could not be saved in ") + nowhere));
    QCOMPARE(rig.boxes().last().icon, MsgIcon::Critical);
}

void tst_Memoryaccess::failedWriteBlockStopsTheWrite() {
    Rig rig;
    const QByteArray before = rig.host.sim.memory();
    const QString file = rig.write(QStringLiteral("w.Mem"), '"' + QByteArray(4096, 'E') + "\"\r\n");
    // Ten blocks are accepted, then the eleventh is answered with an out-of-range status.
    rig.host.sim.injectFault({SimFault::Late, 0, 10});
    rig.host.sim.injectFault({SimFault::Status, SimController::OutOfRange, 1});
    rig.writeFrom(file);
    QCOMPARE(rig.host.codes().size(), 11);
    const QStringList texts = rig.host.boxes().texts();
    // The first two texts are the open dialog and the question; after them come the status error,
    // the acknowledgement error and the failure message, in that order.
    QCOMPARE(texts.mid(2),
             (QStringList{"Data Value Out Of range Error", "Bad response..Acknowledgement Error",
                          "Memory Writing Failed.. Please Retry"}));
    QCOMPARE(rig.boxes().last().caption, QStringLiteral("Failed.."));
    QCOMPARE(rig.boxes().last().icon, MsgIcon::Warning);
    // Ten blocks landed, the rest of the memory is as it was.
    QCOMPARE(rig.host.sim.memory().mid(280), before.mid(280));
    // Every 'E' digit makes a byte of 0xEE, and 10 blocks × 28 bytes = 280 bytes were written
    // before the stop.
    QCOMPARE(rig.host.sim.memory().left(280), QByteArray(280, char(0xEE)));
}

void tst_Memoryaccess::aStoppedCopySaysWhereItStopped_data() {
    QTest::addColumn<bool>("write");
    QTest::addColumn<int>("failing"); // the 1-based block that fails
    QTest::addColumn<QString>("said");
    QTest::newRow("write, first block")
        << true << 1 << "Writing stopped at block 1 of 74: no block is in the controller";
    QTest::newRow("write, second block")
        << true << 2 << "Writing stopped at block 2 of 74: the first block is in the controller";
    QTest::newRow("write, block 21")
        << true << 21 << "Writing stopped at block 21 of 74: the first 20 blocks are in the controller";
    QTest::newRow("write, last block")
        << true << 74 << "Writing stopped at block 74 of 74: the first 73 blocks are in the controller";
    QTest::newRow("read, first block")
        << false << 1 << "Reading stopped at block 1 of 69: no file was written.";
    QTest::newRow("read, block 31") << false << 31
                                    << "Reading stopped at block 31 of 69: no file was written.";
    QTest::newRow("read, last block")
        << false << 69 << "Reading stopped at block 69 of 69: no file was written.";
}

void tst_Memoryaccess::aStoppedCopySaysWhereItStopped() {
    QFETCH(bool, write);
    QFETCH(int, failing);
    QFETCH(QString, said);
    Rig rig;
    // A file name that looks like a placeholder stays the file's name in the log.
    const QString file = write ? rig.write(QStringLiteral("w%2.Mem"), '"' + QByteArray(4096, 'E') + "\"\r\n")
                               : rig.path(QStringLiteral("r%2.Mem"));
    // With failing at 1 there is nothing to let through, so NoReply alone takes the first request.
    if (failing > 1) rig.host.sim.injectFault({SimFault::Late, 0, failing - 1});
    rig.host.sim.injectFault({SimFault::NoReply, 0, 1});
    if (write)
        rig.writeFrom(file);
    else
        rig.readInto(file);
    // The failing block is sent and nothing after it.
    QCOMPARE(rig.host.codes().size(), failing);
    QCOMPARE(rig.screen.lblProgress->text(), said);
    // Progress counts only the blocks that finished, one less than the failing block.
    QCOMPARE(rig.screen.prgCopy->value(), failing - 1);
    QCOMPARE(rig.screen.prgCopy->maximum(), write ? 74 : 69);
    // The file names contain "%2"; the line must still show them literally, not with a later
    // argument put in their place.
    const QString logged = QStringLiteral("memory: Memory %1 %2 stopped at block %3 of %4")
                               .arg(write ? QStringLiteral("write from") : QStringLiteral("read into"), file,
                                    QString::number(failing), QString::number(write ? 74 : 69));
    QVERIFY2(rig.host.events.contains(logged), qPrintable(rig.host.events.join(" | ")));
    if (write)
        QCOMPARE(rig.host.sim.memory().left(28 * (failing - 1)), QByteArray(28 * (failing - 1), char(0xEE)));
}

void tst_Memoryaccess::badImagesSendNothing_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("why");
    QTest::newRow("empty file") << QByteArray() << "holds no memory image";
    QTest::newRow("empty image") << QByteArray("\"\"\r\n") << "holds no memory image";
    // 4098 and 4100 digits are both longer than the 4096 a full image holds; the screen reports
    // each with its own wording.
    QTest::newRow("4098 digits") << '"' + QByteArray(4098, '0') + "\"\r\n"
                                 << "holds 4098 digits";
    QTest::newRow("4100 digits") << '"' + QByteArray(4100, '0') + "\"\r\n"
                                 << "more than the 4096";
    // 4094 digits end in half a word: 4094 / 4 = 1023.5.
    QTest::newRow("4094 digits") << '"' + QByteArray(4094, '0') + "\"\r\n"
                                 << "not a whole number of words";
    QTest::newRow("not hex") << QByteArray("\"00G0\"\r\n") << "character 3";
    QTest::newRow("no closing quote") << '"' + QByteArray(4096, '0') + "\r\n"
                                      << "damaged";
    QTest::newRow("binary") << QByteArray("\x00\x01\xff\xfe\x10\x20\x30\x40", 8) << "not a hex digit";
}

void tst_Memoryaccess::badImagesSendNothing() {
    QFETCH(QByteArray, content);
    QFETCH(QString, why);
    Rig rig;
    const QByteArray before = rig.host.sim.memory();
    const QString file = rig.write(QStringLiteral("bad.Mem"), content);
    rig.writeFrom(file);
    // A bad image is refused before the first frame, so the controller's memory stays as it was.
    QVERIFY(rig.host.codes().isEmpty());
    // Open dialog, question and the warning: the refusal comes after the operator says Yes.
    QCOMPARE(rig.boxes().size(), 3);
    const auto box = rig.boxes().last();
    QVERIFY2(box.text.startsWith(file) && box.text.contains(why) && box.text.endsWith("Nothing was written."),
             qPrintable(box.text));
    QCOMPARE(box.icon, MsgIcon::Warning);
    QCOMPARE(rig.host.sim.memory(), before);

    // A file that cannot be read at all is reported the same way.
    rig.host.clearLog();
    rig.writeFrom(rig.path(QStringLiteral("missing.Mem")));
    QVERIFY(rig.host.codes().isEmpty());
    QVERIFY(rig.boxes().last().text.endsWith("Nothing was written."));
}

void tst_Memoryaccess::imagesThatAreWritten_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QList<QVector<quint16>>>("frames");
    // Lower-case digits are accepted; two words go out in one frame at address 0.
    QTest::newRow("lower-case hex") << QByteArray("\"00ab12cd\"\r\n")
                                    << QList<QVector<quint16>>{{0, 0x00AB, 0x12CD}};
    // When the line has several quoted fields, only the last one is written.
    QTest::newRow("last field") << QByteArray("\"1111\",\"2222\"\r\n")
                                << QList<QVector<quint16>>{{0, 0x2222}};
    QTest::newRow("no line end") << QByteArray("\"BEEF\"") << QList<QVector<quint16>>{{0, 0xBEEF}};
    QVector<quint16> first{0};
    QVector<quint16> second{28};
    for (int i = 0; i < 14; ++i)
        first << 0x0101;
    second << 0x0101;
    // Replacing each "11" with "01" turns 60 ones into 15 words of 0x0101: 14 go at address 0 and
    // the fifteenth in a frame of its own at address 28.
    QTest::newRow("15 words") << '"' + QByteArray(60, '1').replace("11", "01") + "\""
                              << QList<QVector<quint16>>{first, second};
}

void tst_Memoryaccess::imagesThatAreWritten() {
    QFETCH(QByteArray, content);
    QFETCH(QList<QVector<quint16>>, frames);
    Rig rig;
    rig.writeFrom(rig.write(QStringLiteral("part.Mem"), content));
    QCOMPARE(rig.frames(126), frames);
    QVERIFY(rig.boxes().last().text.startsWith(QStringLiteral("Memory is written successfully from ")));
}

// Paints during the copy try what an impatient operator would: the other
// button, the same button again, closing the window.
class Impatient : public QObject {
public:
    // Holds the screen by reference; the Rig must outlive the filter.
    Impatient(Memoryaccess& s) : screen(s) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Only paints during a copy count, and the impatient actions are tried on the first of
        // them alone.
        if (event->type() == QEvent::Paint && screen.copying()) {
            ++paints;
            if (!tried) {
                tried = true;
                screen.Command1_Click();
                screen.Command2_Click();
                // The scripted dialogs answer No to the stop question, so close() should return
                // false.
                closed = screen.close();
            }
        }
        // The base result is passed on, so the event is not swallowed and the progress bar still
        // paints.
        return QObject::eventFilter(watched, event);
    }
    Memoryaccess& screen;
    int paints = 0;
    bool tried = false;
    // Starts true so that a false value after the copy can only come from close() refusing.
    bool closed = true;
};

void tst_Memoryaccess::copyPaintsAndRefusesASecondStartOrClose() {
    Rig rig;
    rig.screen.resize(338, 268);
    rig.screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&rig.screen));
    Impatient op(rig.screen);
    // The progress bar repaints while the copy advances, which gives the filter its chance
    // mid-copy.
    rig.screen.prgCopy->installEventFilter(&op);
    const QString file = rig.path(QStringLiteral("p.Mem"));
    rig.readInto(file);
    QVERIFY(op.tried);
    QVERIFY(!op.closed);
    // The first paint and the last, at least: the in-process controller answers at once.
    QVERIFY(op.paints >= 2);
    // The copy ran to the end despite the second clicks and the close.
    QCOMPARE(rig.screen.prgCopy->value(), 69);
    QCOMPARE(rig.host.codes().size(), 69);
    // Closing during the copy asked whether to stop it; the default, No, kept it going.
    QCOMPARE(rig.boxes().size(), 3);
    // The clicks on the buttons opened no second file dialog; the only extra box is the stop
    // question.
    QCOMPARE(rig.boxes().at(1).caption, QStringLiteral("Stop ?"));
    QVERIFY(rig.screen.isVisible());
    QCOMPARE(Rig::read(file), rig.memFile());
}

void tst_Memoryaccess::theOperatorStopsACopy_data() {
    QTest::addColumn<bool>("write");
    QTest::addColumn<bool>("escape"); // else the Stop button
    QTest::newRow("read, Stop") << false << false;
    QTest::newRow("read, Escape") << false << true;
    QTest::newRow("write, Stop") << true << false;
    QTest::newRow("write, Escape") << true << true;
}

void tst_Memoryaccess::theOperatorStopsACopy() {
    QFETCH(bool, write);
    QFETCH(bool, escape);
    Rig rig;
    // Kept for the whole test, while the Stop click and the Escape key are sent.
    InputGate gate(rig.host.link);
    rig.screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&rig.screen));
    const QString file = write ? rig.write(QStringLiteral("w.Mem"), '"' + QByteArray(4096, 'E') + "\"\r\n")
                               : rig.path(QStringLiteral("r.Mem"));
    // Replies come late, so the copy really waits between its blocks.
    rig.host.sim.injectFault({SimFault::Late, 5, 1000000});
    rig.host.boxes().answerText(file);
    rig.host.boxes().answer(write ? MsgAnswer::Yes : MsgAnswer::Ok);
    (write ? rig.screen.Command2 : rig.screen.Command1)->click();
    // Waits until at least five blocks are sent, so the stop lands in the middle of the copy.
    QTRY_VERIFY(rig.host.codes().size() >= 5);
    QVERIFY(rig.screen.cmdStopCopy->isVisible());
    if (escape)
        QTest::keyClick(rig.screen.prgCopy, Qt::Key_Escape);
    else
        QTest::mouseClick(rig.screen.cmdStopCopy, Qt::LeftButton);
    // Frames sent when the stop is given; the block already in flight may still add one.
    const int atStop = rig.host.codes().size();
    QVERIFY(fixture::WaitIdle(rig.host.link));
    // The block in flight is finished, and nothing is sent after it.
    const int sent = rig.host.codes().size();
    QVERIFY2(sent - atStop <= 1, qPrintable(QStringLiteral("%1 -> %2").arg(atStop).arg(sent)));
    // A short pause shows that no block starts later from a pending timer or reply.
    QTest::qWait(50);
    QCOMPARE(rig.host.codes().size(), sent);
    // The message counts all blocks sent, the in-flight one included, e.g. 6 sent for a write
    // reads "at block 6 of 74: the first 6 blocks".
    const QString said =
        write ? QStringLiteral(
                    "Stopped by the operator at block %1 of 74: the first %1 blocks are in the controller")
                    .arg(sent)
              : QStringLiteral("Stopped by the operator at block %1 of 69: no file was written.").arg(sent);
    QCOMPARE(rig.boxes().last().text, said);
    QCOMPARE(rig.screen.lblProgress->text(), said);
    QVERIFY(!rig.screen.cmdStopCopy->isVisible());
    // A stopped read creates no file at all, not even a partial one.
    if (!write) QVERIFY(!QFile::exists(file));
    // The copy flag is cleared, so both buttons and closing work again.
    QVERIFY(!rig.screen.copying());
}

QTEST_MAIN(tst_Memoryaccess)
#include "tst_Memoryaccess.moc"
