// The service trace: every frame on the line, one line each, named, with the
// exchange itself unchanged.
#include "link/ModComm.h"
#include "link/TracingPort.h"
#include "platform/QSerialPortAdapter.h"
#include "platform/ScriptedDialogs.h"
#include "sim/SimController.h"
#include "sim/SimPort.h"
#include "tests/fixture/Exchange.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// The traced exchanges run against the simulator through a TracingPort wrapped around a SimPort,
// except in the paced test, which wraps a serial adapter on the pseudo-terminal a laser-sim
// process names.
class TstTrace : public QObject {
    Q_OBJECT
private slots:
    void exchangesAreTracedWithoutChangingThem();
    void eachLineIsStampedWhenItHappened();
    void stampsOnAPacedSerialLine();
    void damagedFrames_data();
    void damagedFrames();
    void lineNames_data();
    void lineNames();
};

namespace {
// One traced link per test. Members are built in declaration order, so dir exists before file
// takes a path in it, and dialogs exists before comm is given it. On destruction comm goes first,
// before the sim and dialogs it uses.
struct Traced {
    QTemporaryDir dir;
    QString file = dir.filePath(QStringLiteral("trace.txt"));
    SimController sim;
    ScriptedDialogs dialogs;
    ModComm comm{dialogs};
    Traced() {
        // A short time-out keeps the no-reply exchanges quick; tests that time replies set their
        // own.
        comm.setTimeoutMs(200);
        auto port = std::make_unique<TracingPort>(std::make_unique<SimPort>(sim), file);
        port->open();
        comm.setPort(std::move(port));
    }
    // Closes the port before reading, so nothing more is traced while the file is read; call it
    // once, after the last exchange.
    QList<QByteArray> lines() {
        comm.port()->close();
        QFile f(file);
        f.open(QIODevice::ReadOnly);
        QList<QByteArray> out = f.readAll().split('\n');
        out.removeLast(); // the empty rest after the last line end
        return out;
    }
};
// The stamp is the first 23 characters of a line, read with a pattern of exactly that length; a
// line that starts any other way gives an invalid QDateTime.
QDateTime stamp(const QByteArray& line) {
    return QDateTime::fromString(QString::fromLatin1(line.left(23)),
                                 QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
}
} // namespace

void TstTrace::exchangesAreTracedWithoutChangingThem() {
    Traced t;
    // The set, the read-back and the memory read succeed with two lines each. The two faulted
    // reads fail after a dialog is answered Ok. So the trace holds a header and eleven lines.
    QVERIFY(fixture::Set(t.comm, 9, {1234}));
    const auto current = fixture::Query(t.comm, 10, 1);
    QVERIFY(current);
    QCOMPARE((*current)[0], 1234.0);
    QVERIFY(fixture::Query(t.comm, 127, 1, {0, 256}));
    // The scripted Ok answers the message the failed read shows.
    t.sim.injectFault({SimFault::NoReply});
    t.dialogs.answer(MsgAnswer::Ok);
    QVERIFY(!fixture::Query(t.comm, 10, 1));
    t.sim.injectFault({SimFault::BadChecksum});
    t.dialogs.answer(MsgAnswer::Ok);
    QVERIFY(!fixture::Query(t.comm, 10, 1));

    const QList<QByteArray> lines = t.lines();
    QCOMPARE(lines.size(), 12);
    QVERIFY2(lines[0].startsWith("=== ") && lines[0].endsWith(", port SIM ===") &&
                 lines[0].contains("session of"),
             lines[0]);
    // Lines are compared by their tails, past the time stamp: 1234 travels as 04D2 in both the set
    // and the reply.
    const QList<QByteArray> expected = {
        " -> 010904D200E0  set current  words 1234", " <- 01FF09000109  ack set current, status 0",
        " -> 000A000A  read set current", " <- 018A04D20161  reply to read set current  words 1234",
        " -> 027F000001000082  read memory  words 0 256"};
    for (int i = 0; i < expected.size(); ++i)
        QVERIFY2(lines[i + 1].endsWith(expected[i]), lines[i + 1]);
    // The memory reply's words come from the simulator, so only its start and its name are
    // checked.
    QVERIFY2(lines[6].contains(" <- 01FF") && lines[6].contains("reply to read memory  words "), lines[6]);
    QVERIFY2(lines[7].endsWith(" -> 000A000A  read set current"), lines[7]);
    // The time-out line names the code and its meaning; the time waited that follows is not
    // compared.
    QVERIFY2(lines[8].contains(" !! no reply to 10 (read set current) after "), lines[8]);
    // The damaged reply is traced as it arrived, carrying 0162, and the fault line after it gives
    // the sum it should carry.
    QVERIFY2(lines[10].endsWith(" <- 018A04D20162  reply to read set current  words 1234"), lines[10]);
    QVERIFY2(lines[11].endsWith(" !! bad checksum: the frame carries 0162, its sum is 0161"), lines[11]);
    QVERIFY(stamp(lines[1]).isValid());
}

void TstTrace::eachLineIsStampedWhenItHappened() {
    Traced t;
    // A 1000 ms time-out lets the reply through though it is 300 ms late.
    t.comm.setTimeoutMs(1000);
    // The reply comes 300 ms late; the next exchange starts long after it.
    t.sim.injectFault({SimFault::Late, 300});
    QVERIFY(fixture::Query(t.comm, 10, 1));
    QTest::qSleep(400);
    QVERIFY(fixture::Set(t.comm, 9, {1}));
    t.comm.setTimeoutMs(250);
    t.sim.injectFault({SimFault::NoReply});
    t.dialogs.answer(MsgAnswer::Ok);
    QVERIFY(!fixture::Query(t.comm, 10, 1));
    const QList<QByteArray> lines = t.lines();
    // A header, two lines for each successful exchange, and the request plus the no-reply line of
    // the last one.
    QCOMPARE(lines.size(), 7);
    // The late reply is stamped when it came, 300 ms after the request, with 10 ms below for clock
    // granularity and up to 90 ms above for scheduling.
    const qint64 late = stamp(lines[1]).msecsTo(stamp(lines[2]));
    QVERIFY2(late >= 290 && late < 390, qPrintable(QString::number(late)));
    // The no-reply line is stamped when the 250 ms time-out ran out, not when the request went.
    const qint64 silent = stamp(lines[5]).msecsTo(stamp(lines[6]));
    QVERIFY2(lines[6].contains("no reply") && silent >= 240 && silent < 340,
             qPrintable(QString::number(silent)));
}

void TstTrace::lineNames_data() {
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<bool>("sent");
    QTest::addColumn<int>("lastSent");
    QTest::addColumn<QByteArray>("line");
    // lastSent is the code of the last frame sent, which names a reply; it is -1 when none went.
    // Words print in decimal, 04D2 as 1234 and FFFF as 65535.
    QTest::newRow("command") << QByteArray("00080008") << true << -1
                             << QByteArray("T -> 00080008  read status");
    QTest::newRow("words in decimal")
        << QByteArray("028A04D2FFFF048D") << false << 10
        << QByteArray("T <- 028A04D2FFFF048D  reply to read set current  words 1234 65535");
    QTest::newRow("refusal") << QByteArray("01FF09050111") << false << 9
                             << QByteArray("T <- 01FF09050111  ack set current, status 5");
    // A code the trace has no name for is given as its decimal number: 0x14 as 20.
    QTest::newRow("unknown code") << QByteArray("0014000014") << true << -1
                                  << QByteArray("T -> 0014000014  command 20");
    // A frame that cannot be read is only marked damaged here, without the reason frameFault
    // gives.
    QTest::newRow("garbage") << QByteArray("0") << false << 8 << QByteArray("T <- 0  damaged");
    QTest::newRow("not hex") << QByteArray("01ZZ") << false << 8 << QByteArray("T <- 01ZZ  damaged");
}

void TstTrace::lineNames() {
    QFETCH(QByteArray, frame);
    QFETCH(bool, sent);
    QFETCH(int, lastSent);
    QFETCH(QByteArray, line);
    QCOMPARE(TracingPort::traceLine(frame, sent, "T", lastSent), line);
}

void TstTrace::stampsOnAPacedSerialLine() {
    // LASER_SIM is the path to the simulator program, empty where it was not built.
    if (QStringLiteral(LASER_SIM).isEmpty()) QSKIP("laser-sim is not built here");
    QProcess sim;
    sim.start(QStringLiteral(LASER_SIM), {QStringLiteral("--pace")});
    // The simulator's first output line names the pseudo-terminal to open; 5 s allows for its
    // start-up.
    QVERIFY(sim.waitForStarted() && sim.waitForReadyRead(5000));
    const QString pty = QString::fromLocal8Bit(sim.readLine()).trimmed();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("trace.txt"));
    ScriptedDialogs dialogs;
    ModComm comm(dialogs);
    auto port = std::make_unique<TracingPort>(std::make_unique<QSerialPortAdapter>(pty), file);
    QVERIFY(port->open());
    comm.setPort(std::move(port));
    // Eight temperatures: 41 characters back, 21 ms on the wire; the next
    // exchange starts long after the reply is in.
    const QDateTime asked = QDateTime::currentDateTime();
    // No time-out is set, so ModComm::DefaultTimeoutMs applies and also bounds the check below.
    QVERIFY(fixture::Query(comm, 125, 8));
    // The pause keeps the second exchange's stamps apart from the first's.
    QTest::qSleep(300);
    QVERIFY(fixture::Query(comm, 125, 8));
    comm.port()->close();
    sim.terminate();
    sim.waitForFinished(5000);

    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = f.readAll().split('\n');
    // Header and the four exchange lines at least; the split also leaves an empty entry after the
    // final line end.
    QVERIFY(lines.size() >= 5);
    QVERIFY2(lines[1].contains(" -> ") && lines[2].contains(" <- "), lines[2]);
    // The frame is stamped when it goes, the reply when it is in, in that
    // order. The reply cannot be in before its characters crossed the line:
    // measured from a moment taken before the exchange was asked for, which
    // load cannot make late. Load only pushes the stamps later, so the upper
    // bound is the exchange's own time-out.
    const QDateTime sent = stamp(lines[1]), in = stamp(lines[2]);
    QVERIFY2(asked.msecsTo(sent) >= 0 && sent.msecsTo(in) >= 0, lines[1] + " / " + lines[2]);
    // 41 characters take 21 ms on the wire, so 20 ms is the lower bound, with 1 ms for clock
    // granularity.
    const qint64 reply = asked.msecsTo(in);
    QVERIFY2(reply >= 20 && reply < ModComm::DefaultTimeoutMs, qPrintable(QString::number(reply)));
}

void TstTrace::damagedFrames_data() {
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<QByteArray>("fault");
    // An empty fault means the frame is sound.
    QTest::newRow("good") << QByteArray("018A04D20161") << QByteArray();
    // Only the last digit differs from the good row, so the sum expected is that row's 0161.
    QTest::newRow("bad checksum") << QByteArray("018A04D20162")
                                  << QByteArray("bad checksum: the frame carries 0162, its sum is 0161");
    QTest::newRow("lower case") << QByteArray("018a04d20161")
                                << QByteArray("damaged: not all upper-case hex digits");
    // The leading 02 counts two words, but the frame has room for one only.
    QTest::newRow("cut short") << QByteArray("028A04D20161")
                               << QByteArray("damaged: its length does not match its word count");
    QTest::newRow("garbage") << QByteArray("01") << QByteArray("damaged: too short for a frame");
}

void TstTrace::damagedFrames() {
    QFETCH(QByteArray, frame);
    QFETCH(QByteArray, fault);
    QCOMPARE(TracingPort::frameFault(frame), fault);
}

QTEST_GUILESS_MAIN(TstTrace)
#include "tst_trace.moc"
