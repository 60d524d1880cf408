// laser-sim on a pseudo-terminal, reached the way the program reaches a real
// controller: QSerialPortAdapter under ModComm.

#include "link/ModComm.h"
#include "platform/QSerialPortAdapter.h"
#include "platform/ScriptedDialogs.h"
#include "sim/SimController.h"
#include "tests/fixture/Exchange.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class TestLaserSimPty : public QObject {
    Q_OBJECT
private slots:
    void servesTheSerialPathAndStopsCleanly();
};

void TestLaserSimPty::servesTheSerialPathAndStopsCleanly() {
    QTemporaryDir dir;
    const QString link = dir.filePath("laser");
    QProcess sim;
    // With --link the simulator is expected to make a symbolic link at this path to its
    // pseudo-terminal; it is checked here and again after exit.
    sim.start(QStringLiteral(LASER_SIM_PATH), {"--pace", "--link", link});
    QVERIFY2(sim.waitForStarted(5000), qPrintable(sim.errorString()));
    QVERIFY(sim.waitForReadyRead(5000));
    // The simulator's first line of output is its pseudo-terminal path, read before any exchange.
    const QString pty = QString::fromLocal8Bit(sim.readLine()).trimmed();
    QVERIFY2(pty.startsWith("/dev/"), qPrintable(pty));
    QCOMPARE(QFileInfo(link).symLinkTarget(), pty);

    // The memory of a default SimController is what the served controller is expected to hold.
    const QByteArray expectedMemory = SimController().memory();
    ScriptedDialogs dialogs;
    // Twice, through the path and through the link: the server keeps serving a
    // client that closes and opens the port again.
    for (const QString& name : {pty, link}) {
        ModComm comm(dialogs);
        comm.setPort(std::make_unique<QSerialPortAdapter>(name));
        QVERIFY2(comm.port()->open(), qPrintable(comm.port()->errorString()));

        const auto status = fixture::Query(comm, 8, 1);
        QVERIFY2(status, qPrintable(dialogs.texts().join(" | ")));
        QCOMPARE(int((*status)[0]) & 0xC000, 0xC000); // laser enabled

        // Reads 15 words from address 240; the count sits in the high byte of the second word, 15
        // * 256.
        const auto memory = fixture::Query(comm, 127, 15, {240, 15 * 256});
        QVERIFY(memory);
        for (int i = 0; i < 15; ++i) {
            const int a = 240 + 2 * i;
            // Each word is two bytes, high byte first: word 2 comes from byte 244 as the high byte
            // and byte 245 as the low.
            QCOMPARE(int((*memory)[i]), quint8(expectedMemory.at(a)) << 8 | quint8(expectedMemory.at(a + 1)));
        }

        QVERIFY(fixture::Set(comm, 26, {2750}));
        QCOMPARE(fixture::Query(comm, 27, 1).value_or(ReplyTable{}).at(0), 2750.0);
        // Both passes share one ScriptedDialogs, so an empty list after the second pass covers
        // both.
        QVERIFY(dialogs.shown().isEmpty());
        comm.port()->close();
    }

    sim.terminate(); // SIGTERM
    QVERIFY(sim.waitForFinished(5000));
    QCOMPARE(sim.exitStatus(), QProcess::NormalExit);
    QCOMPARE(sim.exitCode(), 0);
    // A normal exit on SIGTERM must also remove the link, so neither it nor a dangling symlink is
    // left.
    QVERIFY(!QFileInfo::exists(link) && !QFileInfo(link).isSymLink());
}

QTEST_GUILESS_MAIN(TestLaserSimPty)
#include "tst_LaserSimPty.moc"
