// The status monitor against the simulated controller: what it reads when it
// opens, how fault bits and the channel mask map onto its lamps, bars and groups,
// how a failed refresh leaves the display alone, and how it keeps reading
// between the exchanges of a ramp or a memory copy.

#include "link/HandlerQueue.h"
#include "link/LinkObserver.h"
#include "link/MemoryMap.h"
#include "platform/CWButton.h"
#include "platform/CWSlide.h"
#include "programs/ModValue.h"
#include "shell/Memoryaccess.h"
#include "shell/frmWarn.h"
#include "tests/fixture/Exchange.h"
#include "tests/fixture/FrameText.h"
#include "tests/fixture/RunHandler.h"
#include "tests/fixture/ScriptedPort.h"
#include "tests/fixture/TestHost.h"
#include "tests/records/RecordsRig.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

namespace {

// Bars and lamps in the controller's temperature order.
const char* const kBars[8] = {"CWDiode", "CWChiller", "CWSHG",      "CWTHG",
                              "CW4HG",   "CW5HG",     "CWCrysTemp", "CWQSW"};
const char* const kTempLamps[8] = {"cwbdiode", "cwbchiller", "cwbshg",      "cwbthg",
                                   "cwb4hg",   "cwb5hg",     "cwbcrystemp", "cwbqsw"};
const char* const kAllLamps[12] = {"cwbdiode", "cwbchiller", "cwbshg",      "cwbthg",
                                   "cwb4hg",   "cwb5hg",     "cwbcrystemp", "cwbqsw",
                                   "cwbflow1", "cwbflow2",   "cwblevel1",   "cwblevel2"};
const int kFrames[12] = {0, 1, 2, 3, 4, 5, 6, 7, 12, 13, 14, 15};
// The lamp of each fault-word bit, and the group each bit of the channel mask shows.
const char* const kLampOfBit[16] = {"cwbdiode",    "cwbchiller", "cwbshg",    "cwbthg",  "cwb4hg", "cwb5hg",
                                    "cwbcrystemp", "cwbqsw",     "",          "",        "",       "",
                                    "cwblevel2",   "cwbflow2",   "cwblevel1", "cwbflow1"};
const char* const kGroupOfBit[16] = {"DioTemp", "ChillTemp",  "SHGtemp", "THGtemp",  "4HGtemp", "5HGtemp",
                                     "QswTemp", "Crystemp",   "",        "",         "",        "",
                                     "Level2",  "Waterflow2", "Level",   "WaterFlow"};

// Each temperature a few tenths above its setting: inside its limits, distinct per channel.
const std::array<int, 8> kTemps = {253, 203, 412, 456, 507, 548, 305, 256};

struct Fixture {
    TestHost host;
    frmWarn screen{host};

    Fixture() {
        host.sim.setClock([] { return qint64(0); }); // temperatures hold still
        host.sim.setNoise(false);
        // Settled at their settings: no temperature is outside its limits.
        host.sim.state().tempSettings = kTemps;
        host.sim.state().temperatures = kTemps;
    }
    CWSlide* bar(const char* name) { return screen.findChild<CWSlide*>(QLatin1String(name)); }
    CWButton* lamp(const char* name) { return screen.findChild<CWButton*>(QLatin1String(name)); }
    QGroupBox* frame(int i) { return screen.findChild<QGroupBox*>(QStringLiteral("Frame1_%1").arg(i)); }
    QList<double> barValues() {
        QList<double> v;
        for (const char* b : kBars)
            v << bar(b)->value();
        return v;
    }
    QStringList litLamps() {
        QStringList lit;
        for (const char* l : kAllLamps)
            if (lamp(l)->value()) lit << QLatin1String(l);
        return lit;
    }
};

// QTimer::timeout is a private signal; the meta-object still lets a test fire it.
// The tick's handler may wait for a reply (or its time-out): wait for its end.
void tick(QTimer* timer) {
    QMetaObject::invokeMethod(timer, "timeout");
    if (auto* screen = qobject_cast<QWidget*>(timer->parent()))
        if (auto* base = dynamic_cast<ScreenBase*>(screen)) fixture::WaitIdle(base->comm());
}

QByteArray reply(int code, const QVector<quint16>& words) {
    return EncodeFrame(code, words);
}

// ---- Long operations ----

// The monitor's period in these tests: several reads fit in a short ramp.
constexpr int kPeriodMs = 100;

// A screen that carries out parameter text, as the program editor does.
class RunScreen : public ScreenBase {
public:
    using ScreenBase::ScreenBase;
};

// Every reply a millisecond late, as on a line: an operation then waits for
// each reply and the window's timers get their turns meanwhile.
void slowLine(SimController& sim) {
    sim.injectFault({SimFault::Late, 1, 1 << 30});
}

// The frames received with the monitor's reads taken out, and how many reads
// came as a whole pair (125, then 121 at once: nothing went between them).
struct Split {
    QStringList own;
    int pairs = 0;
};
Split splitReads(const QList<QByteArray>& frames) {
    Split out;
    for (int i = 0; i < frames.size(); ++i) {
        const QString f = FrameText(frames[i]);
        if (f == QLatin1String("125") && i + 1 < frames.size() &&
            FrameText(frames[i + 1]) == QLatin1String("121")) {
            ++out.pairs;
            ++i;
            continue;
        }
        out.own << f;
    }
    return out;
}

// The ramp's own frames: the present current read, then one step per hundredth.
QStringList rampFrames(int from, int to) {
    QStringList out{QStringLiteral("10")};
    for (int v = from; v <= to; ++v)
        out << QStringLiteral("9:%1").arg(v);
    return out;
}

// When each temperature read was answered.
struct ReadTimes : LinkObserver {
    QElapsedTimer clock;
    QList<qint64> ms;
    ReadTimes() { clock.start(); }
    void answered(int code, const QVector<quint16>&, const ObservedReply&, int) override {
        if (code == Cmd::ReadTemperatures) ms << clock.elapsed();
    }
};

int stepsSent(const SimController& sim) {
    return int(sim.receivedCodes().count(Cmd::SetCurrent));
}

} // namespace

class TestFrmWarn : public QObject {
    Q_OBJECT
private slots:
    void loadReadsTemperaturesFaultsThenMask();
    void faultWordDrivesLampsAndBars_data();
    void faultWordDrivesLampsAndBars();
    void maskDecidesWhichGroupsShow_data();
    void maskDecidesWhichGroupsShow();
    void failedMaskReadLeavesEveryGroupVisible();
    void updateStatusRefreshesAtOnce();
    void failedTickLeavesDisplayAndNextTickWorks_data();
    void failedTickLeavesDisplayAndNextTickWorks();
    void tickSkipsWhileAnotherExchangeHoldsTheLink();
    void readsGoOnBetweenTheStepsOfARamp();
    void aWarningRaisedMidRampShowsAndIsLoggedAtOnce();
    void aFailedReadMidRampShowsOneBoxAndHoldsTheRamp();
    void readsGoOnBetweenTheBlocksOfAMemoryCopy();
};

void TestFrmWarn::loadReadsTemperaturesFaultsThenMask() {
    Fixture f;
    QCOMPARE(f.screen.windowTitle(), QStringLiteral("Status Monitor"));
    f.screen.load();

    QCOMPARE(f.host.codes(), (QList<int>{125, 121, 127}));
    // One word at byte address 252.
    QCOMPARE(f.host.sim.receivedFrames().last(), QByteArray("027F00FC0100017E"));
    QVERIFY(f.host.boxes().shown().isEmpty());
    QCOMPARE(f.bar("CWQSW")->value(), 25.6);
    QCOMPARE(f.bar("CWDiode")->value(), 25.3);
    QVERIFY(!f.screen.findChild<QLabel*>("lblTime")->text().isEmpty());

    auto* timer = f.screen.findChild<QTimer*>("Timer1");
    QVERIFY(timer->isActive());
    QCOMPARE(timer->interval(), 2000);
    f.screen.close();
    QVERIFY(!timer->isActive());
}

void TestFrmWarn::faultWordDrivesLampsAndBars_data() {
    QTest::addColumn<int>("faultWord");
    QTest::addColumn<QStringList>("lit");

    QTest::newRow("none") << 0x0000 << QStringList{};
    QTest::newRow("diode and laser crystal") << 0x0041 << QStringList{"cwbdiode", "cwbcrystemp"};
    QTest::newRow("Q-switch only") << 0x0080 << QStringList{"cwbqsw"};
    QTest::newRow("harmonics") << 0x003C << QStringList{"cwbshg", "cwbthg", "cwb4hg", "cwb5hg"};
    QTest::newRow("water flow 1") << 0x8000 << QStringList{"cwbflow1"};
    QTest::newRow("level 1") << 0x4000 << QStringList{"cwblevel1"};
    QTest::newRow("flow 2 and level 2") << 0x3000 << QStringList{"cwbflow2", "cwblevel2"};
    QTest::newRow("unused bits 8-11") << 0x0F00 << QStringList{};
    QTest::newRow("everything") << 0xF0FF << QStringList{kAllLamps, kAllLamps + 12};

    // One bit at a time, and every bit but one: a lamp that read its neighbour's
    // bit, or none, fails a row of its own.
    const QStringList all{kAllLamps, kAllLamps + 12};
    for (int bit = 0; bit < 16; ++bit) {
        const QString lamp = QString::fromLatin1(kLampOfBit[bit]);
        QTest::addRow("bit %d alone", bit)
            << (1 << bit) << (lamp.isEmpty() ? QStringList{} : QStringList{lamp});
        QStringList others = all;
        others.removeOne(lamp);
        QTest::addRow("all but bit %d", bit) << (0xF0FF & ~(1 << bit)) << others;
    }
}

void TestFrmWarn::faultWordDrivesLampsAndBars() {
    QFETCH(int, faultWord);
    QFETCH(QStringList, lit);
    Fixture f;
    // Only the injected word counts, not the simulator's own limit checks.
    f.host.sim.setMemoryWord(Mem::ErrorEnable, 0);
    // Start from the opposite picture so that every lamp and bar has to be written.
    f.host.sim.state().faultWord = quint16(~faultWord & 0xF0FF);
    f.screen.StatusUpdate();
    fixture::WaitIdle(f.host.link);
    f.host.sim.state().faultWord = quint16(faultWord);
    f.screen.StatusUpdate();
    fixture::WaitIdle(f.host.link);

    QCOMPARE(f.litLamps(), lit);
    for (int k = 0; k < 8; ++k) {
        const bool fault = (faultWord >> k) & 1;
        const double expected = fault ? 100.0 : kTemps[k] / 10.0;
        QVERIFY2(qFuzzyCompare(f.bar(kBars[k])->value(), expected), kBars[k]);
        // A full bar says FAULT, never a temperature of 100.
        QCOMPARE(f.bar(kBars[k])->valueText(), fault ? QStringLiteral("FAULT") : QString());
        // and fills in the fault colour (the opposite picture came first: both ways are written).
        QCOMPARE(f.bar(kBars[k])->fault(), fault);
    }
}

void TestFrmWarn::maskDecidesWhichGroupsShow_data() {
    QTest::addColumn<int>("mask");
    QTest::addColumn<QStringList>("shown"); // captions of the visible groups

    QTest::newRow("first six temperatures")
        << 0x003F << QStringList{"DioTemp", "ChillTemp", "SHGtemp", "THGtemp", "4HGtemp", "5HGtemp"};
    QTest::newRow("bit 6 is the Q-switch") << 0x0040 << QStringList{"QswTemp"};
    QTest::newRow("bit 7 is the laser crystal") << 0x0080 << QStringList{"Crystemp"};
    QTest::newRow("flows and levels") << 0xF000 << QStringList{"Level2", "Waterflow2", "Level", "WaterFlow"};
    QTest::newRow("flow 1 only") << 0x8000 << QStringList{"WaterFlow"};
    QTest::newRow("nothing fitted") << 0x0000 << QStringList{};

    for (int bit = 0; bit < 16; ++bit)
        QTest::addRow("bit %d alone", bit)
            << (1 << bit)
            << (*kGroupOfBit[bit] ? QStringList{QString::fromLatin1(kGroupOfBit[bit])} : QStringList{});
}

void TestFrmWarn::maskDecidesWhichGroupsShow() {
    QFETCH(int, mask);
    QFETCH(QStringList, shown);
    Fixture f;
    f.host.sim.setMemoryWord(Mem::ErrorEnable, quint16(mask));
    f.screen.load();

    QStringList visible;
    for (int i : kFrames)
        if (!f.frame(i)->isHidden()) visible << f.frame(i)->title();
    QCOMPARE(visible, shown);

    // The group shown for a bit holds that channel's own lamp.
    if (mask == 0x0040) QVERIFY(f.frame(6)->findChild<CWButton*>("cwbqsw"));
    if (mask == 0x0080) QVERIFY(f.frame(7)->findChild<CWButton*>("cwbcrystemp"));

    // Hidden groups keep being updated.
    f.host.sim.state().faultWord = 0xF0FF;
    f.screen.StatusUpdate();
    fixture::WaitIdle(f.host.link);
    QCOMPARE(f.litLamps().size(), 12);
}

void TestFrmWarn::failedMaskReadLeavesEveryGroupVisible() {
    Fixture f;
    auto port = std::make_unique<ScriptedPort>();
    port->queueReply(reply(253, {250, 200, 400, 450, 500, 550, 300, 250}));
    port->queueReply(reply(249, {0}));
    port->queueReply("01FF7F"); // the mask read is cut short
    f.host.link.setPort(std::move(port));
    f.host.boxes().answer(MsgAnswer::Ok);
    f.screen.load();
    fixture::WaitIdle(f.host.link);

    QCOMPARE(f.host.boxes().shown().size(), 1);
    for (int i : kFrames)
        QVERIFY(!f.frame(i)->isHidden());
    QVERIFY(f.screen.findChild<QTimer*>("Timer1")->isActive());
}

void TestFrmWarn::updateStatusRefreshesAtOnce() {
    Fixture f;
    f.screen.load();
    f.host.clearLog();
    f.host.sim.state().temperatures[TempIndex::Chiller] = 187;

    QTest::mouseClick(f.screen.findChild<QPushButton*>("Command1"), Qt::LeftButton);

    QCOMPARE(f.host.codes(), (QList<int>{125, 121}));
    QCOMPARE(f.bar("CWChiller")->value(), 18.7);
}

void TestFrmWarn::failedTickLeavesDisplayAndNextTickWorks_data() {
    QTest::addColumn<int>("failing"); // 0: the temperatures, 1: the fault word
    QTest::newRow("temperature read fails") << 0;
    QTest::newRow("fault read fails") << 1;
}

void TestFrmWarn::failedTickLeavesDisplayAndNextTickWorks() {
    QFETCH(int, failing);
    Fixture f;
    f.screen.load();
    const QList<double> before = f.barValues();
    auto* lblTime = f.screen.findChild<QLabel*>("lblTime");
    lblTime->setText(QStringLiteral("earlier"));

    auto scripted = std::make_unique<ScriptedPort>();
    ScriptedPort* port = scripted.get();
    f.host.link.setPort(std::move(scripted));
    // Silence, or new temperatures that must not reach the display before the fault word is in.
    if (failing == 1) port->queueReply(reply(253, {300, 300, 600, 600, 600, 600, 300, 300}));
    port->queueReply(QByteArray());
    f.host.boxes().answer(MsgAnswer::Ok);
    tick(f.screen.findChild<QTimer*>("Timer1"));

    QCOMPARE(f.host.boxes().shown().size(), 1);
    QCOMPARE(f.barValues(), before);
    QVERIFY(f.litLamps().isEmpty());
    // A refresh that failed must not look like a fresh one.
    QCOMPARE(lblTime->text(), QStringLiteral("earlier"));

    port->queueReply(reply(253, {300, 300, 600, 600, 600, 600, 300, 300}));
    port->queueReply(reply(249, {0x0001}));
    tick(f.screen.findChild<QTimer*>("Timer1"));

    QCOMPARE(f.host.boxes().shown().size(), 1);
    QCOMPARE(f.bar("CWChiller")->value(), 30.0);
    QCOMPARE(f.bar("CWDiode")->value(), 100.0);
    QCOMPARE(f.litLamps(), QStringList{"cwbdiode"});
    QVERIFY(lblTime->text() != QStringLiteral("earlier"));
}

void TestFrmWarn::tickSkipsWhileAnotherExchangeHoldsTheLink() {
    Fixture f;
    f.screen.load();
    f.host.clearLog();
    // Another screen's read times out; while its box is open the monitor's timer fires.
    f.host.sim.injectFault({SimFault::NoReply, 0, 1});
    // Fired, not waited for: the line stays busy for as long as the box is open.
    f.host.boxes().onShow = [&](const ShownDialog&) {
        QMetaObject::invokeMethod(f.screen.findChild<QTimer*>("Timer1"), "timeout");
    };
    f.host.boxes().answer(MsgAnswer::Ok);
    QVERIFY(!fixture::Query(f.host.link, Cmd::ReadStatus, 1));
    f.host.boxes().onShow = nullptr;

    QCOMPARE(f.host.codes(), QList<int>{Cmd::ReadStatus});
    QCOMPARE(f.host.boxes().shown().size(), 1);
}

void TestFrmWarn::readsGoOnBetweenTheStepsOfARamp() {
    Fixture f;
    f.screen.load();
    f.screen.Timer1->setInterval(kPeriodMs);
    RunScreen runner(f.host);
    ReadTimes times;
    f.host.link.addObserver(&times);
    const auto unhook = qScopeGuard([&] { f.host.link.removeObserver(&times); });
    f.host.sim.state().setCurrent = 0;
    slowLine(f.host.sim);
    f.host.clearLog();

    const bool ok = RunHandler<bool>(f.host.link, &runner, [&runner] {
        return CarryOutParameterText(runner, QStringLiteral("Current = 8"));
    });

    QVERIFY(ok);
    // A read inside a step's exchange would have spoiled that step's reply.
    QVERIFY(f.host.boxes().shown().isEmpty());
    const Split split = splitReads(f.host.sim.receivedFrames());
    QCOMPARE(split.own, rampFrames(0, 800));
    QVERIFY2(split.pairs >= 3, qPrintable(QString::number(split.pairs)));
    // At the monitor's own pace, not at every pause of the ramp.
    for (int i = 1; i < times.ms.size(); ++i)
        QVERIFY2(times.ms[i] - times.ms[i - 1] >= kPeriodMs * 8 / 10,
                 qPrintable(QStringLiteral("reads %1 ms apart").arg(times.ms[i] - times.ms[i - 1])));
    QCOMPARE(f.host.sim.state().setCurrent, 800);
}

void TestFrmWarn::aWarningRaisedMidRampShowsAndIsLoggedAtOnce() {
    RecordsRig rig;
    rig.host.sim.setClock([] { return qint64(0); });
    rig.host.sim.state().tempSettings = kTemps;
    rig.host.sim.state().temperatures = kTemps;
    frmWarn monitor(rig.host);
    monitor.load();
    monitor.Timer1->setInterval(kPeriodMs);
    RunScreen runner(rig.host);
    rig.host.sim.state().setCurrent = 0;
    slowLine(rig.host.sim);
    rig.host.clearLog();

    // The water flow fails once the ramp has taken 200 steps.
    struct Chiller : LinkObserver {
        SimController* sim;
        void acknowledged(int code, const QVector<quint16>& sent) override {
            if (code == Cmd::SetCurrent && sent.value(0) == 200)
                sim->state().faultWord |= 1 << FaultBit::Flow1;
        }
    } chiller;
    chiller.sim = &rig.host.sim;
    rig.host.link.addObserver(&chiller);
    const auto unhook = qScopeGuard([&] { rig.host.link.removeObserver(&chiller); });
    int stepsAtLamp = -1, stepsAtLog = -1;
    connect(monitor.cwbflow1, &CWButton::valueChanged, this,
            [&](bool on) { stepsAtLamp = on ? stepsSent(rig.host.sim) : -1; });
    connect(&rig.recorder, &Recorder::warningRaised, this,
            [&](const QString&) { stepsAtLog = stepsSent(rig.host.sim); });

    const bool ok = RunHandler<bool>(rig.host.link, &runner, [&runner] {
        return CarryOutParameterText(runner, QStringLiteral("Current = 8"));
    });

    QVERIFY(ok);
    QVERIFY(monitor.cwbflow1->value());
    // Lit and recorded while the ramp still had hundreds of steps to go.
    QVERIFY2(stepsAtLamp > 200 && stepsAtLamp < 700, qPrintable(QString::number(stepsAtLamp)));
    QVERIFY2(stepsAtLog > 200 && stepsAtLog <= stepsAtLamp, qPrintable(QString::number(stepsAtLog)));
    QStringList warnings;
    for (const StoredEvent& e : rig.events(QStringLiteral("warning")))
        warnings << e.text;
    QVERIFY2(warnings.filter(QStringLiteral("warning raised")).size() == 1, qPrintable(warnings.join(u'|')));
}

void TestFrmWarn::aFailedReadMidRampShowsOneBoxAndHoldsTheRamp() {
    Fixture f;
    f.screen.load();
    f.screen.Timer1->setInterval(kPeriodMs);
    RunScreen runner(f.host);
    f.host.sim.state().setCurrent = 0;
    slowLine(f.host.sim);
    f.host.clearLog();
    // Past the first 100 steps, the next frame on the line (the reads the tick
    // lets in) goes unanswered.
    bool spoiled = false;
    connect(f.screen.Timer1, &QTimer::timeout, this, [&] {
        if (spoiled || stepsSent(f.host.sim) < 100) return;
        spoiled = true;
        f.host.sim.clearFaults();
        f.host.sim.injectFault({SimFault::NoReply, 0, 1});
        slowLine(f.host.sim);
    });
    // The box stays open a while: the monitor's timer fires in it, and the ramp must not go on.
    int stepsWhenShown = -1, stepsWhenAnswered = -1;
    f.host.boxes().onShow = [&](const ShownDialog&) {
        stepsWhenShown = stepsSent(f.host.sim);
        QTest::qWait(3 * kPeriodMs);
        stepsWhenAnswered = stepsSent(f.host.sim);
    };

    const bool ok = RunHandler<bool>(f.host.link, &runner, [&runner] {
        return CarryOutParameterText(runner, QStringLiteral("Current = 8"));
    });

    QVERIFY(spoiled);
    QCOMPARE(f.host.boxes().shown().size(), 1);
    QVERIFY(stepsWhenShown >= 100);
    QCOMPARE(stepsWhenAnswered, stepsWhenShown);
    // The ramp then went on to its end, every step in order.
    QVERIFY(ok);
    const QStringList own = splitReads(f.host.sim.receivedFrames()).own;
    QStringList withoutReads;
    for (const QString& frame : own)
        if (frame != QLatin1String("125") && frame != QLatin1String("121")) withoutReads << frame;
    QCOMPARE(withoutReads, rampFrames(0, 800));
}

void TestFrmWarn::readsGoOnBetweenTheBlocksOfAMemoryCopy() {
    Fixture f;
    f.screen.load();
    f.screen.Timer1->setInterval(20);
    Memoryaccess copy(f.host);
    f.host.addScreen(&copy);
    for (int a = 0; a < 2048; a += 2)
        f.host.sim.setMemoryWord(a, quint16(0xA5A5 ^ a));
    slowLine(f.host.sim);
    f.host.clearLog();
    const QString file = f.host.folder.filePath(QStringLiteral("image.Mem"));
    f.host.boxes().answerText(file);
    f.host.boxes().answer(MsgAnswer::Ok);
    copy.Command1->click();
    QVERIFY(fixture::WaitIdle(f.host.link));

    const Split split = splitReads(f.host.sim.receivedFrames());
    QVERIFY2(split.pairs >= 1, qPrintable(split.own.join(u' ')));
    // The blocks in their order, from address 0 up, each read once.
    int address = 0;
    for (const QString& frame : split.own) {
        QVERIFY2(frame.startsWith(QStringLiteral("127:%1,").arg(address)), qPrintable(frame));
        address += 2 * (frame.section(u',', 1).toInt() / 256);
    }
    QCOMPARE(address, 2048);
    QFile saved(file);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), '"' + f.host.sim.memory().toHex().toUpper() + "\"\r\n");
}

QTEST_MAIN(TestFrmWarn)
#include "tst_frmWarn.moc"
