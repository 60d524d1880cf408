#pragma once
// laser-sim on a pseudo-terminal for the programs' tests: the real serial path,
// and the frames the controller received, in order, as "code:w0,w1".

#include "tests/fixture/FrameText.h"
#include "link/ModComm.h"
#include "platform/QSerialPortAdapter.h"

#include <QProcess>
#include <QStringList>
#include <memory>

struct PtySim {
    QProcess process;
    QString pty;

    // False when laser-sim is not built here or did not start.
    bool start() {
        if (QStringLiteral(LASER_SIM).isEmpty()) return false;
        process.setProgram(QStringLiteral(LASER_SIM));
        process.setArguments({QStringLiteral("--log")});
        process.start();
        if (!process.waitForStarted() || !process.waitForReadyRead(5000)) return false;
        pty = QString::fromLocal8Bit(process.readLine()).trimmed();
        return pty.startsWith(u'/');
    }
    bool connect(ModComm& link) {
        link.setPort(std::make_unique<QSerialPortAdapter>(pty));
        link.setTimeoutMs(1500);
        return link.port()->open();
    }
    // Every frame received since the last call.
    QStringList frames() {
        QStringList out;
        QByteArray log = process.readAllStandardOutput();
        while (process.waitForReadyRead(150))
            log += process.readAllStandardOutput();
        for (const QByteArray& line : log.split('\n')) {
            if (!line.startsWith("<< ")) continue;
            const QString frame = FrameText(line.mid(3).trimmed());
            if (!frame.isEmpty()) out << frame;
        }
        return out;
    }
    ~PtySim() {
        process.terminate();
        process.waitForFinished(5000);
    }
};
