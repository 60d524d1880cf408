// The stepper family and its wait screen against the simulated controller: the
// byte split, the move exchange with the wait (busy values, captions, the time
// bound, a failed poll), the index read, and each handler's checks and messages.

#include "link/AppInfo.h"
#include "motion/StepperFamily.h"
#include "tests/fixture/RunHandler.h"
#include "tests/motion/MotionRig.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

// Screen only makes the base class's linkFree visible, so a check can see whether the link is free
// while the wait screen is open and after.
class Screen : public ScreenBase {
public:
    using ScreenBase::ScreenBase;
    bool tickMayExchange() const { return linkFree(); }
};

// Members are built in declaration order, so host exists before screen is built from it, and
// screen before family; entry stands in for the text field the handlers read.
struct Rig {
    TestHost host;
    Screen screen{host};
    StepperFamily family;
    QLineEdit entry;

    // PhaseStyle is the default style; the simulator runs without noise and with the speed-up set
    // before any exchange.
    explicit Rig(StepperFamily::Style style = StepperFamily::PhaseStyle()) : family(screen, style) {
        host.sim.setNoise(false);
        host.sim.setMotorSpeedup(50);
    }
    // Setting the index straight in the simulator and then clearing the log leaves only the
    // family's own frames for the checks that follow.
    void setIndex(int motor, quint32 index) {
        host.sim.state().motorIndex[motor] = index;
        host.clearLog();
    }
    // Runs a family operation as a handler of the screen, to its end.
    template <class T> T run(std::function<QCoro::Task<T>()> op) {
        return RunHandler<T>(host.link, &screen, std::move(op));
    }
    // CW and CCW are picked by direction, and the result says whether the move went through.
    bool move(bool clockwise, double steps) {
        return run<bool>([&] { return clockwise ? family.CW(steps) : family.CCW(steps); });
    }
};

// Caption expected on the warning boxes.
const QString kTitle = QString::fromLatin1(kAppTitle);

} // namespace

class tst_StepperFamily : public QObject {
    Q_OBJECT
private slots:
    // Some cases shorten the wait through a static scale, so each starts again from the full scale
    // of 1.0.
    void init() { frmMotorStat::setTimeScale(1.0); }

    void splitRoundsFirst_data();
    void splitRoundsFirst();
    void moveExchange_data();
    void moveExchange();
    void countsTheBytesCannotCarryAreRefused_data();
    void countsTheBytesCannotCarryAreRefused();
    void waitScreenHoldsTheLinkUntilTheMotorStops_data();
    void waitScreenHoldsTheLinkUntilTheMotorStops();
    void onlyTheStylesBusyValuesOpenTheWait_data();
    void onlyTheStylesBusyValuesOpenTheWait();
    void waitTimes_data();
    void waitTimes();
    void jammedMotorWaitsItsBound_data();
    void jammedMotorWaitsItsBound();
    void stopWaitingAfterTheExpectedTime_data();
    void stopWaitingAfterTheExpectedTime();
    void failedPollClosesTheWait();
    void indexWidth_data();
    void indexWidth();
    void stepChecks_data();
    void stepChecks();
    void goTo_data();
    void goTo();
    void setIndex_data();
    void setIndex();
};

// Columns give the value, the byte count allowed, whether it fits and, when it does, the bytes
// from low to high.
void tst_StepperFamily::splitRoundsFirst_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("bytes");
    QTest::addColumn<bool>("fits");
    QTest::addColumn<int>("b0");
    QTest::addColumn<int>("b1");
    QTest::addColumn<int>("b2");
    QTest::newRow("0") << 0.0 << 3 << true << 0 << 0 << 0;
    QTest::newRow("255") << 255.0 << 3 << true << 255 << 0 << 0;
    // 255.5 rounds to 256 before the split, giving byte 0 = 0 and byte 1 = 1; splitting first
    // would have kept 255 in byte 0.
    QTest::newRow("255.5 carries into byte 1") << 255.5 << 3 << true << 0 << 1 << 0;
    // Halves round to even: 256.5 gives 256, not 257, so byte 0 stays 0.
    QTest::newRow("256.5 to even") << 256.5 << 3 << true << 0 << 1 << 0;
    QTest::newRow("511.6") << 511.6 << 3 << true << 0 << 2 << 0;
    QTest::newRow("65535") << 65535.0 << 3 << true << 255 << 255 << 0;
    QTest::newRow("65535.5 carries into byte 2") << 65535.5 << 3 << true << 0 << 0 << 1;
    // 70000 is 1 × 65536 + 17 × 256 + 112.
    QTest::newRow("70000") << 70000.0 << 3 << true << 112 << 17 << 1;
    QTest::newRow("-0.4 rounds to 0") << -0.4 << 3 << true << 0 << 0 << 0;
    QTest::newRow("16777215") << 16777215.0 << 3 << true << 255 << 255 << 255;
    // 16777216 is one past what three bytes hold, and -1 stays negative after rounding; neither
    // gives a split.
    QTest::newRow("16777216") << 16777216.0 << 3 << false << 0 << 0 << 0;
    QTest::newRow("-1") << -1.0 << 3 << false << 0 << 0 << 0;
    QTest::newRow("2 bytes: 65535") << 65535.0 << 2 << true << 255 << 255 << 0;
    // With two bytes, 65535.5 rounds to 65536 and no longer fits.
    QTest::newRow("2 bytes: 65535.5") << 65535.5 << 2 << false << 0 << 0 << 0;
}

void tst_StepperFamily::splitRoundsFirst() {
    QFETCH(double, value);
    QFETCH(int, bytes);
    QFETCH(bool, fits);
    // An empty optional means the rounded value is negative or too large for the byte count; the
    // bytes are read only when it fits.
    const auto split = SplitSteps(value, bytes);
    QCOMPARE(split.has_value(), fits);
    if (!fits) return;
    QFETCH(int, b0);
    QFETCH(int, b1);
    QFETCH(int, b2);
    QCOMPARE(split->b0, b0);
    QCOMPARE(split->b1, b1);
    QCOMPARE(split->b2, b2);
}

// The move frame carries the high byte alone, then the middle byte × 256 plus the low byte, so
// 70000 gives 1 and 17 × 256 + 112 = 4464.
void tst_StepperFamily::moveExchange_data() {
    QTest::addColumn<bool>("clockwise");
    QTest::addColumn<double>("steps");
    QTest::addColumn<Words>("words");
    QTest::addColumn<int>("indexAfter");
    // Index 100000: the 24-bit count goes out whole.
    QTest::newRow("cw 70000") << true << 70000.0 << Words{1, 4464} << 30000;
    // 255.5 rounds to 256, sent as the word 256, and counterclockwise raises the index to 100256.
    QTest::newRow("ccw 255.5") << false << 255.5 << Words{0, 256} << 100256;
    // A move of 0 steps still sends its frame, with both words 0.
    QTest::newRow("cw 0") << true << 0.0 << Words{0, 0} << 100000;
}

void tst_StepperFamily::moveExchange() {
    QFETCH(bool, clockwise);
    QFETCH(double, steps);
    QFETCH(Words, words);
    QFETCH(int, indexAfter);
    Rig rig;
    rig.setIndex(0, 100000);
    QVERIFY(rig.move(clockwise, steps));
    // 96 is the clockwise move code and 97 the counterclockwise one, as the rows' index changes
    // show.
    const int code = clockwise ? 96 : 97;
    const Frames frames = framesOf(rig.host);
    QVERIFY(frames.size() >= 4);
    // The exchange opens with code 3 carrying 256 and closes with code 3 carrying 0; the move and
    // a status read with code 100 come between.
    QCOMPARE(frames.first(), Frame(3, Words{256}));
    QCOMPARE(frames.at(1), Frame(code, words));
    QCOMPARE(frames.at(2), Frame(100, Words{}));
    // The moving motor's rate and the polls of the wait, if any, then the keypad unlocked last.
    int i = 3;
    // Only a move that waited has more than four frames, and then the rate read at word 1920 comes
    // before the polls.
    if (frames.size() > 4) QCOMPARE(frames.at(i++), Frame(127, Words{1920, 256}));
    for (; i < frames.size() - 1; ++i)
        QCOMPARE(frames.at(i), Frame(100, Words{}));
    QCOMPARE(frames.last(), Frame(3, Words{0}));
    QCOMPARE(int(rig.host.sim.state().motorIndex[0]), indexAfter);
    QVERIFY(rig.host.dialogsImpl.shown().isEmpty());
    // After a normal move no box is shown and the link is no longer held.
    QVERIFY(!rig.host.link.held());
}

// Each row ends in one warning with nothing sent to the controller.
void tst_StepperFamily::countsTheBytesCannotCarryAreRefused_data() {
    QTest::addColumn<bool>("wavelength");
    QTest::addColumn<double>("steps");
    QTest::addColumn<QString>("message");
    QTest::newRow("negative") << false << -3.0 << "steps can not be a negative number ";
    // 16777216 is the first count three bytes cannot hold.
    QTest::newRow("beyond 24 bits") << false << 16777216.0 << "steps can not be greater than 16777215 ";
    // The wavelength screen carries 16 bits only: 70000 would have moved 4464 steps.
    QTest::newRow("wavelength 70000") << true << 70000.0 << "steps can not be greater than 65535 ";
}

void tst_StepperFamily::countsTheBytesCannotCarryAreRefused() {
    QFETCH(bool, wavelength);
    QFETCH(double, steps);
    QFETCH(QString, message);
    Rig rig(wavelength ? StepperFamily::WavelengthStyle() : StepperFamily::PhaseStyle());
    rig.setIndex(0, 100000);
    QVERIFY(!rig.move(true, steps));
    // No code at all reaches the controller: the refusal comes before the frame that opens the
    // exchange.
    QVERIFY(rig.host.codes().isEmpty());
    QCOMPARE(messageTexts(rig.host), QStringList{message});
    // The refusal is a warning box captioned with the application title.
    QCOMPARE(rig.host.dialogsImpl.shown().first().caption, kTitle);
    QCOMPARE(rig.host.dialogsImpl.shown().first().icon, MsgIcon::Warning);
}

// With MotorPassword off the caption is plain "Wait"; with it on, the caption depends on the
// motor.
void tst_StepperFamily::waitScreenHoldsTheLinkUntilTheMotorStops_data() {
    QTest::addColumn<bool>("motorPassword");
    QTest::addColumn<int>("motor");
    QTest::addColumn<QString>("caption");
    QTest::newRow("flag off") << false << 0 << "Wait";
    QTest::newRow("flag on, motor 0") << true << 0 << "Phase Match";
    QTest::newRow("flag on, motor 2") << true << 2 << "Wavelength Tuning";
}

void tst_StepperFamily::waitScreenHoldsTheLinkUntilTheMotorStops() {
    QFETCH(bool, motorPassword);
    QFETCH(int, motor);
    QFETCH(QString, caption);
    Rig rig(StepperFamily::WavelengthStyle());
    rig.host.sharedState.MotorPassword = motorPassword;
    rig.family.setMotor(motor);
    // The motor is jammed before the move, so the wait screen must open and stay until the
    // callback frees it.
    rig.host.sim.setMotorStuck(motor, true);
    bool seen = false, tickFree = true;
    QString shownCaption;
    whenWaitScreenShows(
        [&](frmMotorStat* wait) {
            shownCaption = wait->windowTitle();
            // Read while the wait is open: the link must be held then, and free again once the
            // move returns.
            tickFree = rig.screen.tickMayExchange();
            // The operator cannot end the wait.
            QTest::keyClick(wait, Qt::Key_Escape);
            wait->close();
            QVERIFY(wait->isVisible());
            // The hidden label holds the busy value the wait looks for, 256 shifted left by the
            // motor number: 256 for motor 0, 1024 for motor 2.
            QCOMPARE(wait->Text1->text(), QString::number(256 << motor));
            QVERIFY(!wait->Text1->isVisible());
            rig.host.sim.setMotorStuck(motor, false);
        },
        &seen);
    QVERIFY(rig.move(false, 100));
    QVERIFY(seen);
    QCOMPARE(shownCaption, caption);
    QVERIFY(!tickFree);
    QVERIFY(rig.screen.tickMayExchange());
    QCOMPARE(framesOf(rig.host).last(), Frame(3, Words{0}));
    // -1 from the simulator means no motor is moving any more.
    QCOMPARE(rig.host.sim.movingMotor(), -1);
    QVERIFY(rig.host.dialogsImpl.shown().isEmpty());
}

// The busy value is 256 shifted by the motor number, and each style waits only for its own: the
// motor screen for 256 but not 512, the wavelength screen for 512 and 2048 but not 4096.
void tst_StepperFamily::onlyTheStylesBusyValuesOpenTheWait_data() {
    QTest::addColumn<bool>("wavelength");
    QTest::addColumn<int>("motor");
    QTest::addColumn<bool>("waits");
    QTest::newRow("motor screen, motor 0") << false << 0 << true;
    QTest::newRow("motor screen, motor 1: 512") << false << 1 << false;
    QTest::newRow("wavelength, motor 1: 512") << true << 1 << true;
    QTest::newRow("wavelength, motor 3: 2048") << true << 3 << true;
    QTest::newRow("wavelength, motor 4: 4096") << true << 4 << false;
}

void tst_StepperFamily::onlyTheStylesBusyValuesOpenTheWait() {
    QFETCH(bool, wavelength);
    QFETCH(int, motor);
    QFETCH(bool, waits);
    Rig rig(wavelength ? StepperFamily::WavelengthStyle() : StepperFamily::MotorStyle());
    rig.family.setMotor(motor);
    rig.host.sim.setMotorStuck(motor, true);
    bool seen = false;
    // When the style does not wait, the motor stays jammed, yet the move still returns true and
    // ends with the unlock frame.
    whenWaitScreenShows([&](frmMotorStat*) { rig.host.sim.setMotorStuck(motor, false); }, &seen);
    QVERIFY(rig.move(false, 10));
    QCOMPARE(seen, waits);
    QCOMPARE(framesOf(rig.host).last(), Frame(3, Words{0}));
}

// Rows give expectedMs = steps × 100 ÷ rate, rounded down, with the rate taken from the low seven
// bits of the byte and 0 counted as 1, and limitMs = 2 × expectedMs + 5000.
void tst_StepperFamily::waitTimes_data() {
    QTest::addColumn<qint64>("steps");
    QTest::addColumn<int>("rateByte");
    QTest::addColumn<qint64>("expectedMs");
    QTest::addColumn<qint64>("limitMs");
    // 100 × 100 ÷ 10 = 1000 ms expected; 2 × 1000 + 5000 = 7000 ms limit.
    QTest::newRow("100 steps at rate 10") << qint64(100) << 10 << qint64(1000) << qint64(7000);
    // Longer than any fixed bound of minutes: a slow full move still ends within its own.
    QTest::newRow("70000 steps at rate 1") << qint64(70000) << 1 << qint64(7000000) << qint64(14005000);
    // 500 × 100 ÷ 127 = 393.7, kept as 393; limit 786 + 5000 = 5786.
    QTest::newRow("fast: the floor") << qint64(500) << 127 << qint64(393) << qint64(5786);
    // 0x85 with its top bit cleared is rate 5: 100 × 100 ÷ 5 = 2000 ms.
    QTest::newRow("direction bit is no rate") << qint64(100) << 0x85 << qint64(2000) << qint64(9000);
    QTest::newRow("rate 0 counts as 1") << qint64(100) << 0 << qint64(10000) << qint64(25000);
    // No steps means no expected time, but the limit keeps its 5000 ms margin.
    QTest::newRow("no distance") << qint64(0) << 10 << qint64(0) << qint64(5000);
}

void tst_StepperFamily::waitTimes() {
    QFETCH(qint64, steps);
    QFETCH(int, rateByte);
    QFETCH(qint64, expectedMs);
    QFETCH(qint64, limitMs);
    const MotorWaitTimes t = MotorWaitBound(steps, rateByte);
    QCOMPARE(t.expectedMs, expectedMs);
    QCOMPARE(t.limitMs, limitMs);
}

void tst_StepperFamily::jammedMotorWaitsItsBound_data() {
    QTest::addColumn<int>("motor");
    QTest::addColumn<int>("rate");
    QTest::addColumn<double>("scale"); // times shortened so, each bound still over a second
    QTest::addColumn<QString>("bound");
    // 100 steps. Every other motor runs at another pace (rate 127 or 1), so a
    // rate taken from the wrong byte gives the wrong bound.
    QTest::newRow("motor 0 slow") << 0 << 1 << 0.06 << "1.5 seconds";
    // Rate 1: 10000 ms expected, 25000 ms limit, scaled by 0.06 to 1500 ms, the "1.5 seconds" of
    // the message.
    QTest::newRow("motor 1 slow") << 1 << 1 << 0.06 << "1.5 seconds";
    QTest::newRow("motor 2 slow") << 2 << 1 << 0.06 << "1.5 seconds";
    QTest::newRow("motor 3 slow") << 3 << 1 << 0.06 << "1.5 seconds";
    // 128 + 127 sets the top bit, which the wait ignores: 100 × 100 ÷ 127 = 78 ms, limit 5156 ms,
    // scaled by 0.4 to about 2062 ms, shown as "2.1 seconds".
    QTest::newRow("motor 0 fast, inverse") << 0 << 128 + 127 << 0.4 << "2.1 seconds";
    QTest::newRow("motor 3 fast") << 3 << 127 << 0.4 << "2.1 seconds";
}

void tst_StepperFamily::jammedMotorWaitsItsBound() {
    QFETCH(int, motor);
    QFETCH(int, rate);
    QFETCH(double, scale);
    QFETCH(QString, bound);
    Rig rig(StepperFamily::WavelengthStyle());
    frmMotorStat::setTimeScale(scale);
    // The other motors get rate 1 when the moving motor is fast and 127 when it is slow, so their
    // pace always differs from its own.
    const quint8 other = (rate & 0x7F) > 1 ? 1 : 127;
    quint8 bytes[4] = {other, other, other, other};
    bytes[motor] = quint8(rate);
    // Word 1920 holds the bytes of motors 0 and 1 and word 1922 those of motors 2 and 3, the
    // lower-numbered motor in the high byte.
    rig.host.sim.setMemoryWord(1920, quint16(bytes[0] * 256 + bytes[1]));
    rig.host.sim.setMemoryWord(1922, quint16(bytes[2] * 256 + bytes[3]));
    rig.family.setMotor(motor);
    rig.host.sim.setMotorStuck(motor, true);
    // The log is cleared before timing, so the frame checks see only this move.
    rig.host.clearLog();
    QElapsedTimer clock;
    clock.start();
    QVERIFY(rig.move(false, 100));
    const qint64 waited = clock.elapsed();
    // Not before the bound; past it by less than the bound itself (one poll, however slow the machine).
    const qint64 limit = qint64(double(MotorWaitBound(100, rate).limitMs) * scale);
    QVERIFY2(waited >= limit && waited < 2 * limit, qPrintable(QString::number(waited)));
    QCOMPARE(messageTexts(rig.host), QStringList{"The motor did not stop within " + bound +
                                                 ". Check the motor and its driver before moving it again."});
    // A timeout is an error box, not the warning with the application title.
    QCOMPARE(rig.host.dialogsImpl.shown().first().caption, QStringLiteral("Error !"));
    // The rate is read for the move, from the word holding the moving motor's byte.
    QCOMPARE(lastWords(rig.host, 127), (Words{quint16(1920 + 2 * (motor / 2)), 256}));
    QCOMPARE(framesOf(rig.host).last(), Frame(3, Words{0}));
    // The program goes on: the link is free and the next exchange works.
    QVERIFY(rig.screen.tickMayExchange());
    QVERIFY(rig.run<std::optional<qint64>>([&] { return rig.family.readIndex(); }).has_value());
}

void tst_StepperFamily::stopWaitingAfterTheExpectedTime_data() {
    QTest::addColumn<bool>("byEscape");
    QTest::newRow("Stop waiting") << false;
    QTest::newRow("Escape") << true;
}

void tst_StepperFamily::stopWaitingAfterTheExpectedTime() {
    // 100 steps at rate 1 take 10 s; shortened fourfold: 2.5 s expected, 6.25 s at most.
    QFETCH(bool, byEscape);
    Rig rig;
    const double scale = 0.25;
    frmMotorStat::setTimeScale(scale);
    const MotorWaitTimes bound = MotorWaitBound(100, 1);
    const qint64 expected = qint64(double(bound.expectedMs) * scale);
    const qint64 limit = qint64(double(bound.limitMs) * scale);
    // Word 1920 gives motor 0 rate 1 in its high byte; the 100 in the low byte belongs to motor 1.
    rig.host.sim.setMemoryWord(1920, quint16(1 * 256 + 100));
    rig.host.sim.setMotorStuck(0, true);
    rig.host.clearLog();
    bool seen = false, hiddenAtFirst = false, escapeEarlyIgnored = false;
    QString elapsedText;
    QElapsedTimer clock;
    whenWaitScreenShows(
        [&](frmMotorStat* wait) {
            // The Stop waiting button starts hidden and must show by the scaled limit at the
            // latest.
            hiddenAtFirst = wait->cmdStopWait->isHidden();
            // Before the wait can be stopped, Escape does nothing.
            if (byEscape) QTest::keyClick(wait, Qt::Key_Escape);
            escapeEarlyIgnored = wait->isVisible();
            QTRY_VERIFY_WITH_TIMEOUT(wait->cmdStopWait->isVisible(), int(limit));
            // The text ends with the expected time rounded up to whole seconds: 2500 ms shows as 3
            // s.
            elapsedText = wait->lblElapsed->text();
            if (byEscape)
                QTest::keyClick(wait, Qt::Key_Escape);
            else
                wait->cmdStopWait->click();
        },
        &seen);
    clock.start();
    QVERIFY(rig.move(true, 100));
    const qint64 waited = clock.elapsed();
    QVERIFY(seen);
    QVERIFY(hiddenAtFirst);
    QVERIFY(escapeEarlyIgnored);
    // The wait ends after the expected time but before the limit, since the operator stopped it.
    QVERIFY2(waited >= expected && waited < limit, qPrintable(QString::number(waited)));
    QVERIFY2(elapsedText.endsWith(QStringLiteral(" of about %1 s").arg((expected + 999) / 1000)),
             qPrintable(elapsedText));
    // Stopping the wait stops nothing else: the motor is still jammed, and the message says so.
    QCOMPARE(rig.host.sim.movingMotor(), 0);
    QCOMPARE(
        messageTexts(rig.host),
        QStringList{"You stopped waiting for the motor. This only ends the wait: the motor was not stopped "
                    "and may still be moving. Check it before moving it again."});
    // The status monitor polled between two busy polls while the motor was waited for.
    QVERIFY(rig.host.calls.contains(QStringLiteral("refreshStatusMonitor")));
    const Codes codes = rig.host.codes();
    // ReadTemperatures must come between two busy polls, code 100, never first or last.
    const int monitor = int(codes.indexOf(Cmd::ReadTemperatures));
    QVERIFY(monitor > 0 && monitor + 1 < codes.size());
    QCOMPARE(codes.at(monitor - 1), 100);
    QCOMPARE(codes.at(monitor + 1), 100);
    QCOMPARE(framesOf(rig.host).last(), Frame(3, Words{0}));
    rig.host.sim.setMotorStuck(0, false);
}

// A poll that gets no reply ends the wait; the move still returns true and the unlock frame still
// goes out.
void tst_StepperFamily::failedPollClosesTheWait() {
    Rig rig;
    rig.host.sim.setMotorStuck(0, true);
    bool seen = false;
    // The fault goes in only once the wait screen shows, so the polls of the wait meet it, not the
    // frames that began the move.
    whenWaitScreenShows([&](frmMotorStat*) { rig.host.sim.injectFault({SimFault::NoReply, 0, 1}); }, &seen);
    QVERIFY(rig.move(true, 10));
    QVERIFY(seen);
    QCOMPARE(rig.host.dialogsImpl.shown().size(), 1); // the exchange's own box
    QCOMPARE(framesOf(rig.host).last(), Frame(3, Words{0}));
}

void tst_StepperFamily::indexWidth_data() {
    QTest::addColumn<bool>("wide");
    QTest::addColumn<int>("motor");
    // Each motor its own index, so a reply read for the wrong motor shows.
    for (int m = 0; m <= 4; ++m) {
        QTest::addRow("24-bit, motor %d", m) << true << m;
        QTest::addRow("bits 0-15, motor %d", m) << false << m;
    }
}

void tst_StepperFamily::indexWidth() {
    QFETCH(bool, wide);
    QFETCH(int, motor);
    Rig rig(wide ? StepperFamily::PhaseStyle() : StepperFamily::MotorStyle());
    // Motor m's index is (m + 1) × 65536 + 7 + m: for motor 2, 196617 read whole, or 9 from bits
    // 0-15.
    for (int m = 0; m <= 4; ++m)
        rig.host.sim.state().motorIndex[m] = quint32((m + 1) * 65536 + 7 + m);
    rig.host.clearLog();
    rig.family.setMotor(motor);
    const int index = wide ? (motor + 1) * 65536 + 7 + motor : 7 + motor;
    int reported = -1;
    rig.family.onMotorReported = [&](int m) { reported = m; };
    QCOMPARE(rig.run<double>([&] { return rig.family.Getindex(); }), double(index));
    // One code 98 frame goes out, naming the motor in the high byte of its word.
    QCOMPARE(framesOf(rig.host), Frames{Frame(98, Words{quint16(motor * 256)})});
    // onMotorReported fires only in the 16-bit style, with the motor's number.
    QCOMPARE(reported, wide ? -1 : motor);
    // A failed read gives 0 and names no motor.
    reported = -1;
    rig.host.sim.injectFault({SimFault::NoReply, 0, 1});
    QCOMPARE(rig.run<double>([&] { return rig.family.Getindex(); }), 0.0);
    QCOMPARE(reported, -1);
}

// Rows give direction, the index before, the text typed, whether the index read fails, the one
// message expected and the move words, empty when nothing moves.
void tst_StepperFamily::stepChecks_data() {
    QTest::addColumn<bool>("clockwise");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("readFails");
    QTest::addColumn<QString>("message");
    QTest::addColumn<Words>("move");
    const QString below = "Index position can not be less than Zero ";
    const QString above = "Index can not greater than 65535 ";
    // Clockwise lowers the index, so 150 steps from 100 would pass zero; 100 steps lands on 0 and
    // is allowed.
    QTest::newRow("cw below zero") << true << 100 << "150" << false << below << Words{};
    QTest::newRow("cw to zero") << true << 100 << "100" << false << QString() << Words{0, 100};
    // Counterclockwise from 65000 may reach 65535: 535 steps is allowed, 536 refused.
    QTest::newRow("ccw to 65535") << false << 65000 << "535" << false << QString() << Words{0, 535};
    QTest::newRow("ccw past 65535") << false << 65000 << "536" << false << above << Words{};
    QTest::newRow("empty") << true << 100 << "" << false << "steps can not be empty " << Words{};
    // With the index already past 65535, the range message comes before the empty one.
    QTest::newRow("empty, range first") << false << 65536 << "" << false << above << Words{};
    QTest::newRow("negative") << true << 100 << "-5" << false << "steps can not be a negative number "
                              << Words{};
    // Text after a space is ignored, so "12 steps" moves 12.
    QTest::newRow("space, then a unit") << true << 100 << "12 steps" << false << QString() << Words{0, 12};
    // A number run on into a typo moves nothing by its leading digits.
    QTest::newRow("letters after digits")
        << true << 100 << "12abc" << false << "steps \"12abc\" is not a number " << Words{};
    QTest::newRow("dangling exponent")
        << false << 100 << "5e" << false << "steps \"5e\" is not a number " << Words{};
    QTest::newRow("typo beyond the range")
        << true << 100 << "150,5" << false << "steps \"150,5\" is not a number " << Words{};
    // Text that is no number is never a move of 0 steps.
    QTest::newRow("letters") << true << 100 << "abc" << false << "steps can not be empty " << Words{};
    // A number too large for the reader is not refused as text; it fails the range check on the
    // side it would cross.
    QTest::newRow("cw beyond the reader") << true << 100 << "1e400" << false << below << Words{};
    QTest::newRow("ccw beyond the reader") << false << 100 << "1e400" << false << above << Words{};
    QTest::newRow("ccw hex beyond the reader")
        << false << 100 << "&H10000000000000000" << false << above << Words{};
    QTest::newRow("negative beyond the reader")
        << true << 100 << "-1e400" << false << "steps can not be a negative number " << Words{};
    // From an unknown position nothing moves: the exchange's box only.
    QTest::newRow("index read fails") << true << 100 << "5" << true
                                      << "Communication Error. Please Check Cable Connection. Press 'OK' "
                                         "to resume, or Press CANCEL to close the program. "
                                      << Words{};
}

void tst_StepperFamily::stepChecks() {
    QFETCH(bool, clockwise);
    QFETCH(int, index);
    QFETCH(QString, text);
    QFETCH(bool, readFails);
    QFETCH(QString, message);
    QFETCH(Words, move);
    Rig rig;
    rig.setIndex(0, quint32(index));
    if (readFails) rig.host.sim.injectFault({SimFault::NoReply, 0, 1});
    rig.entry.setText(text);
    // stepClicked returns whether a move frame was sent.
    const bool moved = rig.run<bool>([&] {
        return rig.family.stepClicked(
            clockwise ? StepperFamily::Turn::Clockwise : StepperFamily::Turn::CounterClockwise, &rig.entry);
    });
    QCOMPARE(moved, !move.isEmpty());
    QCOMPARE(messageTexts(rig.host), message.isEmpty() ? QStringList{} : QStringList{message});
    // One index read comes first in every case.
    QCOMPARE(rig.host.codes().first(), 98);
    // With no move, the index read is the only frame sent.
    if (move.isEmpty())
        QCOMPARE(rig.host.codes(), Codes{98});
    else
        QCOMPARE(lastWords(rig.host, clockwise ? 96 : 97), move);
}

void tst_StepperFamily::goTo_data() {
    // A move that waits: the moving motor's rate is read (127) between the status and its polls.
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("readFails");
    QTest::addColumn<QString>("message");
    QTest::addColumn<Codes>("codes");
    QTest::addColumn<Words>("move");
    // Every row starts from index 1000; codes are empty when the text is refused before the index
    // is read.
    QTest::newRow("there already") << "1000" << false << QString() << Codes{98} << Words{};
    // 500 is below 1000, so 500 steps go clockwise (96); 1500 is above, so counterclockwise (97),
    // both as Words{0, 500}.
    QTest::newRow("down") << "500" << false << QString() << Codes{98, 3, 96, 100, 127, 100, 3}
                          << Words{0, 500};
    QTest::newRow("up") << "1500" << false << QString() << Codes{98, 3, 97, 100, 127, 100, 3}
                        << Words{0, 500};
    // The target is rounded before comparing: 1000.4 becomes 1000 and nothing moves, while 1001.5
    // becomes 1002, 2 steps counterclockwise.
    QTest::newRow("1000.4 is there already") << "1000.4" << false << QString() << Codes{98} << Words{};
    QTest::newRow("1001.5 rounds to 1002")
        << "1001.5" << false << QString() << Codes{98, 3, 97, 100, 127, 100, 3} << Words{0, 2};
    QTest::newRow("empty") << "" << false << "Index position can not be empty " << Codes{} << Words{};
    QTest::newRow("too far") << "70000" << false << "Index position can not be greater than 65535 " << Codes{}
                             << Words{};
    QTest::newRow("negative") << "-1" << false << "Index position can not be less than Zero " << Codes{}
                              << Words{};
    // A typo drives no motor to index 0.
    QTest::newRow("letters") << "abc" << false << "Index position can not be empty " << Codes{} << Words{};
    QTest::newRow("beyond the reader")
        << "1e400" << false << "Index position can not be greater than 65535 " << Codes{} << Words{};
    QTest::newRow("hex beyond the reader")
        << "&H10000000000000000" << false << "Index position can not be greater than 65535 " << Codes{}
        << Words{};
    QTest::newRow("negative beyond the reader")
        << "-1e400" << false << "Index position can not be less than Zero " << Codes{} << Words{};
    // As with steps, text after a space is ignored, so 1500 is the target.
    QTest::newRow("number then text")
        << "1500 steps" << false << QString() << Codes{98, 3, 97, 100, 127, 100, 3} << Words{0, 500};
    // C-style hex, a decimal comma and an exponent are each refused as text, while too-large
    // values reach the range check.
    QTest::newRow("hex written the C way")
        << "0x10" << false << "Index position \"0x10\" is not a number " << Codes{} << Words{};
    QTest::newRow("decimal comma") << "1,5" << false << "Index position \"1,5\" is not a number " << Codes{}
                                   << Words{};
    QTest::newRow("exponent") << "1E3" << false << "Index position \"1E3\" is not a number " << Codes{}
                              << Words{};
    // Valid text still needs the index read; when that fails only its frame went out and only the
    // exchange's box shows.
    QTest::newRow("index read fails") << "500" << true
                                      << "Communication Error. Please Check Cable Connection. Press 'OK' "
                                         "to resume, or Press CANCEL to close the program. "
                                      << Codes{98} << Words{};
}

void tst_StepperFamily::goTo() {
    QFETCH(QString, text);
    QFETCH(bool, readFails);
    QFETCH(QString, message);
    QFETCH(Codes, codes);
    QFETCH(Words, move);
    Rig rig;
    rig.setIndex(0, 1000);
    if (readFails) rig.host.sim.injectFault({SimFault::NoReply, 0, 1});
    rig.entry.setText(text);
    rig.run<bool>([&] { return rig.family.goClicked(&rig.entry); });
    QCOMPARE(messageTexts(rig.host), message.isEmpty() ? QStringList{} : QStringList{message});
    QCOMPARE(codesOnePoll(rig.host), codes);
    // The move code is the third in the list, after the index read and the frame that opens the
    // exchange.
    if (!move.isEmpty()) QCOMPARE(lastWords(rig.host, codes.at(2)), move);
}

// word1 is the second word sent with code 99, or -1 when nothing may be sent.
void tst_StepperFamily::setIndex_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("word1");
    QTest::newRow("plain") << "1234" << QString() << 1234;
    // 511.6 is rounded to 512 before being split into the frame's word.
    QTest::newRow("511.6 rounds before the split") << "511.6" << QString() << 512;
    QTest::newRow("65535.4") << "65535.4" << QString() << 65535;
    QTest::newRow("empty") << ""
                           << "Index can not be empty " << -1;
    QTest::newRow("too large") << "65536"
                               << "Index position can not be greater than 65535 " << -1;
    QTest::newRow("negative") << "-1"
                              << "Index position can not be less than Zero " << -1;
    // A typo never redefines the position as index 0.
    QTest::newRow("letters") << "abc"
                             << "Index can not be empty " << -1;
    QTest::newRow("beyond the reader") << "1e400"
                                       << "Index position can not be greater than 65535 " << -1;
    // An octal value too large for the reader fails the range check, not the number check.
    QTest::newRow("octal beyond the reader") << "&O7777777777777777777777"
                                             << "Index position can not be greater than 65535 " << -1;
    QTest::newRow("decimal comma") << "1,5"
                                   << "Index \"1,5\" is not a number " << -1;
    QTest::newRow("space, then a unit") << "1234 steps" << QString() << 1234;
}

void tst_StepperFamily::setIndex() {
    QFETCH(QString, text);
    QFETCH(QString, message);
    QFETCH(int, word1);
    // Motor 2 is chosen so the first word, 2 × 256, shows the motor in its high byte.
    Rig rig(StepperFamily::MotorStyle());
    rig.family.setMotor(2);
    rig.host.clearLog();
    rig.entry.setText(text);
    QCOMPARE(rig.run<bool>([&] { return rig.family.setIndexClicked(&rig.entry); }), word1 >= 0);
    QCOMPARE(messageTexts(rig.host), message.isEmpty() ? QStringList{} : QStringList{message});
    if (word1 < 0) {
        QVERIFY(rig.host.codes().isEmpty());
        return;
    }
    // A valid index goes out as a single frame, and the simulator's index for motor 2 takes the
    // value.
    QCOMPARE(framesOf(rig.host), Frames{Frame(99, Words{2 * 256, quint16(word1)})});
    QCOMPARE(int(rig.host.sim.state().motorIndex[2]), word1);
}

QTEST_MAIN(tst_StepperFamily)
#include "tst_StepperFamily.moc"
