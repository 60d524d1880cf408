// The status bar's view of the line, and stale values on the open screens
// while the controller is silent or its replies are damaged.

#include "MainRig.h"
#include "link/Commands.h"
#include "platform/CWSlide.h"
#include "shell/LineStatusBar.h"
#include "shell/StaleValues.h"
#include "tests/fixture/Exchange.h"
#include "tests/fixture/ScriptedPort.h"

#include <QLabel>
#include <QLineEdit>
#include <QtTest>

class TstLineStatus : public QObject {
    Q_OBJECT
private slots:
    void failingLineGreysTheValuesUntilTheNextGoodRead_data();
    void failingLineGreysTheValuesUntilTheNextGoodRead();
    void lampFollowsTheLastExchange_data();
    void lampFollowsTheLastExchange();
};

namespace {
// How the exchange under test goes.
enum class Exchange { Good, Refused, Damaged, WrongReply, Silence, WriteFails, DoesNotFit };
using Line = LineStatusBar::Line;
} // namespace

// Each row gives the kind of exchange, the lamp before it, and the lamp expected after it. The
// lamp reflects only the latest exchange that reached the line.
void TstLineStatus::lampFollowsTheLastExchange_data() {
    QTest::addColumn<int>("exchange");
    QTest::addColumn<int>("before"); // the lamp the exchange finds
    QTest::addColumn<int>("after");
    // Rows are stored as ints, so the columns need no registered metatype for the enums.
    auto row = [](const char* name, Exchange e, Line before, Line after) {
        QTest::newRow(name) << int(e) << int(before) << int(after);
    };
    row("good reply after a time-out", Exchange::Good, Line::TimedOut, Line::Good);
    // The controller answered, if only to say no: the line works.
    row("refusal after a time-out", Exchange::Refused, Line::TimedOut, Line::Good);
    row("damaged reply", Exchange::Damaged, Line::Good, Line::Failing);
    row("reply to another command", Exchange::WrongReply, Line::Good, Line::Failing);
    row("damaged reply after a time-out", Exchange::Damaged, Line::TimedOut, Line::Failing);
    row("silence", Exchange::Silence, Line::Good, Line::TimedOut);
    // An adapter pulled out: the frame never leaves, and no reply can come.
    row("write refused by the port", Exchange::WriteFails, Line::Good, Line::TimedOut);
    // Refused before the line, nothing was asked of it: the lamp says what it said.
    row("data that does not fit a frame", Exchange::DoesNotFit, Line::Good, Line::Good);
    row("data that does not fit, line silent", Exchange::DoesNotFit, Line::TimedOut, Line::TimedOut);
}

void TstLineStatus::lampFollowsTheLastExchange() {
    QFETCH(int, exchange);
    QFETCH(int, before);
    QFETCH(int, after);
    MainRig r;
    r.loginAs(QStringLiteral("Vandermol"), QStringLiteral("Kestrawn"));
    LineStatusBar* bar = r.main.lineStatus();
    ModComm& comm = r.main.comm();
    // Brings the lamp to the row's "before" state: one read left unanswered for TimedOut, or one
    // good read otherwise. The compare just below confirms this.
    if (Line(before) == Line::TimedOut) {
        r.sim().injectFault({SimFault::NoReply, 0, 1});
        QVERIFY(!fixture::Query(comm, Cmd::ReadSetCurrent, 1));
    } else {
        QVERIFY(fixture::Query(comm, Cmd::ReadSetCurrent, 1));
    }
    QCOMPARE(int(bar->line()), before);
    // Arms the row's fault for the single Set below; Good arms nothing.
    switch (Exchange(exchange)) {
    case Exchange::Good:
        break;
    case Exchange::Refused:
        r.sim().injectFault({SimFault::Status, 1, 1});
        break;
    case Exchange::Damaged:
        r.sim().injectFault({SimFault::BadChecksum, 0, 1});
        break;
    case Exchange::WrongReply:
        r.sim().injectFault({SimFault::WrongCode, 0, 1});
        break;
    case Exchange::Silence:
        r.sim().injectFault({SimFault::NoReply, 0, 1});
        break;
    case Exchange::WriteFails: {
        // Swaps in a scripted port whose writes fail, so the frame never reaches the simulator.
        auto port = std::make_unique<ScriptedPort>();
        port->setWriteFails(true);
        comm.setPort(std::move(port));
        break;
    }
    case Exchange::DoesNotFit:
        // 70000 is no 16-bit word: refused before a frame is written.
        QVERIFY(!fixture::Set(comm, Cmd::SetCurrent, {70000}));
        // The check is made here and the test returns early, skipping the shared Set and label
        // checks below.
        QCOMPARE(int(bar->line()), after);
        return;
    }
    // Only the Good row is acknowledged. A refusal is not acknowledged, even though its lamp goes
    // green.
    const bool acknowledged = fixture::Set(comm, Cmd::SetCurrent, {1234});
    QCOMPARE(acknowledged, Exchange(exchange) == Exchange::Good);
    QCOMPARE(int(bar->line()), after);
    const QString text = bar->findChild<QLabel*>(QStringLiteral("lblLine"))->text();
    // The text after the prefix is a time that varies, so only the prefix for each lamp state is
    // compared.
    const char* expected = Line(after) == Line::Good      ? "Line OK, last good reply "
                           : Line(after) == Line::Failing ? "Replies failing, last good reply "
                                                          : "No reply, last good reply ";
    QVERIFY2(text.startsWith(QLatin1String(expected)), qPrintable(text));
    // Green, amber, red: what the operator sees of it.
    const char* colour = Line(after) == Line::Good      ? "background:#1fa83a;"
                         : Line(after) == Line::Failing ? "background:#f0a000;"
                                                        : "background:#d82020;";
    const QString lamp = bar->findChild<QLabel*>(QStringLiteral("lblLineLamp"))->styleSheet();
    QVERIFY2(lamp.startsWith(QLatin1String(colour)), qPrintable(lamp));
}

// One fault kind per row, with the lamp state that fault must produce.
void TstLineStatus::failingLineGreysTheValuesUntilTheNextGoodRead_data() {
    QTest::addColumn<int>("fault");
    QTest::addColumn<int>("lamp");
    QTest::newRow("silence") << int(SimFault::NoReply) << int(LineStatusBar::Line::TimedOut);
    QTest::newRow("damaged replies") << int(SimFault::BadChecksum) << int(LineStatusBar::Line::Failing);
}

void TstLineStatus::failingLineGreysTheValuesUntilTheNextGoodRead() {
    QFETCH(int, fault);
    QFETCH(int, lamp);
    MainRig r;
    // Sets exactly one fault bit before login, so the warnings label must read "1 warning".
    r.sim().state().faultWord = quint16(1u << FaultBit::Flow1);
    r.loginAs(QStringLiteral("Vandermol"), QStringLiteral("Kestrawn"));
    LineStatusBar* bar = r.main.lineStatus();
    QVERIFY(!bar->isHidden());
    auto text = [bar](const char* name) { return bar->findChild<QLabel*>(QLatin1String(name))->text(); };
    // Refreshes the bar so the labels reflect the state after login before they are read.
    bar->refresh();
    QCOMPARE(text("lblPort"), QStringLiteral("Port: SIM"));
    QCOMPARE(text("lblRole"), QStringLiteral("Role: Administrator"));
    QCOMPARE(text("lblKeypad"), QStringLiteral("Keypad: Dual (LCD unlocked)"));
    QCOMPARE(text("lblWarnings"), QStringLiteral("1 warning"));
    QCOMPARE(bar->line(), LineStatusBar::Line::Good);
    QVERIFY(text("lblLine").startsWith(QStringLiteral("Line OK, last good reply ")));

    // The monitor and diode screens are open after login. Their controller values are the ones
    // that go stale.
    QWidget* monitor = r.main.findScreen(QStringLiteral("frmWarn"));
    auto* temperature = monitor->findChild<CWSlide*>(QStringLiteral("CWDiode"));
    auto* measured =
        r.main.findScreen(QStringLiteral("frmDiode"))->findChild<QLineEdit*>(QStringLiteral("txtMeaCur"));
    QVERIFY(temperature && measured);
    QVERIFY(!StaleValues::isStale(temperature));

    // The fault stays in force until clearFaults below, so the lamp and the stale marks can be
    // observed.
    r.sim().injectFault({SimFault::Kind(fault), 0, 100000});
    QTRY_COMPARE_WITH_TIMEOUT(int(bar->line()), lamp, 5000);
    // Stale values carry both a tooltip saying when they were last refreshed and a graphics
    // effect; both are checked.
    QTRY_VERIFY_WITH_TIMEOUT(StaleValues::isStale(temperature) && StaleValues::isStale(measured), 5000);
    QVERIFY(temperature->toolTip().startsWith(QStringLiteral("not refreshed since ")));
    QVERIFY(temperature->graphicsEffect());
    // Captions and the operator's entries are not values read from the controller.
    QVERIFY(!StaleValues::isStale(monitor->findChild<QLabel*>(QStringLiteral("Label8"))));

    // Once the faults are cleared, the next good poll removes the stale marks and turns the lamp
    // green. The timeout allows for a poll cycle.
    r.sim().clearFaults();
    QTRY_VERIFY_WITH_TIMEOUT(!StaleValues::isStale(temperature) && !StaleValues::isStale(measured), 6000);
    QCOMPARE(bar->line(), LineStatusBar::Line::Good);
    QVERIFY(!temperature->graphicsEffect());
    QVERIFY(!temperature->toolTip().startsWith(QStringLiteral("not refreshed")));
}

QTEST_MAIN(TstLineStatus)
#include "tst_linestatus.moc"
