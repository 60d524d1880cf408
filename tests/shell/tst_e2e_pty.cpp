// End to end: the real main window logs in over the QSerialPort path on a
// pseudo-terminal served by laser-sim, typed as an operator types.

#include "MainRig.h"
#include "tests/fixture/RunHandler.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QPushButton>
#include <QtTest>

class TstE2ePty : public QObject {
    Q_OBJECT
private slots:
    void operatorLogsInOnAPseudoTerminal();
    void diodeScreensLoadAndSetOnAPseudoTerminal();
};

void TstE2ePty::operatorLogsInOnAPseudoTerminal() {
    QProcess sim;
    sim.setProgram(QStringLiteral(LASER_SIM));
    sim.setArguments({QStringLiteral("--log")});
    sim.start();
    QVERIFY(sim.waitForStarted());
    QVERIFY(sim.waitForReadyRead(5000));
    const QString pty = QString::fromLocal8Bit(sim.readLine()).trimmed();
    QVERIFY2(pty.startsWith('/'), qPrintable(pty));

    MainRig r;
    r.main.comm().setTimeoutMs(1500);
    r.main.show();
    QApplication::setActiveWindow(&r.main);
    r.login()->activate();
    QTRY_VERIFY(QApplication::focusWidget() == r.child<QLineEdit>("txtUser"));

    auto type = [](const QString& text) { QTest::keyClicks(QApplication::focusWidget(), text); };
    auto key = [](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), k, m);
    };
    type(QStringLiteral("Vandermol"));
    key(Qt::Key_Tab);
    type(QStringLiteral("Kestrawn"));
    key(Qt::Key_Tab);
    QWidget* focus = QApplication::focusWidget();
    QVERIFY(focus == r.child<QComboBox>("cboPortnum") || focus->parentWidget() == r.child<QComboBox>("cboPortnum"));
    key(Qt::Key_A, Qt::ControlModifier);
    type(pty);
    key(Qt::Key_Tab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), r.child<QLineEdit>("txtPass"));
    key(Qt::Key_Return);
    QVERIFY(fixture::WaitIdle(r.main.comm()));

    QVERIFY2(r.dialogs.shown().isEmpty(), qPrintable(r.dialogs.texts().join(" | ")));
    QCOMPARE(r.main.user(), QStringLiteral("admin"));
    QVERIFY(!r.login());
    QStringList screens;
    for (QMdiSubWindow* w : r.main.area()->subWindowList()) screens << w->widget()->metaObject()->className();
    screens.sort();
    QCOMPARE(screens, (QStringList{"frmControl", "frmDiode", "frmPulse", "frmWarn"}));

    // The controller saw the proof of life, then the four option reads in order.
    r.main.close();
    sim.terminate();
    QVERIFY(sim.waitForFinished(5000));
    QCOMPARE(sim.exitStatus(), QProcess::NormalExit);
    QStringList frames;
    for (const QByteArray& line : sim.readAllStandardOutput().split('\n'))
        if (line.startsWith("<< ")) frames << QString::fromLatin1(line.mid(3).trimmed());
    QVERIFY(frames.size() >= 5);
    QCOMPARE(frames.mid(0, 5), (QStringList{"00080008", "027F00FE01000180", "027F00FA0100017C",
                                            "027F030401000089", "027F030001000085"}));
}

void TstE2ePty::diodeScreensLoadAndSetOnAPseudoTerminal() {
    QProcess sim;
    sim.setProgram(QStringLiteral(LASER_SIM));
    sim.setArguments({QStringLiteral("--log")});
    sim.start();
    QVERIFY(sim.waitForStarted());
    QVERIFY(sim.waitForReadyRead(5000));
    const QString pty = QString::fromLocal8Bit(sim.readLine()).trimmed();

    MainRig r;
    r.main.comm().setTimeoutMs(1500);
    r.loginAs(QStringLiteral("Vandermol"), QStringLiteral("Kestrawn"), pty);
    QVERIFY2(r.dialogs.shown().isEmpty(), qPrintable(r.dialogs.texts().join(" | ")));
    // The event loop turns only while a handler waits for the line, and the
    // screens' timers skip their ticks then, so none adds frames between these.
    auto open = [&](const char* entry) {
        r.main.action(QString::fromLatin1(entry))->trigger();
        fixture::WaitIdle(r.main.comm());
        return r.main.area()->subWindowList().last()->widget();
    };
    auto click = [](QWidget* screen, const char* name) {
        auto* button = screen->findChild<QPushButton*>(QString::fromLatin1(name));
        button->click();
        fixture::WaitIdleAfter(button);
    };
    QWidget* diode = open("mnuDiode");
    click(diode, "cmdsetemp");
    QWidget* chiller = open("mnuChiller");
    click(chiller, "cmdSet");
    QWidget* crystal = open("mnuCrysTemp");
    click(crystal, "optSHG");
    click(crystal, "cmdSet");
    QWidget* setup = open("mnuSetting1");
    click(setup, "cmdpcset");
    QVERIFY2(r.dialogs.shown().isEmpty(), qPrintable(r.dialogs.texts().join(" | ")));

    r.main.close();
    sim.terminate();
    QVERIFY(sim.waitForFinished(5000));
    QStringList frames;
    for (const QByteArray& line : sim.readAllStandardOutput().split('\n'))
        if (line.startsWith("<< ")) frames << QString::fromLatin1(line.mid(3).trimmed());
    QList<int> codes;
    for (const QString& f : std::as_const(frames))
        codes << f.mid(2, 2).toInt(nullptr, 16);
    const QList<int> expected = {
        // Diode screen: 254, 252, the settings, 768, the refresh; then Set temperature.
        127, 127, 124, 127, 40, 13, 10, 9, 11, 11, 8, 14, 19, 125, 127, 124, 123,
        // Chiller: refresh, then Set with six words.
        124, 125, 124, 123,
        // Crystal temperatures: option word, refresh, SHG chosen, Set with eight words.
        127, 124, 125, 124, 125, 124, 123,
        // Set-up screen 1: ten reads, then option word 2 written.
        127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 126};
    QVERIFY(codes.size() >= expected.size());
    QCOMPARE(codes.mid(codes.size() - expected.size()), expected);
    // The chiller's 123 carries six words, the others eight; option word 2 goes to 768.
    const QStringList tail = frames.mid(frames.size() - int(expected.size()));
    QVERIFY(tail[16].startsWith(QLatin1String("087B")));
    QVERIFY(tail[20].startsWith(QLatin1String("067B")));
    QVERIFY(tail[27].startsWith(QLatin1String("087B")));
    QVERIFY(tail.last().startsWith(QLatin1String("027E0300")));
}

QTEST_MAIN(TstE2ePty)
#include "tst_e2e_pty.moc"
