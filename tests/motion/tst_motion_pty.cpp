// End to end: the motion screens in the real main window, over the QSerialPort
// path on a pseudo-terminal served by laser-sim, with motors that take real time.

#include "motion/frmMotorStat.h"
#include "motion/frmPhase.h"
#include "tests/fixture/RunHandler.h"
#include "tests/shell/MainRig.h"

#include <QAction>
#include <QLineEdit>
#include <QMdiArea>
#include <QProcess>
#include <QPushButton>
#include <QtTest>

namespace {
struct PtySim {
    QProcess process;
    QString pty;
    explicit PtySim(const QStringList& args) {
        process.setProgram(QStringLiteral(LASER_SIM));
        process.setArguments(QStringList{QStringLiteral("--log")} + args);
        process.start();
        if (process.waitForStarted() && process.waitForReadyRead(5000))
            pty = QString::fromLocal8Bit(process.readLine()).trimmed();
    }
    // The frames it received, as their hex text, once it has stopped.
    QStringList stop() {
        process.terminate();
        process.waitForFinished(5000);
        QStringList frames;
        for (const QByteArray& line : process.readAllStandardOutput().split('\n'))
            if (line.startsWith("<< ")) frames << QString::fromLatin1(line.mid(3).trimmed());
        return frames;
    }
};

// The frames from the first one that starts with `head` on.
QStringList from(const QStringList& frames, const QString& head) {
    for (int i = 0; i < frames.size(); ++i)
        if (frames[i].startsWith(head)) return frames.mid(i);
    return {};
}
} // namespace

class tst_motion_pty : public QObject {
    Q_OBJECT
private slots:
    void screensOpenAndAMoveWaitsForTheMotor();
    void aStuckMotorEndsInAMessage();
};

void tst_motion_pty::screensOpenAndAMoveWaitsForTheMotor() {
    PtySim sim({});
    QVERIFY2(sim.pty.startsWith('/'), qPrintable(sim.pty));
    MainRig r;
    r.main.comm().setTimeoutMs(1500);
    r.loginAs(QStringLiteral("Vandermol"), QStringLiteral("Kestrawn"), sim.pty);
    QCOMPARE(r.main.user(), QStringLiteral("admin"));

    r.main.action(QStringLiteral("mnuPhaseMat"))->trigger();
    QVERIFY(fixture::WaitIdle(r.main.comm()));
    auto* phase = qobject_cast<frmPhase*>(r.main.findScreen(QStringLiteral("frmPhase")));
    QVERIFY(phase);
    const int before = phase->txtindex->text().toInt();
    phase->txtStePos->setText(QStringLiteral("400")); // 0.4 s at the simulator's 1000 steps a second
    bool waited = false;
    QTimer poll;
    connect(&poll, &QTimer::timeout, [&] {
        if (qobject_cast<frmMotorStat*>(QApplication::activeModalWidget())) waited = true;
    });
    poll.start(20);
    phase->cmdCCW->click();
    QVERIFY(fixture::WaitIdleAfter(phase->cmdCCW));
    QVERIFY(waited);
    QCOMPARE(phase->txtindex->text().toInt(), before + 400);
    // HOME: the home layout; the screen is hidden, still loaded, until another one opens.
    phase->cmdHome->click();
    QTRY_VERIFY(r.main.findScreen(QStringLiteral("frmControl")));
    QCOMPARE(r.main.findScreen(QStringLiteral("frmPhase")), phase);
    QVERIFY(!phase->parentWidget()->isVisible());
    QVERIFY(r.main.findChild<QAction*>(QStringLiteral("tb_phasemat"))->isEnabled());

    for (const char* menu : {"mnuSetting2", "mnufps", "mnusubadmin"}) {
        r.main.action(QString::fromLatin1(menu))->trigger();
        QVERIFY(fixture::WaitIdle(r.main.comm()));
    }
    QVERIFY(r.main.findScreen(QStringLiteral("frmsubadmin")));
    QVERIFY2(r.dialogs.shown().isEmpty(), qPrintable(r.dialogs.texts().join(" | ")));
    r.main.close();

    const QStringList frames = sim.stop();
    // frmPhase: motor-screen mode, availability, power, index.
    QCOMPARE(from(frames, "010401000006").mid(0, 4),
             (QStringList{"010401000006", "027F00FA0100017C", "00130013", "016200000063"}));
    // The move: keypad locked, 400 steps counter-clockwise, the status, motor 0's
    // step rate (the word at 1920), the wait's polls while the motor runs, the
    // keypad unlocked, then the refresh.
    const QStringList move = from(frames, "010301000005");
    QVERIFY(move.size() > 4);
    QCOMPARE(move.at(0), QStringLiteral("010301000005"));
    QCOMPARE(move.at(1), QStringLiteral("02610000019000F4"));
    QCOMPARE(move.at(2), QStringLiteral("00640064"));
    QCOMPARE(move.at(3), QStringLiteral("027F078001000109"));
    int i = 4;
    while (i < move.size() && move.at(i) == QLatin1String("00640064"))
        ++i;
    QVERIFY2(i >= 5, "the wait screen polled the busy status");
    QCOMPARE(move.value(i), QStringLiteral("010300000004"));
    QCOMPARE(move.value(i + 1), QStringLiteral("027F00FA0100017C"));
    QVERIFY(move.contains(QStringLiteral("010400000005")));
    // Each other screen opened with its own first exchange.
    QVERIFY(frames.contains(QStringLiteral("027F00EA0100016C"))); // frmmotor: shutter limit at 234
    QVERIFY(frames.contains(QStringLiteral("027F0478010000FE"))); // frmfps, frmsubadmin: offered at 1144
    QVERIFY(frames.contains(QStringLiteral("027F00FC0100017E"))); // frmsubadmin: error enables at 252
}

void tst_motion_pty::aStuckMotorEndsInAMessage() {
    PtySim sim({QStringLiteral("--stuck-motor"), QStringLiteral("0")});
    QVERIFY2(sim.pty.startsWith('/'), qPrintable(sim.pty));
    // Ten steps at the simulator's 1000 steps a second: the five-second floor, shortened.
    frmMotorStat::setTimeScale(0.2);
    MainRig r;
    r.main.comm().setTimeoutMs(1500);
    r.loginAs(QStringLiteral("Vandermol"), QStringLiteral("Kestrawn"), sim.pty);
    r.main.action(QStringLiteral("mnuPhaseMat"))->trigger();
    QVERIFY(fixture::WaitIdle(r.main.comm()));
    auto* phase = qobject_cast<frmPhase*>(r.main.findScreen(QStringLiteral("frmPhase")));
    QVERIFY(phase);
    phase->txtStePos->setText(QStringLiteral("10"));
    phase->cmdCW->click();
    QVERIFY(fixture::WaitIdleAfter(phase->cmdCW));
    QCOMPARE(r.dialogs.texts(), QStringList{"The motor did not stop within 1 second. Check the motor and its "
                                            "driver before moving it again."});
    // The program goes on: the screen closes and the home layout opens and reads.
    phase->cmdExit->click();
    QTRY_VERIFY(!r.main.findScreen(QStringLiteral("frmPhase")));
    QVERIFY(fixture::WaitIdle(r.main.comm()));
    r.main.goHome();
    QVERIFY(r.main.findScreen(QStringLiteral("frmControl")));
    r.main.close();
    frmMotorStat::setTimeScale(1.0);
    const QStringList move = from(sim.stop(), "02600000000A006C");
    QVERIFY(!move.isEmpty());
    QVERIFY(move.contains(QStringLiteral("010300000004")));
    QVERIFY(move.contains(QStringLiteral("010400000005")));
}

QTEST_MAIN(tst_motion_pty)
#include "tst_motion_pty.moc"
