// The wavelength screen: the tuning arithmetic with its own examples, the
// opening and closing exchanges, the go-to-wavelength limits, the calibration
// behind its access code, the powers, and that nothing moves from an index
// that was not read.

#include "link/FrameCodec.h"
#include "link/MemoryMap.h"
#include "motion/frmwavelength.h"
#include "platform/Numbers.h"
#include "tests/fixture/AccessAnswer.h"
#include "tests/fixture/RunHandler.h"
#include "tests/fixture/TestHost.h"
#include "tests/fixture/TripPort.h"
#include "tests/motion/MotionRig.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

// Each clock call the simulator makes advances the time by 50, so timed waits pass without real
// time; the unique_ptr lets a test destroy the screen.
struct Rig {
    TestHost host;
    std::unique_ptr<frmwavelength> screen = std::make_unique<frmwavelength>(host);
    qint64 clock = 0;

    Rig() {
        host.sim.setNoise(false);
        host.sim.setClock([this] { return clock += 50; });
        host.sim.setMotorSpeedup(20);
        host.addScreen(screen.get());
    }
    void loaded() {
        screen->load();
        fixture::WaitIdle(host.link);
        host.clearLog();
    }
    // Decodes every frame the simulator received into code and words, skipping any that fail to
    // decode.
    QList<QPair<int, Words>> frames() const {
        QList<QPair<int, Words>> out;
        for (const QByteArray& f : host.sim.receivedFrames())
            if (const auto d = DecodeFrame(f)) out.append({d->code, d->words});
        return out;
    }
    Words words(int code, int nth = -1) const {
        QList<Words> all;
        for (const auto& [c, w] : frames())
            if (c == code) all << w;
        // With no frame of that code, a one-word list comes back, so a comparison with the
        // expected words fails instead of matching empty; an nth past the end gives an empty list.
        if (all.isEmpty()) return {0xDEAD};
        return nth < 0 ? all.last() : all.value(nth);
    }
    // The codes, the wait screen's repeated status polls taken as one.
    Codes codes() const {
        Codes got = host.codes();
        // i stays put after a removal, so a run of three 100s shrinks to one: {98, 100, 100, 100,
        // 127} becomes {98, 100, 127}.
        for (int i = 1; i < got.size();)
            if (got[i] == 100 && got[i - 1] == 100)
                got.removeAt(i);
            else
                ++i;
        return got;
    }
    // Returns a reference into the simulator state, to set a motor's index before a test and read
    // it after.
    quint32& index(int motor) { return host.sim.state().motorIndex[motor]; }
};

} // namespace

class tst_frmwavelength : public QObject {
    Q_OBJECT
private slots:
    void arithmeticMatchesItsExamples_data();
    void arithmeticMatchesItsExamples();
    void loadReadsWritesBackAndShows();
    void failedCalibrationReadIsNotWrittenBack();
    void closingEndsMotorScreenMode();
    void goToWavelength_data();
    void goToWavelength();
    void noMoveFromAnIndexThatWasNotRead();
    void calibrationNeedsTheCodeAndTheParkedMotor();
    void powersFollowTheConfiguration_data();
    void powersFollowTheConfiguration();
    void stepAngleChangesOnlyTheLocalValue();
    void typoInAnEntryActsOnNothing_data();
    void typoInAnEntryActsOnNothing();
    void stepAndGoButtonsUseTheirMotorsAndMessages_data();
    void stepAndGoButtonsUseTheirMotorsAndMessages();
    void homeHidesTheScreen();
    void waitScreenNamesTheMovingMotor_data();
    void waitScreenNamesTheMovingMotor();
};

void tst_frmwavelength::arithmeticMatchesItsExamples_data() {
    QTest::addColumn<float>("lambdaC");
    QTest::addColumn<int>("lower");
    QTest::addColumn<int>("upper");
    QTest::addColumn<double>("index");
    QTest::addColumn<QString>("shown"); // the wavelength at that index, as displayed
    QTest::addColumn<float>("target");
    QTest::addColumn<qint64>("targetIndex");
    // At 765 nm and step angle 0.000158, the limits are 704 and 820 and index 32767 is the
    // calibration point; 780 nm lies at 41334, 8567 steps above it.
    QTest::newRow("765: calibration index")
        << 765.f << 704 << 820 << 32767.0 << "765" << 780.f << qint64(41334);
    QTest::newRow("765: index 41334") << 765.f << 704 << 820 << 41334.0 << "780.0001" << 704.f << qint64(120);
    // 820 nm maps to 65538, more than a word holds; indexOf still returns it, and goToWavelength
    // refuses it.
    QTest::newRow("765: 820 lies past 65535")
        << 765.f << 704 << 820 << 10000.0 << "723.0854" << 820.f << qint64(65538);
    QTest::newRow("800") << 800.f << 743 << 851 << 32767.0 << "800" << 800.f << qint64(32767);
}

void tst_frmwavelength::arithmeticMatchesItsExamples() {
    QFETCH(float, lambdaC);
    QFETCH(int, lower);
    QFETCH(int, upper);
    QFETCH(double, index);
    QFETCH(QString, shown);
    QFETCH(float, target);
    QFETCH(qint64, targetIndex);
    WavelengthScale scale;
    scale.Initialize(lambdaC, 0.000158);
    QVERIFY(scale.calibrated());
    QCOMPARE(int(scale.lower()), lower);
    QCOMPARE(int(scale.upper()), upper);
    if (lambdaC == 765.f) QVERIFY(qAbs(scale.theta0() - 44.7298) < 1e-4);
    // The wavelength is cut to seven significant digits before PlainDecimal, so index 41334 shows
    // 780.0001.
    QCOMPARE(PlainDecimal(QString::number(double(scale.wavelengthAt(index, 0.000158)), 'g', 7).toDouble()),
             shown);
    QCOMPARE(scale.indexOf(target, 0.000158), std::optional<qint64>(targetIndex));

    // Where the arcsine has no angle, or the step angle is 0, there is no index.
    QCOMPARE(scale.indexOf(1000.f, 0.000158), std::optional<qint64>());
    QCOMPARE(scale.indexOf(780.f, 0), std::optional<qint64>());
    WavelengthScale none;
    // At 1000 nm the scale stays uncalibrated, the same edge goToWavelength reaches with a 995 nm
    // calibration.
    none.Initialize(1000.f, 0.000158);
    QVERIFY(!none.calibrated());
}

void tst_frmwavelength::loadReadsWritesBackAndShows() {
    Rig rig;
    rig.host.sim.setMemoryWord(Mem::CalWavelength, 116); // 7650000
    rig.host.sim.setMemoryWord(Mem::CalWavelength + 2, 47824);
    rig.index(2) = 32767;
    rig.screen->load();
    QVERIFY(fixture::WaitIdle(rig.host.link));

    // The order is the option read at 254, the power, 4 with 256, index reads for motors 0 and 1,
    // the calibration read and its write-back, then motors 2 and 3.
    QCOMPARE(rig.codes(), (Codes{127, 19, 4, 98, 98, 127, 126, 98, 98}));
    const auto f = rig.frames();
    QCOMPARE(f[0].second, (Words{254, 256}));
    QCOMPARE(f[2].second, (Words{256}));
    QCOMPARE(f[3].second, (Words{0}));
    QCOMPARE(f[4].second, (Words{256}));
    QCOMPARE(f[5].second, (Words{776, 512}));
    // 116 * 65536 + 47824 is 7650000, written back exactly as read.
    QCOMPARE(f[6].second, (Words{776, 116, 47824}));
    QCOMPARE(f[7].second, (Words{512}));
    QCOMPARE(f[8].second, (Words{768}));
    QVERIFY(rig.host.sharedState.MotorPassword);
    QCOMPARE(rig.screen->lambda->text(), QStringLiteral("765"));
    QCOMPARE(rig.screen->lowWav->text(), QStringLiteral("704"));
    QCOMPARE(rig.screen->highWav->text(), QStringLiteral("820"));
    QCOMPARE(rig.screen->txtCurrentIndex->text(), QStringLiteral("32767"));
    QCOMPARE(rig.screen->txtCurrentWav->text(), QStringLiteral("765"));
    QCOMPARE(rig.screen->txtindex->text(), QString::number(rig.index(0)));
    QCOMPARE(rig.screen->txthorizontal->text(), QString::number(rig.index(1)));
    QCOMPARE(rig.screen->txtvertical->text(), QString::number(rig.index(3)));
    // Motor 3 is read last, so it ends as the current motor.
    QCOMPARE(rig.screen->currentMotor(), 3);
    QVERIFY(rig.host.sim.state().motorScreen);
    QVERIFY(rig.host.boxes().shown().isEmpty());
}

void tst_frmwavelength::failedCalibrationReadIsNotWrittenBack() {
    Rig rig;
    TripPort::install(rig.host.link, rig.host.sim, [](const DecodedFrame& f) {
        return f.code == 127 && f.words.value(0) == Mem::CalWavelength;
    });
    rig.screen->load();
    QVERIFY(fixture::WaitIdle(rig.host.link));
    // With the calibration read tripped, the 126 write-back is left out and the rest of the order
    // stays the same.
    QCOMPARE(rig.codes(), (Codes{127, 19, 4, 98, 98, 127, 98, 98}));
    // Without a calibration the limits show 780 and 900 and there is no current wavelength.
    QCOMPARE(rig.screen->lowWav->text(), QStringLiteral("780"));
    QCOMPARE(rig.screen->highWav->text(), QStringLiteral("900"));
    QCOMPARE(rig.screen->txtCurrentIndex->text(), QString::number(rig.index(2)));
    QVERIFY(rig.screen->txtCurrentWav->text().isEmpty());

    // Without a calibration there is nowhere to go.
    rig.host.clearLog();
    rig.screen->txtMovWav->setText(QStringLiteral("800"));
    rig.screen->MovWav->click();
    QVERIFY(fixture::WaitIdle(rig.host.link));
    QCOMPARE(rig.host.boxes().texts(), QStringList{"Caliberation Wavelength is out of range or empty"});
    QVERIFY(rig.host.codes().isEmpty());
}

void tst_frmwavelength::closingEndsMotorScreenMode() {
    Rig rig;
    rig.loaded();
    rig.screen->cmdExit->click();
    QVERIFY(fixture::WaitIdle(rig.host.link));
    QCOMPARE(rig.host.codes(), (Codes{4}));
    // The exit already sent 4 with 0, so the destructor adds nothing.
    rig.screen.reset(); // once is enough
    QCOMPARE(rig.host.codes(), (Codes{4}));
    QCOMPARE(rig.words(4), (Words{0}));
    QVERIFY(!rig.host.sim.state().motorScreen);
}

void tst_frmwavelength::goToWavelength_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("code"); // 0: no move; -1: refused
    QTest::addColumn<int>("steps");
    QTest::addColumn<double>("calibration"); // nm
    // 41334 - 32767 = 8567 steps up, sent as 97; 704 lies at 120, so it is 32647 steps down, sent
    // as 96.
    QTest::newRow("780 from 32767") << "780" << 97 << 8567 << 765.0;
    QTest::newRow("704, the lower limit") << "704" << 96 << 32647 << 765.0;
    QTest::newRow("765, already there") << "765" << 0 << 0 << 765.0;
    QTest::newRow("820: index 65538 is out of reach") << "820" << -1 << 0 << 765.0;
    QTest::newRow("821") << "821" << -1 << 0 << 765.0;
    QTest::newRow("703") << "703" << -1 << 0 << 765.0;
    QTest::newRow("empty") << "" << -1 << 0 << 765.0;
    // At 995 nm the upper limit is 1000, where the arcsine would divide by zero.
    QTest::newRow("1000 at the arcsine's edge") << "1000" << -1 << 0 << 995.0;
}

void tst_frmwavelength::goToWavelength() {
    QFETCH(QString, typed);
    QFETCH(int, code);
    QFETCH(int, steps);
    QFETCH(double, calibration);
    Rig rig;
    // The calibration is stored in units of 1/10000 nm over two words, high word first, so 995.0
    // becomes 9950000.
    const quint32 stored = quint32(calibration * 10000);
    rig.host.sim.setMemoryWord(Mem::CalWavelength, quint16(stored >> 16));
    rig.host.sim.setMemoryWord(Mem::CalWavelength + 2, quint16(stored & 0xFFFF));
    rig.index(2) = 32767;
    rig.loaded();
    if (calibration == 995.0) QCOMPARE(rig.screen->highWav->text(), QStringLiteral("1000"));
    rig.screen->txtMovWav->setText(typed);
    rig.screen->MovWav->click();
    QVERIFY(fixture::WaitIdle(rig.host.link));

    if (code < 0) {
        QCOMPARE(rig.host.boxes().texts(), QStringList{"Caliberation Wavelength is out of range or empty"});
        QCOMPARE(rig.host.boxes().shown().first().icon, MsgIcon::None);
        QVERIFY(rig.host.codes().isEmpty());
        return;
    }
    QVERIFY(rig.host.boxes().shown().isEmpty());
    if (code == 0) {
        // Already at the target: the index read and the two refresh reads, with no 3 frames and no
        // move.
        QCOMPARE(rig.codes(), (Codes{98, 98, 98}));
        return;
    }
    // Index read, keypad lock, the move, the motor's rate and the wait, keypad unlock, then the refresh.
    QCOMPARE(rig.codes(), (Codes{98, 3, code, 100, 127, 100, 3, 98, 98}));
    // Motor 2 in the high byte, then the step count.
    QCOMPARE(rig.words(code), (Words{512, quint16(steps)}));
    QCOMPARE(rig.screen->currentMotor(), 2);
    QCOMPARE(rig.screen->txtCurrentIndex->text(), QString::number(rig.index(2)));
}

void tst_frmwavelength::noMoveFromAnIndexThatWasNotRead() {
    Rig rig;
    rig.loaded();
    // From here on, every 98 frame goes unanswered.
    TripPort::install(rig.host.link, rig.host.sim, [](const DecodedFrame& f) { return f.code == 98; });
    const QString before = rig.screen->txtCurrentIndex->text();
    rig.screen->txtMovWav->setText(QStringLiteral("780"));
    rig.screen->MovWav->click();
    QVERIFY(fixture::WaitIdle(rig.host.link));
    rig.screen->Xstep->setText(QStringLiteral("10"));
    rig.screen->cmdccwx->click();
    QVERIFY(fixture::WaitIdle(rig.host.link));
    // Each button sent only its index read, and with no index known neither one moved.
    QCOMPARE(rig.host.codes(), (Codes{98, 98}));
    // The display keeps the index it had rather than a 0 nobody read.
    rig.screen->GetCurrentIndex->click();
    QVERIFY(fixture::WaitIdle(rig.host.link));
    QCOMPARE(rig.screen->txtCurrentIndex->text(), before);
}

void tst_frmwavelength::calibrationNeedsTheCodeAndTheParkedMotor() {
    Rig rig;
    rig.index(2) = 10000;
    rig.loaded();

    {
        // Cancelling the access code shows the password dialog and sends nothing.
        const auto seen = answerAccessCode(std::nullopt);
        rig.screen->StartCal->click();
        QVERIFY(fixture::WaitIdle(rig.host.link));
        QCOMPARE(seen->dialog, QStringLiteral("frmpassword"));
        QVERIFY(rig.host.codes().isEmpty());
    }
    {
        const auto seen = answerAccessCode(QStringLiteral("zeb"));
        rig.screen->StartCal->click();
        QVERIFY(fixture::WaitIdle(rig.host.link));
        // With the code accepted, motor 2 is driven from 10000 up to 32767 (22767 steps with 97)
        // and parked there.
        QCOMPARE(rig.codes(), (Codes{98, 3, 97, 100, 127, 100, 3, 98, 98}));
        QCOMPARE(rig.words(97), (Words{512, 22767}));
        QCOMPARE(rig.index(2), quint32(32767));
    }
    rig.host.clearLog();
    {
        rig.screen->lambda->setText(QStringLiteral("800"));
        const auto seen = answerAccessCode(QStringLiteral("zeb"));
        rig.screen->CalFinish->click();
        QVERIFY(fixture::WaitIdle(rig.host.link));
        QCOMPARE(rig.codes(), (Codes{98, 126, 98, 98}));
        // 122 * 65536 + 4608 = 8000000, so 800 nm; the limits then match the 800 row of
        // arithmeticMatchesItsExamples.
        QCOMPARE(rig.words(126), (Words{776, 122, 4608}));
        QCOMPARE(rig.screen->lowWav->text(), QStringLiteral("743"));
        QCOMPARE(rig.screen->highWav->text(), QStringLiteral("851"));
        QCOMPARE(rig.screen->txtCurrentWav->text(), QStringLiteral("800"));
    }
    rig.host.clearLog();
    {
        // The conversion has no meaning at 1000 nm: refused, nothing written.
        rig.screen->lambda->setText(QStringLiteral("1000"));
        const auto seen = answerAccessCode(QStringLiteral("zeb"));
        rig.screen->CalFinish->click();
        QVERIFY(fixture::WaitIdle(rig.host.link));
        // Only the index read goes out before the refusal.
        QCOMPARE(rig.host.codes(), (Codes{98}));
        QCOMPARE(rig.host.boxes().texts(), QStringList{"Caliberation Wavelength is out of range or empty"});
    }
    rig.host.clearLog();
    {
        // 32766 is one step off 32767, where Start Calibration parks motor 2, so finishing is
        // refused.
        rig.index(2) = 32766;
        rig.screen->lambda->setText(QStringLiteral("790"));
        const auto seen = answerAccessCode(QStringLiteral("zeb"));
        rig.screen->CalFinish->click();
        QVERIFY(fixture::WaitIdle(rig.host.link));
        QCOMPARE(rig.host.codes(), (Codes{98}));
        QCOMPARE(rig.host.boxes().texts(), QStringList{"Press Start Caliberation and try again"});
        QCOMPARE(rig.host.boxes().shown().first().icon, MsgIcon::None);
    }
}

void tst_frmwavelength::powersFollowTheConfiguration_data() {
    QTest::addColumn<int>("config"); // low byte of the option word at 254
    QTest::addColumn<bool>("first");
    QTest::addColumn<bool>("second");
    QTest::addColumn<QString>("na"); // what an absent reading shows
    QTest::newRow("0: none") << 0 << false << false << "n/a";
    QTest::newRow("1: power 1") << 1 << true << false << "n/a";
    QTest::newRow("2: both") << 2 << true << true << "n/a";
    // Configurations 3 and 4 leave both boxes as they were; 0 to 2 write n/a into each box without
    // a reading.
    QTest::newRow("3: boxes left alone") << 3 << false << false << "old";
    QTest::newRow("4: boxes left alone") << 4 << false << false << "old";
}

void tst_frmwavelength::powersFollowTheConfiguration() {
    QFETCH(int, config);
    QFETCH(bool, first);
    QFETCH(bool, second);
    QFETCH(QString, na);
    Rig rig;
    rig.host.sim.state().diodesOn = true;
    // Only the low byte changes; the high byte of the option word stays as the simulator had it.
    rig.host.sim.setMemoryWord(Mem::Option1,
                               quint16((rig.host.sim.memoryWord(Mem::Option1) & 0xFF00) | config));
    rig.screen->txtlaserpower1->setText(QStringLiteral("old"));
    rig.screen->txtlaserpower2->setText(QStringLiteral("old"));
    rig.screen->cmdpower2->click();
    QVERIFY(fixture::WaitIdle(rig.host.link));
    // The option read comes before the power read.
    QCOMPARE(rig.host.codes(), (Codes{127, 19}));
    const auto monitors = rig.host.sim.powerMonitors();
    // Shown powers are the monitor values over 100.
    QCOMPARE(rig.screen->txtlaserpower1->text(), first ? PlainDecimal(monitors[0] / 100.0) : na);
    QCOMPARE(rig.screen->txtlaserpower2->text(), second ? PlainDecimal(monitors[1] / 100.0) : na);
}

void tst_frmwavelength::stepAngleChangesOnlyTheLocalValue() {
    Rig rig;
    rig.index(2) = 10000;
    rig.loaded();
    // Index 10000 at the step angle in use after load.
    QCOMPARE(rig.screen->txtCurrentWav->text(), QStringLiteral("723.0854"));
    rig.screen->txtconstant->setText(QStringLiteral("0.0002"));
    rig.screen->cmdstepangle->click();
    QVERIFY(fixture::WaitIdle(rig.host.link));
    QVERIFY(rig.host.codes().isEmpty());
    QCOMPARE(rig.screen->stepAngle(), 0.0002);
    // The limits keep the values from load; only the conversion of later readings changes.
    QCOMPARE(rig.screen->highWav->text(), QStringLiteral("820"));
    rig.screen->GetWav->click();
    QVERIFY(fixture::WaitIdle(rig.host.link));
    // The same index at 0.0002 reads 728.1295, after two index reads.
    QCOMPARE(rig.screen->txtCurrentWav->text(), QStringLiteral("728.1295"));
    QCOMPARE(rig.host.codes(), (Codes{98, 98}));
}

void tst_frmwavelength::typoInAnEntryActsOnNothing_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::addColumn<Codes>("codes");
    QTest::newRow("wavelength") << "txtMovWav"
                                << "MovWav"
                                << "780,5"
                                << "Wavelength \"780,5\" is not a number " << Codes{};
    QTest::newRow("calibration") << "lambda"
                                 << "CalFinish"
                                 << "800e"
                                 << "Caliberation Wavelength \"800e\" is not a number " << Codes{98};
    QTest::newRow("step angle") << "txtconstant"
                                << "cmdstepangle"
                                << "2E-4"
                                << "The step angle must be a number greater than 0" << Codes{};
    QTest::newRow("go-to") << "txtmovhor"
                           << "cmdgohor"
                           << "0x10"
                           << "Index position \"0x10\" is not a number " << Codes{};
}

// Parked for calibration, with the code answered: only the typed text can refuse.
void tst_frmwavelength::typoInAnEntryActsOnNothing() {
    QFETCH(QString, entry);
    QFETCH(QString, button);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(Codes, codes);
    Rig rig;
    // 32767 is where calibration expects motor 2, so the parked check passes.
    rig.index(2) = 32767;
    rig.loaded();
    const double angle = rig.screen->stepAngle();
    const QString low = rig.screen->lowWav->text();
    rig.screen->findChild<QLineEdit*>(entry)->setText(typed);
    const auto seen = answerAccessCode(QStringLiteral("zeb"));
    rig.screen->findChild<QPushButton*>(button)->click();
    QVERIFY(fixture::WaitIdle(rig.host.link));
    QCOMPARE(rig.host.boxes().texts(), QStringList{message});
    QCOMPARE(rig.host.codes(), codes);
    // After a refused entry, the step angle and the lower limit stay unchanged.
    QCOMPARE(rig.screen->stepAngle(), angle);
    QCOMPARE(rig.screen->lowWav->text(), low);
}

void tst_frmwavelength::stepAndGoButtonsUseTheirMotorsAndMessages_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("motor");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("code"); // the move sent, 0 for none
    QTest::addColumn<int>("steps");
    QTest::addColumn<QString>("message");
    // Clockwise lowers and counter-clockwise raises the index: cmdCW takes motor 0 from 1000 down
    // by 100 with 96, and cmdccwv takes motor 3 up by 200 with 97.
    QTest::newRow("cmdCW") << "cmdCW"
                           << "txtStePos"
                           << "100" << 0 << 1000 << 96 << 100 << "";
    // 65000 + 600 is 65600, past 65535. The wording differs from button to button, so each message
    // is checked exactly as the screen shows it.
    QTest::newRow("cmdccwh over 65535")
        << "cmdccwh"
        << "bsstep"
        << "600" << 1 << 65000 << 0 << 0 << "Index position can not greater than 65535 ";
    QTest::newRow("cmdCCW over 65535")
        << "cmdCCW"
        << "txtStePos"
        << "600" << 0 << 65000 << 0 << 0 << "Index can not greater than 65535 ";
    // 100 - 150 is below zero.
    QTest::newRow("cmdcwv below 0") << "cmdcwv"
                                    << "ystep"
                                    << "150" << 3 << 100 << 0 << 0 << "Index can not be less than Zero ";
    QTest::newRow("cmdccwv") << "cmdccwv"
                             << "ystep"
                             << "200" << 3 << 1000 << 97 << 200 << "";
    QTest::newRow("cmdcwx below 0") << "cmdcwx"
                                    << "Xstep"
                                    << "150" << 2 << 100 << 0 << 0
                                    << "Index position can not be less than Zero ";
    QTest::newRow("cmdccwx negative") << "cmdccwx"
                                      << "Xstep"
                                      << "-5" << 2 << 100 << 0 << 0 << "steps can not be a negative number ";
    QTest::newRow("cmdcwh empty") << "cmdcwh"
                                  << "bsstep"
                                  << "" << 1 << 100 << 0 << 0 << "steps can not be empty ";
    // A go-to moves by the difference: 6000 from 5000 is 1000 up with 97, and 500 from 1000 is 500
    // down with 96.
    QTest::newRow("cmdgohor") << "cmdgohor"
                              << "txtmovhor"
                              << "6000" << 1 << 5000 << 97 << 1000 << "";
    QTest::newRow("cmdgover") << "cmdgover"
                              << "txtmovver"
                              << "500" << 3 << 1000 << 96 << 500 << "";
    QTest::newRow("cmdGo over 65535")
        << "cmdGo"
        << "txtMovPos"
        << "70000" << 0 << 1000 << 0 << 0 << "Index position can not be greater than 65535 ";
}

void tst_frmwavelength::stepAndGoButtonsUseTheirMotorsAndMessages() {
    QFETCH(QString, button);
    QFETCH(QString, entry);
    QFETCH(QString, typed);
    QFETCH(int, motor);
    QFETCH(int, index);
    QFETCH(int, code);
    QFETCH(int, steps);
    QFETCH(QString, message);
    Rig rig;
    rig.loaded();
    rig.index(motor) = quint32(index);
    rig.screen->findChild<QLineEdit*>(entry)->setText(typed);
    rig.screen->findChild<QPushButton*>(button)->click();
    QVERIFY(fixture::WaitIdle(rig.host.link));

    QCOMPARE(rig.screen->currentMotor(), motor);
    if (code == 0) {
        QCOMPARE(rig.host.boxes().texts(), QStringList{message});
        QCOMPARE(rig.host.boxes().shown().first().icon, MsgIcon::Warning);
        // A refusal shows as a warning, and no move frame goes out.
        QVERIFY(!rig.host.codes().contains(96) && !rig.host.codes().contains(97));
        return;
    }
    QVERIFY(rig.host.boxes().shown().isEmpty());
    QCOMPARE(rig.words(code), (Words{quint16(motor * 256), quint16(steps)}));
    // Every move ends with the refresh of its panel.
    QCOMPARE(rig.host.codes().last(), 98);
    // That refresh reads the index of the motor just moved.
    QCOMPARE(rig.words(98), (Words{quint16(motor * 256)}));
}

void tst_frmwavelength::homeHidesTheScreen() {
    Rig rig;
    rig.loaded();
    rig.screen->show();
    rig.screen->cmdHome->click();
    QVERIFY(fixture::WaitIdle(rig.host.link));
    QVERIFY(rig.screen->isHidden());
    // Home hides the screen and asks the host to show the home screen, without sending a frame.
    QCOMPARE(rig.host.calls, QStringList{"ShowHome"});
    QVERIFY(rig.host.codes().isEmpty());
}

void tst_frmwavelength::waitScreenNamesTheMovingMotor_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("caption");
    QTest::newRow("wavelength") << "txtMovWav"
                                << "780"
                                << "MovWav"
                                << "Wavelength Tuning";
    QTest::newRow("horizontal") << "txtmovhor"
                                << "9000"
                                << "cmdgohor"
                                << "Horizontal";
    QTest::newRow("vertical") << "txtmovver"
                              << "1000"
                              << "cmdgover"
                              << "Vertical";
    QTest::newRow("phase match") << "txtMovPos"
                                 << "1000"
                                 << "cmdGo"
                                 << "Phase Match";
}

void tst_frmwavelength::waitScreenNamesTheMovingMotor() {
    QFETCH(QString, entry);
    QFETCH(QString, typed);
    QFETCH(QString, button);
    QFETCH(QString, caption);
    Rig rig;
    // Motor 2 at 32767 gives the wavelength row a real move to make.
    rig.index(2) = 32767;
    rig.loaded();
    rig.screen->findChild<QLineEdit*>(entry)->setText(typed);
    bool seen = false;
    QString title;
    // The hook records the wait screen's title when it appears and sets seen.
    whenWaitScreenShows([&](frmMotorStat* wait) { title = wait->windowTitle(); }, &seen);
    rig.screen->findChild<QPushButton*>(button)->click();
    QVERIFY(fixture::WaitIdle(rig.host.link));
    QVERIFY(seen);
    QCOMPARE(title, caption);
}

QTEST_MAIN(tst_frmwavelength)
#include "tst_frmwavelength.moc"
