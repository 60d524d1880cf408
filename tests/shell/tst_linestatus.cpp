// The status bar's view of the line, and stale values on the open screens
// while the controller is silent or its replies are damaged.

#include "MainRig.h"
#include "link/Commands.h"
#include "platform/CWSlide.h"
#include "shell/LineStatusBar.h"
#include "shell/StaleValues.h"

#include <QLabel>
#include <QLineEdit>
#include <QtTest>

class TstLineStatus : public QObject {
    Q_OBJECT
private slots:
    void failingLineGreysTheValuesUntilTheNextGoodRead_data();
    void failingLineGreysTheValuesUntilTheNextGoodRead();
};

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
    r.sim().state().faultWord = quint16(1u << FaultBit::Flow1);
    r.loginAs(QStringLiteral("Vandermol"), QStringLiteral("Kestrawn"));
    LineStatusBar* bar = r.main.lineStatus();
    QVERIFY(!bar->isHidden());
    auto text = [bar](const char* name) { return bar->findChild<QLabel*>(QLatin1String(name))->text(); };
    bar->refresh();
    QCOMPARE(text("lblPort"), QStringLiteral("Port: SIM"));
    QCOMPARE(text("lblRole"), QStringLiteral("Role: Administrator"));
    QCOMPARE(text("lblKeypad"), QStringLiteral("Keypad: Dual (LCD unlocked)"));
    QCOMPARE(text("lblWarnings"), QStringLiteral("1 warning"));
    QCOMPARE(bar->line(), LineStatusBar::Line::Good);
    QVERIFY(text("lblLine").startsWith(QStringLiteral("Line OK, last good reply ")));

    QWidget* monitor = r.main.findScreen(QStringLiteral("frmWarn"));
    auto* temperature = monitor->findChild<CWSlide*>(QStringLiteral("CWDiode"));
    auto* measured =
        r.main.findScreen(QStringLiteral("frmDiode"))->findChild<QLineEdit*>(QStringLiteral("txtMeaCur"));
    QVERIFY(temperature && measured);
    QVERIFY(!StaleValues::isStale(temperature));

    r.sim().injectFault({SimFault::Kind(fault), 0, 100000});
    QTRY_COMPARE_WITH_TIMEOUT(int(bar->line()), lamp, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(StaleValues::isStale(temperature) && StaleValues::isStale(measured), 5000);
    QVERIFY(temperature->toolTip().startsWith(QStringLiteral("not refreshed since ")));
    QVERIFY(temperature->graphicsEffect());
    // Captions and the operator's entries are not values read from the controller.
    QVERIFY(!StaleValues::isStale(monitor->findChild<QLabel*>(QStringLiteral("Label8"))));

    r.sim().clearFaults();
    QTRY_VERIFY_WITH_TIMEOUT(!StaleValues::isStale(temperature) && !StaleValues::isStale(measured), 6000);
    QCOMPARE(bar->line(), LineStatusBar::Line::Good);
    QVERIFY(!temperature->graphicsEffect());
    QVERIFY(!temperature->toolTip().startsWith(QStringLiteral("not refreshed")));
}

QTEST_MAIN(TstLineStatus)
#include "tst_linestatus.moc"
