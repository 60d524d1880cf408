// The login window's port box: the ports of this machine beside "SIM" and
// those used before, and the port of the last good login chosen again next
// time (the adapter, found by its serial number under its name of now).

#include "MainRig.h"
#include "platform/PortNames.h"
#include "tests/fixture/FakePorts.h"

#include <QCoreApplication>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Tests of the login window's port box, each built on a fresh MainRig and read through the
// "cboPortnum" combo box. init deletes the settings file first, so every test starts with nothing
// remembered and the default "1" is shown. shownPort opens a second, short-lived rig to see what a
// new start would choose from what the first one stored. FakePorts and UsingPorts set the list of
// ports the machine reports, with serial numbers, so that remembered adapters can be looked up by
// serial.
QString settingsFile() {
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QCoreApplication::organizationName(),
                     QCoreApplication::applicationName())
        .fileName();
}
// The rig is built and destroyed inside this call, so the text is what a new start picks from the
// stored settings.
QString shownPort() {
    MainRig r;
    return r.child<QComboBox>("cboPortnum")->currentText();
}
} // namespace

class TstPortBox : public QObject {
    Q_OBJECT
private slots:
    // Test mode moves the standard locations to a test area, away from the user's own.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init() { QFile::remove(settingsFile()); }
    void listOffersThisMachinesPorts();
    void lastGoodPortIsChosenAgain();
    void damagedSettingsMeanDefaults_data();
    void damagedSettingsMeanDefaults();
    void rememberedAdapterIsFoundByItsSerialNumber_data();
    void rememberedAdapterIsFoundByItsSerialNumber();
    void portsUsedBeforeAreListed();
};

void TstPortBox::listOffersThisMachinesPorts() {
    MainRig r;
    auto* box = r.child<QComboBox>("cboPortnum");
    const QList<PortEntry> entries = PortEntries(SystemPorts());
    // The box holds exactly the entries PortEntries makes of SystemPorts, in the same order.
    QCOMPARE(box->count(), entries.size());
    for (int i = 0; i < box->count(); ++i)
        QCOMPARE(box->itemText(i), entries.at(i).text);
    QCOMPARE(box->itemText(box->count() - 1), QStringLiteral("SIM"));
    QCOMPARE(box->currentText(), QStringLiteral("1")); // nothing remembered yet
    // Picking an entry puts its bare name in the box.
    box->setCurrentIndex(box->count() - 1);
    QCOMPARE(box->currentText(), QStringLiteral("SIM"));
    box->setCurrentIndex(3);
    QCOMPARE(box->currentText(), QStringLiteral("3"));
}

void TstPortBox::lastGoodPortIsChosenAgain() {
    {
        MainRig r;
        // A refused login leaves the login window up, so login() is non-null, and the port is not
        // stored.
        r.loginAs(QStringLiteral("Vandermol"), QStringLiteral("wrong"), QStringLiteral("sim"));
        QVERIFY(r.login()); // refused: nothing remembered
    }
    QCOMPARE(shownPort(), QStringLiteral("1"));
    {
        MainRig r;
        // The port is typed with spaces around it, yet the next start shows plain "SIM".
        r.loginAs(QStringLiteral("Vandermol"), QStringLiteral("Kestrawn"), QStringLiteral(" SIM "));
        QVERIFY(!r.login());
    }
    QCOMPARE(shownPort(), QStringLiteral("SIM"));
    {
        // A port that does not open is not remembered either.
        MainRig r;
        r.loginAs(QStringLiteral("Vandermol"), QStringLiteral("Kestrawn"),
                  QStringLiteral("/nonexistent/tty"));
        // The login window stays up because the port would not open.
        QVERIFY(r.login());
    }
    QCOMPARE(shownPort(), QStringLiteral("SIM"));
}

void TstPortBox::damagedSettingsMeanDefaults_data() {
    QTest::addColumn<QByteArray>("content");
    // The explicit length of 9 keeps the leading zero byte and everything after it.
    QTest::newRow("binary") << QByteArray("\x00\xff\xfe[[[\x01\x02", 9);
    QTest::newRow("control characters") << QByteArray("[login]\nlastPort=\"a\\x1b[2Jb\"\n");
    QTest::newRow("not a text") << QByteArray("[login]\nlastPort=@ByteArray(\\0\\0)\n");
    QTest::newRow("empty value") << QByteArray("[login]\nlastPort=\n");
}

void TstPortBox::damagedSettingsMeanDefaults() {
    QFETCH(QByteArray, content);
    QDir().mkpath(QFileInfo(settingsFile()).path());
    QFile f(settingsFile());
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
    f.close();
    // Each damaged file gives the default rather than a failure.
    QCOMPARE(shownPort(), QStringLiteral("1"));
    MainRig r;
    r.loginAs(QStringLiteral("Vandermol"), QStringLiteral("Kestrawn"), QStringLiteral("SIM"));
    QVERIFY(!r.login());
    // The good login writes over the damaged value.
    QCOMPARE(LastPort(), QStringLiteral("SIM")); // and the next good login mends it
}

void TstPortBox::rememberedAdapterIsFoundByItsSerialNumber_data() {
    // Cases: found by serial under a new name, still under its old name, absent with its name
    // free, absent with its name taken by another serial (the default "1" is offered), and with no
    // serial (matched by name alone).
    QTest::addColumn<QString>("serial");     // remembered with "/dev/ttyUSB0"
    QTest::addColumn<QStringList>("listed"); // name=serial of the ports there at the start
    QTest::addColumn<QString>("offered");
    QTest::newRow("under its new name")
        << "LASER1" << QStringList{"/dev/ttyUSB0=SCOPE7", "/dev/ttyUSB3=LASER1"} << "/dev/ttyUSB3";
    QTest::newRow("under its old name") << "LASER1" << QStringList{"/dev/ttyUSB0=LASER1"} << "/dev/ttyUSB0";
    QTest::newRow("not plugged in, its name free") << "LASER1" << QStringList{} << "/dev/ttyUSB0";
    QTest::newRow("not plugged in, its name another's")
        << "LASER1" << QStringList{"/dev/ttyUSB0=SCOPE7"} << "1";
    QTest::newRow("without a serial number: by name")
        << "" << QStringList{"/dev/ttyUSB0=SCOPE7"} << "/dev/ttyUSB0";
}

void TstPortBox::rememberedAdapterIsFoundByItsSerialNumber() {
    QFETCH(QString, serial);
    QFETCH(QStringList, listed);
    QFETCH(QString, offered);
    FakePorts ports;
    QList<QPair<QString, QString>> list;
    for (const QString& l : listed)
        list.append({l.section(u'=', 0, 0), l.section(u'=', 1)});
    ports.set(list);
    UsingPorts using_(ports);
    // Stored before shownPort builds its rig, so that rig reads it at start.
    RememberAdapter(QStringLiteral("/dev/ttyUSB0"), serial);
    QCOMPARE(shownPort(), offered);
}

void TstPortBox::portsUsedBeforeAreListed() {
    QTemporaryDir dir;
    const QString sim1 = dir.filePath(QStringLiteral("laser")), sim2 = dir.filePath(QStringLiteral("laser2")),
                  gone = dir.filePath(QStringLiteral("ended"));
    // Only these two files are created; "gone" never exists on disk.
    for (const QString& p : {sim1, sim2}) {
        QFile f(p);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    FakePorts ports;
    ports.set({{QStringLiteral("/dev/ttyUSB0"), QStringLiteral("LASER1")}});
    UsingPorts using_(ports);
    // Newest is last here, so the order is sim2, SIM, sim1, ttyUSB0, gone. SIM and ttyUSB0 are
    // already among the machine's ports, and gone does not exist, so only sim2 and sim1 get "used
    // before" entries.
    for (const QString& p : {gone, sim2, QStringLiteral("/dev/ttyUSB0"), sim1, QStringLiteral("SIM"), sim2})
        RememberAdapter(p, QString());
    MainRig r;
    auto* box = r.child<QComboBox>("cboPortnum");
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts << box->itemText(i);
    // After the machine's own ports, newest first; a port listed already, and
    // a pseudo-terminal that has gone, are not repeated.
    const QString used = kPortDescriptionSeparator + QStringLiteral("used before");
    QCOMPARE(texts.mid(5), (QStringList{QStringLiteral("/dev/ttyUSB0 \u2014 FT232R USB UART, serial LASER1"),
                                        sim2 + used, sim1 + used, QStringLiteral("SIM")}));
    // Index 6 is the sim2 entry, and its " used before" suffix is dropped from the box's text.
    box->setCurrentIndex(6);
    QCOMPARE(box->currentText(), sim2);
    // sim2 was remembered last, so a new start offers it.
    QCOMPARE(shownPort(), sim2); // the last one used
}

QTEST_MAIN(TstPortBox)
#include "tst_portbox.moc"
