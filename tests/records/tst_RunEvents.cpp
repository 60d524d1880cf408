// A program run leaves its start, its end, or where and why it stopped, in
// the event log.

#include "programs/ModValue.h"
#include "tests/fixture/RunHandler.h"
#include "tests/fixture/TestHost.h"

#include <QTextEdit>
#include <QtTest>

namespace {
// The test host, keeping the events a screen records.
class EventHost : public TestHost {
public:
    // Joins kind and text with ": ", so every expected event below begins "program: ".
    void recordEvent(const QString& kind, const QString& text) override { events << kind + QStringLiteral(": ") + text; }
    QStringList events;
};

class Screen : public ScreenBase {
public:
    explicit Screen(ScreenHost& h) : ScreenBase(h) { setWindowTitle(QStringLiteral("Program")); }
};
} // namespace

class TestRunEvents : public QObject {
    Q_OBJECT
private slots:
    void runsAreLogged_data();
    void runsAreLogged();
};

void TestRunEvents::runsAreLogged_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("refusal"); // status of the controller's refusal of the second frame, 0: none
    QTest::addColumn<QStringList>("events");
    QTest::newRow("to the end") << "Rep Rate = 1000\nShutter = ON" << 0
                                << QStringList{"program: Run of 2 lines started from Program", "program: Run ended"};
    // The run is refused before anything is sent, so the only event is the refusal: no "started"
    // event comes first.
    QTest::newRow("refused before sending") << "Rep Rate = 1000\nPulse Energy = -5" << 0
                                            << QStringList{"program: Run refused before sending at the line \"Pulse "
                                                           "Energy = -5\": the value must not be negative"};
    // Status 5 is injected into the simulator; the run starts, then stops at "Shutter = ON" with
    // the controller's message.
    QTest::newRow("stopped by the controller")
        << "Shutter = ON\nRep Rate = 1000" << 5
        << QStringList{"program: Run of 2 lines started from Program",
                       "program: Run stopped at the line \"Shutter = ON\": Error in changing Shutter status. Please retry!"};
}

void TestRunEvents::runsAreLogged() {
    QFETCH(QString, text);
    QFETCH(int, refusal);
    QFETCH(QStringList, events);
    EventHost host;
    // Noise off keeps the simulated controller's replies the same on every run, so the logged
    // events can be compared exactly.
    host.sim.setNoise(false);
    Screen screen(host);
    // Only rows with a nonzero refusal inject a status fault, carrying that status.
    if (refusal) host.sim.injectFault({SimFault::Status, refusal, 1});
    // Any question the run asks is answered Yes, so the run goes on without waiting for a user.
    host.dialogsImpl.answer(MsgAnswer::Yes);
    RunHandler<bool>(host.link, &screen, [&] { return RunParameterText(screen, text); });
    // The whole list is compared, so an extra, missing or reordered event fails the row.
    QCOMPARE(host.events, events);
}

QTEST_MAIN(TestRunEvents)
#include "tst_RunEvents.moc"
