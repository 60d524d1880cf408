// The login window's port box: the ports of this machine beside "SIM", and the
// port of the last good login chosen again next time.

#include "MainRig.h"
#include "platform/PortNames.h"

#include <QCoreApplication>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QtTest>

namespace {
QString settingsFile() {
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QCoreApplication::organizationName(),
                     QCoreApplication::applicationName())
        .fileName();
}
QString shownPort() {
    MainRig r;
    return r.child<QComboBox>("cboPortnum")->currentText();
}
} // namespace

class TstPortBox : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init() { QFile::remove(settingsFile()); }
    void listOffersThisMachinesPorts();
    void lastGoodPortIsChosenAgain();
    void damagedSettingsMeanDefaults_data();
    void damagedSettingsMeanDefaults();
};

void TstPortBox::listOffersThisMachinesPorts() {
    MainRig r;
    auto* box = r.child<QComboBox>("cboPortnum");
    const QList<PortEntry> entries = PortEntries(SystemPorts());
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
        r.loginAs(QStringLiteral("Vandermol"), QStringLiteral("wrong"), QStringLiteral("sim"));
        QVERIFY(r.login()); // refused: nothing remembered
    }
    QCOMPARE(shownPort(), QStringLiteral("1"));
    {
        MainRig r;
        r.loginAs(QStringLiteral("Vandermol"), QStringLiteral("Kestrawn"), QStringLiteral(" SIM "));
        QVERIFY(!r.login());
    }
    QCOMPARE(shownPort(), QStringLiteral("SIM"));
    {
        // A port that does not open is not remembered either.
        MainRig r;
        r.loginAs(QStringLiteral("Vandermol"), QStringLiteral("Kestrawn"),
                  QStringLiteral("/nonexistent/tty"));
        QVERIFY(r.login());
    }
    QCOMPARE(shownPort(), QStringLiteral("SIM"));
}

void TstPortBox::damagedSettingsMeanDefaults_data() {
    QTest::addColumn<QByteArray>("content");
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
    QCOMPARE(shownPort(), QStringLiteral("1"));
    MainRig r;
    r.loginAs(QStringLiteral("Vandermol"), QStringLiteral("Kestrawn"), QStringLiteral("SIM"));
    QVERIFY(!r.login());
    QCOMPARE(LastPort(), QStringLiteral("SIM")); // and the next good login mends it
}

QTEST_MAIN(TstPortBox)
#include "tst_portbox.moc"
