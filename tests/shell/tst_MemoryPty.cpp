// The memory image from the administrator's menu over the real serial path:
// laser-sim on a pseudo-terminal holds a known image; the memory screen reads
// it into a file that holds exactly that memory, writes another image back in
// 74 blocks, and reads back what it wrote.

#include "MainRig.h"
#include "platform/QSerialPortAdapter.h"
#include "shell/Memoryaccess.h"
#include "tests/fixture/RunHandler.h"

#include <QAction>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QtTest>

class TstMemoryPty : public QObject {
    Q_OBJECT
private slots:
    void memoryImageRoundTripOnAPseudoTerminal();
};

void TstMemoryPty::memoryImageRoundTripOnAPseudoTerminal() {
    const QString simPath = QCoreApplication::applicationDirPath() + QStringLiteral("/../../sim/laser-sim");
    if (!QFile::exists(simPath)) QSKIP("laser-sim is not built here");
    QTemporaryDir dir;
    // A full laser's memory with a PIV table of its own.
    SimController model(SimPreset::Full);
    for (int i = 0; i < 100; ++i)
        model.setMemoryWord(1280 + 2 * i, quint16(0x1234 + 97 * i));
    auto memFile = [](const QByteArray& memory) { return '"' + memory.toHex().toUpper() + "\"\r\n"; };
    const QString start = dir.filePath(QStringLiteral("start.Mem"));
    {
        QFile f(start);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(memFile(model.memory()));
    }

    QProcess sim;
    sim.start(simPath, {QStringLiteral("--log"), QStringLiteral("--memory"), start});
    QVERIFY(sim.waitForStarted());
    QVERIFY(sim.waitForReadyRead(5000));
    const QString pty = QString::fromLocal8Bit(sim.readLine()).trimmed();
    QVERIFY2(pty.startsWith('/'), qPrintable(pty));

    const QString copy = dir.filePath(QStringLiteral("copy.Mem"));
    const QString changed = dir.filePath(QStringLiteral("changed.Mem"));
    const QString again = dir.filePath(QStringLiteral("again.Mem"));
    QByteArray expected = model.memory();
    expected[1000] = char(0x5A);
    expected[2047] = char(0xC3);
    {
        QFile f(changed);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(memFile(expected));
    }
    {
        MainRig r;
        // Generous: a time-out on a loaded machine is no fault of the copy, and the
        // reply it gave up on would meet the next request as a bad response.
        r.main.comm().setTimeoutMs(10000);
        auto port = std::make_unique<QSerialPortAdapter>(pty);
        QVERIFY(port->open());
        r.main.comm().setPort(std::move(port));
        r.main.setUser(QStringLiteral("admin"));
        r.main.finishLogin();
        fixture::WaitIdle(r.main.comm());
        // The twin pulse and attenuator screens load over the same line first.
        // Each load has its turn before the next menu, as the operator's clicks wait for it.
        r.main.action(QStringLiteral("mnuTwinPulse"))->trigger();
        QVERIFY(r.main.findScreen(QStringLiteral("frmTwin")));
        QVERIFY(fixture::WaitIdle(r.main.comm()));
        r.main.action(QStringLiteral("mnuPowAtt"))->trigger();
        QVERIFY(fixture::WaitIdle(r.main.comm()));
        QVERIFY(r.main.findScreen(QStringLiteral("frmPow")));
        QVERIFY(!r.main.findScreen(QStringLiteral("frmTwin")));
        QVERIFY2(r.dialogs.shown().isEmpty(), qPrintable(r.dialogs.texts().join(" | ")));

        QAction* menu = r.main.action(QStringLiteral("mnumemory"));
        QVERIFY(menu->isEnabled());
        QVERIFY(r.menuVisible("mnusetup"));
        menu->trigger();
        auto* screen = qobject_cast<Memoryaccess*>(r.main.findScreen(QStringLiteral("Memoryaccess")));
        QVERIFY(screen);

        r.dialogs.clear();
        r.dialogs.answerText(copy);
        r.dialogs.answer(MsgAnswer::Ok);
        screen->Command1->click();
        fixture::WaitIdleAfter(screen->Command1);
        QCOMPARE(r.dialogs.texts().last(), QStringLiteral("Memory is copied sucessfully in ") + copy);
        QFile c(copy);
        QVERIFY(c.open(QIODevice::ReadOnly));
        QCOMPARE(c.readAll(), memFile(model.memory()));

        r.dialogs.answerText(changed);
        r.dialogs.answer(MsgAnswer::Yes);
        r.dialogs.answer(MsgAnswer::Ok);
        screen->Command2->click();
        fixture::WaitIdleAfter(screen->Command2);
        QCOMPARE(r.dialogs.texts().last(), QStringLiteral("Memory is written successfully from ") + changed);

        r.dialogs.answerText(again);
        r.dialogs.answer(MsgAnswer::Ok);
        screen->Command1->click();
        fixture::WaitIdleAfter(screen->Command1);
        QFile a(again);
        QVERIFY(a.open(QIODevice::ReadOnly));
        QCOMPARE(a.readAll(), memFile(expected));
        r.main.close();
    }
    sim.terminate();
    QVERIFY(sim.waitForFinished(5000));
    QList<QByteArray> writes;
    QByteArrayList frames;
    for (const QByteArray& line : sim.readAllStandardOutput().split('\n')) {
        if (!line.startsWith("<< ")) continue;
        frames << line.mid(3).trimmed();
        if (line.mid(5, 2) == "7E") writes << line.mid(3).trimmed();
    }
    // Twin pulse: status, delays, off times, share; then the attenuator:
    // attenuation, the option word at 250, the monitor.
    const QByteArray loads = frames.join(' ');
    QVERIFY(loads.contains("00280028 00770077 00780078 00740074 00710071 027F00FA0100017C 00130013"));
    QCOMPARE(writes.size(), 74);
    for (int i = 0; i < 73; ++i) {
        QCOMPARE(writes.at(i).left(2), QByteArray("0F"));
        QCOMPARE(writes.at(i).mid(4, 4).toInt(nullptr, 16), 28 * i);
    }
    QCOMPARE(writes.last().left(8), QByteArray("037E07FC"));
}

QTEST_MAIN(TstMemoryPty)
#include "tst_MemoryPty.moc"
