// End to end: laser-tango between a python3-tango client and the real main
// window, logged in over laser-sim's paced pseudo-terminal with its remote
// door on. A program whose door lacks Snapshot? fails here, and says so.

#include "remote/RemoteControl.h"
#include "remote/RemoteServer.h"
#include "tests/fixture/RunHandler.h"
#include "tests/shell/MainRig.h"

#include <QProcess>
#include <QScopeGuard>
#include <QTcpServer>
#include <QtTest>

class TstTangoProgram : public QObject {
    Q_OBJECT
private slots:
    void facilityClientDrivesTheProgram();
};

void TstTangoProgram::facilityClientDrivesTheProgram() {
    // Without python3-tango the client cannot run, so the test is skipped rather than failed.
    QProcess probe;
    probe.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral("import tango")});
    if (!probe.waitForFinished(30000) || probe.exitCode() != 0)
        QSKIP("python3-tango is not installed for /usr/bin/python3");

    QProcess sim;
    // The sim's first output line is the path of its pseudo-terminal.
    sim.start(QStringLiteral(LASER_SIM), {QStringLiteral("--pace")});
    QVERIFY(sim.waitForStarted());
    QVERIFY(sim.waitForReadyRead(5000));
    // A failed step ends the test at once: the helpers go with it.
    const auto stopSim = qScopeGuard([&] {
        sim.terminate();
        sim.waitForFinished(5000);
    });
    // Anything but an absolute path means the sim said something else; it is shown on failure.
    const QString pty = QString::fromLocal8Bit(sim.readLine()).trimmed();
    QVERIFY2(pty.startsWith('/'), qPrintable(pty));

    MainRig r;
    // A 1500 ms timeout for the terminal link.
    r.main.comm().setTimeoutMs(1500);
    r.loginAs(QStringLiteral("Vandermol"), QStringLiteral("Kestrawn"), pty);
    // On failure, the texts of the dialogs the rig collected explain why the login went wrong.
    QVERIFY2(r.main.user() == QStringLiteral("admin"), qPrintable(r.dialogs.texts().join(" | ")));
    // The token goes into the rig's folder, where laser-tango is pointed with --token-file below.
    r.main.remoteControl().setTokenFolder(r.folder.path());
    QString why;
    QVERIFY2(r.main.remoteControl().enable(0, &why), qPrintable(why));
    // The door's port is read back after enable and handed to laser-tango.
    const quint16 door = r.main.remoteControl().server().port();

    QProcess server;
    server.setProcessChannelMode(QProcess::MergedChannels);
    QTcpServer probePort;
    QVERIFY(probePort.listen(QHostAddress::LocalHost));
    // The port is taken from a listener that is closed again at once, so laser-tango can bind it.
    const int tangoPort = probePort.serverPort();
    probePort.close();
    // The host-less endpoint is turned into loopback by ParseServerOptions.
    server.start(QStringLiteral(LASER_TANGO),
                 {QStringLiteral("e2e"), QStringLiteral("-nodb"), QStringLiteral("-dlist"),
                  QStringLiteral("e2e/laser/1"), QStringLiteral("-ORBendPoint"),
                  QStringLiteral("giop:tcp::%1").arg(tangoPort), QStringLiteral("--door-port"),
                  QString::number(door), QStringLiteral("--token-file"),
                  r.folder.filePath(QStringLiteral("remote-token"))});
    QVERIFY(server.waitForStarted());
    const auto stopServer = qScopeGuard([&] {
        server.terminate();
        server.waitForFinished(10000);
    });
    QByteArray serverSaid;
    QTRY_VERIFY_WITH_TIMEOUT(
        (serverSaid += server.readAll()).contains("Ready") || server.state() != QProcess::Running, 30000);
    QVERIFY2(server.state() == QProcess::Running, serverSaid.constData());

    QProcess client;
    client.setProcessChannelMode(QProcess::MergedChannels);
    // dbase=no matches the server's -nodb.
    client.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral(CLIENT_SCRIPT),
                  QStringLiteral("tango://127.0.0.1:%1/e2e/laser/1#dbase=no").arg(tangoPort)});
    QVERIFY(client.waitForStarted());
    // The program's event loop runs meanwhile: the door answers from it.
    QTRY_VERIFY_WITH_TIMEOUT(client.state() == QProcess::NotRunning, 200000);
    const QString said = QString::fromUtf8(client.readAll());
    // The server is stopped first so that its remaining output can be added to a failure message.
    server.terminate();
    server.waitForFinished(10000);
    QVERIFY2(client.exitStatus() == QProcess::NormalExit && client.exitCode() == 0,
             qPrintable(said + QStringLiteral("\nlaser-tango: ") +
                        QString::fromUtf8(serverSaid + server.readAll())));
    qInfo().noquote() << said.trimmed();
    // Closing the main window ends the session before the rig is destroyed.
    r.main.close();
}

QTEST_MAIN(TstTangoProgram)
#include "tst_tango_program.moc"
