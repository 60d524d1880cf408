// Set-up screen 3 against the simulated controller: the texts, the error
// enable and switch words, the three tables with their block reads and writes,
// and the values, characters and failures that must send nothing or stop.

#include "link/FrameCodec.h"
#include "link/MemoryMap.h"
#include "platform/CWButton.h"
#include "programs/frmInfo.h"
#include "tests/fixture/RunHandler.h"
#include "tests/fixture/TestHost.h"
#include "tests/fixture/TripPort.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QTextCursor>
#include <QTimer>
#include <QtTest>

namespace {

using Frames = QList<QVector<quint16>>;

// One info screen registered with its host; unlike the burst rig it does not load in the
// constructor, so a test can preset controller memory first.
struct Rig {
    TestHost host;
    frmInfo screen{host};

    Rig() {
        host.sim.setNoise(false);
        host.addScreen(&screen);
    }
    // Loads, waits for every read to finish, then clears the log so later frames hold only what
    // the test itself triggers.
    void loadFresh() {
        screen.load();
        fixture::WaitIdle(host.link);
        host.clearLog();
    }
    // Returns the words of every received frame with the given code, skipping frames that do not
    // decode; 127 frames are reads and 126 are writes.
    Frames frames(int code) const {
        Frames out;
        for (const QByteArray& raw : host.sim.receivedFrames()) {
            const auto f = DecodeFrame(raw);
            if (f && f->code == code) out << f->words;
        }
        return out;
    }
    // Rows are 1-based here, the grid's 0-based; setCell always writes column 1, the value column.
    QString cell(int row, int col) const {
        const QTableWidgetItem* i = screen.MSFlexGrid1->item(row - 1, col);
        return i ? i->text() : QString();
    }
    void setCell(int row, const QString& value) {
        screen.MSFlexGrid1->setItem(row - 1, 1, new QTableWidgetItem(value));
    }
    QStringList texts() const { return host.dialogsImpl.texts(); }
};

} // namespace

class tst_frmInfo : public QObject {
    Q_OBJECT
private slots:
    void loadReadsTextsSwitchesAndErrorEnables();
    void lateRepliesLeaveTheThreadFreeInOrder();
    void deletedWhileWaitingSendsNothingMore();
    void sendWritesTheFourTextsInPieces();
    void textsWithCharactersBeyondOneByteAreRefused();
    void textWriteStopsAtTheFirstFailedPiece();
    void aTextNotReadIsNeverWritten();
    void unchangedTextsGoBackByteForByte_data();
    void unchangedTextsGoBackByteForByte();
    void editsKeepEveryByteAroundThem_data();
    void editsKeepEveryByteAroundThem();
    void noTextRunsIntoTheNextField_data();
    void noTextRunsIntoTheNextField();
    void switchWords_data();
    void switchWords();
    void eachSwitchHasItsOwnBit_data();
    void eachSwitchHasItsOwnBit();
    void tablesReadAndWriteInBlocks_data();
    void tablesReadAndWriteInBlocks();
    void hourCellsCarryTenths();
    void cellsOutsideAWordAreRefused_data();
    void cellsOutsideAWordAreRefused();
    void failedReadAfterAChangeOfTableBlocksSet();
    void failedTableWriteStopsWithItsMessage();
    void entryBoxesEditTheGrid();
};

void tst_frmInfo::loadReadsTextsSwitchesAndErrorEnables() {
    Rig rig;
    rig.host.sim.setMemoryWord(Mem::SwitchWord, 0x0102);
    rig.host.sim.setMemoryWord(Mem::ErrorEnable, 0x8001);
    rig.screen.load();
    QCOMPARE(rig.screen.windowTitle(), QStringLiteral("Settings - 3 (info erren PIVtable)"));
    // Each read is address then word count × 256: {20, 3840} reads 15 words (30 bytes) from 20.
    // The 60-byte text at 20 takes two reads, the 80-byte one at 80 takes 30+30+20, then 20 bytes
    // at 160 and 10 at 180, then two single words.
    QCOMPARE(rig.frames(127), (Frames{{20, 3840},
                                      {50, 3840},
                                      {80, 3840},
                                      {110, 3840},
                                      {140, 2560},
                                      {160, 2560},
                                      {180, 1280},
                                      {238, 256},
                                      {252, 256}}));
    QCOMPARE(rig.screen.Text1->toPlainText(),
             QStringLiteral("Simulated laser controller, serial SIM-0001").leftJustified(60));
    QCOMPARE(rig.screen.Text4->toPlainText(), QStringLiteral("Ready     "));
    QCOMPARE(rig.screen.MSFlexGrid1->horizontalHeaderItem(0)->text(), QStringLiteral("Number"));
    QCOMPARE(rig.screen.MSFlexGrid1->horizontalHeaderItem(1)->text(), QStringLiteral("PIVEntry"));
    QCOMPARE(rig.screen.CurrentRow(), 1);
    QCOMPARE(rig.screen.txtNumber->text(), QStringLiteral("1"));
    // 0x0102 turns on options switch 0 (bit 8) and rise switch 1 (bit 1); 0x8001 turns on error
    // switches 0 and 15; there is no switch for bit 8 of the error word.
    QVERIFY(rig.screen.optionSwitch(0)->value());
    QVERIFY(rig.screen.riseSwitch(1)->value());
    QVERIFY(!rig.screen.riseSwitch(0)->value());
    QVERIFY(rig.screen.errSwitch(0)->value());
    QVERIFY(rig.screen.errSwitch(15)->value());
    QVERIFY(!rig.screen.errSwitch(14)->value());
    QVERIFY(rig.screen.findChild<CWButton*>(QStringLiteral("CWButton_13")));
    QVERIFY(!rig.screen.errSwitch(8));
    QVERIFY(rig.texts().isEmpty());
}

void tst_frmInfo::sendWritesTheFourTextsInPieces() {
    Rig rig;
    rig.loadFresh();
    rig.screen.Text1->setPlainText(QStringLiteral("AB"));
    rig.screen.cmdSend->click();
    const Frames w = rig.frames(126);
    // Writes are address then up to 14 words: Text1's 60 bytes go as 14+14+2 words from 20, 48 and
    // 76, Text2's 80 as 14+14+12, Text3's 20 as 10 and Text4's 10 as 5, giving eight frames.
    QCOMPARE(w.size(), 8);
    // "AB" is packed first byte high, so 0x4142, and the rest of the block is space padding, two
    // spaces per word.
    QVector<quint16> first{20, 0x4142};
    for (int i = 0; i < 13; ++i)
        first << 0x2020;
    QCOMPARE(w.at(0), first);
    QCOMPARE(w.at(1).first(), quint16(48));
    QCOMPARE(w.at(1).size(), 15);
    QCOMPARE(w.at(2), (QVector<quint16>{76, 0x2020, 0x2020}));
    QCOMPARE(w.at(3).first(), quint16(80));
    QCOMPARE(w.at(5).size(), 13);
    QCOMPARE(w.at(6).first(), quint16(160));
    QCOMPARE(w.at(7).size(), 6);
    QCOMPARE(rig.host.sim.memoryWord(20), quint16(0x4142));
    QCOMPARE(rig.host.sim.memory().mid(180, 10), QByteArray("Ready     "));
    QVERIFY(rig.texts().isEmpty());
}

void tst_frmInfo::textsWithCharactersBeyondOneByteAreRefused() {
    Rig rig;
    rig.loadFresh();
    // "€" has no one-byte code, so the whole Send is refused before any frame and the box names
    // the character.
    rig.screen.Text2->setPlainText(QStringLiteral("Caf\u00e9 \u20ac5"));
    rig.screen.cmdSend->click();
    QVERIFY(rig.host.codes().isEmpty());
    QCOMPARE(rig.texts().size(), 1);
    QVERIFY(rig.texts().at(0).contains(QStringLiteral("\u20ac")));
    // A character of one byte (é) goes out as its code.
    rig.screen.Text2->setPlainText(QStringLiteral("Caf\u00e9"));
    rig.screen.cmdSend->click();
    // Text2 starts at 80, so word 82 holds "f" high and "é" low: 0x66, 0xE9.
    QCOMPARE(rig.host.sim.memoryWord(82), quint16(0x66E9));
}

void tst_frmInfo::textWriteStopsAtTheFirstFailedPiece() {
    Rig rig;
    rig.loadFresh();
    rig.host.sim.injectFault({SimFault::Late, 0, 1});
    rig.host.sim.injectFault({SimFault::Status, SimController::OutOfRange, 1});
    rig.screen.cmdSend->click();
    fixture::WaitIdle(rig.host.link);
    // Nothing is written after the failing piece, which is the second write frame.
    QCOMPARE(rig.frames(126).size(), 2);
    QCOMPARE(rig.texts().size(), 3);
    QVERIFY(rig.texts().last().contains(QStringLiteral("Info for Screen1")));
}

void tst_frmInfo::aTextNotReadIsNeverWritten() {
    Rig rig;
    const QByteArray before = rig.host.sim.memory().mid(80, 80);
    int trips = 0; // the first read of "Info for Screen2" gets no reply
    // The trip port drops only the first read at address 80, Text2's first piece; trips++ lets
    // every later read through, so the Get below succeeds.
    TripPort::install(rig.host.link, rig.host.sim, [&trips](const DecodedFrame& f) {
        return f.code == 127 && f.words.value(0) == 80 && !trips++;
    });
    rig.loadFresh();
    QCOMPARE(rig.screen.Text2->toPlainText(), QString());
    rig.host.dialogsImpl.clear();
    rig.screen.cmdSend->click();
    QCOMPARE(rig.texts(), QStringList{"Info for Screen2: the text has not been read from the laser. Press "
                                      "\"Get\" first. Nothing was sent."});
    QVERIFY(rig.host.codes().isEmpty());
    // Typing a text does not make the laser's one read.
    rig.screen.Text2->setPlainText(QStringLiteral("typed"));
    rig.screen.cmdSend->click();
    QVERIFY(rig.host.codes().isEmpty());
    QCOMPARE(rig.host.sim.memory().mid(80, 80), before);
    // Once read, it may be sent.
    rig.screen.cmdGetinfo->click();
    rig.host.clearLog();
    rig.screen.cmdSend->click();
    // All eight pieces go, yet Text2's bytes are unchanged because the text goes back as it was
    // read.
    QCOMPARE(rig.frames(126).size(), 8);
    QCOMPARE(rig.host.sim.memory().mid(80, 80), before);
}

void tst_frmInfo::unchangedTextsGoBackByteForByte_data() {
    QTest::addColumn<QByteArray>("stored"); // "Info for Screen1", 60 bytes
    QTest::newRow("CR LF") << QByteArray("Line one\r\nLine two").leftJustified(60, ' ');
    QTest::newRow("lone CR and LF") << QByteArray("a\rb\nc\r").leftJustified(60, ' ');
    // The literal is split because a hex escape takes every hex digit after it: "\xB0C" would be
    // read as one escape.
    QTest::newRow("no-break space and high bytes") << QByteArray("50\xA0W \xB0"
                                                                 "C \xFF")
                                                          .leftJustified(60, ' ');
    QTest::newRow("NUL padding") << QByteArray("short").leftJustified(60, '\0');
}

void tst_frmInfo::unchangedTextsGoBackByteForByte() {
    QFETCH(QByteArray, stored);
    Rig rig;
    // Each word is built first byte high, as the controller stores text.
    for (int i = 0; i < 60; i += 2)
        rig.host.sim.setMemoryWord(20 + i, quint16(uchar(stored[i]) * 256 + uchar(stored[i + 1])));
    rig.loadFresh();
    const QByteArray texts = rig.host.sim.memory().mid(20, 170);
    // Another text edited: this one still goes back as it was read.
    rig.screen.Text3->setPlainText(QStringLiteral("Welcome"));
    rig.screen.cmdSend->click();
    QVERIFY(rig.texts().isEmpty());
    QCOMPARE(rig.frames(126).size(), 8);
    QCOMPARE(rig.host.sim.memory().mid(20, 60), stored);
    // The snapshot starts at address 20, so its offsets 60 to 160 are memory 80 to 160.
    QCOMPARE(rig.host.sim.memory().mid(80, 80), texts.mid(60, 80));
    QCOMPARE(rig.host.sim.memory().mid(160, 20), QByteArray("Welcome").leftJustified(20, ' '));
    QCOMPARE(rig.host.sim.memory().mid(180, 10), texts.mid(160, 10));
    // An edit of the text itself keeps its line breaks as stored.
    if (stored.contains("\r\n")) {
        rig.screen.Text1->setPlainText(
            rig.screen.Text1->toPlainText().replace(QStringLiteral("two"), QStringLiteral("2")));
        rig.screen.cmdSend->click();
        QCOMPARE(rig.host.sim.memory().mid(20, 60), QByteArray("Line one\r\nLine 2").leftJustified(60, ' '));
    }
}

void tst_frmInfo::editsKeepEveryByteAroundThem_data() {
    QTest::addColumn<QByteArray>("stored"); // "Info for Screen1", padded to its 60 bytes
    QTest::addColumn<int>("at");            // where the operator types, in the box's characters
    QTest::addColumn<QString>("typed");     // "\n" is the Return key; "paste:" pastes the rest
    QTest::addColumn<QByteArray>("sent");   // before its padding
    QTest::addColumn<int>("cursor");
    // Worked row: "50", a no-break space and "W" padded to 60; "X" typed at 2 gives "50X" before
    // them and the cursor moves to 3, while the count stays "60 of 60" because the padding is
    // counted.
    QTest::newRow("no-break space, the field full of padding")
        << QByteArray("50\xA0W") << 2 << "X" << QByteArray("50X\xA0W") << 3;
    QTest::newRow("a full field takes nothing more and keeps its last character")
        << QByteArray("0123456789").repeated(6) << 0 << "X" << QByteArray("0123456789").repeated(6) << 0;
    QTest::newRow("a lone CR beside CR LF")
        << QByteArray("a\r\nb\rc") << 4 << "C" << QByteArray("a\r\nb\rCc") << 5;
    QTest::newRow("a line feed stays one") << QByteArray("ab\ncd") << 3 << "X" << QByteArray("ab\nXcd") << 4;
    QTest::newRow("a line break typed ends as the text's do") << QByteArray("ab\ncd\nef") << 1 << "\n"
                                                              << QByteArray("a\nb\ncd\nef") << 2;
    // 60 minus the 4 stored bytes leaves room for 56 of the 5000 pasted characters, so the cursor
    // ends at 2+56 = 58.
    QTest::newRow("a long paste is cut to the field")
        << QByteArray("50\xA0W") << 2 << "paste:" + QString(5000, u'y')
        << "50" + QByteArray(56, 'y') + "\xA0W" << 58;
    // CR LF fills two bytes of the field: the box counts it so, as Send does.
    QTest::newRow("CR LF counts two")
        << QByteArray("Line one\r\nLine two") << 17 << "XY" << QByteArray("Line one\r\nLine twoXY") << 19;
    // Ten bytes of "Line one" and CR LF plus 50 "x" fill the 60 bytes, though the box shows only
    // 59 characters, so the "Z" typed at 59 is not taken.
    QTest::newRow("CR LF counts two, the field full")
        << QByteArray("Line one\r\n") + QByteArray(50, 'x') << 59 << "Z"
        << QByteArray("Line one\r\n") + QByteArray(50, 'x') << 59;
}

void tst_frmInfo::editsKeepEveryByteAroundThem() {
    QFETCH(QByteArray, stored);
    QFETCH(int, at);
    QFETCH(QString, typed);
    QFETCH(QByteArray, sent);
    QFETCH(int, cursor);
    Rig rig;
    const QByteArray field = stored.leftJustified(60, ' ');
    for (int i = 0; i < 60; i += 2)
        rig.host.sim.setMemoryWord(20 + i, quint16(uchar(field[i]) * 256 + uchar(field[i + 1])));
    rig.loadFresh();
    QCOMPARE(rig.screen.findChild<QLabel*>(QStringLiteral("lblCount1"))->text(), QStringLiteral("60 of 60"));
    QTextCursor c = rig.screen.Text1->textCursor();
    c.setPosition(at);
    rig.screen.Text1->setTextCursor(c);
    if (typed.startsWith(QStringLiteral("paste:"))) rig.screen.Text1->insertPlainText(typed.mid(6));
    // Pasted rows are inserted whole above, so the key loop runs over an empty string for them.
    for (const QChar ch : typed.startsWith(QStringLiteral("paste:")) ? QString() : typed) {
        if (ch == u'\n')
            QTest::keyClick(rig.screen.Text1, Qt::Key_Return);
        else
            QTest::keyClicks(rig.screen.Text1, QString(ch));
    }
    QCOMPARE(rig.screen.Text1->textCursor().position(), cursor);
    QCOMPARE(rig.screen.findChild<QLabel*>(QStringLiteral("lblCount1"))->text(), QStringLiteral("60 of 60"));
    rig.screen.cmdSend->click();
    QVERIFY2(rig.texts().isEmpty(), qPrintable(rig.texts().join(u'|')));
    QCOMPARE(rig.host.sim.memory().mid(20, 60), sent.leftJustified(60, ' '));
}

void tst_frmInfo::noTextRunsIntoTheNextField_data() {
    // One character too many in each field, put in as an operator would (the
    // box keeps what fits), and past the box's own check (Send refuses it).
    QTest::addColumn<int>("field");
    QTest::addColumn<bool>("pastTheBox");
    const char* names[4] = {"info 1", "info 2", "welcome line 3", "welcome half line 4"};
    for (int field = 0; field < 4; ++field)
        for (bool past : {false, true})
            QTest::newRow(qPrintable(QStringLiteral("%1%2").arg(
                QLatin1String(names[field]), past ? QStringLiteral(", past the box") : QString())))
                << field << past;
}

void tst_frmInfo::noTextRunsIntoTheNextField() {
    QFETCH(int, field);
    QFETCH(bool, pastTheBox);
    // Start address and byte length of each of the four texts, as read on load; 190 is the first
    // address after the last text.
    const int address[4] = {20, 80, 160, 180}, bytes[4] = {60, 80, 20, 10};
    Rig rig;
    // The word after the last field is the controller's own.
    rig.host.sim.setMemoryWord(190, 0xBEEF);
    rig.loadFresh();
    const QByteArray before = rig.host.sim.memory();
    QPlainTextEdit* box =
        QList<QPlainTextEdit*>{rig.screen.Text1, rig.screen.Text2, rig.screen.Text3, rig.screen.Text4}[field];
    const QString tooLong(bytes[field] + 1, u'X');
    if (pastTheBox) {
        // With the box's signals blocked its own length check does not run, so the too-long text
        // stays for Send to refuse; the blocker ends at this scope's close.
        const QSignalBlocker unchecked(box);
        box->setPlainText(tooLong);
    } else {
        box->selectAll();
        box->insertPlainText(tooLong); // pasted over what was there
        // The box keeps only as many characters as the field holds.
        QCOMPARE(box->toPlainText(), QString(bytes[field], u'X'));
    }
    rig.screen.cmdSend->click();
    const QByteArray after = rig.host.sim.memory();
    if (pastTheBox) {
        QCOMPARE(rig.texts().size(), 1);
        QVERIFY2(rig.texts().at(0).contains(QStringLiteral("at most %1 characters").arg(bytes[field])),
                 qPrintable(rig.texts().at(0)));
        QCOMPARE(after, before);
        return;
    }
    QVERIFY2(rig.texts().isEmpty(), qPrintable(rig.texts().join(u'|')));
    QCOMPARE(after.mid(address[field], bytes[field]), QByteArray(bytes[field], 'X'));
    // Everything else as it was: the other fields and the word after them.
    QCOMPARE(after.left(address[field]), before.left(address[field]));
    QCOMPARE(after.mid(address[field] + bytes[field]), before.mid(address[field] + bytes[field]));
    QCOMPARE(rig.host.sim.memoryWord(190), quint16(0xBEEF));
}

void tst_frmInfo::switchWords_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QStringList>("on");
    QTest::addColumn<int>("address");
    QTest::addColumn<int>("word");
    // Worked words: 0x8000 is error bit 15 alone; 0xF0FF is bits 0–7 and 12–15; 0x0102 is options
    // 0 at bit 8 plus rise 1; 0xE707 is rise 0–2 (0x7), options 0–2 at bits 8–10 (0x700) and
    // options 5–7 at bits 13–15 (0xE000).
    QTest::newRow("flow 1 only") << "cmdSetErr" << QStringList{"CWButton_15"} << Mem::ErrorEnable << 0x8000;
    QTest::newRow("all warnings") << "cmdSetErr"
                                  << QStringList{"CWButton_0",  "CWButton_1",  "CWButton_2",  "CWButton_3",
                                                 "CWButton_4",  "CWButton_5",  "CWButton_6",  "CWButton_7",
                                                 "CWButton_12", "CWButton_13", "CWButton_14", "CWButton_15"}
                                  << Mem::ErrorEnable << 0xF0FF;
    QTest::newRow("table and gate") << "cmdRiseSet" << QStringList{"CWOptions_0", "CWRise_1"}
                                    << Mem::SwitchWord << 0x0102;
    QTest::newRow("all switches") << "cmdRiseSet" << QStringList{"CWRise_0",    "CWRise_1",    "CWRise_2",
                                                                 "CWOptions_0", "CWOptions_1", "CWOptions_2",
                                                                 "CWOptions_5", "CWOptions_6", "CWOptions_7"}
                                  << Mem::SwitchWord << 0xE707;
}

void tst_frmInfo::switchWords() {
    QFETCH(QString, button);
    QFETCH(QStringList, on);
    QFETCH(int, address);
    QFETCH(int, word);
    Rig rig;
    rig.loadFresh();
    // Every switch is set on or off, so only the listed ones are on whatever load read; the click
    // must then send one frame of one word.
    for (CWButton* b : rig.screen.findChildren<CWButton*>())
        b->setValue(on.contains(b->objectName()));
    rig.screen.findChild<QPushButton*>(button)->click();
    QCOMPARE(rig.frames(126), (Frames{{quint16(address), quint16(word)}}));
    QCOMPARE(int(rig.host.sim.memoryWord(address)), word);
}

void tst_frmInfo::eachSwitchHasItsOwnBit_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("address");
    QTest::addColumn<int>("bit");
    for (int bit : {0, 1, 2, 3, 4, 5, 6, 7, 12, 13, 14, 15})
        QTest::addRow("CWButton_%d", bit)
            << QStringLiteral("CWButton_%1").arg(bit) << Mem::ErrorEnable << bit;
    for (int bit : {0, 1, 2})
        QTest::addRow("CWRise_%d", bit) << QStringLiteral("CWRise_%1").arg(bit) << Mem::SwitchWord << bit;
    for (int bit : {0, 1, 2, 5, 6, 7})
        QTest::addRow("CWOptions_%d", bit)
            << QStringLiteral("CWOptions_%1").arg(bit) << Mem::SwitchWord << 8 + bit;
}

void tst_frmInfo::eachSwitchHasItsOwnBit() {
    QFETCH(QString, name);
    QFETCH(int, address);
    QFETCH(int, bit);
    Rig rig;
    const bool errors = address == Mem::ErrorEnable;
    // Read: only this switch comes on from its bit alone.
    rig.host.sim.setMemoryWord(address, quint16(1 << bit));
    // The other word is cleared so no other switch anywhere comes on.
    rig.host.sim.setMemoryWord(errors ? Mem::SwitchWord : Mem::ErrorEnable, 0);
    rig.loadFresh();
    QStringList on;
    for (CWButton* b : rig.screen.findChildren<CWButton*>())
        if (b->value()) on << b->objectName();
    QCOMPARE(on, QStringList{name});
    // Written: this switch alone sets its bit alone.
    rig.host.sim.setMemoryWord(address, 0);
    rig.screen.findChild<QPushButton*>(errors ? "cmdSetErr" : "cmdRiseSet")->click();
    QCOMPARE(int(rig.host.sim.memoryWord(address)), 1 << bit);
}

void tst_frmInfo::tablesReadAndWriteInBlocks_data() {
    QTest::addColumn<QString>("option");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("entries");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("setText");
    QTest::addColumn<QList<int>>("readSizes");
    QTest::addColumn<QList<int>>("writeSizes");
    // Worked sizes: 100 PIV entries read as 6×15+10 and written as 7×14+2; 36 crystal hours as
    // 15+15+6 and 14+14+8; 10 beam hours in a single block each way.
    QTest::newRow("PIV") << "Option1" << Mem::PivTable << 100 << "PIV Entry"
                         << "Set PIV Table" << QList<int>{15, 15, 15, 15, 15, 15, 10}
                         << QList<int>{14, 14, 14, 14, 14, 14, 14, 2};
    QTest::newRow("crystal") << "Option2" << Mem::CrystalHours << 36 << "CrysPos Hr"
                             << "Set CrysPos Hr" << QList<int>{15, 15, 6} << QList<int>{14, 14, 8};
    QTest::newRow("beam") << "Option3" << Mem::BeamHours << 10 << "BeamSep Hr"
                          << "Set BeamSep Hr" << QList<int>{10} << QList<int>{10};
}

void tst_frmInfo::tablesReadAndWriteInBlocks() {
    QFETCH(QString, option);
    QFETCH(int, start);
    QFETCH(int, entries);
    QFETCH(QString, label);
    QFETCH(QString, setText);
    QFETCH(QList<int>, readSizes);
    QFETCH(QList<int>, writeSizes);
    Rig rig;
    rig.loadFresh();
    const QByteArray before = rig.host.sim.memory();
    rig.screen.findChild<QPushButton*>(option)->click();
    QCOMPARE(rig.screen.MSFlexGrid1->rowCount(), entries);
    QCOMPARE(rig.screen.Label7->text(), label);
    QCOMPARE(rig.screen.cmdPIVset->text(), setText);
    QList<int> reads;
    int address = start;
    // Each block must start where the last ended, two bytes per word, so the table is covered
    // without gaps or overlap.
    for (const auto& f : rig.frames(127)) {
        QCOMPARE(int(f.at(0)), address);
        reads << f.at(1) / 256;
        address += 2 * (f.at(1) / 256);
    }
    QCOMPARE(reads, readSizes);
    QCOMPARE(rig.cell(entries, 0), QString::number(entries));

    // Written back unchanged, in blocks of 14.
    rig.host.clearLog();
    rig.screen.cmdPIVset->click();
    QList<int> writes;
    address = start;
    for (const auto& f : rig.frames(126)) {
        QCOMPARE(int(f.at(0)), address);
        writes << int(f.size()) - 1;
        address += 2 * (int(f.size()) - 1);
    }
    QCOMPARE(writes, writeSizes);
    // Writing the table back unchanged must leave the whole of memory as it was.
    QCOMPARE(rig.host.sim.memory(), before);
    QVERIFY(rig.texts().isEmpty());
}

void tst_frmInfo::hourCellsCarryTenths() {
    Rig rig;
    rig.loadFresh();
    rig.host.sim.setMemoryWord(Mem::CrystalHours + 2, 123);
    rig.screen.Option2->click();
    // Hours are stored in tenths: 123 shows as "12.3". Row r sits at CrystalHours + 2×(r−1).
    QCOMPARE(rig.cell(2, 1), QStringLiteral("12.3"));
    rig.setCell(3, QStringLiteral("45.67 h"));
    rig.setCell(4, QString());
    rig.screen.cmdPIVset->click();
    QCOMPARE(rig.host.sim.memoryWord(Mem::CrystalHours + 2), quint16(123));
    // "45.67 h" is taken as 45.67 hours, 456.7 tenths rounded to 457, with the trailing text
    // ignored; the emptied cell is written as 0.
    QCOMPARE(rig.host.sim.memoryWord(Mem::CrystalHours + 4), quint16(457));
    QCOMPARE(rig.host.sim.memoryWord(Mem::CrystalHours + 6), quint16(0));
}

void tst_frmInfo::cellsOutsideAWordAreRefused_data() {
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("value");
    // 65536 and -1 fall outside a 16-bit word, and 6553.6 hours is 65536 tenths; 1e400 is beyond a
    // double's range.
    QTest::newRow("PIV 65536") << "Option1"
                               << "65536";
    QTest::newRow("PIV negative") << "Option1"
                                  << "-1";
    QTest::newRow("hours 6553.6") << "Option3"
                                  << "6553.6";
    // A cell holding text but no number is never written as 0 (an emptied cell is 0).
    QTest::newRow("PIV letters") << "Option1"
                                 << "abc";
    QTest::newRow("hours beyond the reader") << "Option3"
                                             << "1e400";
}

void tst_frmInfo::cellsOutsideAWordAreRefused() {
    QFETCH(QString, option);
    QFETCH(QString, value);
    Rig rig;
    rig.loadFresh();
    rig.screen.findChild<QPushButton*>(option)->click();
    rig.setCell(5, value);
    rig.host.clearLog();
    rig.screen.cmdPIVset->click();
    // The bad cell stops the whole table: no frame at all, and the one message quotes the value.
    QVERIFY(rig.host.codes().isEmpty());
    QCOMPARE(rig.texts().size(), 1);
    QVERIFY(rig.texts().at(0).contains(value));
}

void tst_frmInfo::failedReadAfterAChangeOfTableBlocksSet() {
    Rig rig;
    rig.loadFresh();
    rig.screen.Option1->click();
    fixture::WaitIdle(rig.host.link);
    QCOMPARE(rig.cell(2, 1), QStringLiteral("40"));
    rig.host.clearLog();
    // The Option3 read gets no reply; Ok answers its message box.
    rig.host.sim.injectFault({SimFault::NoReply, 0, 1});
    rig.host.boxes().answer(MsgAnswer::Ok);
    rig.screen.Option3->click();
    fixture::WaitIdle(rig.host.link);
    // The grid still switches to the beam-hours layout, with every value cell empty.
    QCOMPARE(rig.screen.Label7->text(), QStringLiteral("BeamSep Hr"));
    QCOMPARE(rig.screen.MSFlexGrid1->rowCount(), 10);
    for (int r = 1; r <= 10; ++r)
        QVERIFY(rig.cell(r, 1).isEmpty());
    rig.host.clearLog();
    rig.screen.cmdPIVset->click();
    fixture::WaitIdle(rig.host.link);
    // Set is refused with one message and sends nothing while the table has not been read.
    QVERIFY(rig.host.codes().isEmpty());
    QCOMPARE(rig.texts().size(), 1);

    // Read now, it may be written.
    rig.host.clearLog();
    rig.screen.cmdPIVget->click();
    fixture::WaitIdle(rig.host.link);
    rig.screen.cmdPIVset->click();
    fixture::WaitIdle(rig.host.link);
    // Once read, the ten beam-hour entries go in one write.
    QCOMPARE(rig.frames(126).size(), 1);
}

void tst_frmInfo::failedTableWriteStopsWithItsMessage() {
    Rig rig;
    rig.loadFresh();
    rig.screen.Option1->click();
    fixture::WaitIdle(rig.host.link);
    rig.host.clearLog();
    rig.host.sim.injectFault({SimFault::Late, 0, 2});
    rig.host.sim.injectFault({SimFault::Status, SimController::OutOfRange, 1});
    rig.screen.cmdPIVset->click();
    fixture::WaitIdle(rig.host.link);
    // Writing stops at the refused piece, the third, and the warning box is the last shown.
    QCOMPARE(rig.frames(126).size(), 3);
    QCOMPARE(rig.texts().last(), QStringLiteral("Error Occured.. Please Retry"));
    QCOMPARE(rig.host.boxes().shown().last().icon, MsgIcon::Warning);
}

void tst_frmInfo::entryBoxesEditTheGrid() {
    Rig rig;
    rig.loadFresh();
    rig.screen.Option1->click();
    // The entry box writes into column 1 of the current row as it is typed.
    rig.screen.txtPIV->setText(QStringLiteral("777"));
    QCOMPARE(rig.cell(1, 1), QStringLiteral("777"));
    rig.screen.cmdNext->click();
    QCOMPARE(rig.screen.CurrentRow(), 2);
    QCOMPARE(rig.screen.txtNumber->text(), QStringLiteral("2"));
    // Next empties the box without writing that empty value into the row it moves to.
    QVERIFY(rig.screen.txtPIV->text().isEmpty());
    // Passing over a row keeps its value.
    QCOMPARE(rig.cell(2, 1), QStringLiteral("40"));
    rig.screen.cmdNext->click();
    rig.screen.txtPIV->setText(QStringLiteral("5"));
    QCOMPARE(rig.cell(3, 1), QStringLiteral("5"));
    QCOMPARE(rig.cell(2, 1), QStringLiteral("40"));

    rig.screen.MSFlexGrid1->setCurrentCell(9, 1);
    // The grid's 0-based row 9 becomes current row 10, and its value is loaded into the box.
    emit rig.screen.MSFlexGrid1->cellDoubleClicked(9, 1);
    QCOMPARE(rig.screen.CurrentRow(), 10);
    QCOMPARE(rig.screen.txtPIV->text(), QStringLiteral("360"));

    rig.host.clearLog();
    rig.screen.cmdPIVset->click();
    QCOMPARE(rig.host.sim.memoryWord(Mem::PivTable), quint16(777));
    // Row 3 is at PivTable+4, two bytes per row.
    QCOMPARE(rig.host.sim.memoryWord(Mem::PivTable + 4), quint16(5));
}

void tst_frmInfo::lateRepliesLeaveTheThreadFreeInOrder() {
    Rig rig;
    rig.loadFresh();
    rig.screen.Option1->click();
    rig.screen.cmdPIVset->click();
    const QList<QByteArray> reference = rig.host.sim.receivedFrames();
    // A run without delays gives the frames that the slowed run below must repeat exactly.
    QCOMPARE(reference.size(), 7 + 8); // the table read in blocks, then written in blocks
    rig.host.clearLog();

    // Replies are delayed so long that the first read is still waiting when Set is clicked.
    rig.host.sim.injectFault({SimFault::Late, 15, 1000000});
    fixture::ThreadWatch watch;
    rig.screen.Option1->click();
    QVERIFY(rig.host.link.handlerLive());
    // Clicked while the read waits: written once the read is whole.
    rig.screen.cmdPIVset->click();
    // Set clicked during the read sends nothing yet; after the wait the frames equal the
    // reference, so the write went out only after the whole read.
    QCOMPARE(rig.host.sim.receivedFrames().size(), 1);
    QVERIFY(fixture::WaitIdle(rig.host.link));
    QVERIFY(watch.ticks > 0);
    QCOMPARE(rig.host.sim.receivedFrames(), reference);
    QVERIFY(rig.texts().isEmpty());
}

void tst_frmInfo::deletedWhileWaitingSendsNothingMore() {
    TestHost host;
    host.sim.setNoise(false);
    // The screen is made on the heap without addScreen or load, so deleting it mid-read is the
    // only thing that can end its work.
    auto* screen = new frmInfo(host);
    host.sim.injectFault({SimFault::Late, 15, 1000000});
    screen->Option1->click();
    QCOMPARE(host.codes(), QList<int>{127});
    delete screen;
    QVERIFY(fixture::WaitIdle(host.link));
    // After the delete no further frame goes out and no box is shown, though the delayed reply
    // still arrives during the wait.
    QCOMPARE(host.codes(), QList<int>{127});
    QVERIFY(host.dialogsImpl.texts().isEmpty());
}

QTEST_MAIN(tst_frmInfo)
#include "tst_frmInfo.moc"
