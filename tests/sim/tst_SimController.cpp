// The simulated controller as the program sees it: through ModComm and SimPort.

#include "tests/sim/SimRig.h"

#include "link/Commands.h"
#include "link/FrameCodec.h"
#include "link/MemoryMap.h"
#include "tests/fixture/Exchange.h"

#include <QTemporaryDir>
#include <QTest>

using Words = QVector<qint64>;
using Ints = QVector<int>;

class TestSimController : public QObject {
    Q_OBJECT
private slots:
    void readsFollowWrites_data();
    void readsFollowWrites();
    void switchesShowInStatusWords_data();
    void switchesShowInStatusWords();
    void measuredValuesFollowSettings();
    void temperaturesSettleAndRaiseFaultsMeanwhile();
    void warningsOnDemandAndOnACycle();
    void wholeMemoryRoundTrip();
    void defaultImageDescribesTheLaser_data();
    void defaultImageDescribesTheLaser();
    void refusals_data();
    void refusals();
    void refusedSettingChangesNothing();
    void motorIsBusyWhileMoving();
    void crystalMoveRunsBothMotorsInTurn();
    void hoursRunWhileDiodesAreOn();
    void resetAnswersNothingAndSwitchesOff();
    void loadMemoryImage_data();
    void loadMemoryImage();
};

// Each row writes with setCode, then reads with readCode, sending readWords as its parameters, and
// expects the reply words.
void TestSimController::readsFollowWrites_data() {
    QTest::addColumn<int>("setCode");
    QTest::addColumn<Words>("setWords");
    QTest::addColumn<int>("readCode");
    QTest::addColumn<Words>("readWords");
    QTest::addColumn<Ints>("expected");

    QTest::newRow("current") << 9 << Words{1234} << 10 << Words{} << Ints{1234};
    QTest::newRow("max current") << 12 << Words{3500} << 13 << Words{} << Ints{3500};
    QTest::newRow("power") << 16 << Words{2000} << 17 << Words{} << Ints{2000};
    // A value above 65535 is sent as two words, high first: 1 * 65536 + 34464 = 100000.
    QTest::newRow("rep rate 100000") << 24 << Words{1, 34464} << 25 << Words{} << Ints{1, 34464};
    QTest::newRow("off time") << 26 << Words{2500} << 27 << Words{} << Ints{2500};
    QTest::newRow("energy") << 86 << Words{555} << 87 << Words{} << Ints{555};
    QTest::newRow("attenuation") << 112 << Words{250} << 113 << Words{} << Ints{250};
    QTest::newRow("energy share") << 115 << Words{300} << 116 << Words{} << Ints{300};
    QTest::newRow("twin delays") << 117 << Words{1234, 56} << 119 << Words{} << Ints{1234, 56};
    QTest::newRow("twin off times") << 118 << Words{700, 800} << 120 << Words{} << Ints{700, 800};
    QTest::newRow("temperature table") << 123 << Words{251, 201, 401, 451, 501, 551, 301, 251} << 124
                                       << Words{} << Ints{251, 201, 401, 451, 501, 551, 301, 251};
    // The chiller screen sends six: the last two settings stay.
    QTest::newRow("six temperatures")
        << 123 << Words{10, 20, 30, 40, 50, 60} << 124 << Words{} << Ints{10, 20, 30, 40, 50, 60, 300, 250};
    QTest::newRow("fps set") << 88 << Words{0x0102, 0x0304, 0x0506, 0x0708, 0x090A} << 89 << Words{}
                             << Ints{0x0102, 0x0304, 0x0506, 0x0708, 0x090A};
    // The first word carries the entry in its high byte and the top of a 17-bit value in its low
    // byte (1 * 65536 + 34464 = 100000). The read asks for the entry one lower than the write
    // names: 1 for entry 2, and 19 for the end mark at 20.
    QTest::newRow("burst entry 2") << 94 << Words{2 * 256 + 1, 34464, 100, 5, 10, 800} << 95 << Words{1 * 256}
                                   << Ints{2 * 256 + 1, 34464, 100, 5, 10, 800};
    QTest::newRow("burst end mark 20")
        << 94 << Words{20 * 256, 0, 0, 0, 0, 0} << 95 << Words{19 * 256} << Ints{20 * 256, 0, 0, 0, 0, 0};
    // The motor is in the high byte and the index's upper bits in the low byte: 65536 + 4464 =
    // 70000. Reading back names the same motor, 2.
    QTest::newRow("motor 2 index 70000")
        << 99 << Words{2 * 256 + 1, 4464} << 98 << Words{2 * 256} << Ints{2 * 256 + 1, 4464};
    QTest::newRow("x table 3") << 101 << Words{3 * 256 + 1, 4464} << 104 << Words{3 * 256}
                               << Ints{3 * 256 + 1, 4464};
    QTest::newRow("y table 5") << 102 << Words{5 * 256, 123} << 105 << Words{5 * 256} << Ints{5 * 256, 123};
    QTest::newRow("beam table 9") << 103 << Words{9 * 256, 777} << 106 << Words{9 * 256}
                                  << Ints{9 * 256, 777};
    // Memory commands take a byte address, and reads carry the word count in the high byte. 65535
    // checks that a full word survives.
    QTest::newRow("memory 14 words at 2020")
        << 126 << Words{2020, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 65535} << 127
        << Words{2020, 14 * 256} << Ints{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 65535};
}

void TestSimController::readsFollowWrites() {
    QFETCH(int, setCode);
    QFETCH(Words, setWords);
    QFETCH(int, readCode);
    QFETCH(Words, readWords);
    QFETCH(Ints, expected);
    SimRig rig;
    // A fresh rig per row, so each row starts from the default image.
    QVERIFY(rig.set(setCode, setWords));
    const auto reply = rig.get(readCode, int(expected.size()), readWords);
    // On failure the dialog texts explain why the read gave nothing.
    QVERIFY2(reply, qPrintable(rig.dialogs.texts().join(" | ")));
    QCOMPARE(*reply, expected);
    // A good exchange must leave no dialog behind.
    QVERIFY(rig.dialogs.shown().isEmpty());
}

// Each row switches one function with a code, then reads its status word and expects the whole
// word, not just one bit.
void TestSimController::switchesShowInStatusWords_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("statusCode");
    QTest::addColumn<int>("bits");

    // Expected whole words show that word 8 has bits 14 and 15 set along with the bit of whichever
    // switch is on.
    const int enable = (1 << 14) | (1 << 15);
    QTest::newRow("diodes") << 0 << 8 << (enable | 1 << 8);
    QTest::newRow("shutter") << 1 << 8 << (enable | 1 << 9);
    QTest::newRow("q-switch") << 2 << 8 << (enable | 1 << 10);
    QTest::newRow("keypad lock") << 3 << 8 << (enable | 1 << 11);
    QTest::newRow("constant power") << 32 << 40 << (1 << 8);
    QTest::newRow("fps") << 35 << 40 << (1 << 11);
    QTest::newRow("twin pulse") << 37 << 40 << (1 << 13);
    QTest::newRow("external trigger") << 38 << 40 << (1 << 14);
    QTest::newRow("gate") << 39 << 40 << (1 << 15);
}

// 256 (1 in the high byte) switches on and 0 switches off. Switching off must restore the word as
// first read, not just clear one bit.
void TestSimController::switchesShowInStatusWords() {
    QFETCH(int, code);
    QFETCH(int, statusCode);
    QFETCH(int, bits);
    SimRig rig;
    const int off = rig.word(statusCode);
    QVERIFY(rig.set(code, {256}));
    QCOMPARE(rig.word(statusCode), bits);
    QVERIFY(rig.set(code, {0}));
    QCOMPARE(rig.word(statusCode), off);
}

// The readbacks of words 11 and 18 stay 0 while the diodes are off, even with current set to 3000.
void TestSimController::measuredValuesFollowSettings() {
    SimRig rig;
    QVERIFY(rig.set(9, {3000}));
    QCOMPARE(rig.word(11), 0); // diodes off: no current
    QCOMPARE(rig.word(18), 0);
    QVERIFY(rig.set(0, {256}));
    QCOMPARE(rig.word(11), 3000);
    QVERIFY(rig.word(18) > 0);
    QVERIFY(rig.word(14) > 0);
    const auto monitors = rig.get(19, 6);
    QVERIFY(monitors);
    QVERIFY(monitors->at(0) > 0 && monitors->at(3) > 0);
    QCOMPARE(monitors->at(4), 0); // shutter closed: no output

    // Constant power: the current follows what the power needs.
    QVERIFY(rig.set(16, {1500}));
    // With constant power on, word 18 shows the power setting exactly, while the current drifts
    // above it.
    QVERIFY(rig.set(32, {256}));
    QCOMPARE(rig.word(18), 1500);
    QVERIFY(rig.word(11) > 1500);

    // Noise stays small.
    rig.sim.setNoise(true);
    for (int i = 0; i < 20; ++i)
        QVERIFY(qAbs(rig.word(18) - 1500) <= 5);
}

void TestSimController::temperaturesSettleAndRaiseFaultsMeanwhile() {
    SimRig rig;
    // The default temperatures raise no fault.
    QCOMPARE(rig.word(121), 0);
    // Chiller up by 10 degrees; its limits are 2 degrees either side.
    QVERIFY(rig.set(123, {250, 300, 550, 600, 650, 700, 300, 250}));
    QCOMPARE(rig.word(121), 1 << TempIndex::Chiller);
    // After 1 s the chiller reads between the old and new settings.
    rig.sim.advance(1000);
    auto t = rig.get(125, 8);
    QVERIFY(t);
    QVERIFY(t->at(1) > 200 && t->at(1) < 300);
    // After a further minute it has settled on 300 and the fault has cleared.
    rig.sim.advance(60000);
    t = rig.get(125, 8);
    QVERIFY(t);
    QCOMPARE(t->at(1), 300);
    QCOMPARE(rig.word(121), 0);

    // A channel not fitted raises no fault; a fault set by hand is reported as it is.
    rig.sim.setMemoryWord(Mem::ErrorEnable, 0xF0FF & ~(1 << TempIndex::Chiller));
    QVERIFY(rig.set(123, {250, 100, 550, 600, 650, 700, 300, 250}));
    // A fault word set directly is reported unchanged.
    rig.sim.state().faultWord = 1 << FaultBit::Flow1;
    QCOMPARE(rig.word(121), 1 << FaultBit::Flow1);
}

void TestSimController::warningsOnDemandAndOnACycle() {
    SimRig rig;
    // A warning set by hand shows in word 121 until it is cleared.
    rig.sim.setWarning(FaultBit::Level2, true);
    QCOMPARE(rig.word(121), 1 << FaultBit::Level2);
    rig.sim.setWarning(FaultBit::Level2, false);
    QCOMPARE(rig.word(121), 0);

    // Raised for 3 s of every 10 s, the first time 10 s from now.
    rig.sim.setWarningCycle(FaultBit::Flow1, 10000, 3000);
    const int flow = 1 << FaultBit::Flow1;
    const qint64 start = rig.clock;
    // The window opens at 10 s and closes at 13 s, so it is raised at 10.5 s and 12.9 s but not at
    // 13.1 s. It opens again at 20 s and has closed by 29 s.
    for (const auto& [at, raised] : {std::pair{5000, false}, {10500, true}, {12900, true}, {13100, false},
                                     {20000, true}, {29000, false}}) {
        // The rig's clock is the simulator's time, so moving it moves the cycle without waiting.
        rig.clock = start + at;
        QCOMPARE(rig.word(121), raised ? flow : 0);
    }
    // A period of zero stops the cycle.
    rig.sim.setWarningCycle(FaultBit::Flow1, 0, 0);
    rig.clock += 1000;
    QCOMPARE(rig.word(121), 0);
}

void TestSimController::wholeMemoryRoundTrip() {
    SimRig rig;
    // Read as the memory screen does: 68 requests of 15 words and one of 4.
    QByteArray image;
    // 1024 words in blocks of 15: 68 * 15 = 1020, then one read of 4. The address steps by 2 * n
    // because it counts bytes.
    for (int address = 0, left = 1024; left > 0;) {
        const int n = qMin(15, left);
        const auto r = rig.get(127, n, {address, n * 256});
        QVERIFY(r);
        for (int w : *r)
            image += QByteArray::number(w, 16).rightJustified(4, '0').toUpper();
        address += 2 * n;
        left -= n;
    }
    // 69 frames means each read went out once, with no retries.
    QCOMPARE(rig.sim.receivedFrames().size(), 69);
    QCOMPARE(image, rig.sim.memory().toHex().toUpper());

    // Write a changed image back in blocks of 14 words and find it in the controller.
    QByteArray changed = rig.sim.memory();
    // XOR with i * 7 changes almost every byte; byte 0 stays, since 0 * 7 is 0.
    for (int i = 0; i < changed.size(); ++i)
        changed[i] = char(changed.at(i) ^ (i * 7));
    // Blocks of 28 bytes are 14 words, the most a write takes. The last block is cut at Mem::Size,
    // and each word is packed high byte first.
    for (int address = 0; address < Mem::Size; address += 28) {
        Words words{address};
        for (int a = address; a < qMin(Mem::Size, address + 28); a += 2)
            words.append(quint8(changed.at(a)) << 8 | quint8(changed.at(a + 1)));
        QVERIFY(rig.set(126, words));
    }
    QCOMPARE(rig.sim.memory(), changed);
}

// Each row reads one word of a preset's default image at a byte address.
void TestSimController::defaultImageDescribesTheLaser_data() {
    QTest::addColumn<int>("preset");
    QTest::addColumn<int>("address");
    QTest::addColumn<int>("word");

    const int full = int(SimPreset::Full), minimal = int(SimPreset::Minimal);
    QTest::newRow("full: option word 1") << full << Mem::Option1 << 0xFFA4;
    QTest::newRow("full: option word 2") << full << Mem::Option2 << 0x001F;
    QTest::newRow("full: nothing absent 1") << full << Mem::Availability1 << 0;
    QTest::newRow("full: nothing absent 2") << full << Mem::Availability2 << 0;
    QTest::newRow("full: all channels") << full << Mem::ErrorEnable << 0xF0FF;
    QTest::newRow("full: 765 nm high") << full << Mem::CalWavelength << 116;
    // CalWavelength spans two words: 116 * 65536 + 47824 = 7650000.
    QTest::newRow("full: 765 nm low") << full << Mem::CalWavelength + 2 << 47824;
    QTest::newRow("minimal: one diode") << minimal << Mem::Option2 << 0x0008;
    QTest::newRow("minimal: extras absent") << minimal << Mem::Availability1 << 0x00FF;
}

void TestSimController::defaultImageDescribesTheLaser() {
    QFETCH(int, preset);
    QFETCH(int, address);
    QFETCH(int, word);
    SimRig rig{SimPreset(preset)};
    // value_or keeps a failed read from dereferencing an empty reply; the -1 then fails the
    // compare.
    QCOMPARE(rig.get(127, 1, {address, 256}).value_or(Ints{-1}).at(0), word);
}

// Each row sends a raw frame and expects the status the simulator acknowledges it with, and the
// message ModComm shows for that status.
void TestSimController::refusals_data() {
    QTest::addColumn<QByteArray>("frame"); // characters without the CR
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");

    auto frame = [](int code, const QVector<quint16>& words) { return EncodeFrame(code, words).chopped(1); };
    QByteArray badSum = frame(9, {500});
    // Overwriting the last character spoils the checksum.
    badSum[badSum.size() - 1] = '0';
    QByteArray shortFrame = frame(9, {500});
    // Removing one character leaves the length field disagreeing with the frame.
    shortFrame.remove(4, 1);

    QTest::newRow("checksum") << badSum << 1 << QString("Checksum Error");
    QTest::newRow("32 words") << frame(126, QVector<quint16>(32, 0)) << 2
                              << QString("Number of word Overflow Error");
    QTest::newRow("length vs count") << shortFrame << 3 << QString("Wrong Length Error");
    // Code 9 takes one word, so two words is a length error and not a range error.
    QTest::newRow("words vs command") << frame(9, {1, 2}) << 3 << QString("Wrong Length Error");
    QTest::newRow("code 111") << frame(111, {}) << 4 << QString("Invalid Command Code Error");
    QTest::newRow("code 200") << frame(200, {}) << 4 << QString("Invalid Command Code Error");
    const QString range = QStringLiteral("Data Value Out Of range Error");
    QTest::newRow("current above max") << frame(9, {4001}) << 5 << range;
    QTest::newRow("switch word 1") << frame(0, {1}) << 5 << range;
    QTest::newRow("rep rate 0") << frame(24, {0, 0}) << 5 << range;
    // Two words at byte 2046 would end past byte 2047.
    QTest::newRow("memory past 2047") << frame(127, {2046, 2 * 256}) << 5 << range;
    QTest::newRow("read 0 words") << frame(127, {0, 0}) << 5 << range;
    // Reads take 1 to 15 words; 16 in the high byte is refused.
    QTest::newRow("read 16 words") << frame(127, {0, 16 * 256}) << 5 << range;
    // 16 words are the address plus 15 data words, one more than the 14 a write takes.
    QTest::newRow("write 15 words") << frame(126, QVector<quint16>(16, 0)) << 5 << range;
    QTest::newRow("write no words") << frame(126, {0}) << 5 << range;
    QTest::newRow("motor 5") << frame(96, {5 * 256, 10}) << 5 << range;
    // Motor 0 starts at 32767, as motorIsBusyWhileMoving shows, so moving it 40000 steps would
    // take its index below 0.
    QTest::newRow("index below 0") << frame(96, {0, 40000}) << 5 << range;
    // Positions count from 0 in the high byte, so 36 is position 37.
    QTest::newRow("crystal position 37") << frame(107, {36 * 256}) << 5 << range;
    QTest::newRow("burst index 20") << frame(95, {20 * 256}) << 5 << range;
    // Temperatures are in tenths: 3000 is 300 C.
    QTest::newRow("temperature 300 C") << frame(123, {250, 3000, 400, 450, 500, 550, 300, 250}) << 5 << range;
}

// Every refusal is an acknowledgement with its status, also for reading commands;
// ModComm shows the status message, then its acknowledgement error.
void TestSimController::refusals() {
    QFETCH(QByteArray, frame);
    QFETCH(int, status);
    QFETCH(QString, message);
    SimRig rig;
    // The code is read from the two hex characters at offsets 2 and 3 of the frame.
    const int code = HexValue(frame.at(2)) * 16 + HexValue(frame.at(3));
    rig.writeRaw(frame + FrameEnd);
    // The first send reads the raw bytes from the port, bypassing ModComm, to check the
    // acknowledgement itself.
    const QByteArray reply = rig.comm.port()->read(100);
    QCOMPARE(reply, EncodeAck(code, status));

    // The second send lets ModComm's WaitAck read the same refusal, so its dialogs can be checked.
    rig.writeRaw(frame + FrameEnd);
    fixture::WaitAck(rig.comm, code);
    QVERIFY(!rig.comm.CommOk());
    QCOMPARE(rig.dialogs.texts(), (QStringList{message, "Bad response..Acknowledgement Error"}));
}

void TestSimController::refusedSettingChangesNothing() {
    SimRig rig;
    QVERIFY(rig.set(9, {1234}));
    // The refused setting leaves the earlier 1234 in place.
    QVERIFY(!rig.set(9, {4001}));
    QCOMPARE(rig.word(10), 1234);
    // Lowering the maximum below the setting pulls the setting down with it.
    QVERIFY(rig.set(12, {1000}));
    QCOMPARE(rig.word(10), 1000);
    // The lowered maximum now bounds new settings too: 1001 is refused.
    QVERIFY(!rig.set(9, {1001}));
}

void TestSimController::motorIsBusyWhileMoving() {
    SimRig rig;
    // Motor 1 at 5000, 100 in its step-rate byte: 1000 steps a second.
    QCOMPARE(rig.get(98, 2, {1 * 256}).value_or(Ints{}), (Ints{256, 5000}));
    QVERIFY(rig.set(97, {1 * 256, 1000}));
    // Word 100 holds one busy bit per motor, 1 << (8 + motor): 512 for motor 1.
    QCOMPARE(rig.word(100), 512);

    rig.dialogs.clear();
    // While a motor moves, a move for another motor is refused with this message.
    QVERIFY(!rig.set(96, {0, 10}));
    QCOMPARE(rig.dialogs.texts().value(0), "Motor Driver Busy... So Command Ignored");
    // An index set is refused too.
    QVERIFY(!rig.set(99, {1 * 256, 0}));

    // At 1000 steps a second, 500 ms covers about half of the 1000 steps, so the index lies
    // between 5000 and 6000.
    rig.sim.advance(500);
    QCOMPARE(rig.word(100), 512);
    const int halfway = rig.get(98, 2, {1 * 256}).value_or(Ints{0, 0}).at(1);
    QVERIFY2(halfway > 5000 && halfway < 6000, qPrintable(QString::number(halfway)));
    // 1001 ms in all is past the move's end, so the busy bit clears and the index reaches 6000.
    rig.sim.advance(501);
    QCOMPARE(rig.word(100), 0);
    QCOMPARE(rig.get(98, 2, {1 * 256}).value_or(Ints{}), (Ints{256, 6000}));

    // Half the step rate: twice the time. Clockwise lowers the index.
    rig.sim.setMemoryWord(Mem::StepRates, quint16(50 << 8 | 100)); // motor 0: 50, motor 1: 100
    // At 500 steps a second, 1000 steps take 2 s: still busy at 1.5 s, done by 2.001 s.
    QVERIFY(rig.set(96, {0, 1000}));
    rig.sim.advance(1500);
    QCOMPARE(rig.word(100), 256);
    rig.sim.advance(501);
    QCOMPARE(rig.word(100), 0);
    // Motor 0 started at 32767.
    QCOMPARE(rig.get(98, 2, {0}).value_or(Ints{}), (Ints{0, 32767 - 1000}));
}

void TestSimController::crystalMoveRunsBothMotorsInTurn() {
    SimRig rig;
    // The table row's high byte counts from 0, so 1 is column 2 and 2 is row 3.
    QVERIFY(rig.set(101, {1 * 256, 13000})); // column 2
    QVERIFY(rig.set(102, {2 * 256, 12000})); // row 3
    // Position 14 (13 from 0) is row 3, column 2; X moves 3000 steps, then Y 2000.
    QVERIFY(rig.set(107, {13 * 256}));
    // Bit 10, motor 2, moves first.
    QCOMPARE(rig.word(100), 1024);
    // The position word only changes once the whole move ends.
    QCOMPARE(rig.word(109), 0); // still at the old spot
    // After 3100 ms the 3000 X steps are done and bit 11, motor 3, is running.
    rig.sim.advance(3100);
    QCOMPARE(rig.word(100), 2048);
    rig.sim.advance(2000);
    QCOMPARE(rig.word(100), 0);
    QCOMPARE(rig.word(109), 13 * 256);
    QCOMPARE(rig.get(98, 2, {2 * 256}).value_or(Ints{}), (Ints{2 * 256, 13000}));
    QCOMPARE(rig.get(98, 2, {3 * 256}).value_or(Ints{}), (Ints{3 * 256, 12000}));

    // A spot whose indexes the motors already hold is reached without moving.
    QVERIFY(rig.set(101, {0 * 256, 13000}));
    QVERIFY(rig.set(102, {0 * 256, 12000}));
    QVERIFY(rig.set(107, {0 * 256}));
    QCOMPARE(rig.word(100), 0);
    QCOMPARE(rig.word(109), 0);

    // Code 108 runs motor 1 (bit 9), and after a minute its target shows in word 110.
    QVERIFY(rig.set(108, {9 * 256}));
    QCOMPARE(rig.word(100), 512);
    rig.sim.advance(60000);
    QCOMPARE(rig.word(110), 9 * 256);
}

// The hours counters are read from memory; the diode counter is two words, high first.
void TestSimController::hoursRunWhileDiodesAreOn() {
    SimRig rig;
    auto hours = [&rig](int address, int words) {
        const auto r = rig.get(127, words, {address, words * 256});
        return words == 2 ? r->at(0) * 65536 + r->at(1) : r->at(0);
    };
    const int diode = hours(Mem::DiodeHours, 2);
    const int crystal = hours(Mem::CrystalHoursAddress(1), 1);
    // An hour with the diodes off adds nothing.
    rig.sim.advance(3600000);
    QCOMPARE(hours(Mem::DiodeHours, 2), diode);
    QVERIFY(rig.set(0, {256}));
    rig.sim.advance(3600000);
    // An hour with the diodes on adds 10 to the diode counter and to crystal 1's counter.
    QCOMPARE(hours(Mem::DiodeHours, 2), diode + 10);
    QCOMPARE(hours(Mem::CrystalHoursAddress(1), 1), crystal + 10);
}

void TestSimController::resetAnswersNothingAndSwitchesOff() {
    SimRig rig;
    QVERIFY(rig.set(0, {256}));
    QVERIFY(rig.set(9, {1234}));
    // Code 7 is sent through ModComm without waiting for any answer.
    fixture::Send(rig.comm, 1, 7, {0}, {0});
    // 30 ms gives the simulator time to answer, which it must not.
    QTest::qWait(30);
    QCOMPARE(rig.comm.port()->bytesAvailable(), 0);
    QCOMPARE(rig.sim.receivedCodes().last(), 7);
    // The reset switched the diodes off (bit 8 of word 8).
    QCOMPARE(rig.word(8) & (1 << 8), 0);
    QCOMPARE(rig.word(10), 1234); // settings survive a reset
    QVERIFY(rig.dialogs.shown().isEmpty());
}

// Each row is a file's content, and whether loadMemoryImage accepts it. A full image is 2048 bytes
// written as 4096 hex characters in quotes.
void TestSimController::loadMemoryImage_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("ok");

    const QByteArray image = QByteArray(2048, '\x5A').toHex().toUpper();
    QTest::newRow("as the memory screen writes it") << ("\"" + image + "\"\r\n") << true;
    // With several quoted fields, the image is taken from the last.
    QTest::newRow("last field counts") << ("\"x\",\"" + image + "\"\r\n") << true;
    // 4000 characters are short of 4096.
    QTest::newRow("short") << ("\"" + image.left(4000) + "\"\r\n") << false;
    // The length is right, but 'G' is not a hex digit.
    QTest::newRow("not hex") << ("\"" + image.left(4095) + "G\"\r\n") << false;
}

void TestSimController::loadMemoryImage() {
    QFETCH(QByteArray, content);
    QFETCH(bool, ok);
    QTemporaryDir dir;
    const QString path = dir.filePath("image.Mem");
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
    f.close();

    SimController sim;
    const QByteArray before = sim.memory();
    QString error;
    QCOMPARE(sim.loadMemoryImage(path, &error), ok);
    // A refused file leaves the memory as it was. The error text is set exactly when loading
    // fails.
    QCOMPARE(sim.memory(), ok ? QByteArray(2048, '\x5A') : before);
    QCOMPARE(error.isEmpty(), ok);
}

QTEST_GUILESS_MAIN(TestSimController)
#include "tst_SimController.moc"
