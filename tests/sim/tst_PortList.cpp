// The ports the login window offers, and finding a pulled USB adapter again
// when it comes back, perhaps under another name.

#include "platform/PortNames.h"

#include <QTest>

namespace {
// Builds a port that looks like a USB adapter. It sets hasIds and fixes the description, and uses
// vendor 0x0403 and product 0x6001 unless a case overrides them, so each row varies only the
// serial, the ids or the location it cares about.
PortInfo usb(const QString& name, const QString& serial, quint16 vendor = 0x0403, quint16 product = 0x6001,
             const QString& location = QString()) {
    PortInfo p;
    p.name = name;
    p.description = QStringLiteral("FT232R USB UART");
    p.serialNumber = serial;
    p.vendor = vendor;
    p.product = product;
    p.hasIds = true;
    p.location = location;
    return p;
}
// A port with nothing but a name: no ids, serial, description or maker, so hasIds stays at its
// default.
PortInfo plain(const QString& name) {
    PortInfo p;
    p.name = name;
    return p;
}
} // namespace
// Lets PortInfo travel through QTest::addColumn and QFETCH in the data-driven case below.
Q_DECLARE_METATYPE(PortInfo)

class TestPortList : public QObject {
    Q_OBJECT
private slots:
    void entriesShowWhatEachPortIs();
    void sameAdapterFound_data();
    void sameAdapterFound();
    void anotherAdapterUnderTheSameName();
};

// The input holds /dev/ttyUSB0 twice and a port named "3", which collides with one of the numbered
// entries, so the result shows how duplicates are folded.
void TestPortList::entriesShowWhatEachPortIs() {
    PortInfo bare = plain(QStringLiteral("/dev/ttyS0"));
    PortInfo maker = plain(QStringLiteral("/dev/ttyACM0"));
    maker.manufacturer = QStringLiteral("Acme");
    const QList<PortEntry> entries = PortEntries(
        {usb(QStringLiteral("/dev/ttyUSB0"), QStringLiteral("A10K3XYZ")), bare, maker,
         usb(QStringLiteral("/dev/ttyUSB0"), QStringLiteral("again")), plain(QStringLiteral("3"))});
    QStringList texts, names;
    for (const PortEntry& e : entries) {
        texts << e.text;
        names << e.name;
    }
    // Five number entries come first and SIM comes last. In between, the ports keep their input
    // order, but the second /dev/ttyUSB0 and the port "3" add no entry: 5 + 3 + 1 = 9 names.
    QCOMPARE(names,
             (QStringList{"0", "1", "2", "3", "4", "/dev/ttyUSB0", "/dev/ttyS0", "/dev/ttyACM0", "SIM"}));
    // The first /dev/ttyUSB0 is the one kept, since its text carries serial A10K3XYZ and not
    // "again". The text is the name, an em dash, the description, then the serial.
    QCOMPARE(texts.at(5), QStringLiteral("/dev/ttyUSB0 \u2014 FT232R USB UART, serial A10K3XYZ"));
    // With no description, maker or serial, the text is the bare name with no dash.
    QCOMPARE(texts.at(6), QStringLiteral("/dev/ttyS0"));
    // With only a maker known, the maker stands where the description would.
    QCOMPARE(texts.at(7), QStringLiteral("/dev/ttyACM0 \u2014 Acme"));
    // An entry taken whole from the list still names its port.
    for (const PortEntry& e : entries) {
        // ResolvePortName is checked only for path names, because it turns a bare number into a
        // platform name such as COM1 or /dev/ttyS0, not back into "1".
        QCOMPARE(PortOfEntry(e.text), e.name);
        if (e.name.startsWith(u'/')) QCOMPARE(ResolvePortName(e.text), e.name);
    }
}

// Each row gives the pulled adapter, the ports seen now and the name FindSamePort should return,
// where an empty string means no match.
void TestPortList::sameAdapterFound_data() {
    QTest::addColumn<PortInfo>("was");
    QTest::addColumn<QList<PortInfo>>("now");
    QTest::addColumn<QString>("found");
    const PortInfo pulled = usb(QStringLiteral("/dev/ttyUSB0"), QStringLiteral("A10K3XYZ"));
    // The serial wins over the name. /dev/ttyUSB3 has another serial and is passed over even
    // though it comes first.
    QTest::newRow("same serial, new name")
        << pulled << QList<PortInfo>{usb("/dev/ttyUSB3", "OTHER"), usb("/dev/ttyUSB1", "A10K3XYZ")}
        << QStringLiteral("/dev/ttyUSB1");
    // A matching serial alone is not enough: vendor 0x067b differs from the pulled adapter's, so
    // nothing is found.
    QTest::newRow("same serial, other maker")
        << pulled << QList<PortInfo>{usb("/dev/ttyUSB1", "A10K3XYZ", 0x067b)} << QString();
    QTest::newRow("another adapter only")
        << pulled << QList<PortInfo>{usb("/dev/ttyUSB1", "OTHER")} << QString();
    // Two ports carrying the same serial are ambiguous, so neither is picked.
    QTest::newRow("serial seen twice")
        << pulled << QList<PortInfo>{usb("/dev/ttyUSB1", "A10K3XYZ"), usb("/dev/ttyUSB2", "A10K3XYZ")}
        << QString();
    // Without a serial, the bus location "1-2" together with the vendor and product ids has to
    // pick the port.
    const PortInfo noSerial =
        usb(QStringLiteral("/dev/ttyUSB0"), QString(), 0x1a86, 0x7523, QStringLiteral("1-2"));
    QTest::newRow("no serial: same place")
        << noSerial
        << QList<PortInfo>{usb("/dev/ttyUSB1", QString(), 0x1a86, 0x7523, "1-3"),
                           usb("/dev/ttyUSB2", QString(), 0x1a86, 0x7523, "1-2")}
        << QStringLiteral("/dev/ttyUSB2");
    // The same ids at another location are refused, even as the only candidate.
    QTest::newRow("no serial: another place only")
        << noSerial << QList<PortInfo>{usb("/dev/ttyUSB1", QString(), 0x1a86, 0x7523, "1-3")} << QString();
    // With neither serial nor location, identical ids and a single candidate still give no match.
    PortInfo nowhere = noSerial;
    nowhere.location.clear();
    QTest::newRow("no serial, no place: never guessed")
        << nowhere << QList<PortInfo>{usb("/dev/ttyUSB1", QString(), 0x1a86, 0x7523)} << QString();
    // A port without ids is never looked for among the new ports, even when a like-named
    // pseudo-terminal is present.
    QTest::newRow("not an adapter") << plain(QStringLiteral("/dev/pts/4"))
                                    << QList<PortInfo>{plain("/dev/pts/5"), usb("/dev/ttyUSB0", "X")}
                                    << QString();
}

void TestPortList::sameAdapterFound() {
    QFETCH(PortInfo, was);
    QFETCH(QList<PortInfo>, now);
    QFETCH(QString, found);
    QCOMPARE(FindSamePort(was, now), found);
}

// Checks whether the port now under our port's name is still our adapter before it is used again.
void TestPortList::anotherAdapterUnderTheSameName() {
    const PortInfo ours = usb(QStringLiteral("/dev/ttyUSB0"), QStringLiteral("A10K3XYZ"));
    QVERIFY(MayBeSameAdapter(ours, ours));
    QVERIFY(!MayBeSameAdapter(ours, usb(QStringLiteral("/dev/ttyUSB0"), QStringLiteral("OTHER"))));
    // A port with the same name but no ids is not taken for our USB adapter.
    QVERIFY(!MayBeSameAdapter(ours, plain(QStringLiteral("/dev/ttyUSB0"))));
    const PortInfo noSerial = usb(QStringLiteral("/dev/ttyUSB0"), QString(), 0x1a86, 0x7523);
    // Without a serial, only vendor and product are compared; the location "1-4" against an empty
    // one does not matter.
    QVERIFY(
        MayBeSameAdapter(noSerial, usb(QStringLiteral("/dev/ttyUSB0"), QString(), 0x1a86, 0x7523, "1-4")));
    // A product one higher is enough to refuse.
    QVERIFY(!MayBeSameAdapter(noSerial, usb(QStringLiteral("/dev/ttyUSB0"), QString(), 0x1a86, 0x7524)));
    // And so is a vendor one higher.
    QVERIFY(!MayBeSameAdapter(noSerial, usb(QStringLiteral("/dev/ttyUSB0"), QString(), 0x1a87, 0x7523)));
    // A port the system tells nothing of (a pseudo-terminal, a built-in port) is taken by its name.
    QVERIFY(MayBeSameAdapter(plain(QStringLiteral("/dev/pts/3")), plain(QStringLiteral("/dev/pts/3"))));
}

QTEST_GUILESS_MAIN(TestPortList)
#include "tst_PortList.moc"
