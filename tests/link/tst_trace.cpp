// The service trace: every frame on the line, one line each, named, with the
// exchange itself unchanged.
#include "link/ModComm.h"
#include "link/TracingPort.h"
#include "platform/ScriptedDialogs.h"
#include "sim/SimController.h"
#include "sim/SimPort.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TstTrace : public QObject {
    Q_OBJECT
private slots:
    void exchangesAreTracedWithoutChangingThem();
    void lineNames_data();
    void lineNames();
};

void TstTrace::exchangesAreTracedWithoutChangingThem() {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("trace.txt"));
    SimController sim;
    ScriptedDialogs dialogs;
    ModComm comm(dialogs);
    comm.setTimeoutMs(200);
    auto port = std::make_unique<TracingPort>(std::make_unique<SimPort>(sim), file);
    QVERIFY(port->traceOk());
    port->open();
    comm.setPort(std::move(port));

    QVERIFY(comm.setCommand(9, {1234}));
    const auto current = comm.query(10, 1);
    QVERIFY(current);
    QCOMPARE((*current)[0], 1234.0);
    QVERIFY(comm.readMemoryWord(0));
    sim.injectFault({SimFault::NoReply});
    dialogs.answer(MsgAnswer::Ok);
    QVERIFY(!comm.query(10, 1));
    comm.port()->close();

    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = f.readAll().split('\n');
    QCOMPARE(lines.size(), 8); // seven frames and the empty rest after the last line end
    const QStringList expected = {
        " -> 010904D200E0  set current",     " <- 01FF09000109  ack set current, status 0",
        " -> 000A000A  read set current",    " <- 018A04D20161  reply to read set current",
        " -> 027F000001000082  read memory", " -> 000A000A  read set current"};
    QVERIFY2(lines[0].endsWith(expected[0].toLatin1()), lines[0]);
    QVERIFY2(lines[1].endsWith(expected[1].toLatin1()), lines[1]);
    QVERIFY2(lines[2].endsWith(expected[2].toLatin1()), lines[2]);
    QVERIFY2(lines[3].endsWith(expected[3].toLatin1()), lines[3]);
    QVERIFY2(lines[4].endsWith(expected[4].toLatin1()), lines[4]);
    QVERIFY2(lines[5].contains(" <- 01FF") && lines[5].endsWith("reply to read memory"), lines[5]);
    QVERIFY2(lines[6].endsWith(expected[5].toLatin1()), lines[6]);
    QVERIFY(QDateTime::fromString(QString::fromLatin1(lines[0].left(23)),
                                  QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"))
                .isValid());
}

void TstTrace::lineNames_data() {
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<bool>("sent");
    QTest::addColumn<int>("lastSent");
    QTest::addColumn<QByteArray>("line");
    QTest::newRow("command") << QByteArray("00080008") << true << -1
                             << QByteArray("T -> 00080008  read status");
    QTest::newRow("refusal") << QByteArray("01FF09050111") << false << 9
                             << QByteArray("T <- 01FF09050111  ack set current, status 5");
    QTest::newRow("unknown code") << QByteArray("0014000014") << true << -1
                                  << QByteArray("T -> 0014000014  command 20");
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

QTEST_GUILESS_MAIN(TstTrace)
#include "tst_trace.moc"
