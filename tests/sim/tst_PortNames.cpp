// What the operator types in the port box, and what the box offers.

#include "platform/PortNames.h"

#include <QTest>

class TestPortNames : public QObject {
    Q_OBJECT
private slots:
    void resolve_data();
    void resolve();
    void listStartsWithNumbersAndEndsWithSim();
};

// Each row gives what was typed and what ResolvePortName must return: a port number, turned into a
// platform name in resolve(), or a name taken as it is.
void TestPortNames::resolve_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("number"); // the port number meant, or 0 for a name taken as it is
    QTest::addColumn<QString>("name");

    QTest::newRow("1") << QString("1") << 1 << QString();
    // A fractional number is rounded half to even: 3.5 becomes 4 and 2.5 becomes 2.
    QTest::newRow("3.5 rounds up to even") << QString("3.5") << 4 << QString();
    QTest::newRow("2.5 rounds down to even") << QString("2.5") << 2 << QString();
    // Leading spaces are skipped and text after the number is ignored.
    QTest::newRow("leading number") << QString(" 7 (front)") << 7 << QString();
    QTest::newRow("COM7") << QString("COM7") << 0 << QString("COM7");
    QTest::newRow("usb path") << QString("/dev/ttyUSB0") << 0 << QString("/dev/ttyUSB0");
    QTest::newRow("pty path, spaces") << QString(" /dev/pts/5 ") << 0 << QString("/dev/pts/5");
    QTest::newRow("sim any case") << QString("sim") << 0 << QString("SIM");
    // Zero, empty and negative input all resolve to an empty name, meaning no port.
    QTest::newRow("0 names no port") << QString("0") << 0 << QString("");
    QTest::newRow("empty names no port") << QString("") << 0 << QString("");
    QTest::newRow("negative names no port") << QString("-3") << 0 << QString("");
}

void TestPortNames::resolve() {
    QFETCH(QString, typed);
    QFETCH(int, number);
    QFETCH(QString, name);
    // Numbers count from 1: on Windows 1 is COM1, elsewhere it is /dev/ttyS0, one lower.
    if (number > 0) {
#ifdef Q_OS_WIN
        name = QStringLiteral("COM%1").arg(number);
#else
        name = QStringLiteral("/dev/ttyS%1").arg(number - 1);
#endif
    }
    QCOMPARE(ResolvePortName(typed), name);
}

void TestPortNames::listStartsWithNumbersAndEndsWithSim() {
    QStringList list = ListedPorts();
    QCOMPARE(list.mid(0, 5), (QStringList{"0", "1", "2", "3", "4"}));
    QCOMPARE(list.last(), kSimPortName);
    // removeDuplicates returns how many it dropped, so 0 proves every entry is unique.
    QCOMPARE(list.removeDuplicates(), 0);
    // The sim name is matched after trimming and in any case, but only as a whole word.
    QVERIFY(IsSimPort(" Sim "));
    QVERIFY(!IsSimPort("SIM1"));
}

QTEST_GUILESS_MAIN(TestPortNames)
#include "tst_PortNames.moc"
