// The motion screens' handlers against a controller whose every reply comes
// late: the thread stays free while they wait, their frames are the same and
// in the same order as with prompt replies, and a screen closed in the middle
// of one sends nothing more of it.

#include "motion/frmDUVCrystal.h"
#include "motion/frmPhase.h"
#include "motion/frmfps.h"
#include "motion/frmmotor.h"
#include "motion/frmwavelength.h"
#include "tests/fixture/RunHandler.h"
#include "tests/motion/MotionRig.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <memory>

namespace {
// One handler of a screen: how the screen is made ready, and what starts it.
struct Case {
    std::function<ScreenBase*(TestHost&)> make;
    std::function<void(TestHost&, ScreenBase*)> start;
};

Case caseNamed(const QString& name) {
    if (name == u"phase step and motor wait")
        return {[](TestHost& h) {
                    auto* s = new frmPhase(h);
                    s->load();
                    fixture::WaitIdle(h.link);
                    s->txtStePos->setText(QStringLiteral("400"));
                    return s;
                },
                [](TestHost& h, ScreenBase* s) {
                    // The motor runs for 150 ms: the wait polls whatever the pace of the replies.
                    h.sim.setMotorStuck(0, true);
                    QTimer::singleShot(150, &h.link, [&h] { h.sim.setMotorStuck(0, false); });
                    static_cast<frmPhase*>(s)->cmdCCW->click();
                }};
    if (name == u"set table opening")
        return {[](TestHost& h) { return new frmmotor(h); }, [](TestHost&, ScreenBase* s) { s->load(); }};
    if (name == u"wavelength opening")
        return {[](TestHost& h) { return new frmwavelength(h); },
                [](TestHost&, ScreenBase* s) { s->load(); }};
    if (name == u"crystal opening")
        return {[](TestHost& h) { return new frmDUVCrystal(h); },
                [](TestHost&, ScreenBase* s) { s->load(); }};
    if (name == u"fps frequency")
        return {[](TestHost& h) {
                    h.sim.setMemoryWord(1144, 0xFF);
                    auto* s = new frmfps(h);
                    s->load();
                    fixture::WaitIdle(h.link);
                    return s;
                },
                [](TestHost&, ScreenBase* s) { static_cast<frmfps*>(s)->Frequency[6]->click(); }};
    return {};
}

struct Run {
    TestHost host;
    std::unique_ptr<ScreenBase> screen;
    explicit Run(const Case& c) {
        host.sim.setNoise(false);
        host.sim.setMotorSpeedup(1000);
        host.link.setTimeoutMs(1500);
        screen.reset(c.make(host));
        host.clearLog();
    }
};

// The codes a handler sends with prompt replies.
Codes promptCodes(const Case& c) {
    Run run(c);
    c.start(run.host, run.screen.get());
    fixture::WaitIdle(run.host.link);
    return codesOnePoll(run.host);
}
} // namespace

class tst_motion_handlers : public QObject {
    Q_OBJECT
private slots:
    void init() { frmMotorStat::setTimeScale(1.0); }
    void lateRepliesLeaveTheThreadFree_data() { cases(); }
    void lateRepliesLeaveTheThreadFree();
    void aClosedScreenSendsNothingMore_data() { cases(); }
    void aClosedScreenSendsNothingMore();

private:
    void cases() {
        QTest::addColumn<QString>("name");
        for (const char* n : {"phase step and motor wait", "set table opening", "wavelength opening",
                              "crystal opening", "fps frequency"})
            QTest::newRow(n) << QString::fromLatin1(n);
    }
};

void tst_motion_handlers::lateRepliesLeaveTheThreadFree() {
    QFETCH(QString, name);
    const Case c = caseNamed(name);
    const Codes expected = promptCodes(c);
    QVERIFY(expected.size() >= 2);
    Run run(c);
    run.host.sim.injectFault({SimFault::Late, 15, 1000000});
    // A 5 ms timer keeps ticking while the handler waits for its replies.
    int ticks = 0;
    QTimer probe;
    probe.setInterval(5);
    connect(&probe, &QTimer::timeout, &probe, [&] {
        if (run.host.link.handlerLive()) ++ticks;
    });
    probe.start();
    c.start(run.host, run.screen.get());
    // The start returned with the handler waiting for the reply to its first
    // frame: the thread did not wait for it.
    QVERIFY(run.host.link.handlerLive());
    QCOMPARE(run.host.codes().size(), 1);
    QVERIFY(fixture::WaitIdle(run.host.link));
    QVERIFY2(ticks >= 3, qPrintable(QString::number(ticks)));
    QCOMPARE(codesOnePoll(run.host), expected);
    QVERIFY(run.host.dialogsImpl.shown().isEmpty());
}

void tst_motion_handlers::aClosedScreenSendsNothingMore() {
    QFETCH(QString, name);
    const Case c = caseNamed(name);
    const Codes expected = promptCodes(c);
    Run run(c);
    run.host.sim.injectFault({SimFault::Late, 15, 1000000});
    c.start(run.host, run.screen.get());
    // Closed while the handler waits for the reply to its first frame.
    QElapsedTimer clock;
    clock.start();
    while (run.host.codes().isEmpty() && clock.elapsed() < 2000)
        QTest::qWait(1);
    const int sent = int(run.host.codes().size());
    QVERIFY(sent < expected.size());
    run.screen->close();
    QVERIFY(fixture::WaitIdle(run.host.link));
    // Only the end of motor-screen mode a motor screen sends as it closes.
    const Frames after = framesOf(run.host).mid(sent);
    QVERIFY2(after.isEmpty() || after == (Frames{{4, {0}}}), qPrintable(QString::number(after.size())));
    run.screen.reset();
    QCOMPARE(framesOf(run.host).mid(sent), after);
    QVERIFY(run.host.dialogsImpl.shown().isEmpty());
}

QTEST_MAIN(tst_motion_handlers)
#include "tst_motion_handlers.moc"
